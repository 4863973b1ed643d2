import { renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { Buyer } from "../lib/types";
import { buyer, folder, invoice, record, result } from "../test/builders";
import { useBuyerResults } from "./useBuyerResults";

const ACME = buyer("b1", "甲公司", "T1");

// One invoice of another buyer: a record checked against 甲公司 has one mismatch.
const foreign = result([folder("一", [invoice({ file_name: "x.pdf", buyer_name: "乙公司", buyer_tax_id: "T9" })])]);
const RECORDS = [
  record("all", foreign),
  record("chosen", foreign, { selectedBuyerIds: ["b1"] }),
  record("deleted-buyer", foreign, { selectedBuyerIds: ["gone"] }),
];

describe("useBuyerResults", () => {
  it.each<[string, Buyer[], string, number | null]>([
    ["no stored selection, checked against all", [ACME], "all", 1],
    ["a selection of an existing buyer", [ACME], "chosen", 1],
    ["a selection of deleted buyers only", [ACME], "deleted-buyer", null],
    ["no buyer configured", [], "all", null],
    ["a record the history does not hold", [ACME], "unknown", null],
  ])("%s: the record's check, and the empty result for its entry when it has none", (_case, buyers, id, count) => {
    const { result: hook } = renderHook(() => useBuyerResults(RECORDS, buyers));
    expect(hook.current.resultOf(id)?.count ?? null).toBe(count);
    expect(hook.current.getBuyerMismatchResult(id)).toEqual(
      count === null ? { mismatches: [], count: 0 } : expect.objectContaining({ count }),
    );
  });
});
