// The round close cross in the head of a dialog.
interface CloseButtonProps {
  onClick: () => void;
  /** Where the cross sits, when the head does not place it (e.g. "absolute top-3 right-3"). */
  placement?: string;
}

export function CloseButton({ onClick, placement = "" }: CloseButtonProps) {
  return (
    <button
      type="button"
      aria-label="关闭"
      onClick={onClick}
      className={`${placement} flex h-8 w-8 flex-none items-center justify-center rounded-full text-gray-400 transition-colors hover:bg-gray-100 hover:text-gray-600`}
    >
      <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
        <path d="M5 5l10 10M15 5L5 15" strokeLinecap="round" />
      </svg>
    </button>
  );
}
