/*
 * Shows the bangles, the equipped box and a gift list for the player who is the target when the
 * dialog is created. Create sends the counts request, and its answer asks for the box, the current
 * entry and the gifts. The step and category buttons change the index or category and ask for one
 * entry again; the answer fills the page and decides which step buttons stay live. That decision
 * compares the index with the stored counts, so the counts have to arrive first.
 */
#include "dialog/bangle/BangleSystemShowDlg.h"

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "platform/net/Msg.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// A damaged answer is dropped whole, with one entry in the log.
void BsdDropped(const plat::CMsg& msg, const char* why) {
    LOG_WARNING("CBangleSystemShowDlg::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: " + why);
}

// 102046, 102080 and unknown kinds keep the previous bangle's places.
constexpr CBangleSystemShowDlg::Placement kBsdPlacements[] = {
    {102005, true, 253, 224, 303, 228},
    {102006, false, 0, 0, 303, 228},
    {102027, true, 265, 170, 303, 286},
};

}  // namespace

// Null tells the caller to move nothing. For 102006 moveBangle is false, so its zero coordinates
// are not used and only the text is placed.
const CBangleSystemShowDlg::Placement* CBangleSystemShowDlg::PlacementOf(uint32_t bangleId) {
    for (const Placement& p : kBsdPlacements)
        if (p.bangleId == bangleId) return &p;
    return nullptr;
}

CBangleSystemShowDlg::~CBangleSystemShowDlg() {
    if (IsCreated())
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CBangleSystemShowDlg::Create() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, true);
    // The handler belongs to the base class, so the object is passed as that class too.
    m_pCloseControl = BindClick("ShowBtnClose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    for (const char* step : {"ShowBACK", "ShowNEXT"}) {
        BindClick(step, this, &CBangleSystemShowDlg::OnStep);
        EnableControl(step, true);
    }
    for (const char* category : {"ShowBtnGift", "ShowBtnPresent"}) {
        BindClick(category, this, &CBangleSystemShowDlg::OnCategory);
        EnableControl(category, true);
    }
    SetLabelText("ShowTex", "");
    bangle_parts::StyleBangleText("ShowTex");
    ShowControl("ShowTex", true);
    SetLabelText("ShowGiftText", "");
    HideControl("ShowGiftText");
    if (auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollBar"))) {
        // The bar's position is handed straight to ShowGiftRows, so its range sets how far the
        // gift list can scroll.
        bar->SetRange(0, bangle_parts::kGiftLastPosition);
        bar->SetPos(0);
        bar->SetLineStep(1);
        bar->AddPosListener(Ctl2D::MakeDelegate(this, &CBangleSystemShowDlg::OnScroll));
    }
    // The name is copied once, so a later change of target does not mix two players' data in one
    // dialog. Without a player manager the name stays as it was and the request is still sent.
    if (const CPlayerMgr* players = CPlayerMgr::Instance()) m_strPlayer = players->targetName;
    SendNamed(MSG_SHOW_REQ);
}

void CBangleSystemShowDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_SHOW_ACK: OnShowAck(msg); break;
    case MSG_DETAIL_ACK: OnDetailAck(msg); break;
    case MSG_BOX_ACK: OnBoxAck(msg); break;
    case MSG_LIST_ACK: OnListAck(msg); break;
    default: break;
    }
}

void CBangleSystemShowDlg::SendNamed(uint16_t id) {
    plat::CMsg request(id);
    request << m_strPlayer;
    SendToServer(request, 0);
}

// The fields go out in a fixed order: name, category, then index. The cast to unsigned loses
// nothing because OnStep keeps the index at 0 or above.
void CBangleSystemShowDlg::SendDetail() {
    plat::CMsg request(MSG_DETAIL_REQ);
    request << m_strPlayer << m_showCategory << static_cast<uint32_t>(m_nShowIndex);
    SendToServer(request, 0);
}

// There is no upper limit here; OnDetailAck sets it by disabling ShowNEXT at the last entry.
void CBangleSystemShowDlg::OnStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    // The buttons are live before the first answer: the index never goes below the first entry.
    if (source->GetName() == "ShowNEXT") ++m_nShowIndex;
    else if (m_nShowIndex > 0) --m_nShowIndex;
    SendDetail();
}

void CBangleSystemShowDlg::OnCategory(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    m_showCategory = source->GetName() == "ShowBtnPresent" ? 1 : 0;
    // The index counts within one category, so it starts over when the category changes.
    m_nShowIndex = 0;
    SendDetail();
}

void CBangleSystemShowDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) { bangle_parts::ShowGiftRows(m_gifts, position); }

void CBangleSystemShowDlg::OnShowAck(plat::CMsg& msg) {
    uint32_t result = 0;
    if (!bangle_parts::ReadBangleCounts(msg, result, m_counts)) return BsdDropped(msg, "damaged counts");
    // Sent only after the counts are stored, since OnDetailAck needs them for paging.
    SendNamed(MSG_BOX_REQ);
    SendDetail();
    SendToServer(plat::CMsg(MSG_LIST_REQ), 0);
}

void CBangleSystemShowDlg::ShowBangle(const std::string& picture) {
    m_strBanglePicture = picture.empty() ? std::string(bangle_parts::kEmptyPicture) : picture;
    bangle_parts::PutBanglePicture("ShowBnagleType", m_strBanglePicture);
}

void CBangleSystemShowDlg::OnDetailAck(plat::CMsg& msg) {
    bangle_parts::BangleEntry entry;
    if (!bangle_parts::ReadBangleEntry(msg, entry)) return BsdDropped(msg, "damaged bangle entry");
    // Buttons and texts are cleared before the result is looked at, so a refused entry leaves no
    // old text and no step to press.
    EnableControl("ShowBACK", false);
    EnableControl("ShowNEXT", false);
    SetLabelText("ShowTex", "");
    SetLabelText("ShowGiftText", "");
    m_strSecond.clear();
    if (entry.result != 0) return;
    // Only the two categories exist; another value pages as category 0.
    m_showCategory = entry.category == 1 ? 1 : 0;
    // With 3 entries, index 1 gives 2 < 3 and Next is live, while index 2 gives 3 < 3 and it is
    // not. The 64-bit sum keeps the addition from overflowing.
    EnableControl("ShowNEXT", int64_t{m_nShowIndex} + 1 < int64_t{m_counts.OfCategory(m_showCategory)});
    EnableControl("ShowBACK", m_nShowIndex > 0);
    // An id of 0 is an entry without a bangle: the picture is emptied, but the step buttons set
    // above still work.
    if (entry.bangleId == 0) {
        ShowBangle("");
        return;
    }
    SetLabelText("ShowTex", entry.first);
    SetLabelText("ShowGiftText", entry.second);
    m_strSecond = entry.second;
    if (const Placement* place = PlacementOf(entry.bangleId)) {
        if (place->moveBangle) bangle_parts::PlaceBangleControl("ShowBnagleType", place->bangleX, place->bangleY);
        bangle_parts::PlaceBangleControl("ShowTex", place->textX, place->textY);
    }
    ShowBangle(bangle_parts::BanglePicture(entry.bangleId, bangle_parts::kFinished));
}

void CBangleSystemShowDlg::OnBoxAck(plat::CMsg& msg) {
    uint32_t box = 0;
    msg >> box;
    if (msg.IsBad()) return BsdDropped(msg, "damaged equipped box");
    // Box 0 means none is equipped; the empty picture is shown and the control is not moved.
    m_strBoxPicture = box != 0 ? bangle_parts::BanglePicture(box, bangle_parts::kBoxOpen) : std::string(bangle_parts::kEmptyPicture);
    if (box != 0) bangle_parts::PlaceBangleControl("ShowBoxType", 210, 139);
    bangle_parts::PutBanglePicture("ShowBoxType", m_strBoxPicture);
}

void CBangleSystemShowDlg::OnListAck(plat::CMsg& msg) {
    std::vector<bangle_parts::BangleGift> gifts;
    std::string notes;
    // Read into a local list first, so a damaged answer leaves the gifts already shown untouched.
    if (!bangle_parts::ReadBangleGifts(msg, gifts, &notes)) return BsdDropped(msg, "damaged gift list");
    if (!notes.empty()) LOG_WARNING("CBangleSystemShowDlg::OnMessage", "message " + std::to_string(msg.GetID()) + ": " + notes);
    m_gifts = std::move(gifts);
    if (auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollBar"))) {
        bar->Enable(true);
        bar->SetPos(0);
    }
    // Drawn from the top explicitly, to match the bar's reset position even if there is no scroll
    // bar to report it.
    bangle_parts::ShowGiftRows(m_gifts, 0);
}
