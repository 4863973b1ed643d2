/**
 * The share of recognised invoices in whole per cent, halves rounded up; 0 without files.
 * The quotient is multiplied by 100 after the division, so 23 of 40 gives 57, not 58.
 */
export function recognitionRate(totalSuccess: number, totalFiles: number): number {
  if (totalFiles === 0) return 0;
  // Counts are never negative, where Math.round rounds halves up.
  return Math.round((totalSuccess / totalFiles) * 100);
}
