// The prize lists of the result ceremonies: read, grouped by seat, and the play's answers (the
// ceremony's stage, or the result screen's ok when no ceremony follows).
#include "state/play/GameplayPrizes.h"

#include <iterator>

#include "ControlLookup.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "state/play/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/SceneMgr.h"
#include "system/RuntimeLog.h"

namespace {

// Turns the prize messages after a song into a result ceremony. A message is read whole into
// m_prizes.records, the records are grouped under the seats whose players they name, and the stage
// is laid out for the steps MainStep then runs. A message that announces no entries takes the
// other way out, through EndWithoutCeremony. The packet and angel messages share this path and
// differ in their field layout and in the angel flag handed down. While m_prizes.grouped is set, a
// further message does not start the stage again. StartPrizeCeremony has to question the result
// dialog about saving the replay before it lets the dialog go.
constexpr uint32_t kPrizeFadeMs = 1000;
// Angel messages carry no item id on the wire, so ReadPrizeList gives each of their records this
// one.
constexpr uint32_t kPrizeAngelItem = 5;
constexpr const char* kPrizeStageIntro = "TransHongbao1";
// The angel ceremony keeps its dancers out of sight until its line-up calls them.
constexpr float kPrizeOutOfSight = 10000.0f;
constexpr int32_t kPrizeFacingCamera = 2;

// The red-packet ceremony's places by the number of dancers (rows) and dancer slot.
constexpr float kPrizePacketPlaces[6][6][3] = {
    {{12, 0, 40}},
    {{-10, 0, 40}, {30, 0, 40}},
    {{12, 0, 40}, {-26, 0, 2}, {47, 0, 2}},
    {{-10, 0, 40}, {30, 0, 40}, {-35, 0, -11}, {55, 0, -11}},
    {{12, 0, 40}, {-26, 0, 21}, {47, 0, 2}, {-56, 0, -33}, {77, 0, -33}},
    {{-10, 0, 40}, {30, 0, 40}, {-44, 0, 2}, {65, 0, 2}, {-70, 0, -33}, {90, 0, -33}},
};

// The idle groups of the player's action byte (0 to 7).
constexpr int kPrizeIdleByAction[8] = {0, 17, 17, 0, 17, 3, 17, 17};

// A null node or one without a parent is left alone, so callers can pass a dancer's avatar or
// companion without testing it first.
void PrizeDetach(CSceneNode* node) {
    if (node && node->m_pParent) node->m_pParent->RemoveChild(node);
}

}  // namespace

std::array<float, 3> PacketCeremonyPlace(int dancerCount, int slot) {
    // The slot must lie below the dancer count, not just below six: the unused cells of a shorter
    // row are zeros and no real places. With three dancers, slot 1 reads row 2 and gives (-26, 0,
    // 2), while slot 3 is refused and gives the origin.
    if (dancerCount < 1 || dancerCount > 6 || slot < 0 || slot >= dancerCount) return {0, 0, 0};
    const float* p = kPrizePacketPlaces[dancerCount - 1][slot];
    return {p[0], p[1], p[2]};
}

CeremonyIdle CeremonyIdleMotion(bool firstStyle, bool secondStyle, uint8_t action) {
    // The styles come before the action byte, and the first wins when both are set, so a dancer in
    // either style keeps its looping idle whatever the byte says. Without a style, action 5 plays
    // group 3 once and 255 falls past the table to the looping group 21.
    if (firstStyle) return {45, true};
    if (secondStyle) return {48, true};
    // An action byte beyond the table is read as no action.
    if (action >= std::size(kPrizeIdleByAction)) return {21, true};
    return {kPrizeIdleByAction[action], false};
}

bool ReadPrizeList(plat::CMsg& msg, PrizeListKind kind, std::vector<PrizeRecord>& out, uint32_t& entries) {
    entries = 0;
    CMsgReadU32(msg, entries);
    // The bound is tested before the loop, so a damaged count cannot drive it. `entries` keeps the
    // announced number even when the read is refused, so callers look at it only after a true
    // result.
    if (msg.IsBad() || entries > kPrizeMaxEntries) return false;
    // Records gather in a local list first; a failure in a later entry then leaves `out` as it
    // was, with the records of earlier messages still in it.
    std::vector<PrizeRecord> read;
    for (uint32_t i = 0; i < entries; ++i) {
        PrizeRecord record;
        char first[17] = {}, second[17] = {};
        if (kind == PRIZE_ANGELS) record.itemId = kPrizeAngelItem;
        else CMsgReadU32(msg, record.itemId);
        msg >> first >> second;
        record.firstName = first;
        record.secondName = second;
        // Stays 1 for the kinds without a repeat field, so each of their entries gives one record.
        uint32_t repeat = 1;
        if (kind == PRIZE_PACKETS) {
            CMsgReadU8(msg, record.count);
        } else if (kind == PRIZE_PACKET_LIST) {
            CMsgReadU32(msg, repeat);
            if (repeat > kPrizeMaxRepeat) return false;
            // The record keeps the repeat as its count, and the loop below also adds it that many
            // times: a repeat of 3 gives three equal records, each with count 3. The bound of 16
            // above means the mask loses nothing. A repeat of 0 adds no record.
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
            if (record.firstName == seatNames[seat]) state.byFirst[seat].push_back(record);
            // Tested apart from the first name, so one record can land in both tables. A record
            // that names no seated player lands in neither and is gone once the collected list is
            // cleared.
            if (record.secondName == seatNames[seat]) state.bySecond[seat].push_back(record);
        }
    // Taken over the first-name lists alone; lists of 2, 0 and 3 records raise the rounds to 3,
    // and a larger earlier value stays.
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
    if (!m_prizes.grouped) StartPrizeCeremony(false);
}

void CStateGameplay::OnPacketPrizeListNtf(CMsg& msg) {
    uint32_t entries = 0;
    if (!ReadPrizeList(msg, PRIZE_PACKET_LIST, m_prizes.records, entries)) {
        LOG_WARNING("CStateGameplay::OnPacketPrizeListNtf", "a prize list that does not read whole was dropped");
        return;
    }
    // The announced entries decide here, not the records made from them: one entry with repeat 0
    // adds no record but still starts the ceremony.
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
    // With the result screen up the player leaves through its button, so neither the fade nor the
    // state change below may happen yet.
    if (m_pResultDlg) {
        EnableControl("ok", true);
        return;
    }
    if (g_pCameraMgr) g_pCameraMgr->ClearCurrentCamera();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kPrizeFadeMs);
    m_nNextState = ROOM_STATE;
}

void CStateGameplay::StartPrizeCeremony(bool angel) {
    // Set before anything else, since the three message handlers test it to decide whether a
    // ceremony still has to be started.
    m_prizes.grouped = 1;
    std::array<std::string, 6> names;
    std::array<bool, 6> taken{};
    if (const CRoomInfo* room = CRoomInfo::Instance())
        for (size_t seat = 0; seat < names.size(); ++seat)
            if (const CPlayerInfo* player = room->seatPlayers[seat]) {
                // Names are copied by room seat, not by dancer slot, so the grouped lists are
                // indexed by seat as well.
                names[seat] = player->name;
                taken[seat] = true;
            }
    GroupPrizes(m_prizes, names, taken);
    // This has to come before the dialog is released below, because the dialog holds the answer.
    // Spectators write no replay.
    if (CStatisticDlg* dialog = m_resultOwner.Dialog()) {
        if (dialog->WantsRecordSaved() && !m_bIsSpectator && m_pReplay) m_pReplay->WriteFile();
    }
    // The stage of the ceremony; MainStep runs its steps from here on.
    SetUpCeremonyStage(angel);
    // Copies the start time SetUpCeremonyStage has just taken, so the first step and the ceremony
    // count from the same moment; the order of the two matters.
    m_prizes.stepTime = m_prizes.start;
    m_prizes.step = 0;
    m_prizes.steps.assign(1, 0);
    // A dialog held by m_resultOwner is closed through that owner, and only one from elsewhere is
    // deleted directly, which keeps it from being freed twice. The pointer is cleared in both
    // cases.
    if (m_pResultDlg == m_resultOwner.Dialog()) m_resultOwner.Close();
    else delete m_pResultDlg;
    m_pResultDlg = nullptr;
}

// The ceremony's stage: a fixed camera, the seat figures gone, every dancer with its name tag,
// its idle motion and its place (the red-packet places, or out of sight until the angel line-up).
void CStateGameplay::SetUpCeremonyStage(bool angel) {
    GameplayPrizeState& p = m_prizes;
    // The camera is made once and kept in the state; a later setup only aims it again.
    if (!p.camera) p.camera = new CCamera();
    p.camera->InitLookAt(plat::D3DXVECTOR3(2, 120, -257), plat::D3DXVECTOR3(15, -22, 187));
    if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(p.camera);
    if (angel) {
        p.angelCeremony = 1;
        CountGenderPairs();
    } else {
        p.packetCeremony = 1;
    }
    m_bPacketCeremony = angel ? 0 : 1;
    m_nAngelCeremony = angel ? 1 : 0;
    const CRoomInfo* room = CRoomInfo::Instance();
    CSceneNode* root = g_pSceneMgr ? g_pSceneMgr->GetRoot() : nullptr;
    CDancerMotionPort& port = DancerMotions();
    for (int i = 0; i < SEATS; ++i) {
        const size_t s = static_cast<size_t>(i);
        if (m_arrows[s]) m_arrows[s]->Show(false);
        // A reference to the array entry, so the null assigned after the delete clears the seat
        // itself and leaves no dangling pointer.
        if (CDancer*& figure = m_seatDancers[s]) {
            // Both nodes leave their scene parents while the figure still exists, since they are
            // reached through it.
            PrizeDetach(figure->avatar);
            PrizeDetach(figure->companion);
            figure->HideFloorDisc();
            figure->ResetHandTrails();
            if (m_nameTags[s]) m_nameTags[s]->Show(false);
            delete figure;
            figure = nullptr;
        }
        CDancer* d = m_dancers[s];
        // The loop runs over dancer slots, while the player record and the action byte belong to
        // seats, so the slot is translated first. A missing dancer gets SEATS, which fails the
        // range test on the next line and leaves no player.
        const uint8_t seat = d ? SeatOfDancer(d) : SEATS;
        const CPlayerInfo* r = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
        if (!d || !r) continue;
        ShowSeatTag(i, r->name, r->team, d == m_pOwnDancer);
        if (m_nameTags2[s]) m_nameTags2[s]->Show(true);
        // The seat's action byte: 255, or the punishment the PK wheel drew for it.
        const CeremonyIdle idle = CeremonyIdleMotion(r->angelFlag != 0, d->altPose != 0, m_replies.actionBytes[seat]);
        if (d->avatar)
            if (CMotionResource* motion = port.RandomMotion(idle.group, d->male))
                port.Play(d->avatar, motion, idle.loop ? 1 : 0, 1, 0, 0, -1, -1);
        PrizeDetach(d->companion);
        // The avatar may hang under another node; it moves straight under the scene root unless it
        // is there already.
        if (root && d->avatar && d->avatar->m_pParent != root) root->AttachChild(d->avatar);
        if (angel) {
            // The old place must be kept before the next line overwrites the offset; homeKept is
            // set after the loop to tell that these places are filled.
            p.home[s] = {d->stageOffset.x, d->stageOffset.z};
            d->stageOffset = plat::D3DXVECTOR3(kPrizeOutOfSight, -kPrizeOutOfSight, kPrizeOutOfSight);
        } else {
            // Looked up by slot i, not by seat, against the number of dancers in the play.
            const std::array<float, 3> place = PacketCeremonyPlace(m_nDancerCount, i);
            d->stageOffset = plat::D3DXVECTOR3(place[0], place[1], place[2]);
        }
        d->SetFacing(kPrizeFacingCamera);
        // Comes last, after the offset and the facing are both set.
        d->Update();
    }
    p.homeKept = angel ? 1 : 0;
    lobby::RestartEffect(kPrizeStageIntro);
    p.start = LocalTimeNow();
    if (m_modes.playMode == 2 || m_modes.playMode == 12) FreeHeartTracks();
    if (m_modes.playMode == 1 || m_modes.playMode == 7) m_pk.contestantA = m_pk.contestantB = -1;
    // The ceremony takes the stage from the song's playback.
    if (m_pReplay) m_pReplay->StopPlayback();
}
