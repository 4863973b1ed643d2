// The dialog that offers the two pickers for a new analysis.
import { DialogLayer } from "../../components/DialogLayer";

interface NewAnalysisDialogProps {
  isOpen: boolean;
  /** An analysis is running: the pickers are disabled. */
  isBusy: boolean;
  onSelectFolder: () => void;
  onSelectFiles: () => void;
  onClose: () => void;
}

export function NewAnalysisDialog({ isOpen, isBusy, onSelectFolder, onSelectFiles, onClose }: NewAnalysisDialogProps) {
  if (!isOpen) return null;
  return (
    <DialogLayer level="newAnalysis" onOutsideClick={onClose} label="新建分析">
      <div className="w-full max-w-sm rounded-2xl bg-white p-6 shadow-2xl">
        <h2 className="text-lg font-bold text-gray-800">新建分析</h2>
        <p className="mt-1 text-sm text-gray-500">选择要分析的发票来源</p>
        <div className="mt-5 flex flex-col gap-3">
          <button
            type="button"
            disabled={isBusy}
            onClick={() => onSelectFolder()}
            className="flex w-full items-center justify-center gap-2 rounded-lg bg-blue-600 px-4 py-3 font-medium text-white shadow-sm transition-colors hover:bg-blue-700 disabled:cursor-not-allowed disabled:bg-gray-400"
          >
            <span aria-hidden="true">📁</span>
            <span>选择文件夹</span>
          </button>
          <button
            type="button"
            disabled={isBusy}
            onClick={() => onSelectFiles()}
            className="flex w-full items-center justify-center gap-2 rounded-lg bg-green-600 px-4 py-3 font-medium text-white shadow-sm transition-colors hover:bg-green-700 disabled:cursor-not-allowed disabled:bg-gray-400"
          >
            <span aria-hidden="true">📄</span>
            <span>选择文件</span>
          </button>
        </div>
        <p className="mt-4 text-center text-xs text-gray-400">或直接拖拽文件或文件夹到主界面</p>
        <div className="mt-4 flex justify-center">
          <button
            type="button"
            onClick={onClose}
            className="rounded-lg px-4 py-1.5 text-sm text-gray-500 transition-colors hover:bg-gray-100 hover:text-gray-700"
          >
            取消
          </button>
        </div>
      </div>
    </DialogLayer>
  );
}
