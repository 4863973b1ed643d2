// The program's change history, release by release. The dialog stays set up while
// closed so that a fetched history is kept for the rest of the run.
import { DialogLayer } from "../../components/DialogLayer";
import type { ChangelogEntry } from "../../lib/types";
import { categoryIcon } from "./categoryIcons";
import { useChangelog } from "./useChangelog";

export interface ChangelogDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

function ClipboardIcon() {
  return (
    <svg viewBox="0 0 24 24" className="h-5 w-5" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <rect x="6" y="4" width="12" height="17" rx="2" />
      <path d="M9 4.5V3.5A1.5 1.5 0 0 1 10.5 2h3A1.5 1.5 0 0 1 15 3.5v1" />
      <path d="M9 10h6M9 14h6M9 18h3" strokeLinecap="round" />
    </svg>
  );
}

function Release({ entry, first, last }: { entry: ChangelogEntry; first: boolean; last: boolean }) {
  return (
    <article className={`${first ? "pt-0" : "border-t border-gray-100 pt-4"} ${last ? "pb-0" : "pb-4"}`}>
      <h3 className="flex items-baseline gap-2">
        <span className="font-bold text-gray-800">v{entry.version}</span>
        <span className="text-xs text-gray-400">{entry.date}</span>
      </h3>
      {entry.sections.map((section, index) => (
        <section key={index} className="mt-2.5">
          <h4 className="text-xs font-medium text-gray-500">
            {categoryIcon(section.category)} {section.category}
          </h4>
          <ul className="mt-1 flex flex-col gap-1">
            {section.items.map((item, itemIndex) => (
              <li key={itemIndex} className="flex gap-2 pl-2 text-sm leading-relaxed text-gray-700">
                <span aria-hidden="true" className="text-gray-400">
                  •
                </span>
                <span className="min-w-0 flex-1 break-words">{item}</span>
              </li>
            ))}
          </ul>
        </section>
      ))}
    </article>
  );
}

export function ChangelogDialog({ isOpen, onClose }: ChangelogDialogProps) {
  const { entries, loading, error } = useChangelog(isOpen);
  if (!isOpen) return null;

  let body;
  if (loading) body = <p className="py-10 text-center text-sm text-gray-400">加载中...</p>;
  else if (error) body = <p className="py-10 text-center text-sm break-words text-red-600">{error}</p>;
  else if (entries.length === 0) body = <p className="py-10 text-center text-sm text-gray-400">暂无更新记录</p>;
  else
    body = (
      <div>
        {entries.map((entry, index) => (
          <Release key={`${entry.version}-${index}`} entry={entry} first={index === 0} last={index === entries.length - 1} />
        ))}
      </div>
    );

  return (
    <DialogLayer level="top" onOutsideClick={onClose} label="更新记录">
      <div className="flex max-h-[80vh] w-full max-w-md flex-col overflow-hidden rounded-2xl bg-white shadow-2xl">
        <header className="flex items-center gap-3 bg-gradient-to-b from-blue-50 to-white px-6 pt-5 pb-4">
          <span className="flex h-10 w-10 flex-none items-center justify-center rounded-lg bg-blue-600 text-white shadow-sm">
            <ClipboardIcon />
          </span>
          <h2 className="text-lg font-bold text-gray-800">更新记录</h2>
        </header>
        <div className="min-h-0 flex-1 overflow-y-auto px-6 py-4">{body}</div>
        <footer className="border-t border-gray-100 px-6 py-3">
          <button
            type="button"
            onClick={onClose}
            className="w-full rounded-lg py-2 text-sm font-medium text-gray-500 transition-colors hover:bg-gray-100 hover:text-gray-700"
          >
            关闭
          </button>
        </footer>
      </div>
    </DialogLayer>
  );
}
