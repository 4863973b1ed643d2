// What the root uses of the analysis flow.
export { useAnalysisFlow } from "./useAnalysisFlow";
export type { AnalysisFlow, AnalysisFlowInputs, PendingAnalysis } from "./useAnalysisFlow";
export { NewAnalysisDialog } from "./NewAnalysisDialog";
export { LandingPanel } from "./LandingPanel";
export { ProgressCard } from "./ProgressCard";
export { DropOverlay } from "./DropOverlay";
