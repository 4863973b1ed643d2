// Owns demo mode's state for the provider: read after set-up, written after each change.
import { useCallback, useMemo } from "react";
import type { DemoModeValue } from "../../lib/demoMode";
import { useStoredValue } from "../../lib/useStoredValue";
import { loadDemoModeState, saveDemoModeState, type DemoModeState } from "./demoModeStore";

export function useDemoMode(): DemoModeValue {
  const { value: state, latest, commit } = useStoredValue<DemoModeState>(
    { enabled: false, unlocked: false },
    loadDemoModeState,
    saveDemoModeState,
  );

  const toggleDemoMode = useCallback(() => {
    commit({ ...latest.current, enabled: !latest.current.enabled });
  }, [commit]);

  const unlockDemoMode = useCallback(() => {
    if (latest.current.unlocked) return;
    commit({ ...latest.current, unlocked: true });
  }, [commit]);

  return useMemo(
    () => ({ isDemoMode: state.enabled === true, isUnlocked: state.unlocked === true, toggleDemoMode, unlockDemoMode }),
    [state, toggleDemoMode, unlockDemoMode],
  );
}
