/*
 * Carries one result dialog from its creation to its end for a play state. Open starts a fresh
 * dialog and clears the outcome of the last one. The frame call is then either Process, which
 * waits for the fade, or ProcessHandOver, which does not. Both write the replay before they delete
 * the dialog, because WriteReplay reads its flags.
 */
#include "dialog/result/StatisticOwner.h"

#include "BackgroundMgr.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "replay/ReplayRecord.h"
#include "system/RuntimeLog.h"

CStatisticOwner::~CStatisticOwner() = default;

CStatisticDlg* CStatisticOwner::Open(uint8_t playMode, uint8_t songEndResult, uint8_t songEndPet, uint8_t emblemWon,
                                     uint8_t kept, uint8_t songEndPlain, uint8_t spectator) {
    // The old dialog goes first: the assignment alone would destroy it only after the new one had
    // been constructed.
    m_dlg.reset();
    m_dlg = std::make_unique<CStatisticDlg>(playMode, songEndResult, songEndPet, emblemWon, kept, songEndPlain);
    m_dlg->SetStateFlag(spectator);
    m_nRequested = -1;
    m_bWroteReplay = false;
    return m_dlg.get();
}

void CStatisticOwner::Forward(plat::CMsg& msg) {
    if (m_dlg) m_dlg->OnMessage(msg);
}

CStatisticOwner::Step CStatisticOwner::Process(CReplayRecord* replay) {
    if (!m_dlg) return STEP_NONE;
    m_dlg->Process();
    if (!m_dlg->IsClosed()) return STEP_RUNNING;
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    // Both must hold, a running fade that has reached black; without a UI manager there is no fade
    // to wait for.
    if (ui && !(ui->IsFading() && ui->IsFadedOut())) return STEP_RUNNING;
    WriteReplay(replay);
    m_nRequested = m_dlg->GetNextState();
    // A dialog that chose no state leaves the move to the play state.
    if (m_nRequested >= 0) {
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nRequested);
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nRequested);
    }
    m_dlg.reset();
    // OK locked the dialog layer for the fade; the next dialog there must take input again.
    if (CVogUIMgr* layers = CVogUIMgr::Instance()) layers->EnableDialogScreen(true);
    return STEP_DONE;
}

int32_t CStatisticOwner::ProcessHandOver(CReplayRecord* replay) {
    if (!m_dlg) return -1;
    m_dlg->Process();
    if (!m_dlg->IsClosed()) return -1;
    WriteReplay(replay);
    const int32_t win = m_dlg->HasWon() ? 1 : 0;
    m_dlg.reset();
    return win;
}

void CStatisticOwner::WriteReplay(CReplayRecord* replay) {
    // The dialog is dereferenced without a test, so callers check it first.
    if (!m_dlg->WantsRecordSaved() || m_dlg->IsSpectator() || replay == nullptr) return;
    replay->WriteFile();
    m_bWroteReplay = !replay->WrittenPath().empty();
    if (!m_bWroteReplay) LOG_WARNING("CStatisticOwner", "the replay could not be written");
}
