// The page's two panes: the history on the left, the shown result on the right.
import type { ReactNode } from "react";

interface AppLayoutProps {
  sidebar: ReactNode;
  main: ReactNode;
}

export function AppLayout({ sidebar, main }: AppLayoutProps) {
  return (
    <div className="flex h-screen min-h-screen bg-gray-100">
      <aside className="flex w-1/4 max-w-[360px] min-w-[280px] flex-none flex-col border-r border-gray-200 bg-white">
        {sidebar}
      </aside>
      <main className="min-w-0 flex-1 overflow-auto">
        {main}
      </main>
    </div>
  );
}
