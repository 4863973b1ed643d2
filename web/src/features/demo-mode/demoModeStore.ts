// Demo mode's two stored facts: whether it is on, and whether its switch is offered.
import { createStore, type SaveOutcome } from "../../lib/store";

export const DEMO_MODE_KEY = "quorvane-demo-mode";

export interface DemoModeState {
  enabled: boolean;
  unlocked: boolean;
}

const store = createStore<DemoModeState>({
  key: DEMO_MODE_KEY,
  version: 1,
  defaults: () => ({ enabled: false, unlocked: false }),
  saveFailureText: "Failed to save demo mode settings to localStorage",
});

/** The stored state, or locked and off when the store is missing, unreadable or of another version. */
export function loadDemoModeState(): DemoModeState {
  return store.load();
}

/** Writes the whole state; a failure is logged and otherwise ignored. */
export function saveDemoModeState(state: DemoModeState): SaveOutcome {
  return store.save(state);
}
