// A stored value held by a hook: read once after set-up, then each change is made on
// the latest value and written at once. The write happens outside any state updater
// (which may run twice); a failed write is logged by the store and the value in memory
// stays in use.
import { useCallback, useEffect, useRef, useState, type RefObject } from "react";

export interface StoredValue<T> {
  value: T;
  /** The latest value, so that quick successive changes build on each other. */
  latest: RefObject<T>;
  commit(next: T): void;
}

export function useStoredValue<T>(initial: T, load: () => T, save: (value: T) => unknown): StoredValue<T> {
  const [value, setValue] = useState<T>(initial);
  const latest = useRef<T>(value);
  const loaded = useRef(false);

  useEffect(() => {
    if (loaded.current) return;
    loaded.current = true;
    const stored = load();
    latest.current = stored;
    setValue(stored);
  }, []);

  // `load` and `save` are a store's module-level functions: they never change.
  const commit = useCallback((next: T) => {
    latest.current = next;
    setValue(next);
    save(next);
  }, []);

  return { value, latest, commit };
}
