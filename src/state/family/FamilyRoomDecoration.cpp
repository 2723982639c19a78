// The family room's decoration panel: the family's owned looks of each kind of furniture, their
// preview in the room, and the arrangement the head or vice head saves for everyone who enters.
#include <algorithm>
#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "state/family/FamilyCenterControls.h"
#include "state/family/StateFamilyRoom.h"
#include "store/FamilyShopData.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int kFrdSlots = 3;
constexpr uint16_t kFrdShopSetReq = 7587, kFrdArrangeReq = 7591;
// More entries than the catalogue can hold rows is a damaged list.
constexpr int32_t kFrdMaxEntries = 4096;
// The clickable control of each look, the picture of each look in the panel, and the id base.
constexpr const char* kFrdControls[CStateFamilyRoom::kKinds] = {"BnFamCheckIn", "BnFamBBS", "affiche", "clockshow",
                                                                 "BnFamFortune"};
constexpr const char* kFrdPictures[CStateFamilyRoom::kKinds] = {"check", "message", "afficheshop", "clock", "bank"};
// A look's id is its base plus the look number, so look 3 of kind 2 is 303. Look 0, the default,
// is the bare base, and that does not map back: FrdKindOf(300) gives kind 1, not 2.
constexpr uint32_t kFrdBases[CStateFamilyRoom::kKinds] = {0, 200, 300, 400, 500};

std::string FrdName(const char* prefix, int i) { return prefix + std::to_string(i); }

Ctl2D::CCtlScrollBar* FrdScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("disposalscroll")); }

// The kind of an owned item id: 1-200 check-in boards, then a hundred ids each, the vault from 501.
int FrdKindOf(uint32_t id) {
    // The upper bounds are inclusive because owned looks count from 1: 300 still belongs to kind 1
    // and 301 is look 1 of kind 2. Id 0 and ids far above 500 get a kind as well, so the caller
    // has to check the look's range.
    if (id <= 200) return 0;
    if (id <= 300) return 1;
    if (id <= 400) return 2;
    if (id <= 500) return 3;
    return 4;
}

// One entry as read from the message, held back until the whole list has proved readable.
struct FrdEntry {
    uint32_t id;
    uint8_t inUse;
};

}  // namespace

void CStateFamilyRoom::BindDecoration() {
    for (int i = 0; i < kKinds; ++i) FcBind(FrdName("DisposalType", i), this, &CStateFamilyRoom::OnDisposalType);
    for (int i = 0; i < kFrdSlots; ++i) FcBind(FrdName("itemcheck", i), this, &CStateFamilyRoom::OnItemCheck);
    FcBind("CloseDisposal", this, &CStateFamilyRoom::OnCloseDisposal);
    FcBind("SaveDisposal", this, &CStateFamilyRoom::OnSaveDisposal);
    if (Ctl2D::CCtlScrollBar* scroll = FrdScroll())
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CStateFamilyRoom::OnDisposalScroll));
    for (int i = 0; i < kKinds; ++i) FcPress(FrdName("DisposalType", i), i == 0);
}

void CStateFamilyRoom::OnRoomDisposal(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    const CPlayerInfo* own = Own();
    // Without player data the duty is 0, and the test below decides as for any other duty.
    const uint8_t duty = own ? own->familyByteA : 0;
    if (!OwnFamilyIsRoom() || (duty != kFamilyHead && duty != kFamilyViceHead)) {
        // The click has already checked the button, so a refusal has to uncheck it.
        FcPress("RoomDisposal", false);
        return FcBox("对不起，您没有相应权限！");
    }
    for (int i = 0; i < kKinds; ++i) FcPress(FrdName("DisposalType", i), i == 0);
    // The panel opens on the first kind. This must be set before FillItemSlots, which picks the
    // list by m_nKind.
    m_nKind = 0;
    FillItemSlots();
    // A click on the open panel's button unchecks it: it stays checked while the panel is open.
    if (m_nPanel == PANEL_DECORATION) FcPress("RoomDisposal", true);
    ChangePanel(PANEL_DECORATION);
}

// Makes the type buttons act as one group: the clicked one stays pressed, the others are released,
// and the slots are refilled from the top of the new kind's list.
void CStateFamilyRoom::OnDisposalType(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int i = 0; i < kKinds; ++i) {
        const std::string name = FrdName("DisposalType", i);
        const bool clicked = FcIs(source, name);
        FcPress(name, clicked);
        if (clicked) m_nKind = i;
    }
    FillItemSlots();
}

// A null item blanks the slot. The picture's name is built from m_nKind, so the item must belong
// to the current kind: kind 3 with look 2 gives clock2.an.
void CStateFamilyRoom::ShowSlot(int slot, const CFamilyShopItem* item) {
    SetLabelText(FrdName("itemname", slot), item ? item->name : "");
    const std::string picture =
        item ? std::string(kFrdPictures[m_nKind]) + std::to_string(item->look) + ".an" : std::string("empty.an");
    SetControlPicture(FrdName("item", slot), "FamilyRoom\\" + picture);
}

void CStateFamilyRoom::FillItemSlots() {
    const std::vector<CFamilyShopItem>& owned = m_owned[m_nKind];
    const int count = static_cast<int>(owned.size());
    if (Ctl2D::CCtlScrollBar* scroll = FrdScroll()) {
        // The scroll position is the index of the first item shown, so five owned looks give a
        // range of 0 to 2, and three or fewer leave nothing to scroll.
        scroll->SetRange(0, std::max(0, count - kFrdSlots));
        scroll->SetPos(0);
    }
    for (int slot = 0; slot < kFrdSlots; ++slot) {
        const std::string check = FrdName("itemcheck", slot);
        FcPress(check, false);
        // A slot without an item can't be checked.
        EnableControl(check, slot < count);
        ShowSlot(slot, slot < count ? &owned[static_cast<size_t>(slot)] : nullptr);
    }
}

void CStateFamilyRoom::OnDisposalScroll(Ctl2D::CCtlElement*, int32_t position) {
    const std::vector<CFamilyShopItem>& owned = m_owned[m_nKind];
    if (position < 0) return;
    for (int slot = 0; slot < kFrdSlots; ++slot) {
        // With five looks, position 2 puts indexes 2, 3 and 4 into the slots.
        const size_t index = static_cast<size_t>(position) + static_cast<size_t>(slot);
        if (index < owned.size()) ShowSlot(slot, &owned[index]);
    }
}

// Shows one look of a kind and hides its others. Kind 2 is made of several controls per look and
// also carries the family's notice, so its text is cleared from every look and then written to the
// shown one.
void CStateFamilyRoom::ShowKindLook(int kind, int look) {
    if (kind == 2) {
        const CFamilyShopData* family = CFamilyShopData::Instance();
        for (int i = 0; i < kLooks[2]; ++i) {
            ShowControl(FrdName("affiche", i), i == look);
            ShowControl(FrdName("affichehead", i), i == look);
            SetLabelText(FrdName("affichedetail", i), "");
        }
        SetLabelText(FrdName("affichedetail", look), family ? family->m_ownFamily.m_szAffiche : "");
        return;
    }
    for (int i = 0; i < kLooks[kind]; ++i) {
        const std::string name = FrdName(kFrdControls[kind], i);
        ShowControl(name, i == look);
        // A hidden look is disabled too, leaving the shown one as the kind's single enabled
        // control.
        EnableControl(name, i == look);
    }
}

void CStateFamilyRoom::OnItemCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    int clicked = -1;
    for (int slot = 0; slot < kFrdSlots; ++slot) {
        const std::string name = FrdName("itemcheck", slot);
        if (FcIs(source, name)) clicked = slot;
        FcPress(name, FcIs(source, name));
    }
    const Ctl2D::CCtlScrollBar* scroll = FrdScroll();
    // The slot's number is added to the scroll position: position 2 and slot 1 mean owned[3]. An
    // unknown source leaves clicked at -1, which the test below rejects before the index is used.
    const int index = (scroll ? std::max(0, scroll->GetPos()) : 0) + clicked;
    const std::vector<CFamilyShopItem>& owned = m_owned[m_nKind];
    if (clicked < 0 || index >= static_cast<int>(owned.size())) return;
    // Only this screen's room changes; the save reads what is visible.
    ShowKindLook(m_nKind, owned[static_cast<size_t>(index)].look);
}

void CStateFamilyRoom::OnCloseDisposal(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ChangePanel(PANEL_CARD);
}

// Reads the look back from the room's controls, so a preview counts as the current choice. Kind 2
// counts as visible when its board, head and detail are all shown. Gives -1 when no look
// qualifies.
int CStateFamilyRoom::VisibleLook(int kind) const {
    for (int look = 0; look < kLooks[kind]; ++look) {
        if (kind == 2) {
            const Ctl2D::CCtlBase* board = FindControl(FrdName("affiche", look));
            const Ctl2D::CCtlBase* head = FindControl(FrdName("affichehead", look));
            const Ctl2D::CCtlBase* detail = FindControl(FrdName("affichedetail", look));
            if (board && head && detail && board->IsShown() && head->IsShown() && detail->IsShown()) return look;
            continue;
        }
        const Ctl2D::CCtlBase* control = FindControl(FrdName(kFrdControls[kind], look));
        if (control && control->IsShown()) return look;
    }
    return -1;
}

void CStateFamilyRoom::OnSaveDisposal(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_nPanel == PANEL_CARD) return;
    ChangePanel(PANEL_CARD);
    for (int kind = 0; kind < kKinds; ++kind) {
        const int look = VisibleLook(kind);
        // A kind with no visible look keeps the value saved before, so the request still carries
        // an id for each kind.
        if (look >= 0) m_savedLooks[kind] = look;
    }
    // Every kind on its default look is an arrangement too: the family can go back to it.
    m_msgSend = CMsg(kFrdArrangeReq);
    // The ids go out in this fixed order, not in the order of the kinds. With look 1 for kind 2
    // and defaults elsewhere the request holds 301, 500, 400, 200, 0.
    for (int kind : {2, 4, 3, 1, 0})
        CMsgWriteU32(m_msgSend, kFrdBases[kind] + static_cast<uint32_t>(m_savedLooks[kind]));
    SendToServer(m_msgSend, 1);
}

// Works in two passes: the list is read completely into entries, and the room's state changes
// after that. A damaged message therefore leaves the owned looks and the arrangement as they were.
void CStateFamilyRoom::OnXGFamilyShopSetAck(CMsg& msg) {
    int32_t result = 0, count = 0;
    msg >> result;
    std::vector<FrdEntry> entries;
    if (result == 0) {
        msg >> count;
        // The count is checked before the loop, and the loop stops at the first failed read, so a
        // wrong count can't make the list grow without limit.
        if (!msg.IsBad() && count >= 0 && count <= kFrdMaxEntries)
            for (int32_t i = 0; i < count && !msg.IsBad(); ++i) {
                FrdEntry entry{};
                msg >> entry.id >> entry.inUse;
                entries.push_back(entry);
            }
    }
    if (msg.IsBad() || count < 0 || count > kFrdMaxEntries)
        return LOG_WARNING("CStateFamilyRoom::OnMessage", "damaged furniture list dropped");
    // An answer with an error result also empties the owned lists, but it leaves m_looks alone.
    for (auto& owned : m_owned) owned.clear();
    if (result == -1) FcBox("列表初始化错误！");
    if (result != 0) return;
    CFamilyShopData* family = CFamilyShopData::Instance();
    // Kinds without an entry in use fall back to look 0, the default.
    for (int& look : m_looks) look = 0;
    for (const FrdEntry& entry : entries) {
        const int kind = FrdKindOf(entry.id);
        // Computed in 64 bits so that a huge id stays a large positive number and fails the range
        // test below instead of wrapping to a negative look.
        const int64_t look = int64_t{entry.id} - kFrdBases[kind];
        std::vector<CFamilyShopItem>* rows = family ? &family->m_sections[kind] : nullptr;
        // Outside the catalogue, or a look the room has no furniture control for: skipped.
        if (!rows || look < 1 || look > static_cast<int64_t>(rows->size()) || look >= kLooks[kind]) continue;
        // Looks count from 1 and catalogue rows from 0: id 302 is look 2 of kind 2 and takes row
        // 1. The look is written into the row before the row is copied to m_owned, because
        // ShowSlot and OnItemCheck read it from that copy.
        CFamilyShopItem& row = (*rows)[static_cast<size_t>(look - 1)];
        row.look = static_cast<int32_t>(look);
        m_owned[kind].push_back(row);
        if (entry.inUse) m_looks[kind] = static_cast<int>(look);
    }
    // The arrangement in use replaces any preview.
    ShowLooks();
    ShowNotice(family ? family->m_ownFamily.m_szAffiche : "");
    // An open panel still shows the old list, so its slots are refilled.
    if (m_nPanel == PANEL_DECORATION) FillItemSlots();
}

// Reports the result and then requests the furniture list again. OnXGFamilyShopSetAck applies that
// list, so after a refused save the preview gives way to the stored arrangement.
void CStateFamilyRoom::OnXGFamilyShopArrangeAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LOG_WARNING("CStateFamilyRoom::OnMessage", "damaged arrangement answer dropped");
    if (result == 0) FcBox("会所布置成功");
    if (result == 1) FcBox("对不起，您没有权限！");
    // Whatever the answer, the room shows what the server stored.
    m_msgSend = CMsg(kFrdShopSetReq);
    CMsgWriteU32(m_msgSend, RoomFamilyId());
    SendToServer(m_msgSend, 1);
}
