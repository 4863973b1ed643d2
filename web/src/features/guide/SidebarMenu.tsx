// The gear menu of the sidebar heading: buyer settings, the guide, the support
// contact, the change history and the update check.
import { useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";

export type SidebarMenuKey = "buyer" | "guide" | "contact" | "changelog" | "update";

export interface SidebarMenuItem {
  icon: string;
  label: string;
  key: SidebarMenuKey;
}

export const SIDEBAR_MENU_ITEMS: SidebarMenuItem[] = [
  { icon: "🏢", label: "购买方设置", key: "buyer" },
  { icon: "❓", label: "使用指南", key: "guide" },
  { icon: "💬", label: "联系客服", key: "contact" },
  { icon: "📝", label: "更新记录", key: "changelog" },
  { icon: "🔄", label: "检查更新", key: "update" },
];

export interface SidebarMenuProps {
  onOpenBuyerSettings: () => void;
  onOpenGuide: () => void;
  onOpenContactService: () => void;
  onOpenChangelog: () => void;
  onCheckUpdate: () => void;
}

export function SidebarMenu(props: SidebarMenuProps) {
  const [isOpen, setIsOpen] = useState(false);
  const container = useRef<HTMLDivElement>(null);

  // A press anywhere outside the button and the list closes it; listened for only
  // while the list is open. The press closes it, so the click that follows still
  // reaches whatever it lands on.
  useEffect(() => {
    if (!isOpen) return;
    const onPress = (e: MouseEvent) => {
      if (container.current && !container.current.contains(e.target as Node)) setIsOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [isOpen]);

  const actions: Record<SidebarMenuKey, () => void> = {
    buyer: props.onOpenBuyerSettings,
    guide: props.onOpenGuide,
    contact: props.onOpenContactService,
    changelog: props.onOpenChangelog,
    update: props.onCheckUpdate,
  };

  // The list is gone from the page before the entry's action runs (which may open a
  // native dialog or another layer).
  const choose = (key: SidebarMenuKey) => {
    flushSync(() => setIsOpen(false));
    actions[key]();
  };

  return (
    <div ref={container} className="relative flex-none">
      <button
        type="button"
        title="菜单"
        aria-label="菜单"
        aria-haspopup="menu"
        aria-expanded={isOpen}
        onClick={() => setIsOpen((open) => !open)}
        className={`flex h-8 w-8 items-center justify-center rounded-lg text-gray-400 transition-colors hover:bg-gray-100 hover:text-gray-600 ${
          isOpen ? "bg-gray-100 text-gray-600" : ""
        }`}
      >
        <svg viewBox="0 0 24 24" className="h-5 w-5" fill="none" stroke="currentColor" strokeWidth="1.8" aria-hidden="true">
          <path
            strokeLinecap="round"
            strokeLinejoin="round"
            d="M10.3 4.3c.4-1.7 2.9-1.7 3.4 0a1.7 1.7 0 002.6 1.1c1.5-.9 3.3.8 2.4 2.4a1.7 1.7 0 001 2.5c1.8.4 1.8 2.9 0 3.4a1.7 1.7 0 00-1 2.5c.9 1.6-.9 3.3-2.4 2.4a1.7 1.7 0 00-2.6 1.1c-.4 1.7-2.9 1.7-3.4 0a1.7 1.7 0 00-2.5-1.1c-1.6.9-3.4-.8-2.4-2.4a1.7 1.7 0 00-1.1-2.5c-1.7-.4-1.7-2.9 0-3.4a1.7 1.7 0 001.1-2.5c-1-1.6.8-3.3 2.4-2.4a1.7 1.7 0 002.5-1.1z"
          />
          <circle cx="12" cy="12" r="3" />
        </svg>
      </button>

      {isOpen && (
        <div
          role="menu"
          aria-label="菜单"
          className="absolute top-full right-0 z-30 mt-1 w-36 overflow-hidden rounded-lg border border-gray-100 bg-white py-1 shadow-lg"
        >
          {SIDEBAR_MENU_ITEMS.map((item) => (
            <button
              key={item.key}
              type="button"
              role="menuitem"
              onClick={() => choose(item.key)}
              className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm text-gray-700 transition-colors hover:bg-gray-100"
            >
              <span aria-hidden="true">{item.icon}</span>
              <span>{item.label}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
