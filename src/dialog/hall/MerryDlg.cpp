/*
 * Supplies the couple's half of the paged pair dialog. The base class drives pages, confirmations
 * and messages, and calls the overrides here to recognise ring items, read the relation from the
 * own player record and build the ring-change request. The two pickers, one for applying and one
 * for changing, both write the single chosen ring, which the base reads when it sends an
 * application and SendRingChange reads for a swap. The server's ring-change answer then decides
 * whether the dialog returns to its main page.
 */
#include "dialog/hall/MerryDlg.h"

#include "2DControl/CtlButton.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "state/social/SocialBox.h"

namespace {

// Each ring number's two items.
constexpr uint32_t kMerryRingItems[CMerryDlg::kRings][2] = {
    {1421, 1432},   {1423, 1428},   {1422, 1427},   {1424, 1429},   {1425, 1430},
    {1426, 1431},   {2532, 2533},   {12848, 12849}, {13765, 13766}, {16419, 16422},
    {21539, 21540}, {30560, 30561}, {30562, 30563}, {30564, 30565}, {30566, 30567},
};
// Indexed by ring number minus one. RingName's upper limit of 10 must stay equal to the length of
// this array.
constexpr const char* kMerryRingNames[10] = {"草戒",       "925纯银戒",   "K-GOLD纯金戒", "卡迪奥 红宝石戒",
                                             "挚爱一生 钻戒", "永恒 海洋之心", "恋爱之心",     "恶魔之泪",
                                             "卡通情侣戒指", "缤纷糖果戒指"};

// The values are positional: seven pages (merry0 to merry6) and six main buttons (button0 to
// button5). Button k opens page k + 1, so button5 leads to the ring change on page 6.
const CPairDlgBase::Traits kMerryTraits = {CMerryDlg::kLayout, 7, 6, CMerryDlg::PAGE_RING_CHANGE, true,
                                           "Datas\\avatar.bin", "dance0001_fox.hrc", "dance0001_fox.msh", 26};

}  // namespace

CMerryDlg::CMerryDlg() : CPairDlgBase(kMerryTraits) {}

// Either item of a row gives the same number: 1422 and 1427 stand in the third row, so both return
// 3.
uint8_t CMerryDlg::RingNumberOf(uint32_t itemId) {
    for (int r = 0; r < kRings; ++r)
        if (kMerryRingItems[r][0] == itemId || kMerryRingItems[r][1] == itemId) return static_cast<uint8_t>(r + 1);
    return 0;
}

std::string CMerryDlg::RingName(uint8_t ring) { return ring >= 1 && ring <= 10 ? kMerryRingNames[ring - 1] : ""; }

bool CMerryDlg::HasRelation(const CPlayerInfo& own) const { return own.coupleLevel != 0; }

std::string CMerryDlg::PartnerOf(const CPlayerInfo& own) const { return own.partnerName; }

uint8_t CMerryDlg::OwnRing(const CPlayerInfo& own) const { return own.coupleLevel; }

// Runs after the base has filled m_rings from the item bag, because FillPicker sizes and names the
// entries from that list.
void CMerryDlg::BindPickers() {
    for (const char* picker : {"Ring_List", "Ring_List1"}) {
        FillPicker(picker);
        if (Ctl2D::CCtlBase* list = FindControl(picker))
            list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CMerryDlg::OnRingPicked));
    }
    BindClick("Ring", this, &CMerryDlg::OnPickerToggle);
    BindClick("Ring1", this, &CMerryDlg::OnPickerToggle);
}

void CMerryDlg::OnPickerToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    Ctl2D::CCtlBase* list = FindControl(source->GetName() == "Ring" ? "Ring_List" : "Ring_List1");
    if (list) list->Show(!list->IsShown());
}

// The index counts picker entries, which FillPicker laid out in m_rings order; it is not a ring
// number. A pick on either page replaces the choice made on the other.
void CMerryDlg::OnRingPicked(Ctl2D::CCtlElement* source, uint32_t index) {
    if (!source || index >= m_rings.size()) return;
    const bool applying = source->GetName() == "Ring_List";
    m_nChosenRing = m_rings[index].ring;
    SetLabelText(applying ? "RingName" : "RingNameChange", m_rings[index].name);
    HideControl(applying ? "Ring_List" : "Ring_List1");
}

void CMerryDlg::SendRingChange() {
    const CPlayerInfo* own = Own();
    if (own && m_nChosenRing == OwnRing(*own))
        return social::ShowBox(social::kBoxNotice, "请选择与当前使用的不同的戒指");
    plat::CMsg change(MSG_RING_CHANGE_REQ);
    // The field order is the ring byte, an empty string and the kind widened to 32 bits, the same
    // last three types that an application ends with.
    change << m_nChosenRing << std::string() << uint32_t{KIND_COUPLE};
    ConfirmPending("确定要换戒指吗？", std::move(change), 0);
}

std::string CMerryDlg::RingChangeAnswerText(int32_t code) {
    switch (code) {
    case 0: return "更换戒指申请成功，请等待配偶回复";
    case -1: return "您没有情侣,不能更换戒指";
    case -2: return "您没有新戒指";
    case -3: return "情侣双方需同时在线且处于同一频道中";
    case -4: return "对方正处于游戏房间中，无法对其发出申请";
    case -5: return "对方没有您所指定的情侣戒指，不能更换";
    default: return "未知错误。";
    }
}

void CMerryDlg::OnRingChangeAck(plat::CMsg& msg) {
    int32_t code = 0;
    msg >> code;
    if (msg.IsBad()) return;
    // Code 1 is the spouse's own request for another ring, which the screen's couple replies ask
    // about; a notice here would take the place of that question and leave the spouse unanswered.
    if (code == 1) return;
    social::ShowBox(social::kBoxNotice, RingChangeAnswerText(code));
    // Refusals stay on the ring page, so another ring can be picked at once.
    if (code == 0) GoToPage(0);
}

// The fields depend on the kind: 1 and 2 carry text, byte, text, while 3 carries byte, text. A
// truncated message still counts as handled, and the base logs it afterwards.
bool CMerryDlg::OnOtherMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_COUPLE_INFO_NTF) return false;
    uint8_t kind = 0, value = 0;
    std::string first, second;
    msg >> kind;
    if (kind == 1 || kind == 2) msg >> first >> value >> second;
    if (kind == 3) msg >> value >> first;
    if (msg.IsBad()) return true;
    // The couple's news reaches this dialog only to be read; an unknown kind is reported.
    if (kind > 3) social::ShowBox(social::kBoxNotice, "未知错误。");
    return true;
}
