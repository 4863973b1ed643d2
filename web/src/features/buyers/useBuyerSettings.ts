// The buyer records of the whole page: read once when the root starts, then every
// change is made on the latest list and written at once.
import { useCallback } from "react";
import { generateId } from "../../lib/ids";
import { useStoredValue } from "../../lib/useStoredValue";
import type { Buyer } from "../../lib/types";
import { normalizeBuyerName, normalizeTaxId } from "./buyerRules";
import { loadBuyers, saveBuyers } from "./buyerStore";

export interface BuyerSettings {
  buyers: Buyer[];
  addBuyer(name: string, taxId: string): void;
  updateBuyer(id: string, name: string, taxId: string): void;
  deleteBuyer(id: string): void;
  hasBuyerConfig: boolean;
}

export function useBuyerSettings(): BuyerSettings {
  const { value: buyers, latest, commit } = useStoredValue<Buyer[]>([], loadBuyers, saveBuyers);

  const addBuyer = useCallback(
    (name: string, taxId: string) => {
      commit([...latest.current, { id: generateId(), name: normalizeBuyerName(name), taxId: normalizeTaxId(taxId) }]);
    },
    [commit],
  );

  const updateBuyer = useCallback(
    (id: string, name: string, taxId: string) => {
      commit(
        latest.current.map((buyer) =>
          buyer.id === id ? { ...buyer, name: normalizeBuyerName(name), taxId: normalizeTaxId(taxId) } : buyer,
        ),
      );
    },
    [commit],
  );

  const deleteBuyer = useCallback(
    (id: string) => {
      commit(latest.current.filter((buyer) => buyer.id !== id));
    },
    [commit],
  );

  return { buyers, addBuyer, updateBuyer, deleteBuyer, hasBuyerConfig: buyers.length > 0 };
}
