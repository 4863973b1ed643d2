// What the root uses of the buyer records.
export { BuyerSelectionDialog, type BuyerSelectionDialogProps } from "./BuyerSelectionDialog";
export { BuyerSettingsDialog, type BuyerSettingsDialogProps } from "./BuyerSettingsDialog";
export { useBuyerSettings, type BuyerSettings } from "./useBuyerSettings";
