// The change history for the dialog: fetched when the dialog opens while nothing is
// held, then kept for the rest of the run once it holds at least one release. An
// empty answer or a failure leaves it empty, so the next opening asks again.
import { useEffect, useRef, useState } from "react";
import type { ChangelogEntry } from "../../lib/types";
import { fetchChangelog } from "./changelogApi";

export interface ChangelogState {
  entries: ChangelogEntry[];
  loading: boolean;
  error: string | null;
}

export function useChangelog(isOpen: boolean): ChangelogState {
  const [entries, setEntries] = useState<ChangelogEntry[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const held = useRef(0);
  // One request at a time: a reopening while a request runs waits for its answer.
  const inFlight = useRef(false);

  useEffect(() => {
    if (!isOpen || held.current > 0 || inFlight.current) return;
    inFlight.current = true;
    setLoading(true);
    setError(null);
    // The answer is kept even when the dialog has closed in between.
    fetchChangelog().then(
      (answer) => {
        held.current = answer.length;
        setEntries(answer);
      },
      (failure: unknown) => setError(String(failure)),
    ).finally(() => {
      inFlight.current = false;
      setLoading(false);
    });
  }, [isOpen]);

  return { entries, loading, error };
}
