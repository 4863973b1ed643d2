// The whole road from a chosen or dropped source to a stored history record: the
// buyer-selection step, count, analysis, the record and the notices that follow.
// The history and the buyer records are other concerns; their operations come in
// as inputs.
import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { checkBuyerMismatch } from "../../lib/checks";
import { baseName } from "../../lib/format";
import { useToast } from "../../lib/toast";
import type { BatchResult, Buyer, DuplicateCheckResult, ProgressPayload, SourceType } from "../../lib/types";
import { showCommandError } from "./errors";
import { useAnalysis } from "./useAnalysis";
import { useAnalysisProgress } from "./useAnalysisProgress";
import { useFileDrop } from "./useFileDrop";
import type { SelectedSource } from "./sourceRules";

/** The request held while the user picks the buyers to check against. */
export type PendingAnalysis =
  | { type: "folder"; payload: string }
  | { type: "archive"; payload: string }
  | { type: "files"; payload: string[] };

export interface AnalysisFlowInputs {
  /** At least one buyer is configured: every route asks for the buyers first. */
  hasBuyerConfig: boolean;
  addRecord: (result: BatchResult, sourceType: SourceType, sourcePath: string, selectedBuyerIds?: string[]) => unknown;
  /** The duplicate check of a result against the history as it currently stands. */
  checkDuplicatesForResult: (result: BatchResult, sourceName: string) => DuplicateCheckResult;
}

export interface AnalysisFlow {
  startFolderAnalysis(path?: string): Promise<void>;
  startArchiveAnalysis(path: string): Promise<void>;
  startFilesAnalysis(paths: string[]): Promise<void>;
  chooseFilesAndAnalyse(): Promise<void>;
  runFolderAnalysis(path: string, buyers: Buyer[]): Promise<void>;
  runArchiveAnalysis(path: string, buyers: Buyer[]): Promise<void>;
  runFilesAnalysis(paths: string[], buyers: Buyer[]): Promise<void>;
  confirmPendingAnalysis(buyers: Buyer[]): Promise<void>;
  cancelPendingAnalysis(): void;
  pendingAnalysis: PendingAnalysis | null;
  isBuyerSelectionOpen: boolean;
  isNewAnalysisOpen: boolean;
  openNewAnalysis(): void;
  closeNewAnalysis(): void;
  /** Only the analysis command's own flag. */
  loading: boolean;
  progress: ProgressPayload | null;
  isProcessing: boolean;
  /** An analysis command runs or progress events report processing: no new source is taken. */
  isBusy: boolean;
  isDragging: boolean;
}

const NO_PDF_IN_FOLDER = "未找到 PDF 文件";
const NO_PDF_IN_ARCHIVE = "压缩包中未找到 PDF 文件";
const NO_PDF_SELECTED = "未选择 PDF 文件";

function filesSourceName(count: number): string {
  return `${count} 个文件`;
}

export function useAnalysisFlow(inputs: AnalysisFlowInputs): AnalysisFlow {
  const toast = useToast();
  const {
    loading,
    selectFolder,
    selectFiles,
    analyzeFolder,
    analyzeArchive,
    analyzeFiles,
    countPdfsInFolder,
    countPdfsInArchive,
  } = useAnalysis();
  const { progress, isProcessing, resetProgress } = useAnalysisProgress();
  const [pendingAnalysis, setPendingState] = useState<PendingAnalysis | null>(null);
  // The buyer selection is open exactly while a request waits for it.
  const isBuyerSelectionOpen = pendingAnalysis !== null;
  const [isNewAnalysisOpen, setNewAnalysisOpen] = useState(false);
  const isBusy = loading || isProcessing;

  // The operations run across awaits and drops arrive from a subscription, so they
  // read the inputs and the busy state of the latest render, never a captured one.
  const latest = useRef({ inputs, isBusy });
  useLayoutEffect(() => {
    latest.current = { inputs, isBusy };
  });
  const pending = useRef<PendingAnalysis | null>(null);
  const setPending = useCallback((next: PendingAnalysis | null) => {
    pending.current = next;
    setPendingState(next);
  }, []);

  const openNewAnalysis = useCallback(() => setNewAnalysisOpen(true), []);
  const closeNewAnalysis = useCallback(() => setNewAnalysisOpen(false), []);

  const recordResult = useCallback(
    (result: BatchResult, sourceType: SourceType, sourcePath: string, sourceName: string, buyers: Buyer[]) => {
      const { addRecord, checkDuplicatesForResult } = latest.current.inputs;
      // Checked before the record goes in: the new result is compared with the
      // earlier records only, never with itself.
      const duplicates = checkDuplicatesForResult(result, sourceName);
      if (buyers.length > 0) {
        addRecord(result, sourceType, sourcePath, buyers.map((b) => b.id));
      } else {
        addRecord(result, sourceType, sourcePath);
      }
      toast.analysisComplete(result.total_files, result.grand_total);
      if (duplicates.historyDuplicateCount > 0) toast.duplicateWarning(duplicates.historyDuplicateCount);
      if (buyers.length > 0) {
        const mismatch = checkBuyerMismatch(result, sourceName, buyers);
        if (mismatch.count > 0) toast.buyerMismatchWarning(mismatch.count);
      }
    },
    [toast],
  );

  /** The count before an analysis; null when it failed or found nothing (already shown). */
  const countOrStop = useCallback(
    async (count: () => Promise<number>, noneText: string): Promise<number | null> => {
      let found: number;
      try {
        found = await count();
      } catch (error) {
        toast.error(String(error));
        return null;
      }
      if (found === 0) {
        toast.error(noneText);
        return null;
      }
      return found;
    },
    [toast],
  );

  const runFolderAnalysis = useCallback(
    async (path: string, buyers: Buyer[]) => {
      if ((await countOrStop(() => countPdfsInFolder(path), NO_PDF_IN_FOLDER)) === null) return;
      resetProgress();
      const result = await analyzeFolder(path);
      if (result) recordResult(result, "folder", path, baseName(path), buyers);
      setNewAnalysisOpen(false);
    },
    [countOrStop, countPdfsInFolder, resetProgress, analyzeFolder, recordResult],
  );

  const runArchiveAnalysis = useCallback(
    async (path: string, buyers: Buyer[]) => {
      if ((await countOrStop(() => countPdfsInArchive(path), NO_PDF_IN_ARCHIVE)) === null) return;
      resetProgress();
      const answer = await analyzeArchive(path);
      if (answer) recordResult(answer.result, answer.type, path, baseName(path), buyers);
    },
    [countOrStop, countPdfsInArchive, resetProgress, analyzeArchive, recordResult],
  );

  const runFilesAnalysis = useCallback(
    async (paths: string[], buyers: Buyer[]) => {
      if (paths.length === 0) {
        toast.error(NO_PDF_SELECTED);
        return;
      }
      resetProgress();
      const result = await analyzeFiles(paths);
      if (result) {
        // Named after what was handed in, even when the back end kept fewer PDFs.
        const name = filesSourceName(paths.length);
        recordResult(result, "files", name, name, buyers);
      }
    },
    [toast, resetProgress, analyzeFiles, recordResult],
  );

  const startFolderAnalysis = useCallback(
    async (path?: string) => {
      let folder: string | null;
      if (typeof path === "string") {
        folder = path;
      } else {
        try {
          folder = await selectFolder();
        } catch (error) {
          showCommandError(error);
          return;
        }
      }
      if (folder === null) return;
      if (latest.current.inputs.hasBuyerConfig) {
        setPending({ type: "folder", payload: folder });
        return;
      }
      await runFolderAnalysis(folder, []);
    },
    [selectFolder, setPending, runFolderAnalysis],
  );

  const startArchiveAnalysis = useCallback(
    async (path: string) => {
      if (latest.current.inputs.hasBuyerConfig) {
        setPending({ type: "archive", payload: path });
        return;
      }
      await runArchiveAnalysis(path, []);
    },
    [setPending, runArchiveAnalysis],
  );

  const startFilesAnalysis = useCallback(
    async (paths: string[]) => {
      if (latest.current.inputs.hasBuyerConfig) {
        setPending({ type: "files", payload: paths });
        return;
      }
      await runFilesAnalysis(paths, []);
    },
    [setPending, runFilesAnalysis],
  );

  const chooseFilesAndAnalyse = useCallback(async () => {
    let source: SelectedSource | null = null;
    try {
      source = await selectFiles();
    } catch (error) {
      showCommandError(error);
    }
    if (source?.type === "archive") await startArchiveAnalysis(source.paths[0]);
    else if (source?.type === "pdf") await startFilesAnalysis(source.paths);
    setNewAnalysisOpen(false);
  }, [selectFiles, startArchiveAnalysis, startFilesAnalysis]);

  const confirmPendingAnalysis = useCallback(
    async (buyers: Buyer[]) => {
      const request = pending.current;
      if (!request) return;
      setPending(null);
      if (request.type === "folder") await runFolderAnalysis(request.payload, buyers);
      else if (request.type === "archive") await runArchiveAnalysis(request.payload, buyers);
      else await runFilesAnalysis(request.payload, buyers);
    },
    [setPending, runFolderAnalysis, runArchiveAnalysis, runFilesAnalysis],
  );

  const cancelPendingAnalysis = useCallback(() => setPending(null), [setPending]);

  // The drop subscription is renewed whenever these change, so they stay stable; a
  // drop that slips in before the renewal still meets the latest busy state.
  const dropFolder = useCallback(
    (path: string) => {
      if (!latest.current.isBusy) void startFolderAnalysis(path);
    },
    [startFolderAnalysis],
  );
  const dropArchive = useCallback(
    (path: string) => {
      if (!latest.current.isBusy) void startArchiveAnalysis(path);
    },
    [startArchiveAnalysis],
  );
  const dropFiles = useCallback(
    (paths: string[]) => {
      if (!latest.current.isBusy) void startFilesAnalysis(paths);
    },
    [startFilesAnalysis],
  );
  const { isDragging } = useFileDrop({
    onDropFolder: dropFolder,
    onDropArchive: dropArchive,
    onDropFiles: dropFiles,
    disabled: isBusy,
  });

  return {
    startFolderAnalysis,
    startArchiveAnalysis,
    startFilesAnalysis,
    chooseFilesAndAnalyse,
    runFolderAnalysis,
    runArchiveAnalysis,
    runFilesAnalysis,
    confirmPendingAnalysis,
    cancelPendingAnalysis,
    pendingAnalysis,
    isBuyerSelectionOpen,
    isNewAnalysisOpen,
    openNewAnalysis,
    closeNewAnalysis,
    loading,
    progress,
    isProcessing,
    isBusy,
    isDragging,
  };
}
