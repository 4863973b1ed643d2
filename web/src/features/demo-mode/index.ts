// What the root uses of demo mode.
export { DemoModeProvider } from "./DemoModeProvider";
