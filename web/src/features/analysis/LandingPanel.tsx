// What the main pane shows before there is anything to show: the two pickers and
// what can be dropped.
interface LandingPanelProps {
  onSelectFolder: () => void;
  onSelectFiles: () => void;
  isDragging: boolean;
}

export function LandingPanel({ onSelectFolder, onSelectFiles, isDragging }: LandingPanelProps) {
  const card = isDragging
    ? "scale-105 border-blue-500 border-dashed bg-blue-50 shadow-xl"
    : "border-transparent bg-white shadow-xl";
  return (
    <div className="flex h-full min-h-full items-center justify-center p-8">
      <section
        aria-label="开始分析发票"
        className={`w-full max-w-md rounded-2xl border-2 p-10 text-center transition-all duration-300 ${card}`}
      >
        <div className="flex items-center justify-center gap-3 text-5xl" aria-hidden="true">
          <span>📄</span>
          <span className="text-3xl font-light text-gray-300">+</span>
          <span>📁</span>
        </div>
        <h2 className="mt-6 text-2xl font-bold text-gray-800">{isDragging ? "松开以开始分析" : "开始分析发票"}</h2>
        <p className="mt-2 text-sm text-gray-500">
          {isDragging ? "支持 PDF 文件、文件夹、ZIP/RAR 压缩包" : "拖拽文件到此处，或点击下方按钮选择"}
        </p>
        {!isDragging && (
          <div className="mt-8 flex gap-3">
            <button
              type="button"
              onClick={() => onSelectFolder()}
              className="flex flex-1 items-center justify-center gap-2 rounded-lg bg-blue-600 px-4 py-3 font-medium text-white shadow-sm transition-colors hover:bg-blue-700"
            >
              <span aria-hidden="true">📁</span>
              <span>选择文件夹</span>
            </button>
            <button
              type="button"
              onClick={() => onSelectFiles()}
              className="flex flex-1 items-center justify-center gap-2 rounded-lg bg-green-600 px-4 py-3 font-medium text-white shadow-sm transition-colors hover:bg-green-700"
            >
              <span aria-hidden="true">📄</span>
              <span>选择文件</span>
            </button>
          </div>
        )}
        <div className="mt-8 flex flex-col gap-1 text-xs text-gray-400">
          <p>支持格式：PDF 发票（可多选）</p>
          <p>支持 ZIP / RAR 压缩包</p>
          <p>文件夹会递归扫描子目录</p>
        </div>
      </section>
    </div>
  );
}
