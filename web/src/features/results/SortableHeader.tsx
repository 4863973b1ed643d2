import { memo } from "react";
import type { SortConfig, SortField } from "../../lib/types";

interface SortableHeaderProps {
  label: string;
  field: SortField;
  sortConfig: SortConfig;
  onSort: (field: SortField) => void;
  align?: "left" | "right";
}

/** A header that sorts by its field; the current field shows its direction as an arrow. */
export const SortableHeader = memo(function SortableHeader({ label, field, sortConfig, onSort, align = "left" }: SortableHeaderProps) {
  const active = sortConfig.field === field;
  return (
    <button
      type="button"
      onClick={() => onSort(field)}
      className={`flex w-full cursor-pointer select-none items-center gap-1 px-3 py-2.5 font-semibold text-gray-600 hover:text-gray-900 ${
        align === "right" ? "justify-end" : "justify-start"
      }`}
    >
      <span>{label}</span>
      {active && (
        <span aria-hidden="true" className="text-blue-600">
          {sortConfig.direction === "asc" ? "↑" : "↓"}
        </span>
      )}
    </button>
  );
});
