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
        {100725, 2, 0, "生日贺卡", "永久"},     {100897, 1, 1, "防踢卡", "永久"}};
    std::vector<ItemBagRecord> records;
    // The slots follow the three cards in use.
    int16_t slot = 40;
    for (const Row& row : kRows) {
        ItemBagRecord record;
        record.slot = slot++;
        record.itemId = row.id;
        record.count = row.count;
        record.term = row.term;
        record.valueD = row.currency;
        record.text = row.name;
        record.valueC = 10;
        records.push_back(record);
    }
    return records;
}
