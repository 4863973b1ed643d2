import { describe, expect, it, vi } from "vitest";
import { runMenuUpdateCheck } from "./menuUpdateCheck";
import type { UpdateCheckResult } from "./updateTypes";

function run(result: UpdateCheckResult) {
  const check = vi.fn().mockResolvedValue(result);
  const notices = { success: vi.fn(), error: vi.fn() };
  const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
  const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
  return { check, notices, log, error, done: runMenuUpdateCheck(check, notices) };
}

describe("runMenuUpdateCheck", () => {
  it("offers skipped versions and logs the result as indented JSON", async () => {
    const { check, log, done } = run({ status: "latest" });
    await expect(done).resolves.toEqual({ status: "latest" });
    expect(check).toHaveBeenCalledExactlyOnceWith(true);
    expect(log).toHaveBeenCalledExactlyOnceWith("[CheckUpdate] 检查结果:", '{\n  "status": "latest"\n}');
  });

  it("tells the user when this is the latest version", async () => {
    const { notices, done } = run({ status: "latest" });
    await done;
    expect(notices.success).toHaveBeenCalledExactlyOnceWith("已是最新版本");
    expect(notices.error).not.toHaveBeenCalled();
  });

  it("reports a failed check in the console and in a notice", async () => {
    const { notices, error, done } = run({ status: "error", message: "未知错误" });
    await done;
    expect(error).toHaveBeenCalledExactlyOnceWith("[CheckUpdate] 错误详情:", "未知错误");
    expect(notices.error).toHaveBeenCalledExactlyOnceWith("检查更新失败: 未知错误");
    expect(notices.success).not.toHaveBeenCalled();
  });

  it("leaves a found update to the dialog", async () => {
    const { notices, error, done } = run({ status: "available" });
    await done;
    expect(notices.success).not.toHaveBeenCalled();
    expect(notices.error).not.toHaveBeenCalled();
    expect(error).not.toHaveBeenCalled();
  });
});
