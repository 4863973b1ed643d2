// What the main pane uses of the result views.
export { ResultSummary, type ResultSummaryProps } from "./ResultSummary";
export { SkippedFilesPanel, type SkippedFilesPanelProps } from "./SkippedFilesPanel";
export { InvoiceListView, type InvoiceListViewProps } from "./InvoiceListView";
export { CategoryView, type CategoryViewProps } from "./CategoryView";
export { INITIAL_SORT_CONFIG } from "./sortRows";
