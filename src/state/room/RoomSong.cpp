// The waiting room's song panel (name, level, BPM, difficulty, speed or the random range), the
// speed and hit-effect arrows with their pictures, the drum sounds and the key-mode rings.
#include <cstdio>
#include <iterator>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "sound/SoundPlayer.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"

namespace {

// The room's speedIndex points into this table, so reordering the entries changes what an index
// already stored in the room means.
constexpr float kSongSpeeds[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f};
constexpr int kSongSpeedCount = static_cast<int>(std::size(kSongSpeeds));
// Indexed by the zero-based drum choice, so it needs one entry for each of the five drumsound
// pictures.
constexpr int kSongDrumSamples[] = {200, 203, 206, 209, 212};
constexpr uint16_t kSongOptionReq = 3050;

// Indexed directly by the room's qkBand; 255 is kept for a fixed song, and any other value past
// the last row shows nothing new.
constexpr const char* kSongBpmBands[] = {"随机BPM<100", "随机BPM100-120", "随机BPM120-140", "随机BPM140-160",
                                         "随机BPM>=160", "随机BPM全部"};

// One key-mode ring: the flag the room stores for it, the name for the label, and the name of the
// control that shows its picture.
struct SongRing {
    uint32_t flag;
    const char* name;
    const char* picture;
};
// Row order matters: SongFindRing takes rows 0 to 2 as ring 1 and rows 3 to 5 as ring 2, so a new
// ring cannot simply be appended.
constexpr SongRing kSongRings[] = {
    {0x1, "幻境戒指", "ztm_ring_1"},      {0x10, "狂风戒指", "ztm_ring_2"},     {0x100, "混乱戒指", "ztm_ring_3"},
    {0x10000, "失落戒指", "ztm_ring_4"},  {0x100000, "闪灵戒指", "ztm_ring_5"}, {0x1000000, "黑暗戒指", "ztm_ring_6"},
};

// Ring 1 or 2 looks among that ring's three rows; 0 among all six.
const SongRing* SongFindRing(uint32_t flag, int ring) {
    // Ring 2 gives first = (2 - 1) * 3 = 3 and last = 6, which are the last three rows.
    const int first = ring == 0 ? 0 : (ring - 1) * 3;
    const int last = ring == 0 ? 6 : first + 3;
    for (int i = first; i < last; ++i)
        if (kSongRings[i].flag == flag) return &kSongRings[i];
    // No row has flag 0, so an empty ring slot ends here too, and callers must expect null.
    return nullptr;
}

// The format must hold exactly one int conversion; a result longer than 63 characters would be
// cut, not overflow the buffer.
std::string SongNumbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::string SongSpeedText(uint8_t index) {
    char text[16];
    // An index outside the table shows the first speed, "1.0", which is also where OnSpeedButton
    // restarts from.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(kSongSpeeds[index < kSongSpeedCount ? index : 0]));
    return text;
}

// The random range's text; null for a fixed song (255) or a range the panel does not know.
const char* SongRandomText(uint8_t range, uint8_t playMode, bool keyMode) {
    // Modes 1 and 7 name the first three ranges Easy, Normal and Hard, and this wins over keyMode;
    // from range 3 on the grading no longer matters.
    const bool graded = playMode == 1 || playMode == 7;
    switch (range) {
    case 0: return graded ? "随机难度 Easy" : (keyMode ? "随机难度 1-9" : "随机难度 1-5");
    case 1: return graded ? "随机难度 Normal" : "随机难度 1-9";
    case 2: return graded ? "随机难度 Hard" : "随机难度 5-9";
    case 3: return "随机难度 全部";
    case 4: return "随机难度 5级以上";
    case 5: return "随机难度 9级以上";
    // Null makes the caller keep the labels it already has, so in key mode this range leaves the
    // song's own text standing.
    case 6: return keyMode ? nullptr : "随机难度 13级以上";
    default: return nullptr;
    }
}

}  // namespace

// Both arrows of a pair share one handler, which finds the direction by comparing the clicked
// control with the control of a given name. Renaming a control here therefore needs the same
// change in the handler.
void CStateRoom::BindSongControls() {
    BindClick("songpre", &CStateRoom::OnSpeedButton);
    BindClick("songnext", &CStateRoom::OnSpeedButton);
    BindClick("eftpre", &CStateRoom::OnHitEffectButton);
    BindClick("eftnext", &CStateRoom::OnHitEffectButton);
    for (const char* arrow : {"ztm_ring1_left", "ztm_ring1_right", "ztm_ring2_left", "ztm_ring2_right"})
        BindClick(arrow, &CStateRoom::OnRingButton);
}

// The two arguments work independently: a negative level keeps the level text, and a difficulty
// without a frame keeps the current picture. ShowRoomSong passes -1 as the level to change the
// picture alone.
void CStateRoom::ShowSongLevel(int32_t level, int difficulty) {
    if (level >= 0) SetText("songid", std::to_string(level));
    auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(Control("songlevel"));
    if (!picture || !g_pUIPicMgr) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic("Room\\Difficult.an", &frames);
    // The difficulty is itself the frame index in the picture file, so 0 shows the first frame.
    if (difficulty >= 0 && static_cast<size_t>(difficulty) < frames.size()) picture->SetFrame(frames[static_cast<size_t>(difficulty)]);
}

// Fills the panel in layers: the fixed song's labels come first, then the text of a random range
// overwrites them if one is chosen. The game kind picks the branch first, and only after that does
// the key type pick the song list.
void CStateRoom::ShowRoomSong() {
    CRoomInfo* room = CRoomInfo::Instance();
    const CServerConfig* config = CServerConfig::Instance();
    if (!room || !config) return;
    auto difficultyFrame = [this](int frame) { ShowSongLevel(-1, frame); };
    // A song the list lacks leaves the labels as they are.
    auto showSong = [&](const CSongEntry* song, int level) {
        // Returning early also skips the difficulty picture, so title, level, BPM and picture
        // change together or not at all.
        if (!song) return;
        SetText("songname", song->GetTitle());
        SetText("songid", std::to_string(song->GetLevel(level)));
        SetText("songbpm", std::to_string(static_cast<int>(song->GetTempo())));
        difficultyFrame(level);
    };
    // A random choice has no single level or BPM, so those two labels are emptied; null means a
    // fixed song and changes nothing.
    auto showRandom = [this](const char* text) {
        if (!text) return;
        SetText("songname", text);
        SetText("songid", "");
        SetText("songbpm", "");
    };
    const uint8_t kind = GameKind(*room);
    // This kind keeps its song and band in the qk fields and finds the song in the arrow lists, so
    // none of the key type handling below applies to it.
    if (kind == 1) {
        const uint8_t band = room->qkBand;
        if (band == 255) {
            const CArrowSongEntry* song =
                CServerConfig::FindSong(static_cast<uint32_t>(room->qkSongId), config->GetArrowLists().playable);
            if (!song) return;
            SetText("songname", song->GetName());
            SetText("songid", "");
            SetText("songbpm", std::to_string(static_cast<int>(song->GetTempo())));
            difficultyFrame(0);
            SetText("songspeed", "固定");
        } else if (band < std::size(kSongBpmBands)) {
            showRandom(kSongBpmBands[band]);
        }
        return;
    }
    // Set before the branches because key type 3 replaces this text with its fixed-speed label
    // further down.
    SetText("songspeed", SongSpeedText(room->speedIndex));
    const bool main = room->keyboardMode == 1;
    // Index into playableByKind: 0 for keyboardMode 1, 1 for any other device.
    const int half = main ? 0 : 1;
    // Songs have levels for difficulties 0 to 2 only, so a larger value falls back to 0.
    const uint8_t level = room->difficulty <= 2 ? room->difficulty : 0;
    const auto songs = [config](SongMode mode) -> const SongModeLists& { return config->GetLists(mode); };
    // The room's song ids can carry an offset that the lists do not know, so it is stripped before
    // the lookup.
    const auto find = [](int32_t id, const SongList& list) {
        return CServerConfig::FindSongByNumber(static_cast<uint32_t>(CRoomInfo::StripSongIdOffset(id)), list);
    };
    if (kind == 2) {
        if (main) showSong(find(room->monsterSongId, songs(SONG_MODE_ZANTU).playable), level);
        // The difficulty picture is shown only for a fixed song (band 255), since a random range
        // has no one difficulty.
        ShowControl("songlevel", room->monsterBand == 255);
        showRandom(SongRandomText(room->monsterBand, room->gameMode, true));
        return;
    }
    switch (KeyType(*room)) {
    case 3:
        // Key types 3 and 4 ask for level 0 whatever difficulty the room holds.
        showSong(find(room->songId, songs(SONG_MODE_MOVEUP).playable), 0);
        SetText("songspeed", "固定");
        break;
    case 4: showSong(find(room->songId, songs(SONG_MODE_DRUM).playable), 0); break;
    case 5: showSong(find(room->songId, songs(SONG_MODE_SIXKEY).playableByKind[half]), level); break;
    case 6:
        if (main) showSong(find(room->songId, songs(SONG_MODE_ZANTU).playable), level);
        break;
    default:
        // The device is tested before the room type, so a room of type 4 uses ravAdizSongId only
        // with keyboardMode 1.
        if (!main) showSong(find(room->songId, songs(SONG_MODE_DANCE).playableByKind[1]), level);
        else if (RoomType(*room) == 4) showSong(find(room->ravAdizSongId, songs(SONG_MODE_RAVADIZ).playable), level);
        else showSong(find(room->songId, songs(SONG_MODE_DANCE).playableByKind[0]), level);
        break;
    }
    RefreshModePanel(PlayMode(*room), KeyType(*room), PlayOption(*room));
    ShowControl("songlevel", room->levelBand == 255);
    // Must stay after showSong, which would otherwise write the fixed song's title back over the
    // random range.
    showRandom(SongRandomText(room->levelBand, room->gameMode, false));
}

void CStateRoom::OnSpeedButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (code != Ctl2D::CTL_CMD_CLICK || !room || GameKind(*room) == 1) return;
    // An index from outside the table starts again from the first entry.
    int index = room->speedIndex < kSongSpeedCount ? room->speedIndex : 0;
    // Any source other than songnext steps back. Adding count - 1 instead of subtracting 1 keeps
    // the value from going negative: from 0, (0 + 8) % 9 = 8, and from 8 forward, 9 % 9 = 0.
    index = source && source == Control("songnext") ? (index + 1) % kSongSpeedCount
                                                    : (index + kSongSpeedCount - 1) % kSongSpeedCount;
    room->speedIndex = static_cast<uint8_t>(index);
    SetText("songspeed", SongSpeedText(room->speedIndex));
}

// Hides the whole set before showing one picture, so an index out of range leaves none visible,
// except where the key type or game kind fixes the picture.
void CStateRoom::ShowHitEffectChoice(int32_t index) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    auto hideDance = [this] {
        for (int i = 1; i <= 12; ++i) ShowControl(SongNumbered("hiteft%d", i), false);
        ShowControl("dancemode1", false);
    };
    auto hideKeyMode = [this] {
        for (int i = 0; i <= 24; ++i) ShowControl(SongNumbered("ZANTU_hiteft%d", i), false);
    };
    // The key-mode effects (also key type 6 in a dance room) have pictures of their own.
    if (GameKind(*room) == 2 || KeyType(*room) == 6) {
        hideKeyMode();
        hideDance();
        // These control names count from 0 and match the index, while the dance pictures count
        // from 1.
        if (index >= 0 && index <= 24) ShowControl(SongNumbered("ZANTU_hiteft%d", index), true);
        return;
    }
    hideDance();
    // Key type 3 has one fixed picture whatever the index. Otherwise index 12 has its own control,
    // and 0 to 11 map to hiteft1 to hiteft12, so index 3 shows hiteft4.
    if (KeyType(*room) == 3) ShowControl("hiteft4", true);
    else if (index == 12) ShowControl("dancemode1", true);
    else if (index >= 0 && index < 12) ShowControl(SongNumbered("hiteft%d", index + 1), true);
    // Runs last on purpose: it hides whatever the lines above chose and leaves hiteft1 as the only
    // picture.
    if (GameKind(*room) == 1) {
        hideKeyMode();
        hideDance();
        ShowControl("hiteft1", true);
    }
}

void CStateRoom::ShowDrumSoundChoice(int32_t index, bool play) {
    for (int i = 1; i <= 5; ++i) ShowControl(SongNumbered("drumsound%d", i), false);
    // An index out of range leaves all five pictures hidden and plays nothing; this check also
    // guards the sample table below.
    if (index < 0 || index > 4) return;
    ShowControl(SongNumbered("drumsound%d", index + 1), true);
    // The arrows pass true so that the player hears the new choice; index 2 shows drumsound3 and
    // plays sample 206.
    if (play)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kSongDrumSamples[index]);
}

void CStateRoom::OnHitEffectButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (code != Ctl2D::CTL_CMD_CLICK || !room) return;
    const int step = source && source == Control("eftnext") ? 1 : -1;
    const uint8_t key = KeyType(*room);
    // The remainder of a negative number is negative in C++, so count is added before the second
    // remainder: -1 with 25 gives -1 + 25 = 24.
    auto wrap = [](int value, int count) { return ((value % count) + count) % count; };
    // The same test as in ShowHitEffectChoice; the two must agree, or the arrows would step one
    // choice while the panel shows another.
    if (GameKind(*room) == 2 || key == 6) {
        room->keyModeHitEffect = wrap(room->keyModeHitEffect + step, 25);
        ShowHitEffectChoice(room->keyModeHitEffect);
        return;
    }
    switch (key) {
    case 3: return;
    case 5: {
        int next = room->hitEffect + step;
        // Key type 5 uses 0 to 10 and 12, so 11 is jumped in the direction of travel: 10 goes on
        // to 12, and 12 goes back to 10. Then 13 wraps to 0 and -1 to 12.
        if (next == 11) next = step > 0 ? 12 : 10;
        room->hitEffect = wrap(next, 13);
        ShowHitEffectChoice(room->hitEffect);
        return;
    }
    // For key type 4 the same arrows choose the drum sound and leave the hit effect untouched.
    case 4:
        room->drumSound = wrap(room->drumSound + step, 5);
        ShowDrumSoundChoice(room->drumSound, true);
        return;
    default: {
        const uint8_t mode = PlayMode(*room);
        // The twelfth effect (index 11, hiteft12) is offered only for key types 0 and 2 outside
        // play modes 5 and 8 and room type 4; elsewhere the choice wraps after index 10.
        const int count = (key == 0 || key == 2) && mode != 5 && mode != 8 && RoomType(*room) != 4 ? 12 : 11;
        room->hitEffect = wrap(room->hitEffect + step, count);
        ShowHitEffectChoice(room->hitEffect);
        return;
    }
    }
}

// Buttons 0 and 1 move ring 1 back and forward, 2 and 3 do the same for ring 2. It moves the
// cursor to the next filled entry, and returns that entry's flag or 0 for no ring.
uint32_t CStateRoom::StepRingChoice(int button) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->ownPlayer : nullptr;
    if (!own || button < 0 || button > 3) return 0;
    uint8_t& cursor = button < 2 ? m_byRingCursor1 : m_byRingCursor2;
    // Ring 1 owns entries 0 to 3 and ring 2 entries 4 to 7, the first of each group meaning no
    // ring. Each cursor has to stay in its own group, or k goes outside 0 to 3 and the remainder
    // below no longer lands in the group.
    const int base = button < 2 ? 0 : 4;
    const int k = cursor - base;
    const bool forward = (button & 1) != 0;
    for (int i = 0; i < 3; ++i) {
        // Going back by one is going forward by three in a ring of four, so backward tries 3, 2,
        // 1. From entry 0 with only entry 1 filled, it passes 3 and 2 and stops at 1.
        const int d = forward ? i + 1 : 3 - i;
        const int candidate = base + (k + d) % 4;
        const uint32_t entry = own->ringEntries[candidate];
        if (entry != 0 || candidate == base) {
            cursor = static_cast<uint8_t>(candidate);
            return candidate == base ? 0 : entry;
        }
    }
    // Reached only from the group's first entry when the other three are empty; the cursor stays
    // where it was.
    return 0;
}

void CStateRoom::OnRingButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (code != Ctl2D::CTL_CMD_CLICK || !room || !players || !players->ownPlayer || room->ownSeat != room->masterSeat)
        return;
    int button = -1;
    static constexpr const char* kArrows[] = {"ztm_ring1_left", "ztm_ring1_right", "ztm_ring2_left", "ztm_ring2_right"};
    for (int i = 0; i < 4; ++i)
        if (source && source == Control(kArrows[i])) button = i;
    if (button < 0) return;
    // The flag may be 0, which clears that ring in the room and is sent like any other choice.
    const uint32_t flag = StepRingChoice(button);
    (button < 2 ? room->optionBitsA : room->optionBitsB) = static_cast<int32_t>(flag);
    // Both rings are sent whichever one changed, ring 1 first, each turned from its flag into an
    // item id.
    CMsg request(kSongOptionReq);
    CMsgWriteU32(request, static_cast<uint32_t>(CRoomInfo::OptionBitToItem(room->optionBitsA)));
    CMsgWriteU32(request, static_cast<uint32_t>(CRoomInfo::OptionBitToItem(room->optionBitsB)));
    SendToServer(request, 1);
}

void CStateRoom::ShowRingPictures(bool show) {
    for (const SongRing& ring : kSongRings) ShowControl(ring.picture, show);
}

void CStateRoom::ShowRingChoice() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // All six are hidden first because the code below only ever shows pictures.
    ShowRingPictures(false);
    // The names are looked up within the slot's own three rows, so a flag belonging to the other
    // ring leaves this name empty.
    const SongRing* first = SongFindRing(static_cast<uint32_t>(room->optionBitsA), 1);
    const SongRing* second = SongFindRing(static_cast<uint32_t>(room->optionBitsB), 2);
    SetText("ztm_ring_name1", first ? first->name : "");
    SetText("ztm_ring_name2", second ? second->name : "");
    // A flag in the other ring's slot (from the item ids of a notice) still shows its picture.
    for (int32_t flag : {room->optionBitsA, room->optionBitsB})
        if (const SongRing* ring = SongFindRing(static_cast<uint32_t>(flag), 0)) ShowControl(ring->picture, true);
}

void CStateRoom::OnRoomOptionAck(CMsg& msg) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!room || !players || !players->ownPlayer || room->ownSeat != room->masterSeat) return;
    int32_t result = -1;
    uint32_t value = 0;
    CMsgReadU32(msg, result);
    // The value is read only after a result of 0; any other result keeps the stored option.
    if (result == 0) CMsgReadU32(msg, value);
    // Checked after both reads, so a message cut short in either field changes nothing.
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnRoomOptionAck", "damaged ring answer dropped");
        return;
    }
    if (result == 0) players->ownPlayer->roomOptionValue = static_cast<int32_t>(value);
}
