// The main pane: the progress of a running analysis, the shown record with its views
// and export, or the landing panel. Its sort, view and export state live as long as
// the page, so switching records keeps them.
//
// A record's summary, skipped files and tool row stay in place while its rows scroll in
// a pane of their own below them, so that export and the view switch are always at
// hand. That pane keeps a usable height when the window is low or the skipped files are
// open; the column as a whole scrolls then, so nothing moves out of reach.
import { useState } from "react";
import { LandingPanel, ProgressCard } from "../features/analysis";
import { ExportButton, useExport } from "../features/export";
import { CategoryView, INITIAL_SORT_CONFIG, InvoiceListView, ResultSummary, SkippedFilesPanel } from "../features/results";
import { SCROLL_PANE_ATTRIBUTE } from "../lib/rowWindow";
import type {
  Buyer,
  BuyerMismatchResult,
  DuplicateCheckResult,
  HistoryRecord,
  ProgressPayload,
  SortConfig,
  ViewMode,
} from "../lib/types";

export interface MainPanelProps {
  selectedRecord: HistoryRecord | null;
  duplicateResult: DuplicateCheckResult | null;
  buyerMismatchResult: BuyerMismatchResult | null;
  selectedRecordBuyers: Buyer[];
  loading: boolean;
  progress: ProgressPayload | null;
  isProcessing: boolean;
  onSelectFolder: () => void;
  onSelectFiles: () => void;
  isDragging: boolean;
}

const NO_SKIPPED: never[] = [];
const ROW_PANE = { [SCROLL_PANE_ATTRIBUTE]: "" };

export function MainPanel({
  selectedRecord,
  duplicateResult,
  buyerMismatchResult,
  selectedRecordBuyers,
  loading,
  progress,
  isProcessing,
  onSelectFolder,
  onSelectFiles,
  isDragging,
}: MainPanelProps) {
  const [sortConfig, setSortConfig] = useState<SortConfig>(INITIAL_SORT_CONFIG);
  const [viewMode, setViewMode] = useState<ViewMode>("list");
  // Held here so that a running export stays marked when the list view comes back.
  const exporter = useExport();

  if (loading || isProcessing) {
    return (
      <div className="flex h-full items-center justify-center p-8">
        <div className="w-full max-w-xl">
          {progress ? <ProgressCard progress={progress} /> : <p className="text-center text-gray-500">正在准备分析...</p>}
        </div>
      </div>
    );
  }

  if (!selectedRecord) {
    return <LandingPanel onSelectFolder={onSelectFolder} onSelectFiles={onSelectFiles} isDragging={isDragging} />;
  }

  const { result } = selectedRecord;
  return (
    // At least as tall as the main pane: the row pane takes what the rest leaves, from a
    // zero basis, so that its rows never size the column; below its minimum the column
    // grows instead and the main pane scrolls.
    <div className="flex min-h-full flex-col gap-4 p-6">
      <ResultSummary
        result={result}
        duplicateCount={duplicateResult?.currentDuplicateCount ?? 0}
        buyerMismatchCount={buyerMismatchResult?.count ?? 0}
        sourceName={selectedRecord.sourceName}
        sourceType={selectedRecord.sourceType}
        timestamp={selectedRecord.timestamp}
        selectedBuyers={selectedRecordBuyers}
      />
      <SkippedFilesPanel skippedFiles={result.skipped_files ?? NO_SKIPPED} totalSkipped={result.total_skipped ?? 0} />
      <div className="flex items-center justify-end gap-3">
        {viewMode === "list" && <ExportButton record={selectedRecord} exporter={exporter} />}
        <div className="inline-flex overflow-hidden rounded-lg border border-gray-300" role="group" aria-label="视图">
          {(["list", "category"] as const).map((mode) => (
            <button
              key={mode}
              type="button"
              aria-pressed={viewMode === mode}
              onClick={() => setViewMode(mode)}
              className={`px-4 py-1.5 text-sm font-medium transition-colors ${
                viewMode === mode ? "bg-blue-600 text-white" : "bg-white text-gray-600 hover:bg-gray-50"
              }`}
            >
              {mode === "list" ? "列表" : "分类"}
            </button>
          ))}
        </div>
      </div>
      {/* The pane reaches into the column's side margins, where its scroll bar and the
          cards' shadows then lie instead of over the rows. */}
      <div
        className="-mx-3 min-h-72 flex-[1_1_0px] overflow-y-auto rounded-2xl px-3 focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-400"
        role="region"
        aria-label="发票明细"
        tabIndex={0}
        {...ROW_PANE}
      >
        {viewMode === "list" ? (
          <InvoiceListView
            folders={result.folders}
            sortConfig={sortConfig}
            onSortChange={setSortConfig}
            duplicateResult={duplicateResult}
            sourceType={selectedRecord.sourceType}
            buyerMismatchResult={buyerMismatchResult}
          />
        ) : (
          <CategoryView
            folders={result.folders}
            duplicateResult={duplicateResult}
            sourceType={selectedRecord.sourceType}
            buyerMismatchResult={buyerMismatchResult}
          />
        )}
      </div>
    </div>
  );
}
