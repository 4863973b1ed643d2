// What the main pane uses of the spreadsheet export.
export { ExportButton } from "./ExportButton";
export { useExport, type ExportAction } from "./useExport";
export { exportToExcel, SHEET_NAME } from "./exportToExcel";
export { exportFileName } from "./exportFileName";
export { buildSheetRows, EXPORT_COLUMNS, type ExportColumn } from "./exportColumns";
