// The page's log: warnings and errors go to the web view's console, nothing else
// is kept or sent anywhere.
export const logger = {
  debug(..._values: unknown[]): void {},
  info(..._values: unknown[]): void {},
  warn(...values: unknown[]): void {
    console.warn("[WARN]", ...values);
  },
  error(...values: unknown[]): void {
    console.error("[ERROR]", ...values);
  },
};
