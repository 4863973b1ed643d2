// The update check the user asks for from the menu: skipped versions are offered
// again, and the outcome is told in a notice unless the dialog shows it.
import type { ToastHelpers } from "../../lib/toast";
import type { UpdateCheckResult } from "./updateTypes";

export async function runMenuUpdateCheck(
  checkForUpdate: (includeSkipped?: boolean) => Promise<UpdateCheckResult>,
  notices: Pick<ToastHelpers, "success" | "error">,
): Promise<UpdateCheckResult> {
  const result = await checkForUpdate(true);
  console.log("[CheckUpdate] 检查结果:", JSON.stringify(result, null, 2));
  if (result.status === "latest") {
    notices.success("已是最新版本");
  } else if (result.status === "error") {
    console.error("[CheckUpdate] 错误详情:", result.message);
    notices.error(`检查更新失败: ${result.message}`);
  }
  // "available": the dialog is already open.
  return result;
}
