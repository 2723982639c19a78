// The song result (4018) into the open result screen, and the hand-over once the screen has
// finished: the owner requests the state it chose, the play lets go of its dialog.
#include <algorithm>

#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/result/PartnerGameDlg.h"
#include "dialog/result/ResultRow.h"
#include "replay/ReplayRecord.h"
#include "state/play/GameplaySongResult.h"
#include "state/play/StateGameplay.h"
#include "store/AngelBadgeMgr.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t kResultsEndEvent = 7;
constexpr uint16_t kResultsWeddingTaskReq = 4042;

}  // namespace

void CStateGameplay::OnSongResultNtf(CMsg& msg) {
    CStatisticDlg* dialog = m_resultOwner.Dialog();
    if (!dialog || m_pResultDlg != dialog) return;
    CRoomInfo* room = CRoomInfo::Instance();
    SongResultLayout layout;
    layout.playMode = static_cast<uint8_t>(m_modes.playMode);
    layout.keyType = m_modes.keyType;
    layout.subMode = m_modes.subMode;
    layout.roomType = m_modes.roomType;
    layout.partnerGame = m_modes.partnerGame;
    SongResultMessage result;
    if (!ReadSongResult(msg, layout, result)) {
        LOG_WARNING("CStateGameplay::OnSongResultNtf", "a song result that does not read whole was dropped");
        return;
    }
    const SongResultLayout::Form form = layout.GetForm();
    m_finish.resultSeen = 0;
    if (form != SongResultLayout::ANGEL) m_finish.challengeResult = 255;
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->ownPlayer : nullptr;
    // The room's view of every block: names, teams and levels gained.
    for (SongResultRecord& record : result.records) {
        CPlayerInfo* player = room ? room->seatPlayers[record.seat] : nullptr;
        if (!player) continue;
        record.team = player->team;
        record.name = player->name;
        record.gender = player->gender;
        // The certification's single row is the own player's.
        if (form == SongResultLayout::ANGEL && own) {
            record.name = own->name;
            SongResultTakeAngelBadge(*own, record);
            // The certification's outcome is the angel challenge's state, passed or not.
            if (CAngelBadgeMgr* badges = CAngelBadgeMgr::Instance()) badges->m_bActive = record.angelBadgeFlag;
        }
        if (own && record.name == own->name && form == SongResultLayout::NORMAL)
            SongResultTakeOwnTotals(*own, layout.roomType, record);
        if (record.team == 255) continue;
        player->level = static_cast<uint16_t>(player->level + record.levelsGained);
        if (form == SongResultLayout::NORMAL) SongResultTakeCurrentPet(*player, layout.playMode, record);
        if (room && record.seat == room->ownSeat && form != SongResultLayout::NORMAL) m_finish.challengeResult = record.challengeByte;
    }
    if (form == SongResultLayout::NORMAL && layout.challengeKind == 3 && room && room->ownSeat < CRoomInfo::SEAT_COUNT)
        for (const SongResultRecord& record : result.records)
            if (record.seat == room->ownSeat) m_finish.challengeResult = record.challengeByte;
    if (form != SongResultLayout::ANGEL) {
        // The result code is the room's gift-time flag: while set, ok waits for the gift
        // countdown. The tail's low byte picks the growth line the experience shows.
        m_finish.resultCode = result.resultCode;
        if (room) room->giftTimeFlag = result.resultCode;
        dialog->SetGrowthKind(static_cast<uint8_t>(result.tail & 0xFFu));
    }
    dialog->SetGiftCountdown(room ? room->giftTimeFlag : 0);
    dialog->SetExtraValue(static_cast<int32_t>(result.count));
    if (m_pReplay) {
        m_pReplay->AddEvent(GetPlayTime(), -1, kResultsEndEvent, 0, 0, 0, 0);
        if (!m_bIsSpectator && form != SongResultLayout::ANGEL) m_pReplay->StartPlayback();
    }
    std::vector<SongResultRecord> order;
    bool draw = false;
    if (form == SongResultLayout::PK) order = SongResultPkOrder(result.records, draw);
    else if (form == SongResultLayout::ANGEL) order = result.records;
    else if (m_modes.playMode == 11) order = SongResultFreeOrder(result.records);
    else order = SongResultTeamOrder(result.records);
    int row = 0;
    int32_t best = 0;
    for (const SongResultRecord& record : order) {
        if (record.team == 255 && form != SongResultLayout::ANGEL) continue;
        ResultRow shown = SongResultToRow(record, layout.playMode);
        if (form == SongResultLayout::PK && own && record.name == own->name) {
            best = std::max(best, record.score);
            dialog->SetBestScore(best);
        }
        dialog->ShowResult(shown, row++);
    }
    m_finish.pkDraw = draw ? 1 : 0;
    if (form == SongResultLayout::PK) {
        if (!draw) dialog->MarkFirstRowSeven();
        HideControl("win2");
        dialog->HideBannersWhenAllFirst();
    } else if (m_modes.playMode == 8 && m_nDancerCount == SEATS) {
        dialog->MarkFirstRowSeven();
    }
    if (form != SongResultLayout::ANGEL) m_finish.resultFlag = dialog->IsNoneRanked() ? 1 : 0;
    // The room's pending result is in.
    if (form == SongResultLayout::NORMAL && room) room->songResultFlag = 0;
    if (form == SongResultLayout::COUPLE) {
        if (room && room->roomKind == 4)
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(0, 1, 0, false);
                ui->SetMessageBoxString(m_finish.weddingTaskDone ? "婚礼任务完成" : "婚礼任务失败");
            }
        // Which seats danced and are among the shown results.
        CMsg task(kResultsWeddingTaskReq);
        for (int seat = 0; seat < SEATS; ++seat) {
            const CPlayerInfo* player = room ? room->seatPlayers[seat] : nullptr;
            bool shown = false;
            for (const SongResultRecord& record : order)
                shown = shown || (player && record.team != 255 && record.name == player->name);
            const bool danced = m_seatSlot[static_cast<size_t>(seat)] != NONE && m_dancers[m_seatSlot[static_cast<size_t>(seat)]];
            CMsgWriteU8(task, danced && shown ? 0xFE : 0xFF);
        }
        SendToServer(task, 0);
    }
    m_finish.resultsDone = 1;
}

// The result screen's hand-over: true while the screen holds the frame.
bool CStateGameplay::StepResultOwner() {
    if (m_modes.partnerGame && !m_finish.resultFlag) {
        // The partner game follows the results at once and chooses where the play goes.
        const int32_t win = m_resultOwner.ProcessHandOver(m_bIsSpectator ? nullptr : m_pReplay);
        if (win < 0) return true;
        m_pResultDlg = nullptr;
        m_pPartnerDlg = new CPartnerGameDlg(static_cast<uint8_t>(win));
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
        if (CRoomInfo* room = CRoomInfo::Instance()) room->inRoom = 1;
        return true;
    }
    const CStatisticOwner::Step step = m_resultOwner.Process(m_bIsSpectator ? nullptr : m_pReplay);
    if (step != CStatisticOwner::STEP_DONE) return true;
    m_pResultDlg = nullptr;
    m_nNextState = m_resultOwner.GetRequestedState();
    if (m_modes.roomType == 3) {
        m_nNextState = HALL_STATE;
        RequestNextState();
    }
    m_bLeaveRequested = 1;  // the owner asked for the next state
    m_song.songEndHandled = 0;
    return true;
}
