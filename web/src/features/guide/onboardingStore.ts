// Whether the welcome guide has been seen; it opens by itself until it has.
import { createStore, type SaveOutcome } from "../../lib/store";

export const ONBOARDING_KEY = "quorvane-onboarding";

export interface OnboardingState {
  hasSeenWelcome: boolean;
}

const store = createStore<OnboardingState>({
  key: ONBOARDING_KEY,
  version: 1,
  defaults: () => ({ hasSeenWelcome: false }),
  saveFailureText: "Failed to save onboarding state to localStorage",
});

/** The stored state, or not seen when the store is missing, unreadable or of another version. */
export function loadOnboardingState(): OnboardingState {
  return store.load();
}

/** Writes the whole state; a failure is logged and otherwise ignored. */
export function saveOnboardingState(state: OnboardingState): SaveOutcome {
  return store.save(state);
}

export function markWelcomeSeen(): void {
  saveOnboardingState({ ...loadOnboardingState(), hasSeenWelcome: true });
}
