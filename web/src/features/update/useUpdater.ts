// The page's side of the self-update: an automatic check shortly after start, the
// menu's check, the offered release, and downloading and installing it with progress.
// The service reports every failure as a plain text, so the page shows its own texts.
import { useCallback, useEffect, useRef, useState } from "react";
import { logger } from "../../lib/logger";
import { platform, process, updater, type DownloadEvent } from "../../lib/shell";
import { useToast } from "../../lib/toast";
import { runMenuUpdateCheck } from "./menuUpdateCheck";
import { isVersionSkipped, storeSkippedVersion } from "./skippedVersion";
import type { DownloadProgress, UpdateCheckResult, UpdateInfo, UpdateStatus } from "./updateTypes";

/** Delay of the automatic check after the page has started. */
export const AUTO_CHECK_DELAY_MS = 2000;

const NO_NOTES = "暂无更新说明";
const CHECK_FAILED = "未知错误";
const DOWNLOAD_FAILED = "下载失败";

const NO_PROGRESS: DownloadProgress = { downloaded: 0, total: null, percent: 0 };

export interface Updater {
  updateInfo: UpdateInfo | null;
  showUpdateModal: boolean;
  status: UpdateStatus;
  progress: DownloadProgress;
  errorMessage: string | null;
  isWindows: boolean;
  /** One check; with `includeSkipped` a skipped version is offered too. */
  checkForUpdate(includeSkipped?: boolean): Promise<UpdateCheckResult>;
  startDownloadAndInstall(): Promise<void>;
  skipVersion(): void;
  remindLater(): void;
  closeModal(): void;
  /** The menu's check: skipped versions offered, with its notices and console lines. */
  checkFromMenu(): Promise<UpdateCheckResult>;
}

function messageOf(failure: unknown, fallback: string): string {
  return failure instanceof Error ? failure.message : fallback;
}

function percentOf(received: number, size: number | null): number {
  if (!size) return 0;
  return Math.min(100, Math.round((received / size) * 100));
}

export function useUpdater(): Updater {
  const toast = useToast();
  const [updateInfo, setUpdateInfo] = useState<UpdateInfo | null>(null);
  const [showUpdateModal, setShowUpdateModal] = useState(false);
  const [status, setStatus] = useState<UpdateStatus>("idle");
  const [progress, setProgress] = useState<DownloadProgress>(NO_PROGRESS);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  const [isWindows, setIsWindows] = useState(false);

  // The handle of the last found update, which a download (and a retry) uses.
  const foundRid = useRef<number | null>(null);
  const windows = useRef(false);
  const downloadRunning = useRef(false);

  const checkForUpdate = useCallback(async (includeSkipped = false): Promise<UpdateCheckResult> => {
    // The offer stays drawn while a check runs, so its download may start meanwhile;
    // from then on the download alone moves the state on.
    const settle = (apply: () => void) => {
      if (!downloadRunning.current) apply();
    };
    settle(() => {
      setStatus("checking");
      setErrorMessage(null);
    });
    try {
      const update = await updater.check();
      if (!update) {
        settle(() => setStatus("idle"));
        return { status: "latest" };
      }
      if (!includeSkipped && isVersionSkipped(update.version)) {
        settle(() => setStatus("idle"));
        return { status: "skipped" };
      }
      settle(() => {
        foundRid.current = update.rid;
        setUpdateInfo({ version: update.version, notes: update.body || NO_NOTES });
        setStatus("available");
        setShowUpdateModal(true);
      });
      return { status: "available" };
    } catch (failure) {
      const message = messageOf(failure, CHECK_FAILED);
      logger.error("[VersionCheck] 检查更新失败:", failure);
      settle(() => {
        setStatus("error");
        setErrorMessage(message);
      });
      return { status: "error", message };
    }
  }, []);

  useEffect(() => {
    try {
      windows.current = platform() === "windows";
      setIsWindows(windows.current);
    } catch (failure) {
      logger.error("[VersionCheck] 平台检测失败:", failure);
    }
    const timer = setTimeout(() => {
      // A download started from an earlier menu check must not be pulled back to
      // the "available" view by the automatic check.
      if (downloadRunning.current) return;
      void checkForUpdate();
    }, AUTO_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [checkForUpdate]);

  const startDownloadAndInstall = useCallback(async () => {
    const rid = foundRid.current;
    if (rid === null) {
      logger.error("[VersionCheck] 没有可用的更新");
      return;
    }
    downloadRunning.current = true;
    setStatus("downloading");
    setProgress(NO_PROGRESS);
    let size: number | null = null;
    let received = 0;
    const onEvent = (event: DownloadEvent) => {
      switch (event.event) {
        case "Started":
          size = event.data?.contentLength ?? null;
          break;
        case "Progress":
          received += event.data.chunkLength;
          setProgress({ downloaded: received, total: size, percent: percentOf(received, size) });
          break;
        case "Finished":
          setStatus("installing");
          break;
      }
    };
    try {
      await updater.downloadAndInstall(rid, onEvent);
      // On Windows the service has started the installer, which needs the program
      // gone; elsewhere the new version is in place and the program starts again.
      if (windows.current) await process.exit(0);
      else await process.relaunch();
    } catch (failure) {
      logger.error("[VersionCheck] 下载安装失败:", failure);
      setStatus("error");
      setErrorMessage(messageOf(failure, DOWNLOAD_FAILED));
      downloadRunning.current = false;
    }
  }, []);

  const skipVersion = useCallback(() => {
    if (updateInfo) {
      try {
        storeSkippedVersion(updateInfo.version);
      } catch (failure) {
        // Not stored, so the dialog stays open and the user can choose again.
        logger.error("Failed to save skipped version to localStorage", failure);
        return;
      }
    }
    setShowUpdateModal(false);
    setStatus("idle");
  }, [updateInfo]);

  const remindLater = useCallback(() => {
    setShowUpdateModal(false);
    setStatus("idle");
  }, []);

  const closeModal = useCallback(() => {
    setShowUpdateModal(false);
    setStatus((current) => (current === "downloading" || current === "installing" ? current : "idle"));
  }, []);

  const checkFromMenu = useCallback(() => runMenuUpdateCheck(checkForUpdate, toast), [checkForUpdate, toast]);

  return {
    updateInfo,
    showUpdateModal,
    status,
    progress,
    errorMessage,
    isWindows,
    checkForUpdate,
    startDownloadAndInstall,
    skipVersion,
    remindLater,
    closeModal,
    checkFromMenu,
  };
}
