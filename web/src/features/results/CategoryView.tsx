// The invoices grouped by category, largest total first. Only open groups render their
// rows; which groups are open is kept by category name while the view stays shown.
import { SpacerRow } from "../../components/SpacerRow";
import { useRowWindow } from "../../lib/rowWindow";
import { memo, useCallback, useMemo, useState } from "react";
import { formatCurrency } from "../../lib/format";
import { useInvoiceFlags, type InvoiceFlags } from "../../lib/invoiceFlags";
import { buildInvoiceRows } from "../../lib/invoiceRows";
import type { BuyerMismatchResult, DuplicateCheckResult, FolderResult, InvoiceRow, SourceType } from "../../lib/types";
import { AmountCell } from "./AmountCell";
import { groupByCategory, groupTotals, type CategoryGroup } from "./categoryGroups";
import { EmptyResultCard } from "./EmptyResultCard";
import { InvoiceNumberCell } from "./InvoiceNumberCell";
import { duplicateFilesOf, NO_DUPLICATE_FILES } from "./listColumns";
import { OpenFileButton } from "./OpenFileButton";
import { BuyerNameText, FileNameText } from "./RowTexts";
import { StatusBadges } from "./StatusBadges";

export interface CategoryViewProps {
  folders: FolderResult[];
  duplicateResult: DuplicateCheckResult | null;
  sourceType: SourceType;
  buyerMismatchResult: BuyerMismatchResult | null;
}

export function CategoryView({ folders, duplicateResult, sourceType, buyerMismatchResult }: CategoryViewProps) {
  const rows = useMemo(() => buildInvoiceRows(folders), [folders]);
  const groups = useMemo(() => groupByCategory(rows), [rows]);
  const totals = useMemo(() => groupTotals(groups), [groups]);
  const flags = useInvoiceFlags({ duplicateResult, buyerMismatchResult });
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set());

  const allExpanded = groups.length > 0 && groups.every((g) => expanded.has(g.category));
  const toggleAll = () => setExpanded(allExpanded ? new Set() : new Set(groups.map((g) => g.category)));
  const toggleGroup = useCallback((category: string) => {
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(category)) next.delete(category);
      else next.add(category);
      return next;
    });
  }, []);

  if (rows.length === 0) return <EmptyResultCard />;

  return (
    <div className="flex flex-col gap-3">
      <div className="flex justify-end">
        <button
          type="button"
          onClick={toggleAll}
          className="rounded-lg border border-gray-300 bg-white px-3 py-1.5 text-sm text-gray-700 shadow-sm transition-colors hover:bg-gray-50"
        >
          {allExpanded ? "全部折叠" : "全部展开"}
        </button>
      </div>
      {groups.map((group) => (
        <CategoryGroupCard
          key={group.category}
          group={group}
          isOpen={expanded.has(group.category)}
          onToggle={toggleGroup}
          flags={flags}
          sourceType={sourceType}
        />
      ))}
      <div className="flex items-center justify-between rounded-2xl border border-blue-100 bg-blue-50 px-5 py-3.5">
        <p className="font-semibold text-gray-800">
          总计{" "}
          <span className="text-sm font-normal text-gray-500">
            ({totals.count} 张发票，{totals.categories} 个分类)
          </span>
        </p>
        <p className="text-lg font-bold text-green-600 tabular-nums">{formatCurrency(totals.totalAmount)}</p>
      </div>
    </div>
  );
}

interface CategoryGroupCardProps {
  group: CategoryGroup;
  isOpen: boolean;
  onToggle: (category: string) => void;
  flags: InvoiceFlags;
  sourceType: SourceType;
}

// Widths leave room for the 200 px file names and 150 px buyer names plus padding.
const GROUP_HEADERS: ReadonlyArray<{ label: string; className: string }> = [
  { label: "序号", className: "w-16 text-left" },
  { label: "文件名", className: "w-[224px] text-left" },
  { label: "金额", className: "w-32 text-right" },
  { label: "状态", className: "w-36 text-left" },
  { label: "发票号码", className: "w-44 text-left" },
  { label: "购买方", className: "w-[174px] text-left" },
  { label: "操作", className: "w-20 text-left" },
];

const CategoryGroupCard = memo(function CategoryGroupCard({ group, isOpen, onToggle, flags, sourceType }: CategoryGroupCardProps) {
  return (
    <section className="overflow-hidden rounded-2xl border border-gray-200 bg-white shadow-sm">
      <button
        type="button"
        aria-expanded={isOpen}
        onClick={() => onToggle(group.category)}
        className="flex w-full items-center gap-3 px-5 py-3.5 text-left transition-colors hover:bg-gray-50"
      >
        <span
          aria-hidden="true"
          className={`text-xs text-gray-400 transition-transform duration-200 ${isOpen ? "rotate-90" : ""}`}
        >
          ▶
        </span>
        <span className="font-semibold text-gray-800">{group.category}</span>
        <span className="text-sm text-gray-500">({group.count} 张)</span>
        <span className="ml-auto font-semibold text-green-600 tabular-nums">{formatCurrency(group.totalAmount)}</span>
      </button>
      {isOpen && (
        <div className="overflow-x-auto border-t border-gray-100">
          <table className="w-full min-w-[900px] table-fixed border-separate border-spacing-0 text-sm" aria-label={group.category}>
            <thead>
              <tr>
                {GROUP_HEADERS.map((h) => (
                  <th
                    key={h.label}
                    scope="col"
                    className={`border-b border-gray-200 bg-gray-50 px-3 py-2 text-xs font-semibold whitespace-nowrap text-gray-600 ${h.className}`}
                  >
                    {h.label}
                  </th>
                ))}
              </tr>
            </thead>
            <GroupRows rows={group.invoices} flags={flags} sourceType={sourceType} />
          </table>
        </div>
      )}
    </section>
  );
});

function GroupRows({ rows, flags, sourceType }: { rows: InvoiceRow[]; flags: InvoiceFlags; sourceType: SourceType }) {
  const view = useRowWindow<HTMLTableSectionElement>(rows.length);
  const drawn = [];
  for (let i = view.start; i < view.end; i++) {
    drawn.push(<CategoryRow key={i} row={rows[i]} position={i + 1} flags={flags} sourceType={sourceType} />);
  }
  return (
    <tbody ref={view.ref}>
      <SpacerRow height={view.before} columns={GROUP_HEADERS.length} />
      {drawn}
      <SpacerRow height={view.after} columns={GROUP_HEADERS.length} />
    </tbody>
  );
}

interface CategoryRowProps {
  row: InvoiceRow;
  position: number;
  flags: InvoiceFlags;
  sourceType: SourceType;
}

const CategoryRow = memo(function CategoryRow({ row, position, flags, sourceType }: CategoryRowProps) {
  const duplicateFiles = duplicateFilesOf(row, flags);
  const isDuplicate = duplicateFiles !== NO_DUPLICATE_FILES;
  return (
    <tr className={isDuplicate ? "bg-red-50 hover:bg-red-100" : "hover:bg-gray-50"} data-duplicate={isDuplicate || undefined}>
      <td className="border-b border-gray-100 px-3 py-2 text-xs text-gray-400 tabular-nums">{position}</td>
      <td className="border-b border-gray-100 px-3 py-2">
        <FileNameText name={row.file_name} />
      </td>
      <td className="border-b border-gray-100 px-3 py-2 text-right">
        <AmountCell amount={row.amount} error={row.error} />
      </td>
      <td className="border-b border-gray-100 px-3 py-2">
        <StatusBadges
          isDuplicate={isDuplicate}
          isMismatch={flags.mismatchFilePaths.has(row.file_path)}
          duplicateFiles={duplicateFiles}
          buyerName={row.buyer_name}
          buyerTaxId={row.buyer_tax_id}
          filePath={row.file_path}
        />
      </td>
      <td className="border-b border-gray-100 px-3 py-2">
        <InvoiceNumberCell invoice={row} />
      </td>
      <td className="border-b border-gray-100 px-3 py-2">
        <BuyerNameText name={row.buyer_name} />
      </td>
      <td className="border-b border-gray-100 px-3 py-2">
        <OpenFileButton filePath={row.file_path} fileName={row.file_name} sourceType={sourceType} />
      </td>
    </tr>
  );
});
