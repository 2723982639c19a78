// The waiting room's battle item panel (play modes 5 and 11): the fifteen items, the chosen
// attack and defend item (bought on the server in mode 5, kept in the room's three slots in mode
// 11), the role switch and the release mode. The dance play fires the items from what is stored.
#include "state/room/RoomItems.h"

#include <cstdio>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlStatic.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Each request id is followed directly by its answer id. Buying and giving back have separate ids,
// but both answers of a kind go to one handler, so they share one body layout.
constexpr uint16_t kItemsAttackBuyReq = 3065;
constexpr uint16_t kItemsAttackBuyAck = 3066;
constexpr uint16_t kItemsDefendBuyReq = 3067;
constexpr uint16_t kItemsDefendBuyAck = 3068;
constexpr uint16_t kItemsAttackReturnReq = 3069;
constexpr uint16_t kItemsAttackReturnAck = 3070;
constexpr uint16_t kItemsDefendReturnReq = 3071;
constexpr uint16_t kItemsDefendReturnAck = 3072;
constexpr uint16_t kItemsRoleReq = 3073;
constexpr uint16_t kItemsRoleAck = 3074;
// OnItemButton tests for mode 11 alone and treats other modes as server purchases, while
// RefreshItemPanel fills prices and slots in these two modes only.
constexpr uint8_t kItemsBattleMode = 5;
constexpr uint8_t kItemsFreeMode = 11;

// The row number is the type index, and it also forms the control names type%d and price%d and the
// picture name. The three defend items must stay first, because CodeOf and the buy request tell
// the kinds apart by FIRST_ATTACK and do not look at the defend field.
constexpr RoomBattleItem kItemsTable[RoomBattleItems::COUNT] = {
    {1, 100, "急救药丸:每25COMBO即可累积1个药丸，将一个BAD或MISS转化为一个COOL"},
    {1, 500, "闪避护符:每100个COMBO即可累计1个闪避护符，可成功躲避一次他人攻击，使用后再次累计所需COMBO数将递增"},
    {1, 1000, "反弹护符:每100个COMBO即可累计1个反弹护符，可成功反弹一次他人攻击，使用后再次累计所需COMBO数将递增"},
    {0, 100, "烟雾:每100COMBO触发一次，NOTES面板上产生烟雾遮住NOTES"},
    {0, 100, "漩涡:每100COMBO触发一次，NOTES按照自身中心，以一定角速度旋转"},
    {0, 500, "平移:每100COMBO触发一次，NOTES面板左右快速平移"},
    {0, 300, "变速:每100COMBO触发一次，NOTES的行进速度以变速行进"},
    {0, 200, "闪烁:每100COMBO触发一次，NOTES忽而出现，忽而消失"},
    {0, 200, "盲眼:每100COMBO触发一次，判定标准消失"},
    {0, 500, "波浪:每100COMBO触发一次，NOTES行动轨迹按照曲线行进"},
    {0, 100, "上隐:每100COMBO触发一次，上方NOTES隐形"},
    {0, 100, "下隐:每100COMBO触发一次，下方NOTES隐形"},
    {0, 300, "乱速:每100COMBO触发一次，NOTES四个轨道速度皆不相同"},
    {0, 500, "倾斜:每100COMBO触发一次，NOTES从斜下方移上来"},
    {0, 500, "嘲讽小丑  每100COMBO触发一次，有小丑在NOTES面板上干扰"},
};

constexpr const char* kItemsDefendRoleTip = "防御角色玩家对战中，一定条件下触发或接受干扰效果，时间较短";
constexpr const char* kItemsAttackRoleTip = "攻击角色玩家对战中，一定条件下触发或接受干扰效果，时间较长";
constexpr const char* kItemsAutoTip = "自动释放为：每满100个COMBO释放一次";
constexpr const char* kItemsManualTip = "手动释放为：玩家按空格键直接释放";
constexpr const char* kItemsNotChoosable = "此类道具不可选";

// Null when there is no player manager or it has no own player, so the callers test the result
// before they touch the record.
CPlayerInfo* ItemsOwnPlayer() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// The first frame of a picture of the UI pack on a picture control.
void ItemsSetPicture(Ctl2D::CCtlBase* control, const std::string& picture) {
    // The cast gives null both for a missing control and for one that is no picture control, and
    // the call then does nothing. An unknown picture yields no frames and leaves the old one
    // showing.
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(control);
    if (!target || !g_pUIPicMgr) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic(picture.c_str(), &frames);
    if (!frames.empty()) target->SetFrame(frames.front());
}

// Reads an item answer: the result, and when it is 0 the code and the G balance into the own
// record. A damaged answer changes nothing.
bool ItemsReadBuyAck(CMsg& msg, uint8_t CPlayerInfo::*code, uint8_t maxCode) {
    // The member pointer lets one reader serve both attackItem and defendItem. The result is read
    // alone first, and a refusal ends here before the code and balance are looked at.
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || result != 0) return false;
    uint8_t value = 0;
    uint32_t balance = 0;
    CMsgReadU8(msg, value);
    CMsgReadU32(msg, balance);
    // Both values are read before either is stored, so a message cut off after the code cannot
    // change the item without the balance.
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnMessage", ("damaged item answer " + std::to_string(msg.GetID()) + " dropped").c_str());
        return false;
    }
    // Code 0 passes on purpose of the range: it is the empty slot. With maxCode 12, the codes 0 to
    // 12 are stored and 13 is logged and ignored.
    if (value > maxCode) {
        LOG_WARNING("CStateRoom::OnMessage",
                    ("item answer " + std::to_string(msg.GetID()) + " with code " + std::to_string(value) + " ignored").c_str());
        return false;
    }
    CPlayerInfo* own = ItemsOwnPlayer();
    if (!own) return false;
    own->*code = value;
    // The balance is unsigned on the wire and signed in the record. 3000000000 is kept as
    // -1294967296, and RefreshItemPanel casts it back to unsigned before it is shown.
    own->gCoins = static_cast<int32_t>(balance);
    return true;
}

}  // namespace

const RoomBattleItem* RoomBattleItems::At(int index) { return index >= 0 && index < COUNT ? &kItemsTable[index] : nullptr; }

// Index 2 gives 3, index 3 gives 1 and index 14 gives 12. Attack and defend codes overlap, so a
// code means nothing without knowing its kind. An index out of range gives 0, which both reverse
// lookups turn into -1.
uint8_t RoomBattleItems::CodeOf(int index) {
    if (index < 0 || index >= COUNT) return 0;
    return static_cast<uint8_t>(index < FIRST_ATTACK ? index + 1 : index - 2);
}

// Undoes CodeOf for attack items: 1 becomes index 3 and 12 becomes index 14. The -1 for other
// codes is what makes Picture and Tip show an empty slot.
int RoomBattleItems::AttackIndex(uint8_t code) { return code >= 1 && code <= MAX_ATTACK_CODE ? code + 2 : -1; }

int RoomBattleItems::DefendIndex(uint8_t code) { return code >= 1 && code <= MAX_DEFEND_CODE ? code - 1 : -1; }

// The longest name, for index 14, takes 20 characters and the terminator, so the buffer has room
// to spare.
std::string RoomBattleItems::Picture(int index) {
    if (!At(index)) return "Room\\ItemType_empty.an";
    char name[40];
    std::snprintf(name, sizeof(name), "Room\\ItemType%d_a.an", index);
    return name;
}

const char* RoomBattleItems::Tip(int index) { return At(index) ? kItemsTable[index].tip : ""; }

// Hooks the panel's buttons to their handlers. Listeners are appended with no look for an earlier
// one, so this belongs once after the controls are built.
void CStateRoom::BindItemControls() {
    auto bind = [this](const std::string& name, void (CStateRoom::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
        // A control the layout does not have is passed over, and the remaining buttons are still
        // bound.
        if (Ctl2D::CCtlBase* control = Control(name))
            control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, method));
    };
    bind("Itemhide", &CStateRoom::OnItemPanelFold);
    bind("Itemshow", &CStateRoom::OnItemPanelFold);
    bind("juese", &CStateRoom::OnRoleButton);
    bind("isAuto", &CStateRoom::OnReleaseModeButton);
    bind("notAuto", &CStateRoom::OnReleaseModeButton);
    // The slot buttons and the fifteen item buttons share one handler, which finds out by the
    // source control what was clicked.
    for (const char* name : {"sellattack", "selldefend", "sellfree"}) bind(name, &CStateRoom::OnItemButton);
    for (int i = 0; i < RoomBattleItems::COUNT; ++i) bind(RoomNumbered("type%d", i), &CStateRoom::OnItemButton);
}

// True means the id belongs to the item panel, even if the handler then drops the message as
// damaged. False leaves the message to the caller.
bool CStateRoom::DispatchItemMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case kItemsAttackBuyAck: case kItemsAttackReturnAck: OnAttackItemBuyAck(msg); return true;
    case kItemsDefendBuyAck: case kItemsDefendReturnAck: OnDefendItemBuyAck(msg); return true;
    case kItemsRoleAck: OnBattleRoleAck(msg); return true;
    default: return false;
    }
}

void CStateRoom::OnItemPanelFold(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    bool unfold = false;
    // The null test on the source matters: a missing control also looks up as null, and the two
    // would otherwise compare equal.
    if (source && source == Control("Itemshow")) unfold = true;
    else if (!source || source != Control("Itemhide")) return;
    // The two buttons take turns: with the panel open only Itemhide is shown and enabled, with it
    // folded only Itemshow.
    ShowControl("winItemtype", unfold);
    ShowControl("Itemhide", unfold);
    EnableControl("Itemhide", unfold);
    ShowControl("Itemshow", !unfold);
    EnableControl("Itemshow", !unfold);
}

void CStateRoom::OnRoleButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    // The seat is checked against PLACES before it indexes seatPlayers, and an empty seat has no
    // role to switch.
    if (!room || room->ownSeat >= PLACES || !room->seatPlayers[room->ownSeat]) return;
    // The role changes when the room's notice comes back.
    CMsg req(kItemsRoleReq);
    // Asks for the opposite of the stored role: 0 asks for 1, and a nonzero role asks for 0. As
    // nothing is stored here, a second click before the notice asks for the same role again.
    CMsgWriteU8(req, room->seatPlayers[room->ownSeat]->battleRole == 0 ? 1 : 0);
    SendToServer(req, 1);
}

void CStateRoom::OnReleaseModeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    CPlayerInfo* own = ItemsOwnPlayer();
    if (!own) return;
    // The choice is written straight to the own record and no request goes out from here.
    if (source == Control("notAuto")) own->manualRelease = 1;
    else if (source == Control("isAuto")) own->manualRelease = 0;
    else return;
    ShowReleaseMode();
}

// Sets both buttons from the one stored flag, so exactly one is checked. Without an own player the
// automatic mode is shown.
void CStateRoom::ShowReleaseMode() {
    const CPlayerInfo* own = ItemsOwnPlayer();
    const bool manual = own && own->manualRelease != 0;
    SetChecked("isAuto", !manual);
    SetChecked("notAuto", manual);
}

void CStateRoom::OnItemButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (code != Ctl2D::CTL_CMD_CLICK || !source || !room) return;
    int index = -1;
    // Stops at the first match, and index stays -1 when the source is a slot button.
    for (int i = 0; i < RoomBattleItems::COUNT && index < 0; ++i)
        if (source == Control(RoomNumbered("type%d", i))) index = i;
    const bool attackSlot = source == Control("sellattack"), defendSlot = source == Control("selldefend");
    const bool freeSlot = source == Control("sellfree");
    // Mode 11 works on the room's slots alone and sends nothing. Clicking a filled slot empties
    // it, and clicking an attack item fills one.
    if (PlayMode(*room) == kItemsFreeMode) {
        uint8_t* slots = room->freeItemSlots;
        if (attackSlot) slots[0] = CRoomInfo::NO_FREE_ITEM;
        else if (freeSlot) slots[1] = CRoomInfo::NO_FREE_ITEM;
        else if (defendSlot) slots[2] = CRoomInfo::NO_FREE_ITEM;
        else if (index >= RoomBattleItems::FIRST_ATTACK) {
            // The first empty of A and B; with both taken C is overwritten.
            uint8_t& slot = slots[0] == CRoomInfo::NO_FREE_ITEM ? slots[0]
                            : slots[1] == CRoomInfo::NO_FREE_ITEM ? slots[1] : slots[2];
            // Slots hold wire codes and not indexes: a click on type5 stores 3. With A taken and B
            // empty the 3 goes to B.
            slot = RoomBattleItems::CodeOf(index);
        } else {
            // Defend items cannot be chosen in mode 11, so a click on type0 to type2 ends here
            // with nothing to redraw.
            return;
        }
        RefreshItemPanel();
        return;
    }
    // Bought and given back on the server; the panel follows its answer.
    if (attackSlot) {
        SendToServer(CMsg(kItemsAttackReturnReq), 0);
    } else if (defendSlot) {
        SendToServer(CMsg(kItemsDefendReturnReq), 0);
    } else if (index >= 0) {
        // The request id carries the kind, since the code alone cannot: type0 and type3 both send
        // code 1.
        CMsg req(index < RoomBattleItems::FIRST_ATTACK ? kItemsDefendBuyReq : kItemsAttackBuyReq);
        CMsgWriteU8(req, RoomBattleItems::CodeOf(index));
        SendToServer(req, 0);
    }
}

// Serves the buy and the return answer alike. The panel is redrawn only if the record really
// changed.
void CStateRoom::OnAttackItemBuyAck(CMsg& msg) {
    if (ItemsReadBuyAck(msg, &CPlayerInfo::attackItem, RoomBattleItems::MAX_ATTACK_CODE)) RefreshItemPanel();
}

void CStateRoom::OnDefendItemBuyAck(CMsg& msg) {
    if (ItemsReadBuyAck(msg, &CPlayerInfo::defendItem, RoomBattleItems::MAX_DEFEND_CODE)) RefreshItemPanel();
}

// The notice may concern any occupied place, not just the own one. It is the step that makes a
// role switch requested by OnRoleButton visible.
void CStateRoom::OnBattleRoleAck(CMsg& msg) {
    uint8_t place = 0, role = 0;
    CMsgReadU8(msg, place);
    CMsgReadU8(msg, role);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return;
    if (place >= PLACES || !room->seatPlayers[place]) {
        LOG_WARNING("CStateRoom::OnBattleRoleAck", ("role notice for place " + std::to_string(place) + " ignored").c_str());
        return;
    }
    room->seatPlayers[place]->battleRole = role;
    RefreshItemPanel();
}

// An index of -1 clears the slot: the empty picture is set and the tooltip becomes an empty text.
void CStateRoom::ShowItemSlot(const char* picture, const char* button, int index) {
    ItemsSetPicture(Control(picture), RoomBattleItems::Picture(index));
    SetTip(button, RoomBattleItems::Tip(index));
}

// Draws the whole panel from the stored room and player data, so a handler must store its change
// before it calls this.
void CStateRoom::RefreshItemPanel() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // Before the screen is built there are no controls to fill. A value stored by then is picked
    // up by a later refresh.
    if (!room || !m_bScreenBuilt) return;
    const uint8_t mode = PlayMode(*room);
    const CPlayerInfo* own = ItemsOwnPlayer();
    if (mode == kItemsBattleMode || mode == kItemsFreeMode) {
        const bool free = mode == kItemsFreeMode;
        for (int i = 0; i < RoomBattleItems::COUNT; ++i) {
            // Starts empty so that mode 11, where items cost nothing, blanks any price left from
            // mode 5.
            char price[16] = "";
            if (!free) std::snprintf(price, sizeof(price), "%dG", static_cast<int>(kItemsTable[i].price));
            SetText(RoomNumbered("price%d", i), price);
            SetTip(RoomNumbered("type%d", i), free && i < RoomBattleItems::FIRST_ATTACK ? kItemsNotChoosable : kItemsTable[i].tip);
        }
        if (free) {
            // All three slots hold attack codes in mode 11, so even the defend slot is looked up
            // with AttackIndex.
            ShowItemSlot("attacktype", "sellattack", RoomBattleItems::AttackIndex(room->freeItemSlots[0]));
            ShowItemSlot("freetype", "sellfree", RoomBattleItems::AttackIndex(room->freeItemSlots[1]));
            ShowItemSlot("defendtype", "selldefend", RoomBattleItems::AttackIndex(room->freeItemSlots[2]));
            SetText("GB_remain", "");
        } else {
            ShowItemSlot("attacktype", "sellattack", own ? RoomBattleItems::AttackIndex(own->attackItem) : -1);
            ShowItemSlot("defendtype", "selldefend", own ? RoomBattleItems::DefendIndex(own->defendItem) : -1);
            SetText("GB_remain", own ? std::to_string(static_cast<uint32_t>(own->gCoins)) : "0");
        }
        // Mode 5 shows the role markers only while the interface is shown.
        const bool markers = free || m_nSidePanelState == 2;
        for (int s = 0; s < SEATS; ++s) {
            const CPlayerInfo* p = room->seatPlayers[s];
            const bool defend = p && p->battleRole != 0;
            // An occupied seat shows exactly one of its two markers. An empty seat, or markers
            // switched off, hides both.
            ShowControl(RoomNumbered("defender%d", s), markers && p && defend);
            ShowControl(RoomNumbered("attacker%d", s), markers && p && !defend);
            // The role button's tooltip describes the role the own player has now, not the one a
            // click would ask for.
            if (markers && p && s == room->ownSeat) SetTip("juese", defend ? kItemsDefendRoleTip : kItemsAttackRoleTip);
        }
    }
    SetTip("isAuto", kItemsAutoTip);
    SetTip("notAuto", kItemsManualTip);
}
