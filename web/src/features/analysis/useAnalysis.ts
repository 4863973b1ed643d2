// The native pickers and the back end's count and analysis commands.
import { useCallback, useRef, useState } from "react";
import { dialog, invoke } from "../../lib/shell";
import type { BatchResult } from "../../lib/types";
import { showCommandError } from "./errors";
import { archiveKind, selectedSource, type ArchiveKind, type SelectedSource } from "./sourceRules";

export interface ArchiveAnalysis {
  result: BatchResult;
  type: ArchiveKind;
}

export interface AnalysisCommands {
  /** True exactly while an analysis command runs (not during a count). */
  loading: boolean;
  selectFolder(): Promise<string | null>;
  selectFiles(): Promise<SelectedSource | null>;
  analyzeFolder(path: string): Promise<BatchResult | null>;
  analyzeArchive(path: string): Promise<ArchiveAnalysis | null>;
  analyzeFiles(paths: string[]): Promise<BatchResult | null>;
  /** Rejects with the command's text unchanged. */
  countPdfsInFolder(path: string): Promise<number>;
  /** Rejects with the command's text unchanged. */
  countPdfsInArchive(path: string): Promise<number>;
}

const FOLDER_DIALOG = { directory: true, multiple: false, title: "选择发票文件夹" };
const FILES_DIALOG = {
  directory: false,
  multiple: true,
  title: "选择发票文件",
  filters: [{ name: "发票文件", extensions: ["pdf", "zip", "rar"] }],
};

export function useAnalysis(): AnalysisCommands {
  const [loading, setLoading] = useState(false);
  // Counted rather than a flag: should two analyses overlap (one may start while
  // another is still being counted), the first answer must not clear the busy state
  // of the second.
  const running = useRef(0);

  const analyze = useCallback(async (command: string, args: Record<string, unknown>): Promise<BatchResult | null> => {
    running.current += 1;
    setLoading(true);
    try {
      return await invoke<BatchResult>(command, args);
    } catch (error) {
      showCommandError(error);
      return null;
    } finally {
      running.current -= 1;
      setLoading(running.current > 0);
    }
  }, []);

  const selectFolder = useCallback(async () => {
    const chosen = await dialog.open(FOLDER_DIALOG);
    if (Array.isArray(chosen)) return chosen[0] ?? null;
    return chosen ?? null;
  }, []);

  const selectFiles = useCallback(async () => selectedSource(await dialog.open(FILES_DIALOG)), []);

  const analyzeFolder = useCallback((path: string) => analyze("analyze_folder", { folderPath: path }), [analyze]);

  const analyzeFiles = useCallback((paths: string[]) => analyze("analyze_files", { filePaths: paths }), [analyze]);

  const analyzeArchive = useCallback(
    async (path: string): Promise<ArchiveAnalysis | null> => {
      const type = archiveKind(path);
      const result =
        type === "rar" ? await analyze("analyze_rar", { rarPath: path }) : await analyze("analyze_zip", { zipPath: path });
      return result ? { result, type } : null;
    },
    [analyze],
  );

  const countPdfsInFolder = useCallback((path: string) => invoke<number>("count_pdfs_in_folder", { folderPath: path }), []);

  const countPdfsInArchive = useCallback(
    (path: string) =>
      archiveKind(path) === "rar"
        ? invoke<number>("count_pdfs_in_rar", { rarPath: path })
        : invoke<number>("count_pdfs_in_zip", { zipPath: path }),
    [],
  );

  return { loading, selectFolder, selectFiles, analyzeFolder, analyzeArchive, analyzeFiles, countPdfsInFolder, countPdfsInArchive };
}
