// The one pattern of every versioned local-storage store: one JSON object per key
// carrying its format version. Reading never fails (any problem gives a fresh copy
// of the defaults); a failed write is logged and reported to the caller, and the
// state in memory stays in use.
import { logger } from "./logger";

export interface StoreSpec<T extends object> {
  key: string;
  version: number;
  /** A fresh copy of the default state each call, never shared. */
  defaults: () => T;
  /** A field that must hold a list for the stored object to be readable. */
  listField?: keyof T;
  /** The fixed text logged when a write fails. */
  saveFailureText: string;
}

export type SaveOutcome = { ok: true } | { ok: false; error: unknown };

export interface Store<T extends object> {
  load(): T;
  save(state: T): SaveOutcome;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function createStore<T extends object>(spec: StoreSpec<T>): Store<T> {
  return {
    load() {
      let text: string | null;
      try {
        text = localStorage.getItem(spec.key);
      } catch {
        return spec.defaults();
      }
      if (!text) return spec.defaults();
      let parsed: unknown;
      try {
        parsed = JSON.parse(text);
      } catch {
        return spec.defaults();
      }
      if (!isPlainObject(parsed) || parsed.version !== spec.version) return spec.defaults();
      if (spec.listField !== undefined && !Array.isArray(parsed[spec.listField as string])) return spec.defaults();
      const { version: _version, ...fields } = parsed;
      return { ...spec.defaults(), ...fields } as T;
    },
    save(state) {
      try {
        localStorage.setItem(spec.key, JSON.stringify({ version: spec.version, ...state }));
        return { ok: true };
      } catch (error) {
        logger.error(spec.saveFailureText, error);
        return { ok: false, error };
      }
    },
  };
}

/** True when a failed write was refused because the storage is full. */
export function isQuotaError(error: unknown): boolean {
  if (typeof DOMException !== "undefined" && error instanceof DOMException) {
    return error.name === "QuotaExceededError" || error.name === "NS_ERROR_DOM_QUOTA_REACHED" || error.code === 22;
  }
  return false;
}
