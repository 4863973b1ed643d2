// Text cells shared by the list and the category view. Memoised, so that rows that
// only move during a sort are not drawn again.
import { memo } from "react";
import { SensitiveText } from "../../components/SensitiveText";

/** A file name on one line, cut with an ellipsis, the whole name as tooltip. */
export const FileNameText = memo(function FileNameText({ name }: { name: string }) {
  return (
    <div className="max-w-[200px] truncate text-gray-800" title={name}>
      {name}
    </div>
  );
});

/** The buyer's name, or "-", hidden in demo mode; the tooltip repeats it. */
export const BuyerNameText = memo(function BuyerNameText({ name }: { name: string | null | undefined }) {
  const text = name || "-";
  return (
    <SensitiveText className="block max-w-[150px] truncate text-gray-700" title={text}>
      {text}
    </SensitiveText>
  );
});

/** The buyer's tax id, or "-", monospaced and hidden in demo mode. */
export const TaxIdText = memo(function TaxIdText({ taxId }: { taxId: string | null | undefined }) {
  return <SensitiveText className="block truncate font-mono text-xs text-gray-700">{taxId || "-"}</SensitiveText>;
});

/** The folder an invoice came from, as a grey chip. */
export const FolderChip = memo(function FolderChip({ name }: { name: string }) {
  return (
    <span
      className="inline-block max-w-full truncate rounded-md bg-gray-100 px-1.5 py-0.5 align-middle text-xs text-gray-600"
      title={name}
    >
      {name}
    </span>
  );
});
