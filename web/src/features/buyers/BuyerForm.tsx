// The two fields of a buyer with their two buttons, used for adding and for editing.
// The tax id is upper-cased while it is typed and marked while it is not valid.
import type { FormEvent } from "react";
import { isValidBuyerName, isValidTaxId, upperCaseAscii } from "./buyerRules";

interface BuyerFormProps {
  name: string;
  taxId: string;
  onNameChange: (name: string) => void;
  onTaxIdChange: (taxId: string) => void;
  submitLabel: string;
  onSubmit: () => void;
  onCancel: () => void;
  autoFocusName?: boolean;
}

export function BuyerForm({
  name,
  taxId,
  onNameChange,
  onTaxIdChange,
  submitLabel,
  onSubmit,
  onCancel,
  autoFocusName = false,
}: BuyerFormProps) {
  const taxIdInvalid = taxId !== "" && !isValidTaxId(taxId);
  const canSubmit = isValidBuyerName(name) && isValidTaxId(taxId);

  function submit(e: FormEvent) {
    e.preventDefault();
    if (canSubmit) onSubmit();
  }

  const field =
    "w-full rounded-lg border px-3 py-2 text-sm text-gray-800 placeholder:text-gray-400 outline-none transition-colors focus:ring-2";

  return (
    <form onSubmit={submit} className="flex flex-col gap-2">
      <input
        type="text"
        aria-label="购买方名称"
        placeholder="购买方名称"
        value={name}
        autoFocus={autoFocusName}
        onChange={(e) => onNameChange(e.target.value)}
        className={`${field} border-gray-300 bg-white focus:border-blue-500 focus:ring-blue-100`}
      />
      <input
        type="text"
        aria-label="纳税人识别号"
        placeholder="纳税人识别号（15-20位）"
        value={taxId}
        aria-invalid={taxIdInvalid}
        spellCheck={false}
        autoComplete="off"
        onChange={(e) => onTaxIdChange(upperCaseAscii(e.target.value))}
        className={`${field} font-mono ${
          taxIdInvalid
            ? "border-red-400 bg-red-50 focus:border-red-500 focus:ring-red-100"
            : "border-gray-300 bg-white focus:border-blue-500 focus:ring-blue-100"
        }`}
      />
      <div className="flex gap-2 pt-1">
        <button
          type="submit"
          disabled={!canSubmit}
          className="flex-1 rounded-lg bg-blue-600 py-2 text-sm font-medium text-white transition-colors hover:bg-blue-700 disabled:cursor-not-allowed disabled:bg-gray-400"
        >
          {submitLabel}
        </button>
        <button
          type="button"
          onClick={onCancel}
          className="flex-1 rounded-lg border border-gray-300 bg-white py-2 text-sm font-medium text-gray-600 transition-colors hover:bg-gray-50"
        >
          取消
        </button>
      </div>
    </form>
  );
}
