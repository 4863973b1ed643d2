// What the root uses of the change history.
export { ChangelogDialog, type ChangelogDialogProps } from "./ChangelogDialog";
