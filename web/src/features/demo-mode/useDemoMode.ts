// Owns demo mode's state for the provider: read after set-up, written after each change.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { DemoModeValue } from "../../lib/demoMode";
import { loadDemoModeState, saveDemoModeState, type DemoModeState } from "./demoModeStore";

export function useDemoMode(): DemoModeValue {
  const [state, setState] = useState<DemoModeState>({ enabled: false, unlocked: false });
  // Changes start from the latest state and are saved once each, outside state updaters.
  const latest = useRef(state);
  const loaded = useRef(false);

  useEffect(() => {
    if (loaded.current) return;
    loaded.current = true;
    const stored = loadDemoModeState();
    latest.current = stored;
    setState(stored);
  }, []);

  const commit = useCallback((next: DemoModeState) => {
    latest.current = next;
    setState(next);
    saveDemoModeState(next);
  }, []);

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
