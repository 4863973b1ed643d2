// History records made up in code, for runs that need a large stored history without
// analysing thousands of PDFs: every field a stored record has, duplicates and buyer
// mismatches included.

function invoice(recordId, i, numberOf) {
  return {
    file_path: `/发票/${recordId}/第${i}张.pdf`,
    file_name: `第${i}张-${(i * 7919) % 1000}.pdf`,
    amount: i % 17 === 0 ? null : 100 + ((i * 37) % 5000) + 0.5,
    match_type: null,
    error: i % 17 === 0 ? "未能识别金额" : null,
    needs_review: i % 17 === 0,
    invoice_number: numberOf(i),
    buyer_name: i % 9 === 0 ? "上海另一家贸易有限公司" : "北京某某科技有限公司",
    buyer_tax_id: i % 9 === 0 ? "91310000MA1FL9ZZ9Z" : "91110108MA01XY5K3P",
    category: ["办公用品", "餐饮服务", "信息技术服务", "运输服务", null][i % 5],
  };
}

/** The buyer the made-up invoices are checked against (every ninth one is another buyer's). */
export const FIXTURE_BUYERS = [{ id: "b1", name: "北京某某科技有限公司", taxId: "91110108MA01XY5K3P" }];

/** One record of `invoiceCount` invoices in folders of 100; `numberOf(i)` gives the i-th invoice number. */
export function syntheticRecord(id, invoiceCount, numberOf, timestamp) {
  const folders = [];
  for (let f = 0; f < Math.ceil(invoiceCount / 100); f++) {
    const invoices = [];
    for (let i = f * 100; i < Math.min(invoiceCount, (f + 1) * 100); i++) invoices.push(invoice(id, i, numberOf));
    const total = invoices.reduce((s, x) => s + (x.amount ?? 0), 0);
    const failed = invoices.filter((x) => x.amount === null).length;
    folders.push({
      folder_path: `/发票/${id}/${f}`, folder_name: `文件夹${f}`, total_amount: total, file_count: invoices.length,
      success_count: invoices.length - failed, failed_count: failed, invoices,
    });
  }
  const all = folders.flatMap((f) => f.invoices);
  const failed = all.filter((x) => x.amount === null).length;
  return {
    id, timestamp, sourceType: "folder", sourcePath: `/发票/${id}`, sourceName: id,
    result: {
      root_path: `/发票/${id}`, folders, grand_total: folders.reduce((s, f) => s + f.total_amount, 0),
      total_files: all.length, total_success: all.length - failed, total_failed: failed, skipped_files: [], total_skipped: 0,
    },
  };
}

/**
 * `count` records of `perRecord` invoices, newest first, titled 记录0, 记录1, …;
 * neighbouring records share a fifth of their invoice numbers, so every record has
 * duplicates. 200 records of 50 are about 2.6 million characters stored, near the
 * storage's limit.
 */
export function syntheticHistory(count, perRecord) {
  const step = Math.round(perRecord * 0.8);
  const records = [];
  for (let r = 0; r < count; r++) {
    records.push(syntheticRecord(`记录${r}`, perRecord, (i) => `2511200000${String(r * step + i).padStart(10, "0")}`, 1765700000000 - r * 60000));
  }
  return records;
}
