// The demo family's room: eleven players present (sent in two parts), the notice, fifty posts on
// the message board (two pinned), a check-in list of the 23 members sent in two parts, and the
// answers to checking in, posting, pinning, deleting, reading, the clock and the badge exchange.
#include <algorithm>

#include "DemoFamily.h"
#include "DemoMessageEnd.h"

namespace {

// The room's fixed present: it is stamped on new posts and check-in answers, and day 17 in the
// check-in list is the same day.
constexpr const char* kDfrToday = "20261217093000";

// Gives 14 digits, so DfrTime(16, 21, 5) is "20261216210500". The buffer has room for these and
// the terminator only while each argument stays within two digits.
std::string DfrTime(int day, int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "202612%02d%02d%02d00", day, hour, minute);
    return text;
}

}  // namespace

// Resets the whole room. The member list must be filled beforehand: guests are copied from it, and
// the posts' author index divides by its size, which must not be zero.
void CDemoFamily::FillRoom() {
    m_roomPlayers.clear();
    // The player's entry has to stay first, because RoomGuests skips index 0 and request 7585
    // writes the player's name into the front entry. Until then the name is blank.
    m_roomPlayers.push_back({kOwnFamilyId, 255, "", 45, 1});
    // Members 1 to 8 join, leaving out member 0, whose place the entry above already takes; a
    // shorter member list simply gives fewer guests.
    for (size_t i = 0; i < 8 && i + 1 < m_members.size(); ++i) {
        const Member& m = m_members[i + 1];
        m_roomPlayers.push_back({kOwnFamilyId, m.duty, m.name, static_cast<uint16_t>(m.level), m.gender});
    }
    m_roomPlayers.push_back({101, 0, "来访的月影", 0xFFFF, 0});
    m_roomPlayers.push_back({102, 0, "彩虹过客", 196, 1});
    m_notice = "本周五晚八点家族舞会，全员到齐！新人请先签到。";
    const char* titles[] = {"欢迎新成员", "周五舞会安排", "求组队跳情侣舞", "家族赛报名", "签到有奖", "新歌推荐"};
    m_posts.clear();
    for (uint32_t i = 1; i <= 50; ++i) {
        const Member& author = m_members[i % m_members.size()];
        std::string title = std::string(titles[i % 6]) + " #" + std::to_string(i);
        if (i == 7) title = "RE:" + title;
        // The time is spread by remainders: post 17 falls on day 2 at 13:17. Days run from 1 to
        // 16, so every filled post is older than the room's fixed today.
        m_posts.push_back({i, author.name.empty() ? std::string("族长") : author.name, title, "大家好，" + title + "。",
                           DfrTime(1 + static_cast<int>(i % 16), 8 + static_cast<int>(i % 12), static_cast<int>(i % 60)),
                           static_cast<uint8_t>(i == 12 || i == 31 ? 1 : 0)});
    }
    // Ids 1 to 50 are taken above. A lower start would repeat an id, and a search by id finds just
    // the first match.
    m_nextPost = 51;
    m_bCheckedIn = false;
}

std::vector<CDemoFamily::RoomGuest> CDemoFamily::RoomGuests() const {
    std::vector<RoomGuest> guests;
    for (size_t i = 1; i < m_roomPlayers.size(); ++i) guests.push_back({m_roomPlayers[i].name, m_roomPlayers[i].gender, ""});
    if (guests.size() >= 2) {
        guests[0].partner = guests[1].name;
        guests[1].partner = guests[0].name;
    }
    return guests;
}

// True means the id belongs to the room, even when the body was malformed and no answer was added.
// Each case reads all its fields before DemoMessageEnds, and changes state only after that check.
bool CDemoFamily::HandleRoom(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                             std::string& problem) {
    const uint16_t id = msg.GetID();
    uint32_t number = 0, flag = 0;
    std::string title, text;
    switch (id) {
    case 7543:
        msg >> number;
        DemoMessageEnds(msg, problem);
        return true;
    case 7585: {
        if (!DemoMessageEnds(msg, problem)) return true;
        m_roomPlayers.front().name = ownName;
        // Two parts: the first seven, then the rest.
        for (size_t part = 0; part < 2; ++part) {
            // With eleven players the parts hold seven and four. The flag after the count is 1 on
            // the first part and 0 on the second.
            const size_t first = part == 0 ? 0 : 7, last = part == 0 ? 7 : m_roomPlayers.size();
            plat::CMsg list(7586);
            list << static_cast<int32_t>(last - first) << static_cast<uint8_t>(part == 0 ? 1 : 0);
            for (size_t i = first; i < last; ++i) {
                const RoomPlayer& p = m_roomPlayers[i];
                list << p.family << p.duty << p.name << p.level << p.gender;
            }
            out.push_back(list);
        }
        return true;
    }
    case 7593:
        if (!DemoMessageEnds(msg, problem)) return true;
        out.push_back(plat::CMsg(7594) << int32_t{0} << m_notice);
        return true;
    case 7533:
        msg >> text;
        if (!DemoMessageEnds(msg, problem)) return true;
        // The limit counts bytes, not characters. Exactly 100 is accepted; a longer text gets -2
        // and the old notice stays.
        if (text.size() > 100) {
            out.push_back(plat::CMsg(7534) << int32_t{-2});
            return true;
        }
        m_notice = text;
        out.push_back(plat::CMsg(7534) << int32_t{0});
        return true;
    case 2104:
        if (!DemoMessageEnds(msg, problem)) return true;
        out.push_back(plat::CMsg(2105) << std::string("现在是北京时间09:30"));
        return true;
    case 7553: {
        // The number is read so that the end check can pass; the list is the same for any value.
        msg >> number;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Twelve members checked in today (the player too once checked in), the others earlier.
        for (int part = 0; part < 2; ++part) {
            const size_t first = part == 0 ? 0 : 12, last = part == 0 ? 12 : m_members.size();
            plat::CMsg list(7554);
            // Only the first part carries these three leading fields; the second begins directly
            // with its count.
            if (part == 0) list << int32_t{255} << std::string(kDfrToday) << uint32_t{0};
            list << static_cast<int32_t>(last - first) << static_cast<uint8_t>(part == 0 ? 1 : 0);
            for (size_t i = first; i < last; ++i) {
                const Member& m = m_members[i];
                // The order of the tests matters: odd members are taken before multiples of five,
                // so member 5 counts as today while 10 and 20 get the all-zero time. Member 3 gets
                // 03:21 on day 17, member 4 gets 20:04 on day 15.
                std::string time = i == 0 ? (m_bCheckedIn ? std::string("20261217093100") : DfrTime(16, 21, 5))
                                 : i % 2 == 1 ? DfrTime(17, static_cast<int>(i % 9), static_cast<int>(i * 7 % 60))
                                 : i % 5 == 0 ? std::string("00000000000000")
                                              : DfrTime(15, 20, static_cast<int>(i));
                list << m.name << static_cast<uint32_t>(m.level) << time;
            }
            out.push_back(list);
        }
        return true;
    }
    case 7555:
        if (!DemoMessageEnds(msg, problem)) return true;
        // A repeated check-in stops here with -3, so the popularity is not raised twice.
        if (m_bCheckedIn) {
            out.push_back(plat::CMsg(7556) << int32_t{-3});
            return true;
        }
        m_bCheckedIn = true;
        m_families[3].popularity += 10;
        out.push_back(plat::CMsg(7556) << int32_t{0} << std::string(kDfrToday));
        return true;
    case 7579: {
        if (!DemoMessageEnds(msg, problem)) return true;
        // Two parts: thirty posts, then the rest.
        for (size_t part = 0; part < 2; ++part) {
            // The limits follow deletions: 50 posts give parts of 30 and 20, while 12 posts give
            // 12 and an empty second part, which is still sent.
            const size_t first = part == 0 ? 0 : std::min<size_t>(30, m_posts.size()),
                         last = part == 0 ? std::min<size_t>(30, m_posts.size()) : m_posts.size();
            plat::CMsg list(7580);
            list << static_cast<int32_t>(last - first) << static_cast<uint8_t>(part == 0 ? 1 : 0);
            for (size_t i = first; i < last; ++i) {
                const Post& p = m_posts[i];
                list << p.id << uint32_t{0} << p.author << p.title << p.pinned << p.time;
            }
            out.push_back(list);
        }
        return true;
    }
    case 7571:
        msg >> title >> text;
        if (!DemoMessageEnds(msg, problem)) return true;
        // The counter only moves forward here, so the id of a deleted post is not given to a later
        // one.
        m_posts.push_back({m_nextPost++, ownName, title, text, std::string(kDfrToday), 0});
        out.push_back(plat::CMsg(7572) << int32_t{0});
        return true;
    case 7575:
    case 7577:
    case 7581: {
        msg >> number;
        // Only pinning carries a second field, which must be read before the end check.
        if (id == 7575) msg >> flag;
        if (!DemoMessageEnds(msg, problem)) return true;
        auto post = std::find_if(m_posts.begin(), m_posts.end(), [&](const Post& p) { return p.id == number; });
        // An id that was never given or is already deleted gets 1. Each answer's id is the
        // request's plus one, such as 7578 for 7577.
        if (post == m_posts.end()) {
            out.push_back(plat::CMsg(static_cast<uint16_t>(id + 1)) << int32_t{1});
            return true;
        }
        plat::CMsg answer(static_cast<uint16_t>(id + 1));
        answer << int32_t{0};
        if (id == 7575) post->pinned = flag ? 1 : 0;
        // Erasing invalidates the iterator; the text below is read only for 7581, so it never
        // follows an erase.
        if (id == 7577) m_posts.erase(post);
        if (id == 7581) answer << post->text;
        out.push_back(answer);
        return true;
    }
    case 7601:
        msg >> number;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Numbers 0 to 49 are echoed as one byte after a zero result; from 50 on the answer is
        // just 1.
        out.push_back(number < 50 ? plat::CMsg(7602) << int32_t{0} << static_cast<uint8_t>(number)
                                  : plat::CMsg(7602) << int32_t{1});
        return true;
    default: return false;
    }
}
