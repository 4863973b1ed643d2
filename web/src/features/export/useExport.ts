// The export action of the main pane: one run per press, with its notices.
import { useCallback, useRef, useState } from "react";
import { buildInvoiceRows } from "../../lib/invoiceRows";
import { useToast } from "../../lib/toast";
import type { HistoryRecord } from "../../lib/types";
import { exportToExcel } from "./exportToExcel";

export interface ExportAction {
  isExporting: boolean;
  exportRecord(record: HistoryRecord | null): Promise<void>;
}

export function useExport(): ExportAction {
  const toast = useToast();
  const [isExporting, setIsExporting] = useState(false);
  // The button is disabled while an export runs; this also keeps a second call that
  // arrives before the re-render from starting another one.
  const running = useRef(false);

  const exportRecord = useCallback(
    async (record: HistoryRecord | null) => {
      if (!record || running.current) return;
      const rows = buildInvoiceRows(record.result.folders);
      if (rows.length === 0) {
        toast.error("没有可导出的发票数据");
        return;
      }
      running.current = true;
      setIsExporting(true);
      try {
        if (await exportToExcel(rows, record.sourceName)) toast.success("导出成功");
      } catch (error) {
        toast.error(`导出失败: ${String(error)}`);
      } finally {
        running.current = false;
        setIsExporting(false);
      }
    },
    [toast],
  );

  return { isExporting, exportRecord };
}
