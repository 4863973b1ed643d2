// Follows the back end's progress events. The back end sends one event before each
// PDF and none at the end, so processing is over once the last PDF has started; the
// command's answer is what ends the analysis itself.
import { useCallback, useEffect, useState } from "react";
import { logger } from "../../lib/logger";
import { listen, type UnlistenFn } from "../../lib/shell";
import type { ProgressPayload } from "../../lib/types";

export const PROGRESS_EVENT = "analysis-progress";

export interface AnalysisProgress {
  progress: ProgressPayload | null;
  isProcessing: boolean;
  resetProgress(): void;
}

export function useAnalysisProgress(): AnalysisProgress {
  const [progress, setProgress] = useState<ProgressPayload | null>(null);
  const isProcessing = progress !== null && progress.current !== progress.total;

  useEffect(() => {
    let released = false;
    let unlisten: UnlistenFn | null = null;
    listen<ProgressPayload>(PROGRESS_EVENT, (event) => {
      if (!released) setProgress(event.payload);
    }).then(
      (release) => {
        // Set-up and tear-down may both happen before the shell has answered.
        if (released) release();
        else unlisten = release;
      },
      (error) => logger.error("Failed to subscribe to analysis progress", error),
    );
    return () => {
      released = true;
      unlisten?.();
    };
  }, []);

  const resetProgress = useCallback(() => {
    setProgress(null);
  }, []);

  return { progress, isProcessing, resetProgress };
}
