// The root: holds what more than one pane needs (the shown record, the batch-delete
// state, the open dialogs), derives the per-record checks, and hands each pane and
// dialog what it shows.
import { useCallback, useEffect, useMemo, useState } from "react";
import { AppLayout } from "../components/AppLayout";
import { Modal } from "../components/Modal";
import { buyersOfRecord } from "../lib/checks";
import { useToast } from "../lib/toast";
import type { DuplicateCheckResult } from "../lib/types";
import { DropOverlay, NewAnalysisDialog, useAnalysisFlow } from "../features/analysis";
import { BuyerSelectionDialog, BuyerSettingsDialog, useBuyerSettings } from "../features/buyers";
import { ChangelogDialog } from "../features/changelog";
import { DemoModeProvider } from "../features/demo-mode";
import { ContactServicePanel, SidebarMenu, useWelcomeGuide, WelcomeGuide } from "../features/guide";
import { Sidebar, useBatchDelete, useHistory } from "../features/history";
import { UpdateDialog, useUpdater } from "../features/update";
import { MainPanel } from "./MainPanel";
import { useBuyerResults } from "./useBuyerResults";
import { useDuplicateResults } from "./useDuplicateResults";

export default function App() {
  return (
    <DemoModeProvider>
      <AppContent />
    </DemoModeProvider>
  );
}

function AppContent() {
  const toast = useToast();
  const history = useHistory();
  const { records, deleteRecord, updateRecordRemark } = history;
  const buyerSettings = useBuyerSettings();
  const { buyers, hasBuyerConfig } = buyerSettings;
  const updater = useUpdater();
  const guide = useWelcomeGuide();
  const flow = useAnalysisFlow({
    hasBuyerConfig,
    addRecord: history.addRecord,
    checkDuplicatesForResult: history.checkDuplicatesForResult,
  });
  const batch = useBatchDelete(records, history.deleteRecords);

  const [selectedRecordId, setSelectedRecordId] = useState<string | null>(null);
  const [isBuyerSettingsOpen, setBuyerSettingsOpen] = useState(false);
  const [isContactOpen, setContactOpen] = useState(false);
  const [isChangelogOpen, setChangelogOpen] = useState(false);

  // The shown record: kept while it exists, else the newest one, else none.
  useEffect(() => {
    if (records.length === 0) {
      if (selectedRecordId !== null) setSelectedRecordId(null);
    } else if (!records.some((r) => r.id === selectedRecordId)) {
      setSelectedRecordId(records[0].id);
    }
  }, [records, selectedRecordId]);

  const getDuplicateResult = useDuplicateResults(records);

  const { resultOf: buyerResultOf, getBuyerMismatchResult } = useBuyerResults(records, buyers);

  const selectedRecord = useMemo(() => records.find((r) => r.id === selectedRecordId) ?? null, [records, selectedRecordId]);
  const selectedDuplicateResult: DuplicateCheckResult | null = selectedRecord ? getDuplicateResult(selectedRecord.id) : null;
  const selectedBuyerResult = selectedRecord ? buyerResultOf(selectedRecord.id) : null;
  const selectedRecordBuyers = useMemo(
    () => (selectedRecord ? buyersOfRecord(selectedRecord, buyers) : []),
    [selectedRecord, buyers],
  );

  const onDeleteRecord = useCallback(
    (id: string) => {
      deleteRecord(id);
      toast.success("记录已删除");
    },
    [deleteRecord, toast],
  );
  const openBuyerSettings = useCallback(() => setBuyerSettingsOpen(true), []);
  const openContact = useCallback(() => setContactOpen(true), []);
  const openChangelog = useCallback(() => setChangelogOpen(true), []);
  const checkFromMenu = updater.checkFromMenu;
  const onCheckUpdate = useCallback(() => void checkFromMenu(), [checkFromMenu]);

  const { startFolderAnalysis, chooseFilesAndAnalyse } = flow;
  const onSelectFolder = useCallback(() => void startFolderAnalysis(), [startFolderAnalysis]);
  const onSelectFiles = useCallback(() => void chooseFilesAndAnalyse(), [chooseFilesAndAnalyse]);

  const menu = useMemo(
    () => (
      <SidebarMenu
        onOpenBuyerSettings={openBuyerSettings}
        onOpenGuide={guide.openGuide}
        onOpenContactService={openContact}
        onOpenChangelog={openChangelog}
        onCheckUpdate={onCheckUpdate}
      />
    ),
    [openBuyerSettings, guide.openGuide, openContact, openChangelog, onCheckUpdate],
  );

  return (
    <DropOverlay isDragging={flow.isDragging}>
      <AppLayout
        sidebar={
          <Sidebar
            records={records}
            selectedRecordId={selectedRecordId}
            onSelectRecord={setSelectedRecordId}
            onDeleteRecord={onDeleteRecord}
            onUpdateRecordRemark={updateRecordRemark}
            onNewAnalysis={flow.openNewAnalysis}
            loading={flow.isBusy}
            getDuplicateResult={getDuplicateResult}
            getBuyerMismatchResult={getBuyerMismatchResult}
            {...batch}
            menu={menu}
          />
        }
        main={
          <MainPanel
            selectedRecord={selectedRecord}
            duplicateResult={selectedDuplicateResult}
            buyerMismatchResult={selectedBuyerResult}
            selectedRecordBuyers={selectedRecordBuyers}
            loading={flow.loading}
            progress={flow.progress}
            isProcessing={flow.isProcessing}
            onSelectFolder={onSelectFolder}
            onSelectFiles={onSelectFiles}
            isDragging={flow.isDragging}
          />
        }
      />
      <NewAnalysisDialog
        isOpen={flow.isNewAnalysisOpen}
        isBusy={flow.isBusy}
        onSelectFolder={onSelectFolder}
        onSelectFiles={onSelectFiles}
        onClose={flow.closeNewAnalysis}
      />
      <BuyerSettingsDialog
        isOpen={isBuyerSettingsOpen}
        onClose={() => setBuyerSettingsOpen(false)}
        buyers={buyers}
        onAddBuyer={buyerSettings.addBuyer}
        onUpdateBuyer={buyerSettings.updateBuyer}
        onDeleteBuyer={buyerSettings.deleteBuyer}
      />
      <BuyerSelectionDialog
        isOpen={flow.isBuyerSelectionOpen}
        onClose={flow.cancelPendingAnalysis}
        onConfirm={(chosen) => void flow.confirmPendingAnalysis(chosen)}
        buyers={buyers}
      />
      <Modal isOpen={isContactOpen} onClose={() => setContactOpen(false)} title="联系客服">
        <ContactServicePanel />
      </Modal>
      <WelcomeGuide isOpen={guide.isOpen} onClose={guide.closeGuide} />
      <UpdateDialog
        isOpen={updater.showUpdateModal}
        updateInfo={updater.updateInfo}
        status={updater.status}
        progress={updater.progress}
        errorMessage={updater.errorMessage}
        onStartUpdate={() => void updater.startDownloadAndInstall()}
        onSkip={updater.skipVersion}
        onRemindLater={updater.remindLater}
        onClose={updater.closeModal}
        isWindows={updater.isWindows}
      />
      <ChangelogDialog isOpen={isChangelogOpen} onClose={() => setChangelogOpen(false)} />
    </DropOverlay>
  );
}
