import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { Buyer } from "../../lib/types";
import { buyer } from "../../test/builders";
import { renderWithDemo } from "../../test/render";
import { BuyerSettingsDialog, type BuyerSettingsDialogProps } from "./BuyerSettingsDialog";
import { useBuyerSettings } from "./useBuyerSettings";

const JIA = buyer("b1", "甲公司", "913100000000000001");
const YI = buyer("b2", "乙公司", "913100000000000002");

function open(props: Partial<BuyerSettingsDialogProps> = {}, demo = {}) {
  const all: BuyerSettingsDialogProps = {
    isOpen: true,
    onClose: vi.fn(),
    buyers: [JIA, YI],
    onAddBuyer: vi.fn(),
    onUpdateBuyer: vi.fn(),
    onDeleteBuyer: vi.fn(),
    ...props,
  };
  const view = renderWithDemo(<BuyerSettingsDialog {...all} />, demo);
  return { ...all, user: userEvent.setup(), rerender: (p: Partial<BuyerSettingsDialogProps>) => view.rerender(<BuyerSettingsDialog {...all} {...p} />) };
}

function card(name: string) {
  return screen.getByText(name).closest("li")!;
}

async function startAdding(user: ReturnType<typeof userEvent.setup>) {
  await user.click(screen.getByRole("button", { name: "添加购买方" }));
  return {
    name: screen.getByRole("textbox", { name: "购买方名称" }),
    taxId: screen.getByRole("textbox", { name: "纳税人识别号" }),
    add: screen.getByRole("button", { name: "添加" }),
  };
}

describe("BuyerSettingsDialog", () => {
  it("draws nothing while closed", () => {
    renderWithDemo(
      <BuyerSettingsDialog isOpen={false} onClose={vi.fn()} buyers={[JIA]} onAddBuyer={vi.fn()} onUpdateBuyer={vi.fn()} onDeleteBuyer={vi.fn()} />,
    );
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("shows the note, each buyer and the empty text", () => {
    open();
    expect(screen.getByRole("dialog", { name: "购买方设置" })).toBeInTheDocument();
    expect(screen.getByText("设置购买方信息后，系统将检查发票的购买方是否匹配。名称和税号都匹配才视为通过。")).toBeInTheDocument();
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual([
      expect.stringContaining("甲公司913100000000000001"),
      expect.stringContaining("乙公司913100000000000002"),
    ]);
  });

  it("shows the empty text until the add form opens", async () => {
    const { user } = open({ buyers: [] });
    expect(screen.getByText("暂无购买方信息")).toBeInTheDocument();
    const { name } = await startAdding(user);
    expect(name).toHaveFocus();
    expect(screen.queryByText("暂无购买方信息")).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "添加购买方" })).not.toBeInTheDocument();
  });

  it("upper-cases the tax id as it is typed", async () => {
    const { user } = open();
    const { taxId } = await startAdding(user);
    await user.type(taxId, "91310000ma1k0a1b");
    expect(taxId).toHaveValue("91310000MA1K0A1B");
  });

  it.each([
    ["14 characters", "913100000000ab", false],
    ["15 characters", "91310000000000ab".slice(0, 15), true],
    ["20 characters", "91310000ma1k0a1b2c3d", true],
    ["a 21st character", "91310000ma1k0a1b2c3d4", false],
    ["a hyphen", "91310000-ma1k0a1b", false],
    ["an inner space", "91310000 ma1k0a1b", false],
  ])("a tax id with %s is valid: %s", async (_case, typed, valid) => {
    const { user } = open();
    const { name, taxId, add } = await startAdding(user);
    await user.type(name, "丙公司");
    await user.type(taxId, typed);
    expect(add.hasAttribute("disabled")).toBe(!valid);
    expect(taxId).toHaveAttribute("aria-invalid", String(!valid));
  });

  it("keeps 添加 and 保存 disabled for a name of blanks", async () => {
    const { user } = open();
    const adding = await startAdding(user);
    await user.type(adding.name, "   ");
    await user.type(adding.taxId, "913100000000000003");
    expect(adding.add).toBeDisabled();
    await user.click(screen.getByRole("button", { name: "取消" }));

    await user.click(within(card("甲公司")).getByRole("button", { name: "编辑" }));
    const name = screen.getByRole("textbox", { name: "购买方名称" });
    expect(name).toHaveValue("甲公司");
    expect(screen.getByRole("textbox", { name: "纳税人识别号" })).toHaveValue("913100000000000001");
    await user.clear(name);
    await user.type(name, "  ");
    expect(screen.getByRole("button", { name: "保存" })).toBeDisabled();
  });

  it("saves an edit with the fields as typed and closes the form", async () => {
    const { user, onUpdateBuyer } = open();
    await user.click(within(card("乙公司")).getByRole("button", { name: "编辑" }));
    const name = screen.getByRole("textbox", { name: "购买方名称" });
    await user.clear(name);
    await user.type(name, "乙公司（北京）");
    await user.click(screen.getByRole("button", { name: "保存" }));
    expect(onUpdateBuyer).toHaveBeenCalledWith("b2", "乙公司（北京）", "913100000000000002");
    expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
  });

  it("stores a new buyer without the blanks around its fields", async () => {
    function Harness() {
      const settings = useBuyerSettings();
      return (
        <BuyerSettingsDialog
          isOpen
          onClose={() => undefined}
          buyers={settings.buyers}
          onAddBuyer={settings.addBuyer}
          onUpdateBuyer={settings.updateBuyer}
          onDeleteBuyer={settings.deleteBuyer}
        />
      );
    }
    renderWithDemo(<Harness />);
    const user = userEvent.setup();
    const { name, taxId, add } = await startAdding(user);
    await user.type(name, "  丙公司  ");
    await user.type(taxId, " 913100000000000003 ");
    await user.click(add);
    expect(screen.getByText("丙公司")).toBeInTheDocument();
    const saved: Buyer[] = JSON.parse(localStorage.getItem("quorvane-buyer-settings")!).buyers;
    expect(saved.map((b) => [b.name, b.taxId])).toEqual([["丙公司", "913100000000000003"]]);
    expect(screen.getByRole("button", { name: "添加购买方" })).toBeInTheDocument();
  });

  it("deletes only on the second click of the same card", async () => {
    const { user, onDeleteBuyer } = open();
    await user.click(within(card("甲公司")).getByRole("button", { name: "删除" }));
    expect(onDeleteBuyer).not.toHaveBeenCalled();
    expect(within(card("甲公司")).getByRole("button", { name: "确认删除?" })).toBeInTheDocument();

    // Arming another card moves the arming to it.
    await user.click(within(card("乙公司")).getByRole("button", { name: "删除" }));
    expect(within(card("甲公司")).getByRole("button", { name: "删除" })).toBeInTheDocument();
    await user.click(within(card("乙公司")).getByRole("button", { name: "取消" }));
    expect(within(card("乙公司")).getByRole("button", { name: "删除" })).toBeInTheDocument();

    await user.click(within(card("乙公司")).getByRole("button", { name: "删除" }));
    await user.click(within(card("乙公司")).getByRole("button", { name: "确认删除?" }));
    expect(onDeleteBuyer).toHaveBeenCalledExactlyOnceWith("b2");
  });

  it.each([
    ["the close cross", () => screen.getByRole("button", { name: "关闭" })],
    ["a click outside the panel", () => screen.getByRole("dialog")],
  ])("closing by %s disarms and clears the forms", async (_case, target) => {
    const { user, onClose, rerender, onDeleteBuyer } = open();
    await user.click(within(card("甲公司")).getByRole("button", { name: "删除" }));
    await user.click(target());
    expect(onClose).toHaveBeenCalledTimes(1);
    rerender({ isOpen: false });
    rerender({ isOpen: true });
    await user.click(within(card("甲公司")).getByRole("button", { name: "删除" }));
    expect(onDeleteBuyer).not.toHaveBeenCalled();
    expect(within(card("甲公司")).getByRole("button", { name: "确认删除?" })).toBeInTheDocument();
  });

  it("offers the demo-mode switch only once demo mode is unlocked", () => {
    open();
    expect(screen.queryByRole("switch")).not.toBeInTheDocument();
    open({}, { isUnlocked: true });
    expect(screen.getByRole("switch")).toBeInTheDocument();
  });
});
