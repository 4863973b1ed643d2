// What the root uses of the analysis flow.
export { DEFAULT_ERROR_TEXT, ERROR_TEXT_MAP, showCommandError, toFriendlyError } from "./errors";
export { archiveKind, dropRoute, selectedSource } from "./sourceRules";
export type { ArchiveKind, DropRoute, SelectedSource } from "./sourceRules";
export { useAnalysis } from "./useAnalysis";
export type { AnalysisCommands, ArchiveAnalysis } from "./useAnalysis";
export { useAnalysisProgress } from "./useAnalysisProgress";
export type { AnalysisProgress } from "./useAnalysisProgress";
export { useFileDrop } from "./useFileDrop";
export type { FileDropOptions } from "./useFileDrop";
export { useAnalysisFlow } from "./useAnalysisFlow";
export type { AnalysisFlow, AnalysisFlowInputs, PendingAnalysis } from "./useAnalysisFlow";
export { NewAnalysisDialog } from "./NewAnalysisDialog";
export { LandingPanel } from "./LandingPanel";
export { ProgressCard } from "./ProgressCard";
export { DropOverlay } from "./DropOverlay";
