import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { Buyer } from "../../lib/types";
import { buyer } from "../../test/builders";
import { renderWithDemo } from "../../test/render";
import { BuyerSelectionDialog } from "./BuyerSelectionDialog";

const BUYERS = [
  buyer("a", "甲公司", "913100000000000001"),
  buyer("b", "乙公司", "913100000000000002"),
  buyer("c", "丙公司", "913100000000000003"),
];

const SELECTION_KEY = "quorvane-buyer-selection";

function storeSelection(ids: string[]) {
  localStorage.setItem(SELECTION_KEY, JSON.stringify({ version: 1, selectedBuyerIds: ids }));
}

function storedSelection(): string[] | null {
  const text = localStorage.getItem(SELECTION_KEY);
  return text === null ? null : JSON.parse(text).selectedBuyerIds;
}

function open(buyers: Buyer[] = BUYERS) {
  const onClose = vi.fn();
  const onConfirm = vi.fn();
  const view = renderWithDemo(<BuyerSelectionDialog isOpen buyers={buyers} onClose={onClose} onConfirm={onConfirm} />);
  const rerender = (isOpen: boolean, list = buyers) =>
    view.rerender(<BuyerSelectionDialog isOpen={isOpen} buyers={list} onClose={onClose} onConfirm={onConfirm} />);
  return { onClose, onConfirm, rerender, user: userEvent.setup() };
}

const selectAll = () => screen.getAllByRole("checkbox")[0];
const row = (name: string) => screen.getByRole("checkbox", { name: new RegExp(name) });

describe("BuyerSelectionDialog", () => {
  it("opens with every buyer selected whatever was stored", () => {
    storeSelection(["b"]);
    open();
    expect(screen.getByText("选择本次分析要匹配的购买方。取消全选表示不做购买方匹配检查。")).toBeInTheDocument();
    expect(screen.getByText("已选 3/3")).toBeInTheDocument();
    expect(screen.getByRole("checkbox", { name: "取消全选" })).toBeChecked();
    BUYERS.forEach((b) => expect(row(b.name)).toBeChecked());
  });

  it("shows some selected as a mixed box and none as an empty one", async () => {
    const { user, onConfirm } = open();
    await user.click(screen.getByText("乙公司"));
    expect(row("乙公司")).not.toBeChecked();
    expect(selectAll()).toBePartiallyChecked();
    expect(screen.getByText("已选 2/3")).toBeInTheDocument();
    expect(screen.getByRole("checkbox", { name: "全选" })).toBeInTheDocument();

    await user.click(selectAll());
    expect(screen.getByText("已选 3/3")).toBeInTheDocument();
    await user.click(selectAll());
    expect(screen.getByText("已选 0/3")).toBeInTheDocument();
    expect(selectAll()).not.toBeChecked();
    expect(selectAll()).not.toBePartiallyChecked();
    expect(selectAll()).toHaveAccessibleName("全选");

    const start = screen.getByRole("button", { name: "开始分析" });
    expect(start).toBeEnabled();
    await user.click(start);
    expect(onConfirm).toHaveBeenCalledExactlyOnceWith([]);
    expect(storedSelection()).toEqual([]);
  });

  it("confirms in list order and stores the ids in selection order", async () => {
    storeSelection(["c", "gone"]);
    const { user, onConfirm } = open();
    await user.click(screen.getByText("甲公司"));
    await user.click(screen.getByText("913100000000000001"));
    await user.click(screen.getByRole("button", { name: "开始分析" }));
    expect(onConfirm).toHaveBeenCalledExactlyOnceWith(BUYERS);
    expect(storedSelection()).toEqual(["c", "b", "a"]);
  });

  it.each([
    ["取消", () => screen.getByRole("button", { name: "取消" })],
    ["the close cross", () => screen.getByRole("button", { name: "关闭" })],
    ["a click outside", () => screen.getByRole("dialog")],
  ])("%s closes without storing or confirming", async (_case, target) => {
    const { user, onClose, onConfirm } = open();
    await user.click(target());
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onConfirm).not.toHaveBeenCalled();
    expect(storedSelection()).toBeNull();
  });

  it("selects everyone again at the next opening and when the list changes while open", async () => {
    const { user, rerender } = open();
    await user.click(selectAll());
    expect(screen.getByText("已选 0/3")).toBeInTheDocument();
    rerender(false);
    rerender(true);
    expect(screen.getByText("已选 3/3")).toBeInTheDocument();

    await user.click(selectAll());
    rerender(true, BUYERS.slice(0, 2));
    expect(screen.getByText("已选 2/2")).toBeInTheDocument();
  });
});
