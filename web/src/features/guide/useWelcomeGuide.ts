// The welcome guide's open state: opened after set-up until it has been seen, reopened
// from the menu; every close marks it seen.
import { useCallback, useEffect, useMemo, useState } from "react";
import { loadOnboardingState, markWelcomeSeen } from "./onboardingStore";

export interface WelcomeGuideState {
  isOpen: boolean;
  openGuide(): void;
  closeGuide(): void;
}

export function useWelcomeGuide(): WelcomeGuideState {
  const [isOpen, setIsOpen] = useState(false);

  useEffect(() => {
    if (loadOnboardingState().hasSeenWelcome !== true) setIsOpen(true);
  }, []);

  const openGuide = useCallback(() => setIsOpen(true), []);
  const closeGuide = useCallback(() => {
    setIsOpen(false);
    markWelcomeSeen();
  }, []);

  return useMemo(() => ({ isOpen, openGuide, closeGuide }), [isOpen, openGuide, closeGuide]);
}
