// The game-start messages of the waiting room, the start countdown and the leave answer. A
// start is read whole into a local record and only then stored in the room object, so a damaged
// or impossible message changes nothing.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "2DControl/CtlButton.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomPkValues.h"
#include "data/RoomInfo.h"
#include "sound/SoundPlayer.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"

namespace {

using NoteRecord = std::vector<uint8_t>;

// Subtracted from each song number of the second start message before it is stored; 16777220
// becomes 5.
constexpr int32_t kStartSongOffset = 16777215;
// Marks a new seat that takes over nobody and is left empty.
constexpr uint8_t kStartNoSource = 255;

// What a start message carries besides its result; filled while reading, stored once it is whole.
struct RoomStartForm {
    uint8_t flag = 0;
    // The "has" members record which optional parts were read. The storing step tests them, so a
    // part absent from the message leaves the room's earlier value in place.
    bool hasFlag = false;
    std::array<NoteRecord, RoomStartData::SLOTS> first;
    // A second note record for the same slot. Some starts choose between the two by the keyboard
    // mode and others keep both, the second one as the alternative notes.
    std::array<NoteRecord, RoomStartData::SLOTS> second;
    int32_t count = 0;
    std::array<int32_t, RoomStartData::SLOTS> songs{};
    // For each new seat, the old place its player comes from, or kStartNoSource.
    std::array<uint8_t, RoomStartData::SEATS> sources{};
    uint8_t level = 0;
    bool hasGrid = false;
    uint8_t rows = 0, cols = 0;
    std::vector<uint8_t> cells;
    bool hasPet = false;
    int32_t petScore = 0;
    uint8_t petFlag = 0;
    bool hasGems = false;
    std::array<uint8_t, RoomStartData::SEATS> gems{};
    int32_t series = 0;
    bool hasMonster = false;
    int32_t monsterA = 0, monsterB = 0;
    bool hasSeed = false;
    std::array<uint8_t, RoomStartData::SEATS> seatValues{};
    uint32_t seed = 0;
    bool hasFamily = false;
    std::array<uint8_t, RoomStartData::SEATS> family{};
};

bool StartReadRecord(CMsg& msg, NoteRecord& record) {
    // The size is tested before the record is resized, so a short message leaves the record empty.
    // The caller then rejects the start.
    if (msg.GetRemaining() < RoomStartData::NOTE_RECORD_BYTES) {
        msg.ReadData(nullptr, msg.GetRemaining() + 1);  // marks the message bad
        return false;
    }
    record.resize(RoomStartData::NOTE_RECORD_BYTES);
    msg.ReadData(record.data(), record.size());
    return !msg.IsBad();
}

// Runs through the full count even if the message turns bad on the way and reports it at the end.
// Some callers ignore the answer because they test the message themselves afterwards.
bool StartReadBytes(CMsg& msg, uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) CMsgReadU8(msg, bytes[i]);
    return !msg.IsBad();
}

// The team counts of the seated players: pairs, triples or three pairs.
}  // namespace

// Returns 3 for three pairs, 1 for two teams of two, 2 for two teams of three and 0 otherwise.
// With pairsOfOne, one against one also counts as 1. Players whose team is not 1 to 3 are left
// out.
int32_t CStateRoom::TeamModeOf(const CRoomInfo& room, bool pairsOfOne) {
    int t[4] = {};
    for (int s = 0; s < CRoomInfo::PLAY_SEATS; ++s)
        if (const CPlayerInfo* player = room.seatPlayers[s]; player && player->team >= 1 && player->team <= 3)
            ++t[player->team];
    const int a = t[1], b = t[2], c = t[3];
    // True when two of the three teams have n players, whatever the size of the third: counts 2, 2
    // and 1 give mode 1.
    auto twoOf = [&](int n) { return (a == n && b == n) || (a == n && c == n) || (b == n && c == n); };
    // Must come first, since 2, 2 and 2 would also satisfy the test for two pairs below.
    if (a == 2 && b == 2 && c == 2) return 3;
    if (twoOf(2)) return 1;
    if (pairsOfOne && twoOf(1)) return 1;
    if (twoOf(3)) return 2;
    return 0;
}

namespace {

// Gives 1 when no team mixes genders and both genders are present. Two men against two women give
// 1 and two teams of men give 0. An empty team changes nothing, and a gender other than 1 counts
// as female.
uint8_t StartGenderBattle(const CRoomInfo& room) {
    bool male = false, female = false;
    for (int team = 1; team <= 3; ++team) {
        bool teamMale = false, teamFemale = false;
        for (int s = 0; s < CRoomInfo::PLAY_SEATS; ++s) {
            const CPlayerInfo* player = room.seatPlayers[s];
            if (!player || player->team != team) continue;
            (player->gender == 1 ? teamMale : teamFemale) = true;
        }
        if (teamMale && teamFemale) return 0;
        male = male || teamMale;
        female = female || teamFemale;
    }
    return male && female ? 1 : 0;
}

// The own player's device (1 keyboard, 0 dance mat); another player's as the seat brought it.
uint8_t StartDevice(const CRoomInfo& room, const CPlayerInfo* player) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // The own player is recognised by pointer, and his device comes from the room's current
    // keyboard mode instead of his seat record.
    if (players && player == players->GetOwnPlayer()) return room.keyboardMode;
    return player ? player->seatByteA : 0;
}

bool StartLocalHasBaby() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players && players->GetOwnPlayer() && players->GetOwnPlayer()->petChild;
}

// Key types 3 and 4 send no leading flag byte. OnGameStartNtf and OnGameStart6Ntf also use this to
// tell whether a second note record follows, so a wrong answer would shift the fields read after
// it.
bool StartKeyTypeHasFlag(uint8_t keyType) { return keyType != 3 && keyType != 4; }

void StartPlaySound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

}  // namespace

// The code is the index into the texts, so their order is fixed by the server's codes. Code 0,
// code 5 and codes outside the table have no text and show the box without setting one.
// RejectStart relies on this by passing 0.
void CStateRoom::ShowStartRefusal(int32_t code) {
    static const char* const kTexts[] = {
        nullptr,
        "无法开局,有人尚未准备!",
        "无法开局,请检查组队情况!",
        "无法开局,组队模式下必须使用相同的游戏设备!",
        "歌曲错误，请尝试其他歌曲",
        nullptr,
        "伙伴模式无法开启",
        "家族模式无法开启，请检查组队情况",
        "房间内人数少于3人，请先邀请其他玩家",
        "房间中有10级以下的玩家，无法开始游戏！",
        "无法生成怪兽数据！",
        "游戏人数不正确",
        "挑战次数已用尽",
    };
    // Sets the start button to the opposite of what StartTail gives it when a start goes through.
    if (auto* start = dynamic_cast<Ctl2D::CCtl3StateButton*>(Control("start"))) start->SetChecked(true);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    ui->MessageBox(1, 0, 0, false);
    if (code > 0 && code < static_cast<int32_t>(std::size(kTexts)) && kTexts[code]) ui->SetMessageBoxString(kTexts[code]);
}

// False means the refusal or the damaged message has already been shown to the player, so the
// caller simply returns.
bool CStateRoom::AcceptStartResult(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) {
        RejectStart(msg, "no result");
        return false;
    }
    if (result != 0) {
        ShowStartRefusal(result);
        return false;
    }
    return true;
}

void CStateRoom::RejectStart(CMsg& msg, const char* why) {
    LOG_WARNING("CStateRoom::OnMessage", "game start " + std::to_string(msg.GetID()) + " rejected: " + why);
    ShowStartRefusal(0);
}

// The common end of the start handlers. They choose the next state before calling it, and its
// roster is a copy of the seats as they stand now, so a change of seats must be done beforehand,
// as OnGameStart2Ntf does.
void CStateRoom::StartTail(bool stopMusic) {
    CRoomInfo* room = CRoomInfo::Instance();
    m_bSwitchBackground = 1;
    m_bLeaving = 1;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->FadeOut(1000);
    if (auto* start = dynamic_cast<Ctl2D::CCtl3StateButton*>(Control("start"))) start->SetChecked(false);
    if (ui) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("游戏开始……");
    }
    if (stopMusic)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
    if (!room) return;
    // The play reads the room type from here: the angel, hunt and lean branches follow it.
    room->playRoomType = RoomType(*room);
    for (int s = 0; s < SEATS; ++s) {
        RoomStartData::RosterEntry& entry = room->startData.roster[s];
        // Reset first, so that a seat now empty does not keep the player of an earlier start.
        entry = {};
        if (CPlayerInfo* player = room->seatPlayers[s]) {
            entry.name = player->name;
            entry.team = player->team;
            entry.device = StartDevice(*room, player);
        }
    }
    // Goes over the whole seat array, whereas the roster above stops at SEATS.
    for (CPlayerInfo* player : room->seatPlayers)
        if (player) player->motionByte = 255;
}

void CStateRoom::OnGameStartNtf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // The layout of the message depends on these three values of the room, not on marks in the
    // message itself. The reads below must therefore keep their order and conditions.
    const uint8_t type = RoomType(*room), keyType = KeyType(*room), mode = PlayMode(*room);
    RoomStartData& data = room->startData;
    room->ClearRecordList();
    if (type == 0 && keyType == 0) {
        data.specialNotesB = (mode == 0 || mode == 2 || mode == 11 || mode == 12) ? 1 : 0;
        data.specialNotesC = 0;
    }
    if (!AcceptStartResult(msg)) return;
    if (type != 2) StartPlaySound(239);
    RoomStartForm f;
    // The second note record is present only for key types with a flag, and not in rooms of type
    // 4.
    const bool hasB = StartKeyTypeHasFlag(keyType) && type != 4;
    if (StartKeyTypeHasFlag(keyType)) {
        CMsgReadU8(msg, f.flag);
        f.hasFlag = true;
    }
    if (type != 2 && !StartReadRecord(msg, f.first[0])) return RejectStart(msg, "short note record");
    if (hasB && !StartReadRecord(msg, f.second[0])) return RejectStart(msg, "short note record");
    if (mode == 5) {
        CMsgReadU8(msg, f.rows);
        CMsgReadU8(msg, f.cols);
        // The product is formed as size_t and compared with the bytes left before the cells are
        // allocated. A grid of 10 by 20 needs 200 bytes; with fewer left the start is rejected.
        const size_t cells = size_t{f.rows} * f.cols;
        if (msg.IsBad() || cells > msg.GetRemaining()) return RejectStart(msg, "grid larger than its bytes");
        f.cells.resize(cells);
        if (!StartReadBytes(msg, f.cells.data(), cells)) return RejectStart(msg, "short grid");
        f.hasGrid = true;
    }
    if (mode == 6) {
        CMsgReadU32(msg, f.petScore);
        CMsgReadU8(msg, f.petFlag);
        f.hasPet = true;
    }
    if (mode == 8) {
        StartReadBytes(msg, f.gems.data(), f.gems.size());
        CMsgReadU32(msg, f.series);
        f.hasGems = true;
    }
    // Rooms of type 2 carry these two values and have no first note record.
    if (type == 2) {
        CMsgReadU32(msg, f.monsterA);
        CMsgReadU32(msg, f.monsterB);
        f.hasMonster = true;
    }
    // Rooms of this kind may carry the seats' values and the game seed after the fields; a start
    // without them is still a start (nothing on the dance's way reads them).
    if (RoomKind(*room) == NO_DROP_ROOM_KIND && !msg.IsBad() &&
        msg.GetRemaining() >= f.seatValues.size() + sizeof(uint32_t)) {
        StartReadBytes(msg, f.seatValues.data(), f.seatValues.size());
        CMsgReadU32(msg, f.seed);
        f.hasSeed = true;
    }
    if (msg.IsBad()) return RejectStart(msg, "message ended early");

    // From here on the message is whole and nothing is rejected any more; the values read are now
    // stored in the room.
    if (f.hasFlag) data.specialNotesA = f.flag ? 1 : 0;
    // Comes after the flag has been stored because it overrides it for these modes.
    if (mode == 7 || GameKind(*room) == 4) data.specialNotesA = 0;
    if (f.hasGrid) {
        data.gridRows = f.rows;
        data.gridCols = data.gridCols2 = f.cols;
        data.gridCells = std::move(f.cells);
    }
    if (f.hasPet) {
        // The score is dropped when the own player has a pet child; the flag is stored either way.
        data.petScore = StartLocalHasBaby() ? 0 : f.petScore;
        data.petFlag = f.petFlag;
    }
    if (f.hasGems) {
        data.gemPlaces = f.gems;
        data.seriesValue = f.series;
    }
    if (f.hasMonster) {
        room->monster.Forward1(f.monsterA);
        room->monster.Forward2(f.monsterB);
    }
    if (f.hasSeed) {
        data.seatValues = f.seatValues;
        room->SetGameSeed(f.seed);
    }
    const bool keyboard = room->keyboardMode != 0;
    // Keyboard players take the second record if the message had one. Otherwise the first is used.
    data.noteInfo[0] = (keyboard && hasB) ? f.second[0] : f.first[0];
    data.teamMode = TeamModeOf(*room, true);
    // The result's win test counts teams when the dance starts in a team mode.
    room->teamPlayFlag = data.teamMode;
    m_nNextStateId = DANCE_PLAY_STATE;
    StartTail(true);
    if (type == 2) StartPlaySound(297);
}

void CStateRoom::OnGameStart2Ntf(CMsg& msg, bool pairs) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    RoomStartData& data = room->startData;
    room->ClearRecordList();
    if (!AcceptStartResult(msg)) return;
    RoomStartForm f;
    if (StartKeyTypeHasFlag(KeyType(*room))) {
        CMsgReadU8(msg, f.flag);
        f.hasFlag = true;
    }
    // The count tells how many slots carry note records. It is checked against SLOTS before it
    // bounds the loop, since it indexes the fixed arrays.
    CMsgReadU32(msg, f.count);
    if (msg.IsBad()) return RejectStart(msg, "message ended early");
    if (f.count < 0 || f.count > RoomStartData::SLOTS) return RejectStart(msg, "more songs than slots");
    for (int32_t i = 0; i < f.count; ++i) {
        if (!StartReadRecord(msg, f.first[i])) return RejectStart(msg, "short note record");
        if (pairs && !StartReadRecord(msg, f.second[i])) return RejectStart(msg, "short note record");
    }
    // The song numbers are read for the full number of slots, whatever the count says.
    for (int32_t& song : f.songs) CMsgReadU32(msg, song);
    StartReadBytes(msg, f.sources.data(), f.sources.size());
    CMsgReadU8(msg, f.level);
    if (msg.IsBad()) return RejectStart(msg, "message ended early");
    // Each source will index the old seats, so a value that is neither 255 nor a seat rejects the
    // start before anything is moved.
    for (uint8_t source : f.sources)
        if (source != kStartNoSource && source >= SEATS) return RejectStart(msg, "source place is not a seat");

    if (f.hasFlag) data.specialNotesA = f.flag ? 1 : 0;
    // Copies the whole array, so slots beyond the count become empty and keep nothing from an
    // earlier start.
    data.noteInfo = f.first;
    if (pairs) data.noteInfoAlt = f.second;
    for (int i = 0; i < RoomStartData::SLOTS; ++i) data.randomSongs[i] = f.songs[i] - kStartSongOffset;
    // New seat i takes the player of old place sources[i]; own and master places follow their players.
    std::array<CPlayerInfo*, SEATS> moved{};
    // Both begin with the old seat and keep it if no source names that seat.
    uint8_t own = room->ownSeat, master = room->masterSeat;
    bool ownMoved = false, masterMoved = false;
    for (int i = 0; i < SEATS; ++i) {
        const uint8_t source = f.sources[i];
        if (source == kStartNoSource) continue;
        // The players are gathered in a separate array because the old seats must stay readable
        // until the last source is resolved. With sources 2, 255, 0 the players of seats 0 and 2
        // change places and seat 1 is emptied; an own seat of 0 becomes 2.
        moved[i] = room->seatPlayers[source];
        if (!ownMoved && source == room->ownSeat) {
            own = static_cast<uint8_t>(i);
            ownMoved = true;
        }
        if (!masterMoved && source == room->masterSeat) {
            master = static_cast<uint8_t>(i);
            masterMoved = true;
        }
    }
    std::copy(moved.begin(), moved.end(), room->seatPlayers);
    room->ownSeat = own;
    room->masterSeat = master;
    m_byMasterSeat = master;
    data.level = f.level;
    m_nNextStateId = DANCE_PLAY_STATE;
    // Called after the move, so the roster lists the new seats. The music is left playing here,
    // unlike in the other starts.
    StartTail(false);
    data.genderBattle = StartGenderBattle(*room);
    if (!pairs) FillRoomPkFromStart(*room);
}

void CStateRoom::OnGameStart3Ntf(CMsg& msg, bool separate) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    RoomStartData& data = room->startData;
    if (!AcceptStartResult(msg)) return;
    RoomStartForm f;
    if (StartKeyTypeHasFlag(KeyType(*room))) {
        CMsgReadU8(msg, f.flag);
        f.hasFlag = true;
    }
    if (!StartReadRecord(msg, f.first[0]) || !StartReadRecord(msg, f.second[0]))
        return RejectStart(msg, "short note record");
    if (f.hasFlag) data.specialNotesA = f.flag ? 1 : 0;
    // With separate set both records are stored side by side; otherwise the keyboard mode picks
    // one of them.
    if (separate) {
        data.noteInfo[0] = f.first[0];
        data.noteInfoAlt[0] = f.second[0];
    } else {
        data.noteInfo[0] = room->keyboardMode != 0 ? f.second[0] : f.first[0];
    }
    m_nNextStateId = DANCE_PLAY_STATE;
    StartTail(true);
}

void CStateRoom::OnGameStart5Ntf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    RoomStartData& data = room->startData;
    if (!AcceptStartResult(msg)) return;
    // Sub-modes beyond 9 have no play layout.
    if (room->qkSubMode > 9) return RejectStart(msg, "arrow-sequence sub-mode without a layout");
    RoomStartForm f;
    CMsgReadU32(msg, f.seed);
    const int32_t teamMode = TeamModeOf(*room, false);
    // The family places are sent only for two teams of three in sub-mode 9. The team mode is
    // worked out from the seats before reading, because it decides whether these bytes exist.
    if (teamMode == 2 && room->qkSubMode == 9) {
        StartReadBytes(msg, f.family.data(), f.family.size());
        f.hasFamily = true;
    }
    if (msg.IsBad()) return RejectStart(msg, "message ended early");
    // The seed is stored twice, as the series value and as the game seed.
    data.seriesValue = static_cast<int32_t>(f.seed);
    room->SetGameSeed(f.seed);
    data.teamMode = teamMode;
    if (f.hasFamily) data.familyPlaces = f.family;
    m_nNextStateId = SEQUENCE_PLAY_STATE;
    StartTail(true);
    data.sequenceStarted = 1;
}

void CStateRoom::OnGameStart6Ntf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    RoomStartData& data = room->startData;
    if (!AcceptStartResult(msg)) return;
    StartPlaySound(239);
    RoomStartForm f;
    // The flag is read here for all key types, unlike in the starts above.
    CMsgReadU8(msg, f.flag);
    if (!StartReadRecord(msg, f.first[0])) return RejectStart(msg, "short note record");
    if (StartKeyTypeHasFlag(KeyType(*room)) && !StartReadRecord(msg, f.second[0]))
        return RejectStart(msg, "short note record");
    // The partner kind of the key mode carries the pet's score and flag, as the pet dance does.
    if (room->variantSubKind == 3) {
        CMsgReadU32(msg, f.petScore);
        CMsgReadU8(msg, f.petFlag);
        f.hasPet = true;
    }
    if (msg.IsBad()) return RejectStart(msg, "message ended early");
    data.specialNotesA = f.flag ? 1 : 0;
    data.noteInfo[0] = f.first[0];
    // Empty when the key type sends no second record, which also clears an earlier one.
    data.noteInfoAlt[0] = f.second[0];
    if (f.hasPet) {
        data.petScore = StartLocalHasBaby() ? 0 : f.petScore;
        data.petFlag = f.petFlag;
    }
    data.teamMode = TeamModeOf(*room, false);
    m_nNextStateId = DANCE_PLAY_STATE;
    StartTail(true);
}

void CStateRoom::OnStartCountdownNtf() {
    // The countdown runs 30 seconds from the local arrival of the message.
    m_nStartCountdownEnd = LocalNow() + 30000;
    m_bStartCountdownActive = 1;
}

void CStateRoom::OnLeaveRoomAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnMessage", "damaged leave answer dropped");
        return;
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // A refused leave closes the message box and the player stays in the room.
    if (result != 0) {
        if (ui) ui->CloseMessageBox();
        return;
    }
    if (m_bSystemRoom) {
        m_nNextStateId = CONTEST_LOBBY_STATE;
        if (ui) {
            ui->MessageBox(0, 1, 0, false);
            ui->SetMessageBoxString("因双方人数不均等，无法开局");
        }
    } else {
        m_nNextStateId = m_nLeaveTarget;
    }
    // The target holds for one granted leave; the next one goes to the hall again unless something
    // like the carnival's agency entry changes it.
    m_nLeaveTarget = HALL_STATE;
    m_bSwitchBackground = 1;
    // The opening curtain ends where the closing one starts: both move the same windows.
    for (const char* effect : {"tranwin11", "tranwin21", "tranwin31"}) StopEffect(effect);
    for (const char* effect : {"tranwin12", "tranwin22", "tranwin32"}) RestartEffect(effect);
    StartPlaySound(230);
    if (ui) ui->FadeOut(1000);
    // Without the closing curtain nothing would end the wait.
    const Ctl2D::CCtlBase* display = Control("uidisplay");
    // Leaving is flagged at once when "uidisplay" is shown or there is no closing curtain.
    // Otherwise the flag is left as it is while the curtain runs.
    if ((display && display->IsShown()) || !Effect("tranwin12")) m_bLeaving = 1;
}
