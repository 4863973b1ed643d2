// The files of a result that are not PDFs: a closed box with their count that opens
// into their list.
import { useState } from "react";
import type { SkippedFile } from "../../lib/types";
import { WarningIcon } from "./WarningIcon";

export interface SkippedFilesPanelProps {
  skippedFiles: SkippedFile[];
  totalSkipped: number;
}

export function SkippedFilesPanel({ skippedFiles, totalSkipped }: SkippedFilesPanelProps) {
  const [isOpen, setIsOpen] = useState(false);
  if (totalSkipped === 0) return null;
  return (
    <section className="rounded-2xl border border-yellow-300 bg-yellow-50 shadow-sm">
      <button
        type="button"
        aria-expanded={isOpen}
        onClick={() => setIsOpen((open) => !open)}
        className="flex w-full items-center gap-2 px-4 py-3 text-left text-sm text-yellow-900"
      >
        <WarningIcon />
        <span>
          有 <strong className="font-bold">{totalSkipped}</strong> 个文件未被识别，已跳过
        </span>
        <span className="ml-auto text-xs text-yellow-700">{isOpen ? "收起 ▲" : "展开 ▼"}</span>
      </button>
      {isOpen && (
        <ul className="flex max-h-64 flex-col gap-1 overflow-y-auto border-t border-yellow-200 px-4 py-3">
          {skippedFiles.map((file, i) => (
            <li key={i} className="flex min-w-0 items-center gap-2 text-sm text-gray-700" title={file.file_path}>
              <span className="flex-none rounded bg-yellow-100 px-1.5 py-0.5 font-mono text-xs text-yellow-800">
                {file.extension || "无扩展名"}
              </span>
              <span className="min-w-0 truncate">{file.file_name}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
