// The web state's messages: the ranking replies, its channel re-entry, the social replies it
// shares with the other screens (friend answers and the love house), the messages its dialogs
// wait for; and the ranking bar's menus and the row menu.
#include <cstring>
#include <initializer_list>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlWebBrowse.h"
#include "2DControl/WebCtrl.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/timer/Timer.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialHallReplies.h"
#include "state/social/SocialReplies.h"
#include "state/web/StateWeb.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Takes incoming messages to a handler chosen by id and then offers them to the open dialogs, and
// turns clicks on the ranking bar, its pop-up menus and the row menu into requests, dialogs or a
// way out. The bar menus are matched by comparing the clicked control with the pointers OpenMenu
// stored in m_menuItems, so building and handling depend on each other. The row menu keeps a row
// number instead, from which ClickedName reads the name on the current board. Channel entry is a
// pair: OnEnterClicked locks the main screen and OnXGChannelEnterAck unlocks it.
constexpr uint16_t kWebChannelEnterReq = 1004, kWebChannelEnterAck = 1005;
constexpr uint16_t kWebFriendAddReq = 2033;
constexpr uint16_t kWebMailBoxAck = 6001;
// State ids, used as m_nNextState or as the second argument of LeaveWith. Its first argument is a
// hall action from a separate numbering: 26 is the love house here, but OnApplyMenuItem also
// passes 26 as the action that goes with state 16.
constexpr int kWebContestLobby = 4, kWebHall = 16, kWebOwnHouse = 15, kWebFamilyCentre = 23, kWebLoveHouse = 26;
// The social replies this screen answers through the shared handlers.
constexpr uint16_t kWebSocialIds[] = {2034, 13001, 13002, 13006, 13056};
// Entry i labels control "Rank_Pop" plus i and must stay in step with kActions[i] in
// OnRankListClicked, or a label would run another item's action.
constexpr const char* kRankMenuTexts[3] = {"玩家信息", "加为好友", "发送短信"};

// Answers the shared handlers' questions for this screen. It holds a plain reference to the state
// and owns nothing, so it must not outlive that state.
class CWebSocialHost final : public ISocialHost {
public:
    explicit CWebSocialHost(CStateWeb& web) : m_web(web) {}

    SocialForm Form() const override { return SocialForm::Lobby; }
    // The web screen has no player lists, chat lists or chat input.
    Ctl2D::CCtlReportList* PlayerList(SocialList) const override { return nullptr; }
    Ctl2D::CCtlTextList* ChatList(bool) const override { return nullptr; }
    Ctl2D::CCtlEdit* ChatInput() const override { return nullptr; }
    // The flag is ignored: this screen has one way to the love house, through the hall.
    void LeaveForLoveHouse(bool) override { m_web.LeaveForLoveHouse(); }
    bool GuidesAfterMoveInRefusal() const override { return false; }
    // The rankings only leave: a box open over them stays until the screen goes.
    bool GuidesAfterHouseEntry() const override { return false; }
    const char* CohabitInviteQuestion() const override {
        return "邀请您与他一起同住爱的小屋，您是否愿意呢？如果您愿意的话，你们将会直接进入你们的新家哦";
    }

private:
    CStateWeb& m_web;
};

// Text for the refusal codes -1 to -5 of message 1005; other codes take the default branch.
const char* WebChannelRefusal(int32_t code) {
    switch (code) {
    case -1: return "频道已满";
    case -2: return "频道不存在";
    case -3: return "非开放时间";
    case -4: return "比赛时间不能进入";
    case -5: return "G币/M币不足,请检查";
    default: return "";
    }
}

// A dialog that is not open is skipped. With `rewind` set the message is cleared here, just before
// delivery; the other calls in OnMessage clear it themselves first.
void WebForward(CDlgBase* dialog, CMsg& msg, bool rewind) {
    if (dialog == nullptr) return;
    if (rewind) msg.Clear();
    dialog->OnMessage(msg);
}

// The slot owns its dialog, and deleting a null slot does nothing. The argument is built before
// the call, so the new dialog already exists while the old one is being deleted.
void ReplaceWebDialog(CDlgBase*& slot, CDlgBase* dialog) {
    delete slot;
    slot = dialog;
}

}  // namespace

std::unique_ptr<ISocialHost> MakeWebSocialHost(CStateWeb& web) { return std::make_unique<CWebSocialHost>(web); }

// The screen's own handler runs before the dialogs, so they see the state and the shared stores
// already updated. An id that nobody here knows still reaches the dialogs.
void CStateWeb::OnMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (const int board = rank::BoardOfReply(id); board >= 0) {
        OnPageReply(board, msg);
    } else if (id == rank::kRankSelfAck) {
        OnXGRankSelfAck(msg);
    } else if (id == rank::kRankStateAck) {
        OnXGRankStateAck(msg);
    } else if (id == kWebChannelEnterAck) {
        OnXGChannelEnterAck(msg);
    } else if (id == kWebMailBoxAck) {
        // The mail dialog lists what the shared store holds: the list fills it first.
        bool unread = false;
        // A damaged list ends the dispatch here, so the mail dialog is not told to show a store
        // that was not filled properly.
        if (!social::ReadMailBox(msg, unread)) {
            LOG_WARNING("CStateWeb::OnMessage", "damaged mailbox list dropped");
            return;
        }
    } else {
        for (uint16_t social : kWebSocialIds)
            if (social == id && m_social) m_social->OnMessage(msg);
    }
    // The handler above has already read from the message, and each dialog may read it again. It
    // is therefore cleared before each delivery, so that one reader's position does not carry over
    // to the next.
    msg.Clear();
    WebForward(m_pInfoDlg, msg, false);
    msg.Clear();
    WebForward(m_pRewardDlg, msg, false);
    msg.Clear();
    WebForward(m_pMailDlg, msg, false);
    WebForward(m_pExchangeDlg, msg, true);
    msg.Clear();
    WebForward(m_pEventsDlg, msg, false);
}

// Ignored while a fade runs, so no second transition starts. The request carries the channel group
// and then the channel id, both 0 without room data. The screen stays disabled until the reply
// arrives, which prevents repeated requests.
void CStateWeb::OnEnterClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsFading()) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    CMsg request(kWebChannelEnterReq);
    request << static_cast<uint16_t>(room ? room->channelGroup : 0) << static_cast<uint16_t>(room ? room->channelId : 0);
    SendToServer(request, 1);
    if (ui) ui->EnableMainScreen(false);
}

void CStateWeb::OnXGChannelEnterAck(CMsg& msg) {
    int32_t result = 0, code = 0;
    uint8_t mode = 0;
    msg >> result;
    // The second field depends on the first: result 1 is followed by a 32-bit refusal code, any
    // other result by a one-byte mode.
    if (result == 1)
        msg >> code;
    else
        msg >> mode;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Unlocked before the damage check, because a short reply would otherwise leave the screen
    // disabled for good.
    if (ui) ui->EnableMainScreen(true);
    if (msg.IsBad()) {
        LOG_WARNING("CStateWeb", "message 1005 dropped: short");
        return;
    }
    if (result == 0) {
        if (CInstanceMgr* instances = CInstanceMgr::Instance())
            if (plat::INormalTimer* timer = instances->GetNormalTimer()) timer->ResetSync();
        // Success leaves from here instead of through LeaveWith: target, fade and leaving flag are
        // set directly and no hall action is given.
        m_nNextState = kWebContestLobby;
        if (m_pBrowser) Ctl2D::CWebCtrlWindow::Close(m_pBrowser->GetBrowserWindow());
        if (ui) ui->FadeOut(FADE_MS);
        m_bLeaving = 1;
        if (ui) ui->MessageBox(0, 0, 0, false);
    } else if (result == 1) {
        if (ui) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString(WebChannelRefusal(code));
        }
        HideBrowserUntilBoxCloses();
        // A refusal carries no mode byte, so it must not reach the code below, which would
        // overwrite the stored contest mode with 0.
        return;
    }
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        // Only the last decimal digit counts, and digits above 3 fall back to 0: mode 12 is stored
        // as 2, mode 17 gives 7 and is stored as 0.
        const uint8_t stored = static_cast<uint8_t>(mode % 10);
        room->contestModeIndex = stored > 3 ? 0 : stored;
    }
}

void CStateWeb::LeaveForLoveHouse() {
    // Only a screen that can leave goes through the hall; otherwise the flag would stay set.
    LeaveWith(27, kWebLoveHouse, true);
}

// Builds one of the two bar menus and hides the other. `itemFormat` receives the item number, and
// items from `firstDisabled` on are bound but disabled: with 4 items and 3, items 0 to 2 work and
// item 3 is greyed.
void CStateWeb::OpenMenu(const char* menuName, const char* itemFormat, int items, int firstDisabled, const char* other,
                         void (CStateWeb::*handler)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("StateCommunityHall\\PopMenu.xml");
    auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl(menuName));
    char name[32];
    // All five slots are emptied first because the menus differ in size; after the five-item menu,
    // the four-item one would otherwise leave an old pointer in slot 4.
    for (int i = 0; i < 5; ++i) m_menuItems[i] = nullptr;
    for (int i = 0; i < items; ++i) {
        std::snprintf(name, sizeof(name), itemFormat, i);
        m_menuItems[i] = BindClick(name, this, handler);
        if (i >= firstDisabled && m_menuItems[i]) m_menuItems[i]->Enable(false);
    }
    if (menu) menu->SetDefaultPosition();
    HideControl(other);
}

void CStateWeb::OnApplyMenuClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK)
        OpenMenu("Apply_Pop_Menu", "Apply_Pop%d", 4, 3, "Formal_Pop_Menu", &CStateWeb::OnApplyMenuItem);
}

void CStateWeb::OnFormalMenuClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK)
        OpenMenu("Formal_Pop_Menu", "Formal_Pop%d", 5, 3, "Apply_Pop_Menu", &CStateWeb::OnFormalMenuItem);
}

// Checks the three enabled items only. A slot whose control was not found is null and is passed
// over, so it cannot match a null source.
void CStateWeb::OnApplyMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int i = 0; i < 3; ++i) {
        if (m_menuItems[i] == nullptr || m_menuItems[i] != static_cast<Ctl2D::CCtlBase*>(source)) continue;
        if (i == 0) return LeaveWith(29, -1, false);
        if (i == 1) return LeaveWith(26, kWebHall, false);
        return LeaveWith(27, kWebOwnHouse, true);
    }
}

// Works like OnApplyMenuItem, except that item 1 opens the exchange dialog and stays on this
// screen.
void CStateWeb::OnFormalMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int i = 0; i < 3; ++i) {
        if (m_menuItems[i] == nullptr || m_menuItems[i] != static_cast<Ctl2D::CCtlBase*>(source)) continue;
        if (i == 0) return LeaveWith(28, kWebFamilyCentre, true);
        if (i == 1) return ReplaceWebDialog(m_pExchangeDlg, new CExchangeAwardDlg());
        return LeaveWith(30, -1, false);
    }
}

void CStateWeb::OnFamilyClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveWith(28, kWebFamilyCentre, true);
}

void CStateWeb::OnEventsClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ReplaceWebDialog(m_pEventsDlg, new CEventInquiresDlg());
}

// Binds the five buttons for every kind, then chooses between the ranking and the page window.
// Buttons absent from the layout are skipped.
void CStateWeb::BuildRankingBar() {
    struct BarButton {
        const char* name;
        const char* tip;
        void (CStateWeb::*handler)(uint32_t, Ctl2D::CCtlElement*, uint32_t);
        bool sounds;
    };
    static const BarButton kBar[] = {{"rankfamily", "消息盒子", &CStateWeb::OnFamilyClicked, true},
                                     {"rankhouse", "娱乐场所", &CStateWeb::OnApplyMenuClicked, true},
                                     {"rankrank", "赛事查询", &CStateWeb::OnEventsClicked, false},
                                     {"rankwedding", "信息咨询", &CStateWeb::OnFormalMenuClicked, true},
                                     {"rankexit", "返回", &CStateWeb::OnExitClicked, true}};
    for (const BarButton& entry : kBar) {
        Ctl2D::CCtlBase* control = BindClick(entry.name, this, entry.handler);
        auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control);
        if (button == nullptr) continue;
        button->SetTipTextF("%s", entry.tip);
        if (entry.sounds) {
            button->m_bHoverSoundOn = 1;
            button->m_bCommandSoundOn = 0;
        }
    }
    const bool ranking = m_nKind == KIND_RANKING;
    ShowControl("RankWin", ranking);
    ShowControl("NormalWin", !ranking);
    if (!ranking) return;
    for (const char* shown : {"rankfamily", "rankhouse", "rankexit"}) ShowControl(shown, true);
    // On the ranking screen the family button is visible but disabled and the events button is
    // hidden, although both were bound above.
    DisableControl("rankfamily");
    HideControl("rankrank");
}

// The menu and its items stay hidden until the popup is placed at the cursor, then they are shown
// and filled. A missing item is skipped and the rest still work.
void CStateWeb::OnRankListClicked(Ctl2D::CCtlElement*, int32_t row) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("StateWeb\\PopMenu.xml");
    Ctl2D::CCtlBase* menu = FindControl("Rank_Pop_Menu");
    if (menu) menu->Show(false);
    static void (CStateWeb::*const kActions[3])(uint32_t, Ctl2D::CCtlElement*, uint32_t) = {
        &CStateWeb::OnRankPopPlayerInfo, &CStateWeb::OnRankPopAddFriend, &CStateWeb::OnRankPopSendMail};
    for (int i = 0; i < 3; ++i) {
        m_rowMenuItems[i] = FindControl("Rank_Pop" + std::to_string(i));
        if (m_rowMenuItems[i]) m_rowMenuItems[i]->Show(false);
    }
    m_nClickedRow = row;
    if (auto* popup = dynamic_cast<Ctl2D::CCtlPopMenu*>(menu)) popup->PopupAtCursor();
    if (menu) {
        menu->Show(true);
        menu->Enable(true);
    }
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<Ctl2D::CCtlLabel*>(m_rowMenuItems[i]);
        if (item == nullptr) continue;
        item->Show(true);
        item->SetText(kRankMenuTexts[i]);
        auto& listeners = item->Listeners<Ctl2D::CTL_EVT_COMMAND>();
        // Old listeners are dropped before the new one is added, since a reused item would
        // otherwise run its action once for each earlier opening.
        listeners.Free();
        listeners.PushBack(Ctl2D::MakeDelegate(this, kActions[i]));
    }
}

// Reads the list when an item is chosen, not when the menu opens. A missing list or an unreadable
// cell gives an empty name.
std::string CStateWeb::ClickedName() const {
    std::string name;
    if (const Ctl2D::CCtlReportList* list = BoardList(m_nBoard))
        if (!list->GetItemText(m_nClickedRow, m_nBoard == rank::kIntegrate ? 3 : 2, name)) name.clear();
    return name;
}

void CStateWeb::OnRankPopPlayerInfo(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    HideControl("Rank_Pop_Menu");
    ReplaceWebDialog(m_pInfoDlg, new CPlayerInformationDlg(ClickedName(), 1));
}

void CStateWeb::OnRankPopAddFriend(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    HideControl("Rank_Pop_Menu");
    CMsg request(kWebFriendAddReq);
    request << ClickedName();
    SendToServer(request, 1);
}

void CStateWeb::OnRankPopSendMail(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    HideControl("Rank_Pop_Menu");
    auto* mail = new CMailDlg();
    // The slot takes ownership first; `mail` stays valid for setting the receiver because the slot
    // now holds that same dialog.
    ReplaceWebDialog(m_pMailDlg, mail);
    const std::string name = ClickedName();
    mail->SetReceiver(name.c_str());
}
