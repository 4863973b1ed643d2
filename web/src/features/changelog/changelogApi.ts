// The program's change history as the back end reads it from its change-history file.
import { invoke } from "../../lib/shell";
import type { ChangelogEntry } from "../../lib/types";

/** The releases in file order; rejects with the back end's error text. */
export function fetchChangelog(): Promise<ChangelogEntry[]> {
  return invoke<ChangelogEntry[]>("get_changelog");
}
