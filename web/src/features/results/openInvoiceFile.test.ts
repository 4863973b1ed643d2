import { beforeEach, describe, expect, it, vi } from "vitest";
import { dialog, opener } from "../../lib/shell";
import { openInvoiceFile } from "./openInvoiceFile";

vi.mock("../../lib/shell");

describe("openInvoiceFile", () => {
  beforeEach(() => {
    vi.mocked(dialog.message).mockResolvedValue(undefined);
  });

  it("opens the path with the default program and shows nothing else", async () => {
    vi.mocked(opener.openPath).mockResolvedValue(undefined);
    await openInvoiceFile("/发票/a.pdf", "a.pdf");
    expect(opener.openPath).toHaveBeenCalledWith("/发票/a.pdf");
    expect(dialog.message).not.toHaveBeenCalled();
  });

  it("reports a failure in an error message box with the file name and the error", async () => {
    vi.mocked(opener.openPath).mockRejectedValue("系统找不到指定的文件。 (os error 2)");
    await openInvoiceFile("/发票/a.pdf", "a.pdf");
    expect(dialog.message).toHaveBeenCalledWith('无法打开文件 "a.pdf"\n\n错误信息: 系统找不到指定的文件。 (os error 2)', {
      title: "打开失败",
      kind: "error",
    });
  });

  it("does not fail when the message box itself cannot be shown", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.mocked(opener.openPath).mockRejectedValue("gone");
    vi.mocked(dialog.message).mockRejectedValue("no dialog");
    await expect(openInvoiceFile("/x.pdf", "x.pdf")).resolves.toBeUndefined();
  });
});
