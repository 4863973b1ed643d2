// A stand-in for the desktop shell in hook tests. The test file mocks the shell
// module (vi.mock) and this fills the mock with a small model: answers per command,
// event subscriptions that can be fed and released, and the window's drag events.
import { vi } from "vitest";
import * as shell from "../../../lib/shell";
import type { DragDropEvent, ShellEvent, UnlistenFn } from "../../../lib/shell";

type Answer = (args: Record<string, unknown>) => unknown;

interface Subscription<E> {
  handler: (event: E) => void;
  released: boolean;
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

export interface FakeShell {
  /** Answers a command: a function of its arguments; a rejection passes as it is. */
  answer(command: string, reply: Answer): void;
  /** The commands called, in order, with their arguments. */
  commands: Array<{ command: string; args: Record<string, unknown> }>;
  /** Sends a back-end event to every live subscription of that name. */
  emit<T>(event: string, payload: T): void;
  /** Sends a drag event to every live drag subscription. */
  drag(event: DragDropEvent): void;
  liveListeners(event: string): number;
  liveDragSubscriptions(): number;
  /** Holds the next drag subscription's completion until the returned function runs. */
  holdNextDragSubscription(): () => void;
  /** Holds the next event subscription's completion until the returned function runs. */
  holdNextListen(): () => void;
}

/** Fills the mocked shell module; `log` receives every command name as it is called. */
export function installFakeShell(log: string[] = []): FakeShell {
  const answers = new Map<string, Answer>();
  const commands: FakeShell["commands"] = [];
  const listeners: Array<Subscription<ShellEvent<unknown>> & { event: string }> = [];
  const drags: Array<Subscription<DragDropEvent>> = [];
  let heldDrag: Promise<void> | null = null;
  let heldListen: Promise<void> | null = null;

  vi.mocked(shell.invoke).mockImplementation(((command: string, args: Record<string, unknown> = {}) => {
    log.push(command);
    commands.push({ command, args });
    const reply = answers.get(command);
    if (!reply) return Promise.reject(`no answer for ${command}`);
    try {
      return Promise.resolve(reply(args));
    } catch (error) {
      return Promise.reject(error);
    }
  }) as typeof shell.invoke);

  vi.mocked(shell.listen).mockImplementation((async (event: string, handler: (e: ShellEvent<unknown>) => void) => {
    const sub = { event, handler, released: false };
    listeners.push(sub);
    const held = heldListen;
    heldListen = null;
    if (held) await held;
    const release: UnlistenFn = () => {
      sub.released = true;
    };
    return release;
  }) as typeof shell.listen);

  vi.mocked(shell.onDragDropEvent).mockImplementation(async (handler) => {
    const sub = { handler, released: false };
    drags.push(sub);
    const held = heldDrag;
    heldDrag = null;
    if (held) await held;
    return () => {
      sub.released = true;
    };
  });

  vi.mocked(shell.dialog.open).mockResolvedValue(null);

  return {
    answer(command, reply) {
      answers.set(command, reply);
    },
    commands,
    emit(event, payload) {
      for (const sub of listeners.filter((l) => l.event === event && !l.released)) {
        sub.handler({ event, id: 1, payload });
      }
    },
    drag(event) {
      for (const sub of drags.filter((d) => !d.released)) sub.handler(event);
    },
    liveListeners(event) {
      return listeners.filter((l) => l.event === event && !l.released).length;
    },
    liveDragSubscriptions() {
      return drags.filter((d) => !d.released).length;
    },
    holdNextDragSubscription() {
      const gate = deferred<void>();
      heldDrag = gate.promise;
      return () => gate.resolve();
    },
    holdNextListen() {
      const gate = deferred<void>();
      heldListen = gate.promise;
      return () => gate.resolve();
    },
  };
}
