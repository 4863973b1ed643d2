// How far the running analysis has come, as the back end reports it.
import { ProgressTrack } from "../../components/ProgressTrack";
import type { ProgressPayload } from "../../lib/types";

interface ProgressCardProps {
  progress: ProgressPayload;
}

export function ProgressCard({ progress }: ProgressCardProps) {
  // Rounded half up for the label; the bar itself follows the exact value.
  const shown = Math.floor(progress.percentage + 0.5);
  return (
    <div className="w-full max-w-lg rounded-2xl bg-white p-6 shadow-lg">
      <div className="flex items-center justify-between text-sm">
        <span className="font-medium text-gray-700">
          处理进度: {progress.current}/{progress.total}
        </span>
        <span className="font-semibold text-blue-600 tabular-nums">{shown}%</span>
      </div>
      <ProgressTrack label="处理进度" percent={progress.percentage} shown={shown} className="mt-3" />
      <p className="mt-3 truncate text-sm text-gray-500" title={progress.current_file}>
        正在处理: {progress.current_file}
      </p>
    </div>
  );
}
