import type { HistoryRecord } from "../../lib/types";
import { useExport, type ExportAction } from "./useExport";

interface ExportButtonProps {
  record: HistoryRecord | null;
  /**
   * The export action to use. The main pane may hold it itself so that a running
   * export stays marked when the button is hidden and shown again; without it the
   * button keeps its own.
   */
  exporter?: ExportAction;
}

export function ExportButton({ record, exporter }: ExportButtonProps) {
  const own = useExport();
  const { isExporting, exportRecord } = exporter ?? own;
  return (
    <button
      type="button"
      disabled={isExporting}
      onClick={() => void exportRecord(record)}
      className="inline-flex items-center gap-1.5 rounded-lg bg-green-600 px-3.5 py-1.5 text-sm font-medium text-white shadow-sm transition-colors hover:bg-green-700 disabled:cursor-not-allowed disabled:bg-gray-400"
    >
      <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
        <path d="M10 3v10m0 0l-4-4m4 4l4-4M4 15v1a1 1 0 001 1h10a1 1 0 001-1v-1" strokeLinecap="round" strokeLinejoin="round" />
      </svg>
      {isExporting ? "导出中..." : "导出 Excel"}
    </button>
  );
}
