// The sortable invoice list, one table with no paging. A long list draws only the rows
// near the visible part of the pane (useRowWindow); the per-row work is kept small by
// memoising the rows, their order, the columns and the cell styles, by giving inline
// styles only to the cells that need them, and by leaving the column widths of the
// body to the table's fixed layout.
import {
  flexRender,
  getCoreRowModel,
  useReactTable,
  type CellContext,
  type Column,
  type ColumnPinningState,
  type Row,
} from "@tanstack/react-table";
import { memo, useCallback, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type ReactNode } from "react";
import { formatCurrency } from "../../lib/format";
import { useInvoiceFlags } from "../../lib/invoiceFlags";
import { buildInvoiceRows, sumAmounts } from "../../lib/invoiceRows";
import type {
  BuyerMismatchResult,
  DuplicateCheckResult,
  FolderResult,
  InvoiceRow,
  SortConfig,
  SortField,
  SourceType,
} from "../../lib/types";
import { SpacerRow } from "../../components/SpacerRow";
import { useRowWindow } from "../../lib/rowWindow";
import { EmptyResultCard } from "./EmptyResultCard";
import { buildListColumns, isDuplicateRow, LIST_COLUMN_ALIGN, SORTABLE_COLUMNS } from "./listColumns";
import { pinnedColumnStyle } from "./pinnedColumnStyle";
import { nextSortConfig, sortInvoiceRows } from "./sortRows";

export interface InvoiceListViewProps {
  folders: FolderResult[];
  sortConfig: SortConfig;
  onSortChange: (config: SortConfig) => void;
  duplicateResult: DuplicateCheckResult | null;
  sourceType: SourceType;
  buyerMismatchResult: BuyerMismatchResult | null;
}

const coreRowModel = getCoreRowModel<InvoiceRow>();
const INITIAL_PINNING: ColumnPinningState = { left: [], right: ["actions"] };

type CellStyles = Readonly<Record<string, CSSProperties>>;

function cellStyleOf(column: Column<InvoiceRow, unknown>): CSSProperties {
  const width = column.getSize();
  return { ...pinnedColumnStyle(column), width, minWidth: width, maxWidth: width };
}

function alignClass(columnId: string): string {
  return LIST_COLUMN_ALIGN[columnId] === "right" ? "text-right" : "text-left";
}

export function InvoiceListView({
  folders,
  sortConfig,
  onSortChange,
  duplicateResult,
  sourceType,
  buyerMismatchResult,
}: InvoiceListViewProps) {
  const rows = useMemo(() => buildInvoiceRows(folders), [folders]);
  const { field, direction } = sortConfig;
  const sortedRows = useMemo(() => sortInvoiceRows(rows, { field, direction }), [rows, field, direction]);
  const total = useMemo(() => sumAmounts(rows), [rows]);
  const flags = useInvoiceFlags({ duplicateResult, buyerMismatchResult });

  // Header clicks read the latest sort and callback, so the columns need not be rebuilt
  // whenever the main pane hands in a new callback.
  const latest = useRef({ sortConfig, onSortChange });
  useLayoutEffect(() => {
    latest.current = { sortConfig, onSortChange };
  });
  const onSort = useCallback((sortField: SortField) => {
    latest.current.onSortChange(nextSortConfig(latest.current.sortConfig, sortField));
  }, []);

  const columns = useMemo(
    () => buildListColumns({ sortConfig: { field, direction }, onSort, flags, buyerMismatchResult, sourceType }),
    [field, direction, onSort, flags, buyerMismatchResult, sourceType],
  );

  const [columnPinning, setColumnPinning] = useState<ColumnPinningState>(INITIAL_PINNING);
  const table = useReactTable({
    data: sortedRows,
    columns,
    getCoreRowModel: coreRowModel,
    state: { columnPinning },
    onColumnPinningChange: setColumnPinning,
  });

  const headers = table.getHeaderGroups()[0]?.headers ?? [];
  const leafColumns = headers.map((h) => h.column);
  // The header group is rebuilt by the table only when the columns or their pinning
  // change, and so are the cell styles.
  const cellStyles = useMemo<CellStyles>(
    () => Object.fromEntries(headers.map((h) => [h.column.id, cellStyleOf(h.column)])),
    [headers],
  );

  const tableRows = table.getRowModel().rows;
  const view = useRowWindow<HTMLTableSectionElement>(tableRows.length);

  if (rows.length === 0) return <EmptyResultCard />;

  const tableWidth = table.getTotalSize();

  return (
    <div className="overflow-x-auto rounded-2xl border border-gray-200 bg-white shadow-sm">
      <table
        className="w-full table-fixed border-separate border-spacing-0 text-sm"
        style={{ minWidth: tableWidth }}
        aria-label="发票列表"
      >
        <colgroup>
          {leafColumns.map((column) => (
            <col key={column.id} style={{ width: column.getSize() }} />
          ))}
        </colgroup>
        <thead>
          <tr>
            {headers.map((header) => {
              const id = header.column.id;
              const sorted = id === field;
              return (
                <th
                  key={header.id}
                  scope="col"
                  aria-sort={sorted ? (direction === "asc" ? "ascending" : "descending") : undefined}
                  style={cellStyles[id]}
                  // A sortable header's button fills the whole cell, padding included.
                  className={`border-b border-gray-200 bg-gray-50 text-xs font-semibold whitespace-nowrap text-gray-600 ${
                    SORTABLE_COLUMNS.has(id) ? "p-0" : "px-3 py-2.5"
                  } ${alignClass(id)}`}
                >
                  {flexRender(header.column.columnDef.header, header.getContext())}
                </th>
              );
            })}
          </tr>
        </thead>
        <tbody ref={view.ref}>
          <SpacerRow height={view.before} columns={leafColumns.length} />
          {tableRows.slice(view.start, view.end).map((row) => (
            // Rows are keyed by position: a sort then changes the contents of the rows in
            // place, which the web view lays out far faster than rows moved around.
            <ListRow key={row.index} row={row} isDuplicate={isDuplicateRow(row.original, flags)} cellStyles={cellStyles} />
          ))}
          <SpacerRow height={view.after} columns={leafColumns.length} />
        </tbody>
        <tfoot>
          <tr className="bg-blue-50">
            {leafColumns.map((column, i) => {
              if (i === 1) return null;
              if (i === 0) {
                return (
                  <td
                    key={column.id}
                    colSpan={2}
                    className="border-t border-blue-100 bg-blue-50 px-3 py-3 font-semibold text-gray-800"
                  >
                    总计 <span className="text-xs font-normal text-gray-500">({rows.length} 项)</span>
                  </td>
                );
              }
              const pinned = column.getIsPinned() !== false;
              return (
                <td
                  key={column.id}
                  style={pinned ? cellStyles[column.id] : undefined}
                  className={`border-t border-blue-100 bg-blue-50 px-3 py-3 ${alignClass(column.id)}`}
                >
                  {column.id === "amount" && (
                    <span className="font-bold whitespace-nowrap text-green-600 tabular-nums">{formatCurrency(total)}</span>
                  )}
                </td>
              );
            })}
          </tr>
        </tfoot>
      </table>
    </div>
  );
}

interface ListRowProps {
  row: Row<InvoiceRow>;
  isDuplicate: boolean;
  cellStyles: CellStyles;
}

type CellRenderer = (context: CellContext<InvoiceRow, unknown>) => ReactNode;

// A tr's background shows through its cells, except under a pinned cell, which needs an
// opaque one of its own that follows the row's hover.
const ROW_CLASS = "bg-white hover:bg-gray-50";
const DUPLICATE_ROW_CLASS = "bg-red-50 hover:bg-red-100";
const PINNED_CELL_CLASS = "bg-white [tr:hover>&]:bg-gray-50";
const PINNED_DUPLICATE_CELL_CLASS = "bg-red-50 [tr:hover>&]:bg-red-100";
const CELL_CLASS = "border-b border-gray-100 px-3 py-2 align-middle";
const CELL_CLASSES: Readonly<Record<string, string>> = {
  index: `${CELL_CLASS} text-xs text-gray-400 tabular-nums`,
  amount: `${CELL_CLASS} text-right`,
};

const ListRow = memo(function ListRow({ row, isDuplicate, cellStyles }: ListRowProps) {
  return (
    <tr className={isDuplicate ? DUPLICATE_ROW_CLASS : ROW_CLASS} data-duplicate={isDuplicate || undefined}>
      {row.getVisibleCells().map((cell) => {
        const id = cell.column.id;
        const style = cellStyles[id];
        const pinned = style.position === "sticky";
        const pinnedClass = isDuplicate ? PINNED_DUPLICATE_CELL_CLASS : PINNED_CELL_CLASS;
        // The cell renderers are plain functions of the columns; calling them directly
        // spares a component per cell.
        const render = cell.column.columnDef.cell as CellRenderer;
        return (
          <td
            key={id}
            style={pinned ? style : undefined}
            className={pinned ? `${CELL_CLASSES[id] ?? CELL_CLASS} ${pinnedClass}` : (CELL_CLASSES[id] ?? CELL_CLASS)}
          >
            {render(cell.getContext())}
          </td>
        );
      })}
    </tr>
  );
});
