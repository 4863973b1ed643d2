// Pure rules of the buyer records: what the forms accept and how a stored selection
// is laid over the current buyer list.

const TAX_ID_PATTERN = /^[A-Z0-9]{15,20}$/;

/** Upper-cases ASCII letters only; every other character stays as it is. */
export function upperCaseAscii(text: string): string {
  return text.replace(/[a-z]+/g, (letters) => letters.toUpperCase());
}

/** A tax id as it is stored: trimmed and upper-cased. */
export function normalizeTaxId(taxId: string): string {
  return upperCaseAscii(taxId.trim());
}

/** A buyer name as it is stored: trimmed. */
export function normalizeBuyerName(name: string): string {
  return name.trim();
}

/** 15 to 20 capital letters A-Z and digits, once trimmed and upper-cased. */
export function isValidTaxId(taxId: string): boolean {
  return TAX_ID_PATTERN.test(normalizeTaxId(taxId));
}

/** A name needs at least one character that is not white space. */
export function isValidBuyerName(name: string): boolean {
  return normalizeBuyerName(name).length > 0;
}

/**
 * The stored ids that still name a current buyer, in stored order, then every current
 * id not among them, in buyer-list order. Every current buyer ends up selected; the
 * stored list only decides the order.
 */
export function mergeBuyerSelection(currentIds: readonly string[], storedIds: readonly string[]): string[] {
  const current = new Set(currentIds);
  const merged: string[] = [];
  const taken = new Set<string>();
  for (const id of [...storedIds, ...currentIds]) {
    if (current.has(id) && !taken.has(id)) {
      taken.add(id);
      merged.push(id);
    }
  }
  return merged;
}
