// The bag's banner window: a banner or call card posted through the banner queue that the horn
// dialog uses too, with the receiver picked from the friend list and emotes added to the text.
#include <string>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlPopMenu.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "EmotePanel.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatInputRules.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "platform/core/Gbk.h"
#include "system/NameList.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kBannerCardColour = 0xFF873059;
constexpr int kBannerFaces = 6;
constexpr const char* kBannerPopMenu = "ItemDlg\\ItemPopMenu.xml";

// The face of a banner kind (1 to 6), 0 for the kinds that keep the faces as they are.
int BannerFace(uint32_t kind) {
    switch (kind) {
    case 100051: case 100999: case 101041: return 1;
    case 100050: return 2;
    case 100887: return 3;
    case 100888: return 4;
    case CBagBannerWin::kFlowerCard: return 5;
    case CBagBannerWin::kWishCard: return 6;
    default: return 0;
    }
}

void BannerClearEdits() {
    bag_win::SetEditText("BannerReceiver", "");
    bag_win::SetEditText("BannerText", "");
}

// False while there is no own player, so a notice arriving then is treated as somebody else's.
bool BannerOwnName(const std::string& name) {
    const CPlayerInfo* own = bag_win::Own();
    return own && name == own->name;
}

}  // namespace

// The post object works through callbacks: FillContent supplies what to send and OnSent takes the
// result. They capture this, so the window must stay at its address; the base class forbids
// copying.
CBagBannerWin::CBagBannerWin(CItemDlg& bag)
    : CBagUseWin(bag),
      m_kind(item_bag::kNoItem),
      m_post([this](CBannerPost::Content& content) { FillContent(content); },
             [this](int32_t result) { OnSent(result); }, CBannerPost::Form{0, kTextBytes, 0}) {
    m_post.SetPostedHandler([this] { CloseAfterPost(); });
}

// The emote menu's buttons call the panel: the menu goes out of reach with it.
CBagBannerWin::~CBagBannerWin() {
    if (!m_emotes) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->HidePopMenuLayer();
}

void CBagBannerWin::Bind() {
    BindClick("BannerObj", this, &CBagBannerWin::OnObjCheck);
    BindClick("SendBanner", this, &CBagBannerWin::OnSend);
    BindClick("CloseBanner", this, &CBagBannerWin::OnClose);
    BindClick("DodozSweetExp", this, &CBagBannerWin::OnEmoteButton);
    if (Ctl2D::CCtlListCtrl* list = bag_win::List("BannerObjList"))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CBagBannerWin::OnObjListSelect));
    // The friend list opens from its check box only.
    bag_win::Open("ReportListWin", false);
    bag_win::Open("BannerObjList", false);
    FillFriends();
}

// Both lists are emptied first, so a refresh does not double the names, and without a name list
// they stay empty. The invite list takes the name in column 2, the banner list in column 0, where
// OnObjListSelect reads it.
void CBagBannerWin::FillFriends() {
    Ctl2D::CCtlListCtrl* invite = bag_win::List("InviteFriendList");
    Ctl2D::CCtlListCtrl* banner = bag_win::List("BannerObjList");
    if (invite) invite->DeleteAllItems();
    if (banner) banner->DeleteAllItems();
    const CNameList* names = CNameList::Instance();
    if (!names) return;
    for (const std::string& name : names->m_names) {
        if (invite) {
            const int32_t row = invite->AddItem("");
            invite->SetItemTextEx(row, 2, name.c_str(), nullptr, 0xFFFFFFFF);
        }
        if (banner) banner->AddItem(name.c_str());
    }
}

// The bag's main window is disabled while this one is open; CloseAfterPost enables it again. The
// item id is kept for FillContent, which chooses the request by it.
void CBagBannerWin::Open(uint32_t itemId) {
    bag_win::Open("WinBannerUse", true);
    DisableControl("WinItemMain");
    m_kind = itemId;
    const int face = BannerFace(itemId);
    // One face window is opened and the other five are closed: item 100887 has face 3, so Win3
    // shows and Win1, Win2, Win4, Win5 and Win6 go.
    if (face != 0)
        for (int f = 1; f <= kBannerFaces; ++f) bag_win::Open("Win" + std::to_string(f), f == face);
    if (face >= 5)
        for (const char* name : {"BannerReceiver", "BannerText"})
            if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) edit->SetTextColor(kBannerCardColour);
}

void CBagBannerWin::OnObjCheck(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    const bool open = bag_win::IsChecked("BannerObj");
    bag_win::Open("ReportListWin", open);
    bag_win::Open("BannerObjList", open);
}

void CBagBannerWin::OnObjListSelect(Ctl2D::CCtlElement*, int32_t row) {
    Ctl2D::CCtlListCtrl* list = bag_win::List("BannerObjList");
    std::string name;
    // A row without a readable name leaves the receiver and the open list as they are.
    if (!list || !list->GetItemText(row, 0, name)) return;
    bag_win::SetEditText("BannerReceiver", name);
    bag_win::Open("BannerObjList", false);
    HideControl("ReportListWin");
    // OnObjCheck opens the list by the box's state, so the box is unticked along with the closing;
    // left ticked, the next press would untick it and the list would stay shut.
    bag_win::SetChecked("BannerObj", false);
}

void CBagBannerWin::OnEmoteButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu(kBannerPopMenu);
    auto* window = dynamic_cast<Ctl2D::CCtlPopMenu*>(ui->FindControl("expression"));
    if (!window) return;
    // The menu is created anew on each press, so it gets a new panel, and the listener has to be
    // attached again. The assignment destroys the previous panel.
    m_emotes = std::make_unique<CEmotePanel>(window, uint8_t{1});
    m_emotes->EmoteListeners().PushBack(Ctl2D::MakeDelegate(this, &CBagBannerWin::OnEmotePick));
    m_emotes->MoveToCursor();
    m_emotes->Show(true);
    m_emotes->ShowPage();
}

void CBagBannerWin::OnEmotePick(int32_t index) {
    std::string command;
    CChatInputRules::GetEmoteCommand(index, command);
    if (command.empty()) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("BannerText"));
    if (!edit) return;
    // The command goes at the end of the text and the whole is cut to kTextBytes, so a long text
    // can lose part of it: 257 bytes plus a four-byte command make 261, of which at most 259 stay.
    edit->SetText(plat::CutGbk(edit->GetText() + command, kTextBytes).c_str());
    edit->MakeEditFocused();
}

// Only checks that both edits are filled and starts the query. The texts are not handed over here:
// FillContent reads the edits again when the post asks for its content.
void CBagBannerWin::OnSend(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    if (bag_win::EditText("BannerReceiver").empty()) {
        OpenNoticeBox(1, "请输入对象");
        return;
    }
    if (bag_win::EditText("BannerText").empty()) {
        OpenNoticeBox(1, "输入内容不能为空");
        return;
    }
    // Set before the query, since OnMessage passes queue answers on only while this is true. The
    // horn dialog uses the same queue, and its answers must not drive this window's post.
    m_waiting = true;
    m_post.Query();
}

void CBagBannerWin::FillContent(CBannerPost::Content& content) const {
    content.item = m_kind;
    content.addressee = bag_win::EditText("BannerReceiver");
    content.text = bag_win::EditText("BannerText");
    // The two cards go out under their own request ids; for other kinds the request is left as the
    // post object set it.
    if (m_kind == kFlowerCard) content.request = MSG_FLOWER_PK_REQ;
    else if (m_kind == kWishCard) content.request = MSG_WISH_REQ;
}

// Leaves m_kind and m_waiting alone, so a caller that also ends the wait, as OnClose and OnCallNtf
// do, clears m_waiting itself.
void CBagBannerWin::CloseAfterPost() {
    bag_win::Open("WinBannerUse", false);
    EnableControl("WinItemMain", true);
    BannerClearEdits();
    bag_win::Open("BannerObjList", false);
}

void CBagBannerWin::OnSent(int32_t result) {
    // Cleared on failure too, so the queue answers of other dialogs are ignored again until the
    // next OnSend.
    m_waiting = false;
    if (result == 0) SendToServer(plat::CMsg(MSG_BANNER_SEND_REQ) << uint32_t{2}, 1);
}

void CBagBannerWin::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 2032: FillFriends(); return;
    case CBannerPost::MSG_QUEUE:
    case CBannerPost::MSG_SENT:
        if (m_waiting) m_post.OnMessage(msg);
        return;
    case 2055: OnQueueNtf(msg); return;
    case 2125:
    case 2134: OnCallNtf(msg); return;
    default: return;
    }
}

void CBagBannerWin::OnQueueNtf(plat::CMsg& msg) {
    int32_t result = 0;
    uint32_t unused = 0;
    std::string sender;
    msg >> result;
    // The sender is read only for result 0, and the unused number has to be taken out first to
    // reach it.
    if (result == 0) msg >> unused >> sender;
    if (msg.IsBad()) {
        LOG_WARNING("CBagBannerWin::OnQueueNtf", "damaged banner notice dropped");
        return;
    }
    if (!bag_win::IsShown("WinBannerUse")) return;
    if (result != 0) {
        OpenNoticeBox(1, "当前正在显示其他横幅，请稍后再试");
        // The refused player keeps the window with its texts and can send again later.
        EnableControl("WinBannerUse", true);
        return;
    }
    if (BannerOwnName(sender)) bag_win::AskForBag();
}

void CBagBannerWin::OnCallNtf(plat::CMsg& msg) {
    int32_t result = 0;
    std::string sender;
    msg >> result;
    if (result == 0) msg >> sender;
    if (msg.IsBad()) {
        LOG_WARNING("CBagBannerWin::OnCallNtf", "damaged call card notice dropped");
        return;
    }
    if (!bag_win::IsShown("WinBannerUse")) return;
    if (result != 0) {
        OpenNoticeBox(1, "当前正在显示其它呼叫卡，请稍后再试");
        EnableControl("WinBannerUse", true);
        return;
    }
    // Another player's card changes nothing here. The player's own ends the wait, closes the
    // window and asks for the bag; OnQueueNtf, by contrast, only asks for the bag.
    if (!BannerOwnName(sender)) return;
    m_waiting = false;
    CloseAfterPost();
    bag_win::AskForBag();
}

// Goes further than CloseAfterPost: the friend list closes, its box is unticked and the item is
// forgotten. With m_waiting false, a queue answer that comes after the closing is dropped.
void CBagBannerWin::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    CloseAfterPost();
    HideControl("ReportListWin");
    DisableControl("ReportListWin");
    bag_win::SetChecked("BannerObj", false);
    m_kind = item_bag::kNoItem;
    m_waiting = false;
}
