/*
 * Runs the paged window shared by both pair dialogs. Create builds the screen, collects the
 * relation's rings from the item bag and hands over to the derived class for its pickers and
 * extras. Button handlers and server answers only note the wanted page through GoToPage; the next
 * Update swaps the pages and sets the buttons and edits to match. Requests that need consent wait
 * in one pending slot until the confirmation box is answered with OK. Leaving closes the dialog
 * and passes a destination to the hall state.
 */
#include "dialog/hall/PairDlgBase.h"

#include <cstdlib>
#include <utility>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlPopMenu.h"
#include "ControlLookup.h"
#include "ItemExpiryMgr.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/lobby/LobbyCommon.h"
#include "state/social/SocialBox.h"
#include "system/LocalClock.h"
#include "system/NameList.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kPairMenuLayout = "MerryDlg\\PopMenu.xml";
constexpr uint32_t kPairFriendColour = 0xff7b0b42;
constexpr const char* kPairUnknown = "未知错误。";

struct PairCodeText {
    int32_t code;
    const char* text;
};

// Codes -9 to -12 have no row; like other unlisted codes they end in the unknown-error text.
constexpr PairCodeText kPairCoupleApply[] = {
    {0, "您的情侣申请已发送,请耐心等待回复"},
    {-1, "昵称或誓言过长"},
    {-2, "同性别不能成为情侣"},
    {-3, "自己等级不够"},
    {-4, "您的还没有情侣戒指"},
    {-5, "自己不在频道里。"},
    {-6, "您的魅力值尚未达到要求,魅力值可以通过情侣模式获得"},
    {-7, "您已经有一个合法伴侣了"},
    {-8, "自己在游戏房间里"},
    {-13, "对方等级不够"},
    {-14, "对方没有您所指定的情侣戒指，不能申请情侣"},
    {-15, "情侣双方需同时在线且处于同一频道中"},
    {-16, "对方没足够魅力值"},
    {-17, "对方不是单身的"},
    {-18, "对方正处于游戏房间中，无法对其发出申请"},
};

// A close-friend application's answer: its text, and whether the couple dialog shows it too
// (otherwise it shows the unknown-error text).
struct PairFriendText {
    int32_t code;
    const char* text;
    bool inCoupleDialog;
};
constexpr PairFriendText kPairFriendApply[] = {
    {0, "您的密友申请已发送,请耐心等待回复", true},
    {-1, "同样为昵称或信件内容错误", true},
    {-2, "同性别不能成为密友", false},
    {-3, "等级不够 要大于10级", true},
    {-4, "一方没有女女结婚卡", true},
    {-5, "自己不在频道里。", false},
    {-6, "您的魅力值尚未达到要求,魅力值可以通过情侣模式获得", false},
    {-7, "已结婚或有女女", true},
    {-8, "对方在房间里 可能是防止游戏的时候发吧", true},
    {-13, "对方等级不够", false},
    {-14, "没有密友卡", false},
    {-15, "对方不在线", true},
    {-16, "对方没足够魅力值", false},
    {-17, "对方不是单身的", false},
    {-18, "对方正处于游戏房间中，无法对其发出申请", false},
    {-19, "双方性别不一致 或非女女", true},
};

std::string PairPageName(int page) { return "merry" + std::to_string(page); }

void PairEnableEdits(bool enable) {
    EnableControl("EditMailAddress", enable);
    EnableControl("EditMailText", enable);
}

// A missing control and an empty edit both give an empty string, so callers can't tell them apart.
std::string PairEditText(const char* name) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

}  // namespace

CPairDlgBase::CPairDlgBase(const Traits& traits) : m_traits(traits) { SetEffectFlags(true, true, true); }

// The dialog screen is closed only if this dialog was created, and only while the UI manager still
// exists.
CPairDlgBase::~CPairDlgBase() {
    if (IsCreated())
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CPairDlgBase::Activate() { ShowControl("AvatarFox", true); }

void CPairDlgBase::Deactivate() { HideControl("AvatarFox"); }

// Null when there is no player manager or no own player, so callers must check the result before
// reading the relation from it.
const CPlayerInfo* CPairDlgBase::Own() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// For kind 1 and code -2 the close-friend dialog shows the row's own text, but the couple dialog
// shows the unknown-error text because the row is marked false. An unlisted close-friend code,
// such as -9, gives the unknown-error text in the couple dialog and an empty string in the other.
std::string CPairDlgBase::ApplyAnswerText(uint8_t kind, int32_t code, bool coupleDialog) {
    if (kind == KIND_COUPLE) {
        for (const PairCodeText& row : kPairCoupleApply)
            if (row.code == code) return row.text;
        return kPairUnknown;
    }
    if (kind != KIND_CLOSE_FRIEND) return std::string();
    for (const PairFriendText& row : kPairFriendApply)
        if (row.code == code) return coupleDialog && !row.inCoupleDialog ? kPairUnknown : row.text;
    return coupleDialog ? kPairUnknown : std::string();
}

// Only codes 0, -1 and -2 have texts; another code or an unknown kind gives an empty string.
std::string CPairDlgBase::BreakAnswerText(uint8_t kind, int32_t code) {
    const bool couple = kind == KIND_COUPLE;
    if (kind != KIND_COUPLE && kind != KIND_CLOSE_FRIEND) return std::string();
    if (code == 0) return couple ? "您的解除情侣申请已递交，解除情侣成功。" : "您的解除密友申请已递交，解除情侣成功";
    if (code == -1) return couple ? "解除情侣必须拥有忘情水,请去商城购买" : "没有忘情水";
    if (code == -2) return couple ? "您没有情侣,不能解除情侣" : "没结婚或密友";
    return std::string();
}

// The order matters: the screen must exist before controls are looked up by name, the rings must
// be collected before BindPickers, and CreateExtra comes last so that a derived class finds
// everything in place.
void CPairDlgBase::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(m_traits.layout, true);
    for (int page = 0; page < m_traits.pages; ++page) HideControl(PairPageName(page));
    ShowControl(PairPageName(0), true);
    // The handler reads the number back out of the control's name, so the names must stay "button"
    // followed by digits.
    for (int k = 0; k < m_traits.mainButtons; ++k)
        BindClick("button" + std::to_string(k), this, &CPairDlgBase::OnPageButton);
    HideRelationButtons();
    BindClick("back", this, &CPairDlgBase::OnBack);
    BindClick("closeDlg", this, &CPairDlgBase::OnBack);
    for (const char* quit : {"quit", "quit1", "close"}) BindClick(quit, this, &CPairDlgBase::OnQuit);
    BindClick("send", this, &CPairDlgBase::OnSend);
    static const char* const kPlaces[][2] = {{"weddingfamily", "消息盒子"},
                                             {"weddinghouse", "娱乐场所"},
                                             {"weddingrank", "赛事查询"},
                                             {"weddingwedding", "信息咨询"},
                                             {"weddingexit", "返回"}};
    for (const auto& place : kPlaces) {
        BindClick(place[0], this, &CPairDlgBase::OnPlaceButton);
        SetControlTipText(place[0], place[1]);
    }
    DisableControl("weddingfamily");
    DisableControl("weddingrank");
    HideControl("weddingrank");
    lobby::RestartEffect("tranweddingwin0");

    BindClick("friend", this, &CPairDlgBase::OnFriendToggle);
    HideControl("WinFriend");
    if (auto* friends = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List")))
        friends->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CPairDlgBase::OnFriendPicked));
    // The pickers list the rings of this relation in the item bag, in bag order.
    m_rings.clear();
    const CItemExpiryMgr* bag = CItemExpiryMgr::Instance();
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (bag)
        for (const ItemExpiryRecord& record : bag->m_records) {
            // Items that are no ring of this relation are skipped, so the picker's entries match
            // m_rings one to one. A ring held in two bag records appears twice.
            const uint8_t ring = RingOfItem(record.itemId);
            if (ring == 0) continue;
            CatalogStarItem item;
            // The catalogue's name wins; the fixed name is the fallback and may be empty for a
            // ring number without one.
            const std::string name = catalog && catalog->FindStarItem(record.itemId, item) ? item.name : FixedRingName(ring);
            m_rings.push_back({ring, name});
        }
    BindPickers();
    const CPlayerInfo* own = Own();
    if (own && OwnRing(*own) != 0) SetLabelText("RingNameNow", FixedRingName(OwnRing(*own)));

    SetLabelText("CoupleNick", own ? PartnerOf(*own) : std::string());
    DisableControl("CoupleNick");
    if (auto* fox = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarFox"))) {
        fox->SetModelOffset(0.0f, 100.0f, 0.0f);
        fox->SetRootScale(5.0f);
        // The model, mesh and motion are set while the fox's pack is selected. The UI pack is
        // selected again afterwards, because the selection stays in force for whatever is loaded
        // next.
        SelectPack(m_traits.foxPack);
        fox->SetModelFile(m_traits.foxModel, 1);
        fox->EquipPartModel(0, m_traits.foxMesh, false, 0);
        fox->SetMotion(m_traits.foxMotion, true);
        SelectPack("Datas\\UI.bin");
    }
    if (auto* title = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) {
        title->SetShowMode(5);
        title->SetColor(0xff335400);
    }
    CNowPlayingLabel::MakeDue(LocalTimeNow());

    // This sets the main page's buttons by hand: m_bPageChanged starts at 0, so Update does not
    // arrange them until the first page change.
    HideControl("quit");
    HideControl("back");
    HideControl("send");
    ShowControl("quit1", true);
    if (auto* address = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EditMailAddress"))) address->SetLimit(700);
    PairEnableEdits(false);

    // A couple dialog asks for the friend list only when the own record is known and shows no
    // partner, since the list serves to choose whom to apply to. The close-friend dialog asks in
    // every case.
    if (!m_traits.couple || (own && !HasRelation(*own))) SendToServer(plat::CMsg(MSG_FRIEND_LIST_REQ), 0);
    if (m_traits.couple) {
        plat::CMsg use(MSG_USE_ITEM_REQ);
        use << uint32_t{0};
        SendToServer(use, 0);
        SendToServer(plat::CMsg(MSG_ITEM_BAG_REQ), 0);
        // Fills the list from the names already held; the answer to a friend list request fills it
        // again.
        FillFriendList();
    }
    CreateExtra();
}

// Button k opens page k + 1, so without a relation the break page (button4) and page 6 (button5)
// are out of reach, and with one the application page (button3) is. A missing own record is
// treated like an existing relation. The method only hides buttons and shows none.
void CPairDlgBase::HideRelationButtons() {
    const CPlayerInfo* own = Own();
    if (own && !HasRelation(*own)) {
        HideControl("button4");
        HideControl("button5");
    } else {
        HideControl("button3");
    }
}

// Entry i belongs to m_rings[i], which lets a picker's handler use its index directly. The second
// loop limit covers a control that holds fewer buttons than were requested.
void CPairDlgBase::FillPicker(const char* picker) {
    auto* list = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl(picker));
    if (!list) return;
    list->SetButtonCount(static_cast<int32_t>(m_rings.size()));
    const auto& buttons = list->GetButtons();
    for (size_t i = 0; i < m_rings.size() && i < buttons.size(); ++i) buttons[i]->SetText(m_rings[i].name);
    list->Show(false);
}

// The old rows are deleted before the name list is looked up, so a repeated fill doesn't double
// them and a missing name list leaves the list empty.
void CPairDlgBase::FillFriendList() {
    auto* friends = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    if (!friends) return;
    friends->DeleteAllItems();
    const CNameList* names = CNameList::Instance();
    if (!names) return;
    for (const std::string& name : names->m_names) {
        const int32_t row = friends->AddItem(name.c_str());
        friends->SetItemColor(row, 0, kPairFriendColour);
        friends->SetItemBold(row, 0, true);
    }
}

// Only records the request. If several pages are asked for before the next Update, the last one
// wins, and asking for the current page again still refreshes its controls.
void CPairDlgBase::GoToPage(int page) {
    m_nPage = page;
    m_bPageChanged = 1;
}

// The destination is written last and is picked up from the state manager; without a state manager
// the dialog simply closes.
void CPairDlgBase::Leave(int destination, bool transition) {
    Close();
    if (transition) lobby::RestartEffect("tranweddingwin1");
    if (CStateMgr* states = CStateMgr::Instance()) states->m_nHallAction = destination;
}

void CPairDlgBase::Update() {
    if (m_bPageChanged) {
        for (int page = 0; page < m_traits.pages; ++page) HideControl(PairPageName(page));
        ShowControl(PairPageName(m_nPage), true);
        m_bPageChanged = 0;
        // Pages 1 to 3 are text pages with the back and quit buttons. Page 4, for example, also
        // gets the send button and open edits, while the couple's page 6 gets the send button with
        // the edits locked. On the main page only quit1 is shown.
        const bool text = m_nPage >= 1 && m_nPage <= 3;
        const bool request = m_nPage == PAGE_APPLY || m_nPage == PAGE_BREAK || m_nPage == m_traits.ringChangePage;
        ShowControl("quit1", !text && !request);
        ShowControl("back", text || request);
        ShowControl("quit", text || request);
        ShowControl("send", request);
        // The couple's ring change is chosen from the picker alone.
        PairEnableEdits(request && !(m_traits.couple && m_nPage == m_traits.ringChangePage));
        if (m_nPage == 0) HideRelationButtons();
        // Called after the common controls are set, so a derived class can override them for its
        // own page.
        OnPageShown(m_nPage);
    }
    // The track title is updated on every call, whether or not the page changed.
    m_title.Update(LocalTimeNow());
}

void CPairDlgBase::OnPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    // Skips the six letters of "button": "button3" gives 3 and opens page 4, the application page.
    const int k = std::atoi(name.c_str() + 6);
    const CPlayerInfo* own = Own();
    // The relation is checked again at the click, and a missing own record counts as no relation
    // here, unlike in HideRelationButtons.
    if (k + 1 == m_traits.ringChangePage && (!own || !HasRelation(*own))) {
        social::ShowBox(social::kBoxNotice, "您没有情侣,不能更换戒指");
        return;
    }
    // The close friend's information page needs a close friend (the button is hidden without one).
    if (!m_traits.couple && k == 5 && (!own || !HasRelation(*own))) {
        social::ShowBox(social::kBoxNotice, "您还没有密友");
        return;
    }
    GoToPage(k + 1);
}

void CPairDlgBase::OnBack(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) GoToPage(0);
}

void CPairDlgBase::OnQuit(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // The leaving transition plays for the couple dialog only; RequestClose follows the same rule.
    if (IsPress(code)) Leave(kBackToHall, m_traits.couple);
}

void CPairDlgBase::OnFriendToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    Ctl2D::CCtlBase* window = FindControl("WinFriend");
    if (window) window->Show(!window->IsShown());
}

// If the row's text can't be read, the address stays as it was and the friend window stays open.
void CPairDlgBase::OnFriendPicked(Ctl2D::CCtlElement*, int32_t row) {
    auto* friends = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    std::string name;
    if (!friends || !friends->GetItemText(row, 0, name)) return;
    if (auto* address = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EditMailAddress"))) address->SetText(name.c_str());
    HideControl("WinFriend");
}

void CPairDlgBase::OnPlaceButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "weddingfamily") Leave(38);
    if (name == "weddingrank") Leave(40);
    if (name == "weddingexit") Leave(kBackToHall);
    // These two places don't leave at once; each opens its own pop-up menu, whose items carry the
    // destinations.
    if (name == "weddinghouse" || name == "weddingwedding") OpenMenu(name == "weddinghouse");
}

// Both menus are looked up after the one layout is created, so one is shown and the other hidden.
// The items of both are bound and the unavailable ones disabled on each opening, since the
// controls come from the layout just created.
void CPairDlgBase::OpenMenu(bool apply) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu(kPairMenuLayout);
    const char* menu = apply ? "Apply_Pop_Menu" : "Formal_Pop_Menu";
    if (auto* pop = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl(menu))) pop->SetDefaultPosition();
    ShowControl(menu, true);
    HideControl(apply ? "Formal_Pop_Menu" : "Apply_Pop_Menu");
    for (int i = 0; i < 5; ++i) {
        BindClick("Apply_Pop" + std::to_string(i), this, &CPairDlgBase::OnMenuItem);
        BindClick("Formal_Pop" + std::to_string(i), this, &CPairDlgBase::OnMenuItem);
    }
    for (const char* off : {"Apply_Pop3", "Formal_Pop1", "Formal_Pop2", "Formal_Pop4"}) DisableControl(off);
}

void CPairDlgBase::OnMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // A press that still arrives from a disabled item is ignored here.
    if (Ctl2D::CCtlBase* item = FindControl(source->GetName()); item && item->IsDisabled()) return;
    static const std::pair<const char*, int> kDestinations[] = {
        {"Apply_Pop0", 39}, {"Apply_Pop1", 36}, {"Apply_Pop2", 37}, {"Formal_Pop0", 38}, {"Formal_Pop3", 40}};
    for (const auto& [item, destination] : kDestinations)
        if (source->GetName() == item) {
            // The menu has its own layer, so it is put away separately before the dialog closes.
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->HidePopMenuLayer();
            Leave(destination);
        }
}

// There is a single pending slot: a later call replaces the stored message and its flag. An answer
// other than OK sends nothing and leaves the slot filled. The callback uses this and must not
// outlive the dialog, which is why m_alive, a token held by the dialog, goes along with it.
void CPairDlgBase::ConfirmPending(const std::string& text, plat::CMsg request, int sendFlag) {
    m_pending = std::move(request);
    m_nPendingFlag = sendFlag;
    social::AskBox(social::kBoxOkCancel, text, m_alive, [this](int answer) {
        if (answer == social::kAnswerOk) SendToServer(m_pending, m_nPendingFlag);
    });
}

// What is sent depends on the current page. Applications and breaks are built here, while the ring
// change is left to the derived class, which has its own rules for it.
void CPairDlgBase::OnSend(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CPlayerInfo* own = Own();
    const bool couple = m_traits.couple;
    if (m_nPage == PAGE_APPLY) {
        const std::string name = PairEditText("EditMailAddress");
        const std::string vow = PairEditText("EditMailText");
        // The close-friend dialog sends ring 0, and the checks for an empty name and a missing
        // ring apply to the couple only.
        const uint8_t ring = couple ? ChosenRing() : 0;
        if (couple && name.empty()) return social::ShowBox(social::kBoxNotice, "收件人不能为空");
        if (couple && ring == 0) return social::ShowBox(social::kBoxNotice, "请选择申请情侣用的对戒");
        plat::CMsg apply(MSG_APPLY_REQ);
        // The kind goes out as 32 bits, although the answers in OnApplyNtf and OnBreakAck carry it
        // as one byte.
        apply << name << vow << ring << uint32_t{couple ? KIND_COUPLE : KIND_CLOSE_FRIEND};
        ConfirmPending(social::Format(couple ? "确定要向%s申请情侣吗？" : "确定要向%s申请密友吗？", name.c_str()),
                       std::move(apply), 1);
    } else if (m_nPage == PAGE_BREAK) {
        const std::string partner = own ? PartnerOf(*own) : std::string();
        if (couple && partner.empty()) return social::ShowBox(social::kBoxNotice, "收件人不能为空");
        plat::CMsg request(MSG_BREAK_REQ);
        // The request holds just an empty string; the partner's name appears only in the question
        // to the player.
        request << std::string();
        ConfirmPending(social::Format(couple ? "确定要向%s解除情侣吗？" : "确定要和%s解除密友吗？", partner.c_str()),
                       std::move(request), 1);
    } else if (m_nPage == m_traits.ringChangePage) {
        SendRingChange();
    }
}

void CPairDlgBase::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    // The list is rebuilt from CNameList, not from this message's fields.
    case MSG_FRIEND_LIST_ACK: FillFriendList(); break;
    case MSG_APPLY_NTF: OnApplyNtf(msg); break;
    case MSG_BREAK_ACK: OnBreakAck(msg); break;
    case MSG_RING_CHANGE_ACK: OnRingChangeAck(msg); break;
    // The result of OnOtherMessage is not used, so an ID that the derived class doesn't know is
    // passed over silently.
    default: OnOtherMessage(msg); break;
    }
    // Every reader stops at the first missing field before it changes anything.
    if (msg.IsBad()) LOG_WARNING("CPairDlgBase::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " dropped");
}

// Code 0 with a known kind returns to the main page, whereas a refusal stays on the form with its
// entries intact. The user information is requested again after every intact answer except code 1.
void CPairDlgBase::OnApplyNtf(plat::CMsg& msg) {
    uint8_t kind = 0;
    int32_t code = 0;
    msg >> kind >> code;
    if (msg.IsBad()) return;
    // An incoming application (code 1) belongs to the hall's social replies.
    if (code == 1) return;
    social::ShowBox(social::kBoxNotice, ApplyAnswerText(kind, code, m_traits.couple));
    if (code == 0 && (kind == KIND_COUPLE || kind == KIND_CLOSE_FRIEND)) GoToPage(0);
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
}

void CPairDlgBase::OnBreakAck(plat::CMsg& msg) {
    uint8_t kind = 0;
    int32_t code = 0;
    msg >> kind >> code;
    if (msg.IsBad()) return;
    social::ShowBox(social::kBoxNotice, BreakAnswerText(kind, code));
    // A successful break sends the same item request with 0 that Create sends for the couple
    // dialog. The page is left as it is, and the user information is requested after failures too.
    if (code == 0 && (kind == KIND_COUPLE || kind == KIND_CLOSE_FRIEND)) {
        plat::CMsg use(MSG_USE_ITEM_REQ);
        use << uint32_t{0};
        SendToServer(use, 0);
    }
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
}
