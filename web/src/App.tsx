import { useEffect, useState } from "react";
import { app, dialog, invoke, listen, onDragDropEvent, platform, type ShellEvent } from "./lib/shell";

// A first page that proves the road between page and back end: version and platform
// from the shell, a folder analysis with its progress events, and drag-and-drop.

interface ProgressPayload {
  current: number;
  total: number;
  current_file: string;
  percentage: number;
}

interface BatchSummary {
  total_files: number;
  grand_total: number;
}

function readPlatform(): string {
  try {
    return platform();
  } catch {
    return "";
  }
}

export default function App() {
  const [version, setVersion] = useState("");
  const [folder, setFolder] = useState("");
  const [progress, setProgress] = useState<ProgressPayload[]>([]);
  const [result, setResult] = useState<BatchSummary | null>(null);
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const [drag, setDrag] = useState("idle");
  const [dropped, setDropped] = useState<string[]>([]);
  const [dragSequence, setDragSequence] = useState<string[]>([]);

  useEffect(() => {
    app.getVersion().then(setVersion, (e) => setError(String(e)));
    const releases: Array<Promise<() => void>> = [
      listen<ProgressPayload>("analysis-progress", (e: ShellEvent<ProgressPayload>) =>
        setProgress((list) => [...list, e.payload]),
      ),
      onDragDropEvent((e) => {
        setDrag(e.type);
        setDragSequence((seq) => (seq[seq.length - 1] === e.type ? seq : [...seq, e.type]));
        if (e.type === "drop") setDropped(e.paths);
      }),
    ];
    return () => {
      releases.forEach((p) => p.then((release) => release(), () => undefined));
    };
  }, []);

  async function analyse() {
    setBusy(true);
    setError("");
    setResult(null);
    setProgress([]);
    try {
      setResult(await invoke<BatchSummary>("analyze_folder", { folderPath: folder }));
    } catch (e) {
      setError(String(e));
    } finally {
      setBusy(false);
    }
  }

  async function chooseFolder() {
    const chosen = await dialog.open({ directory: true, multiple: false, title: "选择发票文件夹" });
    if (typeof chosen === "string") setFolder(chosen);
  }

  return (
    <main className="min-h-screen bg-gray-100 p-8 text-gray-800">
      <div id="card" className="mx-auto max-w-2xl rounded-2xl bg-white p-6 shadow-lg">
        <h1 className="text-2xl font-bold text-blue-600">quorvane</h1>
        <p className="mt-1 text-sm text-gray-500">
          <span id="version">{version ? `v${version}` : ""}</span> · <span id="platform">{readPlatform()}</span>
        </p>
        <div className="mt-6 flex gap-2">
          <input
            id="folder-input"
            className="flex-1 rounded-lg border border-gray-300 px-3 py-2"
            value={folder}
            placeholder="发票文件夹路径"
            onChange={(e) => setFolder(e.target.value)}
          />
          <button id="choose-button" className="rounded-lg bg-green-600 px-4 py-2 text-white hover:bg-green-700" onClick={chooseFolder}>
            选择文件夹
          </button>
          <button
            id="analyze-button"
            className="rounded-lg bg-blue-600 px-4 py-2 text-white hover:bg-blue-700 disabled:bg-gray-400"
            disabled={busy}
            onClick={analyse}
          >
            分析
          </button>
        </div>
        <p id="drag-state" className="mt-4 text-sm text-gray-400" data-state={drag} data-sequence={dragSequence.join(",")}>
          拖放：{drag} {dropped.length > 0 ? dropped.join(", ") : ""}
        </p>
        <ol id="progress-log" className="mt-4 space-y-1 text-sm">
          {progress.map((p) => (
            <li key={p.current} data-current={p.current} data-total={p.total}>
              {p.current}/{p.total} {p.current_file} ({p.percentage.toFixed(1)}%)
            </li>
          ))}
        </ol>
        {result && (
          <p id="result" className="mt-4 font-semibold text-green-600" data-files={result.total_files}>
            共 {result.total_files} 个发票，总金额 {result.grand_total}
          </p>
        )}
        {error && (
          <p id="error" className="mt-4 text-red-600">
            {error}
          </p>
        )}
      </div>
    </main>
  );
}
