// The page's view of a self-update: what was found, how far the download is, and
// where the dialog stands.

export type UpdateStatus = "idle" | "checking" | "available" | "downloading" | "installing" | "error";

export interface UpdateInfo {
  version: string;
  /** The release notes, or "暂无更新说明" when there are none. */
  notes: string;
}

export interface DownloadProgress {
  downloaded: number;
  /** The package size in bytes; null while the service has not reported one. */
  total: number | null;
  /** 0 to 100. */
  percent: number;
}

export type UpdateCheckResult =
  | { status: "latest" }
  | { status: "skipped" }
  | { status: "available" }
  | { status: "error"; message: string };
