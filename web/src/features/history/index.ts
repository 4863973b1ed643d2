// What the root uses of the history.
export { Sidebar } from "./Sidebar";
export { useBatchDelete } from "./useBatchDelete";
export { useHistory, type HistoryApi } from "./useHistory";
