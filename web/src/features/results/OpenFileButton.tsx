import { memo } from "react";
import { isArchiveSource } from "../../lib/source";
import type { SourceType } from "../../lib/types";
import { openInvoiceFile } from "./openInvoiceFile";

interface OpenFileButtonProps {
  filePath: string;
  fileName: string;
  sourceType: SourceType;
}

/**
 * "打开" with the system's default program. An archive was unpacked into a temporary
 * folder that is gone once the analysis ended, so its invoices cannot be opened.
 */
export const OpenFileButton = memo(function OpenFileButton({ filePath, fileName, sourceType }: OpenFileButtonProps) {
  if (isArchiveSource(sourceType)) {
    return (
      <button
        type="button"
        disabled
        title="压缩包来源，文件已删除"
        className="cursor-not-allowed text-sm text-gray-400"
      >
        打开
      </button>
    );
  }
  return (
    <button
      type="button"
      title="使用默认程序打开"
      onClick={() => void openInvoiceFile(filePath, fileName)}
      className="rounded text-sm font-medium text-blue-600 hover:text-blue-700 hover:underline focus-visible:outline-2 focus-visible:outline-blue-500"
    >
      打开
    </button>
  );
});
