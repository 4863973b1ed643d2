// @vitest-environment node
// The page's shell interface against a model of the desktop program: the program's
// own page-side bridge script (taken from the shell's source, so the two cannot drift
// apart) runs on a fresh window whose message channel is answered here the way the
// program answers it - reply texts {"ok":...} and event delivery as a script call.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import shellSource from "../../../src/shell/shell_gtk.cpp?raw";
import * as shell from "./shell";

function bridgeScript(): string {
  const match = /kBridgeScript = R"JS\(([\s\S]*?)\)JS"/.exec(shellSource);
  if (!match) throw new Error("the page bridge script was not found in src/shell/shell_gtk.cpp");
  return match[1];
}

interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

type Answer = { ok: true; value: unknown } | { ok: false; error: string };

interface Listener {
  event: string;
  eventId: number;
  handler: number;
}

// One desktop window: what the page sent, the event subscriptions the program holds,
// and the answers it gives to other commands.
class FakeProgram {
  readonly window: Record<string, unknown>;
  readonly calls: Call[] = [];
  readonly listeners: Listener[] = [];
  readonly answers = new Map<string, (args: Record<string, unknown>) => Answer>();
  channelFailure: Error | null = null;
  private nextEventId = 1;

  constructor() {
    this.window = {
      webkit: { messageHandlers: { quorvane: { postMessage: (text: string) => this.receive(text) } } },
    };
    new Function("window", bridgeScript())(this.window);
  }

  private async receive(text: string): Promise<string> {
    if (this.channelFailure) throw this.channelFailure;
    const call = JSON.parse(text) as Call;
    this.calls.push(call);
    const answer = this.answer(call);
    return JSON.stringify(answer);
  }

  private answer({ cmd, args }: Call): Answer {
    const custom = this.answers.get(cmd);
    if (custom) return custom(args);
    if (cmd === "plugin:event|listen") {
      const listener = { event: String(args.event), eventId: this.nextEventId++, handler: Number(args.handler) };
      this.listeners.push(listener);
      return { ok: true, value: listener.eventId };
    }
    if (cmd === "plugin:event|unlisten") {
      const at = this.listeners.findIndex((l) => l.event === args.event && l.eventId === args.eventId);
      if (at >= 0) this.listeners.splice(at, 1);
      return { ok: true, value: null };
    }
    return { ok: false, error: `command ${cmd} not found` };
  }

  /** Delivers an event the way the program does: one script call per subscription. */
  emit(event: string, payloadJson: string): void {
    for (const l of this.listeners.filter((x) => x.event === event)) {
      const script =
        `window.__QUORVANE_INTERNALS__.runCallback(${l.handler}, ` +
        `{event: ${JSON.stringify(l.event)}, id: ${l.eventId}, payload: ${payloadJson}});`;
      new Function("window", script)(this.window);
    }
  }

  /** Runs a callback id directly, as the program does for a command's channel. */
  runCallback(id: number, message: unknown): void {
    const internals = this.window.__QUORVANE_INTERNALS__ as { runCallback(id: number, m: unknown): void };
    internals.runCallback(id, message);
  }

  sent(cmd: string): Record<string, unknown>[] {
    return this.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  }
}

async function rejection(promise: Promise<unknown>): Promise<unknown> {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  throw new Error("expected a rejection");
}

let program: FakeProgram;

beforeEach(() => {
  program = new FakeProgram();
  vi.stubGlobal("window", program.window);
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("commands", () => {
  it("resolves with the parsed answer and sends the name and arguments as given", async () => {
    program.answers.set("plugin:dialog|open", () => ({ ok: true, value: ["/发票/一.pdf", "/发票/二.pdf"] }));
    const picked = await shell.dialog.open({ multiple: true, filters: [{ name: "PDF", extensions: ["pdf"] }] });
    expect(picked).toEqual(["/发票/一.pdf", "/发票/二.pdf"]);
    expect(program.calls).toEqual([
      { cmd: "plugin:dialog|open", args: { options: { multiple: true, filters: [{ name: "PDF", extensions: ["pdf"] }] } } },
    ]);

    program.answers.set("scan_folder", () => ({ ok: true, value: { total: "12.50", rows: [{ n: 1 }] } }));
    await expect(shell.invoke("scan_folder", { path: "/x" })).resolves.toEqual({ total: "12.50", rows: [{ n: 1 }] });
  });

  it.each([
    ["a command's error text", () => { program.answers.set("scan_folder", () => ({ ok: false, error: "文件夹不存在" })); }, "文件夹不存在"],
    ["an unknown command", () => undefined, "command scan_folder not found"],
    ["a failed channel", () => { program.channelFailure = new Error("the web view is gone"); }, "the web view is gone"],
  ])("rejects with a plain text for %s", async (_name, arrange, text) => {
    arrange();
    const error = await rejection(shell.invoke("scan_folder", { path: "/x" }));
    expect(error).toBe(text);
    expect(error).not.toBeInstanceOf(Error);
  });

  it("rejects with a plain text when the arguments cannot be sent", async () => {
    const error = await rejection(shell.invoke("scan_folder", { size: 1n }));
    expect(typeof error).toBe("string");
    expect(program.calls).toEqual([]);
  });

  it("rejects with a plain text outside the desktop window", async () => {
    vi.stubGlobal("window", {});
    expect(shell.isShellAvailable()).toBe(false);
    const error = await rejection(shell.invoke("scan_folder"));
    expect(typeof error).toBe("string");
    expect(error).not.toBe("");
  });

  it("sends file bytes of any value and length intact", async () => {
    program.answers.set("plugin:fs|write_file", () => ({ ok: true, value: null }));
    const bytes = new Uint8Array(0x8000 * 2 + 7).map((_, i) => (i * 37) % 256);
    await shell.fs.writeFile("/tmp/汇总.xlsx", bytes);
    const [args] = program.sent("plugin:fs|write_file");
    expect(args.path).toBe("/tmp/汇总.xlsx");
    expect(Buffer.from(String(args.data), "base64").toString("hex")).toBe(Buffer.from(bytes).toString("hex"));
  });
});

describe("events", () => {
  it("gives every listener the parsed payload, and unlisten stops exactly that one", async () => {
    const first: unknown[] = [];
    const second: unknown[] = [];
    const unlistenFirst = await shell.listen<{ done: number }>("scan-progress", (e) => first.push(e));
    await shell.listen<{ done: number }>("scan-progress", (e) => second.push(e));
    await shell.listen("other", () => first.push("other"));

    program.emit("scan-progress", '{"done": 3}');
    expect(first).toEqual([{ event: "scan-progress", id: 1, payload: { done: 3 } }]);
    expect(second).toEqual([{ event: "scan-progress", id: 2, payload: { done: 3 } }]);

    unlistenFirst();
    unlistenFirst();
    await vi.waitFor(() => expect(program.sent("plugin:event|unlisten")).toEqual([{ event: "scan-progress", eventId: 1 }]));

    // Even a delivery the program had already sent for the released subscription is not passed on.
    program.runCallback(Number(program.sent("plugin:event|listen")[0].handler), { event: "scan-progress", id: 1, payload: {} });
    program.emit("scan-progress", '{"done": 4}');
    expect(first).toHaveLength(1);
    expect(second).toHaveLength(2);
    expect(second[1]).toEqual({ event: "scan-progress", id: 2, payload: { done: 4 } });
  });

  it("rejects with the program's text when it refuses the subscription", async () => {
    program.answers.set("plugin:event|listen", () => ({ ok: false, error: "plugin:event|listen: missing event" }));
    const error = await rejection(shell.listen("scan-progress", () => undefined));
    expect(error).toBe("plugin:event|listen: missing event");
  });
});

describe("drag and drop", () => {
  it("passes the window's drag events on with their paths", async () => {
    const seen: shell.DragDropEvent[] = [];
    const release = await shell.onDragDropEvent((e) => seen.push(e));

    program.emit(shell.DRAG_OVER_EVENT, '{"paths": ["/home/u/发票", "/home/u/b.zip"], "position": {"x": 4, "y": 9}}');
    program.emit(shell.DRAG_LEAVE_EVENT, "null");
    program.emit(shell.DRAG_OVER_EVENT, "{}");
    program.emit(shell.DRAG_DROP_EVENT, '{"paths": ["/home/u/发票"], "position": {"x": 4, "y": 9}}');
    expect(seen).toEqual([
      { type: "over", paths: ["/home/u/发票", "/home/u/b.zip"] },
      { type: "leave" },
      { type: "over", paths: [] },
      { type: "drop", paths: ["/home/u/发票"] },
    ]);

    release();
    await vi.waitFor(() => expect(program.sent("plugin:event|unlisten")).toHaveLength(3));
    expect(program.listeners).toEqual([]);
    program.emit(shell.DRAG_DROP_EVENT, '{"paths": ["/late"]}');
    expect(seen).toHaveLength(4);
  });

  it("releases the subscriptions it made when a later one is refused", async () => {
    program.answers.set("plugin:event|listen", (args) => {
      if (args.event === shell.DRAG_DROP_EVENT) return { ok: false, error: "no more listeners" };
      const eventId = program.listeners.length + 1;
      program.listeners.push({ event: String(args.event), eventId, handler: Number(args.handler) });
      return { ok: true, value: eventId };
    });
    const error = await rejection(shell.onDragDropEvent(() => undefined));
    expect(error).toBe("no more listeners");
    await vi.waitFor(() => expect(program.listeners).toEqual([]));
  });
});

describe("updates", () => {
  it("passes download progress on and stops once the command has ended", async () => {
    const events: shell.DownloadEvent[] = [];
    let channel = 0;
    program.answers.set("plugin:updater|download_and_install", (args) => {
      channel = Number(args.onEvent);
      program.runCallback(channel, { event: "Started", data: { contentLength: 100 } });
      program.runCallback(channel, { event: "Progress", data: { chunkLength: 100 } });
      program.runCallback(channel, { event: "Finished" });
      return { ok: true, value: null };
    });
    await shell.updater.downloadAndInstall(4, (e) => events.push(e));
    expect(program.sent("plugin:updater|download_and_install")[0].rid).toBe(4);
    expect(events.map((e) => e.event)).toEqual(["Started", "Progress", "Finished"]);

    program.runCallback(channel, { event: "Finished" });
    expect(events).toHaveLength(3);
  });
});

describe("platform", () => {
  it("reads the name the program placed into the page", () => {
    new Function("window", 'Object.defineProperty(window, "__QUORVANE_OS__", { value: Object.freeze({ platform: "linux" }) });')(
      program.window,
    );
    expect(shell.platform()).toBe("linux");
  });

  it("throws a plain text outside the desktop window", () => {
    let thrown: unknown;
    try {
      shell.platform();
    } catch (error) {
      thrown = error;
    }
    expect(typeof thrown).toBe("string");
  });
});
