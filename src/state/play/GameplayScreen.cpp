// The play screen's controls: found by name, put into their first state, placed for the view
// settings; the watcher list and the chat-list click; and what hangs over the dancers: a name-tag
// holder in each of the sixteen slot windows of layer 1, the name label and the own player's
// arrow in the first six, and the second holder set of the result ceremonies. MainStep moves the
// holders to their dancers every frame and draws the nearer dancers' tags last.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "2DControl/CtlEdit.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/UIEffect.h"
#include "2DControl/XMLInterfacePharse.h"
#include "ControlLookup.h"
#include "MsgMapDlg.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "state/play/GameplayControls.h"
#include "state/play/StateGameplay.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

constexpr uint32_t kScreenAngelText = 0xFFEDCDE9;
constexpr uint32_t kScreenChatShadow = 0xFF373737;
// Entry i belongs to the control named ztm_ring_(i + 1). The first three keys lie in the low 16
// bits and the last three in the high 16 bits, and SetUpRings relies on that split when it tests
// the room's two values.
constexpr uint32_t kScreenRingKeys[GameplayScreen::RINGS] = {0x1, 0x10, 0x100, 0x10000, 0x100000, 0x1000000};
constexpr float kScreenPairTagShift = 40.0f;  // how far a ceremony pair's gift windows stand off their tags

// For controls a layout may leave out: the result is null when the name is missing and also when
// the control found is not a T, so callers test it before use.
template <class T = CCtlBase>
T* ScreenMay(const std::string& name) {
    return dynamic_cast<T*>(FindControl(name));
}

// Accepts null, so an optional control can be passed straight from its lookup, and an assignment
// can stand inside the call.
void ScreenShow(CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

void ScreenBlankBar(CCtlProgressBar* bar) {
    if (bar) bar->SetTextF(" ");
}

// With hide false the list's visibility and enabled state stay as the layout set them; the call
// never shows a list. Disabling matters as much as hiding, because GameplayWhisperToSelected picks
// its list by the enabled state.
void ScreenChatList(CCtlTextList* list, bool hide) {
    if (!list) return;
    if (hide) {
        list->Show(false);
        list->Enable(false);
    }
    list->SetEmotes(true);
    list->SetShadowMode(1);
    list->m_dwShadowColor = kScreenChatShadow;
}

}  // namespace

void GameplayLayoutLacks(const std::string& name) {
    THROW_ERROR("CStateGameplay::Load2DInterface", "the play layout lacks \"%s\"", name.c_str());
}

// The format must take exactly one int. "ztm_ring_%d" with 3 gives "ztm_ring_3"; a result longer
// than 63 characters is cut to fit the buffer.
std::string GameplayControlName(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The move is relative to where the control stands now, so running a placement step twice on the
// same layout shifts everything twice.
void GameplayMoveControl(CCtlBase* control, float dx, float dy) {
    if (!control) return;
    control->m_fX += dx;
    control->m_fY += dy;
}

// Names the manager does not find are skipped, so a layout without a banner or with fewer discs
// still starts the rest.
void GameplayStartBanner(const char* banner, std::initializer_list<const char*> discs) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    if (CUIEffect* effect = ui->FindAnimation(banner)) effect->Restart();
    for (const char* name : discs) {
        CUIEffect* disc = ui->FindAnimation(name);
        // A disc that has turned before turns again from its first pass.
        if (auto* turn = dynamic_cast<CEftCircumgyrate*>(disc)) {
            turn->Stop();
            turn->Start();
        }
        else if (disc) disc->Restart();
    }
}

void GameplayChatListLook(CCtlTextList* list, bool hide) { ScreenChatList(list, hide); }

// Reads the room itself and not m_modes. SetUpRings and PlacePetShow both ask it, which keeps the
// showing of the ring panel and its placing in agreement.
bool CStateGameplay::RingRoomCondition() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return false;
    const uint8_t mode = room->gameMode;
    return room->GetKeyMode() == 0 && (mode == 0 || mode == 11) && room->showTime == 0 && room->playRoomType == 0;
}

// Fills m_screen and has to run before the other screen steps, which use these pointers. Controls
// fetched through ScreenMay may stay null and are tested at each use; those fetched through
// GameplayNeedControl are used without a test.
void CStateGameplay::FindScreenControls() {
    GameplayScreen& s = m_screen;
    const CRoomInfo* room = CRoomInfo::Instance();
    const int type = m_modes.roomType;
    const bool angel = type == 1 || type == 3;
    s.winFriendStart = ScreenMay("winFriendStart");
    if (s.winFriendStart) {
        s.winFriendStart->Show(false);
        // The assignment inside the condition is intended: the effect is stored and tested in one
        // step, then stopped so that it does not run while its window is hidden.
        if ((s.AlphaTranFriendStart = CVogUIMgr::Instance()->FindAnimation("AlphaTranFriendStart"))) s.AlphaTranFriendStart->Stop();
    }
    s.winFriendEnd = ScreenMay("winFriendEnd");
    if (s.winFriendEnd) {
        s.winFriendEnd->Show(false);
        if ((s.AlphaTranFriendEnd = CVogUIMgr::Instance()->FindAnimation("AlphaTranFriendEnd"))) s.AlphaTranFriendEnd->Stop();
        if ((s.FriendPercent = ScreenMay<CCtlNumLabel>("FriendPercent"))) {
            s.FriendPercent->SetNumber(0);
            s.FriendPercent->SetHideZero(true);
        }
    }
    s.ZTM_RING = ScreenMay("ZTM_RING");
    ScreenShow(s.ZTM_RING, false);
    for (int i = 0; i < GameplayScreen::RINGS; ++i) {
        // The six rings are required even though their panel ZTM_RING is optional. For i = 3 this
        // stores ztm_ring_4 under key 0x10000, which is how SetUpRings gets from a room value to
        // its picture.
        s.ztm_ring[static_cast<size_t>(i)] = GameplayNeedControl(GameplayControlName("ztm_ring_%d", i + 1));
        s.ringControls[kScreenRingKeys[i]] = s.ztm_ring[static_cast<size_t>(i)];
    }
    if (angel) {
        ScreenShow(s.musicName_degree = GameplayNeedControl("musicName_degree"), true);
        ScreenShow(s.musicLvTime_degree = GameplayNeedControl("musicLvTime_degree"), true);
    }
    if (type == 2) {
        ScreenShow(s.musicName_Monster = GameplayNeedControl("musicName_Monster"), true);
        ScreenShow(s.musicLvTime_Monster = GameplayNeedControl("musicLvTime_Monster"), true);
    }
    s.Start1 = CVogUIMgr::Instance()->FindAnimation("Start1");
    s.Start2 = CVogUIMgr::Instance()->FindAnimation("Start2");
    // The loop walks the addresses of the three members, so that the address tells which control
    // name to look up and the result lands in the right member. The labels stay hidden here;
    // ShowSongInfo fills in their text without showing them.
    for (CCtlLabel** label : {&s.s_musicname, &s.s_musiclevel, &s.s_musicbpm}) {
        const char* name = label == &s.s_musicname ? "s_musicname" : label == &s.s_musiclevel ? "s_musiclevel" : "s_musicbpm";
        *label = GameplayNeedControl<CCtlLabel>(name);
        (*label)->Show(false);
        (*label)->m_dwShadowColor = 0xFF000000;
        (*label)->SetShadowMode(2);
    }
    s.expression1 = GameplayNeedControl("expression1");
    s.chatmode = GameplayNeedControl("chatmode");
    s.friendchatmode = GameplayNeedControl("friendchatmode");
    s.Familychatmode = GameplayNeedControl("Familychatmode");
    // Seats from 6 up are the watchers' seats, the same ones RefreshLookers lists, so this label
    // shows when the own player is watching.
    ScreenShow(GameplayNeedControl("AudiLabel"), room && room->ownSeat >= 6);
    ScreenShow(s.win2 = GameplayNeedControl("win2"), false);
    s.normalgame = GameplayNeedControl("normalgame");
    s.PKgame = GameplayNeedControl("PKgame");
    const int mode = m_modes.playMode;
    // Modes 1 and 7 keep the PKgame panel and hide normalgame. Modes 3, 4, 10 and those above 12
    // hide neither of the two here. The rest, such as 0, 8, 11 or 12, hide PKgame.
    if (mode == 1 || mode == 7)
        s.normalgame->Show(false);
    else if (!(mode == 3 || mode == 4 || mode == 10 || mode > 12))
        s.PKgame->Show(false);
    for (int i = 0; i < SEATS; ++i) {
        s.nick[static_cast<size_t>(i)] = GameplayNeedControl(GameplayControlName("nick%d", i));
        s.score[static_cast<size_t>(i)] = GameplayNeedControl(GameplayControlName("score%d", i));
        s.hp_progress[static_cast<size_t>(i)] = GameplayNeedControl(GameplayControlName("hp%d_progress", i));
    }
    s.Playersandlookers = GameplayNeedControl("Playersandlookers");
    for (int i = 0; i < GameplayScreen::LOOKERS; ++i) {
        CCtlLabel* looker = GameplayNeedControl<CCtlLabel>(GameplayControlName("looker%d", i));
        looker->SetShadowMode(1);
        looker->m_dwShadowColor = 0xFF000000;
        s.looker[static_cast<size_t>(i)] = looker;
    }
    s.lookerTitle = GameplayNeedControl("lookerTitle");
    // Has to follow the loop and the title lookup above, since it writes into the stored labels
    // and shows or hides the title.
    RefreshLookers();
    s.MusicAttr = GameplayNeedControl("MusicAttr");
    s.musicname = GameplayNeedControl<CCtlLabel>("musicname");
    s.musiclev = GameplayNeedControl<CCtlLabel>("musiclev");
    if (angel) {
        s.musicname->SetColor(kScreenAngelText);
        s.musiclev->SetColor(kScreenAngelText);
    }
    s.winchat2 = GameplayNeedControl("winchat2");
    s.ChatSendButton = GameplayNeedControl("ChatSendButton");
    s.ChatEdit = GameplayNeedControl<CCtlEdit>("ChatEdit");
    s.ChatList = GameplayNeedControl<CCtlTextList>("ChatList");
    ScreenChatList(s.ChatList, false);
    // The main and the friend list share one click handler. The family list gets none, in line
    // with GameplayWhisperToSelected, which looks at these two lists only.
    s.ChatList->ChoiceListeners().PushBack(MakeDelegate(this, &CStateGameplay::OnChatListClick));
    s.FriendChatList = ScreenMay<CCtlTextList>("FriendChatList");
    ScreenChatList(s.FriendChatList, true);
    if (s.FriendChatList)
        s.FriendChatList->ChoiceListeners().PushBack(MakeDelegate(this, &CStateGameplay::OnChatListClick));
    s.FamilyChatList = ScreenMay<CCtlTextList>("FamilyChatList");
    ScreenChatList(s.FamilyChatList, true);
    s.magic_progress = GameplayNeedControl<CCtlProgressBar>("magic_progress");
}

// The two ring pictures of the room's ring values, in the plain rooms and the Zantu play.
void CStateGameplay::SetUpRings() {
    GameplayScreen& s = m_screen;
    const CRoomInfo* room = CRoomInfo::Instance();
    // Key type 6 gets the rings whatever the room test says; other plays need RingRoomCondition.
    if (!room || !(m_modes.keyType == 6 || RingRoomCondition())) return;
    ScreenShow(s.ZTM_RING, true);
    // All six are hidden first, so that at most the two chosen below end up visible.
    for (CCtlBase* ring : s.ztm_ring) {
        ring->Show(false);
        ring->m_bStretch = 1;
    }
    // The match is exact: a value with two bits set, such as 0x11, finds no ring, and neither does
    // 0. The null result is harmless to ScreenShow.
    auto find = [&](uint32_t value) -> CCtlBase* {
        auto it = s.ringControls.find(value);
        return it == s.ringControls.end() ? nullptr : it->second;
    };
    s.ring1 = find(room->ringValues[0]);
    s.ring2 = find(room->ringValues[1]);
    // The first value counts through its low half and the second through its high half. With 0x10
    // and 0x100000 the rings ztm_ring_2 and ztm_ring_5 appear. A first value of 0x10000 would find
    // ztm_ring_4, but its low half is 0, so that ring stays hidden.
    if ((room->ringValues[0] & 0xFFFF) != 0) ScreenShow(s.ring1, true);
    if ((room->ringValues[1] >> 16) != 0) ScreenShow(s.ring2, true);
    if (room->ringValues[0] == 0 && room->ringValues[1] == 0) ScreenShow(s.ZTM_RING, false);
}

// The song's name, level and tempo for the start effects.
void CStateGameplay::ShowSongInfo() {
    GameplayScreen& s = m_screen;
    const CRoomInfo* room = CRoomInfo::Instance();
    const CServerConfig* config = CServerConfig::Instance();
    if (!room || !config) return;
    auto list = [&](SongMode mode) -> const SongList& { return config->GetLists(mode).playable; };
    // A difficulty outside 0 to 2 counts as 0, so it never reaches GetLevel as a level the code
    // does not expect.
    const int difficulty = room->difficulty < 3 ? room->difficulty : 0;
    const CSongEntry* song = nullptr;
    int level = difficulty;
    // The order of the tests decides. Game modes 1 and 7 take the PK song from the dance list
    // whatever the key type is, and room type 4 is asked only when no key type from 3 to 6 has
    // matched.
    if (room->gameMode == 1 || room->gameMode == 7) {
        song = CServerConfig::FindSongByNumber(static_cast<uint32_t>(room->pkSongId), list(SONG_MODE_DANCE));
    } else if (m_modes.keyType == 3) {
        song = CServerConfig::FindSongByNumber(static_cast<uint32_t>(room->songId), list(SONG_MODE_MOVEUP));
        // Songs of this list are read at level 0, whatever difficulty the room has.
        level = 0;
    } else if (m_modes.keyType == 4) {
        song = CServerConfig::FindSongByNumber(static_cast<uint32_t>(room->songId), list(SONG_MODE_DRUM));
    } else if (m_modes.keyType == 5) {
        song = CServerConfig::FindSongByNumber(static_cast<uint32_t>(room->songId), list(SONG_MODE_SIXKEY));
    } else if (m_modes.keyType == 6) {
        // The Zantu list serves whatever the selector says: the labels need a record.
        song = CServerConfig::FindSongByNumber(static_cast<uint32_t>(GameplayZantuSongNumber(*room)), list(SONG_MODE_ZANTU));
    } else if (m_modes.roomType == 4) {
        song = CServerConfig::FindSongByNumber(static_cast<uint32_t>(room->ravAdizSongId), list(SONG_MODE_RAVADIZ));
    } else {
        song = CServerConfig::FindSongByNumber(static_cast<uint32_t>(room->songId), list(SONG_MODE_DANCE));
    }
    // When the number is not in the list, the labels and songLevel keep what they held before.
    if (!song) return;
    s.songLevel = song->GetLevel(level);
    s.s_musicname->SetText(song->GetTitle());
    s.s_musiclevel->SetTextF("%d", s.songLevel);
    s.s_musicbpm->SetNumber(static_cast<int32_t>(song->GetTempo()));
}

// The own bars and panels of the plain play.
void CStateGameplay::FindOwnBars() {
    GameplayScreen& s = m_screen;
    const int type = m_modes.roomType;
    const bool angel = type == 1 || type == 3;
    // This condition decides whether the own bars exist at all. Where it is false, myhp_progress
    // and its companions are not looked up, and later code, here and in RelayoutForView, tests
    // myhp_progress to find out.
    const bool plainHp = m_modes.playMode != 1 && m_modes.subMode != 1 && m_modes.keyType != 6 && type != 2;
    if (plainHp) {
        s.myhp_progress = GameplayNeedControl<CCtlProgressBar>("myhp_progress");
        s.myhp_progress->SetDirection(1);
        ScreenBlankBar(s.myhp_progress);
        s.myhp_progress->Show(false);
        s.HpEft_Progress = GameplayNeedControl<CCtlProgressBar>("HpEft_Progress");
        s.HpEft_Progress->SetDirection(1);
        ScreenBlankBar(s.HpEft_Progress);
        s.HpEft_Progress->Show(false);
        if (!angel) {
            ScreenShow(s.MyFullHp = GameplayNeedControl("MyFullHp"), false);
            ScreenShow(s.MyHpBack = GameplayNeedControl("MyHpBack"), false);
        }
    }
    if (type == 2) {
        s.monster_progress1 = GameplayNeedControl<CCtlProgressBar>("monster_progress1");
        s.monster_progress2 = GameplayNeedControl<CCtlProgressBar>("monster_progress2");
        for (CCtlProgressBar* bar : {s.monster_progress1, s.monster_progress2}) {
            ScreenBlankBar(bar);
            bar->Show(false);
        }
    }
    s.musictime = GameplayNeedControl<CCtlLabel>("musictime");
    if (angel) s.musictime->SetColor(kScreenAngelText);
    // Key type 3 uses the life bar as a counter from 0 to 3 that starts empty. Other plays with
    // the bar start it at 1000, with the range left as it was.
    if (m_modes.keyType == 3 && s.myhp_progress) {
        s.myhp_progress->SetRange(0, 3);
        s.myhp_progress->SetPos(0);
    } else if (plainHp) {
        s.myhp_progress->SetPos(1000);
    }
    // This also runs for key type 3, so there the life bar starts at 0 while the effect bar starts
    // at 1000.
    if (plainHp && !angel) s.HpEft_Progress->SetPos(1000);
    if (plainHp && !angel) {
        s.myscore = GameplayNeedControl<CCtlNumLabel>("myscore");
        s.myscore->SetRolling(true);
    }
    if (plainHp) {
        s.MyCurRank = GameplayNeedControl("MyCurRank");
        s.PlayerCount = GameplayNeedControl("PlayerCount");
        // These two windows are optional, unlike the rank and the player count above;
        // RelayoutForView moves WinRank through a helper that accepts null.
        s.WinMyHp = ScreenMay("WinMyHp");
        s.WinRank = ScreenMay("WinRank");
    }
    s.winchat = GameplayNeedControl("winchat");
    s.winmusicname = GameplayNeedControl("winmusicname");
    // Must be found before PlacePetShow runs, which writes to it without a test.
    s.PetShow = GameplayNeedControl("PetShow");
    if (angel) ScreenShow(s.winAngelDA = GameplayNeedControl("winAngelDA"), false);
}

// Where the pet view and the ring panel go for the mode and the view settings.
void CStateGameplay::PlacePetShow() {
    GameplayScreen& s = m_screen;
    const CUserSettings* settings = CUserSettings::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    const int view = settings ? settings->GetViewMode() : 0;
    const bool centred = settings && settings->GetNotesPadPos() == 1;
    const bool rings = RingRoomCondition();
    auto place = [](CCtlBase* control, float x, float y) {
        if (!control) return;
        control->m_fX = x;
        control->m_fY = y;
    };
    CCtlBase* pet = s.PetShow;
    // A branch that clears this flag has the final say over view 1, whose rule below is then
    // skipped. The play mode, room type and view rules at the end apply in either case.
    bool tail = true;  // sub-steps 6 on
    if (m_modes.keyType == 3) {
        pet->m_fX = 0;
        // Relative to the layout's own height, as is the + 10 for key type 4, so this function is
        // meant for a freshly loaded layout; a second call would move the pet view again.
        pet->m_fY -= 30;
        tail = false;
    } else if (m_modes.subMode == 1) {
        pet->m_fX = view == 1 ? 0 : 270;
        tail = false;
    } else if (m_modes.keyType == 4) {
        pet->m_fX = 670;
        pet->m_fY += 10;
        tail = false;
    } else if (room && room->roomKind == 2) {
        // With a ring value set the pet view stays at 330 even in view 1. With both at 0 it starts
        // at 285, and view 1 may still pull it to 0.
        if (room->ringValues[0] != 0 || room->ringValues[1] != 0) {
            pet->m_fX = 330;
            tail = false;
        } else {
            pet->m_fX = 285;
        }
    } else if (centred) {
        pet->m_fX = 0;
        if (rings) place(s.ZTM_RING, 536, 556);
    } else {
        pet->m_fX = 285;
        if (rings) place(s.ZTM_RING, 285, 450);
    }
    // Runs after the branches above so that it can replace both the pet view's and the ring
    // panel's place. In view 1 a centred pad's ring panel thus ends at 606, 570 and not at 536,
    // 556.
    if (tail && view == 1) {
        pet->m_fX = 0;
        if (rings) place(s.ZTM_RING, 606, 570);
    }
    // Replaces the horizontal place of every earlier branch but leaves the height alone: play mode
    // 5 in view 2 puts the pet view at 300, in view 1 at 0, otherwise at 270.
    if (m_modes.playMode == 5 || m_modes.roomType == 2) pet->m_fX = view == 2 ? 300 : view == 1 ? 0 : 270;
    // Has to come last because it adds to whatever was chosen: 285 becomes 365, and 330 from the
    // ring case becomes 410.
    if (m_modes.playMode == 8 && view == 2 && !centred) pet->m_fX += 80;
}

// The chat panel and the player lists move out of the notes' way in the tilted and the
// downward views.
void CStateGameplay::RelayoutForView() {
    GameplayScreen& s = m_screen;
    const CUserSettings* settings = CUserSettings::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    const int view = settings ? settings->GetViewMode() : 0;
    const bool centred = settings && settings->GetNotesPadPos() == 1;
    const uint8_t kind = room ? room->roomKind : 0;
    const int type = m_modes.roomType;
    // View 1 passes whatever the room is. View 2 needs the centred notes pad as well and is left
    // alone for room kind 2 and room type 2. Nearly all moves below are relative, so this should
    // run once for each loaded layout, after the controls were found.
    if (!(view == 1 || (view == 2 && centred && kind != 2 && type != 2))) return;
    // Room type 1 in view 2 shifts the chat panel by just 40; every other case that gets here
    // shifts it by 560.
    const float d = type == 1 && view == 2 ? 40.0f : 560.0f;
    if (type != 2)
        for (CCtlBase* c : {s.chatmode, s.friendchatmode, s.Familychatmode}) GameplayMoveControl(c, 0, -d);
    GameplayMoveControl(s.MusicAttr, 420, 0);
    GameplayMoveControl(s.Playersandlookers, -550, 0);
    if (type == 4) {
        GameplayMoveControl(s.lookerTitle, -107, 0);
        for (CCtlLabel* looker : s.looker) GameplayMoveControl(looker, -107, 0);
    }
    // The life bar serves as the sign that the own bars were looked up, and with them WinRank.
    if (s.myhp_progress) GameplayMoveControl(s.WinRank, -550, 0);
    GameplayMoveControl(s.winchat2, 0, -d);
    GameplayMoveControl(s.ChatSendButton, 0, -d);
    GameplayMoveControl(s.expression1, 0, -d);
    // Room type 2 raises the friend and family lists by 220 instead of 320. The main list below
    // goes up by 320 in every case.
    const float up = type == 2 ? -220.0f : -320.0f;
    GameplayMoveControl(s.FriendChatList, 5, up);
    GameplayMoveControl(s.FamilyChatList, 5, up);
    GameplayMoveControl(s.ChatList, 5, -320);
    GameplayMoveControl(s.ChatEdit, 0, -d);
    // In these modes a second shift follows the first. The input controls go 491 to the left, and
    // the lists get a fixed x of 40 that replaces the + 5 from above. A main list raised by 320
    // comes back down by 40, so it ends 280 above its layout place.
    if (room && (room->gameMode == 1 || room->gameMode == 7)) {
        for (CCtlBase* c : {static_cast<CCtlBase*>(s.ChatSendButton), s.expression1, static_cast<CCtlBase*>(s.ChatEdit),
                            s.chatmode, s.friendchatmode, s.Familychatmode, s.winchat2})
            GameplayMoveControl(c, -491, 0);
        for (CCtlBase* c : {static_cast<CCtlBase*>(s.ChatList), static_cast<CCtlBase*>(s.FriendChatList),
                            static_cast<CCtlBase*>(s.FamilyChatList)})
            if (c) {
                c->m_fY += 40;
                c->m_fX = 40;
            }
        // Cancels the - 550 from above, so in these modes the player list ends where the layout
        // had it.
        GameplayMoveControl(s.Playersandlookers, 550, 0);
    }
}

void CStateGameplay::RefreshLookers() {
    GameplayScreen& s = m_screen;
    // Cleared first, since the names are packed anew below and a watcher who left would otherwise
    // remain in the last label used.
    for (CCtlLabel* looker : s.looker)
        if (looker) looker->SetText("");
    const CRoomInfo* room = CRoomInfo::Instance();
    size_t next = 0;
    // Labels fill without gaps and do not follow seat numbers: watchers in seats 7 and 9 get
    // looker0 and looker1. Watchers beyond the last label are left out. Without a room the loop
    // does not run, and the title gets hidden.
    for (int seat = SEATS; room && seat < CRoomInfo::SEAT_COUNT; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        if (!player || next >= s.looker.size()) continue;
        if (s.looker[next]) s.looker[next]->SetText(player->name);
        ++next;
    }
    ScreenShow(s.lookerTitle, next > 0);
}

// A click on another player's chat line starts a whisper to that player.
void CStateGameplay::OnChatListClick(CCtlElement*, int32_t) {
    GameplayWhisperToSelected(m_screen.ChatList, m_screen.FriendChatList, m_screen.ChatEdit);
}

void GameplayWhisperToSelected(CCtlTextList* mainList, CCtlTextList* friendList, CCtlEdit* edit) {
    // The main list wins while it is enabled, then the friend list. With neither enabled, the
    // click does nothing.
    CCtlTextList* list = mainList && !mainList->IsDisabled()       ? mainList
                         : friendList && !friendList->IsDisabled() ? friendList
                                                                   : nullptr;
    if (!list || !edit) return;
    const int32_t row = list->GetCurSel();
    // The row's item data is read as a zero-terminated player name, so whoever adds lines must
    // store such a pointer and keep it valid as long as the row. A null or empty name marks a line
    // that starts no whisper.
    const char* name = row >= 0 ? static_cast<const char*>(list->GetItemData(row)) : nullptr;
    if (!name || name[0] == '\0') return;
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const std::string own = players ? players->GetOwnName() : std::string();
    if (own == name) return;
    // Replaces whatever was typed with the name in square brackets and a space, then moves the
    // focus so the player can go on typing the message.
    edit->SetText(("[" + std::string(name) + "] ").c_str());
    edit->MakeEditFocused();
}

// Needs a filled GameplayScreen, because the chat manager is handed these very pointers. Each
// manager is tested separately, so a missing one does not keep the other steps from running.
void GameplayOpenScreen(const GameplayScreen& s) {
    if (CChatSysMgr* chat = CChatSysMgr::Instance())
        chat->AttachPanel(s.ChatEdit, s.ChatList, s.FriendChatList, s.FamilyChatList, s.chatmode, s.friendchatmode,
                          s.Familychatmode, s.expression1, s.ChatSendButton, s.winchat);
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseMessageBox();
        ui->StopFade();
    }
}

// Begin2D and End2D are tied to the object's lifetime, so a scope that draws in between closes the
// pass on every way out, early returns included.
GameplayScreenSpacePass::GameplayScreenSpacePass() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->Begin2D(0);
}

GameplayScreenSpacePass::~GameplayScreenSpacePass() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->End2D();
}

// The same pick as OnChatListClick, for callers that hold just the screen record.
void GameplayChatListPick(GameplayScreen& s) { GameplayWhisperToSelected(s.ChatList, s.FriendChatList, s.ChatEdit); }

namespace {

// Makes a control on the heap and hangs it into the parent. The pointer comes back even when
// Create fails, so callers use it without a test.
template <class T>
T* OverlayMake(const std::string& picture, const plat::RECT& rect, CCtlBase* parent) {
    auto* control = new T();
    // A missing picture set still leaves a control in its parent, to be shown and moved.
    if (!control->Create(picture.c_str(), &rect, parent, -1) && parent && !control->GetParent()) parent->AddChild(control);
    return control;
}

// Detaches before deleting, so that the parent window does not keep a pointer to freed memory. The
// caller's pointer is set to null, which makes a second call harmless.
void OverlayDelete(CCtlBase*& control) {
    if (!control) return;
    control->Detach();
    delete control;
    control = nullptr;
}

}  // namespace

uint32_t CStateGameplay::TeamNameColour(int team) {
    // The family battle's teams use the four further colours.
    static constexpr uint32_t kColours[8] = {0xFFFFFECFu, 0xFFFFA500u, 0xFF4FE400u, 0xFF53C8FFu,
                                             0xFF505050u, 0xFF5F3D00u, 0xFF1F5A00u, 0xFF004565u};
    // A team outside 0 to 7, such as the 255 of a player without a team, gets the first colour.
    return team >= 0 && team < 8 ? kColours[team] : kColours[0];
}

// The order matters: labels and arrows are created as children of m_nameTags, so those holders
// must exist before the last two loops. Everything starts hidden or empty, and ShowSeatTag reveals
// a slot once a dancer has it.
void CStateGameplay::MakeSeatOverlays() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    const std::string empty = GetCurrentPicFolder() + "empty.an";
    for (int i = 0; i < SEATS; ++i) {
        CCtlBase* holder = OverlayMake<CCtlStatic>(empty, {-50, 100, 50, 200}, ui->GetSlotWindow(i));
        holder->Show(false);
        m_nameTags2[static_cast<size_t>(i)] = holder;
    }
    const CUserSettings* settings = CUserSettings::Instance();
    MakeGiftPieces(GameplayGiftTheme(settings ? settings->m_nEventTheme : 0));
    // Every slot window gets a holder, but just the first six receive a label and an arrow below.
    for (int i = 0; i < SUB_WINDOWS; ++i) {
        CCtlBase* tag = OverlayMake<CCtlStatic>(empty, {-50, -50, 50, 0}, ui->GetSlotWindow(i));
        tag->Show(false);
        m_nameTags[static_cast<size_t>(i)] = tag;
    }
    for (int i = 0; i < SEATS; ++i) {
        auto* label = OverlayMake<CCtlLabel>(empty, {-50, -50, 50, 0}, m_nameTags[static_cast<size_t>(i)]);
        label->SetFontHeight(14);
        label->SetBold();
        label->SetText("");
        label->SetColor(0xFFFFFFFFu);
        label->SetShadowMode(3);
        label->m_dwShadowColor = 0xFF2B2B2B;
        m_nameLabels[static_cast<size_t>(i)] = label;
    }
    // SwapPicFolder returns the folder that was set before. It is put back after the loop, since
    // later picture paths built from the current folder would otherwise point into the arrow
    // folder.
    const std::string folder = SwapPicFolder("Arrow\\");
    const std::string arrow = GetCurrentPicFolder() + "arrow.an";
    for (int i = 0; i < SEATS; ++i) {
        auto* marker = OverlayMake<CCtlLabel>(arrow, {-10, -65, 10, -45}, m_nameTags[static_cast<size_t>(i)]);
        marker->Show(false);
        marker->m_bStretch = 1;
        m_arrows[static_cast<size_t>(i)] = marker;
    }
    SwapPicFolder(folder);
}

// The slot windows outlive the play: what it put in them goes with it.
void CStateGameplay::ReleaseSeatOverlays() {
    for (CCtlBase*& tag : m_nameTags) OverlayDelete(tag);
    for (CCtlBase*& tag : m_nameTags2) OverlayDelete(tag);
    m_panels.gifts = GameplayGiftPieces{};
    // The labels and arrows were made as children of the holders deleted above, so these pointers
    // must not outlive them. ShowSeatTag tests for null and then skips the slot.
    m_nameLabels.fill(nullptr);
    m_arrows.fill(nullptr);
}

// Only ever turns things on: own set to false does not hide an arrow that is already showing.
void CStateGameplay::ShowSeatTag(int slot, const char* name, int team, bool own) {
    if (slot < 0 || slot >= SEATS) return;
    const size_t s = static_cast<size_t>(slot);
    if (CCtlLabel* label = m_nameLabels[s]) {
        // The name field may be full with no terminating zero, so the length is capped at the size
        // of the field.
        label->SetText(std::string(name, strnlen(name, sizeof(CPlayerInfo::name))));
        label->SetColor(TeamNameColour(team));
    }
    if (m_nameTags[s]) m_nameTags[s]->Show(true);
    if (own && m_arrows[s]) m_arrows[s]->Show(true);
}

void CStateGameplay::StepNameTags() {
    const bool playback = m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING;
    const bool ceremony = m_bPacketCeremony || m_nAngelCeremony;
    for (int slot = 0; slot < SEATS; ++slot) {
        const size_t s = static_cast<size_t>(slot);
        float at[2] = {0, 0};
        // While a record plays back, or when the slot has no dancer, the tag follows the seat
        // dancer instead. With neither present the tag keeps its last place.
        if (CDancer* dancer = m_dancers[s]; dancer && !playback) {
            dancer->GetNameTagScreenPos(at);
            if (m_nameTags[s]) m_nameTags[s]->m_fX = at[0], m_nameTags[s]->m_fY = at[1];
            if (ceremony && m_nameTags2[s]) {
                // A pair's gift windows stand apart: the left partner's to the left, the right one's to the right.
                const int side = m_prizes.sideOf[s];
                // Only the second holder is shifted, not the name tag. For a tag at x 400, side 1
                // puts it at 360, side 2 at 440, and any other side leaves it at 400.
                const float shift = side == 1 ? -kScreenPairTagShift : side == 2 ? kScreenPairTagShift : 0.0f;
                m_nameTags2[s]->m_fX = at[0] + shift;
                m_nameTags2[s]->m_fY = at[1];
            }
        } else if (CDancer* seat = m_seatDancers[s]) {
            seat->GetNameTagScreenPos(at);
            if (m_nameTags[s]) m_nameTags[s]->m_fX = at[0], m_nameTags[s]->m_fY = at[1];
        }
    }
    // Entries 9 to 15 hold the sub-windows of slots 6 down to 0: empty slots first, then the
    // dancers from far to near, so the nearer tags are drawn over the farther ones.
    // While the record plays back the tags hang over the seat dancers, whose depth orders them.
    const auto& tagged = playback ? m_seatDancers : m_dancers;
    auto depthOf = [&tagged](int window) {
        CDancer* dancer = window >= 0 && window < SEATS ? tagged[static_cast<size_t>(window)] : nullptr;
        return dancer ? dancer->viewDepth : 0.0f;
    };
    auto empty = [&tagged](int window) { return window < 0 || window >= SEATS || !tagged[static_cast<size_t>(window)]; };
    // Entries before index 9 keep their places. With depths 5 and 12 and one empty slot the order
    // becomes empty, 12, 5. The sort is stable so that empty slots and dancers of equal depth keep
    // their order from frame to frame and overlapping tags do not flicker.
    std::stable_sort(m_subWindowOrder.begin() + 9, m_subWindowOrder.end(), [&](int a, int b) {
        if (empty(a) != empty(b)) return empty(a);
        // Two empty slots must compare as equal; the sort needs a consistent order, in which
        // neither of them comes before the other.
        if (empty(a)) return false;
        return depthOf(a) > depthOf(b);
    });
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->OrderSlotWindows(m_subWindowOrder.data());
}
