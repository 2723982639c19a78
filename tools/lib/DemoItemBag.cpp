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

plat::CMsg DemoPetListMsg() {
    struct Pet {
        uint32_t id;
        const char* name;
        uint32_t kind;
        uint8_t state, level;
        uint16_t satiety, mood, points;
    };
    static const Pet kPets[] = {{7, "小猫", 1000001, 1, 12, 35, 80, 60}, {8, "小狗", 1000002, 0, 4, 90, 50, 20}};
    plat::CMsg msg(11011);
    msg << static_cast<uint8_t>(std::size(kPets));
    for (const Pet& pet : kPets) {
        msg << pet.id << std::string(pet.name) << pet.kind << std::string("2027年3月1日") << pet.state << pet.level
            << uint32_t{100} << pet.satiety << pet.mood << pet.points << uint8_t{0};
        for (int slot = 0; slot < 13; ++slot) msg << uint32_t{0};
        msg << uint8_t{0} << uint32_t{0} << uint32_t{0};
    }
    return msg;
}
