// What the main pane uses of the result views.
export { ResultSummary, type ResultSummaryProps } from "./ResultSummary";
export { SkippedFilesPanel, type SkippedFilesPanelProps } from "./SkippedFilesPanel";
export { InvoiceListView, type InvoiceListViewProps } from "./InvoiceListView";
export { CategoryView, type CategoryViewProps } from "./CategoryView";
export { SortableHeader } from "./SortableHeader";
export { AmountCell } from "./AmountCell";
export { DuplicateBadge } from "./DuplicateBadge";
export { BuyerMatchBadge } from "./BuyerMatchBadge";
export { StatusBadges } from "./StatusBadges";
export { CategoryBadge } from "./CategoryBadge";
export { InvoiceNumberCell } from "./InvoiceNumberCell";
export { OpenFileButton } from "./OpenFileButton";
export { openInvoiceFile } from "./openInvoiceFile";
export { pinnedColumnStyle } from "./pinnedColumnStyle";
export { compareInvoiceRows, INITIAL_SORT_CONFIG, nextSortConfig, sortInvoiceRows } from "./sortRows";
export { groupByCategory, groupTotals, type CategoryGroup } from "./categoryGroups";
export { recognitionRate } from "./recognitionRate";
