// The name the save dialog suggests: the source name made safe for a file name, the
// sheet's title and the moment of the export.

// Characters that no Windows file name may hold.
const UNSAFE_CHARACTERS = /[<>:/\\|?*"]/g;

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

/** "{source}_发票明细_YYYYMMDD_HHMMSS.xlsx" in local time. */
export function exportFileName(sourceName: string, now: Date = new Date()): string {
  const date = `${String(now.getFullYear()).padStart(4, "0")}${twoDigits(now.getMonth() + 1)}${twoDigits(now.getDate())}`;
  const time = `${twoDigits(now.getHours())}${twoDigits(now.getMinutes())}${twoDigits(now.getSeconds())}`;
  return `${sourceName.replace(UNSAFE_CHARACTERS, "_")}_发票明细_${date}_${time}.xlsx`;
}
