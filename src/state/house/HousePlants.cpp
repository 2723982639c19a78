/*
 * Answers the server's plant messages for the own house, the love house and its waiting room, and
 * keeps pot records, scene and plant sheets in step. OnMessage picks a handler by id; the handler
 * decodes, drops a damaged message, and then updates the pot record, the scene or a sheet as the
 * answer requires. Pots live in CGardenStore for the own house and in CRoomMemberData otherwise,
 * which ReadPot and WritePot hide. Question boxes answer later through callbacks that send the
 * next request. Pots count from 1 in messages and from 0 in the scene.
 */
#include "state/house/HousePlants.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/CoinBalance.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/WormGameDlg.h"
#include "dialog/plant/GetPlantDlg.h"
#include "dialog/plant/LingQuDlg.h"
#include "dialog/plant/PlantCheckoutDlgs.h"
#include "dialog/plant/PlantDlg.h"
#include "dialog/plant/PlantDoDlg.h"
#include "dialog/plant/PlantGameDlg.h"
#include "dialog/plant/PlantSheet.h"
#include "scene/Scene.h"
#include "state/social/SocialBox.h"
#include "system/RuntimeLog.h"

namespace {

using house_plants::PotRecord;
using house_plants::Sheet;

constexpr uint16_t kHpAddAck = 13040;
constexpr uint16_t kHpListAck = 13042;
constexpr uint16_t kHpCareAck = 13044;
constexpr uint16_t kHpInviteAck = 13045;
constexpr uint16_t kHpRaiseAck = 13047;
constexpr uint16_t kHpRaise2Ack = 13049;
constexpr uint16_t kHpHarvestReq = 13050;
constexpr uint16_t kHpHarvestAck = 13051;
constexpr uint16_t kHpStateNtf = 13062;
constexpr uint16_t kHpDeleteAck = 13063;
constexpr uint16_t kHpInviteAnswerReq = 13064;
constexpr uint16_t kHpInviteNtf = 13065;
constexpr uint16_t kHpInviteCancelReq = 13071;
constexpr uint16_t kHpClaimAck = 13083;
constexpr uint16_t kHpPotKindNtf = 13086;
constexpr uint8_t kHpWater = 4;

constexpr uint8_t kHpPeachTree = 9;
constexpr uint8_t kHpRipe = 3;
constexpr int64_t kHpFertiliseCost = 500;

// Read through ProductItem: row kind - 1, with kinds above 16 first moved down by 6. The last four
// rows are reached only from the own house.
constexpr int32_t kHpProducts[16] = {12839, 12837, 101000, 101001, 100140, 15320, 101003, 101002,
                                     0,     101115, 101202, 101203, 202093, 202094, 202095, 202096};

// Rows marked `ownOnly` are skipped for the love house, which then shows nothing for that code.
struct HpText {
    int32_t code;
    const char* text;
    bool ownOnly;
};
constexpr HpText kHpAddTexts[] = {
    {-1, "申请的植物类型不对", false}, {-2, "植物的位置不正确，或该花盆已有花，请刷新", false},
    {-3, "社交值或钱不够", false},     {-4, "玩家不是该小屋主人", false},
    {-5, "数据库错误", false},         {-6, "不可在等待状态下操作植物", false},
    {-7, "没有接种植引导任务，不能种植新手桃树", false}, {-8, "你需要该植物的种子", true},
};
constexpr HpText kHpCareTexts[] = {
    {-1, "今天已完成该培育，别忘了明天再来哦~", false}, {-2, "所需G币不够", false},
    {-3, "培育信息错误", false},       {-4, "当天已为该植物浇过水", false},
    {-5, "数据库操作失败", false},     {-6, "植物已成熟", false},
    {-7, "等待状态下不可以培育植物", false}, {-8, "今天水已足够，无须浇水", false},
    {-9, "请携带伙伴之后，再一起培养~", false}, {-10, "伙伴的饱食度、心情值或者行动力不足！", false},
    {-11, "已没有浇水器,请去商城购买", true}, {-12, "已没有施肥剂,请去商城购买", true},
    {-13, "浇水已满", true},           {-14, "浇水已满", true},
};
constexpr HpText kHpRaiseTexts[] = {
    {-1, "培育信息错误", false}, {-2, "今天已经培育过了", false}, {-3, "对方不在爱的小屋或小屋等待房间", false},
    {-4, "对方不同意双人培育", false}, {-5, "施肥培育时您的或您的同屋伙伴G币不够", false},
    {-6, "您的伙伴已取消双人培育邀请", false},
};
constexpr HpText kHpHarvestTexts[] = {
    {-1, "植物信息错误,或该植物已收获，请刷新", false}, {-2, "未成熟", false},
    {-3, "没有收获器,请去商城购买", true}, {-4, "已经被收获", true}, {-5, "玩家信息错误", true},
};
// The love house's waiting room words six of these refusals its own way.
struct HpRoomText {
    uint16_t id;
    int32_t code;
    const char* text;
};
// Matched on message id and code together, since codes repeat between answers: -2 appears here
// both for planting and for raising.
constexpr HpRoomText kHpRoomTexts[] = {
    {kHpAddAck, -2, "植物的位置不正确,或该花盆已有花，请刷新"},
    {kHpAddAck, -4, "玩家不是小屋主人"},
    {kHpCareAck, -7, "待状态下不可以操作植物"},
    {kHpRaiseAck, -2, "您今天已经培育过这颗植物了"},
    {kHpRaiseAck, -5, "您或您的同屋伙伴G币不够"},
    {kHpHarvestAck, -1, "植物信息错误，或该植物已被收获，请刷新"},
};
constexpr const char* kHpFlowerTexts[4] = {
    "恭喜你获得一品梅果实,请去背包查看", "恭喜你获得三色堇果实,请去背包查看",
    "恭喜你获得五色菊果实,请去背包查看", "恭喜你获得七色花果实,请去背包查看"};

// Returns null for a code without a row and for an own-house row asked for elsewhere. Callers take
// null as nothing to show, so a new code stays silent until it gets a row.
template <size_t N>
const char* HpFind(const HpText (&table)[N], bool ownHouse, int32_t code) {
    for (const HpText& t : table)
        if (t.code == code && (ownHouse || !t.ownOnly)) return t.text;
    return nullptr;
}

// A refusal's text on the screen: the room's own wording where it has one.
const char* HpRefusal(bool room, uint16_t id, int32_t code, const char* text) {
    // A null text is passed on untouched, so the room's wording can only replace a text the common
    // tables already have.
    if (room && text)
        for (const HpRoomText& t : kHpRoomTexts)
            if (t.id == id && t.code == code) return t.text;
    return text;
}

void HpWarn(const char* function, const std::string& text) { LOG_WARNING(function, text.c_str()); }

void HpBox(const char* text) {
    if (text) social::ShowBox(social::kBoxNotice, text);
}

void HpCloseBox() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
}

CPlayerInfo* HpOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Gives 1 only when all four needs are 0. A pot reset by HpReset has its needs at 255 and would
// therefore count as not clear.
uint8_t HpAllClear(const uint8_t (&needs)[4]) {
    for (uint8_t n : needs)
        if (n != 0) return 0;
    return 1;
}

// A list reset: the all-clear flag keeps its value.
void HpReset(PotRecord& r) {
    r.kind = 0;
    r.growth = 0;
    r.stage = 0;
    std::memset(r.needs, 255, sizeof r.needs);
}

// The pot operations of the house scene: the own house's one pot has its own (the love house's
// refuse scene 50).
void HpSceneCreate(CScene& scene, bool own, uint8_t index) {
    if (own)
        scene.CreateOwnPlant(index);
    else
        scene.CreatePlant(index);
}

void HpSceneGrow(CScene& scene, bool own, uint8_t index, uint8_t from, uint8_t to) {
    if (own)
        scene.GrowOwnPlant(index, from, to);
    else
        scene.GrowPlant(index, from, to);
}

void HpSceneEmpty(CScene& scene, bool own, uint8_t index) {
    if (own)
        scene.ResetOwnPotToEmpty(index);
    else
        scene.ResetPotToEmpty(index);
}

// After a care: the plant's care motion, then the care kind's expression over the pot.
void HpSceneCared(CScene& scene, bool own, uint8_t index, uint8_t careKind, bool stamp) {
    if (own) {
        scene.StartOwnCareMotion(index);
        if (stamp) scene.StampOwnCareTime(careKind, index);
        return;
    }
    scene.ResetPot(index);
    if (stamp) scene.StampCareTime(careKind, index);
}

}  // namespace

namespace house_plants {

int PotCount(bool ownHouse) { return ownHouse ? 1 : CRoomMemberData::PLANT_SLOTS; }

// Copies a stored pot into the common record. A pot number out of range or a missing store gives
// false and leaves `out` as it was, so callers must not go on with it.
bool ReadPot(bool ownHouse, int pot, PotRecord& out) {
    if (pot < 1 || pot > PotCount(ownHouse)) return false;
    if (ownHouse) {
        const CGardenStore* garden = CGardenStore::Instance();
        if (!garden) return false;
        const GardenRecord& g = garden->currentGarden;
        out.kind = g.kind;
        out.growth = static_cast<uint32_t>(g.value);
        std::memcpy(out.needs, g.needs, sizeof out.needs);
        out.allClear = g.flag;
        out.stage = g.stage;
        return true;
    }
    const CRoomMemberData* house = CRoomMemberData::Instance();
    if (!house) return false;
    const HousePlantSlot& s = house->plantSlots[static_cast<size_t>(pot - 1)];
    out.kind = s.plant;
    out.growth = s.value;
    std::memcpy(out.needs, s.status, sizeof out.needs);
    out.allClear = s.idle;
    out.stage = s.lastByte;
    return true;
}

// Mirror of ReadPot: the two must map the same fields, or a read followed by a write would change
// data nobody meant to touch. The whole record is stored, so a caller that changes only a part
// reads the pot first.
bool WritePot(bool ownHouse, int pot, const PotRecord& r) {
    if (pot < 1 || pot > PotCount(ownHouse)) return false;
    if (ownHouse) {
        CGardenStore* garden = CGardenStore::Instance();
        if (!garden) return false;
        GardenRecord& g = garden->currentGarden;
        g.kind = r.kind;
        g.value = static_cast<int32_t>(r.growth);
        std::memcpy(g.needs, r.needs, sizeof g.needs);
        g.flag = r.allClear;
        g.stage = r.stage;
        return true;
    }
    CRoomMemberData* house = CRoomMemberData::Instance();
    if (!house) return false;
    HousePlantSlot& s = house->plantSlots[static_cast<size_t>(pot - 1)];
    s.plant = r.kind;
    s.value = r.growth;
    std::memcpy(s.status, r.needs, sizeof s.status);
    s.idle = r.allClear;
    s.lastByte = r.stage;
    return true;
}

// Kinds up to 16 use their own row and higher ones move down by 6: kind 19 becomes 13, the entry
// at index 12, and gives 202093. The love house stops at 12 rows and gets -1 for the same kind.
// Kind 0 also gives -1, while kind 9 gives the table's 0.
int32_t ProductItem(bool ownHouse, uint8_t kind) {
    const int index = kind > 16 ? kind - 6 : kind;
    const int rows = ownHouse ? 16 : 12;
    if (index < 1 || index > rows) return -1;
    return kHpProducts[index - 1];
}

int32_t FruitNumber(uint8_t kind) {
    switch (kind) {
    case 3: return 1;
    case 8: return 2;
    case 11: return 3;
    case 12: return 4;
    default: return 0;
    }
}

// Classes 0 to 3 stand for 100, 90, 80 and 70 percent. A larger value is taken as the percentage
// itself, so 85 stays 85.
int PricePercent(uint8_t priceClass) { return priceClass <= 3 ? 100 - 10 * priceClass : priceClass; }

const char* AddText(bool ownHouse, int32_t result) { return HpFind(kHpAddTexts, ownHouse, result); }
const char* CareText(bool ownHouse, int32_t result) { return HpFind(kHpCareTexts, ownHouse, result); }
const char* RaiseText(int32_t result) { return HpFind(kHpRaiseTexts, false, result); }
const char* HarvestText(bool ownHouse, int32_t result) { return HpFind(kHpHarvestTexts, ownHouse, result); }

}  // namespace house_plants

// In the own house the first successful list only fills the stores, so the skip flag starts at 1
// there. It is set from m_bOwnHouse, and members are initialised in the order of their
// declaration, so m_bOwnHouse must stay declared ahead of it.
CHousePlantReplies::CHousePlantReplies(house_plants::Screen screen, Hooks hooks)
    : m_bOwnHouse(screen == house_plants::Screen::OwnHouse),
      m_bRoom(screen == house_plants::Screen::LoveRoom),
      m_hooks(std::move(hooks)),
      m_bSkipSheet(m_bOwnHouse ? 1 : 0) {}

// True means the id belongs to this class, even where the handler then drops the message as
// damaged. In the own house the four love-house ids return false and are left to the caller.
bool CHousePlantReplies::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case kHpAddAck: OnPlantAddAck(msg); return true;
    case kHpListAck: OnPlantListAck(msg); return true;
    case kHpCareAck: OnPlantCareAck(msg); return true;
    case kHpRaise2Ack: OnPlantRaise2Ack(msg); return true;
    case kHpHarvestAck: OnPlantHarvestAck(msg); return true;
    case kHpDeleteAck: OnPlantDeleteAck(msg); return true;
    case kHpClaimAck: OnPlantClaimAck(msg); return true;
    case kHpStateNtf: OnPlantStateNtf(msg); return true;
    default: break;
    }
    // Raising together and the pot kind are the love house's.
    if (m_bOwnHouse) return false;
    switch (msg.GetID()) {
    case kHpInviteAck: OnPlantInviteAck(msg); return true;
    case kHpInviteNtf: OnPlantInviteNtf(msg); return true;
    case kHpRaiseAck: OnPlantRaiseAck(msg); return true;
    case kHpPotKindNtf: OnPotKindNtf(msg); return true;
    default: return false;
    }
}

// Takes a maker instead of a finished dialog, so that building can wait until the old sheet is
// gone. The new dialog passes to the replaceSheet hook; without that hook it is deleted here and
// does not leak.
void CHousePlantReplies::Replace(Sheet sheet, const std::function<CDlgBase*()>& make) {
    // The sheet held goes before the new one is built: a mini game's flag is the live game's.
    Delete(sheet);
    CDlgBase* dialog = make();
    if (m_hooks.replaceSheet)
        m_hooks.replaceSheet(sheet, dialog);
    else
        delete dialog;
}

void CHousePlantReplies::Delete(Sheet sheet) {
    if (m_hooks.deleteSheet) m_hooks.deleteSheet(sheet);
}

CScene* CHousePlantReplies::Scene() const { return m_hooks.scene ? m_hooks.scene() : nullptr; }

// Handlers call this before they turn the pot into an index: pot - 1 for pot 0 would become 255 as
// a byte.
bool CHousePlantReplies::ValidPot(uint8_t pot, const char* function) const {
    if (pot >= 1 && pot <= house_plants::PotCount(m_bOwnHouse)) return true;
    HpWarn(function, "pot " + std::to_string(pot) + " ignored");
    return false;
}

// The result code comes first and the other fields are read only when it is 0, so a refusal needs
// no more than the code. The pot is stored before the purse is touched; without an own record the
// planting is still kept and only the payment is left out.
void CHousePlantReplies::OnPlantAddAck(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPlantAddAck";
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn(kFn, "damaged planting answer dropped");
    if (result != 0) return HpBox(HpRefusal(m_bRoom, kHpAddAck, result, house_plants::AddText(m_bOwnHouse, result)));
    PotRecord r;
    uint8_t pot = 0, currency = 0, spare = 0;
    uint32_t cost = 0;
    msg >> pot >> r.kind >> r.stage >> r.growth;
    for (uint8_t& n : r.needs) msg >> n;
    msg >> cost >> currency >> spare;
    if (msg.IsBad()) return HpWarn(kFn, "damaged planting answer dropped");
    if (!ValidPot(pot, kFn)) return;
    r.allClear = HpAllClear(r.needs);
    house_plants::WritePot(m_bOwnHouse, pot, r);
    // The love house gets its plant in the scene from OnPlantStateNtf instead, when the stage
    // rises to 1.
    if (m_bOwnHouse)
        if (CScene* scene = Scene()) HpSceneCreate(*scene, true, static_cast<uint8_t>(pot - 1));
    CPlayerInfo* own = HpOwn();
    if (!own) return;
    // The cost is widened before its sign changes. Negated as a 32-bit unsigned number, 500 would
    // turn into 4294966796, a gain instead of a payment.
    const int64_t spent = -static_cast<int64_t>(cost);
    switch (currency) {
    case 0: own->gCoins = BalanceAfter(own->gCoins, spent); break;
    case 1: own->mCoins = BalanceAfter(own->mCoins, spent); break;
    case 6: own->goldLeaves = BalanceAfter(own->goldLeaves, spent); break;
    default: break;
    }
}

// Decodes the whole list before it stores anything, then refreshes the own scene and last picks
// the sheet for the selected pot. The sheet choice reads the pot back from the store, so the new
// list must be in there by then.
void CHousePlantReplies::OnPlantListAck(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPlantListAck";
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn(kFn, "damaged plant list dropped");
    if (result == -1) return HpBox("植物信息错误");
    if (result == -2) return HpBox("准备状态不可操作植物");
    if (result != 0) return;
    uint32_t count = 0;
    msg >> count;
    // Pot, kind and stage take one byte each, growth four and the needs four.
    constexpr size_t kEntryBytes = 11;
    // The count is held to the number of pots first, so the multiplication stays small and cannot
    // wrap. For the own house that allows 0 or 1 entries.
    if (msg.IsBad() || count > static_cast<uint32_t>(house_plants::PotCount(m_bOwnHouse)) ||
        msg.GetRemaining() < count * kEntryBytes)
        return HpWarn(kFn, "plant list with a false count dropped");
    struct Entry {
        uint8_t pot = 0;
        PotRecord record;
    };
    std::vector<Entry> entries(count);
    for (Entry& e : entries) {
        msg >> e.pot >> e.record.kind >> e.record.stage >> e.record.growth;
        for (uint8_t& n : e.record.needs) msg >> n;
        e.record.allClear = HpAllClear(e.record.needs);
    }
    CGardenStore* garden = CGardenStore::Instance();
    // The value and the counter are expected only for this house flag. Reading them in another
    // case would shift the fields that follow.
    const bool ownHouseKind = m_bOwnHouse && garden && garden->houseFlag == 1;
    uint32_t value = 0;
    uint8_t counter = 0, sheetFlag = 0, spare = 0, priceClass = 0, peachFlag = 0, potKind = 0;
    uint32_t seeds[4] = {};
    if (ownHouseKind) msg >> value >> counter;
    msg >> sheetFlag >> priceClass >> peachFlag >> spare >> potKind;
    if (m_bOwnHouse)
        for (uint32_t& s : seeds) msg >> s;
    if (msg.IsBad()) return HpWarn(kFn, "damaged plant list dropped");

    // Must be read before the reset below, which wipes the record of the pot the scene still
    // shows.
    PotRecord shown;  // the own pot as the house scene was built from it
    const bool knownBefore = m_bOwnHouse && house_plants::ReadPot(true, 1, shown);
    // Pots the list does not name end up empty, because each one is reset before the entries are
    // written. Reading the pot first carries its old all-clear flag through the reset.
    for (int pot = 1; pot <= house_plants::PotCount(m_bOwnHouse); ++pot) {
        PotRecord r;
        if (!house_plants::ReadPot(m_bOwnHouse, pot, r)) continue;
        HpReset(r);
        house_plants::WritePot(m_bOwnHouse, pot, r);
    }
    for (const Entry& e : entries)
        if (ValidPot(e.pot, kFn)) house_plants::WritePot(m_bOwnHouse, e.pot, e.record);
    // The own house builds its pot before the first list arrives: a plant the list brings (or
    // takes away) is shown at once, not only after its next growth.
    PotRecord listed;
    CScene* scene = Scene();
    if (knownBefore && scene && house_plants::ReadPot(true, 1, listed) &&
        (listed.kind != shown.kind || listed.stage != shown.stage)) {
        // A pot that was empty grows from stage 0, so a plant listed at stage 2 is shown as growth
        // from 0 to 2. A plant already shown starts from its former stage.
        if (listed.kind == 0)
            HpSceneEmpty(*scene, true, 0);
        else
            HpSceneGrow(*scene, true, 0, shown.kind == 0 ? uint8_t{0} : shown.stage, listed.stage);
    }
    if (garden) {
        if (ownHouseKind) {
            garden->gardenValueA = static_cast<int32_t>(value);
            garden->wetness = counter;
        }
        garden->potStyle = potKind;
        if (m_bOwnHouse) std::memcpy(garden->flowerSeeds, seeds, sizeof seeds);
    }
    const int percent = house_plants::PricePercent(priceClass);
    // The flag is spent by one list. It is tested after the stores are filled, so that list
    // updates the data and opens nothing.
    if (m_bSkipSheet) {
        m_bSkipSheet = 0;
        return;
    }
    const int selected = m_hooks.selectedPot ? m_hooks.selectedPot() : 0;
    PotRecord pot;
    if (!house_plants::ReadPot(m_bOwnHouse, selected, pot))
        return HpWarn(kFn, "selected pot " + std::to_string(selected) + " has no sheet");
    // In a love house's room the first byte tells a resident (1: the sheets) from a visitor.
    if (m_bRoom && sheetFlag != 1) return OfferWatering(selected, pot);
    if (pot.kind == 0) {
        const CPlayerInfo* own = HpOwn();
        const auto purse = [own](int32_t CPlayerInfo::*field) { return static_cast<uint32_t>(own ? own->*field : 0); };
        Replace(Sheet::Planting, [&] {
            return new CPlantDlg(static_cast<uint8_t>(selected), purse(&CPlayerInfo::mCoins), purse(&CPlayerInfo::gCoins),
                                 purse(&CPlayerInfo::goldLeaves), static_cast<uint8_t>(percent), peachFlag);
        });
    } else if (pot.stage == kHpRipe) {
        // `selected` is captured by value: the box is answered later, and another pot may be
        // selected by then.
        social::AskBox(social::kBoxYesNo, "您确定要收获该植物吗？", m_alive,
                       [this, selected](int answer) { OnHarvestConfirm(answer, selected); });
    } else {
        Replace(Sheet::Care, [&] { return new CPlantDoDlg(static_cast<uint8_t>(selected)); });
    }
}

// Reached for a visitor in the room, who is offered watering and no sheets. A ripe plant gives a
// notice, and an empty pot gives nothing at all.
void CHousePlantReplies::OfferWatering(int selected, const PotRecord& pot) {
    if (pot.stage == kHpRipe) return HpBox("你所选的植物已经成熟");
    if (pot.kind == 0) return;
    social::AskBox(social::kBoxYesNo, "你确定为所选植物浇水吗？", m_alive,
                   [this, selected](int answer) { OnWaterConfirm(answer, selected); });
}

// The answer goes to the pot the box asked about, whatever is selected by then.
void CHousePlantReplies::OnWaterConfirm(int answer, int selected) {
    if (answer != social::kAnswerYes || selected < 1) return;
    const CGardenStore* garden = CGardenStore::Instance();
    const CPlayerInfo* own = HpOwn();
    CMsg req(plant_sheet::MSG_PLANT_CARE_REQ);
    // The house flag is cut to one byte here, while the harvest request sends all four. Without a
    // garden store the flag and both tool bytes go out as 0.
    req << static_cast<uint8_t>(selected) << kHpWater << static_cast<uint8_t>(garden ? garden->houseFlag & 0xFF : 0)
        << uint8_t{0} << std::string(own ? own->name : "") << (garden ? garden->careTools[0] : uint8_t{0})
        << (garden ? garden->careTools[1] : uint8_t{0});
    SendToServer(req, 1);
}

void CHousePlantReplies::OnHarvestConfirm(int answer, int selected) {
    if (answer != social::kAnswerYes) return;
    PotRecord pot;
    // The pot is read again when the answer comes, so the kind sent is the one stored now and not
    // the one the question was asked about.
    if (!house_plants::ReadPot(m_bOwnHouse, selected, pot)) return;
    const CGardenStore* garden = CGardenStore::Instance();
    const uint32_t houseKind = garden ? garden->houseFlag : 0;
    const CPlayerInfo* own = HpOwn();
    const std::string name = own ? own->name : "";
    // Every sender of the own house writes one layout, the one a server reads: name, pot, kind,
    // the u32 house flag and a name. It is the care sheet's harvester's; the grow window's pick
    // writes the same (its empty name is the two zero bytes it ends with), and only this question
    // ever wrote the flag as one byte. The love house ends after the flag.
    CMsg req(kHpHarvestReq);
    req << name << static_cast<uint8_t>(selected) << pot.kind << houseKind;
    if (m_bOwnHouse) req << name;
    SendToServer(req, 1);
}

// Common end of a care done alone: the result sheet, then the scene's motion with its time stamp.
// The pot must have passed ValidPot before this call. The 0 given to the sheet sits where
// OnPlantRaise2Ack passes its `jointly` value.
void CHousePlantReplies::CareDone(uint8_t pot, uint8_t careKind, uint32_t points, uint32_t growth, uint8_t luck) {
    const auto index = static_cast<uint8_t>(pot - 1);
    Delete(Sheet::Care);
    Replace(Sheet::Result, [&] { return new CMyCheckoutDlg(points, 0, index, growth, luck); });
    if (CScene* scene = Scene()) HpSceneCared(*scene, m_bOwnHouse, index, careKind, true);
}

// Sorts the answer by care action: 1 and 2 open a mini game, 3 costs G coins, and 4 and 5 end in a
// result sheet or a notice. A refusal without a text changes nothing, not even the open care
// sheet.
void CHousePlantReplies::OnPlantCareAck(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPlantCareAck";
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn(kFn, "damaged care answer dropped");
    if (result != 0) {
        const char* text = HpRefusal(m_bRoom, kHpCareAck, result, house_plants::CareText(m_bOwnHouse, result));
        if (!text) return;
        Delete(Sheet::Care);
        return HpBox(text);
    }
    uint8_t pot = 0, action = 0, partner = 0, spare = 0, luck = 0, counter = 0;
    uint32_t points = 0, growth = 0;
    std::string name;
    msg >> pot >> action >> points >> growth >> partner >> luck >> spare >> spare;
    // The own house's tail is read before the damage check, so a message cut off there is dropped
    // before anything changes.
    if (m_bOwnHouse) msg >> counter >> name;
    if (msg.IsBad()) return HpWarn(kFn, "damaged care answer dropped");
    if (!ValidPot(pot, kFn)) return;
    if (m_bOwnHouse)
        if (CGardenStore* garden = CGardenStore::Instance()) garden->wetness = counter;
    const CPlayerInfo* own = HpOwn();
    // The name in the answer tells who watered. It is compared only in the own house, since no
    // name is read elsewhere.
    const bool ownWatering = m_bOwnHouse && own && name == own->name;
    switch (action) {
    case 1:
    case 2:
        // Both games go, not just the kind about to open, so a game of the other kind cannot stay
        // beside the new one.
        Delete(Sheet::WormGame);
        Delete(Sheet::Care);
        Delete(Sheet::PlantGame);
        if (action == 1)
            Replace(Sheet::WormGame, [&] { return new CWormGameDlg(pot, 0); });
        else
            Replace(Sheet::PlantGame, [&] { return new CPlantGameDlg(pot, 0); });
        return;
    case 3:
        CareDone(pot, 3, points, growth, luck);
        if (CPlayerInfo* payer = HpOwn()) payer->gCoins = BalanceAfter(payer->gCoins, -kHpFertiliseCost);
        return;
    case 4:
    case 5:
        // Action 5 is the own house's; elsewhere it leaves the switch and is logged below.
        if (action == 5 && !m_bOwnHouse) break;
        if (action == 4 && ownWatering) {
            Delete(Sheet::Care);
            Delete(Sheet::Result);
            return HpBox("浇水成功。");
        }
        // A room's visitor watered a resident's plant: the sheet of growth given.
        if (action == 4 && m_bRoom && partner != 1) {
            Delete(Sheet::Care);
            Replace(Sheet::OtherResult, [&] { return new COtherCheckoutDlg(points); });
            if (CScene* scene = Scene()) HpSceneCared(*scene, false, static_cast<uint8_t>(pot - 1), action, true);
            return;
        }
        // Left for this call are a watering in the love house itself, one by a room's resident
        // (partner 1), one under another name in the own house, and action 5 there.
        CareDone(pot, action, points, growth, luck);
        return;
    default: break;
    }
    HpWarn(kFn, "care action " + std::to_string(action) + " ignored");
}

void CHousePlantReplies::OnPlantInviteAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn("CHousePlantReplies::OnPlantInviteAck", "damaged invitation answer dropped");
    if (result != 0) return;
    Delete(Sheet::Care);
    social::AskBox(social::kBoxOkCancel, "您的邀请已发出，请等待,\n单击“取消”取消邀请", m_alive,
                   [this](int answer) { OnPlantInviteCancel(answer); });
}

void CHousePlantReplies::OnPlantInviteCancel(int answer) {
    if (answer == 2) SendToServer(CMsg(kHpInviteCancelReq), 1);
}

void CHousePlantReplies::OnPlantInviteNtf(CMsg& msg) {
    uint8_t first = 0, second = 0;
    msg >> first >> second;
    if (msg.IsBad()) return HpWarn("CHousePlantReplies::OnPlantInviteNtf", "damaged invitation dropped");
    // Kept until the box is answered, because OnPlantInviteAnswer has to send both bytes back.
    m_inviteBytes[0] = first;
    m_inviteBytes[1] = second;
    Delete(Sheet::Care);
    social::AskBox(social::kBoxYesNo, "愿意一起培育吗？", m_alive, [this](int answer) { OnPlantInviteAnswer(answer); });
}

// Any answer but yes is sent as 0, so a refusal reaches the server too.
void CHousePlantReplies::OnPlantInviteAnswer(int answer) {
    CMsg reply(kHpInviteAnswerReq);
    reply << uint8_t{answer == social::kAnswerYes ? uint8_t{1} : uint8_t{0}} << m_inviteBytes[0] << m_inviteBytes[1];
    SendToServer(reply, 1);
}

// Opens the game for raising together. The box on screen is closed only when something takes its
// place, a refusal's text or a game; an unknown code or game number leaves it standing.
void CHousePlantReplies::OnPlantRaiseAck(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPlantRaiseAck";
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn(kFn, "damaged raising answer dropped");
    if (result != 0) {
        const char* text = HpRefusal(m_bRoom, kHpRaiseAck, result, house_plants::RaiseText(result));
        if (!text) return;
        HpCloseBox();
        return HpBox(text);
    }
    uint8_t pot = 0, game = 0;
    msg >> pot >> game;
    if (msg.IsBad()) return HpWarn(kFn, "damaged raising answer dropped");
    if (game != 1 && game != 2) return;
    if (!ValidPot(pot, kFn)) return;
    HpCloseBox();
    // A game still held goes first, so no sheet stays registered unowned.
    if (game == 1)
        Replace(Sheet::WormGame, [&] { return new CWormGameDlg(pot, 1); });
    else
        Replace(Sheet::PlantGame, [&] { return new CPlantGameDlg(pot, 1); });
}

// Finishes a raising. The care tells which sheet goes, 1 the worm game and 2 the plant game, while
// a joint 3 or 4 closes the message box. Other care values still reach the pot's motion and the
// result sheet.
void CHousePlantReplies::OnPlantRaise2Ack(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPlantRaise2Ack";
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn(kFn, "damaged raising result dropped");
    if (result == -1 || result == -2) {
        Delete(Sheet::WormGame);
        Delete(Sheet::PlantGame);
        return HpBox(result == -1 ? "植物信息错误" : "培育失败");
    }
    if (result != 0) return;
    uint8_t pot = 0, care = 0, together = 0, spare = 0, luck = 0;
    uint32_t points = 0, growth = 0;
    msg >> pot >> care >> together >> spare >> points >> growth >> luck >> spare >> spare;
    if (msg.IsBad()) return HpWarn(kFn, "damaged raising result dropped");
    if (!ValidPot(pot, kFn)) return;
    const auto index = static_cast<uint8_t>(pot - 1);
    CScene* scene = Scene();
    const uint8_t jointly = together == 1 ? 1 : 0;
    // Stays false for a care that fits no branch below, such as 3 when not done jointly: the
    // motion still runs, but no care time is stamped.
    bool stamp = false;
    if (care == 1) {
        Delete(Sheet::WormGame);
        stamp = true;
    } else if (care == 2) {
        Delete(Sheet::PlantGame);
        stamp = true;
    } else if (jointly && (care == 3 || care == 4)) {
        HpCloseBox();
        stamp = true;
    }
    if (scene) HpSceneCared(*scene, m_bOwnHouse, index, care, stamp);
    Replace(Sheet::Result, [&] { return new CMyCheckoutDlg(points, jointly, index, growth, luck); });
}

// Shows what a harvest gave: mode 0 an item, mode 1 a numbered fruit, another mode no sheet. The
// pot's record is not changed here.
void CHousePlantReplies::OnPlantHarvestAck(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPlantHarvestAck";
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn(kFn, "damaged harvest answer dropped");
    if (result != 0) {
        const char* text = HpRefusal(m_bRoom, kHpHarvestAck, result, house_plants::HarvestText(m_bOwnHouse, result));
        if (!text) return;
        Delete(Sheet::Care);
        return HpBox(text);
    }
    uint8_t pot = 0, kind = 0, mode = 0, spare = 0;
    std::string unused;
    msg >> pot >> kind >> mode >> spare;
    if (m_bOwnHouse) msg >> unused;
    if (msg.IsBad()) return HpWarn(kFn, "damaged harvest answer dropped");
    // The room's scene shows the harvest on its pot.
    if (m_bRoom) {
        if (!ValidPot(pot, kFn)) return;
        if (CScene* scene = Scene()) scene->StartHarvestMotion(static_cast<uint8_t>(pot - 1));
    }
    // Tested ahead of the mode, so these four kinds show their text whatever the mode is. Kind 21
    // takes entry 21 - 19 = 2.
    if (m_bOwnHouse && kind >= 19 && kind <= 22) {
        Delete(Sheet::Care);
        Delete(Sheet::Harvest);
        return HpBox(kHpFlowerTexts[kind - 19]);
    }
    if (mode == 0) {
        // Must come before the product lookup: this kind's row holds 0, which would pass the test
        // for a negative result and open a sheet for item 0.
        if (kind == kHpPeachTree) {
            Delete(Sheet::Care);
            return HpBox("您收获了小桃树，获得了100经验值");
        }
        const int32_t product = house_plants::ProductItem(m_bOwnHouse, kind);
        if (product < 0) return HpWarn(kFn, "product of kind " + std::to_string(kind) + " unknown");
        Delete(Sheet::Care);
        Replace(Sheet::Harvest, [&] { return new CGetPlantDlg(static_cast<uint32_t>(product), kind, 0); });
        return;
    }
    if (mode == 1) {
        const int32_t fruit = house_plants::FruitNumber(kind);
        if (fruit == 0) return HpWarn(kFn, "fruit of kind " + std::to_string(kind) + " unknown");
        Delete(Sheet::Care);
        Replace(Sheet::Harvest, [&] { return new CGetPlantDlg(static_cast<uint32_t>(fruit), kind, 1); });
    }
}

// Updates a pot's kind, stage and growth and moves the scene on when the stage has risen. The
// stored needs are kept, which is why the record is read before it is written.
void CHousePlantReplies::OnPlantStateNtf(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPlantStateNtf";
    uint8_t pot = 0, kind = 0, stage = 0, skipped = 0, previous = 0;
    uint32_t growth = 0, skippedWord = 0;
    msg >> pot >> kind >> stage >> growth;
    for (int i = 0; i < 4; ++i) msg >> skipped;
    // The own house's notice carries five more bytes before the previous stage.
    if (m_bOwnHouse) msg >> skippedWord >> skipped;
    msg >> previous >> skipped;
    if (msg.IsBad()) return HpWarn(kFn, "damaged plant state dropped");
    if (!ValidPot(pot, kFn)) return;
    PotRecord r;
    if (!house_plants::ReadPot(m_bOwnHouse, pot, r)) return;
    r.kind = kind;
    r.stage = stage;
    r.growth = growth;
    r.allClear = HpAllClear(r.needs);
    house_plants::WritePot(m_bOwnHouse, pot, r);
    CScene* scene = Scene();
    if (stage <= previous || !scene) return;
    const auto index = static_cast<uint8_t>(pot - 1);
    // With previous 0 and stage 1 a plant is created; with previous 1 and stage 2 the existing one
    // grows between the two.
    if (stage == 1)
        HpSceneCreate(*scene, m_bOwnHouse, index);
    else
        HpSceneGrow(*scene, m_bOwnHouse, index, previous, stage);
}

void CHousePlantReplies::OnPlantDeleteAck(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPlantDeleteAck";
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn(kFn, "damaged removal answer dropped");
    if (result == -1) return HpBox("植物不存在，可能已收获或删除");
    if (result == -2) return HpBox("植物已成熟，不可删除");
    if (result != 0) return;
    uint8_t pot = 0, spare = 0;
    msg >> pot >> spare;
    if (msg.IsBad()) return HpWarn(kFn, "damaged removal answer dropped");
    if (!ValidPot(pot, kFn)) return;
    PotRecord r;
    if (!house_plants::ReadPot(m_bOwnHouse, pot, r)) return;
    if (CScene* scene = Scene()) HpSceneEmpty(*scene, m_bOwnHouse, static_cast<uint8_t>(pot - 1));
    HpReset(r);
    // HpReset leaves this flag alone, so it is set here to 255, which is neither of the two values
    // HpAllClear gives.
    r.allClear = 255;
    house_plants::WritePot(m_bOwnHouse, pot, r);
}

void CHousePlantReplies::OnPlantClaimAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HpWarn("CHousePlantReplies::OnPlantClaimAck", "damaged claim answer dropped");
    if (result != 0) return;
    uint32_t amount = 0;
    msg >> amount;
    if (msg.IsBad()) return HpWarn("CHousePlantReplies::OnPlantClaimAck", "damaged claim answer dropped");
    Delete(Sheet::Harvest);
    // A claim sheet still held goes first.
    Replace(Sheet::Claim, [&] { return new CLingQuDlg(amount); });
}

// Maps the pot item to kind 0, 1 or 2 and stores it in the room data and the garden store. An
// unknown item returns before either changes.
void CHousePlantReplies::OnPotKindNtf(CMsg& msg) {
    static constexpr const char* kFn = "CHousePlantReplies::OnPotKindNtf";
    uint32_t item = 0;
    msg >> item;
    if (msg.IsBad()) return HpWarn(kFn, "damaged pot kind dropped");
    uint8_t kind = 0;
    switch (item) {
    case 0: kind = 0; break;
    case 101053: kind = 1; break;
    case 101054: kind = 2; break;
    default: return HpWarn(kFn, "pot item " + std::to_string(item) + " ignored");
    }
    // The house's own pots, which the plant sheets, the information dialog and the scene read.
    if (CRoomMemberData* house = CRoomMemberData::Instance()) house->potKind = kind;
    if (CGardenStore* garden = CGardenStore::Instance()) garden->potStyle = kind;
    // The scene is given the kind plus one: item 101053 is kind 1 and arrives as 2.
    if (CScene* scene = Scene()) scene->RebuildPots(static_cast<uint8_t>(kind + 1));
}
