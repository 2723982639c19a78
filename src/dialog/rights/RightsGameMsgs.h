// The servant game's server messages: readers that take each answer field by field and refuse
// one whose counts run past its bytes, and writers for the requests and for the demo server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

namespace rights_game {

enum MsgId : uint16_t {
    MSG_INFO_REQ = 63401, MSG_INFO_ACK = 63402, MSG_LIST_REQ = 63403, MSG_LIST_ACK = 63404,
    MSG_CHARM_REQ = 63407, MSG_RESCUE_REQ = 63409,
    MSG_CHARM_BUY_REQ = 63411, MSG_CHARM_BUY_ACK = 63412, MSG_RESCUE_BUY_REQ = 63413, MSG_RESCUE_BUY_ACK = 63414,
    MSG_SLOT_REQ = 63415, MSG_SLOT_ACK = 63416, MSG_ACT_REQ = 63417, MSG_ACT_ACK = 63418,
    MSG_RELEASE_REQ = 63419, MSG_RELEASE_ACK = 63420, MSG_CURSE_REQ = 63421, MSG_CURSE_ACK = 63422,
    MSG_NEWS_REQ = 63423, MSG_NEWS_ACK = 63424, MSG_RESCUE2_REQ = 63425, MSG_RESCUE2_ACK = 63426,
    MSG_EVENT_NTF = 63431, MSG_FRIEND_EVENT_NTF = 63432,
    MSG_DETAIL_REQ = 63433, MSG_FREE_ACK = 63434, MSG_DETAIL2_REQ = 63435, MSG_ESCAPE_NTF = 63436,
    MSG_SHOWN_DETAIL_ACK = 63438, MSG_VALUE_NTF = 63439, MSG_VOUCHER_REQ = 63440, MSG_VOUCHER_ACK = 63441,
    MSG_BUY_REQ = 5002, MSG_BUY_ACK = 5003,
};

enum Role : uint32_t { ROLE_NOBLE = 2, ROLE_SERVANT = 3 };

// A servant's escape countdown at this value is idle.
constexpr uint32_t kIdle = 1000000;
// More entries than this in one message are taken as damage.
constexpr uint32_t kMaxEntries = 500;

struct GameInfo {
    uint32_t role = 0;
    int32_t charms = 0, charmBuys = 0, rescues = 0, rescueBuys = 0;
    int32_t charmPotions = 0, soberPotions = 0;
    uint32_t spare[2] = {};
};

struct NewsEntry {
    uint32_t kind = 0;
    std::string name, second;
};

struct Servant {
    std::string name;
    uint32_t countdown = 0;
};

struct ServantList {
    uint32_t interactions = 0, capacity = 0, count = 0;
    std::vector<Servant> servants;  // noble only
    std::string noble;              // servant only
    uint32_t escape = kIdle;        // servant only
    uint32_t shield = 0, points = 0, shields = 0;
    std::vector<NewsEntry> news;
};

struct Friend {
    std::string name, noble;
};

struct FriendData {
    std::vector<Friend> friends;
    std::vector<NewsEntry> news;
};

// Each reader starts after the i32 result and is false for a damaged body.
bool ReadGameInfo(plat::CMsg& msg, GameInfo& info);
bool ReadServantList(plat::CMsg& msg, uint32_t role, ServantList& list);
bool ReadFriendData(plat::CMsg& msg, FriendData& data);
// 63438: the game record, then the servant part of a list without its points and news.
bool ReadServantDetail(plat::CMsg& msg, GameInfo& info, ServantList& list);
// The own notice carries a second name for kind 4; the friends' for kinds below 10.
bool ReadOwnEvent(plat::CMsg& msg, NewsEntry& entry);
bool ReadFriendEvent(plat::CMsg& msg, NewsEntry& entry);

plat::CMsg WriteGameInfo(int32_t result, const GameInfo& info);
plat::CMsg WriteServantList(int32_t result, uint32_t role, const ServantList& list);
plat::CMsg WriteFriendData(int32_t result, const FriendData& data);
plat::CMsg WriteServantDetail(int32_t result, const GameInfo& info, const ServantList& list);
plat::CMsg WriteOwnEvent(int32_t result, const NewsEntry& entry);
plat::CMsg WriteFriendEvent(int32_t result, const NewsEntry& entry);
plat::CMsg WriteResult(uint16_t id, int32_t result);

// The news lines; a kind outside the tables gives an empty line. `noble` is the servant's noble.
std::string OwnNewsLine(const NewsEntry& entry, const std::string& noble);
// `notice`: the line of a friend notice (63432), which keeps kind 9's names in order.
std::string FriendNewsLine(const NewsEntry& entry, bool notice);
// The question before buying a charm (or rescue) attempt, by the purchases made today.
std::string BuyAttemptQuestion(bool rescue, int32_t boughtToday);
// "hh:mm:ss" of a countdown.
std::string CountdownText(uint32_t seconds);

}  // namespace rights_game
