// The change history for the dialog: fetched at each opening while nothing is held,
// then kept for the rest of the run once it holds at least one release. An empty
// answer or a failure leaves it empty, so the next opening asks again.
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
  // Whether this opening has asked already: set-up effects may run twice for one.
  const askedThisOpening = useRef(false);
  // Only the answer to the latest request counts; an earlier one still under way
  // when the dialog is opened again is dropped when it comes.
  const latestRequest = useRef(0);

  useEffect(() => {
    if (!isOpen) {
      askedThisOpening.current = false;
      return;
    }
    if (askedThisOpening.current || held.current > 0) return;
    askedThisOpening.current = true;
    const request = ++latestRequest.current;
    setLoading(true);
    setError(null);
    // The answer is kept even when the dialog has closed in between.
    fetchChangelog().then(
      (answer) => {
        if (request !== latestRequest.current) return;
        held.current = answer.length;
        setEntries(answer);
        setLoading(false);
      },
      (failure: unknown) => {
        if (request !== latestRequest.current) return;
        setError(String(failure));
        setLoading(false);
      },
    );
  }, [isOpen]);

  return { entries, loading, error };
}
