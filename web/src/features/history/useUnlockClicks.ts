// The hidden unlock of demo mode: five clicks on the version text, each less than
// 2 s after the one before. A longer pause starts the count anew.
import { useCallback, useEffect, useRef } from "react";

export const UNLOCK_CLICKS = 5;
export const UNLOCK_PAUSE_MS = 2000;

export function useUnlockClicks(isUnlocked: boolean, unlock: () => void): () => void {
  const count = useRef(0);
  const resetTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef({ isUnlocked, unlock });
  useEffect(() => {
    latest.current = { isUnlocked, unlock };
  });

  useEffect(
    () => () => {
      if (resetTimer.current !== null) clearTimeout(resetTimer.current);
    },
    [],
  );

  return useCallback(() => {
    if (latest.current.isUnlocked) return;
    if (resetTimer.current !== null) clearTimeout(resetTimer.current);
    count.current += 1;
    if (count.current >= UNLOCK_CLICKS) {
      latest.current.unlock();
      count.current = 0;
    }
    resetTimer.current = setTimeout(() => {
      count.current = 0;
      resetTimer.current = null;
    }, UNLOCK_PAUSE_MS);
  }, []);
}
