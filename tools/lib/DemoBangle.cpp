#include "DemoBangle.h"

#include <iterator>

#include "DemoMessageEnd.h"

namespace {

struct DbgEntry {
    uint32_t bangleId;
    const char* first;
    const char* second;
};

// Category 0 (received) and category 1 (given); 102046 has no name in the gift list.
const DbgEntry kDbgReceived[] = {{102005, "星光永远闪耀", "舞王阿杰 赠"},
                                 {102027, "暖暖的心意", "甜心糖糖 赠"},
                                 {102080, "星月相伴", "夏日微风 赠"}};
const DbgEntry kDbgGiven[] = {{102006, "音乐不停", "送给 月光宝盒"}, {102046, "一起跳舞", "送给 蓝色天空"}};

struct DbgGift {
    const char* giver;
    const char* receiver;
    uint32_t bangleId;
};
const DbgGift kDbgGifts[] = {{"舞王阿杰", "星光小雅", 102005}, {"节奏达人", "甜心糖糖", 102027},
                             {"街舞小子", "月光宝盒", 102080}, {"快乐舞者", "蓝色天空", 102006},
                             {"夏日微风", "疾风少年", 102046}, {"梦幻公主", "闪电侠客", 102005},
                             {"疾风少年", "梦幻公主", 102027}};

constexpr uint32_t kDbgBox = 102100;

}  // namespace

std::vector<uint32_t> DemoBangleBoxes() { return {kDbgBox}; }

bool CDemoBangle::Handles(uint16_t id) { return id == 15004 || id == 15032 || id == 15034 || id == 15036; }

uint32_t CDemoBangle::CategoryCount(uint32_t category) {
    return static_cast<uint32_t>(category == 1 ? std::size(kDbgGiven) : std::size(kDbgReceived));
}

bool CDemoBangle::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    std::string name;
    switch (msg.GetID()) {
    case 15004: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15005);
        ack << static_cast<uint32_t>(std::size(kDbgGifts));
        for (const DbgGift& g : kDbgGifts) ack << std::string(g.giver) << std::string(g.receiver) << g.bangleId;
        out.push_back(std::move(ack));
        return true;
    }
    case 15032: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15033);
        ack << uint32_t{0} << uint32_t{1} << CategoryCount(1) << CategoryCount(0) << uint32_t{1};
        out.push_back(std::move(ack));
        return true;
    }
    case 15034: {
        uint32_t category = 0, index = 0;
        msg >> name >> category >> index;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15035);
        ack << uint32_t{0} << category;
        const DbgEntry* entries = category == 1 ? kDbgGiven : kDbgReceived;
        if (index >= CategoryCount(category)) {
            ack << uint32_t{0};
        } else {
            const DbgEntry& e = entries[index];
            ack << e.bangleId << (300u + category) << std::string(e.first) << std::string(e.second);
        }
        out.push_back(std::move(ack));
        return true;
    }
    case 15036: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15037);
        ack << kDbgBox;
        out.push_back(std::move(ack));
        return true;
    }
    default:
        problem = "not a bangle request";
        return false;
    }
}
