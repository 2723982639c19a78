/*
 * Translates the servant game's messages to and from structs and words the news lines, questions
 * and countdowns shown to the player. The Write functions put a result word first, whereas the
 * Read functions start at the field after it, so the caller must take the result off the message
 * before calling them. Which fields are present depends on the player's role and on the kind of
 * each news entry; reader and writer share the same predicates for the latter, which keeps them in
 * step. A reader that returns false may have replaced part of its output.
 */
#include "dialog/rights/RightsGameMsgs.h"

#include <cstdio>

namespace rights_game {

namespace {

// Strings come first in the count check: a count larger than the bytes left cannot be met.
bool RgCountFits(const plat::CMsg& msg, uint32_t count, size_t bytesEach) {
    return count <= kMaxEntries && msg.GetRemaining() / bytesEach >= count;
}

// The old news survives a refused count, because the clear comes after the check. Five bytes are a
// four-byte kind and the terminator of an empty name.
bool RgReadNews(plat::CMsg& msg, std::vector<NewsEntry>& news, bool (*hasSecond)(uint32_t)) {
    uint32_t count = 0;
    msg >> count;
    if (msg.IsBad() || !RgCountFits(msg, count, 5)) return false;
    news.clear();
    for (uint32_t i = 0; i < count && !msg.IsBad(); ++i) {
        NewsEntry entry;
        msg >> entry.kind >> entry.name;
        // Whether a second name follows is known only from the kind. Using another list's
        // predicate would read the next entry's kind as text and shift everything behind it.
        if (hasSecond(entry.kind)) msg >> entry.second;
        news.push_back(std::move(entry));
    }
    return !msg.IsBad();
}

// Kind 4 is the one own event that involves two other players: the rescuer and the servant who was
// rescued.
bool RgOwnSecond(uint32_t kind) { return kind == 4; }
// The kind is signed on the wire: every kind below 10, negative ones too, carries a second name.
bool RgFriendListSecond(uint32_t kind) { return static_cast<int32_t>(kind) < 10; }
bool RgFriendNoticeSecond(uint32_t kind) { return static_cast<int32_t>(kind) < 10; }

// Must be given the same predicate as the matching RgReadNews call, since nothing on the wire
// marks an absent second name.
void RgWriteNews(plat::CMsg& msg, const std::vector<NewsEntry>& news, bool (*hasSecond)(uint32_t)) {
    msg << static_cast<uint32_t>(news.size());
    for (const NewsEntry& e : news) {
        msg << e.kind << e.name;
        if (hasSecond(e.kind)) msg << e.second;
    }
}

// Fills the "%s" places in order; the names are never read as formats.
std::string RgFormat(const char* format, const std::string& a, const std::string& b = "") {
    std::string text;
    int used = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            text += used++ == 0 ? a : b;
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

// Indexed directly by the news kind, so the order is part of the protocol. Kinds 11 to 20 are the
// player's acts on a servant, 21 to 30 the player's acts on the noble, and 31 to 50 the same
// twenty acts done to the player. Entry 0 is null and must be refused before the lookup.
const char* const kRgOwnFormats[51] = {
    nullptr,
    "【迷惑】%s成功迷惑你成为他的侍从。",
    "【迷惑】你成功迷惑%s成为你的侍从。",
    "【解救】你大发慈悲解救了奄奄一息的%s。",
    "【解救】%s解救了你的侍从%s。",
    "【释放】你大发慈悲释放了你的侍从%s",
    "【释放】%s大发慈悲释放了你",
    "【脱离】%s撅着屁股干满48小时，终于脱离你的魔爪。",
    "【脱离】你撅着屁股干满48小时，终于脱离%s的魔爪。",
    "【解救】%s大发慈悲解救了奄奄一息的你。",
    "%s",
    "【互动】你手握板砖，悄悄溜到%s身后，一砖撂倒他。你经验+1000",
    "【互动】你让%s为你做足底按摩，他被熏得半死。你经验+1000",
    "【互动】你派%s去做家教，辅导的学生差500分考进清华。你经验+1000",
    "【互动】你大发慈悲请%s吃东西，窝窝头就这米汤吃。你经验+1000",
    "【互动】你派%s挑大粪，他一不小心滑倒在粪池。你经验+1000",
    "【互动】你请%s看恐怖电影，吓的他屁滚尿流。你经验+1000",
    "【互动】你带%s游山玩水，途中扔下他，害的他花了三天三夜才找到回家的路。你经验+1000",
    "【互动】你给%s吃过期的剩菜剩饭，害得他在厕所蹲了一天。你经验+1000",
    "【互动】你从背后吓%s一跳，他昏厥2小时。你经验+1000",
    "【互动】你给%s吃奥利奥加牙膏，他口吐白沫。你经验+1000",
    "【互动】你在%s的鞋子里放了一只蟑螂，他吓的魂飞魄散。你经验+1000",
    "【互动】你趁%s不在家，给他的哈士奇毛剃光精光，他看到后哭了一整天。你经验+1000",
    "【互动】你在%s大餐里下了泻药，害的他一天奔四五次厕所。你经验+1000",
    "【互动】你送%s一束鲜花，害的他花粉过敏。你经验+1000",
    "【互动】你给%s哼了首小曲儿，五音不全，害的他暂时性失聪。你经验+1000",
    "【互动】你为%s洗衣，他的衣服上多了几个破洞。你经验+1000",
    "【互动】你为%s拖地，没擦干地上的水，他回家后栽了个跟头。你经验+1000",
    "【互动】你当着邻居的面大口破骂%s，害的他颜面尽失。你经验+1000",
    "【互动】你为%s放洗澡水，他烫掉一层皮。你经验+1000",
    "【互动】你为%s大扫除，屋里尘土飞扬，主人咳得上气不接下气。你经验+1000",
    "【互动】%s手握板砖，悄悄溜到你身后，一砖撂倒你。%s经验+1000",
    "【互动】%s让你为他做足底按摩，你被熏得半死。%s经验+1000",
    "【互动】%s派你去做家教，辅导的学生差500分考进清华。%s经验+1000",
    "【互动】%s大发慈悲请你吃东西，窝窝头就这米汤吃。%s经验+1000",
    "【互动】%s派你挑大粪，你一不小心滑倒在粪池。%s经验+1000",
    "【互动%s请你看恐怖电影，吓的你屁滚尿流。%s经验+1000",
    "【互动】%s带你游山玩水，途中扔下你，害的你花了三天三夜才找到回家的路。%s经验+1000",
    "【互动】%s给你吃过期的剩菜剩饭，害得你在厕所蹲了一天。%s经验+1000",
    "【互动】%s从背后吓你一跳，你昏厥2小时。%s经验+1000",
    "【互动】%s给你吃奥利奥加牙膏，你口吐白沫。%s经验+1000",
    "【互动】%s在你的鞋子里放了一只蟑螂，你吓的魂飞魄散。%s经验+1000",
    "【互动】%s趁你不在家，给你的哈士奇毛剃光精光，你看到后哭了一整天。%s经验+1000",
    "【互动】%s在你大餐里下了泻药，害的你一天奔四五次厕所。%s经验+1000",
    "【互动】%s送你一束鲜花，害的你花粉过敏。%s经验+1000",
    "【互动】%s给你哼了首小曲儿，五音不全，害的你暂时性失聪。%s经验+1000",
    "【互动】%s为你洗衣，你的衣服上多了几个破洞。%s经验+1000",
    "【互动】%s为你拖地，没擦干地上的水，你回家后栽了个跟头。%s经验+1000",
    "【互动】%s当着邻居的面大口破骂你，害的你颜面尽失。%s经验+1000",
    "【互动】%s为你放洗澡水，你烫掉一层皮。%s经验+1000",
    "【互动】%s为你大扫除，屋里尘土飞扬，你咳得上气不接下气。%s经验+1000",
};

// Indexed by kind like the own table. Kinds 3 and 6 have a single place, so the second name they
// carry on the wire is not shown.
const char* const kRgFriendFormats[10] = {
    nullptr,
    "【迷惑】你的好友%s被%s迷惑成为他的侍从。",
    "【迷惑】你的好友%s成功迷惑%s成为他的侍从。",
    "%s",
    "【解救】你的好友%s大发慈悲解救了%s。",
    "【释放】你的好友%s大发慈悲释放了%s",
    "【释放】你大发慈悲释放了你的侍从%s",
    "【脱离】你的好友%s你撅着屁股干满48小时，终于脱离%s的魔爪。",
    "【脱离】你好友%s的奴隶%s撅着屁股干满48小时，终于脱离他的魔爪。",
    "【解救】%s大发慈悲解救了奄奄一息的%s。",
};

}  // namespace

// The field order is the wire order and has to match RgWriteInfo.
bool ReadGameInfo(plat::CMsg& msg, GameInfo& info) {
    msg >> info.role >> info.charms >> info.charmBuys >> info.rescues >> info.rescueBuys >> info.charmPotions >>
        info.soberPotions >> info.spare[0] >> info.spare[1];
    return !msg.IsBad();
}

namespace {

// The part a list and a detail share: the counters, the servants or the noble.
bool RgReadServants(plat::CMsg& msg, uint32_t role, ServantList& list) {
    msg >> list.interactions >> list.capacity >> list.count;
    if (msg.IsBad()) return false;
    list.servants.clear();
    if (role == ROLE_NOBLE) {
        if (!RgCountFits(msg, list.count, 5)) return false;
        for (uint32_t i = 0; i < list.count && !msg.IsBad(); ++i) {
            Servant s;
            msg >> s.name >> s.countdown;
            list.servants.push_back(std::move(s));
        }
    } else if (role == ROLE_SERVANT) {
        msg >> list.noble >> list.escape;
    }
    return !msg.IsBad();
}

void RgWriteInfo(plat::CMsg& msg, const GameInfo& info) {
    msg << info.role << info.charms << info.charmBuys << info.rescues << info.rescueBuys << info.charmPotions
        << info.soberPotions << info.spare[0] << info.spare[1];
}

void RgWriteServants(plat::CMsg& msg, uint32_t role, const ServantList& list) {
    // The count is written from list.count, not from the vector. For a noble the two must be
    // equal, or the reader will take the wrong number of servants and lose its place.
    msg << list.interactions << list.capacity << list.count;
    if (role == ROLE_NOBLE)
        for (const Servant& s : list.servants) msg << s.name << s.countdown;
    else if (role == ROLE_SERVANT)
        msg << list.noble << list.escape;
}

}  // namespace

// The list answer does not carry the role, so the caller passes it in. It must be the role the
// server used, because a different one would misread the rest of the message.
bool ReadServantList(plat::CMsg& msg, uint32_t role, ServantList& list) {
    if (!RgReadServants(msg, role, list)) return false;
    msg >> list.shield >> list.points >> list.shields;
    if (msg.IsBad()) return false;
    return RgReadNews(msg, list.news, RgOwnSecond);
}

bool ReadServantDetail(plat::CMsg& msg, GameInfo& info, ServantList& list) {
    // The role comes from the info just read, so this order is required. Unlike the list answer, a
    // detail ends at the shield, and the list's points, shields and news keep their earlier
    // values.
    if (!ReadGameInfo(msg, info) || !RgReadServants(msg, info.role, list)) return false;
    msg >> list.shield;
    return !msg.IsBad();
}

bool ReadFriendData(plat::CMsg& msg, FriendData& data) {
    uint32_t count = 0;
    msg >> count;
    if (msg.IsBad() || !RgCountFits(msg, count, 2)) return false;
    data.friends.clear();
    for (uint32_t i = 0; i < count && !msg.IsBad(); ++i) {
        Friend f;
        msg >> f.name >> f.noble;
        data.friends.push_back(std::move(f));
    }
    // The loop also stops on a bad message, possibly after adding an incomplete friend, so this
    // has to be tested before the news is read.
    if (msg.IsBad()) return false;
    return RgReadNews(msg, data.news, RgFriendListSecond);
}

// A single entry without a count, laid out as in the own news list.
bool ReadOwnEvent(plat::CMsg& msg, NewsEntry& entry) {
    msg >> entry.kind >> entry.name;
    if (RgOwnSecond(entry.kind)) msg >> entry.second;
    return !msg.IsBad();
}

// Kinds below 10 as a signed number bring a second name here too, as in the friends' news list.
bool ReadFriendEvent(plat::CMsg& msg, NewsEntry& entry) {
    msg >> entry.kind >> entry.name;
    if (RgFriendNoticeSecond(entry.kind)) msg >> entry.second;
    return !msg.IsBad();
}

plat::CMsg WriteGameInfo(int32_t result, const GameInfo& info) {
    plat::CMsg msg(MSG_INFO_ACK);
    msg << result;
    RgWriteInfo(msg, info);
    return msg;
}

plat::CMsg WriteServantList(int32_t result, uint32_t role, const ServantList& list) {
    plat::CMsg msg(MSG_LIST_ACK);
    msg << result;
    RgWriteServants(msg, role, list);
    msg << list.shield << list.points << list.shields;
    RgWriteNews(msg, list.news, RgOwnSecond);
    return msg;
}

// The friend count is taken from the vector itself, so it cannot disagree with the entries that
// follow.
plat::CMsg WriteFriendData(int32_t result, const FriendData& data) {
    plat::CMsg msg(MSG_NEWS_ACK);
    msg << result << static_cast<uint32_t>(data.friends.size());
    for (const Friend& f : data.friends) msg << f.name << f.noble;
    RgWriteNews(msg, data.news, RgFriendListSecond);
    return msg;
}

plat::CMsg WriteServantDetail(int32_t result, const GameInfo& info, const ServantList& list) {
    plat::CMsg msg(MSG_SHOWN_DETAIL_ACK);
    msg << result;
    RgWriteInfo(msg, info);
    RgWriteServants(msg, info.role, list);
    msg << list.shield;
    return msg;
}

plat::CMsg WriteOwnEvent(int32_t result, const NewsEntry& entry) {
    plat::CMsg msg(MSG_EVENT_NTF);
    msg << result << entry.kind << entry.name;
    if (RgOwnSecond(entry.kind)) msg << entry.second;
    return msg;
}

plat::CMsg WriteFriendEvent(int32_t result, const NewsEntry& entry) {
    plat::CMsg msg(MSG_FRIEND_EVENT_NTF);
    msg << result << entry.kind << entry.name;
    if (RgFriendNoticeSecond(entry.kind)) msg << entry.second;
    return msg;
}

// For answers that consist of the result alone; the caller chooses the id.
plat::CMsg WriteResult(uint16_t id, int32_t result) {
    plat::CMsg msg(id);
    msg << result;
    return msg;
}

std::string OwnNewsLine(const NewsEntry& entry, const std::string& noble) {
    if (entry.kind == 0 || entry.kind > 50) return "";
    const char* format = kRgOwnFormats[entry.kind];
    // The names are swapped for this kind: with name A and second B the line says that B rescued
    // your servant A.
    if (entry.kind == 4) return RgFormat(format, entry.second, entry.name);
    // These acts are aimed at the player's own noble, whose name is taken from the caller and not
    // from the entry.
    if (entry.kind >= 21 && entry.kind <= 30) return RgFormat(format, noble);
    // Passing the name twice serves kinds 31 to 50, which mention the same player as the one who
    // acts and the one who gains experience. Formats with one place ignore the second.
    return RgFormat(format, entry.name, entry.name);
}

std::string FriendNewsLine(const NewsEntry& entry, bool notice) {
    // The kind is unsigned here, so a negative wire value is above 9 and gives an empty line as
    // well.
    if (entry.kind == 0 || entry.kind > 9) return "";
    // Kind 9 names its players in opposite order in the two sources: in the news list second is
    // the rescuer, in a notice it is name.
    if (entry.kind == 9 && !notice) return RgFormat(kRgFriendFormats[9], entry.second, entry.name);
    return RgFormat(kRgFriendFormats[entry.kind], entry.name, entry.second);
}

std::string BuyAttemptQuestion(bool rescue, int32_t boughtToday) {
    static const int kPrices[] = {5000, 10000, 20000, 30000, 50000};
    // The price follows the purchases already made and stays at the last step: 2 bought asks 20000
    // for the third, 4 or more ask 50000. A negative count uses the first price.
    const int price = kPrices[boughtToday < 0 ? 0 : boughtToday > 4 ? 4 : boughtToday];
    char text[160];
    // The count is the server's: the ordinal is taken wide so that its largest value cannot overflow.
    std::snprintf(text, sizeof text, "这是你今天第%lld次购买%s次数，是否花费%dG币购买一次", static_cast<long long>(boughtToday) + 1,
                  rescue ? "解救" : "迷惑", price);
    return text;
}

std::string CountdownText(uint32_t seconds) {
    char text[32];
    // Hours are not folded into days: 3661 seconds give 01:01:01 and 48 hours give 48:00:00. The
    // largest input has seven hour digits, which still fits the buffer.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}

}  // namespace rights_game
