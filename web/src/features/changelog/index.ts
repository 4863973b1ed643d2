// What the root uses of the change history.
export { CATEGORY_ICONS, categoryIcon } from "./categoryIcons";
export { fetchChangelog } from "./changelogApi";
export { ChangelogDialog, type ChangelogDialogProps } from "./ChangelogDialog";
