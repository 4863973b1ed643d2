// Opens an invoice's PDF with the program the system associates with it.
import { logger } from "../../lib/logger";
import { dialog, opener } from "../../lib/shell";

export async function openInvoiceFile(filePath: string, fileName: string): Promise<void> {
  try {
    await opener.openPath(filePath);
  } catch (error) {
    const text = `无法打开文件 "${fileName}"\n\n错误信息: ${String(error)}`;
    try {
      await dialog.message(text, { title: "打开失败", kind: "error" });
    } catch (messageError) {
      logger.error("Failed to show the open-file error", messageError);
    }
  }
}
