// The prize lists of the result ceremonies: read, grouped by seat, and the play's answers (the
// ceremony's stage, or the result screen's ok when no ceremony follows).
#include "state/GameplayPrizes.h"

#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "state/StateGameplay.h"
#include "system/CameraMgr.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kPrizeFadeMs = 1000;
constexpr uint32_t kPrizeAngelItem = 5;

}  // namespace

// Reads the whole list or nothing: records gather in a local vector and reach out only when every
// entry has been read. The entries value is written even on failure, and it counts the entries
// announced, not the records added.
bool ReadPrizeList(plat::CMsg& msg, PrizeListKind kind, std::vector<PrizeRecord>& out, uint32_t& entries) {
    entries = 0;
    CMsgReadU32(msg, entries);
    // The count is bounded before the loop, so a damaged message cannot make it run on.
    if (msg.IsBad() || entries > kPrizeMaxEntries) return false;
    std::vector<PrizeRecord> read;
    for (uint32_t i = 0; i < entries; ++i) {
        PrizeRecord record;
        char first[17] = {}, second[17] = {};
        // Angel lists carry no item id on the wire, so the fixed one is filled in; reading one
        // here would shift the names that follow.
        if (kind == PRIZE_ANGELS) record.itemId = kPrizeAngelItem;
        else CMsgReadU32(msg, record.itemId);
        msg >> first >> second;
        record.firstName = first;
        record.secondName = second;
        uint32_t repeat = 1;
        if (kind == PRIZE_PACKETS) {
            CMsgReadU8(msg, record.count);
        } else if (kind == PRIZE_PACKET_LIST) {
            // One entry stands for several equal records: a repeat of 3 adds three, each with a
            // count of 3. A repeat of 0 is accepted and adds none.
            CMsgReadU32(msg, repeat);
            if (repeat > kPrizeMaxRepeat) return false;
            record.count = static_cast<uint8_t>(repeat & 0xFF);
        }
        if (msg.IsBad()) return false;
        for (uint32_t r = 0; r < repeat; ++r) read.push_back(record);
    }
    out.insert(out.end(), read.begin(), read.end());
    return true;
}

void GroupPrizes(GameplayPrizeState& state, const std::array<std::string, 6>& seatNames,
                 const std::array<bool, 6>& seatTaken) {
    for (const PrizeRecord& record : state.records)
        for (size_t seat = 0; seat < seatNames.size(); ++seat) {
            // An empty seat has an empty name, which would otherwise match a record whose name is
            // empty.
            if (!seatTaken[seat]) continue;
            // Two separate tests, not a choice: a record goes to the first player's list and to
            // the second player's as well when both are seated. One that matches nobody is dropped
            // with the clear below.
            if (record.firstName == seatNames[seat]) state.byFirst[seat].push_back(record);
            if (record.secondName == seatNames[seat]) state.bySecond[seat].push_back(record);
        }
    // The rounds follow the longest list by first name; the lists by second name do not count.
    // With sizes 2, 0 and 3 there are 3 rounds.
    for (const auto& list : state.byFirst)
        if (list.size() > state.rounds) state.rounds = static_cast<uint32_t>(list.size());
    state.records.clear();
}

// --- the play ----------------------------------------------------------------------------------

void CStateGameplay::OnPacketPrizeNtf(CMsg& msg) {
    uint32_t entries = 0;
    if (!ReadPrizeList(msg, PRIZE_PACKETS, m_prizes.records, entries)) {
        LOG_WARNING("CStateGameplay::OnPacketPrizeNtf", "a prize list that does not read whole was dropped");
        return;
    }
    if (entries == 0) return EndWithoutCeremony();
    // The grouped flag is set by the first ceremony, so a later list cannot start another over it.
    if (!m_prizes.grouped) StartPrizeCeremony(false);
}

void CStateGameplay::OnPacketPrizeListNtf(CMsg& msg) {
    uint32_t entries = 0;
    if (!ReadPrizeList(msg, PRIZE_PACKET_LIST, m_prizes.records, entries)) {
        LOG_WARNING("CStateGameplay::OnPacketPrizeListNtf", "a prize list that does not read whole was dropped");
        return;
    }
    if (entries == 0) return EndWithoutCeremony();
    if (!m_prizes.grouped) StartPrizeCeremony(false);
}

void CStateGameplay::OnAngelPrizeNtf(CMsg& msg) {
    uint32_t entries = 0;
    if (!ReadPrizeList(msg, PRIZE_ANGELS, m_prizes.records, entries)) {
        LOG_WARNING("CStateGameplay::OnAngelPrizeNtf", "an angel list that does not read whole was dropped");
        return;
    }
    if (entries == 0) return EndWithoutCeremony();
    if (!m_prizes.grouped) StartPrizeCeremony(true);
}

// No ceremony follows: the result screen's ok goes on, or without one the play fades back to the
// room.
void CStateGameplay::EndWithoutCeremony() {
    if (m_pResultDlg) {
        EnableControl("ok", true);
        return;
    }
    if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(nullptr);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kPrizeFadeMs);
    // Only names the target; StepFadeHandOver makes the request once the fade started above has
    // gone black.
    m_nNextState = ROOM_STATE;
}

void CStateGameplay::StartPrizeCeremony(bool angel) {
    m_prizes.grouped = 1;
    // Names are copied along with a taken flag, so grouping does not touch the room or its
    // players.
    std::array<std::string, 6> names;
    std::array<bool, 6> taken{};
    if (const CRoomInfo* room = CRoomInfo::Instance())
        for (size_t seat = 0; seat < names.size(); ++seat)
            if (const CPlayerInfo* player = room->seatPlayers[seat]) {
                names[seat] = player->name;
                taken[seat] = true;
            }
    GroupPrizes(m_prizes, names, taken);
    if (CStatisticDlg* dialog = m_resultOwner.Dialog()) {
        // Has to come before the close below, while the dialog can still be asked whether the
        // record is wanted.
        if (dialog->WantsRecordSaved() && !m_bIsSpectator && m_pReplay) m_pReplay->WriteFile();
    }
    // The stage of the ceremony; MainStep runs its steps from here on.
    if (angel) m_prizes.angelCeremony = 1;
    else m_prizes.packetCeremony = 1;
    m_bPacketCeremony = angel ? 0 : 1;
    m_nAngelCeremony = angel ? 1 : 0;
    m_prizes.start = m_prizes.stepTime = LocalTimeNow();
    m_prizes.step = 0;
    m_prizes.steps.assign(1, 0);
    // A dialog held by m_resultOwner is closed through it; any other belongs to the play and is
    // deleted here. Mixing the two would free it twice or leak it.
    if (m_pResultDlg == m_resultOwner.Dialog()) m_resultOwner.Close();
    else delete m_pResultDlg;
    // With the pointer empty, StepDialogHandOver no longer holds the frame for the closed dialog.
    m_pResultDlg = nullptr;
}
