// The summary card of one record: where it came from, its five figures, the buyers it
// was checked against and how many invoices need a manual check.
import { SensitiveText } from "../../components/SensitiveText";
import { formatCurrency, formatDateTime } from "../../lib/format";
import { sourceIcon, sourceLabel } from "../../lib/source";
import type { BatchResult, Buyer, SourceType } from "../../lib/types";
import { recognitionRate } from "./recognitionRate";
import { WarningIcon } from "./WarningIcon";

export interface ResultSummaryProps {
  result: BatchResult;
  duplicateCount: number;
  buyerMismatchCount: number;
  sourceName: string;
  sourceType: SourceType;
  timestamp: number;
  selectedBuyers: Buyer[];
}

interface FigureProps {
  value: string | number;
  caption: string;
  valueClass: string;
}

// Large amounts take a smaller type rather than being cut off.
function sizeOf(value: string | number): string {
  const length = String(value).length;
  if (length <= 10) return "text-2xl";
  if (length <= 14) return "text-xl";
  return "text-lg";
}

function Figure({ value, caption, valueClass }: FigureProps) {
  return (
    <div className="min-w-0 rounded-xl bg-gray-50 px-4 py-3 text-center">
      <div className={`font-bold break-all tabular-nums ${sizeOf(value)} ${valueClass}`}>{value}</div>
      <div className="mt-1 text-xs text-gray-500">{caption}</div>
    </div>
  );
}

export function ResultSummary({
  result,
  duplicateCount,
  buyerMismatchCount,
  sourceName,
  sourceType,
  timestamp,
  selectedBuyers,
}: ResultSummaryProps) {
  const rate = recognitionRate(result.total_success, result.total_files);
  return (
    <section className="rounded-2xl border border-gray-200 bg-white p-5 shadow-sm" aria-label="分析结果摘要">
      <div className="flex items-center gap-4">
        <span className="flex h-12 w-12 flex-none items-center justify-center rounded-xl bg-blue-50 text-3xl" aria-hidden="true">
          {sourceIcon(sourceType)}
        </span>
        <div className="min-w-0">
          <h2 className="truncate text-lg font-bold text-gray-800" title={sourceName}>
            {sourceName}
          </h2>
          <div className="mt-1 flex items-center gap-2 text-xs text-gray-500">
            <span className="rounded-md bg-gray-100 px-1.5 py-0.5 font-medium text-gray-600">{sourceLabel(sourceType)}</span>
            <span className="tabular-nums">{formatDateTime(timestamp)}</span>
          </div>
        </div>
      </div>

      <div className="mt-5 grid grid-cols-5 gap-3">
        <Figure value={formatCurrency(result.grand_total)} caption="金额总计" valueClass="text-green-600" />
        <Figure value={result.total_files} caption="发票数量" valueClass="text-gray-800" />
        <Figure
          value={`${rate}%`}
          caption={`识别率 (${result.total_success}/${result.total_files})`}
          valueClass="text-blue-600"
        />
        <Figure value={duplicateCount} caption="重复(张)" valueClass={duplicateCount > 0 ? "text-red-600" : "text-gray-300"} />
        <Figure
          value={buyerMismatchCount}
          caption="购买方不匹配"
          valueClass={buyerMismatchCount > 0 ? "text-orange-500" : "text-gray-300"}
        />
      </div>

      {selectedBuyers.length > 0 && (
        <p className="mt-4 flex flex-wrap items-center gap-x-1 rounded-lg bg-blue-50 px-3 py-2 text-sm text-blue-800">
          <span aria-hidden="true">🏢</span>
          <span className="font-medium">匹配购买方：</span>
          {selectedBuyers.map((buyer, i) => (
            <span key={buyer.id}>
              {i > 0 && "、"}
              <SensitiveText>{buyer.name}</SensitiveText>
            </span>
          ))}
        </p>
      )}

      {result.total_failed > 0 && (
        <p className="mt-3 flex items-center gap-2 rounded-lg border border-yellow-200 bg-yellow-50 px-3 py-2 text-sm text-yellow-800">
          <WarningIcon />
          {result.total_failed} 个发票需要人工核对
        </p>
      )}
    </section>
  );
}
