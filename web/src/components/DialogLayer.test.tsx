import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { DialogLayer } from "./DialogLayer";

function open(onOutsideClick = vi.fn()) {
  render(
    <DialogLayer level="middle" onOutsideClick={onOutsideClick} label="测试">
      <div>卡片内容</div>
    </DialogLayer>,
  );
  return onOutsideClick;
}

describe("the dialog layer", () => {
  it("counts a click on the layer as outside and a click in the card as inside", async () => {
    const outside = open();
    await userEvent.click(screen.getByText("卡片内容"));
    expect(outside).not.toHaveBeenCalled();
    await userEvent.click(screen.getByRole("dialog", { name: "测试" }));
    expect(outside).toHaveBeenCalledTimes(1);
  });

  it("does not close when a selection started in the card ends on the layer", () => {
    const outside = open();
    const layer = screen.getByRole("dialog", { name: "测试" });
    fireEvent.mouseDown(screen.getByText("卡片内容"));
    fireEvent.mouseUp(layer);
    fireEvent.click(layer);
    expect(outside).not.toHaveBeenCalled();
  });
});
