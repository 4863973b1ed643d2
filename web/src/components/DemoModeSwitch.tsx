// The demo-mode switch at the bottom of the buyer settings, offered once the mode has
// been unlocked. The whole section is the toggle's label.
import { useDemoModeContext } from "../lib/demoMode";

export function DemoModeSwitch() {
  const { isDemoMode, isUnlocked, toggleDemoMode } = useDemoModeContext();
  if (!isUnlocked) return null;
  return (
    <label className="flex cursor-pointer items-center justify-between border-t border-gray-200 bg-gray-50 px-6 py-4">
      <span>
        <span className="block text-sm font-medium text-gray-800">演示模式</span>
        <span className="block text-xs text-gray-500">开启后模糊敏感信息</span>
      </span>
      <input type="checkbox" role="switch" className="peer sr-only" checked={isDemoMode} onChange={toggleDemoMode} />
      <span
        aria-hidden="true"
        className={`relative inline-block h-6 w-11 flex-none rounded-full transition-colors ${isDemoMode ? "bg-blue-600" : "bg-gray-300"}`}
      >
        <span
          className={`absolute top-1 left-1 h-4 w-4 rounded-full bg-white shadow transition-transform ${isDemoMode ? "translate-x-5" : "translate-x-0"}`}
        />
      </span>
    </label>
  );
}
