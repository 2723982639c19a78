// The workshop's collection: the show page (the bangles of both categories, worn or taken off,
// and the equipped display box), the present page (giving a bangle of category 1 to a friend),
// the box page (the owned display boxes two at a time) and the list of recent bangle gifts.
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "MsgHelpers.h"
#include "chat/WordFilter.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/bangle/BangleSystemDlg.h"
#include "dialog/global/BannerPost.h"
#include "platform/net/Msg.h"
#include "system/NameList.h"

namespace {

// Colour given to each name that FillFriendList puts in the friend list, white at full opacity
// when read as ARGB.
constexpr uint32_t kBcoFriendColour = 0xFFFFFFFF;

// Screen positions for the picture and the caption of one bangle kind on the show page. With
// moveBangle false the picture control stays where it stands and just the caption moves, so the
// zero coordinates of 102006 are never applied.
struct BcoShowPlace {
    uint32_t bangleId;
    bool moveBangle;
    int bangleX, bangleY, textX, textY;
};
// ShowOnShowPage searches this by bangle id. A kind without a row is still drawn, but picture and
// caption keep the positions they already have, so a new kind whose artwork has other proportions
// needs a row here.
constexpr BcoShowPlace kBcoShowPlaces[] = {
    {102005, true, 253, 224, 303, 228}, {102006, false, 0, 0, 303, 228}, {102027, true, 265, 170, 303, 286},
    {102080, true, 265, 170, 303, 286}, {102046, true, 253, 224, 303, 286}};

// The present page draws the same bangle twice. The first index of picture and text is the copy, 0
// or 1, and the second picks x or y, so text[1][0] is the x of the second caption.
struct BcoPresentPlace {
    uint32_t bangleId;
    int picture[2][2];
    int text[2][2];
};
constexpr BcoPresentPlace kBcoPresentPlaces[] = {
    {102005, {{243, 233}, {482, 233}}, {{293, 239}, {530, 239}}},
    {102006, {{243, 233}, {482, 233}}, {{293, 244}, {530, 244}}},
    {102046, {{243, 233}, {482, 233}}, {{293, 244}, {530, 244}}},
    {102027, {{262, 193}, {497, 193}}, {{294, 323}, {497, 323}}},
    {102080, {{262, 193}, {497, 193}}, {{294, 323}, {497, 323}}},
};

// Left edges of the two box pictures, indexed by slot; both share the one top edge below.
constexpr int kBcoBoxX[2] = {201, 446};
constexpr int kBcoBoxY = 144;

// Builds the name of a numbered control: BcoPair("BoxStateOn", 1) gives "BoxStateOn1", the name
// OnBoxPick compares against. The numbering starts at 0.
std::string BcoPair(const char* prefix, int i) { return prefix + std::to_string(i); }

// The cast yields null both for a missing control and for one of another type, so a layout without
// the box is passed over silently.
void BcoCheck(const std::string& name, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(checked);
}

Ctl2D::CCtlScrollBar* BcoScrollBar() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollBar")); }

// Wording for the result of wearing or taking off, shared by bangles and display boxes. The flag
// matters for result 0 alone. An unlisted code gives null, and OnEquipAck then opens no notice.
const char* BcoEquipText(uint32_t result, bool on) {
    switch (result) {
    case 0: return on ? "装备成功" : "卸载成功";
    case 1: return "数据库错误";
    case 2: return "已物品装备";
    case 3: return "数据错误";
    case 4: return "未装备该物品";
    default: return nullptr;
    }
}

// Wording for the result of a gift; null for an unlisted code, which OnGiveAck passes over without
// a notice.
const char* BcoGiveText(uint32_t result) {
    switch (result) {
    case 0: return "赠送成功";
    case 1: return "数据错误";
    case 2: return "该手环已经赠送过了";
    default: return nullptr;
    }
}

}  // namespace

// Wires the controls of the three pages and the gift list to their handlers and sets their
// starting state. The handlers tell paired buttons apart by control name, so the names bound here
// must match the strings compared in the handlers.
void CBangleSystemDlg::CreateCollectionPages() {
    for (const char* step : {"ShowBACK", "ShowNEXT"}) BindClick(step, this, &CBangleSystemDlg::OnShowStep);
    for (const char* category : {"ShowBtnGift", "ShowBtnPresent"}) BindClick(category, this, &CBangleSystemDlg::OnShowCategory);
    for (const char* wear : {"commonzBtnBangleU", "commonzBtnBangleD"}) BindClick(wear, this, &CBangleSystemDlg::OnWear);
    bangle_parts::StyleBangleText("ShowTex");
    ShowControl("ShowTex", true);
    HideControl("ShowGiftText");
    for (const char* step : {"PresentBtnNext", "PresentBtnBack"}) BindClick(step, this, &CBangleSystemDlg::OnPresentStep);
    BindClick("PresentBtnFriend", this, &CBangleSystemDlg::OnFriendButton);
    BindClick("PresentOK", this, &CBangleSystemDlg::OnPresent);
    HideControl("WinPresentFriend");
    if (auto* friends = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List")))
        friends->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CBangleSystemDlg::OnFriendPick));
    FillFriendList();
    for (int slot = 0; slot < 2; ++slot) {
        BindClick(BcoPair("BoxStateOn", slot), this, &CBangleSystemDlg::OnBoxPick);
        BcoCheck(BcoPair("BoxStateOn", slot), false);
    }
    // Both box page buttons start disabled because nothing is known about the boxes yet: OnBoxAck
    // decides on the next button from the counts, and OnBoxStep enables the back button after a
    // step forward.
    for (const char* step : {"BoxBtnNext", "BoxBtnBack"}) {
        BindClick(step, this, &CBangleSystemDlg::OnBoxStep);
        EnableControl(step, false);
    }
    for (const char* equip : {"BoxBtnBoxU", "BoxBtnBoxD"}) BindClick(equip, this, &CBangleSystemDlg::OnBoxEquip);
    for (const char* button : {"ShowBACK", "ShowNEXT", "ShowBtnGift", "ShowBtnPresent", "PresentBtnNext", "PresentBtnBack",
                               "PresentBtnFriend", "PresentOK", "BoxBtnBoxU", "BoxBtnBoxD"})
        EnableControl(button, true);
    if (Ctl2D::CCtlScrollBar* bar = BcoScrollBar()) {
        // The last position is 5 and five rows are visible, so scrolling reaches gift indexes 0 to
        // 9.
        bar->SetRange(0, bangle_parts::kGiftLastPosition);
        bar->SetPos(0);
        bar->SetLineStep(1);
        bar->AddPosListener(Ctl2D::MakeDelegate(this, &CBangleSystemDlg::OnGiftScroll));
    }
}

// Rebuilds the list from the name list's current contents. The old rows go first, so a repeated
// call does not double the names, and a missing name list leaves the control empty.
void CBangleSystemDlg::FillFriendList() {
    auto* friends = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    if (friends == nullptr) return;
    friends->DeleteAllItems();
    const CNameList* names = CNameList::Instance();
    if (names == nullptr) return;
    for (const std::string& name : names->m_names) {
        const int32_t row = friends->AddItem(name.c_str());
        friends->SetItemColor(row, 0, kBcoFriendColour);
        friends->SetItemBold(row, 0, true);
    }
}

// --- show page ---------------------------------------------------------------------------------

void CBangleSystemDlg::RequestShowEntry() {
    if (m_nShowCategory == 1) {
        plat::CMsg request(MSG_SELECT_REQ);
        request << static_cast<uint32_t>(m_nShowIndex);
        SendToServer(request, 0);
    } else {
        plat::CMsg request(MSG_SHOW_ENTRY_REQ);
        request << static_cast<uint32_t>(m_nShowCategory) << static_cast<uint32_t>(m_nShowIndex);
        SendToServer(request, 0);
    }
}

// Index and category are not reset here, so the page asks again for the entry it was last on. The
// summary is requested ahead of the entry because ShowOnShowPage works out the page buttons from
// m_counts.
void CBangleSystemDlg::EnterShowPage() {
    // Set before the requests go out: OnSelectAck and OnShowEntryAck look at this value when an
    // answer arrives to choose the page, 0 for the show page and 1 for the present page.
    m_nEntryTarget = 0;
    if (m_counts.categoryOne == 0) {
        EnableControl("ShowBACK", false);
        EnableControl("ShowNEXT", false);
    }
    SendSummary();
    SendToServer(plat::CMsg(MSG_BOX_OPEN_REQ), 0);
    RequestShowEntry();
    SendToServer(plat::CMsg(MSG_LIST_REQ), 0);
}

// Moves the index and asks for the entry; the picture changes when the answer comes. The lower end
// is held here at 0, while the upper end rests on ShowOnShowPage disabling the next button at the
// last entry.
void CBangleSystemDlg::OnShowStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    if (source->GetName() == "ShowNEXT") ++m_nShowIndex;
    else if (m_nShowIndex > 0) --m_nShowIndex;
    RequestShowEntry();
}

void CBangleSystemDlg::OnShowCategory(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    // The index starts over with the category, since a position in one category means nothing in
    // the other, which may hold fewer entries.
    m_nShowCategory = source->GetName() == "ShowBtnPresent" ? 1 : 0;
    m_nShowIndex = 0;
    RequestShowEntry();
}

// Draws an accepted entry. Both callers have already emptied the captions and disabled the page
// buttons, so an id of 0 needs no more than the picture cleared.
void CBangleSystemDlg::ShowOnShowPage(uint32_t bangleId, const std::string& first, const std::string& second) {
    // Next is allowed while another entry follows: with 3 entries, index 1 gives 2 < 3 and enables
    // it, index 2 gives 3 < 3 and disables it. The 64-bit operands keep the addition from
    // overflowing and the comparison from mixing signed with unsigned. This runs before the id
    // check, so an empty entry can still be paged past.
    EnableControl("ShowNEXT", int64_t{m_nShowIndex} + 1 < int64_t{m_counts.OfCategory(static_cast<uint32_t>(m_nShowCategory))});
    EnableControl("ShowBACK", m_nShowIndex > 0);
    if (bangleId == 0) {
        PutPicture("ShowBnagleType", "");
        return;
    }
    SetLabelText("ShowTex", first);
    SetLabelText("ShowGiftText", second);
    for (const BcoShowPlace& place : kBcoShowPlaces)
        if (place.bangleId == bangleId) {
            if (place.moveBangle) bangle_parts::PlaceBangleControl("ShowBnagleType", place.bangleX, place.bangleY);
            bangle_parts::PlaceBangleControl("ShowTex", place.textX, place.textY);
        }
    PutPicture("ShowBnagleType", bangle_parts::BanglePicture(bangleId, bangle_parts::kFinished));
}

// Shows an entry that came with category and two texts. Target 1 sends it to the present page, and
// a target other than 0 or 1 drops it without drawing.
void CBangleSystemDlg::OnShowEntryAck(plat::CMsg& msg) {
    bangle_parts::BangleEntry entry;
    if (!bangle_parts::ReadBangleEntry(msg, entry)) return LogDropped(msg, "damaged bangle entry");
    // A category-0 entry carries no handle: the one of an earlier answer is no longer shown.
    m_bHandleShown = false;
    if (m_nEntryTarget == 1) return ShowOnPresentPage(entry.result, entry.bangleId, entry.first);
    if (m_nEntryTarget != 0) return;
    // Buttons and captions are cleared before the result is looked at, so a refused request leaves
    // no caption of the previous bangle and no page turn; ShowOnShowPage sets the buttons again
    // for an accepted one.
    EnableControl("ShowBACK", false);
    EnableControl("ShowNEXT", false);
    SetLabelText("ShowTex", "");
    SetLabelText("ShowGiftText", "");
    if (entry.result != 0) return;
    // Only the two categories exist; another value pages as category 0.
    m_nShowCategory = entry.category == 1 ? 1 : 0;
    ShowOnShowPage(entry.bangleId, entry.first, entry.second);
}

// Takes the answer that carries a bangle handle and serves both pages. The handle is stored before
// the page is chosen, because OnWear on the show page and OnPresent on the present page both act
// on m_bangleHandle.
void CBangleSystemDlg::OnSelectAck(plat::CMsg& msg) {
    bangle_parts::GivenBangle given;
    if (!bangle_parts::ReadGivenBangle(msg, given)) return LogDropped(msg, "damaged given bangle");
    // The handle is the bangle this answer shows; an answer without one leaves none to wear or
    // give away.
    m_bHandleShown = given.result == 0 && given.bangleId != 0;
    m_bangleHandle = m_bHandleShown ? given.handle : 0;
    if (m_nEntryTarget == 1) return ShowOnPresentPage(given.result, given.bangleId, given.text);
    if (m_nEntryTarget != 0) return;
    EnableControl("ShowBACK", false);
    EnableControl("ShowNEXT", false);
    SetLabelText("ShowTex", "");
    SetLabelText("ShowGiftText", "");
    if (given.result != 0) return;
    // This answer has one text, so the second caption is passed empty.
    ShowOnShowPage(given.bangleId, given.text, std::string());
}

// The message holds a single number, read with the result code reader, but here it is the id of
// the equipped box; 0 means none and clears the picture.
void CBangleSystemDlg::OnBoxOpenAck(plat::CMsg& msg) {
    uint32_t box = 0;
    if (!bangle_parts::ReadResultCode(msg, box)) return LogDropped(msg, "damaged equipped box");
    if (box == 0) return PutPicture("ShowBoxType", "");
    bangle_parts::PlaceBangleControl("ShowBoxType", 210, 139);
    PutPicture("ShowBoxType", bangle_parts::BanglePicture(box, bangle_parts::kBoxOpen));
}

// Sends the request to wear or take off the shown bangle. Category 1 names it by handle and is
// refused without one; category 0 names it by its index, so it needs no handle.
void CBangleSystemDlg::OnWear(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    if (m_nShowCategory == 1 && !m_bHandleShown) return LogRefused("no bangle shown to wear");
    // Kept in a member because the answer brings back a result code alone; OnEquipAck needs the
    // direction to choose between the two success texts.
    m_nWearFlag = source->GetName() == "commonzBtnBangleU" ? 1 : 0;
    plat::CMsg request(MSG_EQUIP_REQ);
    // Both forms have three numbers: category, then handle or index, then the flag. Taking off the
    // third category 0 bangle sends 0, 2, 0.
    if (m_nShowCategory == 1) request << uint32_t{1} << m_bangleHandle;
    else request << static_cast<uint32_t>(m_nShowCategory) << static_cast<uint32_t>(m_nShowIndex);
    request << static_cast<uint32_t>(m_nWearFlag);
    SendToServer(request, 0);
}

// Answers for bangles and for display boxes both end here. The message id decides which remembered
// direction applies, m_nWearFlag from OnWear or m_nBoxOn from OnBoxEquip.
void CBangleSystemDlg::OnEquipAck(plat::CMsg& msg) {
    uint32_t result = 0;
    if (!bangle_parts::ReadResultCode(msg, result)) return LogDropped(msg, "damaged equip answer");
    const bool on = msg.GetID() == MSG_EQUIP_ACK ? m_nWearFlag != 0 : m_nBoxOn != 0;
    if (const char* text = BcoEquipText(result, on)) OpenNoticeBox(1, text);
}

// --- present page ------------------------------------------------------------------------------

void CBangleSystemDlg::EnterPresentPage() {
    m_nEntryTarget = 1;
    m_nPresentIndex = 0;
    SendSummary();
    plat::CMsg request(MSG_SELECT_REQ);
    request << uint32_t{0};
    SendToServer(request, 0);
}

// Redraws both copies from an answer. They are blanked first, so a refusal or an id of 0 leaves an
// empty page instead of the previous bangle.
void CBangleSystemDlg::ShowOnPresentPage(uint32_t result, uint32_t bangleId, const std::string& text) {
    for (int i = 0; i < 2; ++i) {
        SetLabelText(BcoPair("PresentTypeTex", i), "");
        PutPicture(BcoPair("PresentType", i), "");
    }
    // While a gift is out the page turn stays locked; its answer gives the buttons back.
    if (!m_give.IsPending()) {
        EnableControl("PresentBtnNext", int64_t{m_nPresentIndex} + 1 < int64_t{m_counts.categoryOne});
        EnableControl("PresentBtnBack", m_nPresentIndex > 0);
    }
    if (result != 0) {
        OpenNoticeBox(1, "数据错误");
        return;
    }
    if (bangleId == 0) return;
    const std::string picture = bangle_parts::BanglePicture(bangleId, bangle_parts::kFinished);
    for (const BcoPresentPlace& place : kBcoPresentPlaces)
        if (place.bangleId == bangleId)
            for (int i = 0; i < 2; ++i) {
                bangle_parts::PlaceBangleControl(BcoPair("PresentType", i), place.picture[i][0], place.picture[i][1]);
                bangle_parts::PlaceBangleControl(BcoPair("PresentTypeTex", i), place.text[i][0], place.text[i][1]);
            }
    for (int i = 0; i < 2; ++i) {
        PutPicture(BcoPair("PresentType", i), picture);
        SetLabelText(BcoPair("PresentTypeTex", i), text);
    }
}

// Same stepping as on the show page, over category 1 alone. Index 0 is the floor; the upper end
// depends on the next button that ShowOnPresentPage enables or disables.
void CBangleSystemDlg::OnPresentStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    if (source->GetName() == "PresentBtnNext") ++m_nPresentIndex;
    else if (m_nPresentIndex > 0) --m_nPresentIndex;
    plat::CMsg request(MSG_SELECT_REQ);
    request << static_cast<uint32_t>(m_nPresentIndex);
    SendToServer(request, 0);
}

// Toggles the friend window by its current state; when the control is not found, the call asks for
// it to be shown.
void CBangleSystemDlg::OnFriendButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    Ctl2D::CCtlBase* window = FindControl("WinPresentFriend");
    ShowControl("WinPresentFriend", window == nullptr || !window->IsShown());
}

// Copies the picked name into the edit field, which is where SendGift reads the receiver, so a
// typed name and a picked one take the same path. A row without text leaves field and window as
// they are.
void CBangleSystemDlg::OnFriendPick(Ctl2D::CCtlElement*, int32_t row) {
    auto* friends = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    std::string name;
    if (friends == nullptr || !friends->GetItemText(row, 0, name)) return;
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PresentEditTex"))) edit->SetText(name.c_str());
    HideControl("WinPresentFriend");
}

void CBangleSystemDlg::OnPresent(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // An emptied page (no bangle in the last answer, or a refusal) has nothing to give.
    if (m_nEntryTarget != 1 || !m_bHandleShown) return LogRefused("no bangle shown to give");
    // The handle is copied into the callback because the shown bangle can change while the
    // question is open; SendGift compares the copy with m_bangleHandle before sending.
    const uint32_t handle = m_bangleHandle;
    if (CNoticeDlg* box = OpenNoticeBox(3, "是否赠送"))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, handle](int answer) {
            if (answer == CNoticeDlg::ANSWER_OK) SendGift(handle);
        }));
}

void CBangleSystemDlg::SendGift(uint32_t handle) {
    // The bangle the question was asked for, still the one shown.
    if (m_nEntryTarget != 1 || !m_bHandleShown || m_bangleHandle != handle)
        return LogRefused("the bangle asked about is no longer shown");
    // The name is read after the question is confirmed, so an edit made in the meantime counts. A
    // missing field gives an empty name.
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PresentEditTex"));
    const std::string name = edit ? edit->GetText() : std::string();
    // A name is an address: one the word filter would change is refused here, never sent masked
    // to whoever that makes it. An empty one goes out: the server decides.
    if (CWordFilter().FilterText(name.c_str()) != name) {
        OpenNoticeBox(1, "好友名字含有非法字符");
        return;
    }
    plat::CMsg request(MSG_GIVE_REQ);
    request << handle << name;
    // The gift is sent through m_give and not directly, so that OnGiveAck can match the answer to
    // it and ShowOnPresentPage can tell that one is still out.
    m_give.Send(Gift{handle, name}, request, 0);
}

void CBangleSystemDlg::OnGiveAck(plat::CMsg& msg) {
    // Matching comes before reading: an answer without a gift of ours is dropped unread, and a
    // damaged one has already been taken as the answer to our gift.
    if (!m_give.TakeAnswer()) return LogDropped(msg, "answers no gift of ours");
    uint32_t result = 0;
    if (!bangle_parts::ReadResultCode(msg, result)) return LogDropped(msg, "damaged gift answer");
    if (const char* text = BcoGiveText(result)) OpenNoticeBox(1, text);
}

// --- box page ----------------------------------------------------------------------------------

void CBangleSystemDlg::EnterBoxPage() {
    m_nBoxStart = 0;
    m_nBoxSlot = 0;
    plat::CMsg request(MSG_BOX_REQ);
    request << uint32_t{0};
    SendToServer(request, 0);
}

// Redraws the pair from the answer. Ticks, pictures and equip buttons are reset before the result
// is checked, so a refused list leaves nothing to equip.
void CBangleSystemDlg::OnBoxAck(plat::CMsg& msg) {
    bangle_parts::BoxList boxes;
    std::string notes;
    if (!bangle_parts::ReadBoxList(msg, boxes, notes)) return LogDropped(msg, "damaged box list");
    LogNotes(msg, notes);
    // Only a pair that holds a box is a page: four boxes page as (0, 1) and (2, 3).
    EnableControl("BoxBtnNext", int64_t{m_nBoxStart} + 2 < int64_t{m_counts.boxes});
    for (int slot = 0; slot < 2; ++slot) {
        BcoCheck(BcoPair("BoxStateOn", slot), false);
        PutPicture(BcoPair("BoxType", slot), "");
    }
    // Stays disabled until OnBoxPick, so that after a page turn a box has to be picked again
    // before it can be equipped.
    EnableControl("BoxBtnBoxU", false);
    EnableControl("BoxBtnBoxD", false);
    if (boxes.result != 0) return;
    for (size_t i = 0; i < boxes.boxIds.size(); ++i) {
        const int slot = static_cast<int>(i);
        const uint32_t id = boxes.boxIds[i];
        if (id == 0) {
            PutPicture(BcoPair("BoxType", slot), "");
            continue;
        }
        PutPicture(BcoPair("BoxType", slot), bangle_parts::BanglePicture(id, "_Box.an"));
        bangle_parts::PlaceBangleControl(BcoPair("BoxType", slot), kBcoBoxX[slot], kBcoBoxY);
    }
}

// Turns the page by one pair and asks for it. The buttons are adjusted at once, before the answer,
// and OnBoxAck works out the next button again when the list arrives.
void CBangleSystemDlg::OnBoxStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    if (source->GetName() == "BoxBtnNext") {
        m_nBoxStart += 2;
        EnableControl("BoxBtnBack", true);
        EnableControl("BoxBtnNext", int64_t{m_nBoxStart} + 2 < int64_t{m_counts.boxes});
    } else {
        // Keeps m_nBoxStart from going negative, which the unsigned cast in the request would turn
        // into a huge index.
        if (m_nBoxStart < 2) return;
        EnableControl("BoxBtnNext", true);
        m_nBoxStart -= 2;
        if (m_nBoxStart < 2) EnableControl("BoxBtnBack", false);
    }
    plat::CMsg request(MSG_BOX_REQ);
    request << static_cast<uint32_t>(m_nBoxStart);
    SendToServer(request, 0);
}

void CBangleSystemDlg::OnBoxPick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    m_nBoxSlot = source->GetName() == "BoxStateOn1" ? 1 : 0;
    // Makes the two ticks act as one choice: the picked slot is set and the other cleared.
    // m_nBoxSlot is what OnBoxEquip adds to the page start.
    for (int slot = 0; slot < 2; ++slot) BcoCheck(BcoPair("BoxStateOn", slot), slot == m_nBoxSlot);
    EnableControl("BoxBtnBoxU", true);
    EnableControl("BoxBtnBoxD", true);
}

// Names the box by its index among the owned boxes, page start plus slot: the right box of the
// second pair is 2 + 1 = 3. The direction is remembered for the text in OnEquipAck.
void CBangleSystemDlg::OnBoxEquip(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    m_nBoxOn = source->GetName() == "BoxBtnBoxU" ? 1 : 0;
    plat::CMsg request(MSG_EQUIP2_REQ);
    request << static_cast<uint32_t>(m_nBoxStart + m_nBoxSlot) << static_cast<uint32_t>(m_nBoxOn);
    SendToServer(request, 0);
}

// --- gift list ---------------------------------------------------------------------------------

void CBangleSystemDlg::OnListAck(plat::CMsg& msg) {
    std::vector<bangle_parts::BangleGift> gifts;
    std::string notes;
    if (!bangle_parts::ReadBangleGifts(msg, gifts, &notes)) return LogDropped(msg, "damaged gift list");
    LogNotes(msg, notes);
    // Replaced before the scroll bar moves, because OnGiftScroll draws from m_gifts. A damaged
    // answer returns earlier and keeps the old list.
    m_gifts = std::move(gifts);
    if (Ctl2D::CCtlScrollBar* bar = BcoScrollBar()) {
        bar->Enable(true);
        bar->SetPos(0);
    }
    // Drawn directly too, so the rows are filled even when the layout has no scroll bar.
    bangle_parts::ShowGiftRows(m_gifts, 0);
}

// Scrolling sends no request; it redraws the rows from the stored list, and ShowGiftRows ignores a
// position out of range.
void CBangleSystemDlg::OnGiftScroll(Ctl2D::CCtlElement*, int32_t position) { bangle_parts::ShowGiftRows(m_gifts, position); }
