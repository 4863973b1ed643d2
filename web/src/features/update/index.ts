// What the root uses of the self-update.
export { UpdateDialog, type UpdateDialogProps } from "./UpdateDialog";
export { useUpdater, type Updater } from "./useUpdater";
