// The page is an application, not a web page: no context menu anywhere and no keys
// that would open the web view's developer tools.

function isDeveloperKey(e: KeyboardEvent): boolean {
  if (e.key === "F12") return true;
  if (e.ctrlKey && e.shiftKey && e.key === "I") return true;
  return e.metaKey && e.altKey && e.key === "i";
}

export function installPageGuards(doc: Document = document): void {
  doc.addEventListener("contextmenu", (e) => e.preventDefault());
  doc.addEventListener("keydown", (e) => {
    if (isDeveloperKey(e)) e.preventDefault();
  });
}
