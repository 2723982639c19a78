// The item bag's answers to its uses: each message is read whole before anything changes, shows
// its notice and asks the server again for what it changed.
#include <cstdint>
#include <cstdio>
#include <string>

#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/CoinBalance.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/bag/ItemUseTexts.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Gbk.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// The effect played for a chest result of 0, whichever form the reward takes.
constexpr int kReplyChestSound = 65;
// The one item whose in-use byte OnActionAck picks out of the listed records.
constexpr uint32_t kReplyEmoteCard = 100985;
// Using this item makes the answer carry one more u16 at its end, the new wardrobe size.
constexpr uint32_t kReplyWardrobeCard = 100866;
// u16 slot, u32 id, u16 count, two empty texts, u16 level, u8 in use.
constexpr size_t kReplyRecordMinBytes = 2 + 4 + 2 + 2 + 2 + 2 + 1;
// The byte limit for names that come from the server, applied before they go into the award box or
// the sale question.
constexpr size_t kReplyNameBytes = 50;

// Null when there is no player manager or no own player yet, so each caller tests the result
// before touching the record.
CPlayerInfo* ReplyOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// The pot the house's member data names (the roommate's, when it refuses a second pot).
uint8_t ReplyRoommatePot() {
    // Without house data the kind is 0, for which RoommatePotRefusal has no text.
    const CRoomMemberData* house = CRoomMemberData::Instance();
    return house ? house->potKind : 0;
}

// Opens box kind 1, a plain notice whose answer nobody waits for. The sale offer opens kind 3
// itself because it needs the answer.
void ReplyNotice(const std::string& text) { OpenNoticeBox(1, text); }

// Sends a request that is only its id. It serves the user info and bag list requests, which carry
// no body here.
void ReplyAsk(uint16_t id) { SendToServer(plat::CMsg(id), 1); }

// Unlike the requests ReplyAsk sends, the wardrobe list request has a body, a single u32 of 0.
void ReplyAskWardrobe() {
    plat::CMsg wardrobe(CItemDlg::MSG_WARDROBE_LIST_REQ);
    wardrobe << uint32_t{0};
    SendToServer(wardrobe, 1);
}

// The use answer draws with the avatar pack; the bag's own pack comes back after it.
struct ReplyAvatarPack {
    // The switch is tied to scope, so every return of OnActionAck, the early ones included, puts
    // the UI pack back.
    ReplyAvatarPack() { SelectPack("Datas\\avatar.bin"); }
    ~ReplyAvatarPack() { SelectPack("Datas\\UI.bin"); }
    // Not copyable, because the destructor of a copy would select the UI pack while the first
    // guard still needs the avatar pack.
    ReplyAvatarPack(const ReplyAvatarPack&) = delete;
    ReplyAvatarPack& operator=(const ReplyAvatarPack&) = delete;
};

}  // namespace

// Dispatches one server message by id. True means the message was taken, even when its handler
// found it damaged and dropped it; false means nothing was read from it, so the caller can still
// offer it elsewhere. A new answer needs both its handler and a case here.
bool CItemDlg::OnUseReply(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_ITEM_ACTION_ACK: OnActionAck(msg); return true;
    case MSG_ITEM_DELETE_ACK: OnDeleteAck(msg); return true;
    case MSG_BAG_SPACE_BUY_ACK: OnBagSpaceAck(msg); return true;
    case MSG_REWARD_VALUE_NTF: OnRewardValueNtf(msg); return true;
    case MSG_SNOWFLAKE_EXCHANGE_ACK: OnSnowflakeExchangeAck(msg); return true;
    case MSG_PLAYER_PHOTO_NTF: OnPlayerPhotoNtf(msg); return true;
    case MSG_CONSTELLATION_CARD_ACK: OnConstellationCardAck(msg); return true;
    case MSG_CONSTELLATION_SPIRIT_NTF: OnConstellationSpiritNtf(msg); return true;
    case MSG_RICE_BALL_ACK: OnRiceBallAck(msg); return true;
    case MSG_ALCHEMY_MATERIAL_NTF: OnAlchemyMaterialNtf(msg); return true;
    case MSG_TREASURE_CHEST_ACK: OnTreasureChestAck(msg); return true;
    case MSG_REWARD_ITEM_NTF: OnRewardItemNtf(msg); return true;
    // The message named as a renewal answer is handled as the offer to buy the selected item.
    case MSG_ITEM_RENEW_ACK: OnSaleOffer(msg); return true;
    default: return false;
    }
}

// --- 7003 -----------------------------------------------------------------------------------------

void CItemDlg::OnActionAck(plat::CMsg& msg) {
    // Declared first so that it is destroyed last, after the notices and the panel change below.
    ReplyAvatarPack pack;
    // The answer does not say which item was used, so the id comes from SetPendingKindItem. With
    // none pending, -1 becomes 4294967295, which matches no text row, and so no item-specific text
    // or trailing field applies.
    const uint32_t used = static_cast<uint32_t>(pendingKindItemId);
    int32_t result = 0;
    msg >> result;
    // From here the flag gathers every reading failure, and nothing but locals changes until the
    // whole message has been checked.
    bool damaged = msg.IsBad();
    // The emote card's state, when the answer lists it.
    int emoteState = -1;
    // These two stay 0 unless the used item makes the answer carry them.
    int32_t drinkValue = 0;
    uint16_t wardrobeSize = 0;
    if (!damaged && result == 0) {
        uint32_t count = 0;
        msg >> count;
        // Bounds the count by what the remaining bytes can hold at 15 bytes a record: with 100
        // bytes left, 6 records pass and 7 count as damaged. A wild count therefore never starts
        // the loop.
        damaged = msg.IsBad() || count > msg.GetRemaining() / kReplyRecordMinBytes;
        for (uint32_t i = 0; !damaged && i < count; ++i) {
            uint16_t slot = 0, pieces = 0, level = 0;
            uint32_t itemId = 0;
            std::string validity, name;
            uint8_t inUse = 0;
            // Every field must be read in this order to reach the next record, although only the
            // id and the in-use byte are kept.
            msg >> slot >> itemId >> pieces >> validity >> name >> level >> inUse;
            damaged = msg.IsBad();
            if (!damaged && itemId == kReplyEmoteCard) emoteState = inUse;
        }
        // The trailing fields depend on the item used. An i32 follows the records for a drink, and
        // a u16 for the wardrobe card; the ids differ, so at most one is read. A nonempty
        // DrinkName is the test for a drink.
        if (!damaged && *item_use_texts::DrinkName(used) != '\0') msg >> drinkValue;
        if (!damaged && used == kReplyWardrobeCard) msg >> wardrobeSize;
        damaged = damaged || msg.IsBad();
    }
    // The answer arrived: the bag takes input again whatever it says.
    LockLayer(false);
    // The slot is taken and reset before the early returns, so a refused or damaged use cannot
    // leave it behind to steer the panel after a later one. The pending item id is not reset here.
    const uint16_t kindSlot = pendingKindSlot;
    pendingKindSlot = CBagItem::NO_BAG_SLOT;
    if (damaged) {
        LOG_WARNING("CItemDlg::OnActionAck", "damaged use answer dropped");
        return;
    }
    // This result ends the use silently: no notice and no new requests.
    if (result == -1) return;
    if (result != 0) {
        // Results 11 to 13 are nonzero but report a gain, so the mail table is tried first and a
        // hit also asks for the bag again. Of the rest, -21 needs the roommate's pot kind to
        // choose its text, and the others come from the refusal table.
        const char* text = item_use_texts::ActionMailNotice(result);
        if (*text != '\0') ReplyAsk(MSG_ITEM_BAG_REQ);
        else if (result == -21) text = item_use_texts::RoommatePotRefusal(ReplyRoommatePot());
        else text = item_use_texts::ActionRefusal(result);
        ReplyNotice(text);
        return;
    }
    CPlayerInfo* own = ReplyOwn();
    // The mood card follows the item just used only while its flag is set. With the flag at 0, or
    // no positive pending id, the field is cleared to 0.
    if (own) own->moodCard = own->moodCardFlag != 0 && pendingKindItemId > 0 ? pendingKindItemId : 0;
    // Sent after every successful use, whatever the item, with the player's own name or an empty
    // text when there is no own player.
    plat::CMsg birthday(MSG_BIRTHDAY_CARD_REQ);
    birthday << std::string(own ? own->name : "");
    SendToServer(birthday, 1);
    // -1 means the answer did not list the emote card, and the stored state is kept. A listed card
    // with byte 0 clears item100985; any other byte sets it to 100985.
    if (own && emoteState >= 0) {
        own->item100985State = emoteState;
        own->item100985 = emoteState != 0 ? static_cast<int32_t>(kReplyEmoteCard) : 0;
    }
    // The item's notices are split around the panel change: this text and the drink's come before
    // it, UseNoticeAfter and the wardrobe size after it. An item without a row shows nothing.
    if (*item_use_texts::UseNoticeBefore(used) != '\0') ReplyNotice(item_use_texts::UseNoticeBefore(used));
    if (*item_use_texts::DrinkName(used) != '\0') ReplyNotice(item_use_texts::DrinkNotice(used, drinkValue));
    // The panel is refilled by the record answer asked for below.
    if (item_bag::IsMotionCardSlot(kindSlot) || item_bag::IsPersonalCardSlot(kindSlot)) {
        // True opens the motion cards and false the personal ones, since one of the two tests has
        // already passed.
        ShowCardMode(item_bag::IsMotionCardSlot(kindSlot));
    } else {
        // Any other slot returns the panel to the item kinds. The card controls, both mode flags
        // and the page total have to change together, or the panel would show one mode with the
        // page count of another.
        for (const char* hidden : {"MotionCard", "PreCard", "CloseCard"}) HideControl(hidden);
        showMCards = showPCards = false;
        SetLabelText("ItemEquippedTotalPage", std::to_string(inUsePageCount));
    }
    if (*item_use_texts::UseNoticeAfter(used) != '\0') ReplyNotice(item_use_texts::UseNoticeAfter(used));
    if (used == kReplyWardrobeCard) ReplyNotice("衣柜容量已扩充至" + std::to_string(wardrobeSize) + "格");
    // The use may have changed the player's values as well as the items, so both are fetched again
    // instead of being worked out here.
    ReplyAsk(MSG_USER_INFO_REQ);
    ReplyAsk(MSG_ITEM_BAG_REQ);
}

// --- delete, bag space --------------------------------------------------------------------------

void CItemDlg::OnDeleteAck(plat::CMsg& msg) {
    // The byte starts at 0, which is also the success value, so the IsBad test must come with it:
    // an empty message would otherwise count as a deletion.
    uint8_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    ReplyAsk(MSG_ITEM_BAG_REQ);
    MarkCabinet(-1);
    DisableControl("DeleteItem");
    // Index, id and slot describe one selection and are cleared together. The deleted item must
    // not stay selected while the new bag list is on its way, and the delete button goes off with
    // it.
    selectedIndex = -1;
    selectedItemId = item_bag::kNoItem;
    selectedSlot = CBagItem::NO_BAG_SLOT;
}

void CItemDlg::OnBagSpaceAck(plat::CMsg& msg) {
    // Gives "BuyItemSlot" back. The size the server reports holds whoever bought it (the full-bag
    // notice buys space too), so an answer of no purchase of ours is still shown.
    bagSpaceBuy.TakeAnswer();
    // Cost and size follow only a result of 0. A size above 65535 is treated as damage because
    // itemCapacity is 16 bits wide: 65536 would be stored as 0.
    uint32_t kind = 0, cost = 0, size = 0;
    int32_t result = 0;
    msg >> kind >> result;
    if (!msg.IsBad() && result == 0) msg >> cost >> size;
    if (msg.IsBad() || (result == 0 && size > 0xFFFF)) {
        LOG_WARNING("CItemDlg::OnBagSpaceAck", "damaged bag space answer dropped");
        return;
    }
    if (result != 0) {
        ReplyNotice("G币不足或空间已达到最大数量，购买空间失败");
        return;
    }
    CPlayerInfo* own = ReplyOwn();
    // Capacity, page total and notice change only for kind 400. The cost below is taken off for
    // any kind that succeeded.
    if (kind == kBagSpaceKind) {
        if (own) own->itemCapacity = static_cast<uint16_t>(size);
        bagPageCount = item_bag::BagPageCount(static_cast<int32_t>(size));
        char pages[16];
        // Pads the page total to two digits, so 5 pages read "05".
        std::snprintf(pages, sizeof pages, "%02d", bagPageCount);
        SetLabelText("ItemTotalPage", pages);
        ReplyNotice("花费 " + std::to_string(cost) + " G币\r\n" + "道具空间增加到" + std::to_string(size) + "格");
    }
    // The cost is widened before it is negated, since negating it as a u32 would wrap: 100 would
    // become 4294967196 instead of -100.
    if (own) own->gCoins = BalanceAfter(own->gCoins, -int64_t{cost});
    ShowMoneyG();
}

// --- reward notices -------------------------------------------------------------------------------

void CItemDlg::OnRewardValueNtf(plat::CMsg& msg) {
    // A value follows the kind except for kind 3, whose text has no number. Reading one there
    // would run past the end and mark a good notice as damaged.
    int32_t result = 0;
    uint8_t kind = 0;
    uint32_t value = 0;
    msg >> result;
    if (result == 0) {
        msg >> kind;
        if (kind != 3) msg >> value;
    }
    if (msg.IsBad()) {
        LOG_WARNING("CItemDlg::OnRewardValueNtf", "damaged reward notice dropped");
        return;
    }
    if (result == 0) {
        ReplyNotice(item_use_texts::RewardValueNotice(kind, value));
        LockLayer(false);
        // Only a granted reward changes the bag, so the refusal below shows its notice and unlocks
        // without asking for the list.
        ReplyAsk(MSG_ITEM_BAG_REQ);
    } else if (result == -1) {
        ReplyNotice("你的身份是侍从，此卡不能装备");
        LockLayer(false);
    }
}

// Result 0 unlocks the layer and refreshes the bag; result 1, too few snowflakes, unlocks it but
// leaves the list alone because nothing was spent.
void CItemDlg::OnSnowflakeExchangeAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        ReplyNotice("您兑换的奖品已经发送到邮箱中");
        LockLayer(false);
        ReplyAsk(MSG_ITEM_BAG_REQ);
    } else if (result == 1) {
        ReplyNotice("雪花数量不到10片，不能兑换");
        LockLayer(false);
    }
}

void CItemDlg::OnPlayerPhotoNtf(plat::CMsg& msg) {
    uint32_t id = 0;
    msg >> id;
    if (msg.IsBad()) return;
    // The background card stays on the player's record: the bag shows it again when it reopens.
    CPlayerInfo* own = ReplyOwn();
    if (!own) return;
    // The id is stored as a signed 32-bit value, so only 1 to 2147483647 counts as a card. Both 0
    // and 4294967295 clear the card, and the flag is set or cleared along with the id.
    const bool card = id != 0xFFFFFFFF && id != 0 && id <= INT32_MAX;
    own->backgroundCard = card ? static_cast<int32_t>(id) : 0;
    own->backgroundCardFlag = card ? 1 : 0;
}

// A refusal changes nothing and asks for nothing. A success refreshes the wardrobe as well as the
// bag.
void CItemDlg::OnConstellationCardAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result != 0) {
        ReplyNotice("使用失败！每周你只能使用一次本道具！");
        return;
    }
    ReplyNotice("使用成功！本周每个模式星座精灵获得上限增加20，本周星座精灵获得总上限增加200！");
    ReplyAskWardrobe();
    ReplyAsk(MSG_ITEM_BAG_REQ);
}

// The kind and the number of spirits are present only with result 0. Result 3 is the carrying
// limit and has a notice of its own; other failures, and successes of a kind other than 203, pass
// without one.
void CItemDlg::OnConstellationSpiritNtf(plat::CMsg& msg) {
    int32_t result = 0;
    uint8_t kind = 0;
    uint32_t spirits = 0;
    msg >> result;
    if (result == 0) msg >> kind >> spirits;
    if (msg.IsBad()) {
        LOG_WARNING("CItemDlg::OnConstellationSpiritNtf", "damaged spirit notice dropped");
        return;
    }
    if (result == 3) {
        ReplyNotice("对不起，因为您已经达到携带精灵的上限，无法继续获得！");
        return;
    }
    if (result != 0 || kind != 203) return;
    ReplyNotice("恭喜您，万能聚精卡已成功帮您聚集" + std::to_string(spirits) + "个星座精灵！");
    ReplyAskWardrobe();
    ReplyAsk(MSG_ITEM_BAG_REQ);
}

void CItemDlg::OnRiceBallAck(plat::CMsg& msg) {
    uint32_t itemId = 0;
    msg >> itemId;
    if (msg.IsBad()) return;
    // The notices cover these three ids only. Any other id shows nothing, but the bag list is
    // still asked for.
    if (itemId == 101148) ReplyNotice("您已吃了勇气饭团恭喜获得100点经验");
    else if (itemId == 101149) ReplyNotice("您已吃了帅气饭团恭喜获得3点魅力值");
    else if (itemId == 101241) ReplyNotice("您已吃了勇气饭团恭喜获得10000点经验");
    ReplyAsk(MSG_ITEM_BAG_REQ);
}

void CItemDlg::OnAlchemyMaterialNtf(plat::CMsg& msg) {
    uint32_t material = 0;
    msg >> material;
    if (msg.IsBad()) return;
    // An id outside the material table still gives a full sentence, because the lookup falls back
    // to a default name instead of an empty or null one.
    ReplyNotice(std::string("恭喜获得炼金素材") + item_use_texts::AlchemyMaterialName(material) + ",请去炼金手册查看");
    ReplyAsk(MSG_ITEM_BAG_REQ);
}

// The code is read only with result 0, and any other result is ignored without a notice.
void CItemDlg::OnRewardItemNtf(plat::CMsg& msg) {
    int32_t result = 0;
    uint32_t code = 0;
    msg >> result;
    if (result == 0) msg >> code;
    if (msg.IsBad() || result != 0) return;
    const char* name = item_use_texts::RewardItemName(code);
    // RewardItemName returns null for a code it does not list; the notice then shows the number
    // itself, so the player has something to quote to support.
    if (name) ReplyNotice(std::string("恭喜您获得") + name + " 请去邮件中查看");
    else ReplyNotice("恭喜您获得奖励物品(编号" + std::to_string(code) + ")，请去邮件中查看，如有疑问请联系客服");
    ReplyAsk(MSG_ITEM_BAG_REQ);
}

// --- 7016 -----------------------------------------------------------------------------------------

void CItemDlg::OnTreasureChestAck(plat::CMsg& msg) {
    // A result of 0 is followed by a form byte that decides the rest. Form 0 carries an item, its
    // name, a count and coins; form 1 carries a value kind, a value and coins. Two u16 fields of
    // form 0 are read into the same variable and not used, only to reach the coins behind them.
    uint8_t result = 0, form = 0, valueKind = 0;
    uint32_t itemId = 0, value = 0;
    uint16_t first = 0, dropped = 0, coins = 0;
    std::string name;
    msg >> result;
    if (result == 0) {
        msg >> form;
        if (form == 0) msg >> itemId >> name >> first >> dropped >> dropped >> coins;
        else if (form == 1) msg >> valueKind >> value >> coins;
    }
    // Even a damaged answer ends the wait, so the layer is unlocked before returning; otherwise
    // the bag would go on refusing input.
    if (msg.IsBad()) {
        LOG_WARNING("CItemDlg::OnTreasureChestAck", "damaged chest answer dropped");
        LockLayer(false);
        return;
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    switch (result) {
    case 0:
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kReplyChestSound);
        // Form 0 with an item opens the award box and then fills it. Form 0 with kNoItem means the
        // chest held coins only. Form 1 shows a notice only when its value kind has a word.
        if (form == 0 && itemId != item_bag::kNoItem) {
            if (ui) {
                ui->MessageBox(9, 1, 0, false);
                ui->ShowBoxAward(static_cast<int32_t>(itemId), plat::CutGbk(name, kReplyNameBytes), first, static_cast<int16_t>(coins));
            }
        } else if (form == 0) {
            ReplyNotice("您已获得G币" + std::to_string(coins));
        } else if (form == 1 && item_use_texts::ChestValueWord(valueKind)) {
            ReplyNotice(std::string("您已获得") + item_use_texts::ChestValueWord(valueKind) + std::to_string(value) + "点以及G币" +
                        std::to_string(coins));
        }
        // The detail panel is emptied after every opened chest; the failures below leave it as it
        // was.
        ClearDetail();
        break;
    case 1:
        if (ui) ui->MessageBox(17, 1, 0, false);
        break;
    case 2: ReplyNotice("请去物品商店购买对应的钥匙"); break;
    case 4: ReplyNotice("道具信息错误"); break;
    case 5:
    case 6: ReplyNotice("保存物品失败"); break;
    case 8:
        if (ui) ui->MessageBox(18, 1, 0, false);
        break;
    // A result without a case shows nothing but still reaches the requests and the unlock below.
    default: break;
    }
    // Runs for each undamaged result, failures included, so the money and the item list shown
    // match the server again.
    ReplyAsk(MSG_USER_INFO_REQ);
    ReplyAsk(MSG_ITEM_BAG_REQ);
    LockLayer(false);
}

// --- 5007: the sale offer -------------------------------------------------------------------------

// The offer sells the item selected when it arrives, found again by slot and id on OK; with no
// selection (or one a refresh took) nothing is sold.
void CItemDlg::OnSaleOffer(plat::CMsg& msg) {
    int32_t result = 0;
    std::string name;
    uint32_t price = 0;
    msg >> result;
    if (result == 0) msg >> name >> price;
    if (msg.IsBad()) {
        LOG_WARNING("CItemDlg::OnSaleOffer", "damaged sale offer dropped");
        return;
    }
    const CBagItem* selected = GetSelectedItem();
    // The item under the selection must still be the one the player picked; its id is compared
    // because a refresh can put another record at the same index.
    if (result != 0 || !selected || selected->itemId != selectedItemId) return;
    // Held until the server confirms the sale, and set back to 0 when the player declines or the
    // item is gone by then.
    pendingSaleCoins = price;
    // Slot and id are copied because the pointer leads into the page's records, which a bag
    // refresh may rebuild while the question is open.
    const uint16_t slot = selected->bagSlot;
    const uint32_t itemId = selected->itemId;
    CNoticeDlg* box = OpenNoticeBox(3, plat::CutGbk(name, kReplyNameBytes) + "出售价格：" + std::to_string(price) + "G币");
    if (box)
        box->AddResultCallback(
            MakeGuardedAnswer(alive, [this, slot, itemId](int answer) { OnSaleAnswer(answer, slot, itemId); }));
}

// Runs when the question is answered, possibly long after the offer. Anything but OK cancels, and
// so does a selection that has changed meanwhile; both clear the pending coins so that they are
// not credited to another sale.
void CItemDlg::OnSaleAnswer(int answer, uint16_t bagSlot, uint32_t itemId) {
    if (answer != CNoticeDlg::ANSWER_OK) {
        pendingSaleCoins = 0;
        return;
    }
    const CBagItem* selected = GetSelectedItem();
    // The sell request names only the slot, so both slot and id must match here. If slot 12 held a
    // different item by now, sending 12 would sell that one.
    if (!selected || selected->bagSlot != bagSlot || selected->itemId != itemId) {
        pendingSaleCoins = 0;
        return;
    }
    plat::CMsg request(MSG_ITEM_SELL_REQ);
    request << bagSlot;
    SendToServer(request, 1);
    // The selection is dropped as soon as the request is sent, without waiting for the answer, so
    // a second offer arriving meanwhile finds nothing to sell. The pending coins stay set for the
    // confirmation.
    selectedIndex = -1;
    selectedItemId = item_bag::kNoItem;
    selectedSlot = CBagItem::NO_BAG_SLOT;
    MarkCabinet(-1);
}
