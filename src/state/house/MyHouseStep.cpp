// The own house's running half: the per-frame step with its dialog pumps and chains, the exits
// and the two house menus, the replay start from the TV and the grow system.
#include <algorithm>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/house/AvtDepartDlg.h"
#include "dialog/house/HouseTvDlg.h"
#include "dialog/ActiveDegree.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "dialog/global/CarnieDlg.h"
#include "dialog/global/CertificateDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "dialog/global/RainbowDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "platform/core/Gbk.h"
#include "dialog/pieces/PiecesDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "dialog/rights/RightsGameDlg.h"
#include "replay/ReplayName.h"
#include "replay/ReplayReader.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/house/StateMyHouse.h"
#include "state/room/RoomSeatTag.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "platform/core/Gbk.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

// The fades started in StepCarnival, StartExit and StartReplay take this long. StepLeave does not
// count the time itself but asks the UI manager whether the fade is over, so this number can
// change without touching the wait.
constexpr uint32_t kOwnFadeMs = 1000;
// The smallest growth-log record: an empty name, two bytes and an empty time text.
constexpr uint32_t kOwnLogRecordMin = 2 + 1 + 1 + 2;
// The smallest friend record: an empty name, two bytes and the growth.
constexpr uint32_t kOwnFriendRecordMin = 2 + 1 + 1 + 4;

// StartExit turns the Exit value into an index into the table below, so the rows must stand in the
// order of the enum's values. The code becomes the state manager's hall action, and next is the
// state StepLeave requests after the fade.
struct OwnExitRow {
    int code;
    int next;
    bool busy;          // the request goes through the hall, which keeps the next state deferred
    bool fadeFirst;     // the fade starts before the message box opens
};
// The index is not checked against the table, so a new Exit value needs its row here at the same
// position. Two rows differ from the plain pattern: the one with code 23 goes to state 23 and sets
// the route through the hall, and the one with code 24 starts its fade first.
constexpr OwnExitRow kOwnExits[] = {{12, 16, false, false}, {21, 16, false, false}, {22, 16, false, false},
                                    {23, 23, true, false},  {24, 16, false, true},  {25, 16, false, false}};

// Takes a null control, so callers can pass FindControl's result straight in and a layout without
// that control is simply left alone.
void StepEnable(CCtlBase* control, bool enabled) {
    if (control) control->Enable(enabled);
}

// The pointer is used unchecked: StartExit and StartReplay have both tested it before they call.
void StepMessageBox(CVogUIMgr* ui) {
    ui->MessageBox(0, 1, 0, false);
    ui->SetMessageBoxString("");
}

// Returns void, so a reply handler can write "return StepDropped(...)" and leave in the same
// statement. The message number in the text tells the replies apart, as they share one log source.
void StepDropped(const CMsg& msg, const std::string& why) {
    LOG_WARNING("CStateMyHouse::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: " + why);
}

// The own name and gender become the picked target the certificate dialog shows.
void StepTargetOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Without an own player the previous target stays in place, and OpenCertificate opens its
    // dialog all the same.
    if (!players || !own) return;
    players->targetName = own->name;
    players->targetGender = own->gender;
}

}  // namespace

// --- per-frame step ------------------------------------------------------------------------

void CStateMyHouse::MainStep() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    AlternateHeadPanel();
    if (m_pScene) m_pScene->Update();
    // StepLeave requests the next state but does not end the frame: the steps below still run once
    // afterwards, so they must cope with a house that is already on its way out.
    StepLeave();
    if (m_pAvatar && m_pActor) {
        m_pActor->UpdateMovement();
        m_pActor->UpdateNameTags();
        m_pActor->PlayIdleMotion();
    }
    if (m_pActor) {
        m_pActor->UpdateHaloEffects();
        m_pActor->Update();
    }
    StepActivityPanel();
    StepDialogs();
    // Comes after StepDialogs, so a wardrobe or TV dialog deleted there in this frame no longer
    // holds back the pet's finds.
    StepExploration();
    // The panel is placed after the actor's movement and update, or it would trail the head by a
    // frame. The casts cut the fraction off: a head at x 412.8 puts the panel at 412.
    if (m_pHeadPanel && m_pActor) {
        const plat::D3DXVECTOR2 head = m_pActor->GetNameTagScreenPos();
        m_pHeadPanel->SetOrigin(static_cast<int32_t>(head.x), static_cast<int32_t>(head.y));
    }
    StepMusicBanner();
    // Runs after StepLeave, so a star agency exit that starts here is first looked at by StepLeave
    // in the next frame, when its fade is already under way.
    StepCarnival();
}

void CStateMyHouse::StepLeave() {
    // The flag is not cleared in this method, so the requests below are repeated in later frames
    // for as long as this state is still stepped with the flag set.
    if (!m_bLeaving) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Holds the exit back while a fade is running and not yet complete. With no fade or no UI
    // manager the exit goes ahead at once, so a missing screen cannot keep the player in the
    // house.
    if (ui && ui->IsFading() && !ui->IsFadedOut()) return;
    DeleteDialog(REFINE);
    DeleteDialog(REFINE_EX);
    DeleteDialog(TREASURE);
    if (m_bSwitchBackground)
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextState);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
}

void CStateMyHouse::StepActivityPanel() {
    CStateMgr* states = CStateMgr::Instance();
    // The overlay slot of the state manager can hold other kinds of dialog. The cast gives null
    // for those, and this step then leaves them alone.
    auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr;
    if (!panel) return;
    using Panel = CActiveDegreeDlg;
    // The reference points at the panel's own flag, so writing 0 takes the request back in the
    // panel. This request stands outside the loop and does not end the method: one more request
    // from the list can be served in the same frame.
    if (uint8_t& wardrobe = panel->RequestFlag(Panel::REQ_LOCKER)) {
        OpenToolbarDialog("yigui");
        wardrobe = 0;
        panel->SetFinished();
    }
    static constexpr Panel::Request kOrder[] = {Panel::REQ_ITEM_BAG,    Panel::REQ_PARTNER, Panel::REQ_COMMUNITY,
                                                Panel::REQ_PLAYER_LIST, Panel::REQ_NINTH,   Panel::REQ_PLANTING,
                                                Panel::REQ_ACTIVITY};
    // Serves the first request that is set, in the order of kOrder, and then stops. With
    // REQ_PARTNER and REQ_ACTIVITY both set, "chongwu" is opened and REQ_ACTIVITY stays set.
    for (Panel::Request which : kOrder) {
        uint8_t& flag = panel->RequestFlag(which);
        if (!flag) continue;
        switch (which) {
        case Panel::REQ_ITEM_BAG: OpenToolbarDialog("daoju"); break;
        case Panel::REQ_PARTNER: OpenToolbarDialog("chongwu"); break;
        case Panel::REQ_COMMUNITY: StartExit(Exit::FamilyCentre); break;
        case Panel::REQ_PLAYER_LIST: LeaveHouse(); break;
        case Panel::REQ_NINTH: StartExit(Exit::HallSpot21); break;
        case Panel::REQ_PLANTING: OpenPlantMenu(); break;
        // REQ_ACTIVITY is the one value that gets here, since the other six in kOrder have a case
        // of their own. A value added to kOrder without a case would open the events dialog too.
        default: ReplaceDialog(EVENTS, new CEventInquiresDlg()); break;
        }
        flag = 0;
        panel->SetFinished();
        break;
    }
    // The state manager drives the panel and deletes it once finished.
}

void CStateMyHouse::StepDialogs() {
    // A true result from Drive is taken in this step as the sign that the slot's dialog has
    // closed. The closed refine dialog then hands over to the other one, unless that slot is
    // already filled.
    if (Drive(REFINE) && !m_dialogs[REFINE_EX]) OpenDialog(REFINE_EX, new CRefineExDlg());
    for (Slot slot : {REFINE_EX, TREASURE, RIGHTS, LOVE_TREE, RAINBOW, FIRST_EXTRA, SECOND_EXTRA, WINGS, BANGLES,
                      GARDEN, EVENTS, MAIL})
        Drive(slot);
    // The wardrobe and the outfit split reopen each other.
    if (CDlgBase* wardrobe = m_dialogs[WARDROBE]) {
        wardrobe->Process();
        if (wardrobe->IsClosed()) {
            // The split dialog is made from the closed wardrobe, so this has to happen before the
            // wardrobe is deleted. A null result means that no split was asked for, and then
            // nothing follows.
            CDlgBase* split = CAvtDepartDlg::FromClosedWardrobe(wardrobe);
            DeleteDialog(WARDROBE);
            if (split) ReplaceDialog(OUTFIT_SPLIT, split);
        }
    }
    // Closing the split leads back to the wardrobe, which the toolbar knows as "yigui".
    if (Drive(OUTFIT_SPLIT)) OpenToolbarDialog("yigui");
    if (Drive(ITEM_BAG)) {
        CDlgResult* result = CDlgResult::Instance();
        if (result && result->m_nResult == 11) {
            // The result object is shared and outlives the bag. Without the reset, the next
            // closing of the bag could find the old 11 and open the certificate again.
            result->m_nResult = 0;
            OpenCertificate();
        }
    }
    // The two extra slots come round a second time here, so a certificate that the item bag has
    // just opened in FIRST_EXTRA is driven in the same frame.
    for (Slot slot : {FIRST_EXTRA, SECOND_EXTRA, RECORD_PLAYER, EXCHANGE_AWARD, WORM_GAME, PLANT_GAME, CHECKOUT_SHEET,
                      PLANT_SHEET, CLAIM_SHEET, CARE_SHEET, FRUIT_SHEET})
        Drive(slot);
    // The TV's play request starts the replay it left in the settings.
    if (CDlgBase* tv = m_dialogs[TV]) {
        tv->Process();
        if (tv->IsClosed()) {
            // The wish to play is copied out before the dialog is deleted, as it lives in the
            // dialog. The unchecked cast rests on the TV slot holding nothing but a CHouseTvDlg.
            const bool play = static_cast<CHouseTvDlg*>(tv)->IsPlayRequested();
            DeleteDialog(TV);
            if (play) StartReplay();
        }
    }
    Drive(PET);
    Drive(RISK_RESULT);
}

// The target has to be set before the dialog is built, because it is the person the dialog shows.
// The item bag's result 11 and the carnival's choice 11 both end here.
void CStateMyHouse::OpenCertificate() {
    StepTargetOwn();
    OpenDialog(FIRST_EXTRA, new CCertificateDlg());
}

void CStateMyHouse::StepExploration() {
    if (!m_bRiskPending) return;
    // RISK_RESULT is in the list as well, so finds that arrive while an earlier result is on
    // screen wait until it has been closed.
    for (Slot slot : {WARDROBE, RECORD_PLAYER, PET, RISK_RESULT, MAIL, TV, ITEM_BAG, EXCHANGE_AWARD, FIRST_EXTRA})
        if (m_dialogs[slot]) return;
    // The result dialog shows at most its five reward slots.
    OpenDialog(RISK_RESULT, new CRiskResultDlg(std::clamp(m_nRiskCount, -1, 5), m_riskItems));
    // Cleared after the dialog has been opened and not on the early returns above, so held-back
    // finds are tried again in the next frame. The clamp on the count turns 7 into 5 and -3 into
    // -1.
    m_bRiskPending = 0;
}

void CStateMyHouse::StepMusicBanner() { m_nowPlaying.Update(LocalTimeNow()); }

void CStateMyHouse::StepCarnival() {
    // The carnival's star agency entry: the house fades out for the agency.
    if (auto* carnie = dynamic_cast<CCarnieDlg*>(m_dialogs[CARNIE]); carnie && carnie->WantsStarAgency()) {
        // Taken back before the fade begins: the dialog stays open meanwhile, and a wish still set
        // in the next frame would start the box and the fade all over again.
        carnie->ClearStarAgency();
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(0, 1, 0, false);
            ui->SetMessageBoxString("");
            ui->FadeOut(kOwnFadeMs);
        }
        SwitchAfterFade(STAR_AGENCY_STATE);
    }
    if (Drive(CARNIE)) {
        // The choice is read from the shared result object and not from the dialog, which may be
        // gone once Drive has reported it closed.
        CDlgResult* result = CDlgResult::Instance();
        const int32_t code = result ? result->m_nResult : 0;
        switch (code) {
        case CCarnieDlg::CHOICE_ANGEL: m_angelChain.Start(); break;
        case CCarnieDlg::CHOICE_REFINE_EX: OpenDialog(REFINE_EX, new CRefineExDlg()); break;
        case CCarnieDlg::CHOICE_PIECES: OpenDialog(PIECES, new CPiecesDlg()); break;
        case CCarnieDlg::CHOICE_TREASURE_HOUSE: OpenDialog(TREASURE, new CTreasureHouseDlg()); break;
        case CCarnieDlg::CHOICE_RIGHTS_GAME: OpenDialog(RIGHTS, new CRightsGameDlg()); break;
        case CCarnieDlg::CHOICE_RAINBOW: OpenDialog(RAINBOW, new CRainbowDlg()); break;
        case 11: OpenCertificate(); break;
        case 12: OpenDialog(SECOND_EXTRA, new CBangleSystemShowDlg()); break;
        case CCarnieDlg::CHOICE_LOVE_TREE: OpenDialog(LOVE_TREE, new CLoveTreeDlg()); break;
        default: break;
        }
    }
    // Driven after the switch, so a chain started by CHOICE_ANGEL gets its first step in this same
    // frame, as does a pieces dialog through the line below. The dialogs opened in the other slots
    // wait for StepDialogs in the next frame.
    m_angelChain.Drive();
    Drive(PIECES);
}

// --- exits and menus -----------------------------------------------------------------------

void CStateMyHouse::StartExit(Exit exit) {
    // This method only prepares the exit: it starts the animations and the fade and notes the
    // target, and StepLeave makes the change when the fade is over. For the row {23, 23, true,
    // false} that means hall action 23, the route through the hall set, and state 23 next.
    const OwnExitRow& row = kOwnExits[static_cast<int>(exit)];
    RestartAnimation("tranwin12");
    RestartAnimation("tranwin22");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        if (row.fadeFirst) ui->FadeOut(kOwnFadeMs);
        StepMessageBox(ui);
        if (!row.fadeFirst) ui->FadeOut(kOwnFadeMs);
    }
    if (CStateMgr* states = CStateMgr::Instance()) {
        states->m_nHallAction = row.code;
        // Rows without the busy mark leave the value as it stands; they do not set it back to 0.
        if (row.busy) states->m_nRouteViaHall = 1;
    }
    m_bSwitchBackground = 1;
    m_bLeaving = 1;
    m_nNextState = row.next;
}

void CStateMyHouse::StartReplay() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) {
        StepMessageBox(ui);
        ui->FadeOut(kOwnFadeMs);
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
    m_nNextState = 18;
    const CUserSettings* settings = CUserSettings::Instance();
    // Without settings the name is empty, and the empty name goes through the same check as one
    // read from the settings.
    const std::string name = settings ? settings->GetReplayFileName() : std::string();
    // Only a bare file name inside "record\" is opened; anything else plays as state 18, whose
    // reader refuses it.
    if (IsSafeReplayName(name)) m_nNextState = ReplayStateOf(name);
    else LOG_WARNING("CStateMyHouse::StartReplay", "replay name refused: " + name);
    m_bSwitchBackground = 1;
    m_bLeaving = 1;
}

void CStateMyHouse::OpenHouseMenu1() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // The pack has to be chosen before the menu is created, as the layout is looked up in the
    // selected pack.
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("StateCommunityHall\\PopMenu.xml");
    // The menu is created on each opening, so its items get their handlers right after that and
    // not once for the life of the state.
    for (int i = 0; i <= 4; ++i)
        if (CCtlBase* item = FindControl("Formal_Pop" + std::to_string(i)))
            item->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnMenuItem));
    // Item 4 is switched off, and OnMenuItem has no branch for its name either. Enabling it here
    // would give a click that closes the menu and does nothing more.
    StepEnable(FindControl("Formal_Pop4"), false);
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl("Formal_Pop_Menu"))) menu->SetDefaultPosition(1);
    // One layout file holds both menus, so each opener shows its own and has to hide the other.
    ShowControl("Formal_Pop_Menu", true);
    ShowControl("Apply_Pop_Menu", false);
}

void CStateMyHouse::OpenHouseMenu2() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("StateCommunityHall\\PopMenu.xml");
    for (int i = 0; i <= 3; ++i)
        if (CCtlBase* item = FindControl("Apply_Pop" + std::to_string(i)))
            item->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnMenuItem));
    // The same holds for item 2 of this menu: it is disabled and has no branch in OnMenuItem.
    StepEnable(FindControl("Apply_Pop2"), false);
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl("Apply_Pop_Menu"))) menu->SetDefaultPosition(1);
    ShowControl("Apply_Pop_Menu", true);
    ShowControl("Formal_Pop_Menu", false);
}

void CStateMyHouse::OnMenuItem(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    // Both house menus share this handler, and the item's name alone tells which entry was
    // clicked. It is copied before the layer is hidden, so the choice does not depend on the item
    // outliving its menu.
    const std::string name = source->GetName();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->HidePopMenuLayer();
    if (name == "Formal_Pop0") StartExit(Exit::FamilyCentre);
    else if (name == "Formal_Pop1") OpenDialog(EXCHANGE_AWARD, new CExchangeAwardDlg());
    else if (name == "Formal_Pop2") StartExit(Exit::HallSpot25);
    else if (name == "Formal_Pop3") StartExit(Exit::HallSpot24);
    else if (name == "Apply_Pop0") StartExit(Exit::HallSpot22);
    else if (name == "Apply_Pop1") StartExit(Exit::HallSpot21);
    else if (name == "Apply_Pop3") OpenDialog(CARNIE, new CCarnieDlg());
}

// --- grow system ---------------------------------------------------------------------------

void CStateMyHouse::FindGrowRows() {
    // The window starts hidden with the log page in front. OnPlantMenuItem later shows the window
    // without choosing a page, so a reopened window has the page that was last in front.
    ShowControl("Win_GrowSys", false);
    ShowControl("Win_GrowSysLogPanel", true);
    ShowControl("Win_GrowSysFriendPanel", false);
    for (const char* name : {"Btn_GrowLog", "Btn_GrowFriend", "Btn_GrowClose", "Btn_GrowSysFriendUp",
                             "Btn_GrowSysFriendDown", "Btn_GrowSysLogUp", "Btn_GrowSysLogDown"})
        if (CCtlBase* button = FindControl(name))
            button->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnGrowButton));
    // Closing the grow window is silent, like the side-panel toggle.
    if (auto* close = dynamic_cast<Ctl2D::CCtlButton*>(FindControl("Btn_GrowClose"))) close->m_bCommandSoundOn = 0;
    // The rows hold bare pointers into the current layout, so the list is emptied before a new
    // search; old entries would point at controls of an earlier screen.
    m_logRows.clear();
    for (int i = 1; i <= LOG_ROWS; ++i) {
        auto* text = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Lab_GrowSysLog_" + std::to_string(i)));
        auto* picture = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Lab_GrowSysLogPicture_" + std::to_string(i)));
        // A row counts when both its text and its picture exist. A missing row lets the later ones
        // move up: without number 3, Lab_GrowSysLog_4 is found at m_logRows[2].
        if (text && picture) m_logRows.push_back(LogRow{text, picture, {}});
    }
    m_friendRows.clear();
    for (int i = 1; i <= FRIEND_ROWS; ++i) {
        const std::string n = std::to_string(i);
        FriendRow row;
        row.name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Lab_GrowSysFriendName_" + n));
        row.progress = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_GrowSysFriend_" + n));
        row.water = FindControl("Btn_GrowSysFriendIrrigate_" + n);
        row.pick = FindControl("Btn_GrowSysFriendGain_" + n);
        // An incomplete row is skipped before its buttons are bound, so the refresh and click code
        // can use all four pointers of a stored row without testing them.
        if (!row.name || !row.progress || !row.water || !row.pick) continue;
        row.water->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnGrowWater));
        row.water->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnGrowHide));
        row.pick->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnGrowPick));
        m_friendRows.push_back(row);
    }
}

void CStateMyHouse::OpenPlantMenu() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("My3dHouse\\Plant_PopMenu.xml");
    for (const char* name : {"plantLog", "plantPlant"})
        if (CCtlBase* item = FindControl(name))
            item->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnPlantMenuItem));
}

void CStateMyHouse::OnPlantMenuItem(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const std::string name = source->GetName();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->HidePopMenuLayer();
    if (name == "plantLog") {
        // The window opens before fresh data is there. The two requests bring the log and the
        // friend list, and OnGrowthLogAck and OnGrowFriendListAck then fill the rows.
        ShowControl("Win_GrowSys", true);
        Send(CMsg(MSG_GROWTH_LOG_REQ));
        Send(CMsg(MSG_GROW_FRIEND_LIST_REQ));
    } else if (name == "plantPlant") {
        SelectPot(1);
    }
}

void CStateMyHouse::OnGrowButton(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const std::string name = source->GetName();
    CGardenStore* garden = CGardenStore::Instance();
    if (name == "Btn_GrowLog" || name == "Btn_GrowFriend") {
        const bool friends = name == "Btn_GrowFriend";
        // The button of the page in front is disabled and the other one enabled, so an accepted
        // click means a change of page.
        StepEnable(FindControl("Btn_GrowLog"), friends);
        StepEnable(FindControl("Btn_GrowFriend"), !friends);
        ShowControl("Win_GrowSysLogPanel", !friends);
        ShowControl("Win_GrowSysFriendPanel", friends);
        friends ? RefreshGrowFriends() : RefreshGrowLog();
    } else if (name == "Btn_GrowClose") {
        ShowControl("Win_GrowSys", false);
    } else if (garden && (name == "Btn_GrowSysLogUp" || name == "Btn_GrowSysLogDown")) {
        // The page is not limited here. UpdateGrowPageButtons keeps it in range by disabling the
        // up button on page 0, where one step back would wrap the byte to 255, and the down button
        // on the last page.
        garden->logPage = static_cast<uint8_t>(garden->logPage + (name == "Btn_GrowSysLogUp" ? -1 : 1));
        RefreshGrowLog();
    } else if (garden && (name == "Btn_GrowSysFriendUp" || name == "Btn_GrowSysFriendDown")) {
        garden->listPage = static_cast<uint8_t>(garden->listPage + (name == "Btn_GrowSysFriendUp" ? -1 : 1));
        RefreshGrowFriends();
    }
}

void CStateMyHouse::UpdateGrowPageButtons(bool friends) {
    const CGardenStore* garden = CGardenStore::Instance();
    CCtlBase* up = FindControl(friends ? "Btn_GrowSysFriendUp" : "Btn_GrowSysLogUp");
    CCtlBase* down = FindControl(friends ? "Btn_GrowSysFriendDown" : "Btn_GrowSysLogDown");
    const uint8_t page = garden ? (friends ? garden->listPage : garden->logPage) : 0;
    // Despite their names, the page counts hold the index of the last page, as the two reply
    // handlers store it. A value of 0 therefore means one page or none, and both buttons go off.
    const uint8_t last = garden ? (friends ? garden->listPageCount : garden->logPageCount) : 0;
    // Both buttons start enabled and are then switched off where there is nowhere to go: with last
    // page 2, page 0 loses up, page 2 loses down and page 1 keeps both.
    StepEnable(up, true);
    StepEnable(down, true);
    if (last == 0) {
        StepEnable(up, false);
        StepEnable(down, false);
        return;
    }
    if (page == 0) StepEnable(up, false);
    if (page == last) StepEnable(down, false);
}

void CStateMyHouse::RefreshGrowLog() {
    // The rows are emptied before the store is looked at, so a short last page leaves blank rows
    // and not the texts of the page before.
    for (LogRow& row : m_logRows) {
        row.text->SetText("");
        row.picture->Show(false);
        row.pictureName.clear();
    }
    const CGardenStore* garden = CGardenStore::Instance();
    if (garden) {
        // Page 0 starts at entry 0, page 1 at entry LOG_ROWS, and so on. The first index the store
        // has no entry for ends the filling.
        size_t index = static_cast<size_t>(garden->logPage) * LOG_ROWS;
        for (LogRow& row : m_logRows) {
            std::string visitor, flower, time;
            uint8_t action = 0;
            if (!garden->GetLogEntry(index, visitor, flower, action, time)) break;
            const std::string text = action == 0 ? time + ": " + visitor + "来你的小屋给你的" + flower + "果树浇了水。"
                                                 : time + ": " + visitor + "来你的小屋偷了你的" + flower + "果实1个。";
            // Action 0 is a watering and gets the happy picture. Any other value is told as a
            // stolen fruit, so a new kind of action would need its own text and picture here.
            row.pictureName = action == 0 ? "GrowSysLogHappy.an" : "GrowSysLogUnHappy.an";
            // A label that already has an animation just gets another file name; attaching is for
            // the first time the row is used.
            if (CEftAnimation* picture = row.picture->GetAnimation()) picture->SetAniName(row.pictureName);
            else row.picture->AttachAnimation(row.pictureName.c_str(), nullptr);
            // Visitor names are shown as they are, never as a format.
            row.text->SetText(text);
            row.picture->Show(true);
            ++index;
        }
    }
    UpdateGrowPageButtons(false);
}

void CStateMyHouse::RefreshGrowFriends() {
    for (FriendRow& row : m_friendRows) {
        row.name->SetText("");
        row.progress->SetPos(0);
        for (CCtlBase* button : {row.water, row.pick}) {
            // The buttons start disabled, so a row without a friend cannot be clicked. They come
            // back below if the store's flag for the row is exactly 1.
            button->Enable(false);
            button->SetTipText("");
        }
        row.friendName.clear();
    }
    const CGardenStore* garden = CGardenStore::Instance();
    if (garden && !garden->gardenList.empty()) {
        size_t index = static_cast<size_t>(garden->listPage) * FRIEND_ROWS;
        for (FriendRow& row : m_friendRows) {
            std::string name;
            int32_t growth = 0;
            uint8_t water = 0, pick = 0;
            if (!garden->GetListEntry(index, name, growth, water, pick)) break;
            row.name->SetText(name);
            // The growth comes from the server and may lie outside the bar. With a bar from 0 to
            // 100, a growth of 130 fills it and one of -5 leaves it empty.
            row.progress->SetPos(std::clamp(growth, row.progress->GetMinimum(), row.progress->GetMaximum()));
            row.water->Enable(water == 1);
            row.pick->Enable(pick == 1);
            row.water->SetTipText(name);
            row.pick->SetTipText(name);
            // This copy is what OnGrowWater and OnGrowPick send to the server, and an empty one
            // marks a row that is not in use.
            row.friendName = name;
            ++index;
        }
    }
    UpdateGrowPageButtons(true);
}

void CStateMyHouse::OnGrowWater(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const CGardenStore* garden = CGardenStore::Instance();
    for (const FriendRow& row : m_friendRows) {
        if (row.water != source || row.friendName.empty()) continue;
        CMsg care(MSG_PLANT_CARE_REQ);
        // The order and width of these fields are the message's layout. Just the low byte of the
        // house flag goes out here, so 0x1234 is sent as 0x34, while the harvest in OnGrowPick
        // sends the flag uncut.
        care << static_cast<uint8_t>(m_nSelectedPot) << uint8_t{4}
             << static_cast<uint8_t>(garden ? garden->houseFlag & 0xFF : 0) << uint8_t{0} << row.friendName
             << uint8_t{0} << uint8_t{0};
        Send(care);
        break;
    }
    // Reached whether or not a row matched, so a click that sent nothing closes the window too.
    ShowControl("Win_GrowSys", false);
}

// The second listener of the water buttons. OnGrowWater has hidden the window on the same click,
// so this one repeats it without effect; the pick buttons have no such second listener.
void CStateMyHouse::OnGrowHide(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ShowControl("Win_GrowSys", false);
}

void CStateMyHouse::OnGrowPick(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const CGardenStore* garden = CGardenStore::Instance();
    for (const FriendRow& row : m_friendRows) {
        if (row.pick != source || row.friendName.empty()) continue;
        // The friend list does not say what the friend grows: the kind field carries the plant of
        // the store's pot record, as the server reads it. The layout is the one of every harvest
        // of the own house, its last name empty (two zero bytes).
        CMsg harvest(MSG_PLANT_HARVEST_REQ);
        // Without a store, kind and flag go out as zeros of their own type. An untyped 0 would
        // turn the kind byte into an int and shift the fields behind it.
        harvest << row.friendName << static_cast<uint8_t>(m_nSelectedPot)
                << (garden ? garden->currentGarden.kind : uint8_t{0}) << (garden ? garden->houseFlag : 0u)
                << std::string();
        Send(harvest);
        break;
    }
    ShowControl("Win_GrowSys", false);
}

void CStateMyHouse::OnGrowthLogAck(CMsg& msg) {
    struct Record {
        std::string visitor, time;
        uint8_t kind = 0, action = 0;
    };
    uint32_t count = 0;
    msg >> count;
    // The count is checked before memory is set aside for it. A record takes at least 2 + 1 + 1 +
    // 2 = 6 bytes, so with 60 bytes left any count above 10 is refused.
    if (msg.IsBad() || count > msg.GetRemaining() / kOwnLogRecordMin) return StepDropped(msg, "bad log count");
    std::vector<Record> records(count);
    for (Record& r : records) msg >> r.visitor >> r.kind >> r.action >> r.time;
    // The whole list is read into local records first, so a message that ends early leaves the
    // stored log and the rows as they were.
    if (msg.IsBad()) return StepDropped(msg, "short log");
    // This matters when there is no store, as the method then ends below with blank rows;
    // otherwise RefreshGrowLog clears them again itself.
    for (LogRow& row : m_logRows) {
        row.text->SetText("");
        row.picture->Show(false);
    }
    CGardenStore* garden = CGardenStore::Instance();
    if (!garden) return;
    garden->growthLog.clear();
    // Each text is held in 128 bytes, cut where no character is split.
    for (Record& r : records)
        garden->AddLogEntry(plat::CutGbk(r.visitor, 127), r.kind, r.action, plat::CutGbk(r.time, 127));
    // Gives the index of the last page: with 5 rows to a page, 11 entries would give (11 - 1) / 5
    // = 2, the pages 0 to 2. An empty list is handled apart because 0 - 1 would wrap in unsigned
    // arithmetic. The page is a byte, hence the limit of 255 below.
    const uint32_t last = count > 0 ? (count - 1) / LOG_ROWS : 0;
    garden->SetLogPage(0, static_cast<uint8_t>(std::min<uint32_t>(last, 255)));
    RefreshGrowLog();
}

void CStateMyHouse::OnGrowFriendListAck(CMsg& msg) {
    struct Record {
        std::string name;
        uint8_t water = 0, pick = 0;
        uint32_t growth = 0;
    };
    uint32_t count = 0;
    msg >> count;
    // As in the log, but a record takes at least 2 + 1 + 1 + 4 = 8 bytes, so 80 bytes left allow
    // at most 10 friends.
    if (msg.IsBad() || count > msg.GetRemaining() / kOwnFriendRecordMin) return StepDropped(msg, "bad friend count");
    std::vector<Record> records(count);
    // The two button flags come before the growth. The growth is read unsigned and turned into a
    // signed number when it is put in the store.
    for (Record& r : records) msg >> r.name >> r.water >> r.pick >> r.growth;
    if (msg.IsBad()) return StepDropped(msg, "short friend list");
    CGardenStore* garden = CGardenStore::Instance();
    // Done before the store is tested: with no store, the old rows then have no name left and
    // their buttons send nothing.
    for (FriendRow& row : m_friendRows) row.friendName.clear();
    if (!garden) return;
    garden->gardenList.clear();
    // The store cuts a name to 15 bytes on a character boundary.
    for (const Record& r : records)
        garden->AddListEntry(r.name, static_cast<int32_t>(r.growth), r.water == 1 ? 1 : 0, r.pick == 1 ? 1 : 0);
    const uint32_t last = count > 0 ? (count - 1) / FRIEND_ROWS : 0;
    garden->SetListPage(0, static_cast<uint8_t>(std::min<uint32_t>(last, 255)));
    RefreshGrowFriends();
}

// Uses at(), so an index beyond the rows found in the layout throws and does not read past the
// end. FriendWaterButton does the same.
std::string CStateMyHouse::LogRowText(size_t i) const { return m_logRows.at(i).text->GetText(); }

CCtlBase* CStateMyHouse::FriendWaterButton(size_t i) const { return m_friendRows.at(i).water; }
