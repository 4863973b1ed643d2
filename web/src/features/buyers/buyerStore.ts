// The buyer records and the last confirmed buyer selection, each one versioned
// local-storage object. Reading never fails; a failed write is logged and the list
// in memory stays in use.
import { createStore, type SaveOutcome } from "../../lib/store";
import type { Buyer } from "../../lib/types";

interface StoredBuyerSettings {
  buyers: Buyer[];
}

interface StoredBuyerSelection {
  selectedBuyerIds: string[];
}

const settingsStore = createStore<StoredBuyerSettings>({
  key: "quorvane-buyer-settings",
  version: 1,
  defaults: () => ({ buyers: [] }),
  listField: "buyers",
  saveFailureText: "Failed to save buyer settings to localStorage",
});

const selectionStore = createStore<StoredBuyerSelection>({
  key: "quorvane-buyer-selection",
  version: 1,
  defaults: () => ({ selectedBuyerIds: [] }),
  listField: "selectedBuyerIds",
  saveFailureText: "Failed to save buyer selection to localStorage",
});

/** The stored buyers in the user's order; no buyers when nothing readable is stored. */
export function loadBuyers(): Buyer[] {
  return settingsStore.load().buyers;
}

/** Replaces the stored buyers with this list. */
export function saveBuyers(buyers: Buyer[]): SaveOutcome {
  return settingsStore.save({ buyers });
}

/** The ids confirmed in the last buyer selection, in the order they were stored. */
export function loadBuyerSelection(): string[] {
  return selectionStore.load().selectedBuyerIds;
}

/** Stores the ids of a confirmed buyer selection. */
export function saveBuyerSelection(selectedBuyerIds: string[]): SaveOutcome {
  return selectionStore.save({ selectedBuyerIds });
}
