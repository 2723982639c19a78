/*
 * Answers invitation, wing and roommate-board requests from state held in memory. Handle picks the
 * branch by message id: the board goes to HandleRoommate, invitations are settled at once, and the
 * remaining wing requests look up their wing by kind before acting on it. Finished tasks add
 * growth, growth allows an upgrade, and the upgraded item waits for one TakeUpgradedWing call. A
 * refusal by the game's rules is sent as a result code with true, while false with a problem text
 * means that the request itself was wrong.
 */
#include "DemoRoomInvite.h"

#include <algorithm>

#include "DemoDress.h"
#include "RoomInviteMsgWriter.h"
#include "dialog/room/ChibangTasks.h"

namespace {

// Compared with std::string::size(), so it limits bytes and not characters.
constexpr size_t kDemoInviteNameLimit = 16;
// Both tables are indexed by wing level, 1 to 5; entry 0 only fills the gap. A level 3 wing has 8
// level tasks.
constexpr uint32_t kDemoInviteLevelTasks[6] = {0, 5, 5, 8, 10, 10};
// Growth needed to leave a level. The first wing starts at 30 and gains 25 per finished request,
// so two make 80, enough for the 75 of level 1.
constexpr uint32_t kDemoInviteGrowth[6] = {0, 75, 325, 1165, 3665, 3665};

}  // namespace

CDemoRoomInvite::CDemoRoomInvite(std::vector<UserListEntry> players) : m_players(std::move(players)) {
    // A kind-1 wing at level 1 part grown, a kind-6 wing at level 3 with tasks done and bought.
    m_wings.push_back(Wing{1, demo_dress::GROWTH_WING_FIRST, 1, 30, {1, 2, 1, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 2}});
    m_wings.push_back(Wing{6, demo_dress::GROWTH_WING_SECOND, 3, 600, {2, 1, 1, 2, 1, 1, 0, 1, 0, 0}, {1, 0, 0}});
    // A dozen roommate posts, the oldest first, from players of both genders in the four districts.
    static const char* const kDistricts[] = {"彩虹岛", "天使国度", "月光之城", "星光之苑"};
    static const char* const kTitles[] = {"找个会跳舞的室友", "一起种花吧", "小屋空着一间", "求同居伙伴"};
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i + 1);
        // Ids run from 101 to 112, clear of the 200 that the player's own post gets.
        m_posts.push_back(Post{101 + i, "舞者" + n, static_cast<uint8_t>(i % 2), kDistricts[i % 4],
                               std::string(kTitles[i % 4]) + n, "第" + n + "号征集：每天晚上一起跳舞，一起照顾小屋的花。"});
    }
}

std::vector<uint16_t> CDemoRoomInvite::RequestIds() {
    return {2057, 7021, 7023, 7025, 7027, 7029, 7031, 7033, 13000, 13012, 13014, 13016, 13018};
}

std::vector<plat::CMsg> CDemoRoomInvite::UserListParts() const {
    // An odd count puts the extra player in the second part: 5 players split into 2 and 3. An
    // empty list still gives two parts.
    const size_t half = m_players.size() / 2;
    std::vector<UserListEntry> first(m_players.begin(), m_players.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<UserListEntry> second(m_players.begin() + static_cast<std::ptrdiff_t>(half), m_players.end());
    std::vector<plat::CMsg> parts;
    parts.push_back(UserListPartMsg(first, 1));
    parts.push_back(UserListPartMsg(second, 0));
    return parts;
}

bool CDemoRoomInvite::TakeUpgradedWing(uint32_t item) {
    // Zero means that no upgrade is waiting, so item 0 has to be turned away before the comparison
    // could match it. A hit clears the member, so the same item succeeds once.
    if (item == 0 || item != m_nUpgradedItem) return false;
    m_nUpgradedItem = 0;
    return true;
}

// The pointer leads into m_wings and stays valid because wings are added in the constructor alone.
// An unknown kind gives null.
CDemoRoomInvite::Wing* CDemoRoomInvite::FindWing(uint32_t kind) {
    for (Wing& wing : m_wings)
        if (wing.kind == kind) return &wing;
    return nullptr;
}

bool CDemoRoomInvite::HandleRoommate(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case 13012: {
        // The comma operator stores the problem text first and then yields false as the return
        // value.
        if (msg.GetRemaining() != 0) return problem = "fields after the request", false;
        plat::CMsg list(13013);
        list << static_cast<int32_t>(m_posts.size()) << uint8_t{0};
        for (const Post& post : m_posts) list << post.id << post.author << post.gender << post.extra << post.title;
        out.push_back(list);
        return true;
    }
    case 13014: {
        int32_t id = 0;
        msg >> id;
        if (msg.IsBad() || msg.GetRemaining() != 0) return problem = "not one post id", false;
        for (const Post& post : m_posts)
            if (post.id == id) return out.push_back(plat::CMsg(13015) << int32_t{0} << post.text), true;
        // An unknown post id is a valid question with the answer 1, not a malformed request.
        out.push_back(plat::CMsg(13015) << int32_t{1});
        return true;
    }
    default: {
        // Publishing (13016) and editing (13018) carry the same two fields and differ only in what
        // they need to exist beforehand.
        const bool add = msg.GetID() == 13016;
        std::string title, text;
        msg >> title >> text;
        if (msg.IsBad() || msg.GetRemaining() != 0 || title.empty() || title.size() > 40 || text.size() > 150)
            return problem = "a malformed post", false;
        const uint16_t answer = add ? 13017 : 13019;
        // Refuses publishing when a post exists and editing when none does. With m_nOwnPost at -1
        // a first 13016 compares true with false and passes; a second compares true with true and
        // gets 1.
        if (add == (m_nOwnPost >= 0)) return out.push_back(plat::CMsg(answer) << int32_t{1}), true;
        // An edit makes the post the newest, as a new one is.
        if (!add)
            m_posts.erase(std::remove_if(m_posts.begin(), m_posts.end(), [&](const Post& p) { return p.id == m_nOwnPost; }),
                          m_posts.end());
        // Set before the post is built, since the post takes its id from it; an edit keeps the id.
        m_nOwnPost = add ? 200 : m_nOwnPost;
        m_posts.push_back(Post{m_nOwnPost, "demo", 1, "星光之苑", title, text});
        out.push_back(plat::CMsg(answer) << int32_t{0} << m_nOwnPost << std::string("星光之苑") << title);
        return true;
    }
    }
}

bool CDemoRoomInvite::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    if (id >= 13012 && id <= 13018) return HandleRoommate(msg, out, problem);
    if (id == 2057 || id == 13000) {
        std::string name;
        uint8_t house = 0;
        msg >> name;
        if (id == 13000) msg >> house;
        if (msg.IsBad() || name.empty() || name.size() > kDemoInviteNameLimit || msg.GetRemaining() != 0 ||
            (id == 13000 && (house < 1 || house > 3))) {
            problem = "a malformed invitation";
            return false;
        }
        // The first invitation gets -2; later ones are accepted without any message.
        if (id == 2057) {
            if (!m_bRefused) out.push_back(InviteAckMsg(-2));
            m_bRefused = true;
            return true;
        }
        // The invited player agrees at once.
        out.push_back(plat::CMsg(13001) << int32_t{0} << name);
        return true;
    }
    // Must come before the lookup below, because this request names no wing.
    if (id == 7031) {
        std::vector<uint32_t> kinds;
        for (const Wing& wing : m_wings) kinds.push_back(wing.kind);
        out.push_back(WingInfoMsg(kinds));
        return true;
    }
    uint32_t kind = 0, task = 0;
    msg >> kind;
    if (id == 7023 || id == 7025) msg >> task;
    Wing* wing = FindWing(kind);
    if (msg.IsBad() || msg.GetRemaining() != 0 || !wing) {
        problem = "a malformed wing request or an unknown wing " + std::to_string(kind);
        return false;
    }
    // The index stays within the table: wings start at level 1 or 3, and 7027 refuses to go past
    // 5.
    const uint32_t tasks = kDemoInviteLevelTasks[wing->level];
    switch (id) {
    case 7021: out.push_back(GrowTaskMsg(wing->baseItem, wing->level, wing->growth)); return true;
    case 7033: {
        std::vector<uint32_t> states;
        // Only the tasks in use at this level are sent, 5 of the 10 at level 1. A wing at level 5
        // gets an empty list.
        if (wing->level < 5) states.assign(wing->levelTasks.begin(), wing->levelTasks.begin() + tasks);
        out.push_back(TaskStatesMsg(7034, states));
        return true;
    }
    case 7029: {
        std::vector<uint32_t> states;
        if (wing->level < 5) states.assign(wing->extraTasks.begin(), wing->extraTasks.end());
        out.push_back(TaskStatesMsg(7030, states));
        return true;
    }
    case 7023:
        // Task 13 finishes all tasks of the level in one request, yet growth still rises by 25
        // once.
        if (task == 13) {
            for (uint32_t t = 0; t < tasks; ++t) wing->levelTasks[t] = 2;
        } else if (task < tasks) {
            wing->levelTasks[task] = 2;
        } else if (task >= 10 && task < 13 && wing->extraTasks[task - 10] == 1) {
            // Tasks 10 to 12 stand for extra tasks 0 to 2, behind the ten possible level tasks.
            // Only a bought one (1) can become done (2).
            wing->extraTasks[task - 10] = 2;
        } else {
            out.push_back(WingResultMsg(7024, 2));
            return true;
        }
        wing->growth += 25;
        out.push_back(WingResultMsg(7024, 0));
        return true;
    case 7025:
        // The range test comes first, so a task number of 3 or more never reaches the array.
        if (task >= 3 || wing->extraTasks[task] != 0) {
            out.push_back(WingResultMsg(7026, 2));
            return true;
        }
        wing->extraTasks[task] = 1;
        out.push_back(WingResultMsg(7026, 0));
        return true;
    case 7027:
        if (wing->level >= 5 || wing->growth < kDemoInviteGrowth[wing->level]) {
            out.push_back(WingResultMsg(7028, 1));
            return true;
        }
        out.push_back(WingResultMsg(7028, 0, wing->baseItem));
        ++wing->level;
        // Worked out after the level went up, so it is the item of the new level. A further
        // upgrade replaces an item not yet taken.
        m_nUpgradedItem = static_cast<uint32_t>(
            ChibangWingItem(static_cast<int32_t>(wing->baseItem), static_cast<int32_t>(wing->level)));
        // Growth is kept, so the thresholds count from the wing's beginning: leaving level 2 takes
        // 325 in total, not 325 more.
        wing->levelTasks.fill(1);
        wing->extraTasks.fill(0);
        return true;
    default: break;
    }
    problem = "no wing request " + std::to_string(id);
    return false;
}
