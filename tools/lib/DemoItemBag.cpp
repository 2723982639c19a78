#include "DemoItemBag.h"

#include <cstdint>
#include <iterator>
#include <string>

std::vector<ItemBagRecord> DemoBagItems() {
    struct Row {
        uint32_t id;
        uint16_t count;
        uint8_t currency;
        const char* name;
        const char* term;
    };
    static const Row kRows[] = {
        {100001, 5, 0, "大喇叭", "永久"},       {100141, 1, 1, "雷达", "2027-01-15"},  {100060, 2, 1, "双倍积分卡", "永久"},
        {100002, 3, 0, "肤色药丸", "永久"},     {100935, 1, 1, "等级称号卡", "永久"}, {100895, 1, 1, "拥抱动作卡", "永久"},
        {202001, 1, 0, "大头贴", "2027-02-01"}, {100986, 1, 1, "闪光特效卡", "永久"}, {100052, 3, 0, "婚礼请柬", "永久"},
        {100725, 2, 0, "生日贺卡", "永久"},     {100897, 1, 1, "防踢卡", "永久"},
        // One item of each use the bag starts: a banner, a certificate, the wardrobe trade-in, the
        // lucky bag, the vow, a growth fruit, the VIP card, the vote and event items, a drink, the
        // wardrobe extension, a rice ball (a picture item) and a keepsake that does nothing.
        {100050, 1, 1, "彩虹喇叭", "永久"},     {101271, 1, 1, "情侣登记证", "永久"}, {101035, 1, 1, "衣柜兑换卡", "永久"},
        {100970, 2, 0, "福袋", "永久"},         {101101, 1, 1, "婚礼誓言卡", "永久"}, {202093, 3, 0, "成长果实", "永久"},
        {102037, 1, 1, "VIP升级卡", "永久"},    {101240, 1, 0, "投票卡", "永久"},     {101256, 5, 0, "雪花", "永久"},
        {101115, 1, 0, "人气投票卡", "永久"},   {101000, 2, 0, "苹果汁", "永久"},     {100866, 1, 1, "衣柜扩充卡", "永久"},
        {101148, 2, 0, "勇气饭团", "永久"},     {300001, 1, 0, "纪念徽章", "永久"}};
    std::vector<ItemBagRecord> records;
    // The slots follow the three cards in use, past the slots of the motion and personal cards
    // (up to 73): a use answer for an item of such a slot turns the in-use panel to the card lists.
    int16_t slot = 74;
    for (const Row& row : kRows) {
        ItemBagRecord record;
        record.slot = slot++;
        record.itemId = row.id;
        record.count = row.count;
        record.term = row.term;
        record.valueD = row.currency;
        record.text = row.name;
        record.valueC = 10;
        // The anti-kick card is in use, so its cell asks before taking it off.
        record.valueF = row.id == kDemoAntiKickCard ? 1 : 0;
        records.push_back(record);
    }
    return records;
}

std::vector<ItemBagRecord> DemoInUseCards() {
    static const struct {
        int16_t slot;
        uint32_t id;
        const char* name;
    } kCards[] = {{24, 101181, "拥抱卡"}, {25, 101182, "牵手卡"}, {39, 101255, "雪球卡"}};
    std::vector<ItemBagRecord> cards;
    for (const auto& card : kCards) {
        ItemBagRecord record;
        record.slot = card.slot;
        record.itemId = card.id;
        record.text = card.name;
        record.valueF = 1;
        cards.push_back(record);
    }
    return cards;
}

std::vector<DemoBagPicture> DemoBagPictures() {
    std::vector<DemoBagPicture> pictures;
    std::vector<ItemBagRecord> records = DemoInUseCards();
    for (const ItemBagRecord& record : DemoBagItems()) records.push_back(record);
    for (const ItemBagRecord& record : records) {
        // The effect cards show their effect, not a picture.
        if (record.itemId >= 100986 && record.itemId <= 100998) continue;
        DemoBagPicture picture;
        picture.itemId = record.itemId;
        picture.name = std::to_string(record.itemId) + "_icon.an";
        if (record.itemId >= 200000 && record.itemId < 300000) picture.shape = DemoBagPicture::Shape::Portrait;
        else if (record.text.find("卡") != std::string::npos) picture.shape = DemoBagPicture::Shape::Card;
        pictures.push_back(picture);
    }
    return pictures;
}
