// A rounded grey track with a blue fill that follows the exact share, its changes
// eased over 300 ms; `shown` is what assistive technology reads out.
interface ProgressTrackProps {
  label: string;
  percent: number;
  shown: number;
  className?: string;
}

export function ProgressTrack({ label, percent, shown, className = "" }: ProgressTrackProps) {
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={shown}
      className={`h-3 w-full overflow-hidden rounded-full bg-gray-200 ${className}`}
    >
      <div className="h-full rounded-full bg-blue-600 transition-all duration-300" style={{ width: `${percent}%` }} />
    </div>
  );
}
