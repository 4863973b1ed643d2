// Texts shown to the user: names of paths, dates and money in the zh-CN forms.

/** The last piece of a path split at "/" and "\", or the whole path when it ends in a separator. */
export function baseName(path: string): string {
  const pieces = path.split(/[/\\]/);
  const last = pieces[pieces.length - 1];
  return last === "" ? path : last;
}

const dateTimeFormat = new Intl.DateTimeFormat("zh-CN", {
  year: "numeric",
  month: "2-digit",
  day: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

/** A moment (milliseconds since the epoch) in local time: "2026/03/05 00:07". */
export function formatDateTime(timestamp: number): string {
  const parts: Record<string, string> = {};
  for (const part of dateTimeFormat.formatToParts(new Date(timestamp))) parts[part.type] = part.value;
  return `${parts.year}/${parts.month}/${parts.day} ${parts.hour}:${parts.minute}`;
}

const currencyFormat = new Intl.NumberFormat("zh-CN", {
  style: "currency",
  currency: "CNY",
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});

/** An amount of yuan: "¥1,234.50", "-¥3.00". */
export function formatCurrency(amount: number): string {
  return currencyFormat.format(amount);
}
