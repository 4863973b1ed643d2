// What the root uses of the history.
export { HistoryItem } from "./HistoryItem";
export { loadHistory, saveHistory } from "./historyStore";
export { Sidebar } from "./Sidebar";
export { useBatchDelete } from "./useBatchDelete";
export { useHistory, type HistoryApi } from "./useHistory";
