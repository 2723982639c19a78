/*
 * Runs the close-friend pages on top of CPairDlgBase: the pair's info page, the ring change, the
 * honour titles and the badges. Showing the info page sends a request, and OnOtherMessage passes
 * the answer to OnInfoAck, which fills the labels and viewers. Picks are kept as indices in
 * members until a send or equip press turns them into a message. Titles and badges follow the same
 * round trip, with the visible result coming from the server's answer and not from the click.
 */
#include "dialog/hall/IntimateFriendDlg.h"

#include <algorithm>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/EftAnimation.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "data/WornItems.h"
#include "dialog/DialogControls.h"
#include "scene/AvatarAssembly.h"
#include "scene/DressTable.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Indexed by ring number - 1. SendRingChange finds the ring by comparing the picked entry's name
// with these strings, so they must match the picker's names exactly or that ring can't be sent.
constexpr const char* kIfRingNames[CIntimateFriendDlg::kRings] = {
    "密友草戒",     "密友925纯银戒", "密友K-GOLD纯金戒", "密友卡迪奥 红宝石戒", "密友挚爱一生 钻戒", "密友卡通戒指",
    "密友永恒 海洋之心", "密友恋爱之心", "密友蓝星蜜语",     "密友缤纷糖果戒指",   "密友恶魔之泪"};
// The wording for the partner's question, in the same order as kIfRingNames. The texts differ, so
// the two tables can't stand in for each other.
constexpr const char* kIfRequestNames[CIntimateFriendDlg::kRings] = {
    "草戒",       "925纯银戒", "K-GOLD纯金戒", "卡迪奥 红宝石戒", "挚爱一生 钻戒", "密友卡通戒指",
    "永恒 海洋之心", "恋爱之心", "蓝星密语戒指", "缤纷糖果戒指",   "恶魔之泪"};
constexpr const char* kIfHonours[CIntimateFriendDlg::kHonours] = {"亲密无间", "心心相印", "情有独钟", "至情至真",
                                                                  "相濡以沫"};
constexpr const char* kIfInfoControls[] = {"GGAvt0", "GGAvt1", "RingAvt", "GGName0", "GGName1", "GGPoint", "GGContent"};
constexpr int kIfAvatarMotion = 3;
// Far more than a pair carries; a larger count is a damaged answer.
constexpr uint32_t kIfListLimit = 256;

const CPairDlgBase::Traits kIfTraits = {CIntimateFriendDlg::kLayout, 8, 7, CIntimateFriendDlg::PAGE_RING_CHANGE, false,
                                        "Datas\\petavatar.bin", "1000238_feixing_one_1.hrc",
                                        "1000238_feixing_one_1.msh", 122};

// Item ids fall by two per ring: ring 1 is 26304, ring 2 is 26302 and ring 11 is 26284. Callers
// check the range first.
int32_t IfRingItem(uint8_t ring) { return 26304 - 2 * (ring - 1); }

Ctl2D::CCtlAvtShow* IfViewer(const char* name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

void IfShowAvatar(const char* viewer, const CPlayerInfo& record) {
    Ctl2D::CCtlAvtShow* show = IfViewer(viewer);
    if (!show) return;
    // Leaves the avatar pack selected; a caller that loads interface pictures afterwards has to
    // select the UI pack again.
    SelectPack("Datas\\Avatar.bin");
    show->ClearModels();
    if (CAvatar* model = CreateAvatarFromPlayer(record, false, true, false)) show->SetModel(model, record.gender);
    show->SetMotion(kIfAvatarMotion, true);
    show->SetModelOffset(0.0f, -90.0f, 0.0f);
}

// Reads `count` u32 values past; false when the count runs beyond the message.
bool IfSkipList(plat::CMsg& msg, uint32_t count) {
    // Dividing the remaining bytes avoids the overflow that count * 4 could have. With 20 bytes
    // left, a count of 5 passes and 6 is refused before anything is read.
    if (count > kIfListLimit || count > msg.GetRemaining() / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t unused = 0;
        msg >> unused;
    }
    return !msg.IsBad();
}

// A list longer than any pair's or than the message drops the answer (a cut one is logged by the dispatcher).
void IfListDropped(const plat::CMsg& msg) {
    if (!msg.IsBad())
        LOG_WARNING("CIntimateFriendDlg::OnInfoAck", "damaged message " + std::to_string(msg.GetID()) + " dropped");
}

}  // namespace

CIntimateFriendDlg::CIntimateFriendDlg() : CPairDlgBase(kIfTraits) {}

// The inverse of IfRingItem, found by search: 26300 gives 3, while 26303 lies between two rings
// and gives 0, meaning no close-friend ring.
uint8_t CIntimateFriendDlg::RingNumberOf(uint32_t itemId) {
    for (uint8_t r = 1; r <= kRings; ++r)
        if (static_cast<uint32_t>(IfRingItem(r)) == itemId) return r;
    return 0;
}

std::string CIntimateFriendDlg::RingName(uint8_t ring) { return ring >= 1 && ring <= kRings ? kIfRingNames[ring - 1] : ""; }

// The empty string for a number outside 1 to kRings is what OnRingChangeAck tests to refuse a
// request.
std::string CIntimateFriendDlg::RequestedRingName(uint8_t ring) {
    return ring >= 1 && ring <= kRings ? kIfRequestNames[ring - 1] : "";
}

std::string CIntimateFriendDlg::HonourName(int number) {
    return number >= 1 && number <= kHonours ? kIfHonours[number - 1] : "";
}

// One picture per four stars, capped at the sixth: 4 to 7 give PatchStar1, 23 gives PatchStar5,
// and 24 or more give PatchStar6.
std::string CIntimateFriendDlg::StarPicture(uint8_t starLevel) {
    if (starLevel <= 3) return "IntimateFriend\\empty.an";
    return "IntimateFriend\\PatchStar" + std::to_string(std::min(starLevel / 4, 6)) + ".an";
}

bool CIntimateFriendDlg::HasRelation(const CPlayerInfo& own) const { return own.closeName[0] != '\0'; }

std::string CIntimateFriendDlg::PartnerOf(const CPlayerInfo& own) const { return own.closeName; }

// 0 stands for no ring. Other values come straight from the record, so they are range-checked
// before being used as an item or table index.
uint8_t CIntimateFriendDlg::OwnRing(const CPlayerInfo& own) const { return own.profileByteB; }

void CIntimateFriendDlg::BindPickers() {
    FillPicker("Ring_List2");
    if (Ctl2D::CCtlBase* list = FindControl("Ring_List2"))
        list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CIntimateFriendDlg::OnRingPicked));
    BindClick("Ring2", this, &CIntimateFriendDlg::OnRingPickerToggle);
}

// The send and quit buttons are hidden while the list is open. OnRingPicked closes the list by
// itself and so has to bring both back.
void CIntimateFriendDlg::OnRingPickerToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    Ctl2D::CCtlBase* list = FindControl("Ring_List2");
    if (!IsPress(code) || !list) return;
    const bool open = !list->IsShown();
    list->Show(open);
    ShowControl("send", !open);
    ShowControl("quit", !open);
}

// The index is a position in m_rings, not a ring number; SendRingChange translates it through the
// entry's name.
void CIntimateFriendDlg::OnRingPicked(Ctl2D::CCtlElement*, uint32_t index) {
    if (index >= m_rings.size()) return;
    m_nChosenEntry = static_cast<int>(index);
    SetLabelText("FingerRingNameChange", m_rings[index].name);
    HideControl("Ring_List2");
    ShowControl("send", true);
    ShowControl("quit", true);
}

void CIntimateFriendDlg::CreateExtra() {
    for (const char* viewer : {"GGAvt0", "GGAvt1", "RingAvt"})
        if (Ctl2D::CCtlAvtShow* show = IfViewer(viewer)) {
            show->SetModelOffset(0.0f, 100.0f, 0.0f);
            show->SetRootScale(5.0f);
        }
    ShowInfoControls(false);
    if (auto* titles = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("Ring_List1"))) {
        // All five buttons are made here so that each gets its text; OnInfoAck later lowers the
        // count to the titles the stars have opened.
        titles->SetButtonCount(kHonours);
        const auto& buttons = titles->GetButtons();
        for (size_t i = 0; i < buttons.size() && i < static_cast<size_t>(kHonours); ++i) buttons[i]->SetText(kIfHonours[i]);
        titles->Show(false);
        titles->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CIntimateFriendDlg::OnHonourPicked));
    }
    HideControl("merryHonour");
    // The five badge buttons share one handler, which tells them apart by control name; the number
    // in the name becomes m_nChosenBadge.
    for (int k = 0; k < kHonours; ++k)
        BindClick("buttonHonour" + std::to_string(k), this, &CIntimateFriendDlg::OnBadgeChoice);
    BindClick("buttonHonourequip", this, &CIntimateFriendDlg::OnBadgeEquip);
    BindClick("buttonHonourUnload", this, &CIntimateFriendDlg::OnBadgeEquip);
    BindClick("buttonHonourcancle", this, &CIntimateFriendDlg::OnBadgeWindow);
    BindClick("Honour", this, &CIntimateFriendDlg::OnBadgeWindow);
    BindClick("Ring1", this, &CIntimateFriendDlg::OnHonourToggle);
}

void CIntimateFriendDlg::ShowInfoControls(bool show) {
    for (const char* name : kIfInfoControls) ShowControl(name, show);
}

// Pages not named here leave the fox avatar as the previous page set it. The info page hides it
// and shows the pair's viewers instead.
void CIntimateFriendDlg::OnPageShown(int page) {
    const bool info = page == PAGE_INFO;
    if (info || page == 0 || page == PAGE_APPLY || page == PAGE_BREAK || page == PAGE_RING_CHANGE)
        ShowControl("AvatarFox", !info);
    ShowInfoControls(info);
    if (info || page == 0) ShowControl("RingNameNow", info);
    // Asked anew on each showing; until the answer arrives the controls keep what they held
    // before.
    if (info) SendToServer(plat::CMsg(MSG_INFO_REQ), 0);
    const CPlayerInfo* own = Own();
    if ((page == PAGE_APPLY || page == PAGE_BREAK || page == PAGE_RING_CHANGE) && own && OwnRing(*own) != 0)
        SetLabelText("RingNameNow2", RingName(OwnRing(*own)));
}

void CIntimateFriendDlg::SendRingChange() {
    // Nothing is sent before a ring is picked, nor for a name that is no close-friend ring.
    if (m_nChosenEntry < 0 || static_cast<size_t>(m_nChosenEntry) >= m_rings.size()) return;
    const std::string name = m_rings[static_cast<size_t>(m_nChosenEntry)].name;
    uint8_t ring = 0;
    for (uint8_t r = 1; r <= kRings; ++r)
        if (name == kIfRingNames[r - 1]) ring = r;
    if (ring == 0) return;
    const CPlayerInfo* own = Own();
    // Without an own record the comparison is skipped and the request goes on to the confirmation.
    if (own && ring == OwnRing(*own)) return social::ShowBox(social::kBoxNotice, "请选择与当前使用的不同的戒指");
    plat::CMsg change(MSG_RING_CHANGE_REQ);
    change << ring << name << uint8_t{KIND_CLOSE_FRIEND};
    ConfirmPending("确定要换戒指吗？", std::move(change), 0);
}

std::string CIntimateFriendDlg::RingChangeAnswerText(int32_t code) {
    switch (code) {
    case 0: return "更换戒指申请成功，请等待密友回复";
    case -1: return "您没有密友,不能更换戒指";
    case -2: return "您没有新戒指";
    case -3: return "密友双方需同时在线且处于同一频道中";
    case -4: return "对方正处于游戏房间中，无法对其发出申请";
    case -5: return "对方没有您所指定的密友戒指，不能更换。";
    default: return "未知错误。";
    }
}

// One message serves both sides. Code 1 carries the partner's request and is followed by two more
// bytes; any other code is the result of the player's own request. Only code 0 leaves the page, so
// after a refusal the player can pick again.
void CIntimateFriendDlg::OnRingChangeAck(plat::CMsg& msg) {
    int32_t code = 0;
    msg >> code;
    if (msg.IsBad()) return;
    if (code != 1) {
        social::ShowBox(social::kBoxNotice, RingChangeAnswerText(code));
        if (code == 0) GoToPage(0);
        return;
    }
    uint8_t first = 0, ring = 0;
    msg >> first >> ring;
    if (msg.IsBad()) return;
    // A request for a ring the table does not name is neither asked about nor answered.
    if (RequestedRingName(ring).empty()) {
        LOG_WARNING("CIntimateFriendDlg::OnRingChangeAck", "ring change to ring " + std::to_string(ring) + " dropped");
        return;
    }
    // Kept in members because the reply is built later, when the box is answered.
    m_nRequestFirst = first;
    m_nRequestRing = ring;
    social::AskBox(social::kBoxYesNo,
                   social::Format("您的另一半希望把戒指换为%s", RequestedRingName(ring).c_str()), m_alive,
                   [this](int answer) {
                       // Any other outcome of the box sends no reply, so it isn't mistaken for a
                       // refusal.
                       if (answer != social::kAnswerYes && answer != social::kAnswerNo) return;
                       plat::CMsg reply(MSG_RING_CHANGE_REPLY_REQ);
                       // The reply puts the ring before the first byte, the reverse of the order
                       // in which they were read.
                       reply << uint8_t{answer == social::kAnswerYes ? uint8_t{1} : uint8_t{0}} << m_nRequestRing
                             << m_nRequestFirst;
                       SendToServer(reply, 1);
                   });
}

// False tells the caller that the message was not handled here.
bool CIntimateFriendDlg::OnOtherMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_INFO_ACK: OnInfoAck(msg); return true;
    case MSG_BADGE_ACK: OnBadgeAck(msg); return true;
    case MSG_BADGE_EQUIP_ACK: OnBadgeEquipAck(msg); return true;
    default: return false;
    }
}

// The whole answer is read and checked before any control changes, so a damaged message leaves the
// page as it was. The order is the pair's own data, a list that is skipped, then the partner's
// look and worn items. Fields read into the unused variables still have to be read to keep the
// later ones aligned.
void CIntimateFriendDlg::OnInfoAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    uint32_t number = 0, unused32 = 0, count = 0;
    uint8_t unused8 = 0, honour = 0, star = 0;
    std::string content, spare, partnerName;
    msg >> number >> unused8 >> honour >> unused32 >> star >> content >> spare >> unused8 >> unused8 >> unused8;
    for (int i = 0; i < 5; ++i) msg >> unused32;
    msg >> count;
    if (msg.IsBad()) return;
    if (!IfSkipList(msg, count)) return IfListDropped(msg);
    CPlayerInfo partner;
    uint8_t gender = 0;
    uint32_t parts[4] = {};
    msg >> partnerName >> gender >> unused8 >> unused8 >> unused32 >> parts[0] >> parts[1] >> parts[2] >> parts[3] >> count;
    if (msg.IsBad()) return;
    // Checked before the vector is sized, so a damaged count can't cause a huge allocation.
    if (count > kIfListLimit || count > msg.GetRemaining() / 4) return IfListDropped(msg);
    std::vector<int32_t> worn(count);
    for (int32_t& id : worn) msg >> id;
    if (msg.IsBad()) return;

    // One title per five stars begun, and at least one: 0 to 5 stars give 1, 6 gives 2, 21 gives
    // 5. From 26 stars on the value exceeds the five titles, which is why its users cap it.
    m_nHonourEntries = (star == 0 ? 0 : (star - 1) / 5) + 1;
    if (auto* titles = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("Ring_List1")))
        titles->SetButtonCount(std::min(m_nHonourEntries, static_cast<int>(kHonours)));
    if (honour >= 1 && honour <= kHonours)
        for (const char* label : {"RingNameChange", "RingNameChange1"}) SetLabelText(label, HonourName(honour));
    const CPlayerInfo* own = Own();
    if (own) {
        IfShowAvatar("GGAvt0", *own);
        SetLabelText("GGName0", own->name);
    }
    SetLabelText("RingNameNow", std::to_string(number));
    SetLabelText("GGContent", content);

    // A temporary record is filled with just enough of the partner to build the model; a name too
    // long for the field is cut.
    CopyTextCut(partner.name, sizeof partner.name, partnerName);
    partner.gender = gender;
    partner.bodySize = 1;
    // The four parts don't go to consecutive slots: the last one goes to slot 5, not 4.
    static constexpr int kIfBodySlots[4] = {1, 2, 3, 5};
    for (int k = 0; k < 4; ++k) partner.baseParts[kIfBodySlots[k]] = static_cast<int32_t>(parts[k]);
    // Emptied first, so that only slots named by the list hold an item. If two ids map to one
    // slot, the later one wins.
    std::fill(std::begin(partner.wornItems), std::end(partner.wornItems), CPlayerInfo::EMPTY_ID);
    for (int32_t id : worn) {
        const int slot = WornSlotOfPartType(GetDressTable()[id].slot);
        if (slot >= 0 && slot < PlayerRecordFields::PART_SLOTS) partner.wornItems[slot] = id;
    }
    partner.FillDefaultParts();
    IfShowAvatar("GGAvt1", partner);
    SetLabelText("GGName1", partner.name);

    // IfShowAvatar switched to the avatar pack, so the UI pack is selected again before the star
    // picture is set.
    SelectPack("Datas\\UI.bin");
    m_strStarPicture = StarPicture(star);
    SetControlPicture("GGPoint", m_strStarPicture);
    // Only the eleven close-friend rings have an item to show; another number names none.
    if (own && OwnRing(*own) >= 1 && OwnRing(*own) <= kRings)
        if (Ctl2D::CCtlAvtShow* ring = IfViewer("RingAvt")) ring->ShowItem(IfRingItem(OwnRing(*own)), own->gender);
}

void CIntimateFriendDlg::OnHonourToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    Ctl2D::CCtlBase* titles = FindControl("Ring_List1");
    if (IsPress(code) && titles) titles->Show(!titles->IsShown());
}

void CIntimateFriendDlg::OnHonourPicked(Ctl2D::CCtlElement*, uint32_t index) {
    // The same cap as for the buttons: with 7 stars two titles are open, so index 2 is refused.
    if (index >= static_cast<uint32_t>(std::min(m_nHonourEntries, static_cast<int>(kHonours)))) return;
    plat::CMsg request(MSG_BADGE_REQ);
    // Titles are numbered from 1 on the wire, as in HonourName. The labels change only when
    // OnBadgeAck confirms.
    request << static_cast<uint8_t>(index + 1);
    SendToServer(request, 1);
    HideControl("Ring_List1");
}

void CIntimateFriendDlg::OnBadgeAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 3) return social::ShowBox(social::kBoxNotice, "数据库错误");
    if (result != 0) return;
    uint8_t honour = 0;
    msg >> honour;
    if (msg.IsBad() || honour < 1 || honour > kHonours) return;
    for (const char* label : {"RingNameChange", "RingNameChange1"}) SetLabelText(label, HonourName(honour));
}

// Serves the opening and the cancel button; the source's name decides which. The info page is
// disabled while the badge window is open and enabled again when it closes.
void CIntimateFriendDlg::OnBadgeWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const bool open = source->GetName() == "Honour";
    EnableControl("merry" + std::to_string(PAGE_INFO), !open);
    ShowControl("merryHonour", open);
}

void CIntimateFriendDlg::OnBadgeChoice(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // Every button is visited, not just the pressed one, so the earlier choice gets its plain look
    // back and can be pressed again.
    for (int k = 0; k < kHonours; ++k) {
        const std::string name = "buttonHonour" + std::to_string(k);
        const bool chosen = source->GetName() == name;
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) {
            const char* look = chosen ? "IntimateFriend\\buttonHonour2.an" : "IntimateFriend\\buttonHonour1.an";
            for (int state : {Ctl2D::CCtlButton::kAniGray, Ctl2D::CCtlButton::kAniPushed, Ctl2D::CCtlButton::kAniHover})
                button->SetStateAni(look, state);
            // The normal look is the button's own picture; a set without the picture keeps it.
            if (const std::vector<PicRecord> frames = FindUiPicFrames(look, false); !frames.empty()) button->SetFrames(frames);
        }
        EnableControl(name, !chosen);
        if (chosen) m_nChosenBadge = k;
    }
}

void CIntimateFriendDlg::OnBadgeEquip(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    // Without a chosen badge there is nothing to name.
    if (!IsPress(code) || !source || m_nChosenBadge < 0) return;
    plat::CMsg request(MSG_BADGE_EQUIP_REQ);
    // The badge id is the button index added to kFirstBadge; the second byte is 1 to equip and 0
    // to unload, taken from which of the two buttons was pressed.
    request << static_cast<uint32_t>(kFirstBadge + m_nChosenBadge)
            << uint8_t{source->GetName() == "buttonHonourequip" ? uint8_t{1} : uint8_t{0}};
    SendToServer(request, 1);
}

// The action matters only for result 0 and the badge only for -6. There, kFirstBadge + 2 gives
// number 3, the third honour's name; an id outside the five prints "error".
std::string CIntimateFriendDlg::BadgeEquipText(int32_t result, uint8_t action, int32_t badge) {
    switch (result) {
    case 0: return action == 1 ? "徽章装备成功!" : "徽章卸载成功!";
    case -1: return "该徽章未获得";
    case -2: return "该徽章已装备";
    case -3: return "该徽章已卸载";
    case -4: return "徽章信息错误";
    case -5: return "栏位已满";
    case -6: {
        // Any id the server sends: the difference is taken wide, so a far-off id names no badge.
        const int64_t number = int64_t{badge} - kFirstBadge + 1;
        const std::string name = number >= 1 && number <= kHonours ? HonourName(static_cast<int>(number)) : "";
        return social::Format("请卸下当前的密友徽章(%s)，再进行替换。", name.empty() ? "error" : name.c_str());
    }
    default: return std::string();
    }
}

void CIntimateFriendDlg::OnBadgeEquipAck(plat::CMsg& msg) {
    int32_t result = 0;
    uint32_t badge = 0;
    uint8_t action = 0;
    msg >> result;
    // What follows the result depends on it: success carries badge and action, -6 the badge alone,
    // and for other codes nothing more is read.
    if (result == 0) msg >> badge >> action;
    if (result == -6) msg >> badge;
    if (msg.IsBad()) return;
    social::ShowBox(social::kBoxNotice, BadgeEquipText(result, action, static_cast<int32_t>(badge)));
    if (result != 0) return;
    // The worn badge shows on the avatar once the own record is read again.
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = Own();
    if (players && own) players->RequestPlayerInfo(own->name);
}
