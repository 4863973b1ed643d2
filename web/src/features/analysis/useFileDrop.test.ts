import { act, renderHook, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import * as shellModule from "../../lib/shell";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import { useFileDrop, type FileDropOptions } from "./useFileDrop";

vi.mock("../../lib/shell");

let shell: FakeShell;

beforeEach(() => {
  vi.resetAllMocks();
  shell = installFakeShell();
});

function callbacks(disabled = false): FileDropOptions {
  return { onDropFolder: vi.fn(), onDropArchive: vi.fn(), onDropFiles: vi.fn(), disabled };
}

async function mounted(options: FileDropOptions) {
  const hook = renderHook((props: FileDropOptions) => useFileDrop(props), { initialProps: options });
  await waitFor(() => expect(shell.liveDragSubscriptions()).toBe(1));
  return hook;
}

describe("useFileDrop", () => {
  it("shows dragging between drag-over and leave or drop, and routes the drop", async () => {
    const options = callbacks();
    const { result } = await mounted(options);
    act(() => shell.drag({ type: "over", paths: [] }));
    expect(result.current.isDragging).toBe(true);
    act(() => shell.drag({ type: "leave" }));
    expect(result.current.isDragging).toBe(false);

    act(() => shell.drag({ type: "over", paths: [] }));
    act(() => shell.drag({ type: "drop", paths: ["/票/a.pdf", "/票/b.ZIP"] }));
    expect(result.current.isDragging).toBe(false);
    expect(options.onDropArchive).toHaveBeenCalledWith("/票/b.ZIP");
    expect(options.onDropFiles).not.toHaveBeenCalled();
    expect(options.onDropFolder).not.toHaveBeenCalled();
  });

  it.each([
    [["/票据", "/票据/a.pdf", "/票据/b.Pdf"], "onDropFiles", ["/票据/a.pdf", "/票据/b.Pdf"]],
    [["/票据/三月"], "onDropFolder", "/票据/三月"],
    [["/票据/说明.txt"], "onDropFolder", "/票据/说明.txt"],
  ] as const)("drop of %j calls %s", async (paths, callback, argument) => {
    const options = callbacks();
    await mounted(options);
    act(() => shell.drag({ type: "drop", paths: [...paths] }));
    expect(options[callback]).toHaveBeenCalledExactlyOnceWith(argument);
  });

  it("ignores dragging and drops while disabled, but a drop still clears the dragging look", async () => {
    const options = callbacks(false);
    const { result, rerender } = await mounted(options);
    act(() => shell.drag({ type: "over", paths: [] }));
    rerender({ ...options, disabled: true });
    await waitFor(() => expect(shell.liveDragSubscriptions()).toBe(1));
    act(() => shell.drag({ type: "over", paths: [] }));
    act(() => shell.drag({ type: "drop", paths: ["/a.zip", "/b"] }));
    expect(result.current.isDragging).toBe(false);
    act(() => shell.drag({ type: "over", paths: [] }));
    expect(result.current.isDragging).toBe(false);
    expect(options.onDropArchive).not.toHaveBeenCalled();
    expect(options.onDropFolder).not.toHaveBeenCalled();
  });

  it("does nothing for an empty drop", async () => {
    const options = callbacks();
    await mounted(options);
    act(() => shell.drag({ type: "drop", paths: [] }));
    expect(options.onDropArchive).not.toHaveBeenCalled();
    expect(options.onDropFiles).not.toHaveBeenCalled();
    expect(options.onDropFolder).not.toHaveBeenCalled();
  });

  it("subscribes anew with the latest callbacks when its inputs change, releasing the old subscription", async () => {
    const first = callbacks();
    const { rerender, unmount } = await mounted(first);
    const second = callbacks();
    rerender(second);
    await waitFor(() => expect(vi.mocked(shellModule.onDragDropEvent)).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(shell.liveDragSubscriptions()).toBe(1));
    act(() => shell.drag({ type: "drop", paths: ["/票据"] }));
    expect(second.onDropFolder).toHaveBeenCalledWith("/票据");
    expect(first.onDropFolder).not.toHaveBeenCalled();

    unmount();
    expect(shell.liveDragSubscriptions()).toBe(0);
  });

  it("releases at once a subscription that completes after it was given up", async () => {
    const complete = shell.holdNextDragSubscription();
    const options = callbacks();
    const { unmount } = renderHook(() => useFileDrop(options));
    unmount();
    shell.drag({ type: "drop", paths: ["/票据"] });
    expect(options.onDropFolder).not.toHaveBeenCalled();
    await act(async () => complete());
    await waitFor(() => expect(shell.liveDragSubscriptions()).toBe(0));
  });
});
