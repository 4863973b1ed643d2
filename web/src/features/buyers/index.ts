// What the root uses of the buyer records.
export { BuyerSelectionDialog, type BuyerSelectionDialogProps } from "./BuyerSelectionDialog";
export { BuyerSettingsDialog, type BuyerSettingsDialogProps } from "./BuyerSettingsDialog";
export { isValidBuyerName, isValidTaxId, mergeBuyerSelection, normalizeTaxId } from "./buyerRules";
export { loadBuyerSelection, loadBuyers, saveBuyerSelection, saveBuyers } from "./buyerStore";
export { useBuyerSettings, type BuyerSettings } from "./useBuyerSettings";
