// Files and folders dropped onto the window, routed by the drop rule.
import { useEffect, useState } from "react";
import { logger } from "../../lib/logger";
import { onDragDropEvent, type UnlistenFn } from "../../lib/shell";
import { dropRoute } from "./sourceRules";

export interface FileDropOptions {
  onDropFolder(path: string): void;
  onDropArchive(path: string): void;
  onDropFiles(paths: string[]): void;
  /** While set, dragging shows nothing and drops are ignored. */
  disabled?: boolean;
}

export function useFileDrop({ onDropFolder, onDropArchive, onDropFiles, disabled = false }: FileDropOptions): {
  isDragging: boolean;
} {
  const [isDragging, setIsDragging] = useState(false);

  useEffect(() => {
    let released = false;
    let unlisten: UnlistenFn | null = null;
    onDragDropEvent((event) => {
      if (released) return;
      if (event.type === "over") {
        if (!disabled) setIsDragging(true);
        return;
      }
      setIsDragging(false);
      if (event.type !== "drop" || disabled || !Array.isArray(event.paths)) return;
      const route = dropRoute(event.paths);
      if (route?.type === "archive") onDropArchive(route.path);
      else if (route?.type === "files") onDropFiles(route.paths);
      else if (route?.type === "folder") onDropFolder(route.path);
    }).then(
      (release) => {
        if (released) release();
        else unlisten = release;
      },
      (error) => logger.error("Failed to subscribe to drag and drop", error),
    );
    return () => {
      released = true;
      unlisten?.();
    };
  }, [onDropFolder, onDropArchive, onDropFiles, disabled]);

  return { isDragging };
}
