import { describe, expect, it } from "vitest";
import { exportFileName } from "./exportFileName";

describe("exportFileName", () => {
  const moment = new Date(2025, 0, 5, 7, 8, 9);

  it.each([
    ["3 个文件", "3 个文件_发票明细_20250105_070809.xlsx"],
    ["2024年发票", "2024年发票_发票明细_20250105_070809.xlsx"],
    ['a<b>c:d/e\\f|g?h*i"j', "a_b_c_d_e_f_g_h_i_j_发票明细_20250105_070809.xlsx"],
    ["季度: 第一?", "季度_ 第一__发票明细_20250105_070809.xlsx"],
  ])("makes %s into %s", (sourceName, fileName) => {
    expect(exportFileName(sourceName, moment)).toBe(fileName);
  });

  it("writes the local time on the 24-hour clock", () => {
    expect(exportFileName("x", new Date(2024, 11, 31, 23, 59, 58))).toBe("x_发票明细_20241231_235958.xlsx");
    expect(exportFileName("x", new Date(2024, 11, 31, 0, 0, 0))).toBe("x_发票明细_20241231_000000.xlsx");
  });
});
