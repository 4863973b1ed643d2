import { describe, expect, it } from "vitest";
import { buyer, folder, invoice, numbered, record, result } from "../test/builders";
import { buyersOfRecord, checkBuyerMismatch, findDuplicates, historyDuplicates, matchesBuyer } from "./checks";
import { invoiceFlags } from "./invoiceFlags";

describe("findDuplicates", () => {
  it("counts a number repeated only inside the new result, but not as a history duplicate", () => {
    const check = findDuplicates(numbered(["N1", "N1", "N2", null, ""]), "新", []);
    expect(check.groups).toEqual([
      {
        invoiceId: "N1",
        files: [
          { filePath: "/发票/f1.pdf", fileName: "f1.pdf", recordId: null, sourceName: "新" },
          { filePath: "/发票/f2.pdf", fileName: "f2.pdf", recordId: null, sourceName: "新" },
        ],
      },
    ]);
    expect(check.currentDuplicateCount).toBe(2);
    expect(check.historyDuplicateCount).toBe(0);
  });

  it("counts each invoice of the checked result once, however many earlier copies exist", () => {
    const older = [record("r2", numbered(["A", "B"], "r2-")), record("r3", numbered(["A"], "r3-"))];
    const check = findDuplicates(numbered(["A", "C"]), "新", older);
    expect(check.groups.map((g) => [g.invoiceId, g.files.map((f) => f.recordId)])).toEqual([["A", [null, "r2", "r3"]]]);
    expect(check.currentDuplicateCount).toBe(1);
    expect(check.historyDuplicateCount).toBe(1);
  });

  it("groups numbers repeated only among other records without counting them", () => {
    const others = [record("r1", numbered(["X"], "a")), record("r2", numbered(["X"], "b"))];
    const check = findDuplicates(numbered(["Y"]), "新", others);
    expect(check.groups.map((g) => g.invoiceId)).toEqual(["X"]);
    expect(check.currentDuplicateCount).toBe(0);
    expect(check.historyDuplicateCount).toBe(0);
  });

  it("skips the record the result belongs to and takes numbers exactly as received", () => {
    const mine = record("r1", numbered(["A", "b"]));
    const records = [mine, record("r2", numbered([" A", "B"], "x"))];
    const check = findDuplicates(mine.result, mine.sourceName, records, "r1");
    expect(check.groups).toEqual([]);
    expect(check.currentDuplicateCount).toBe(0);
  });

  it("marks both records of the same folder analysed twice, whatever their order", () => {
    const first = record("r1", numbered(["A", "B", null]));
    const second = record("r2", numbered(["A", "B", null]));
    const history = [second, first];
    for (const r of history) {
      const check = findDuplicates(r.result, r.sourceName, history, r.id);
      expect(check.currentDuplicateCount).toBe(2);
      expect(check.historyDuplicateCount).toBe(2);
      expect(check.groups.map((g) => g.files.map((f) => f.recordId))).toEqual([
        [r.id, r.id === "r1" ? "r2" : "r1"],
        [r.id, r.id === "r1" ? "r2" : "r1"],
      ]);
    }
    // Deleting the only other record clears the marks.
    expect(findDuplicates(first.result, "r1", [first], "r1").groups).toEqual([]);
  });
});

describe("matchesBuyer", () => {
  const acme = buyer("b1", "某某科技 有限公司", "91110000MA01ABCD2X");

  it.each([
    ["equal apart from spaces and ideographic spaces", "某某科技　有限 公司", "91110000MA01ABCD2X", true],
    ["equal apart from a next-line character (U+0085)", "某某科技\u0085有限公司", "91110000MA01ABCD2X", true],
    ["equal apart from a byte-order mark (U+FEFF), no white space", "某某科技\uFEFF有限公司", "91110000MA01ABCD2X", false],
    ["a longer invoice name containing it", "北京某某科技有限公司", "91110000MA01ABCD2X", true],
    ["a shorter invoice name it contains", "某某科技", "91110000MA01ABCD2X", true],
    ["tax ids differing in letter case", "某某科技有限公司", "91110000ma01abcd2x", true],
    ["tax ids differing otherwise", "某某科技有限公司", "91110000MA01ABCD2Y", false],
    ["a tax id with a space", "某某科技有限公司", "91110000MA01ABCD2X ", false],
    ["another name", "其他公司", "91110000MA01ABCD2X", false],
    ["a name but no tax id", "某某科技有限公司", null, false],
    ["a tax id but no name", null, "91110000MA01ABCD2X", false],
    ["neither", null, null, false],
    ["empty texts", "", "", false],
  ])("%s: %s", (_case, name, taxId, expected) => {
    expect(matchesBuyer(name, taxId, [acme])).toBe(expected);
  });

  it("passes everything when no buyer is given, and any one buyer may match", () => {
    expect(matchesBuyer(null, null, [])).toBe(true);
    expect(matchesBuyer("乙公司", "T2", [buyer("a", "甲公司", "T1"), buyer("b", "乙公司", "t2")])).toBe(true);
  });
});

describe("checkBuyerMismatch", () => {
  const res = result([
    folder("一", [
      invoice({ file_name: "ok.pdf", buyer_name: "甲公司", buyer_tax_id: "T1" }),
      invoice({ file_name: "none.pdf" }),
      invoice({ file_name: "name-only.pdf", buyer_name: "甲公司" }),
    ]),
    folder("二", [invoice({ file_name: "other.pdf", buyer_name: "乙公司", buyer_tax_id: "T9" })]),
  ]);

  it("lists, in folder order, the checked invoices that match no buyer; invoices with neither field are skipped", () => {
    const check = checkBuyerMismatch(res, "来源", [buyer("a", "甲公司", "T1")]);
    expect(check.count).toBe(2);
    expect(check.mismatches).toEqual([
      { filePath: "/发票/name-only.pdf", fileName: "name-only.pdf", invoiceBuyerName: "甲公司", invoiceBuyerTaxId: null, sourceName: "来源" },
      { filePath: "/发票/other.pdf", fileName: "other.pdf", invoiceBuyerName: "乙公司", invoiceBuyerTaxId: "T9", sourceName: "来源" },
    ]);
  });

  it("finds nothing without buyers", () => {
    expect(checkBuyerMismatch(res, "来源", [])).toEqual({ mismatches: [], count: 0 });
  });
});

describe("buyersOfRecord", () => {
  const buyers = [buyer("a", "甲", "T1"), buyer("b", "乙", "T2"), buyer("c", "丙", "T3")];

  it.each([
    ["no stored selection", undefined, ["a", "b", "c"]],
    ["an empty selection", [], ["a", "b", "c"]],
    ["a selection, in buyer-list order", ["c", "a"], ["a", "c"]],
    ["a selection of deleted buyers only", ["gone"], []],
  ])("%s", (_case, ids, expected) => {
    expect(buyersOfRecord({ selectedBuyerIds: ids }, buyers).map((b) => b.id)).toEqual(expected);
  });
});

describe("invoiceFlags", () => {
  it("gives the duplicate numbers, the mismatching paths and a number's group", () => {
    const dup = findDuplicates(numbered(["N1", "N1", "N2"]), "新", []);
    const flags = invoiceFlags(dup, {
      mismatches: [{ filePath: "/x.pdf", fileName: "x.pdf", invoiceBuyerName: null, invoiceBuyerTaxId: "T", sourceName: "s" }],
      count: 1,
    });
    expect([...flags.duplicateIds]).toEqual(["N1"]);
    expect([...flags.mismatchFilePaths]).toEqual(["/x.pdf"]);
    expect(flags.getDuplicateFiles("N1").map((f) => f.fileName)).toEqual(["f1.pdf", "f2.pdf"]);
    expect(flags.getDuplicateFiles("N2")).toEqual([]);
    expect(flags.getDuplicateFiles(null)).toEqual([]);
  });

  it("is empty without results", () => {
    const flags = invoiceFlags(null, null);
    expect(flags.duplicateIds.size).toBe(0);
    expect(flags.mismatchFilePaths.size).toBe(0);
    expect(flags.getDuplicateFiles("N1")).toEqual([]);
  });
});

describe("historyDuplicates", () => {
  // A history whose records repeat numbers among themselves and inside themselves,
  // with invoices without numbers, in several folders.
  function history(seed: number): ReturnType<typeof record>[] {
    let state = seed;
    const next = (n: number) => {
      state = (state * 1103515245 + 12345) % 2147483648;
      return state % n;
    };
    return Array.from({ length: 12 }, (_, r) =>
      record(
        `r${r}`,
        result([
          folder("一", Array.from({ length: next(6) }, (_, i) => invoice({ file_name: `r${r}-a${i}.pdf`, invoice_number: next(4) === 0 ? null : `N${next(20)}` }))),
          folder("二", Array.from({ length: next(6) }, (_, i) => invoice({ file_name: `r${r}-b${i}.pdf`, invoice_number: `N${next(20)}` }))),
        ]),
      ),
    );
  }

  it.each([1, 2, 3, 4, 5])("gives every record the result of its own check (history %i)", (seed) => {
    const records = history(seed);
    const all = historyDuplicates(records);
    for (const r of records) {
      const expected = findDuplicates(r.result, r.sourceName, records, r.id);
      const got = all.get(r.id)!;
      expect({ groups: got.groups, current: got.currentDuplicateCount, history: got.historyDuplicateCount }).toEqual({
        groups: expected.groups,
        current: expected.currentDuplicateCount,
        history: expected.historyDuplicateCount,
      });
    }
  });
});
