// The play screen's mode panels: the duel's life bars, the monster room's bars and catch balls,
// the show-time, item-battle, angel, pet and move-up panels with their first states and places,
// the own pet's view, and the effect chains the state follows when an effect ends.
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/EftTransform.h"
#include "2DControl/UIEffect.h"
#include "2DControl/XMLInterfacePharse.h"
#include "ControlLookup.h"
#include "MsgMapDlg.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"
#include "state/play/GameplayControls.h"
#include "state/PetViewLook.h"
#include "state/lobby/LobbyCommon.h"
#include "state/play/StateGameplay.h"
#include "store/MonsterHuntMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// Returns the control after hiding it, so a caller can keep the pointer and show, enable or move
// it later. The pointer is used without a null test both here and by the callers, so they rely on
// GameplayNeedControl to yield a control.
CCtlBase* PanelHidden(const std::string& name) {
    CCtlBase* control = GameplayNeedControl(name);
    control->Show(false);
    return control;
}

// The default fillStyle of -1 leaves the bar's direction as it is; zero and above are passed on to
// SetDirection.
CCtlProgressBar* PanelBar(const std::string& name, int fillStyle = -1) {
    auto* bar = GameplayNeedControl<CCtlProgressBar>(name);
    if (fillStyle >= 0) bar->SetDirection(fillStyle);
    bar->SetTextF(" ");
    return bar;
}

// Gives null while there is no UI manager, so callers test the result or cast it with dynamic_cast
// before starting or binding the effect.
CUIEffect* PanelEffect(const std::string& name) {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui ? ui->FindAnimation(name) : nullptr;
}

// The list is emptied first, so without a picture manager the caller gets no frames rather than
// the frames of an earlier set. ShowCatchBalls relies on this when it checks the list's size
// before indexing.
void PanelFrames(const std::string& set, std::vector<PicRecord>& frames) {
    frames.clear();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(set, &frames);
}

// A static control showing one picture as its only frame.
void PanelSingleFrame(CCtlBase* control, const PicRecord& picture) {
    // dynamic_cast passes a null control through as null, so callers may hand in a FindControl
    // result unchecked. A control of another type keeps its picture.
    if (auto* still = dynamic_cast<CCtlStatic*>(control)) still->SetFrames({picture});
}

// Without a texture manager this gives an empty record. A picture loaded here is held until
// ReleasePanelPictures gives its handle back, so a new picture stored in m_panels needs a release
// there as well.
PicRecord PanelPicture(const std::string& file) {
    return g_pTextureMgr ? g_pTextureMgr->LoadPic(file, 1, true, false) : PicRecord{};
}

}  // namespace

// An effect of the play screen whose end the state follows; absent effects are left out.
void CStateGameplay::BindPanelEffect(const std::string& name) {
    // The listener is added to those already on the effect, so binding one name twice would make
    // OnEffectFinished run twice for a single end. The delegate carries this state's pointer.
    if (CUIEffect* effect = PanelEffect(name)) effect->FinishListeners().PushBack(MakeDelegate(this, &CStateGameplay::OnEffectFinished));
}

// The duel's and family battle's life bars: their two picture sets and fill directions.
void CStateGameplay::FindDuelPanel() {
    const int mode = m_modes.playMode;
    // Only modes 1 and 7 have the two life bars; in other modes the blood picture lists are left
    // untouched.
    if (mode != 1 && mode != 7) return;
    const std::string folder = mode == 1 ? "GamePlay\\PlayPK\\" : "GamePlay\\PlayFamily\\";
    PanelFrames(folder + "bloodPKTeam1.an", m_panels.bloodPictures1);
    PanelFrames(folder + "bloodPKTeam2.an", m_panels.bloodPictures2);
    GameplayNeedControl("CurPlayer1Name");
    GameplayNeedControl("CurPlayer2Name");
    // The two bars take different fill directions, 2 on the left and 1 on the right.
    PanelBar("lefthp_progress", 2);
    PanelBar("righthp_progress", 1);
}

// The monster room's own and monster bars, its result effects and catch balls; the new-lean
// room's Shift key; the angel rooms' life-bar look.
void CStateGameplay::FindRoomTypePanels() {
    const int type = m_modes.roomType;
    const CUserSettings* settings = CUserSettings::Instance();
    // Missing settings count as view 0, so neither the tilted nor the downward placement is
    // applied.
    const int view = settings ? settings->GetViewMode() : 0;
    if (type == 4) PanelHidden("Key_shift");
    if (type == 2) {
        PanelHidden("WinMonsterHp");
        CCtlProgressBar* own = PanelBar("MonsterMyhp_progress");
        own->Show(false);
        CCtlProgressBar* effect = PanelBar("MonsterMyhpEft_Progress", 1);
        effect->SetPos(1000);
        effect->Show(false);
        // Both bars move by the same amount, so the effect bar keeps its place relative to the own
        // bar.
        if (view == 2) {
            GameplayMoveControl(own, 0, 558);
            GameplayMoveControl(effect, 0, 558);
        }
        // Starts the own bar at the same 1000 as the effect bar above, so the two agree at the
        // start of play.
        own->SetPos(1000);
        GameplayNeedControl<CCtlNumLabel>("myscore_Moster")->SetRolling(true);
        // Each seat has two result effects that differ in the digit before the seat number: seat 2
        // binds Transwinplayer02 and Transwinplayer12.
        for (int i = 0; i < SEATS; ++i) {
            BindPanelEffect(GameplayControlName("Transwinplayer0%d", i));
            BindPanelEffect(GameplayControlName("Transwinplayer1%d", i));
            GameplayNeedControl(GameplayControlName("playeravt%d", i));
        }
        ShowCatchBalls();
    }
    // These are the same two room types that IsAngelRoom tests; a new angel type has to be added
    // in both places.
    if (type == 1 || type == 3) {
        PanelHidden("MyHpBack_degree");
        if (m_screen.myhp_progress) m_screen.myhp_progress->SetForeAnimation("degreeHP.an");
    }
}

// The monster room's catch balls: the ball of the hunting kind and how many are left, or no
// ball panel at all when none can be thrown.
void CStateGameplay::ShowCatchBalls() {
    CCtlBase* window = GameplayNeedControl("win_catchball");
    auto* ball = GameplayNeedControl<CCtlStatic>("catchball");
    auto* amount = GameplayNeedControl<CCtlLabel>("catchball_amount");
    CCtlBase* key = GameplayNeedControl("Key_Ctrl");
    const CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
    // Without a hunt manager both the count and the kind are 0, which leads to the branch that
    // hides the panel.
    const int32_t count = hunt ? hunt->GetBallCount() : 0;
    // The hunting kind is the ball the hunter picked in the room.
    const int32_t kind = hunt ? hunt->GetSelectedBall() : 0;
    // A count of -1 stands for an unlimited supply and is accepted only once a kind above 0 is
    // picked. A count of 3 shows x3, -1 with kind 1 shows the infinity sign, and -1 with kind 0
    // hides the panel.
    if (count > 0 || (count == -1 && kind > 0)) {
        PanelFrames("GamePlay\\PlayMonsterHunter\\catchball.an", m_panels.catchBallFrames);
        // The frames run opposite to the kinds: kind 2 takes frame 0, kind 1 frame 1 and kind 0
        // frame 2. Kind 3 would give -1.
        const int frame = 2 - kind;
        // An index outside the loaded set leaves the ball's picture as the layout made it. This
        // also covers a set that gave no frames.
        if (frame >= 0 && static_cast<size_t>(frame) < m_panels.catchBallFrames.size())
            ball->SetFrame(m_panels.catchBallFrames[static_cast<size_t>(frame)]);
        if (count == -1) amount->SetText("∞");
        else amount->SetTextF("x%d", count);
    } else {
        // The key hint is looked up separately from the window, so it is hidden by its own call.
        key->Show(false);
        window->Show(false);
    }
}

// The panels of the sub-modes, in the layout's order, with the places some of them take.
void CStateGameplay::FindModePanels() {
    GameplayScreen& s = m_screen;
    const CUserSettings* settings = CUserSettings::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    const int view = settings ? settings->GetViewMode() : 0;
    // Position 1 is the centred pad. Missing settings count as not centred, so the shifts that
    // depend on it are skipped.
    const bool centred = settings && settings->GetNotesPadPos() == 1;
    const int mode = m_modes.playMode;
    const int type = m_modes.roomType;
    const uint8_t key = m_modes.keyType;
    const bool showTime = m_modes.subMode == 1;
    if (showTime) {
        for (const char* name : {"WinMyEnergy", "ShowTimeScore", "space"}) PanelHidden(name);
        for (int i = 1; i <= 3; ++i) {
            PanelHidden(GameplayControlName("EnergyLevel%d", i));
            PanelHidden(GameplayControlName("EnergyEft%d", i));
            GameplayNeedControl<CCtlProgressBar>(GameplayControlName("EnergyProgress%d", i))->SetPos(0);
        }
        GameplayNeedControl<CCtlNumLabel>("EnergyScore")->SetRolling(true);
        GameplayNeedControl<CCtlNumLabel>("EnergyBonus")->SetRolling(true);
    }
    if (mode == 1)
        for (int i = 1; i <= 4; ++i) PanelHidden(GameplayControlName("PKFlag%d", i));
    // The rolling score digits are only prepared here and stay hidden until FinishModePanels shows
    // them again after the view relayout.
    if (IsAngelRoom()) {
        auto* degree = GameplayNeedControl<CCtlNumLabel>("myscore_degree");
        degree->SetRolling(true);
        degree->Show(false);
    }
    if (mode == 1 || mode == 7)
        for (int i = 1; i <= 3; ++i) {
            PanelHidden(GameplayControlName("PKscore1_team%d", i));
            PanelHidden(GameplayControlName("PKscore2_team%d", i));
        }
    if (mode == 8) PanelHidden("WinBubbleMode");
    // The normal life window goes away for key types 3 and 4 in every mode, but for the item
    // battle only in room type 0.
    if (key == 3 || key == 4 || (mode == 5 && type == 0)) PanelHidden("WinHpNormal");
    // The shifts here and for key type 4 are relative to the present position, so running this
    // method twice on the same controls would move them twice.
    if (key == 3) {
        PanelHidden("MoveUpSpace");
        GameplayMoveControl(s.winchat, 13, 0);
        GameplayMoveControl(s.winchat2, 13, 0);
        GameplayMoveControl(s.winmusicname, 0, -30);
        GameplayMoveControl(s.MusicAttr, -192, 0);
    }
    if (key == 4) {
        PanelHidden("DrumSpace");
        GameplayMoveControl(s.winchat, -485, -560);
        GameplayMoveControl(s.winchat2, -485, -560);
        GameplayMoveControl(s.ChatList, 0, 240);
    }
    // The own life window follows the centred pad only in views 0 and 2, and not in the modes,
    // room type or room kind excluded here. A missing room does not block the move.
    if (centred && mode != 1 && mode != 5 && mode != 7 && type != 2 && !showTime && (!room || room->roomKind != 2) &&
        (view == 0 || view == 2))
        GameplayMoveControl(s.WinMyHp, 243, 0);
    if (showTime) FindShowTimeLeanPanel();
    // Mode 11 shares the item battle's panel with mode 5, but FindItemBattlePanel gives the
    // per-seat targets and item pictures to mode 5 alone.
    if (mode == 5 || mode == 11) FindItemBattlePanel(view);
    if (mode == 6) {
        PanelHidden("PetCooky");
        for (const char* digits : {"PetCookyNum1", "PetCookyNum2"}) GameplayNeedControl(digits)->Show(true);
        if (auto* cookies = dynamic_cast<CCtlProgressBar*>(FindControl("PetCooky_Pro"))) {
            // The range matches OnPetCookieStep, which sets the bar to the step count modulo 5,
            // times 20. The bar starts full at 100, the first step puts it at 20 and the third at
            // 60.
            cookies->SetRange(0, 100);
            cookies->SetPos(100);
            cookies->Show(true);
        }
        CCtlBase* cookie = FindControl("PetCooky");
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        // PetCooky was hidden above, so it appears only when the room is known and the own seat is
        // below 6.
        if (room && room->ownSeat < 6) cookie->Show(true);
        // This has to follow the line above, because it overrides it: a player with a pet child
        // (an id other than -1) does not see the cookie panel even in a valid seat.
        if (own && own->petChild && own->petChild->childId != -1) cookie->Show(false);
        if (centred && (!room || room->roomKind != 2)) GameplayMoveControl(cookie, -105, 0);
    }
    if (key == 3) PanelHidden("WinMoveUpLogo");
}

// FindModePanels and FinishModePanels both use this test, so the score digits hidden by the first
// are shown by the second for the same rooms.
bool CStateGameplay::IsAngelRoom() const { return m_modes.roomType == 1 || m_modes.roomType == 3; }

// The tilted show-time energy meter: its empty picture, the fifteen fill pictures and the turning
// sequence that runs while the song starts.
void CStateGameplay::FindShowTimeLeanPanel() {
    m_panels.energyLeanEmpty = PanelPicture("gameplay\\PlayShowTime\\energy_lean\\empty.png");
    // Slot i holds the file numbered i + 1, so slot 0 is 1.png. ShowEnergyLeanPicture takes one
    // off its index for the same reason.
    for (int i = 0; i < GameplayPanels::ENERGY_LEAN_PICTURES; ++i)
        m_panels.energyLeanPictures[static_cast<size_t>(i)] = PanelPicture(GameplayControlName("gameplay\\PlayShowTime\\energy_lean\\%d.png", i + 1));
    PanelHidden("WinMyEnergyLean");
    PanelSingleFrame(GameplayNeedControl("Energylean"), m_panels.energyLeanEmpty);
    for (int i = 1; i <= 3; ++i) {
        PanelHidden(GameplayControlName("X%d", i));
        PanelHidden(GameplayControlName("EnergyLevel%dlean", i));
    }
    // These names form one chain in OnEffectFinished, each end starting the next effect.
    // CirShowTimeLean3 has no successor there, so the turning stops with it.
    for (const char* name : {"TransShowTimeLean1", "TransShowTimeLean2", "CirShowTimeLean1", "CirShowTimeLean2", "CirShowTimeLean3"})
        BindPanelEffect(name);
    lobby::RestartEffect("AlphaShowTimeLean");
    PanelHidden("light");
}

// The tilted energy meter's fill: 0 the empty picture, 1 to 15 the fill pictures.
void CStateGameplay::ShowEnergyLeanPicture(int32_t index) {
    // An index out of range is ignored and the last valid picture stays. Asking for the picture
    // already shown also returns early, so the frames are not set again.
    if (index < 0 || index > GameplayPanels::ENERGY_LEAN_PICTURES || index == m_energy.leanPicture) return;
    m_energy.leanPicture = index;
    // Index 7 reads slot 6, which was loaded from 7.png; index 0 has no slot and uses the separate
    // empty picture.
    PanelSingleFrame(FindControl("Energylean"), index == 0 ? m_panels.energyLeanEmpty : m_panels.energyLeanPictures[static_cast<size_t>(index - 1)]);
}

// The item battle's banner, stars, timers, item window and the own battle item.
void CStateGameplay::FindItemBattlePanel(int view) {
    for (const char* name : {"ItemBattle", "ItemBattle1", "ItemBattle2", "ItemBattle3"}) PanelHidden(name);
    for (const char* name : {"TransItemBattle1", "TransItemBattle2", "ScaleItem1", "ScaleItem2", "ScaleItem3", "ScaleItem4",
                             "CirItem1", "CirItem2", "CirItem3"})
        BindPanelEffect(name);
    // For star 2 the bound effects are ScaleItemStar2, ScaleItemStar12 and ScaleItemStar22. The
    // names stay distinct because k is a single digit.
    for (int k = 1; k <= 6; ++k) {
        PanelHidden(GameplayControlName("ItemStar%d", k));
        for (const char* format : {"ScaleItemStar%d", "ScaleItemStar1%d", "ScaleItemStar2%d"}) BindPanelEffect(GameplayControlName(format, k));
    }
    GameplayNeedControl("winitemgame");
    for (const char* name : {"itemtimer_progress", "itemtimer_progress1"}) GameplayNeedControl<CCtlProgressBar>(name)->SetPos(0);
    // The timer exists in two sets, and exactly one of them is shown: the first for the other
    // views, the second for the tilted view. Both progress bars start at 0 whichever is visible.
    const bool tilted = view == 1;
    for (const char* name : {"ItemTimer1", "ItemTimer2", "itemtimer_progress"}) GameplayNeedControl(name)->Show(!tilted);
    for (const char* name : {"TimeBack1", "TimeBack2", "itemtimer_progress1"}) GameplayNeedControl(name)->Show(tilted);
    for (int i = 0; i < GameplayPanels::ITEM_PICTURES; ++i)
        m_panels.itemPictures[static_cast<size_t>(i)] = PanelPicture(GameplayControlName("gameplay\\PlayItem\\item\\Item%d.png", i));
    PanelHidden("winitem");
    for (const char* name : {"winItemshanbi", "winItemfantan"}) PanelHidden(name);
    // Stopped at set-up, matching the windows winItemshanbi and winItemfantan, which have just
    // been hidden.
    for (const char* name : {"AlphaItemshanbi", "AlphaItemfantan"})
        if (CUIEffect* effect = PanelEffect(name)) effect->Stop();
    // The pills are kept here because the choice of battle item and the tilted view's shift below
    // both need them.
    std::array<CCtlBase*, 3> pills{};
    for (int i = 0; i < 3; ++i) {
        pills[static_cast<size_t>(i)] = PanelHidden(GameplayControlName("yaowan%d", i));
        pills[static_cast<size_t>(i)]->Enable(false);
    }
    CCtlBase* dodge = PanelHidden("shanbi");
    CCtlBase* reflect = PanelHidden("fantan");
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // With no own player the item is 0, and like any value outside 1 to 3 it leaves the pills, the
    // dodge and the reflect hidden. Item 1 shows all three pills together.
    switch (own ? own->defendItem : 0) {
        case 1:
            for (CCtlBase* pill : pills) pill->Show(true);
            break;
        case 2:
            dodge->Show(true);
            dodge->Enable(false);
            break;
        case 3:
            reflect->Show(true);
            reflect->Enable(false);
            break;
        default:
            break;
    }
    GameplayNeedControl("itemtimer");
    PanelHidden("itemavtar");
    if (m_modes.playMode == 5)
        for (int i = 0; i < SEATS; ++i) {
            PanelHidden(GameplayControlName("avttarget%d", i));
            PanelHidden(GameplayControlName("avttarpet%d", i));
            // Every row begins with item picture 0; ShowRowItemPicture later replaces the frame of
            // the same controls.
            PanelSingleFrame(GameplayNeedControl(GameplayControlName("item%d", i)), m_panels.itemPictures[0]);
        }
    // Hidden controls are shifted too, so whichever of them is shown later already stands in its
    // tilted place.
    if (view == 1) {
        for (CCtlBase* pill : pills) GameplayMoveControl(pill, 265, 0);
        for (const char* name : {"shanbi", "fantan", "winItemshanbi", "winItemfantan"}) GameplayMoveControl(FindControl(name), 265, 0);
    }
}

// Pictures sit by score row, not by slot, so the slot goes through rowOfSlot first. With row 0 for
// slot 2, itemKind 4 and itemKind2 0, control item0 shows item picture 4.
void CStateGameplay::ShowRowItemPicture(uint8_t slot) {
    if (slot >= SEATS) return;
    const uint8_t row = m_score.rowOfSlot[slot];
    // A non-zero itemKind2 takes precedence over itemKind.
    const uint8_t kind = m_replies.itemKind2[slot] ? m_replies.itemKind2[slot] : m_replies.itemKind[slot];
    // Both values index something below: the row names a control and the kind picks a picture. One
    // out of range leaves the present picture in place.
    if (row >= SEATS || kind >= GameplayPanels::ITEM_PICTURES) return;
    PanelSingleFrame(FindControl(GameplayControlName("item%d", row)), m_panels.itemPictures[kind]);
}

// The panels that wait for the view relayout: the Zantu meter, the angel test pictures, the
// monster room's strip in the downward view and the free-mode bonus score.
void CStateGameplay::FinishModePanels() {
    GameplayScreen& s = m_screen;
    const CUserSettings* settings = CUserSettings::Instance();
    const int view = settings ? settings->GetViewMode() : 0;
    const bool centred = settings && settings->GetNotesPadPos() == 1;
    if (m_modes.keyType == 6) {
        GameplayNeedControl("VRMgame");
        PanelBar("VRMhp_progress", 3)->Show(false);
        PanelHidden("VRMHpBack");
        PanelHidden("VRMFullHp");
        GameplayNeedControl<CCtlNumLabel>("myVRMscore")->SetRolling(true);
    }
    if (IsAngelRoom()) {
        // Undoes the hiding in FindModePanels, so this method must run after it.
        GameplayNeedControl("myscore_degree")->Show(true);
        if (s.winAngelDA) s.winAngelDA->Show(false);
        for (int i = 0; i <= 2; ++i) {
            PanelHidden(GameplayControlName("DAtest%d", i));
            PanelHidden(GameplayControlName("DApass%d", i));
        }
        for (int i = 1; i <= 15; ++i) PanelHidden(GameplayControlName("DAContent%d", i));
    }
    if (m_modes.roomType == 2 && view == 2) {
        GameplayMoveControl(s.winmusicname, 300, 0);
        GameplayMoveControl(s.MusicAttr, 300, 0);
        GameplayMoveControl(s.winchat2, 0, -40);
        GameplayMoveControl(s.winchat, 0, -40);
    }
    CCtlBase* freeItem = FindControl("freeItem");
    // Outside mode 11 a layout with freeItem ends the method here, so the bonus score below is not
    // set up. Steps meant for every mode belong above this line.
    if (freeItem && m_modes.playMode != 11) {
        freeItem->Show(false);
        return;
    }
    if (auto* bonus = dynamic_cast<CCtlNumLabel*>(FindControl("AddPerScore"))) {
        bonus->SetRolling(true);
        bonus->Show(false);
        // Sets the position outright instead of shifting it, so a repeated call leaves the score
        // in the same place.
        if (centred) bonus->m_fX = -42;
    }
}

// The own pet (or pet child) in the play's pet view, framed for its kind; the view stays hidden
// until a driver shows it.
void CStateGameplay::SetUpPetView() {
    auto* view = dynamic_cast<CCtlAvtShow*>(m_screen.PetShow);
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Returns before any pack is selected, so the current pack stays as the caller had it.
    if (!view || !own) return;
    if (own->currentPet) {
        CPetInfo& pet = *own->currentPet;
        // The pack selection outlasts each call, so every load below is preceded by the pack it
        // reads from. Moving a SelectPack past its load would make that load look in another pack.
        SelectPack("Datas\\PetAvatar.bin");
        view->SetViewMode(5);
        view->SetModelKeepMode(CreatePetAvatar(pet, false, 1));
        TunePetView(view, &pet);
        // A non-zero petByteB takes the motion from the petmotion pack and is passed along with
        // petValueA. With zero no further pack is selected here and the plain item motion is used.
        if (pet.petByteB != 0) {
            SelectPack("Datas\\petmotion.bin");
            view->SetMotionByItemEx(0, pet.petValueA, true, true, pet.petByteB);
        } else {
            view->SetMotionByItem(6, pet.petValueA, true, true);
        }
    }
    // Runs after the pet's part and replaces its model, offset, scale and motion when the player
    // has both, so the child is the one seen.
    if (own->petChild && own->petChild->childId != -1) {
        SelectPack("Datas\\Baby\\BabyAvatar.bin");
        view->SetViewMode(5);
        view->SetModelKeepMode(CreateBabyAvatar(*own->petChild));
        // Clears the offset that TunePetView may have set for the pet.
        view->SetModelOffset(0, 0, 0);
        view->SetRootScale(2.5f);
        SelectPack("Datas\\Baby\\Babymotion.bin");
        view->SetMotionParams(1, own->petChild->childId, true, true);
    }
    // OnFirstBeat shows this view when the music begins, for an own player who is not a spectator
    // and has a pet.
    view->Show(false);
    // Leaves the interface pack selected for whatever loads next, whether or not a pet was found.
    SelectPack("Datas\\UI.bin");
}

// The look depends on both petValueA and petByteB, so it must be applied again when either
// changes.
void CStateGameplay::TunePetView(CCtlAvtShow* view, const CPetInfo* pet) {
    if (!view || !pet) return;
    const PetViewLook look = PetViewLookFor(pet->petValueA, pet->petByteB);
    view->SetModelOffset(look.offset[0], look.offset[1], look.offset[2]);
    // The view frames a model by its scale alone: the zoom of the look has no place of its own.
    view->SetRootScale(look.scale);
}

// The chains the state follows: a crow leaving the stage in a prize ceremony, the tilted
// show-time banner's turns, and the item battle's banner and stars while the song starts.
void CStateGameplay::OnEffectFinished(CUIEffect* effect) {
    if (!effect) return;
    const std::string& name = effect->GetName();
    // The crow is matched by the effect pointers MakeGiftPieces stored, not by name. There is no
    // return here, so the show-time and item battle checks still run for the same effect.
    if (m_bPacketCeremony || m_nAngelCeremony) {
        const GameplayGiftPieces& gifts = m_panels.gifts;
        for (int i = 0; i < SEATS; ++i)
            if (gifts.WuyaStart[static_cast<size_t>(i)] == effect && gifts.WinWuya[static_cast<size_t>(i)])
                gifts.WinWuya[static_cast<size_t>(i)]->Show(false);
    }
    const CUserSettings* settings = CUserSettings::Instance();
    if (m_modes.subMode == 1 && settings && settings->GetViewMode() == 1) {
        // The first link stands apart from the table because its successor is a CEftTransform,
        // while those in the table are CEftCircumgyrate and are cast to that type.
        if (name == "TransShowTimeLean1") {
            if (auto* next = dynamic_cast<CEftTransform*>(PanelEffect("TransShowTimeLean2"))) next->Start();
        } else {
            static constexpr const char* kTurns[][2] = {{"TransShowTimeLean2", "CirShowTimeLean1"},
                                                        {"CirShowTimeLean1", "CirShowTimeLean2"},
                                                        {"CirShowTimeLean2", "CirShowTimeLean3"}};
            for (const auto& turn : kTurns)
                if (name == turn[0])
                    if (auto* next = dynamic_cast<CEftCircumgyrate*>(PanelEffect(turn[1]))) next->Start();
        }
    }
    if (m_modes.playMode != 5) return;
    // This comes before the time check, so in mode 5 the end of any followed effect sets byte
    // slots 0 to 2 to 1, even long after the song start.
    if (CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr)
        for (uint8_t slot = 0; slot < 3; ++slot) note->SetByteSlot(slot, 1);
    // The banner's chain runs only while the song starts (the song start is on the game clock).
    if (GameTimeNow() - m_song.startTime > 5000u) return;
    // The banner's scaling runs on from ScaleItem2 through ScaleItem3 to ScaleItem4, whose end
    // starts nothing.
    if (name == "ScaleItem2") {
        lobby::RestartEffect("ScaleItem3");
    } else if (name == "ScaleItem3") {
        lobby::RestartEffect("ScaleItem4");
    } else if (name == "TransItemBattle2") {
        if (CCtlBase* banner = FindControl("ItemBattle")) banner->Show(false);
    } else {
        // Each star pulses between two effects: ScaleItemStar3 ends and starts ScaleItemStar13,
        // that starts ScaleItemStar23, and that starts ScaleItemStar13 again. Nothing here breaks
        // the loop but the 5000 limit above, after which the next end restarts nothing.
        for (int k = 1; k <= 6; ++k) {
            if (name == GameplayControlName("ScaleItemStar%d", k) || name == GameplayControlName("ScaleItemStar2%d", k))
                lobby::RestartEffect(GameplayControlName("ScaleItemStar1%d", k).c_str());
            else if (name == GameplayControlName("ScaleItemStar1%d", k))
                lobby::RestartEffect(GameplayControlName("ScaleItemStar2%d", k).c_str());
        }
    }
}

// The pictures the panels loaded go back to the picture manager with the play.
void CStateGameplay::ReleasePanelPictures() {
    if (!g_pTextureMgr) return;
    // The record is reset after its handle is given back, so a second call finds no handle and
    // releases nothing twice.
    auto release = [](PicRecord& picture) {
        if (picture.handle) g_pTextureMgr->Release(picture.handle);
        picture = PicRecord{};
    };
    // Only pictures loaded through PanelPicture are released. The frame lists filled by
    // PanelFrames come from g_pUIPicMgr and are left alone.
    release(m_panels.energyLeanEmpty);
    for (PicRecord& picture : m_panels.energyLeanPictures) release(picture);
    for (PicRecord& picture : m_panels.itemPictures) release(picture);
}

// Themes 1 to 3 pass unchanged and everything else, such as -1 or 7, becomes 0, which
// MakeGiftPieces takes as no gift event.
uint8_t GameplayGiftTheme(int32_t eventTheme) {
    return eventTheme >= 1 && eventTheme <= 3 ? static_cast<uint8_t>(eventTheme) : 0;
}

namespace {

// The picture name is joined to the current picture folder, so MakeGiftPieces has to swap the
// folder before it builds pieces. Each piece starts hidden, and its type must offer the same
// Create arguments.
template <class T>
T* GiftPiece(const std::string& picture, const plat::RECT& rect, CCtlBase* parent) {
    auto* piece = new T();
    const std::string path = GetCurrentPicFolder() + picture;
    // A missing picture set still leaves the piece in its holder, to be shown and moved.
    if (!piece->Create(path.c_str(), &rect, parent, -1) && parent && !piece->GetParent()) parent->AddChild(piece);
    piece->Show(false);
    return piece;
}

CCtlNumLabel* GiftDigits(const std::string& digits, const plat::RECT& rect, CCtlBase* parent) {
    auto* number = new CCtlNumLabel();
    const std::string path = GetCurrentPicFolder() + digits;
    // Keeps the same fallback as GiftPiece: when Create fails and no parent was set, the digits
    // are attached to the holder by hand.
    if (!number->Create(&rect, 2, path.c_str(), 3, parent) && parent && !number->GetParent()) parent->AddChild(number);
    number->Show(false);
    return number;
}

CCtlLabel* GiftGlow(const std::string& picture, const plat::RECT& rect, CCtlBase* parent) {
    auto* glow = GiftPiece<CCtlLabel>(picture, rect, parent);
    glow->SetBlend(4, 1);
    return glow;
}

}  // namespace

// Only theme 1 uses the WinHonbbao layouts; seat 2 then gives WinHonbbao2.xml. Any other theme
// maps to WinLover, and theme 0 does not get this far because MakeGiftPieces returns first.
std::string CStateGameplay::GiftWindowLayout(uint8_t theme, int seat) {
    return GameplayControlName(theme == 1 ? "GamePlay\\HongBao\\WinHonbbao%d.xml" : "GamePlay\\HongBao\\WinLover%d.xml", seat);
}

// The gift pieces of a gift event in each seat's second tag holder: the glows, the others' gifts
// with their counts, the own five rows of opened gifts, then the seat's gift window with its
// raised gifts and the crow of an empty hand.
void CStateGameplay::MakeGiftPieces(uint8_t theme) {
    // The theme is stored even when it is 0, so m_panels.giftTheme also records that no pieces
    // were made.
    m_panels.giftTheme = theme;
    if (theme == 0) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    GameplayGiftPieces& g = m_panels.gifts;
    // Themes 2 and 3 share the second set of pictures and places throughout.
    const bool red = theme == 1;
    // Keeps the folder that was current before, to be put back on the last line. A return added in
    // between would leave later picture loads pointing at the gift folder.
    const std::string folder = SwapPicFolder("GamePlay\\HongBao\\");
    for (int i = 0; i < SEATS; ++i) {
        const size_t n = static_cast<size_t>(i);
        CCtlBase* holder = m_nameTags2[n];
        for (int row = 0; row < 7; ++row) {
            // Rows 0 to 4 step down from 190 to 390, while rows 5 and 6 form a second group at -85
            // and -35. Row 3 has its bottom at 340 and its top at 240; row 6 spans -135 to -35 and
            // sits 5 further right.
            const int y = row < 5 ? 190 + 50 * row : -85 + 50 * (row - 5);
            const plat::RECT rect = row < 5 ? plat::RECT{-70, y - 100, 30, y} : plat::RECT{-65, y - 100, 35, y};
            CCtlLabel* sparkle = GiftGlow("hongbaoeft.an", rect, holder);
            sparkle->m_bStretch = 1;
            g.packetSparkles[static_cast<size_t>(row)][n] = sparkle;
        }
        g.packetRise[n] = GiftGlow("hongbaoupeft.an", {-115, -256, 131, 0}, holder);
        for (int r = 0; r < 2; ++r) {
            const size_t row = static_cast<size_t>(r);
            // The two rows lie 50 apart and every rectangle below is built from b. For row 0 the
            // red picture spans -140 to 110 vertically and the other theme's spans -185 to 60.
            const int b = r == 0 ? -168 : -118;
            const plat::RECT picture = red ? plat::RECT{-40, b + 28, 110, b + 278} : plat::RECT{-70, b - 17, 80, b + 228};
            g.otherGiftPictureA[row][n] = GiftPiece<CCtlLabel>(red ? "otherdahongbao.an" : "otherqiaokeli.an", picture, holder);
            g.otherGiftPictureB[row][n] = GiftPiece<CCtlLabel>(red ? "otherxiaohongbao.an" : "otherxianhua.an", picture, holder);
            const plat::RECT countA = red ? plat::RECT{20, b + 40, 170, b + 298} : plat::RECT{20, b, 170, b + 258};
            // In the red theme the second count starts 10 further left than the first; otherwise
            // both counts share one rectangle.
            const plat::RECT countB = red ? plat::RECT{10, b + 40, 170, b + 298} : countA;
            g.otherGiftNumberA[row][n] = GiftDigits(red ? "otherdahongbaonum.an" : "qiaokelinum.an", countA, holder);
            g.otherGiftNumberB[row][n] = GiftDigits(red ? "otherxiaohongbaonum.an" : "xianhuanum.an", countB, holder);
        }
        for (int r = 0; r < 5; ++r) {
            const size_t row = static_cast<size_t>(r);
            // Rows are stacked upwards from row 0. The red theme places its counts and pictures by
            // y, in steps of 51, and the others by v, in steps of 50; the giver's label uses y in
            // both.
            const int y = 369 - 51 * r;
            const int v = 330 - 50 * r;
            CCtlLabel* giver = GiftPiece<CCtlLabel>("empty.an", {-15, y - 35, 85, y}, holder);
            giver->SetSingleLine(false);
            giver->SetBold();
            giver->SetColor(0xFFE6FF3Fu);
            g.giftRowLabel[row][n] = giver;
            // Both counts of a row share this place. Row 2 has y 267 and v 230, so the red count
            // spans 255 to 297 and the other -28 to 230.
            const plat::RECT count = red ? plat::RECT{52, y - 12, 135, y + 30} : plat::RECT{20, v - 258, 170, v};
            g.giftRowNumberA[row][n] = GiftDigits(red ? "mydahongbaonum.an" : "qiaokelinum.an", count, holder);
            g.giftRowNumberB[row][n] = GiftDigits(red ? "myxiaohongbaonum.an" : "xianhuanum.an", count, holder);
            const plat::RECT open = red ? plat::RECT{-60, y - 55, 100, y + 165} : plat::RECT{-70, v - 275, 80, v - 30};
            g.giftRowPictureA[row][n] = GiftPiece<CCtlLabel>(red ? "dahongbaoopen.an" : "otherqiaokeli.an", open, holder);
            g.giftRowPictureB[row][n] = GiftPiece<CCtlLabel>(red ? "xiaohongbaoopen.an" : "otherxianhua.an", open, holder);
        }
    }
    // The windows must exist before the next loop, which looks up their controls and effects by
    // name. They are created after the pieces above, and skipped if there is no UI manager.
    for (int i = 0; i < SEATS; ++i)
        if (ui) ui->CreateWindowFromXml(dynamic_cast<CCtlStatic*>(m_nameTags2[static_cast<size_t>(i)]), GiftWindowLayout(theme, i).c_str());
    for (int i = 0; i < SEATS; ++i) {
        const size_t n = static_cast<size_t>(i);
        const std::string d = std::to_string(i);
        // The loop runs over the addresses of the two members, so comparing the address tells
        // which name to build. Seat 2 gives XiaohongbaoStart21 and DahongbaoStart21.
        for (CUIEffect** effect : {&g.XiaohongbaoStart[n], &g.DahongbaoStart[n]}) {
            const std::string name = (effect == &g.XiaohongbaoStart[n] ? "XiaohongbaoStart" : "DahongbaoStart") + d + "1";
            *effect = PanelEffect(name);
            BindPanelEffect(name);
        }
        g.WinDaHongbaoup[n] = PanelHidden("WinDaHongbaoup" + d);
        g.WinXiaoHongbaoup[n] = PanelHidden("WinXiaoHongbaoup" + d);
        g.dahongbaonum[n] = PanelHidden("dahongbaonum" + d);
        g.xiaohongbaonum[n] = PanelHidden("xiaohongbaonum" + d);
        g.WinWuya[n] = PanelHidden("WinWuya" + d);
        // OnEffectFinished compares this stored pointer with the effect that ended and hides the
        // WinWuya window of the same seat. An absent effect stays null and matches nothing, since
        // a null effect is turned away there.
        g.WuyaStart[n] = PanelEffect("WuyaStart" + d);
        BindPanelEffect("WuyaStart" + d);
    }
    // Puts back the folder saved before the first piece was made.
    SwapPicFolder(folder);
}
