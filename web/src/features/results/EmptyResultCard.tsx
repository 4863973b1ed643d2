/** Shown by both views in place of their content when the record holds no invoice. */
export function EmptyResultCard() {
  return (
    <div className="flex flex-col items-center justify-center rounded-2xl border border-gray-200 bg-white py-16 text-gray-400 shadow-sm">
      <svg viewBox="0 0 24 24" className="mb-3 h-10 w-10 text-gray-300" fill="none" stroke="currentColor" strokeWidth="1.5" aria-hidden="true">
        <path d="M7 3h7l5 5v13H7z" strokeLinejoin="round" />
        <path d="M14 3v5h5M10 13h6M10 17h4" strokeLinecap="round" />
      </svg>
      <p className="text-sm">暂无发票数据</p>
    </div>
  );
}
