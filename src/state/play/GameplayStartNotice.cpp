// The server's start notice (4028): the start time of the dance on the game clock, the intro's
// cameras and banner; an empty stage ends the song at once (4016) and leaves.
#include <array>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "GlobalRandom.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayControls.h"
#include "state/play/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/NameList.h"
#include "system/PackTable.h"
#include "system/ShowcaseCameras.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t kStartPkEntranceEvent = 18;
// This 12 is the code of the replay event, while the 12 below is a motion group. They are equal by
// value only and must be changed separately.
constexpr int32_t kStartCouplePoseEvent = 12;
constexpr int kStartCouplePoseGroup = 12;

// The dancers' entrance as the intro starts: in the monster room every hunter's own motion; else
// a levelled pet strikes its pose with its owner and a baby takes its own entrance.
void StartNoticeEntrances(const std::array<CDancer*, 6>& dancers, const std::array<uint8_t, 6>& seatSlot, int seated,
                          bool monsterRoom) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CMotionLib* motions = CMotionLib::Instance();
    if (!room) return;
    CDancerMotionPort& port = DancerMotions();
    // Walks the seats rather than the slots because players are stored by seat and dancers by
    // slot; seatSlot links the two.
    for (size_t seat = 0; seat < seatSlot.size(); ++seat) {
        const uint8_t slot = seatSlot[seat];
        // The slot is tested against the array and the seated count before it is used, so a seat
        // without a slot on the stage ends up with no dancer and is skipped.
        CDancer* dancer = slot < dancers.size() && slot < seated ? dancers[slot] : nullptr;
        const CPlayerInfo* player = room->seatPlayers[seat];
        if (!dancer || !dancer->avatar || !player) continue;
        // Hunters are done after this one motion: the pet and baby entrances below are skipped,
        // and no pack was selected that would need a reset.
        if (monsterRoom) {
            port.Play(dancer->avatar, port.RandomMotion(85, dancer->male), 0, 1, 0, 0, -1, -1);
            continue;
        }
        if (const CPetInfo* pet = player->currentPet; pet && motions) {
            const auto item = static_cast<uint32_t>(pet->petValueA);
            const std::string pose = motions->GetPetGameMotionName(9, item, pet->petByteB, dancer->male);
            // An empty name means there is no pose for this pet, level and gender; then neither
            // the owner nor the pet moves here. The owner's pose and the pet's motion come from
            // different packs, so each pack is selected right before its own call.
            if (!pose.empty()) {
                SelectPack("Datas\\QKMotion.bin");
                port.PlayNamed(dancer->avatar, pose, 0, 1, -1, -1);
                SelectPack("Datas\\petmotion.bin");
                if (dancer->companion) port.PlayPet(dancer->companion, 19, item, pet->petByteB, 0, 1, 0);
            }
        }
        // Comes after the pet so that, for a player with both, the baby's entrance is the last
        // motion started on the companion. CastCompanion also prefers the child over the pet
        // outside the monster room.
        if (const CPetChildInfo* baby = player->petChild; baby && baby->childId != -1 && dancer->companion) {
            SelectPack("Datas\\Baby\\BabyMotion.bin");
            port.Play(dancer->companion, port.RandomBabyMotion(5, static_cast<uint32_t>(baby->childId)), 0, 1, 0, 0, -1, -1);
        }
        ResetPack();
    }
}

}  // namespace

// Replaces the whole recipient list with the current names instead of adding to it. Without a name
// list the recipients become empty; without a chat nothing happens.
void CStateGameplay::RefreshFriendChat() {
    CChatSysMgr* chat = CChatSysMgr::Instance();
    const CNameList* names = CNameList::Instance();
    if (chat) chat->friendRecipients = names ? names->m_names : std::vector<std::string>{};
}

// The couple modes' start: one couple strikes a pose of the three couple poses as the couple
// cameras start; the others pose at the camera switches.
void CStateGameplay::OnCoupleSongStart(uint32_t start) {
    // The start time and the friend list are taken before the phase check, so a repeated notice
    // still updates both while the running intro is left alone.
    m_song.startTime = start;
    RefreshFriendChat();
    // Only a play that waits for its start takes one; a second notice would restart the intro.
    if (m_nPhase != 2) {
        LOG_WARNING("CStateGameplay::OnSongStartNtf", "start notice in phase " + std::to_string(m_nPhase) + " ignored");
        return;
    }
    m_song.musicBegun = 0;
    // Phase 3 is the running intro. MainStep plays the stage's ambient sound from here on, and the
    // phase check above now turns further notices away.
    m_nPhase = 3;
    GameplayScreen& s = m_screen;
    if (s.win2) s.win2->Show(true);
    // The bars start at 1000, the same number the dancers get as life and full life when the cast
    // is made.
    for (Ctl2D::CCtlProgressBar* bar : {s.myhp_progress, s.HpEft_Progress})
        if (bar) bar->SetPos(1000);
    for (size_t i = 0; i < GameplayScreen::SEATS; ++i) {
        if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(s.nick[i])) nick->SetText("");
        if (auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(s.score[i])) score->SetText("");
    }
    // Picks the couple that opens the song. Four seated players give couple 1, which is entries 2
    // and 3 of the couples list; other counts give couple 2, entries 4 and 5.
    const size_t couple = m_nSeatedCount == 4 ? 1 : 2;
    // The pose is drawn once, before the loop, so both partners strike the same one. It also goes
    // into the replay event, since a replay could not repeat a random draw.
    const auto pose = static_cast<uint32_t>(GlobalRandom() % 3);
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kStartCouplePoseEvent, 0, 0, 0, static_cast<int32_t>(pose));
    CDancerMotionPort& port = DancerMotions();
    for (size_t partner = 0; partner < 2; ++partner) {
        const uint8_t slot = m_couple.couples[2 * couple + partner];
        // The couples list holds slots, and one outside the dancer array gives no dancer, so a
        // missing partner is skipped and the other still poses.
        CDancer* dancer = slot < m_dancers.size() ? m_dancers[slot] : nullptr;
        if (dancer && dancer->avatar)
            port.Play(dancer->avatar, port.Motion(kStartCouplePoseGroup, pose, dancer->male), 0, 1, 0, 0, -1, -1);
    }
    if (g_pCameraMgr) {
        // The old cameras are cleared first so that the newly loaded list is what
        // PlayCurrentCamera starts.
        g_pCameraMgr->ClearCameras();
        g_pCameraMgr->LoadCameras(m_nSeatedCount == 4 ? 5 : 4);
        g_pCameraMgr->PlayCurrentCamera();
    }
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kStartPkEntranceEvent, 0, 0, 0, 0);
    m_song.revealArmedAlt = 1;
    if (m_modes.partnerGame) lobby::RestartEffect("TransPartner1");
}

// Offers the own picks of reversed notes to the server. It does nothing without a note or once the
// peer's data is ready, so being called again by a later notice is harmless then.
void CStateGameplay::SendReverseExchange() {
    const CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (!note || m_song.peerDataReady) return;
    const CNewNote::ReverseBlock block = note->ReverseExchangeBlock();
    if (block[0] == CNewNote::REVERSE_BLOCK_END) return;  // no picks to offer
    CMsg input(MSG_PLAY_INPUT_REQ);
    // The whole block is written, not just the values before the end mark, so the message has as
    // many values as the block.
    for (uint16_t value : block) CMsgWriteU16(input, value);
    SendToServer(input, 0);
}

// Splits by play mode: 1 and 7 start the duel here, the couple modes go to OnCoupleSongStart, and
// the six modes of the normal driver run through the rest. Other modes ignore the notice. A short
// message is dropped before a member is changed.
void CStateGameplay::OnSongStartNtf(CMsg& msg) {
    uint32_t start = 0;
    CMsgReadU32(msg, start);
    if (msg.IsBad()) {
        LOG_WARNING("CStateGameplay::OnSongStartNtf", "short message 4028 dropped");
        return;
    }
    const int mode = m_modes.playMode;
    if (mode == 1 || mode == 7) {
        // The duel's start: the first bout's time; its dancers take the stage with their entrances.
        m_song.startTime = start;
        // The time of a later bout is still taken above, but the screen, cameras and entrances
        // below run just for the first notice, while the play is in phase 2.
        if (m_nPhase != 2) return;
        m_nPhase = 3;
        RefreshFriendChat();
        if (m_screen.win2) m_screen.win2->Show(true);
        if (mode == 7) lobby::RestartEffect("TransFamilly1");
        for (size_t i = 0; i < GameplayScreen::SEATS; ++i) {
            if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(m_screen.nick[i])) nick->SetText("");
            if (auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(m_screen.score[i])) score->SetText("");
        }
        if (g_pCameraMgr) {
            g_pCameraMgr->ClearCameras();
            g_pCameraMgr->LoadCameras(3);
            g_pCameraMgr->PlayCurrentCamera();
        }
        if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kStartPkEntranceEvent, 0, 0, 0, 0);
        CDancerMotionPort& port = DancerMotions();
        for (size_t slot = 0; slot < m_dancers.size(); ++slot) {
            CDancer* dancer = m_dancers[slot];
            if (!dancer) continue;
            dancer->ShowFloorDisc();
            // Each side enters with its own motion: the second half of the seats is the second side.
            const uint32_t side = static_cast<int>(slot) >= m_nSeatedCount / 2 ? 1 : 0;
            if (CMotionResource* entrance = dancer->avatar ? port.Motion(mode == 7 ? 58 : 7, side, dancer->male) : nullptr)
                port.Play(dancer->avatar, entrance, 0, 1, 0, 0, -1, -1);
        }
        return;
    }
    if (IsCoupleMode(mode)) {
        OnCoupleSongStart(start);
        return;
    }
    if (!(mode == 0 || mode == 5 || mode == 6 || mode == 8 || mode == 9 || mode == 11)) return;
    // Only a play that waits for its start takes one; a second notice would restart the intro.
    if (m_nPhase != 1 && m_nPhase != 2) {
        LOG_WARNING("CStateGameplay::OnSongStartNtf", "start notice in phase " + std::to_string(m_nPhase) + " ignored");
        return;
    }
    m_song.startTime = start;
    m_song.musicBegun = 0;
    RefreshFriendChat();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (m_nDancerCount == 0) {
        CMsg end(MSG_SONG_END_REQ);
        // The end request starts with the bytes 1 and 0. A third byte follows in two cases: the
        // pet dance sends its value, and a plain play sends its highlight percent. The other plays
        // send two bytes, so the length depends on the mode.
        CMsgWriteU8(end, 1);
        CMsgWriteU8(end, 0);
        const bool plain = m_modes.keyType == 0 && (mode == 0 || mode == 11) && m_modes.subMode == 0 &&
                           m_modes.roomType == 0 && !(room && room->familyRoomFlag);
        if (mode == 6) CMsgWriteU8(end, m_song.petDanceValue);
        else if (plain) CMsgWriteU8(end, GameplayHighlightPercent(m_song.highlightCounts));
        SendToServer(end, 1);
        // In phase 7 RenderNormal draws nothing more, so the stage stays blank while the next
        // state is requested. Room type 3 goes back to the hall, the others to the room.
        m_nPhase = 7;
        SelectPack("Datas\\UI.bin");
        m_nNextState = m_modes.roomType == 3 ? HALL_STATE : ROOM_STATE;
        RequestNextState();
        return;
    }
    // The phase stays 1 here, so the intro does not begin with this notice. The start time was
    // already stored above and is not lost.
    if (m_nPhase == 1) {
        // The room's block of reversed notes is still due: the notice asks for the own picks.
        SendReverseExchange();
        return;
    }

    m_nPhase = 3;
    GameplayScreen& s = m_screen;
    if (s.win2) s.win2->Show(true);
    // Show time, key type 6 and the monster room leave these two bars alone. The monster room
    // fills its own pair below, which is looked up by name.
    if (mode != 1 && m_modes.subMode != 1 && m_modes.keyType != 6 && m_modes.roomType != 2) {
        if (s.myhp_progress) s.myhp_progress->SetPos(1000);
        if (s.HpEft_Progress) s.HpEft_Progress->SetPos(1000);
    }
    if (m_modes.roomType == 2)
        for (const char* name : {"MonsterMyhp_progress", "MonsterMyhpEft_Progress"})
            if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name))) bar->SetPos(1000);
    for (size_t i = 0; i < GameplayScreen::SEATS; ++i) {
        if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(s.nick[i])) nick->SetText("");
        if (auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(s.score[i])) score->SetText("");
        if (s.hp_progress[i]) s.hp_progress[i]->Show(false);
    }
    if (g_pCameraMgr) {
        g_pCameraMgr->ClearCameras();
        const int scene = room ? room->sceneId : 0;
        // The intro camera list depends on the scene and the number of seated players. An item
        // battle adds list 74 to it; the other modes add list 9 and the showcase list of the
        // room's stage layout.
        const int kind = GameplayIntroCameraKind(scene, m_nSeatedCount);
        if (mode == 5) {
            // The item battle opens with its own shot before the stages that have one.
            if (GameplayItemOpeningScene(scene)) g_pCameraMgr->LoadItemStageCameras(kind);
            else g_pCameraMgr->LoadCameras(kind);
            g_pCameraMgr->LoadCameras(74);
        } else {
            g_pCameraMgr->LoadCameras(kind);
            g_pCameraMgr->LoadCameras(9);
            g_pCameraMgr->LoadCameras(ShowcaseCameraList(room ? room->stageLayout : 0));
        }
        g_pCameraMgr->PlayCurrentCamera();
        // The hunters' room looks down its lane from a fixed point.
        if (m_modes.roomType == 2)
            if (CCamera* monster = g_pCameraMgr->GetSpareCamera()) {
                monster->InitLookAt(plat::D3DXVECTOR3(0, 50, -100), plat::D3DXVECTOR3(0, 20, 0));
                g_pCameraMgr->ChangeCamera(monster);
            }
    }
    // The mode's intro banner.
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // The first match wins, so the order of the tests matters: show time in a monster room shows
    // the show-time banner. A family room whose animation is missing falls through to the later
    // tests, and a play that matches none starts without a banner.
    if (m_modes.subMode == 1) {
        GameplayStartBanner("TransShowTime1", {"Cirwin1", "Cirwin2"});
        if (sound) sound->PlayEffect(78);
        m_song.revealArmed = 1;
    } else if (room && room->familyRoomFlag && CVogUIMgr::Instance() &&
               CVogUIMgr::Instance()->FindAnimation("TransFamilyBattle1")) {
        lobby::RestartEffect("TransFamilyBattle1");
    } else if (m_modes.roomType == 4) {
        GameplayStartBanner("TransRavAdiz1", {"RavAdizCirwin1", "RavAdizCirwin2"});
        m_song.revealArmed = 1;
    } else if (m_modes.keyType == 4) {
        lobby::RestartEffect("TransDrum1");
        if (sound) sound->PlayEffect(215);
    } else if (m_modes.keyType == 5) {
        lobby::RestartEffect(room && room->roomKind == 2 ? "TransVRMkey1" : "TransSixkey1");
    } else if (m_modes.keyType == 6) {
        lobby::RestartEffect("TransVRMkey1");
    } else if (mode == 8) {
        lobby::RestartEffect("TransBubble1");
    } else if (m_modes.roomType == 2) {
        lobby::RestartEffect("TransHunter1");
    }
    m_song.revealArmedAlt = 1;
    StartNoticeEntrances(m_dancers, m_seatSlot, m_nSeatedCount, m_modes.roomType == 2);
}
