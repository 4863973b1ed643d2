// The symbol shown before each category of a release; names match exactly, letter
// case included.
export const CATEGORY_ICONS: Readonly<Record<string, string>> = {
  Added: "✨",
  Changed: "🔄",
  Fixed: "🐛",
  Removed: "🗑️",
  Deprecated: "⚠️",
  Security: "🔒",
};

export const DEFAULT_CATEGORY_ICON = "📋";

export function categoryIcon(category: string): string {
  // Own keys only, so that names such as "constructor" fall back like any other.
  return Object.hasOwn(CATEGORY_ICONS, category) ? CATEGORY_ICONS[category] : DEFAULT_CATEGORY_ICON;
}
