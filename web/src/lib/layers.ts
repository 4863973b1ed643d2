// Stacking of the page's layers, lowest first. Dialogs of one level lie in the order
// the root renders them: a later one lies above an earlier one.
export const LAYER = {
  /** The new-analysis dialog, just above the layout. */
  newAnalysis: "z-40",
  /** The drop overlay covers the layout and the new-analysis dialog. */
  dropOverlay: "z-[45]",
  /** Buyer dialogs, the welcome guide and the generic dialog frame. */
  middle: "z-50",
  /** The update and change-history dialogs. */
  top: "z-[60]",
} as const;

export type LayerLevel = keyof typeof LAYER;
