// The page's whole road to the desktop shell: command calls, event subscriptions,
// the window's drag-and-drop events, the plugin commands the page may use, and the
// platform name. Every failure arrives as one plain text, never an Error object.

interface ShellInternals {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  transformCallback(callback: (message: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
}

interface OsInternals {
  platform: string;
}

declare global {
  interface Window {
    __QUORVANE_INTERNALS__?: ShellInternals;
    __QUORVANE_OS__?: OsInternals;
  }
}

function internals(): ShellInternals | undefined {
  return window.__QUORVANE_INTERNALS__;
}

const NO_SHELL = "桌面外壳不可用";

/** True inside the desktop program's window. */
export function isShellAvailable(): boolean {
  return internals() !== undefined;
}

/** Calls a command by name; resolves with the parsed answer or rejects with its text. */
export function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const shell = internals();
  if (!shell) return Promise.reject(NO_SHELL);
  return shell.invoke(cmd, args) as Promise<T>;
}

// ---- events -----------------------------------------------------------------

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => void;

/** Subscribes to a back-end event; the answer releases the subscription. */
export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
  const shell = internals();
  if (!shell) throw NO_SHELL;
  const callbackId = shell.transformCallback((message) => handler(message as ShellEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", { event, target: { kind: "Any" }, handler: callbackId });
  } catch (error) {
    shell.unregisterCallback(callbackId);
    throw error;
  }
  let released = false;
  return () => {
    if (released) return;
    released = true;
    shell.unregisterCallback(callbackId);
    invoke("plugin:event|unlisten", { event, eventId }).catch(() => undefined);
  };
}

// ---- drag and drop ----------------------------------------------------------

export const DRAG_OVER_EVENT = "quorvane://drag-over";
export const DRAG_LEAVE_EVENT = "quorvane://drag-leave";
export const DRAG_DROP_EVENT = "quorvane://drag-drop";

export interface DragPayload {
  paths?: string[];
  position?: { x: number; y: number };
}

export type DragDropEvent =
  | { type: "over"; paths: string[] }
  | { type: "leave" }
  | { type: "drop"; paths: string[] };

/** The window's three drag-and-drop events through one handler. */
export async function onDragDropEvent(handler: (event: DragDropEvent) => void): Promise<UnlistenFn> {
  const releases: UnlistenFn[] = [];
  try {
    releases.push(await listen<DragPayload>(DRAG_OVER_EVENT, (e) => handler({ type: "over", paths: e.payload?.paths ?? [] })));
    releases.push(await listen<DragPayload>(DRAG_LEAVE_EVENT, () => handler({ type: "leave" })));
    releases.push(await listen<DragPayload>(DRAG_DROP_EVENT, (e) => handler({ type: "drop", paths: e.payload?.paths ?? [] })));
  } catch (error) {
    releases.forEach((release) => release());
    throw error;
  }
  return () => releases.forEach((release) => release());
}

// ---- plugin commands --------------------------------------------------------

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type MessageKind = "info" | "warning" | "error";

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
}

export const dialog = {
  /** A folder, one or more files, or null when the user cancels. */
  open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
    return invoke("plugin:dialog|open", { options });
  },
  save(options: SaveDialogOptions = {}): Promise<string | null> {
    return invoke("plugin:dialog|save", { options });
  },
  ask(message: string, options: MessageOptions = {}): Promise<boolean> {
    return invoke("plugin:dialog|ask", { message, title: options.title, kind: options.kind });
  },
  message(message: string, options: MessageOptions = {}): Promise<void> {
    return invoke("plugin:dialog|message", { message, title: options.title, kind: options.kind });
  },
};

function toBase64(bytes: Uint8Array): string {
  let text = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    text += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(text);
}

export const fs = {
  /** Writes the bytes to a path the save dialog returned during this run. */
  writeFile(path: string, data: Uint8Array): Promise<void> {
    return invoke("plugin:fs|write_file", { path, data: toBase64(data) });
  },
};

export const opener = {
  openPath(path: string): Promise<void> {
    return invoke("plugin:opener|open_path", { path });
  },
  openUrl(url: string): Promise<void> {
    return invoke("plugin:opener|open_url", { url });
  },
};

/** The operating system's name, placed into the page by the shell when it loads. */
export function platform(): string {
  const os = window.__QUORVANE_OS__;
  if (!os) throw NO_SHELL;
  return os.platform;
}

export const process = {
  exit(code = 0): Promise<void> {
    return invoke("plugin:process|exit", { code });
  },
  relaunch(): Promise<void> {
    return invoke("plugin:process|restart");
  },
};

export const app = {
  getVersion(): Promise<string> {
    return invoke("plugin:app|version");
  },
};

export interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: Record<string, unknown>;
}

export type DownloadEvent =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export const updater = {
  check(): Promise<UpdateMetadata | null> {
    return invoke("plugin:updater|check");
  },
  async downloadAndInstall(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void> {
    const shell = internals();
    if (!shell) throw NO_SHELL;
    const channel = shell.transformCallback((message) => onEvent(message as DownloadEvent));
    try {
      await invoke("plugin:updater|download_and_install", { rid, onEvent: channel });
    } finally {
      shell.unregisterCallback(channel);
    }
  },
};
