/*
 * Fills one text template with each part name to make the split table, and answers a split from
 * the item id alone, with no state kept.
 */
#include "DemoHouseDialogs.h"

#include <iterator>

namespace {

constexpr const char* kDemoPartNames[] = {"身体", "发型", "上衣", "下装", "手套", "鞋子", "脸型",
                                          "眼镜", "翅膀", "项链", "其他", "尾巴", "头饰", "肩饰",
                                          "腰饰", "腿饰", "戒指", "手饰", "臂饰", "其他", "其他"};

}  // namespace

std::string DemoAvatarDepartTable() {
    std::string table;
    for (size_t part = 0; part < std::size(kDemoPartNames); ++part) {
        const std::string name = kDemoPartNames[part];
        table += std::to_string(part) + "," + name + "可拆分为材料," + "拆分后" + name + "将消失," + "可获得牛奶与小牛皮," +
                 "还有机会获得精灵之翼\r\n";
    }
    return table;
}

plat::CMsg DemoWardrobeActionAck(uint32_t itemId) {
    plat::CMsg answer(2144);
    // The remainder keeps this within 1 to 3 and the same for each item: 100001 leaves 2 and gives
    // 3.
    const uint8_t milk = static_cast<uint8_t>(1 + itemId % 3);
    answer << int32_t{0} << uint8_t{3} << milk << uint8_t{26} << uint8_t{1} << uint8_t{26} << uint8_t{2};
    return answer;
}
