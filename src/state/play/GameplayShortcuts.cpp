// The play screen's shortcut keys (the key window "ShortCutWin"): leaving as a watcher, cameras,
// the playfield's view level, the life refill, the item keys and the show-time special dance.
// The arrow keys also walk the chat history (the chat manager's key step).
#include "state/play/GameplayShortcuts.h"

#include <algorithm>
#include <array>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNotesShow.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "note/NotePlayfield.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"
#include "state/play/GameplayControls.h"
#include "state/play/GameplayGauges.h"
#include "state/play/StateGameplay.h"
#include "state/room/RoomWalk.h"
#include "store/MonsterHuntMgr.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

constexpr uint16_t kKeysLeaveRoomReq = 3005;
constexpr uint16_t kKeysSpecialDanceReq = 4046;
constexpr uint16_t kKeysLifeRefillReq = 4070;
constexpr uint16_t kKeysCatchBallReq = 12304;
constexpr int32_t kKeysSpecialStarEffect = 45;
constexpr int32_t kKeysSpecialFlameEffect = 39;
constexpr uint32_t kKeysModifierBit = 8;
constexpr int32_t kKeysFullLife = 1000;
// A dancer whose life has sunk to this value or lower is out: RefillLife, StartPkMove and
// AttackMonster all refuse at -150 and still accept -149.
constexpr int32_t kKeysLifeFloor = -150;
constexpr uint8_t kKeysMaxViewLevel = 5;

// Decides for the digit row and the arrows in the key table. StepScrollSpeed and OnShortcutKeyUp
// test the same two modes directly, so a further duel mode has to be added there as well.
bool KeysPkMode(int playMode) { return playMode == 1 || playMode == 7; }

// The order of the tests is the rule here. A keyboard room's Enter goes to the chat line whatever
// the mode, so the play's actions below are reached only when listFlag is off. Watchers are not
// filtered on the show-time branch; RequestSpecialDance turns them away itself.
GameplayKeyAction KeysEnter(const GameplayKeyContext& c) {
    if (c.listFlag) return GameplayKeyAction::ChatFocus;
    if (c.playMode == 5 && !c.spectator) return GameplayKeyAction::ItemSlots;
    // The phase range is tested only here: RefillLife does not look at the phase, and KeysSpace
    // reaches it without such a test.
    if (c.subMode == 0 && c.playMode != 5 && c.keyType != 3 && !c.spectator && c.phase >= 3 && c.phase <= 5)
        return GameplayKeyAction::LifeRefill;
    if (c.subMode == 1) return GameplayKeyAction::SpecialDance;
    return GameplayKeyAction::None;
}

// The monster room comes first, so its Space attacks whatever the play mode is. Once the attack is
// blocked the later tests decide, and the refill test leaves room type 2 out, so the key does not
// turn into a refill there.
GameplayKeyAction KeysSpace(const GameplayKeyContext& c) {
    if (c.roomType == 2 && !c.spectator && !c.attackBlocked) return GameplayKeyAction::MonsterAttack;
    if ((c.playMode == 5 || c.playMode == 11) && !c.spectator) return GameplayKeyAction::FreeItem;
    // Watchers in modes 5 and 11 stop here. Without this line they would fall through to the
    // show-time test below.
    if (c.playMode == 5 || c.playMode == 11) return GameplayKeyAction::None;
    if (c.subMode == 0 && c.playMode != 8 && c.keyType != 3 && c.keyType != 4 && !c.spectator && c.roomType != 2)
        return GameplayKeyAction::LifeRefill;
    if (c.subMode == 1) return GameplayKeyAction::SpecialDancePower;
    return GameplayKeyAction::None;
}

// The special's flames over the playfield: the star above it, and on the arrow keys two side
// flames (laid along the board in the tilted view).
void KeysPlaySpecialEffects(C3DEft& star, std::array<C3DEft, 4>& flames, uint8_t keyType, uint8_t level) {
    // The caller has already refused a level above 2. With no settings object the view counts as
    // 0, which also takes the branch that resets the energy bars at the end.
    const CUserSettings* settings = CUserSettings::Instance();
    const uint8_t view = settings ? settings->GetViewMode() : 0;
    plat::D3DXMATRIX upright, uprightProjection;
    GameplayOverlayView(false, upright, uprightProjection);
    if (view != 1) {
        star.Play(kKeysSpecialStarEffect, 2, 2, 1, &upright, &uprightProjection);
        star.SetTransform(-90, 333, 0, 90, 0, 0, 50, 50, 50);
    }
    if (keyType == 0) {
        plat::D3DXMATRIX tilted, tiltedProjection;
        const plat::D3DXVECTOR3 eye(-25, -300, 1700), at(-25, 0, -1000), up(0, 1, 0);
        plat::D3DXMatrixLookAtLH(&tilted, &eye, &at, &up);
        plat::D3DXMatrixPerspectiveLH(&tiltedProjection, 800.0f, 600.0f, 1056.0f, 3300.0f);
        // Only the first two of the four shared effect handles are used. Index 0 is the upright
        // flame, index 1 the one rolled by -1.2, and each view has its own pair of x positions for
        // them.
        for (int i = 0; i < 2; ++i) {
            C3DEft& flame = flames[static_cast<size_t>(i)];
            const float roll = i == 0 ? 0.0f : -1.2f;
            if (view == 1) {
                flame.Play(kKeysSpecialFlameEffect, 2, 2, 1, &tilted, &tiltedProjection);
                flame.SetTransform(i == 0 ? 220.0f : -250.0f, -500, 0, 90, 0, roll, 100, 210, 150);
            } else {
                flame.Play(kKeysSpecialFlameEffect, 2, 2, 1, &upright, &uprightProjection);
                flame.SetTransform(i == 0 ? -490.0f : -130.0f, -400, 0, 90, 0, roll, 70, 70, 70);
            }
        }
    }
    // Control names count from 1 and levels from 0, so level 1 empties EnergyProgress1 to
    // EnergyProgress3 and leaves only EnergyLevel2 showing.
    if (view == 0)
        for (int k = 0; k < 3; ++k) {
            if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(GameplayControlName("EnergyProgress%d", k + 1)))) bar->SetPos(0);
            ShowControl(GameplayControlName("EnergyLevel%d", k + 1), k == level);
        }
}

}  // namespace

// Decides from its arguments alone and changes nothing, so the rules for who may press what stay
// apart from their effects. A key that is not allowed gives None; the methods that carry an action
// out still make their own checks on life, stock and pending requests.
GameplayKeyAction GameplayShortcutAction(uint32_t key, uint32_t modifiers, const GameplayKeyContext& c) {
    // Scan codes 2 to 11 are the digit row from 1 to 0. OnShortCutKey takes 2 off again for the
    // cheer number, so the key 1 sends cheer 0 and the key 0 sends cheer 9.
    if (key >= 2 && key <= 11) return KeysPkMode(c.playMode) ? GameplayKeyAction::PkCheer : GameplayKeyAction::None;
    switch (key) {
        case GAMEPLAY_KEY_Q:
            // Seats from 6 up belong to watchers. The modifier bit is needed too, so a plain Q
            // does nothing, and no one can leave this way while a ceremony runs.
            return (modifiers & kKeysModifierBit) && c.ownSeat >= 6 && !c.ceremony ? GameplayKeyAction::SpectatorLeave
                                                                                  : GameplayKeyAction::None;
        case GAMEPLAY_KEY_ENTER: return KeysEnter(c);
        case GAMEPLAY_KEY_LSHIFT:
        case GAMEPLAY_KEY_RSHIFT:
            // Leaning needs the running phase 5 and a song that has not closed yet. KeyContext
            // sets danceAction to 1 as soon as closingPhase is not 0.
            return c.roomType == 4 && c.phase == 5 && c.gameOverShow != 2 && c.danceAction == 0 ? GameplayKeyAction::ExtraKey
                                                                                                : GameplayKeyAction::None;
        case GAMEPLAY_KEY_SPACE: return KeysSpace(c);
        case GAMEPLAY_KEY_F2:
            return c.roomType != 2 || c.monsterCamerasOn ? GameplayKeyAction::CameraCycle : GameplayKeyAction::None;
        case GAMEPLAY_KEY_F3: return GameplayKeyAction::ViewDown;
        case GAMEPLAY_KEY_F4: return GameplayKeyAction::ViewUp;
        case GAMEPLAY_KEY_F5:
        case GAMEPLAY_KEY_F6:
            // Modes 3, 4 and 10 have no notes to scroll, so the keys do nothing there, not even
            // the click sound that StepScrollSpeed would play.
            if (c.phase < 3 || c.resultDialog || c.playMode == 3 || c.playMode == 4 || c.playMode == 10)
                return GameplayKeyAction::None;
            return key == GAMEPLAY_KEY_F5 ? GameplayKeyAction::SpeedUp : GameplayKeyAction::SpeedDown;
        case GAMEPLAY_KEY_UP:
        case GAMEPLAY_KEY_LEFT:
        case GAMEPLAY_KEY_DOWN:
        case GAMEPLAY_KEY_RIGHT:
            // Outside the duels the arrows give None here, yet Up and Down still reach the chat
            // history, because OnShortCutKey passes them on after its switch.
            return KeysPkMode(c.playMode) ? GameplayKeyAction::PkMove : GameplayKeyAction::None;
        default: return GameplayKeyAction::None;
    }
}

// Takes a fresh snapshot for each key press, so the table sees the phase, dialogs and flags as
// they are at that moment. A value the table needs has to be copied here, or it keeps the struct's
// default.
GameplayKeyContext CStateGameplay::KeyContext() const {
    GameplayKeyContext c;
    c.playMode = m_modes.playMode;
    c.subMode = m_modes.subMode;
    c.keyType = m_modes.keyType;
    c.roomType = m_modes.roomType;
    c.phase = m_nPhase;
    c.spectator = m_bIsSpectator != 0;
    const CRoomInfo* room = CRoomInfo::Instance();
    c.ownSeat = room ? room->ownSeat : NONE;
    // Either kind of ceremony counts, the one flagged by a packet or the angel room's own.
    c.ceremony = m_bPacketCeremony != 0 || m_nAngelCeremony != 0;
    c.attackBlocked = m_replies.attackBlocked != 0;
    c.monsterCamerasOn = m_keys.monsterCamerasOn != 0;
    c.resultDialog = m_pResultDlg != nullptr;
    // The board leans no more once the game-over picture shows or the finish motions begin.
    c.gameOverShow = m_finish.knock.gameOverShow;
    c.danceAction = m_song.closingPhase != 0 ? 1 : 0;
    // The list flag is the room's input kind: keyboard players chat with Enter, the dance mat's
    // Enter fires the play's own keys.
    c.listFlag = room && room->keyboardMode == 1;
    return c;
}

void CStateGameplay::BindShortcutKeys() {
    if (Ctl2D::CCtlBase* window = FindControl("ShortCutWin"))
    {
        window->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateGameplay::OnShortCutKey));
        window->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &CStateGameplay::OnShortcutKeyUp));
    }
    // Bound before the chat manager's own Enter (the panel is attached later), so the line is
    // still there to be seen empty.
    if (m_screen.ChatEdit) m_screen.ChatEdit->OnEnterListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateGameplay::OnPlayChatEnter));
}

// An empty line ends the chat round: the next Enter on the play screen only arms the line again,
// and it takes one more to focus it. A line with text leaves it armed, so a single Enter brings
// the focus back.
void CStateGameplay::OnPlayChatEnter(Ctl2D::CCtlElement*, uint32_t) {
    if (!m_screen.ChatEdit || m_screen.ChatEdit->GetText().empty()) m_keys.chatArmed = 0;
}

// Runs a key press in three steps: the enabled flag can stop everything, GameplayShortcutAction
// picks the action from a fresh KeyContext, and the switch carries it out or hands it to a method.
// The raw key is still needed afterwards, for the cheer number, the walk direction, the lean and
// the chat history.
void CStateGameplay::OnShortCutKey(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement*) {
    if (!m_keys.shortcutsEnabled) return;
    switch (GameplayShortcutAction(key, modifiers, KeyContext())) {
        case GameplayKeyAction::SpectatorLeave:
            // Only asks the server to let the watcher go and shows a notice of the return to the
            // lobby. The screen itself is not left here.
            SendToServer(CMsg(kKeysLeaveRoomReq), 0);
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(0, 1, 0, false);
                ui->SetMessageBoxString("退回大厅……");
            }
            break;
        case GameplayKeyAction::CameraCycle:
            // Steps through -1, 0, 1 and so on to 5 and then back to -1, so seven presses make a
            // full round. -1 stands for no chosen camera: the manager's flag is then cleared and
            // the picture is not changed.
            m_keys.cameraIndex = m_keys.cameraIndex >= 5 ? -1 : m_keys.cameraIndex + 1;
            if (g_pCameraMgr) {
                // The lean room runs its cameras on the manager's second sequence (list B).
                if (m_modes.roomType == 4) g_pCameraMgr->SetListBAuto(m_keys.cameraIndex >= 0);
                else g_pCameraMgr->SetAutoSwitch(m_keys.cameraIndex >= 0);
                // The index has already moved on, so an empty camera slot costs one press without
                // a change of picture.
                if (m_keys.cameraIndex >= 0)
                    if (CCamera* camera = m_cameras[static_cast<size_t>(m_keys.cameraIndex)]) g_pCameraMgr->ChangeCamera(camera);
            }
            break;
        case GameplayKeyAction::ViewDown:
            // Together with F4 this keeps the level within 0 to kKeysMaxViewLevel. The level is
            // unsigned, so stepping below 0 would wrap round to a huge value.
            if (g_noteStretchLevel > 0) --g_noteStretchLevel;
            break;
        case GameplayKeyAction::ViewUp:
            if (g_noteStretchLevel < kKeysMaxViewLevel) ++g_noteStretchLevel;
            break;
        case GameplayKeyAction::ChatFocus:
            // The flag is tested before it is set, which is why the first Enter only arms the line
            // and the second one focuses it.
            if (m_keys.chatArmed && m_screen.ChatEdit) m_screen.ChatEdit->MakeEditFocused();
            m_keys.chatArmed = 1;
            break;
        case GameplayKeyAction::ItemSlots:
            // Tries the slots in order and stops at the first one that reports success, so one
            // Enter uses one item at most.
            for (int slot = 0; slot < 3; ++slot)
                if (UseItemSlot(slot)) break;
            break;
        case GameplayKeyAction::LifeRefill: RefillLife(); break;
        case GameplayKeyAction::FreeItem: UseFreeItem(); break;
        case GameplayKeyAction::SpecialDance: RequestSpecialDance(false); break;
        case GameplayKeyAction::SpecialDancePower: RequestSpecialDance(true); break;
        case GameplayKeyAction::PkCheer: SendPkCheer(static_cast<int>(key) - 2); break;
        case GameplayKeyAction::PkMove: StartPkMove(room_walk::ArrowDirection(key)); break;
        case GameplayKeyAction::SpeedUp: StepScrollSpeed(true); break;
        case GameplayKeyAction::SpeedDown: StepScrollSpeed(false); break;
        case GameplayKeyAction::MonsterAttack: AttackMonster(); break;
        case GameplayKeyAction::ExtraKey:
            // The shift keys steer the new-lean room's board.
            if (m_pNoteMgr) m_pNoteMgr->OnLeanKey(key);
            HideControl("Key_shift");
            break;
        default:
            break;
    }
    // Runs after any action, so in a duel Up both asks for a walk and steps the chat history. With
    // the shortcuts disabled the method has returned long before, and the history does not move
    // either.
    if (key == GAMEPLAY_KEY_UP || key == GAMEPLAY_KEY_DOWN)
        if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->OnKeyDown(static_cast<int32_t>(key));
}

// Fills the own dancer's life at the price of one card. Life and stock are changed here at once,
// without waiting for an answer. Nothing happens at the floor, at full life or with no card left.
void CStateGameplay::RefillLife() {
    CDancer* own = m_pOwnDancer;
    int32_t* cards = OwnLifeSavingCards();
    if (!own || own->life <= kKeysLifeFloor || own->life >= kKeysFullLife || !cards || *cards < 1) return;
    CMsg refill(kKeysLifeRefillReq);
    // The life before the refill is what gets sent, so it must be written before the line that
    // sets it to full. A negative life travels in two's complement: -20 goes out as 4294967276.
    CMsgWriteU32(refill, static_cast<uint32_t>(own->life));
    SendToServer(refill, 0);
    own->life = kKeysFullLife;
    --*cards;
}

// Tries a free mode charge first. The charge is taken off only when TakeFreeItem succeeds;
// otherwise it is kept and the item battle's request below gets its turn.
void CStateGameplay::UseFreeItem() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // Free mode fires the room's items by hand one per charge (a streak of 100 gives one).
    if (room && room->gameMode == 11 && m_score.streakReports > 0 && TakeFreeItem()) {
        --m_score.streakReports;
        return;
    }
    if (m_keys.itemBattle) SendToServer(CMsg(MSG_ITEM_USE_REQ), 0);
}

// Asks the server for a special and starts its show on this screen in the same step, without
// waiting for the reply. All refusals come before the first change of state, so a refused key
// press leaves nothing half begun. Enter passes false for powerTest and skips the threshold, Space
// passes true.
void CStateGameplay::RequestSpecialDance(bool powerTest) {
    CDancer* own = m_pOwnDancer;
    const uint8_t level = m_keys.specialIndex;
    // specialIndex is 255 while no level is chosen, and the test against 2 catches that before it
    // is used as an index below. specialPending blocks a second request while one is open.
    if (m_bIsSpectator || m_score.specialPending || !own || level > 2 || !m_pRoutine) return;
    const int32_t thresholds[3] = {m_nPowerLevel1, m_nPowerLevel2, m_nPowerLevelTop};
    if (powerTest && own->power < thresholds[level]) return;
    const GameplaySpecialReach reach = GameplaySpecialSpan(*m_pRoutine, m_nSegmentIndex, m_nSegmentUnitMs,
                                                           static_cast<uint32_t>(m_song.specialLengths[level]));
    // A span of 0 ms means the special has no room in the routine from this segment on, so nothing
    // is sent.
    if (reach.ms == 0) return;
    m_keys.specialMs = reach.ms;
    CMsg request(kKeysSpecialDanceReq);
    // With m_nSegmentIndex 4 and lastSegment 7 these two bytes are 5 and 3.
    CMsgWriteU8(request, m_nSegmentIndex + 1);
    CMsgWriteU8(request, reach.lastSegment - m_nSegmentIndex);
    CMsgWriteU8(request, level);
    // This is the number of grades before packing. The bytes that follow are the packed form, so
    // their number need not be the same.
    CMsgWriteU32(request, static_cast<uint32_t>(m_score.gradeTrail.size()));
    for (uint8_t packed : GameplayPackTrail(m_score.gradeTrail)) CMsgWriteU8(request, packed);
    SendToServer(request, 0);
    // Cleared only after the trail has been written, so the next request starts with the grades
    // given from here on.
    m_score.gradeTrail.clear();
    m_score.specialPending = 1;
    if (m_pNoteMgr) m_pNoteMgr->BeginAutoPlayItem();
    // The special plays itself in the second note view.
    if (m_pNotesShow) m_pNotesShow->Show(false);
    if (m_pNotesShow2) m_pNotesShow2->Show(true);
    const CUserSettings* settings = CUserSettings::Instance();
    // A player who fixed the view keeps his camera. Missing settings count as not fixed.
    if (g_pCameraMgr && !(settings && settings->GetViewFixation())) g_pCameraMgr->PlayShowtimeCamera();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        sound->PlayLoopEffect(80);
        sound->PlayEffect(81);
        sound->PlayEffect(78);
    }
    // Only the remainder is noted; the dancer's power is not lowered here. A power of 900 against
    // a threshold of 600 keeps 300.
    m_keys.powerAfterSpecial = own->power - thresholds[level];
    KeysPlaySpecialEffects(m_specialEffect, m_song.itemEffects, m_modes.keyType, level);
}

void CStateGameplay::StepScrollSpeed(bool up) {
    // The duels scroll the current bout's notes; the modes without notes of their own have none.
    CNoteMgr* notes = m_pNoteMgr;
    // A bout number outside boutNotes, such as one below 0 before a bout is set, gives no notes
    // instead of a bad index. The click sound at the end plays even when there was nothing to
    // step.
    if (m_modes.playMode == 1 || m_modes.playMode == 7) {
        const int bout = m_pk.currentBout;
        notes = bout >= 0 && bout < static_cast<int>(m_pk.boutNotes.size()) ? m_pk.boutNotes[static_cast<size_t>(bout)] : nullptr;
    } else if (m_modes.playMode == 3 || m_modes.playMode == 4 || m_modes.playMode == 10) {
        notes = nullptr;
    }
    if (notes && notes->Note()) notes->Note()->PlayClock().StepSpeed(up);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(0);
}

// Only asks the server for the walk and sends the current stage position along; the dancer is not
// moved here. walkKey marks the request as open until SendPkWalkStop clears it.
void CStateGameplay::StartPkMove(int direction) {
    CDancer* own = m_pOwnDancer;
    if (direction < 0 || m_byOwnSlot >= SEATS || !m_dancers[m_byOwnSlot] || !own || !CanWalkInPkModes(m_byOwnSlot)) return;
    // A held key may report itself again and again. The walking flag and walkKey let only the
    // first press through, so the server gets one request for each walk.
    if (own->walking || m_keys.walkKey || own->life <= kKeysLifeFloor || m_pk.boutDone[m_byOwnSlot]) return;
    room_walk::SendPlayState(static_cast<uint8_t>(direction), room_walk::KIND_WALKING, own->stageOffset);
    m_keys.walkKey = 1;
}

// The release of any arrow key ends the walk, even if a different arrow started it, since only the
// fact that it has a direction is tested.
void CStateGameplay::OnShortcutKeyUp(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    if (!m_keys.shortcutsEnabled || (m_modes.playMode != 1 && m_modes.playMode != 7)) return;
    if (m_byOwnSlot < SEATS && CanWalkInPkModes(m_byOwnSlot) && room_walk::ArrowDirection(key) >= 0) SendPkWalkStop();
}

// Ends a walk that is running or merely asked for, and does nothing otherwise, so a repeated call
// sends no second stop.
void CStateGameplay::SendPkWalkStop() {
    CDancer* own = m_pOwnDancer;
    if (m_byOwnSlot >= SEATS || !CanWalkInPkModes(m_byOwnSlot) || !own || !(own->walking == 1 || m_keys.walkKey)) return;
    // A copy, taken before UpdateEntrance runs, so the dancer and the server are given the same
    // stopping place.
    const plat::D3DXVECTOR3 at = own->stageOffset;
    const float here[3] = {at.x, at.y, at.z};
    own->UpdateEntrance(here);
    room_walk::SendPlayState(static_cast<uint8_t>(own->walkDirection & 0xFF), room_walk::KIND_STOPPED, at);
    m_keys.walkKey = 0;
}

// Every condition is checked before anything is sent, and the method only asks: neither the ball
// count nor catchPending is changed here, nor is the monster's life.
void CStateGameplay::AttackMonster() {
    CDancer* own = m_pOwnDancer;
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (!own || own->life <= kKeysLifeFloor || m_nPhase != 5 || (note && note->m_state == 5)) return;
    CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
    if (!hunt || m_replies.catchPending) return;
    // Picks the lowest ball slot that is set. With slot 0 empty and slots 1 and 2 set, kind 1 is
    // sent; a kind of 3 means that none is set.
    int kind = 0;
    while (kind < 3 && !hunt->IsBallSlotSet(kind)) ++kind;
    if (kind == 3) return;
    // -1 is the unlimited stock.
    if (hunt->GetBallCount() <= 0 && hunt->GetBallCount() != -1) return;
    if (!m_pMonsterDancer || m_pMonsterDancer->life <= 0) return;
    CMsg attack(kKeysCatchBallReq);
    CMsgWriteU8(attack, static_cast<uint8_t>(kind));
    SendToServer(attack, 0);
}
