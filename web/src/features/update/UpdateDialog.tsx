// The offered update and its installation: four views by status. There is no close
// cross, and while the package downloads or installs the dialog offers no way out.
import { ProgressTrack } from "../../components/ProgressTrack";
import type { ReactNode } from "react";
import { DialogLayer } from "../../components/DialogLayer";
import { formatBytes } from "./formatBytes";
import type { DownloadProgress, UpdateInfo, UpdateStatus } from "./updateTypes";

export interface UpdateDialogProps {
  isOpen: boolean;
  updateInfo: UpdateInfo | null;
  status: UpdateStatus;
  progress: DownloadProgress;
  errorMessage: string | null;
  onStartUpdate: () => void;
  onSkip: () => void;
  onRemindLater: () => void;
  onClose: () => void;
  isWindows?: boolean;
}

type View = Exclude<UpdateStatus, "idle" | "checking">;

/**
 * The view the card shows. A check that runs while the dialog is open (the automatic
 * one, due shortly after start) passes through "checking" and may end "idle"; the
 * dialog stays as it was through both, showing the offered release.
 */
function viewOf(status: UpdateStatus): View {
  return status === "idle" || status === "checking" ? "available" : status;
}

const HEADINGS: Record<View, string> = {
  available: "发现新版本",
  downloading: "正在下载更新",
  installing: "正在安装更新",
  error: "更新失败",
};

function DownloadIcon() {
  return (
    <svg viewBox="0 0 24 24" className="h-7 w-7" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <path d="M12 3v12m0 0l-4.5-4.5M12 15l4.5-4.5" strokeLinecap="round" strokeLinejoin="round" />
      <path d="M4 15v3a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-3" strokeLinecap="round" />
    </svg>
  );
}

function SpinnerIcon() {
  return (
    <svg viewBox="0 0 24 24" className="h-7 w-7 animate-spin" fill="none" aria-hidden="true">
      <circle cx="12" cy="12" r="9" stroke="currentColor" strokeOpacity="0.25" strokeWidth="2.5" />
      <path d="M21 12a9 9 0 0 0-9-9" stroke="currentColor" strokeWidth="2.5" strokeLinecap="round" />
    </svg>
  );
}

function ExclamationIcon() {
  return (
    <svg viewBox="0 0 24 24" className="h-7 w-7" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <circle cx="12" cy="12" r="9" />
      <path d="M12 7.5v5.5" strokeLinecap="round" />
      <circle cx="12" cy="16.5" r="0.6" fill="currentColor" />
    </svg>
  );
}

function StatusSymbol({ tone, children }: { tone: string; children: ReactNode }) {
  return (
    <div className={`mx-auto flex h-14 w-14 items-center justify-center rounded-full shadow-inner ${tone}`}>{children}</div>
  );
}

function Heading({ children }: { children: ReactNode }) {
  return <h2 className="mt-4 text-center text-xl font-bold text-gray-800">{children}</h2>;
}

function Note({ children }: { children: ReactNode }) {
  return <p className="mt-2 text-center text-sm leading-relaxed text-gray-500">{children}</p>;
}

function ProgressBar({ progress }: { progress: DownloadProgress }) {
  const { downloaded, total, percent } = progress;
  return (
    <div className="mt-6">
      <ProgressTrack label="下载进度" percent={percent} shown={percent} />
      <p className="mt-2 text-center text-sm text-gray-600">
        <span className="font-semibold tabular-nums">{percent}%</span>
        {total ? (
          <span className="ml-2 text-gray-400 tabular-nums">
            ({formatBytes(downloaded)} / {formatBytes(total)})
          </span>
        ) : null}
      </p>
    </div>
  );
}

export function UpdateDialog({
  isOpen,
  updateInfo,
  status,
  progress,
  errorMessage,
  onStartUpdate,
  onSkip,
  onRemindLater,
  onClose,
  isWindows = false,
}: UpdateDialogProps) {
  if (!isOpen) return null;
  const view = viewOf(status);
  const heading = HEADINGS[view];
  const busy = view === "downloading" || view === "installing";

  let content: ReactNode;
  switch (view) {
    case "available":
      content = (
        <>
          <StatusSymbol tone="bg-gradient-to-br from-green-50 to-green-100 text-green-600">
            <DownloadIcon />
          </StatusSymbol>
          <Heading>{heading}</Heading>
          <p className="mt-1 text-center text-base font-semibold text-green-600">v{updateInfo?.version}</p>
          <section className="mt-5 rounded-lg border border-gray-200 bg-gray-50 px-4 py-3">
            <h3 className="text-sm font-medium text-gray-700">更新内容</h3>
            <p className="mt-1.5 max-h-48 overflow-y-auto text-sm leading-relaxed whitespace-pre-wrap text-gray-600">
              {updateInfo?.notes}
            </p>
          </section>
          <button
            type="button"
            onClick={onStartUpdate}
            className="mt-6 w-full rounded-lg bg-green-600 py-2.5 text-sm font-semibold text-white shadow-sm transition-colors hover:bg-green-700"
          >
            立即更新
          </button>
          <div className="mt-3 flex gap-3">
            <button
              type="button"
              onClick={onRemindLater}
              className="flex-1 rounded-lg border border-gray-300 bg-white py-2 text-sm font-medium text-gray-600 transition-colors hover:bg-gray-50"
            >
              稍后提醒
            </button>
            <button
              type="button"
              onClick={onSkip}
              className="flex-1 rounded-lg py-2 text-sm text-gray-400 transition-colors hover:bg-gray-50 hover:text-gray-500"
            >
              跳过此版本
            </button>
          </div>
        </>
      );
      break;
    case "downloading":
      content = (
        <>
          <StatusSymbol tone="bg-blue-50 text-blue-600">
            <span className="animate-bounce">
              <DownloadIcon />
            </span>
          </StatusSymbol>
          <Heading>{heading}</Heading>
          <Note>{isWindows ? "请勿关闭应用，下载完成后将自动关闭并安装更新" : "请勿关闭应用，下载完成后将自动安装"}</Note>
          <ProgressBar progress={progress} />
        </>
      );
      break;
    case "installing":
      content = (
        <>
          <StatusSymbol tone="bg-purple-50 text-purple-600">
            <SpinnerIcon />
          </StatusSymbol>
          <Heading>{heading}</Heading>
          <Note>{isWindows ? "应用即将关闭，安装完成后将自动启动新版本" : "安装完成后应用将自动重启"}</Note>
        </>
      );
      break;
    case "error":
      content = (
        <>
          <StatusSymbol tone="bg-red-50 text-red-600">
            <ExclamationIcon />
          </StatusSymbol>
          <Heading>{heading}</Heading>
          <p className="mt-2 text-center text-sm break-words text-red-600">{errorMessage}</p>
          <button
            type="button"
            onClick={onStartUpdate}
            className="mt-6 w-full rounded-lg bg-blue-600 py-2.5 text-sm font-semibold text-white shadow-sm transition-colors hover:bg-blue-700"
          >
            重试
          </button>
          <button
            type="button"
            onClick={onClose}
            className="mt-3 w-full rounded-lg py-2 text-sm font-medium text-gray-500 transition-colors hover:bg-gray-100 hover:text-gray-700"
          >
            关闭
          </button>
        </>
      );
  }

  return (
    <DialogLayer level="top" onOutsideClick={busy ? undefined : onRemindLater} label={heading}>
      <div className="w-full max-w-md rounded-2xl bg-white px-6 py-7 shadow-2xl">{content}</div>
    </DialogLayer>
  );
}
