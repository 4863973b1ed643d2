import { describe, expect, it } from "vitest";
import { installPageGuards } from "./pageGuards";

installPageGuards(document);

function cancelled(event: Event, target: EventTarget = document.body): boolean {
  return !target.dispatchEvent(event);
}

describe("page guards", () => {
  it("cancels the context menu everywhere, text fields included", () => {
    const field = document.createElement("input");
    document.body.append(field);
    expect(cancelled(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }))).toBe(true);
    expect(cancelled(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }), field)).toBe(true);
    field.remove();
  });

  it.each([
    [{ key: "F12" }, true],
    [{ key: "I", ctrlKey: true, shiftKey: true }, true],
    [{ key: "i", metaKey: true, altKey: true }, true],
    [{ key: "i", ctrlKey: true }, false],
    [{ key: "I", shiftKey: true }, false],
    [{ key: "F11" }, false],
    [{ key: "c", ctrlKey: true }, false],
  ])("key %o cancelled: %s", (init, expected) => {
    expect(cancelled(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }))).toBe(expected);
  });
});
