// A stored value held by a hook: read once after set-up, then each change is made on
// the latest value and handed to `save`, outside any state updater (which may run
// twice). A store's save writes at once, and a failed write is logged by the store
// while the value in memory stays in use; a value too large to write on every change
// may instead mark it for a later write.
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

  // `load` and `save` are taken from the first call: a store's module-level functions,
  // or a save that only touches a ref.
  const commit = useCallback((next: T) => {
    latest.current = next;
    setValue(next);
    save(next);
  }, []);

  return { value, latest, commit };
}
