// What the root uses of the self-update.
export { formatBytes } from "./formatBytes";
export { runMenuUpdateCheck } from "./menuUpdateCheck";
export { isVersionSkipped } from "./skippedVersion";
export { UpdateDialog, type UpdateDialogProps } from "./UpdateDialog";
export type { DownloadProgress, UpdateCheckResult, UpdateInfo, UpdateStatus } from "./updateTypes";
export { useUpdater, type Updater } from "./useUpdater";
