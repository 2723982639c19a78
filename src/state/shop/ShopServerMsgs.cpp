// The mall's own server messages: balances and the discount, the partner discount notice, the
// shopping-bag terms, vouchers, H coins, the upgrade offer, the worn outfit on the mannequin, and
// the answers to item use and space expansion. Each reads its whole message before it stores.
#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "platform/core/Gbk.h"
#include "platform/core/Time.h"
#include "scene/AvatarAssembly.h"
#include "scene/DressTable.h"
#include "sound/SoundPlayer.h"
#include "state/shop/StateShop.h"
#include "state/social/SocialBox.h"
#include "store/DodozStarMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Both requests are sent by the item-use answer: this one after a success, the item bag one after
// results 11 to 13.
constexpr uint16_t kShopWornOutfitReq = 5025;
constexpr uint16_t kShopItemBagReq = 7017;
constexpr uint32_t kShopPartnerNoticeMs = 6000;
constexpr size_t kShopBulletinBytes = 127;
// This kind in an expansion answer means the item space; any other kind is booked on the wardrobe.
constexpr int kShopItemBarKind = 400;
constexpr int kShopOfferSound = 296;

struct ShopCard {
    uint32_t id;
    // The price in tenths of the full one: 10 is the full price, so 7 charges 70 percent.
    float factor;
};
constexpr ShopCard kShopCards[] = {{100065, 7}, {100067, 9}, {100069, 0}, {100781, 3}, {100783, 5},
                                   {100785, 7}, {100787, 9}, {100790, 0}, {101036, 5}, {101037, 8}};

// It returns nothing, so a handler can log and leave in one return statement.
void ShopMsgDamaged(const CMsg& msg, const char* why = "short") {
    LOG_WARNING("CStateShop", "message " + std::to_string(msg.GetID()) + " dropped: " + why);
}

CPlayerInfo* ShopOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void ShopSetNumber(const char* name, int64_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name)))
        label->SetText(std::to_string(value));
}

void ShopShowBalances(const CPlayerInfo& own) {
    ShopSetNumber("Gmine", own.gCoins);
    ShopSetNumber("Mmine", own.mCoins);
    ShopSetNumber("Pmine", own.coinValue);
    ShopSetNumber("Jmine", own.goldLeaves);
}

const char* ShopItemUseText(int32_t result) {
    switch (result) {
    case -43: return "结婚道具只能情侣男方使用";
    case -42: return "已经使用过道具卡";
    case -41: return "已经举办过婚礼无法继续举办";
    case -40: return "当前已经是VIP了,不能使用该卡";
    case -36: return "变身卡已装备";
    case -35: return "该变身卡女生不能装备";
    case -34: return "该变身卡男生不能装备";
    case -32: return "有魅力徽章没领";
    case -31: return "有低级魅力任务没做";
    case -30: return "任务已完成";
    case -29: return "任务进行中";
    case -28: return "魅力等级不足不能接任务";
    case -27: return "魅力任务卡接了不能取消";
    case -26: return "没有情侣不能装备";
    case -25: return "男生不能装备";
    case -23: return "情侣登记证装备后就不能再卸下";
    case -8: return "佩戴情侣戒指失败，请检查您是否满足佩带该戒指的条件";
    case -7: return "夜卡只能在晚上17:00-凌晨5:00之间使用";
    case -6: return "日卡只能在凌晨5:00-晚上17:00之间使用";
    case -5: return "不能装备异性服装";
    case -4: return "物品栏位已满";
    case -3: return "没有该物品的信息";
    case -2: return "尚未达到物品装备等级";
    case 11: return "恭喜您获得小喇叭，请查收邮件";
    case 12: return "恭喜您获得红包，请查收邮件";
    case 13: return "恭喜您的活动点数增加1点";
    // An unlisted code gives an empty text, for which ShopBox opens the box without setting any
    // words.
    default: return "";
    }
}

void ShopBox(int kind, const std::string& text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // The box is opened before its text is set, so the text goes to the new box.
    ui->MessageBox(kind, 0, 0, false);
    if (!text.empty()) ui->SetMessageBoxString(text);
}

}  // namespace

void CStateShop::OnShopMessage(uint16_t id, CMsg& msg) {
    switch (id) {
    case 2001: OnXGUserInfoAck(); break;
    case 2087: OnXGBalanceAck(msg); break;
    case 5001: OnXGShopStateNtf(); break;
    case 5022: OnXGShopValueNtf(msg); break;
    case 5024: OnXGShoppingBagAck(msg); break;
    case 5026: OnXGWornOutfitAck(msg); break;
    case 5027: OnXGShopFlagNtf(msg); break;
    case 5029: OnXGShopRefreshAck(msg); break;
    case 7003: OnXGItemBag2Ack(msg); break;
    case 7009: OnXGExpandSpaceAck(msg); break;
    case 63443: OnXGVoucherInfoAck(msg); break;
    case CDodozStarMgr::MSG_ITEM_ACK:
        if (CDodozStarMgr* stars = CDodozStarMgr::Instance()) stars->OnMessage(msg);
        break;
    case rush::kGoodsAck: OnXGRushShopAck(msg); break;
    case rush::kTimeAck: OnXGRushShopTimeAck(msg); break;
    // An id without a case of its own is passed on to the social handler, so a new shop message
    // needs a case above.
    default: OnShopSocialMessage(msg); break;
    }
}

float CStateShop::DiscountFactor(uint32_t card, bool petOut, uint8_t partnerState, int32_t partnerValue,
                                 uint8_t& partnerFlag) {
    // A listed card wins over the partner discount even where the partner's would be lower, and it
    // clears the partner flag.
    for (const ShopCard& c : kShopCards) {
        if (c.id != card) continue;
        partnerFlag = 0;
        return c.factor;
    }
    if (petOut && partnerState == 0) {
        partnerFlag = 1;
        // The partner value is a percentage and the factor counts tenths: 85 becomes 8.5. Only
        // state 0 with a pet out gets this far.
        return static_cast<float>(partnerValue) * 0.1f;
    }
    return 10.0f;
}

void CStateShop::UpdateDiscount() {
    const CPlayerInfo* own = ShopOwn();
    if (!own) return;
    // The factor depends on the card, the pet and the partner state, so the handlers that store or
    // announce any of these call this again afterwards.
    m_discount = DiscountFactor(static_cast<uint32_t>(own->valueEnd2), own->currentPet != nullptr,
                                m_partnerDiscountState, m_partnerDiscount, m_partnerDiscountFlag);
}

void CStateShop::OnXGBalanceAck(CMsg& msg) {
    uint32_t words[4] = {};
    uint32_t leaves = 0;
    msg >> words[0] >> words[1] >> words[2] >> words[3] >> leaves;
    // One test after all the reads is enough, since nothing has been stored yet; a short message
    // leaves the player's balances whole.
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    CPlayerInfo* own = ShopOwn();
    if (!own) return;
    own->SetBalances(words);
    own->goldLeaves = static_cast<int32_t>(leaves);
    ShopShowBalances(*own);
    UpdateDiscount();
}

// The message itself carries nothing that is read here; the labels, the discount and the mannequin
// are taken from the player's current data.
void CStateShop::OnXGUserInfoAck() {
    CPlayerInfo* own = ShopOwn();
    if (!own) return;
    ShopShowBalances(*own);
    UpdateDiscount();
    RebuildOwnAvatarView();
    // While a pet is being previewed, both pet pointers stay as they are, so the preview is not
    // replaced.
    if (!m_petPreviewed) m_ownPet = m_shownPet = own->currentPet;
}

void CStateShop::OnXGShopValueNtf(CMsg& msg) {
    uint8_t state = 0;
    int32_t value = 0;
    msg >> state >> value;
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    // A percentage of the full price: outside 0 to 100 it would price below nothing or above full.
    if (value < 0 || value > 100) return ShopMsgDamaged(msg, "partner discount outside 0 to 100");
    m_partnerDiscountState = state;
    m_partnerDiscount = value;
    m_partnerNoticeTime = plat::timeGetTime();
    // This only arms the notice; StepPartnerNotice shows it later. Another message before then
    // restarts the delay and replaces the state that picks the text.
    m_partnerNoticePending = 1;
    UpdateDiscount();
}

void CStateShop::StepPartnerNotice(uint32_t now) {
    if (!m_partnerNoticePending || now - m_partnerNoticeTime <= kShopPartnerNoticeMs) return;
    // The flag is cleared before the state is looked at, so state 0 uses up the notice without a
    // box.
    m_partnerNoticePending = 0;
    if (m_partnerDiscountState == 1)
        ShopBox(1, "您距离上次伙伴打折消费未满24小时，无法再次使用伙伴打折 ");
    else if (m_partnerDiscountState == 2)
        ShopBox(1, "您的伙伴行动力不高于50，无法再次打折 ");
}

void CStateShop::OnXGShopFlagNtf(CMsg& msg) {
    uint8_t value = 0;
    msg >> value;
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    m_upgradeDiscount = value;
    // Zero is stored as well, which withdraws an earlier offer, but it opens no box and plays no
    // sound.
    if (value == 0) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(16, 0, 0, false);
        // The value is a percentage shown in tenths: 85 is passed as 8.5.
        ui->ShowDiscount(static_cast<float>(value) / 10.0f);
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kShopOfferSound);
}

void CStateShop::OnXGShopRefreshAck(CMsg& msg) {
    int32_t result = 0, coins = 0;
    msg >> result;
    // The amount follows only a zero result. Reading it in other cases would mark a good message
    // as bad.
    if (result == 0) msg >> coins;
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    if (result != 0) return;
    // Only the label changes; the amount is not kept on the player, and a negative one is shown as
    // 0.
    ShopSetNumber("Hmine", std::max(coins, 0));
}

void CStateShop::OnXGVoucherInfoAck(CMsg& msg) {
    int32_t result = 0;
    uint8_t count = 0;
    msg >> result;
    if (result == 0) msg >> count;
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    // A refused request counts as no vouchers, so an older count does not linger.
    m_voucherCount = result == 0 ? count : 0;
}

void CStateShop::OnXGShoppingBagAck(CMsg& msg) {
    uint8_t rate = 0;
    uint32_t threshold = 0;
    std::string bulletin;
    msg >> rate >> threshold >> bulletin;
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    m_bagRate = rate;
    m_bagThreshold = threshold;
    // The limit counts bytes, not characters. A Chinese character takes two bytes in GBK, so at
    // most 63 of them fit into 127.
    m_bagBulletin = plat::CutGbk(bulletin, kShopBulletinBytes);
}

// The lists changed: the shown list again, the catalogue-wait flag and the box left alone.
void CStateShop::OnXGShopStateNtf() { RefreshListRange(); }

void CStateShop::OnXGWornOutfitAck(CMsg& msg) {
    int32_t count = 0;
    msg >> count;
    // A server list is never longer than a few dozen items; a count past the message is damage.
    if (msg.IsBad() || count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / 4)
        return ShopMsgDamaged(msg, "bad count");
    // The count has been held against the remaining bytes at four per id, so 40 bytes allow no
    // more than 10 ids. A damaged count therefore cannot ask for a huge vector.
    std::vector<uint32_t> ids(static_cast<size_t>(count));
    for (uint32_t& id : ids) msg >> id;
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    CPlayerInfo* own = ShopOwn();
    if (!own) return;
    // The message is a full list and not a change, so slots it does not name must lose their old
    // item.
    std::fill(std::begin(own->wornItems), std::end(own->wornItems), CPlayerInfo::EMPTY_ID);
    for (uint32_t id : ids) {
        // An id the table lacks, or a kind outside the 21 slots, has no place: skipped.
        const ItemRecord* record = GetDressTable().Find(static_cast<int32_t>(id));
        // The remainder drops the gender part: 150 becomes 50 and lands in slot 2.
        const int slot = record ? shop::SlotOfCode(record->slot % 100) : -1;
        if (slot < 0) continue;
        // If two ids share a slot, the later one in the message stays.
        own->wornItems[slot] = static_cast<int32_t>(id);
    }
    own->FillDefaultParts();
    // The view is built from the player's worn items, so this has to follow the last change to
    // them.
    RebuildOwnAvatarView();
}

void CStateShop::RebuildOwnAvatarView() {
    CPlayerInfo* own = ShopOwn();
    Ctl2D::CCtlAvtShow* view = m_personViews[m_gender];
    if (!own || !view) return;
    // The pack is chosen before either branch builds an avatar.
    SelectPack("Datas\\Avatar.bin");
    const uint8_t ownGender = own->gender != 0 ? 1 : 0;
    CAvatar* avatar = nullptr;
    if (m_gender == ownGender) {
        avatar = CreateAvatarFromPlayer(*own, false, true, false);
    } else {
        // The other gender cannot wear the player's clothes, so a temporary player in the default
        // body stands in for the build.
        CPlayerInfo body;
        body.Clear();
        body.gender = m_gender;
        shop::DefaultBody(m_gender, body.wornItems);
        avatar = CreateAvatarFromPlayer(body, false, true, false);
    }
    // If no avatar could be built, the view keeps its model, and the motion, flags and angles
    // below are still set.
    if (avatar) view->SetModel(avatar, m_gender);
    view->SetMotion(21, true);
    // The flags come from the player's own clothes whichever gender is shown, the same rule Reset
    // follows.
    m_outfitModel.SetLayering(m_gender, own->wornItems);
    view->SetYaw(-30);
    view->SetPitch(-10);
}

void CStateShop::OnXGItemBag2Ack(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    if (result == 0) {
        int32_t count = 0;
        msg >> count;
        if (msg.IsBad() || count < 0) return ShopMsgDamaged(msg, "bad count");
        // The entries are read only to prove the message complete, and their values are dropped.
        // Stopping at the first bad read keeps a damaged count from looping on.
        for (int32_t i = 0; i < count && !msg.IsBad(); ++i) {
            uint16_t slot = 0, amount = 0, tail = 0;
            uint32_t item = 0;
            std::string a, b;
            msg >> slot >> item >> amount >> a >> b >> tail;
        }
        if (msg.IsBad()) return ShopMsgDamaged(msg);
        // The answer does not change the worn clothes here; a fresh worn list is requested
        // instead, and OnXGWornOutfitAck applies such a list.
        SendToServer(CMsg(kShopWornOutfitReq), 1);
        return;
    }
    // Result -1 is passed over silently. Other nonzero results open a box, even those without a
    // text.
    if (result == -1) return;
    ShopBox(1, ShopItemUseText(result));
    // Results 11 to 13 are the good news texts, so the item bag is requested again after them.
    if (result >= 11 && result <= 13) SendToServer(CMsg(kShopItemBagReq), 1);
}

void CStateShop::OnXGExpandSpaceAck(CMsg& msg) {
    int32_t kind = 0, result = 0, cost = 0, size = 0;
    msg >> kind >> result;
    // Cost and size are sent only with a success, so they are read only then.
    if (result == 0) msg >> cost >> size;
    if (msg.IsBad()) return ShopMsgDamaged(msg);
    if (result != 0) return ShopBox(1, "G币不足或空间已达到最大数量，购买空间失败");
    CPlayerInfo* own = ShopOwn();
    std::string text = "花费 " + std::to_string(cost) + " G币\r\n";
    const uint16_t newSize = static_cast<uint16_t>(size & 0xFFFF);
    if (kind == kShopItemBarKind) {
        if (own) own->itemCapacity = newSize;
        text += "道具空间增加到" + std::to_string(size) + "格";
    } else {
        if (own) own->clothesCapacity = newSize;
        text += social::Format("衣柜容量已扩充至%d格", size);
    }
    // Without an own player nothing is booked, but the box still reports the cost and the new
    // size.
    if (own) {
        // Balances are worked in 64 bits: a cost above the balance must not wrap.
        const int64_t left = int64_t{own->gCoins} - int64_t{cost};
        // A balance of 100 and a cost of 300 leave -200, which is stored as it is; the clamp acts
        // only outside the 32-bit range.
        own->gCoins = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
        ShopSetNumber("Gmine", own->gCoins);
    }
    ShopBox(1, text);
}
