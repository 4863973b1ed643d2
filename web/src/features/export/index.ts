// What the main pane uses of the spreadsheet export.
export { ExportButton } from "./ExportButton";
export { useExport, type ExportAction } from "./useExport";
