/*
 * Shows the player's special grade on one page and a scrolling badge grid on the other, and asks
 * the server to exchange the checked badge. Create draws an empty grid and requests the list; the
 * answer replaces m_badges and redraws. The scroll position is the badge number of the first slot,
 * so drawing and exchanging both add the slot index to it. A successful exchange requests the list
 * again instead of changing the counts locally.
 */
#include "dialog/family/BadgeExchangeDlg.h"

#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlScrollBar.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "state/family/FamilyCenterControls.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Controls in a row share a prefix and differ by index: BxName("num", 3) gives "num3".
std::string BxName(const char* prefix, int i) { return prefix + std::to_string(i); }

Ctl2D::CCtlScrollBar* BxScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("familycreat_scoll")); }

const CPlayerInfo* BxOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void BxLabel(const std::string& name, int number) { SetLabelText(name, std::to_string(number)); }

}  // namespace

CBadgeExchangeDlg::~CBadgeExchangeDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CBadgeExchangeDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    ShowControl("WinMain", true);
    FcBind("SpecialBadge", this, &CBadgeExchangeDlg::OnSpecialPage);
    FcPress("SpecialBadge", true);
    FcBind("FamilyBadge", this, &CBadgeExchangeDlg::OnFamilyPage);
    FcPress("FamilyBadge", false);
    ShowControl("SpecialExchangeWin", true);
    HideControl("FamilyExchangeWin");
    for (const char* close : {"closewin", "close", "closeFamilyexchange"}) FcBind(close, this, &CBadgeExchangeDlg::OnClose);
    m_pCloseControl = FindControl("close");
    ShowGrades();
    BxLabel("emblemown", 0);
    BxLabel("emblemtotal", kBadges);
    FcBind("FamilyExchange", this, &CBadgeExchangeDlg::OnExchange);
    if (Ctl2D::CCtlScrollBar* scroll = BxScroll()) {
        scroll->SetRange(0, kScrollMax);
        scroll->SetLineStep(5);
        scroll->SetPos(0);
        // Added after SetPos(0), so setting up the bar does not reach OnScroll; the first draw is
        // the explicit DrawGrid(0) below.
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CBadgeExchangeDlg::OnScroll));
    }
    // Slot 0 starts checked, which matches the slot OnExchange falls back to.
    for (int slot = 0; slot < kSlots; ++slot) {
        FcBind(BxName("emblemcheck", slot), this, &CBadgeExchangeDlg::OnCheck);
        FcPress(BxName("emblemcheck", slot), slot == 0);
    }
    // m_badges is still empty on a new dialog, so the slots show a count of 0 and their shadow
    // until the list answer arrives.
    DrawGrid(0);
    RequestList();
}

void CBadgeExchangeDlg::RequestList() {
    const CPlayerInfo* own = BxOwn();
    CMsg request(MSG_LIST_REQ);
    request << std::string(own ? own->name : "");
    SendToServer(request, 0);
}

// familyByteC is the special grade the own record carries; above 5 no grade shows as reached.
void CBadgeExchangeDlg::ShowGrades() {
    const CPlayerInfo* own = BxOwn();
    int grade = own ? own->familyByteC : 0;
    if (grade > kGrades) {
        LOG_WARNING("CBadgeExchangeDlg::Create", "special grade " + std::to_string(grade) + " has no picture");
        grade = 0;
    }
    for (int i = 0; i < kGrades; ++i) {
        SetControlPicture(BxName("special", i), std::string(kPictures) + "emblem_eft" + std::to_string(i + 1) + ".an");
        ShowControl(BxName("special", i), true);
        const int slotGrade = i + 1;
        ShowControl(BxName("equiped", i), slotGrade == grade);
        ShowControl(BxName("able", i), slotGrade < grade);
        ShowControl(BxName("enable", i), slotGrade == grade);
        ShowControl(BxName("unable", i), slotGrade > grade);
    }
}

// first must lie in 0 to kScrollMax: at 35 the 15 slots show badges 35 to 49, the last ones there
// are.
void CBadgeExchangeDlg::DrawGrid(int first) {
    m_nFirst = first;
    for (int slot = 0; slot < kSlots; ++slot) {
        const int badge = first + slot;
        SetControlPicture(BxName("emblem", slot), std::string(kPictures) + "Emblem\\big" + std::to_string(badge) + ".an");
        // The scan does not stop at a match, so if the list names a badge twice the later entry
        // gives the count. A badge with an entry whose count is 0 still loses its shadow, because
        // the shadow depends on the entry alone.
        const Entry* owned = nullptr;
        for (const Entry& entry : m_badges)
            if (entry.badge == badge) owned = &entry;
        BxLabel(BxName("num", slot), owned ? owned->count : 0);
        ShowControl(BxName("BadgeShadow", slot), owned == nullptr);
    }
}

int CBadgeExchangeDlg::ScrollPos() const {
    const Ctl2D::CCtlScrollBar* scroll = BxScroll();
    return scroll ? scroll->GetPos() : 0;
}

void CBadgeExchangeDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) {
    // Keeps DrawGrid within the badge numbers that have a place in the grid.
    if (position < 0 || position > kScrollMax) return;
    DrawGrid(position);
}

void CBadgeExchangeDlg::OnSpecialPage(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    FcPress("SpecialBadge", true);
    FcPress("FamilyBadge", false);
    ShowControl("SpecialExchangeWin", true);
    HideControl("FamilyExchangeWin");
}

void CBadgeExchangeDlg::OnFamilyPage(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int slot = 0; slot < kSlots; ++slot) FcPress(BxName("emblemcheck", slot), slot == 0);
    if (Ctl2D::CCtlScrollBar* scroll = BxScroll()) scroll->SetPos(0);
    FcPress("SpecialBadge", false);
    FcPress("FamilyBadge", true);
    HideControl("SpecialExchangeWin");
    ShowControl("FamilyExchangeWin", true);
    // This is the number of list entries, not the sum of their counts: two entries with counts 3
    // and 4 show 2.
    BxLabel("emblemown", static_cast<int>(m_badges.size()));
    // Drawn explicitly, so the page is current even if the bar was already at 0 or is absent;
    // ScrollPos gives 0 without a bar.
    DrawGrid(ScrollPos());
}

void CBadgeExchangeDlg::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

void CBadgeExchangeDlg::OnCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Makes the checks exclusive: the clicked slot is pressed and the others released. Clicking
    // the slot already checked leaves it checked.
    for (int slot = 0; slot < kSlots; ++slot) FcPress(BxName("emblemcheck", slot), FcIs(source, BxName("emblemcheck", slot)));
}

void CBadgeExchangeDlg::OnExchange(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    int checked = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (FcPressed(BxName("emblemcheck", slot))) checked = slot;
    CMsg request(MSG_EXCHANGE_REQ);
    // The checks belong to grid slots, not to badges, so scrolling changes what a check means. At
    // scroll position 20 with slot 4 checked, badge 24 is sent.
    CMsgWriteU32(request, static_cast<uint32_t>(ScrollPos() + checked));
    SendToServer(request, 0);
}

void CBadgeExchangeDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_LIST_ACK) OnListAck(msg);
    if (msg.GetID() == MSG_EXCHANGE_ACK) OnExchangeAck(msg);
}

// The whole list is read before the old one goes; badges outside 0-49 are left out.
void CBadgeExchangeDlg::OnListAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LOG_WARNING("CBadgeExchangeDlg::OnMessage", "damaged badge list dropped");
    if (result == -1) return (void)OpenNoticeBox(1, "数据库错误");
    if (result != 0) return;
    uint32_t count = 0;
    msg >> count;
    // An entry takes three bytes, one for the badge and two for the count. The product is formed
    // in 64 bits because in 32 bits a count of 0x55555556 would wrap to 2 and pass the test.
    if (msg.IsBad() || uint64_t{count} * 3 > msg.GetRemaining())
        return LOG_WARNING("CBadgeExchangeDlg::OnMessage", "damaged badge list dropped");
    std::vector<Entry> read;
    int skipped = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Entry entry;
        msg >> entry.badge >> entry.count;
        // A rejected entry has already been read, so the next one still starts at the right byte.
        // The size test also caps the list at 50 entries when badges repeat.
        if (entry.badge >= kBadges || read.size() >= static_cast<size_t>(kBadges)) {
            ++skipped;
            continue;
        }
        read.push_back(entry);
    }
    // Tested before m_badges is touched, so a message that fails midway leaves the previous list
    // on show.
    if (msg.IsBad()) return LOG_WARNING("CBadgeExchangeDlg::OnMessage", "damaged badge list dropped");
    if (skipped) LOG_WARNING("CBadgeExchangeDlg::OnMessage", std::to_string(skipped) + " badge entries out of range skipped");
    m_badges = std::move(read);
    // Redraws at the current position, so the reload after an exchange does not throw the player
    // back to the top.
    DrawGrid(ScrollPos());
}

void CBadgeExchangeDlg::OnExchangeAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    uint8_t badge = 0;
    // The badge number follows only a result of 0; reading it after a failure would mark a good
    // message as damaged and hide its notice.
    if (result == 0) msg >> badge;
    if (msg.IsBad()) return LOG_WARNING("CBadgeExchangeDlg::OnMessage", "damaged exchange answer dropped");
    switch (result) {
        case 0:
            RequestList();
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->MessageBoxEx(11, badge, 1, 0, false);
            break;
        case 1: OpenNoticeBox(1, "发送到服务器的数据出现错误！"); break;
        case 2: OpenNoticeBox(1, "没有记录!"); break;
        case 3: OpenNoticeBox(1, "个数不足"); break;
        case -1: OpenNoticeBox(1, "数据库错误"); break;
        default: break;
    }
}
