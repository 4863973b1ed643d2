// Per-row flags of the shown record's two check results.
import { useMemo } from "react";
import type { BuyerMismatchResult, DuplicateCheckResult, DuplicateEntry } from "./types";

export interface InvoiceFlags {
  duplicateIds: Set<string>;
  mismatchFilePaths: Set<string>;
  getDuplicateFiles(invoiceNumber: string | null | undefined): DuplicateEntry[];
}

export function invoiceFlags(
  duplicateResult: DuplicateCheckResult | null,
  buyerMismatchResult: BuyerMismatchResult | null,
): InvoiceFlags {
  const groups = new Map<string, DuplicateEntry[]>();
  for (const g of duplicateResult?.groups ?? []) groups.set(g.invoiceId, g.files);
  const mismatchFilePaths = new Set((buyerMismatchResult?.mismatches ?? []).map((m) => m.filePath));
  return {
    duplicateIds: new Set(groups.keys()),
    mismatchFilePaths,
    getDuplicateFiles(invoiceNumber) {
      if (!invoiceNumber || !duplicateResult) return [];
      return groups.get(invoiceNumber) ?? [];
    },
  };
}

/** The flags, rebuilt whenever either result changes. */
export function useInvoiceFlags({
  duplicateResult,
  buyerMismatchResult,
}: {
  duplicateResult: DuplicateCheckResult | null;
  buyerMismatchResult: BuyerMismatchResult | null;
}): InvoiceFlags {
  return useMemo(() => invoiceFlags(duplicateResult, buyerMismatchResult), [duplicateResult, buyerMismatchResult]);
}
