// What the root uses of the guide, the sidebar menu and the contact panel.
export { ContactServicePanel } from "./ContactServicePanel";
export { loadOnboardingState, markWelcomeSeen, saveOnboardingState } from "./onboardingStore";
export { SIDEBAR_MENU_ITEMS, SidebarMenu } from "./SidebarMenu";
export { useWelcomeGuide } from "./useWelcomeGuide";
export { WELCOME_FEATURES, WelcomeGuide } from "./WelcomeGuide";
