// The one release version the user chose to skip, kept as plain text (no JSON, no
// format version). A later skip overwrites it; nothing removes it.
export const SKIPPED_VERSION_KEY = "version_skipped";

/** True only when exactly this version was skipped; an unreadable storage counts as not skipped. */
export function isVersionSkipped(version: string): boolean {
  try {
    return localStorage.getItem(SKIPPED_VERSION_KEY) === version;
  } catch {
    return false;
  }
}

/** Throws when the storage refuses the write. */
export function storeSkippedVersion(version: string): void {
  localStorage.setItem(SKIPPED_VERSION_KEY, version);
}
