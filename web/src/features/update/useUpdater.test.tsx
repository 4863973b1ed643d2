import { act, render, renderHook, screen } from "@testing-library/react";
import { StrictMode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { logger } from "../../lib/logger";
import { platform, process, updater, type DownloadEvent, type UpdateMetadata } from "../../lib/shell";
import { useToast } from "../../lib/toast";
import { UpdateDialog } from "./UpdateDialog";
import { AUTO_CHECK_DELAY_MS, useUpdater, type Updater } from "./useUpdater";

vi.mock("../../lib/shell");

function found(version: string, body: string | null = "修复若干问题\n提升识别速度", rid = 7): UpdateMetadata {
  return { rid, currentVersion: "1.6.3", version, date: null, body, rawJson: {} };
}

function deferred() {
  let resolve!: () => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

let logged: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  vi.useFakeTimers();
  vi.mocked(platform).mockReturnValue("linux");
  vi.mocked(updater.check).mockResolvedValue(null);
  vi.mocked(process.exit).mockResolvedValue();
  vi.mocked(process.relaunch).mockResolvedValue();
  logged = vi.spyOn(logger, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
});

function start() {
  return renderHook(() => useUpdater(), { wrapper: StrictMode });
}

async function passAutoCheckDelay() {
  await act(() => vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS));
}

/** Starts with an offered update and a download whose events and end the test drives. */
async function downloading(version = "1.7.0") {
  vi.mocked(updater.check).mockResolvedValue(found(version));
  const hook = start();
  await passAutoCheckDelay();
  const end = deferred();
  let send!: (event: DownloadEvent) => void;
  vi.mocked(updater.downloadAndInstall).mockImplementation((_rid, onEvent) => {
    send = onEvent;
    return end.promise;
  });
  let run!: Promise<void>;
  act(() => {
    run = hook.result.current.startDownloadAndInstall();
  });
  const emit = (event: DownloadEvent) => act(() => send(event));
  const finish = async (outcome: "resolve" | "reject" = "resolve", reason: unknown = "network") => {
    await act(async () => {
      if (outcome === "resolve") end.resolve();
      else end.reject(reason);
      await run;
    });
  };
  return { ...hook, emit, finish };
}

describe("set-up", () => {
  it.each([
    ["windows", true],
    ["linux", false],
  ])("on %s isWindows is %s", (name, windows) => {
    vi.mocked(platform).mockReturnValue(name);
    expect(start().result.current.isWindows).toBe(windows);
  });

  it("logs a platform that cannot be read and stays off Windows", () => {
    vi.mocked(platform).mockImplementation(() => {
      throw "桌面外壳不可用";
    });
    expect(start().result.current.isWindows).toBe(false);
    expect(logged).toHaveBeenCalledWith("[VersionCheck] 平台检测失败:", "桌面外壳不可用");
  });

  it("checks once, two seconds after start", async () => {
    const { result } = start();
    expect(result.current).toMatchObject({ status: "idle", showUpdateModal: false, updateInfo: null, errorMessage: null });
    await act(() => vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS - 1));
    expect(updater.check).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(updater.check).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(updater.check).toHaveBeenCalledTimes(1);
  });

  it("does not check when the page goes away first", async () => {
    const { unmount } = start();
    unmount();
    await act(() => vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS * 2));
    expect(updater.check).not.toHaveBeenCalled();
  });
});

describe("checkForUpdate", () => {
  it("reports the latest version when nothing is found", async () => {
    const { result } = start();
    let outcome;
    await act(async () => {
      outcome = await result.current.checkForUpdate(true);
    });
    expect(outcome).toEqual({ status: "latest" });
    expect(result.current.status).toBe("idle");
    expect(result.current.showUpdateModal).toBe(false);
  });

  it.each([
    ["with notes", "修复若干问题\n提升识别速度", "修复若干问题\n提升识别速度"],
    ["without notes", null, "暂无更新说明"],
    ["with empty notes", "", "暂无更新说明"],
  ])("offers a found release %s", async (_case, body, notes) => {
    vi.mocked(updater.check).mockResolvedValue(found("1.7.0", body));
    const { result } = start();
    await passAutoCheckDelay();
    expect(result.current).toMatchObject({
      status: "available",
      showUpdateModal: true,
      updateInfo: { version: "1.7.0", notes },
    });
  });

  it("honours a skipped version in the automatic check only", async () => {
    localStorage.setItem("version_skipped", "1.7.0");
    vi.mocked(updater.check).mockResolvedValue(found("1.7.0"));
    const { result } = start();
    await passAutoCheckDelay();
    expect(result.current.status).toBe("idle");
    expect(result.current.showUpdateModal).toBe(false);

    let outcome;
    await act(async () => {
      outcome = await result.current.checkForUpdate();
    });
    expect(outcome).toEqual({ status: "skipped" });

    await act(async () => {
      outcome = await result.current.checkForUpdate(true);
    });
    expect(outcome).toEqual({ status: "available" });
    expect(result.current.showUpdateModal).toBe(true);
  });

  it("offers a newer release than the skipped one in the automatic check", async () => {
    localStorage.setItem("version_skipped", "1.7.0");
    vi.mocked(updater.check).mockResolvedValue(found("1.7.1"));
    const { result } = start();
    await passAutoCheckDelay();
    expect(result.current.updateInfo?.version).toBe("1.7.1");
    expect(result.current.showUpdateModal).toBe(true);
  });

  it.each([
    ["a plain text", "error sending request", "未知错误"],
    ["an error object", new Error("boom"), "boom"],
  ])("turns a failure given as %s into its message", async (_case, failure, message) => {
    vi.mocked(updater.check).mockRejectedValue(failure);
    const { result } = start();
    let outcome;
    await act(async () => {
      outcome = await result.current.checkForUpdate(true);
    });
    expect(outcome).toEqual({ status: "error", message });
    expect(result.current).toMatchObject({ status: "error", errorMessage: message, showUpdateModal: false });
    expect(logged).toHaveBeenCalledWith("[VersionCheck] 检查更新失败:", failure);
  });

  it("clears an earlier error when a new check starts", async () => {
    vi.mocked(updater.check).mockRejectedValueOnce("offline");
    const { result } = start();
    await passAutoCheckDelay();
    expect(result.current.errorMessage).toBe("未知错误");
    vi.mocked(updater.check).mockReturnValue(new Promise(() => undefined));
    act(() => {
      void result.current.checkForUpdate(true);
    });
    expect(result.current).toMatchObject({ status: "checking", errorMessage: null });
  });
});

describe("the offered release", () => {
  it("稍后提醒 closes and stores nothing, so the next start offers it again", async () => {
    vi.mocked(updater.check).mockResolvedValue(found("1.7.0"));
    const first = start();
    await passAutoCheckDelay();
    act(() => first.result.current.remindLater());
    expect(first.result.current).toMatchObject({ showUpdateModal: false, status: "idle" });
    expect(localStorage.getItem("version_skipped")).toBeNull();
    first.unmount();

    const next = start();
    await passAutoCheckDelay();
    expect(next.result.current.showUpdateModal).toBe(true);
  });

  it("跳过此版本 stores the version as plain text and closes", async () => {
    localStorage.setItem("version_skipped", "1.6.9");
    vi.mocked(updater.check).mockResolvedValue(found("1.7.0"));
    const { result } = start();
    await passAutoCheckDelay();
    act(() => result.current.skipVersion());
    expect(localStorage.getItem("version_skipped")).toBe("1.7.0");
    expect(result.current).toMatchObject({ showUpdateModal: false, status: "idle" });
  });

  it("stays open when the skip cannot be stored", async () => {
    vi.mocked(updater.check).mockResolvedValue(found("1.7.0"));
    const { result } = start();
    await passAutoCheckDelay();
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(() => act(() => result.current.skipVersion())).not.toThrow();
    expect(result.current).toMatchObject({ showUpdateModal: true, status: "available" });
  });

  it("closeModal returns to idle", async () => {
    vi.mocked(updater.check).mockResolvedValue(found("1.7.0"));
    const { result } = start();
    await passAutoCheckDelay();
    act(() => result.current.closeModal());
    expect(result.current).toMatchObject({ showUpdateModal: false, status: "idle" });
  });
});

describe("startDownloadAndInstall", () => {
  it("does nothing but log without a found update", async () => {
    const { result } = start();
    await act(() => result.current.startDownloadAndInstall());
    expect(updater.downloadAndInstall).not.toHaveBeenCalled();
    expect(logged).toHaveBeenCalledWith("[VersionCheck] 没有可用的更新");
    expect(result.current.status).toBe("idle");
  });

  it("shows the progress of a package of known size", async () => {
    const { result, emit } = await downloading();
    expect(updater.downloadAndInstall).toHaveBeenCalledWith(7, expect.any(Function));
    expect(result.current.status).toBe("downloading");
    expect(result.current.progress).toEqual({ downloaded: 0, total: null, percent: 0 });

    emit({ event: "Started", data: { contentLength: 2_097_152 } });
    expect(result.current.progress.percent).toBe(0);
    const seen: number[] = [];
    for (let i = 0; i < 4; i++) {
      emit({ event: "Progress", data: { chunkLength: 524_288 } });
      seen.push(result.current.progress.percent);
    }
    expect(seen).toEqual([25, 50, 75, 100]);
    expect(result.current.progress).toEqual({ downloaded: 2_097_152, total: 2_097_152, percent: 100 });
    emit({ event: "Finished" });
    expect(result.current.status).toBe("installing");
  });

  it.each([
    ["no size", null],
    ["a size of 0", 0],
  ])("shows 0 %% throughout for a package with %s", async (_case, contentLength) => {
    const { result, emit } = await downloading();
    emit({ event: "Started", data: { contentLength } });
    emit({ event: "Progress", data: { chunkLength: 300_000 } });
    emit({ event: "Progress", data: { chunkLength: 300_000 } });
    expect(result.current.progress).toEqual({ downloaded: 600_000, total: contentLength, percent: 0 });
  });

  it("rounds the percentage and never shows more than 100", async () => {
    const { result, emit } = await downloading();
    emit({ event: "Started", data: { contentLength: 3000 } });
    emit({ event: "Progress", data: { chunkLength: 1000 } });
    expect(result.current.progress.percent).toBe(33);
    emit({ event: "Progress", data: { chunkLength: 1010 } });
    expect(result.current.progress.percent).toBe(67);
    emit({ event: "Progress", data: { chunkLength: 1500 } });
    expect(result.current.progress.percent).toBe(100);
  });

  it.each([
    ["windows", "exit"],
    ["linux", "relaunch"],
  ])("on %s it ends with %s after the installation", async (name, ending) => {
    vi.mocked(platform).mockReturnValue(name);
    const { emit, finish } = await downloading();
    emit({ event: "Finished" });
    await finish();
    if (ending === "exit") {
      expect(process.exit).toHaveBeenCalledExactlyOnceWith(0);
      expect(process.relaunch).not.toHaveBeenCalled();
    } else {
      expect(process.relaunch).toHaveBeenCalledTimes(1);
      expect(process.exit).not.toHaveBeenCalled();
    }
  });

  it.each([
    ["a plain text", "The signature verification failed", "下载失败"],
    ["an error object", new Error("disk full"), "disk full"],
  ])("keeps the dialog open with the error view on a failure given as %s", async (_case, failure, message) => {
    const { result, emit, finish } = await downloading();
    emit({ event: "Started", data: { contentLength: 1000 } });
    emit({ event: "Finished" });
    await finish("reject", failure);
    expect(result.current).toMatchObject({ status: "error", errorMessage: message, showUpdateModal: true });
    expect(logged).toHaveBeenCalledWith("[VersionCheck] 下载安装失败:", failure);
    expect(process.relaunch).not.toHaveBeenCalled();
  });

  it("treats a failed restart after the installation like a download failure", async () => {
    vi.mocked(process.relaunch).mockRejectedValue("restart refused");
    const { result, finish } = await downloading();
    await finish();
    expect(result.current).toMatchObject({ status: "error", errorMessage: "下载失败" });
    expect(logged).toHaveBeenCalledWith("[VersionCheck] 下载安装失败:", "restart refused");
  });

  it("retries with the same handle from a fresh progress", async () => {
    const { result, emit, finish } = await downloading();
    emit({ event: "Started", data: { contentLength: 1000 } });
    emit({ event: "Progress", data: { chunkLength: 500 } });
    await finish("reject", "connection reset");
    vi.mocked(updater.downloadAndInstall).mockResolvedValue();
    await act(() => result.current.startDownloadAndInstall());
    expect(vi.mocked(updater.downloadAndInstall).mock.calls.map(([rid]) => rid)).toEqual([7, 7]);
    expect(result.current.progress).toEqual({ downloaded: 0, total: null, percent: 0 });
    expect(process.relaunch).toHaveBeenCalledTimes(1);
  });

  it("keeps downloading and installing through closeModal and a later automatic check", async () => {
    vi.mocked(updater.check).mockResolvedValue(found("1.7.0"));
    const hook = start();
    // The menu's check finds the release before the automatic one is due.
    await act(async () => {
      await hook.result.current.checkForUpdate(true);
    });
    vi.mocked(updater.downloadAndInstall).mockReturnValue(new Promise(() => undefined));
    act(() => {
      void hook.result.current.startDownloadAndInstall();
    });
    act(() => hook.result.current.closeModal());
    expect(hook.result.current.status).toBe("downloading");
    await passAutoCheckDelay();
    expect(updater.check).toHaveBeenCalledTimes(1);
    expect(hook.result.current.status).toBe("downloading");
  });
});

describe("the dialog while a check runs", () => {
  // The hook and its dialog wired as the root wires them.
  function startWithDialog() {
    const current: { updater?: Updater } = {};
    function Root() {
      const u = useUpdater();
      current.updater = u;
      return (
        <UpdateDialog
          isOpen={u.showUpdateModal}
          updateInfo={u.updateInfo}
          status={u.status}
          progress={u.progress}
          errorMessage={u.errorMessage}
          onStartUpdate={() => void u.startDownloadAndInstall()}
          onSkip={u.skipVersion}
          onRemindLater={u.remindLater}
          onClose={u.closeModal}
        />
      );
    }
    render(<Root />, { wrapper: StrictMode });
    return () => current.updater!;
  }

  function pendingCheck() {
    let answer!: (found: UpdateMetadata | null) => void;
    vi.mocked(updater.check).mockReturnValueOnce(new Promise((done) => (answer = done)));
    return (found: UpdateMetadata | null) => act(async () => answer(found));
  }

  it.each([
    ["finds nothing", null, null],
    ["finds the skipped version", found("1.7.0"), "1.7.0"],
    ["finds the offered version again", found("1.7.0"), null],
  ])("keeps an offer from the menu drawn while the automatic check runs and when it %s", async (_case, answer, skipped) => {
    if (skipped !== null) localStorage.setItem("version_skipped", skipped);
    vi.mocked(updater.check).mockResolvedValueOnce(found("1.7.0"));
    const hook = startWithDialog();
    await act(async () => {
      await hook().checkForUpdate(true);
    });
    const answerAutomaticCheck = pendingCheck();
    await passAutoCheckDelay();
    expect(hook().status).toBe("checking");
    expect(screen.getByRole("dialog", { name: "发现新版本" })).toBeInTheDocument();
    expect(screen.getByText("v1.7.0")).toBeInTheDocument();

    await answerAutomaticCheck(answer);
    expect(hook().showUpdateModal).toBe(true);
    expect(screen.getByRole("dialog", { name: "发现新版本" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "立即更新" })).toBeInTheDocument();
  });

  it("lets a download started during the check run on when the check ends", async () => {
    vi.mocked(updater.check).mockResolvedValueOnce(found("1.7.0"));
    const hook = startWithDialog();
    await act(async () => {
      await hook().checkForUpdate(true);
    });
    const answerCheck = pendingCheck();
    act(() => {
      void hook().checkForUpdate(true);
    });
    vi.mocked(updater.downloadAndInstall).mockReturnValue(new Promise(() => undefined));
    act(() => screen.getByRole("button", { name: "立即更新" }).click());
    expect(hook().status).toBe("downloading");

    await answerCheck(found("1.7.1", null, 9));
    expect(hook()).toMatchObject({ status: "downloading", updateInfo: { version: "1.7.0" } });
    expect(screen.getByRole("dialog", { name: "正在下载更新" })).toBeInTheDocument();
    expect(updater.downloadAndInstall).toHaveBeenCalledWith(7, expect.any(Function));
  });
});

describe("checkFromMenu", () => {
  it.each([
    ["no update", () => vi.mocked(updater.check).mockResolvedValue(null), "success", "已是最新版本"],
    ["an unreachable service", () => vi.mocked(updater.check).mockRejectedValue("timeout"), "error", "检查更新失败: 未知错误"],
  ])("with %s gives its notice", async (_case, arrange, kind, text) => {
    arrange();
    const notices = useToast();
    const success = vi.spyOn(notices, "success").mockImplementation(() => undefined);
    const error = vi.spyOn(notices, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { result } = start();
    await act(() => result.current.checkFromMenu());
    expect(kind === "success" ? success : error).toHaveBeenCalledExactlyOnceWith(text);
    expect(kind === "success" ? error : success).not.toHaveBeenCalled();
  });
});
