// What the root uses of the guide, the sidebar menu and the contact panel.
export { ContactServicePanel } from "./ContactServicePanel";
export { SidebarMenu } from "./SidebarMenu";
export { useWelcomeGuide } from "./useWelcomeGuide";
export { WelcomeGuide } from "./WelcomeGuide";
