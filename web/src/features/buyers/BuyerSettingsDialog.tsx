// Editing the buyer records: a card per buyer with edit and two-click delete, an add
// form below the list, and the demo-mode switch once that mode has been unlocked.
import { useState } from "react";
import { DemoModeSwitch } from "../../components/DemoModeSwitch";
import { DialogLayer } from "../../components/DialogLayer";
import { SensitiveText } from "../../components/SensitiveText";
import type { Buyer } from "../../lib/types";
import { BuyerForm } from "./BuyerForm";
import { CloseButton } from "../../components/CloseButton";

export interface BuyerSettingsDialogProps {
  isOpen: boolean;
  onClose: () => void;
  buyers: Buyer[];
  onAddBuyer: (name: string, taxId: string) => void;
  onUpdateBuyer: (id: string, name: string, taxId: string) => void;
  onDeleteBuyer: (id: string) => void;
}

type FormMode = { kind: "none" } | { kind: "add" } | { kind: "edit"; id: string };

const NO_FORM: FormMode = { kind: "none" };

export function BuyerSettingsDialog({
  isOpen,
  onClose,
  buyers,
  onAddBuyer,
  onUpdateBuyer,
  onDeleteBuyer,
}: BuyerSettingsDialogProps) {
  // Working state for this run only; every close, save, add and cancel resets it.
  const [form, setForm] = useState<FormMode>(NO_FORM);
  const [name, setName] = useState("");
  const [taxId, setTaxId] = useState("");
  const [armedId, setArmedId] = useState<string | null>(null);

  if (!isOpen) return null;

  function reset() {
    setForm(NO_FORM);
    setName("");
    setTaxId("");
    setArmedId(null);
  }

  function close() {
    reset();
    onClose();
  }

  function startAdd() {
    reset();
    setForm({ kind: "add" });
  }

  function startEdit(buyer: Buyer) {
    setName(buyer.name);
    setTaxId(buyer.taxId);
    setForm({ kind: "edit", id: buyer.id });
  }

  function saveEdit(id: string) {
    onUpdateBuyer(id, name, taxId);
    reset();
  }

  function add() {
    onAddBuyer(name, taxId);
    reset();
  }

  function confirmDelete(id: string) {
    onDeleteBuyer(id);
    setArmedId(null);
  }

  const formFields = {
    name,
    taxId,
    onNameChange: setName,
    onTaxIdChange: setTaxId,
    onCancel: reset,
  };

  return (
    <DialogLayer level="middle" onOutsideClick={close} label="购买方设置">
      <div className="flex max-h-[90vh] w-full max-w-lg flex-col overflow-hidden rounded-2xl bg-white shadow-2xl">
        <header className="flex items-center justify-between border-b border-gray-200 px-6 py-4">
          <h2 className="text-lg font-semibold text-gray-800">购买方设置</h2>
          <CloseButton onClick={close} />
        </header>

        <div className="min-h-0 flex-1 overflow-y-auto px-6 py-4">
          <p className="mb-4 rounded-lg border border-blue-100 bg-blue-50 px-4 py-3 text-sm leading-relaxed text-blue-700">
            设置购买方信息后，系统将检查发票的购买方是否匹配。名称和税号都匹配才视为通过。
          </p>

          {buyers.length === 0 && form.kind !== "add" && (
            <p className="py-10 text-center text-sm text-gray-400">暂无购买方信息</p>
          )}

          {buyers.length > 0 && (
            <ul className="flex flex-col gap-3">
              {buyers.map((buyer) => {
                const editing = form.kind === "edit" && form.id === buyer.id;
                const armed = armedId === buyer.id;
                return (
                  <li
                    key={buyer.id}
                    className={`rounded-lg border p-4 shadow-sm transition-colors ${
                      editing ? "border-blue-200 bg-blue-50/60" : "border-gray-200 bg-white hover:border-gray-300"
                    }`}
                  >
                    {editing ? (
                      <BuyerForm {...formFields} submitLabel="保存" onSubmit={() => saveEdit(buyer.id)} />
                    ) : (
                      <div className="flex items-center gap-3">
                        <div className="min-w-0 flex-1">
                          <SensitiveText className="block truncate font-medium text-gray-800">{buyer.name}</SensitiveText>
                          <SensitiveText className="mt-0.5 block truncate font-mono text-xs text-gray-500">
                            {buyer.taxId}
                          </SensitiveText>
                        </div>
                        <div className="flex flex-none items-center gap-2">
                          <button
                            type="button"
                            onClick={() => startEdit(buyer)}
                            className="rounded-lg px-3 py-1.5 text-sm font-medium text-blue-600 transition-colors hover:bg-blue-50"
                          >
                            编辑
                          </button>
                          {armed ? (
                            <>
                              <button
                                type="button"
                                onClick={() => confirmDelete(buyer.id)}
                                className="rounded-lg bg-red-600 px-3 py-1.5 text-sm font-medium text-white transition-colors hover:bg-red-700"
                              >
                                确认删除?
                              </button>
                              <button
                                type="button"
                                onClick={() => setArmedId(null)}
                                className="rounded-lg px-3 py-1.5 text-sm font-medium text-gray-600 transition-colors hover:bg-gray-100"
                              >
                                取消
                              </button>
                            </>
                          ) : (
                            <button
                              type="button"
                              onClick={() => setArmedId(buyer.id)}
                              className="rounded-lg px-3 py-1.5 text-sm font-medium text-red-600 transition-colors hover:bg-red-50"
                            >
                              删除
                            </button>
                          )}
                        </div>
                      </div>
                    )}
                  </li>
                );
              })}
            </ul>
          )}

          {form.kind === "add" && (
            <div className={`rounded-lg border border-blue-200 bg-blue-50 p-4 ${buyers.length > 0 ? "mt-3" : ""}`}>
              <BuyerForm {...formFields} submitLabel="添加" onSubmit={add} autoFocusName />
            </div>
          )}
        </div>

        {form.kind === "none" && (
          <div className="border-t border-gray-200 px-6 py-4">
            <button
              type="button"
              onClick={startAdd}
              className="flex w-full items-center justify-center gap-1.5 rounded-lg border-2 border-dashed border-gray-300 py-2.5 text-sm font-medium text-gray-600 transition-colors hover:border-blue-400 hover:bg-blue-50 hover:text-blue-600"
            >
              <span aria-hidden="true" className="text-base leading-none">
                +
              </span>
              添加购买方
            </button>
          </div>
        )}

        <DemoModeSwitch />
      </div>
    </DialogLayer>
  );
}
