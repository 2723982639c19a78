/*
 * Turns social requests into replies and plays a visitor who comes and goes, over lists that
 * belong to one session. Handle first settles the requests that read no name or have their own
 * layout, then reads one name for the rest and branches on the id. Tick stays silent until Handle
 * has sent the player list (2010). The two share the visitor's step: Tick advances it, and Known
 * reads it to decide whether requests naming him succeed.
 */
#include "DemoSocial.h"

#include <algorithm>

#include "DemoWorld.h"
#include "PlayerDetailWriter.h"
#include "RoomInviteMsgWriter.h"
#include "UserInfoWriter.h"

namespace {

constexpr size_t kSocialNameLimit = 16;

// For replies that put the name before the result. The blacklist reply 2062 has them the other way
// round and is written out by hand.
plat::CMsg SocialNamedResult(uint16_t id, const std::string& name, int32_t result) {
    plat::CMsg msg(id);
    msg << name << result;
    return msg;
}

// On false, problem is set and the caller sends no reply. The limit counts bytes, not characters:
// 16 bytes pass, 17 do not.
bool SocialReadName(plat::CMsg& msg, std::string& name, std::string& problem) {
    if (!msg.ReadString(name)) {
        problem = "the message ends before the name";
        return false;
    }
    if (name.empty() || name.size() > kSocialNameLimit) {
        problem = "the name is empty or longer than 16 bytes";
        return false;
    }
    return true;
}

}  // namespace

// The world is held by reference and must outlive this object. The two lists are copies, so
// requests change this session's lists and leave the world as it was.
CDemoSocial::CDemoSocial(const CDemoWorld& world)
    : m_world(world), m_friends(world.friends), m_blacklist(world.blacklist) {}

// Handle turns away an id that is not listed here before its switch, so a new case there needs its
// id here too.
std::vector<uint16_t> CDemoSocial::RequestIds() {
    return {2010, 2031, 2059, 2033, 2035, 2061, 2063, 4502, 4505, 4512, 4515, 6504, 6510, 14000, 63407, 63409,
            2037, 2169, 5023, 2050};
}

// The visitor's name is settled by his step alone, before the other lists are looked at: he is
// known from his arrival (step 1) until he leaves (back to step 0).
bool CDemoSocial::Known(const std::string& name) const {
    if (name == kVisitor) return m_visitorStep == 1 || m_visitorStep == 2;
    if (!m_ownName.empty() && name == m_ownName) return true;
    if (std::any_of(m_others.begin(), m_others.end(), [&](const OtherPlayer& o) { return o.name == name; })) return true;
    return std::any_of(m_world.players.begin(), m_world.players.end(),
                       [&](const UserListEntry& e) { return e.name == name; });
}

// The return value says only whether the id belongs here. A malformed request still returns true,
// with problem set and no reply added.
bool CDemoSocial::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    const std::vector<uint16_t> ids = RequestIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    std::string name;
    auto isFriend = [&](const std::string& n) {
        return std::any_of(m_friends.begin(), m_friends.end(), [&](const FriendEntry& f) { return f.name == n; });
    };
    auto isBlack = [&](const std::string& n) { return std::find(m_blacklist.begin(), m_blacklist.end(), n) != m_blacklist.end(); };
    if ((id == 2010 || id == 2031 || id == 2059) && msg.GetRemaining() != 0) {
        problem = std::to_string(msg.GetRemaining()) + " bytes after the last field";
        return true;
    }
    switch (id) {
    // The half rounds down: five players go out as two and three, and a single one leaves the
    // first part empty. The last argument is 1 on the first part and 0 on the closing one.
    case 2010:
        // In two parts, as a full channel sends it.
        out.push_back(UserListPartMsg({m_world.players.begin(), m_world.players.begin() + m_world.players.size() / 2}, 1));
        out.push_back(UserListPartMsg({m_world.players.begin() + m_world.players.size() / 2, m_world.players.end()}, 0));
        m_listSent = true;
        return true;
    case 2031: out.push_back(FriendListMsg(m_friends)); return true;
    case 2059: out.push_back(BlackListMsg(m_blacklist)); return true;
    default: break;
    }
    if (id == 5023) {
        // The worn-costume bag's terms: ten percent off from 1000 M.
        out.push_back(plat::CMsg(5024) << uint8_t{90} << int32_t{1000} << std::string("满1000M享九折"));
        // A couple application: a couple (0), sent (1), the applicant, the ring, the vow.
        if (m_mallCouple)
            out.push_back(plat::CMsg(6501) << uint8_t{0} << int32_t{1} << std::string(kVisitor) << uint8_t{2}
                                           << std::string("愿意和我一起跳每一支舞吗？"));
        return true;
    }
    // A 2050 without a body is answered like a stranger's, with an empty name. This has to come
    // before the shared name read, which would reject it.
    if (id == 2050 && msg.GetRemaining() == 0) {
        out.push_back(SocialNamedResult(2051, std::string(), 2));
        return true;
    }
    // The answer byte is read only to reach the name behind it; neither goes into the reply.
    if (id == 4505 || id == 4515) {
        uint8_t answer = 0;
        msg >> answer;
        if (!SocialReadName(msg, name, problem)) return true;
        out.push_back(plat::CMsg(id == 4505 ? 4506 : 4516));
        return true;
    }
    // Here the name sits between the answer and the ring, so the shared read below does not fit.
    // The reply puts the answer before the relation, while 6511 has the relation first.
    if (id == 6504) {
        uint8_t answer = 0, ring = 0, relation = 0;
        msg >> answer;
        if (!SocialReadName(msg, name, problem)) return true;
        msg >> ring >> relation;
        out.push_back(plat::CMsg(6505) << answer << relation << int32_t{1} << name);
        return true;
    }
    if (id == 6510) {
        uint8_t answer = 0, ring = 0, relation = 0;
        msg >> answer >> ring >> relation;
        if (msg.IsBad()) {
            problem = "the message ends before the relation";
            return true;
        }
        out.push_back(plat::CMsg(6511) << relation << answer << int32_t{1} << ring);
        return true;
    }
    // Each request from here on starts with a name.
    if (!SocialReadName(msg, name, problem)) return true;
    switch (id) {
    // Result 1 covers both a name that is already a friend and a blacklisted one. Known is not
    // asked, so a stranger can be added.
    case 2033:
        if (isFriend(name) || isBlack(name)) {
            out.push_back(SocialNamedResult(2034, name, 1));
        } else {
            m_friends.push_back(FriendEntry{name, 0, 0, 0});
            out.push_back(SocialNamedResult(2034, name, 0));
        }
        break;
    case 2035: {
        const auto before = m_friends.size();
        // Entries from AddFriend may repeat a name, and all of them go. The size before and after
        // tells whether there was one to remove.
        std::erase_if(m_friends, [&](const FriendEntry& f) { return f.name == name; });
        out.push_back(SocialNamedResult(2036, name, m_friends.size() < before ? 0 : 1));
        break;
    }
    // Blacklisting also ends the friendship, and 2033 refuses a blacklisted name, so these
    // requests never put a name on both lists.
    case 2061:
        if (isBlack(name)) {
            out.push_back(plat::CMsg(2062) << int32_t{1} << name);
        } else {
            std::erase_if(m_friends, [&](const FriendEntry& f) { return f.name == name; });
            m_blacklist.push_back(name);
            out.push_back(plat::CMsg(2062) << int32_t{0} << name);
        }
        break;
    case 2063: {
        const auto before = m_blacklist.size();
        // Only the blacklist changes: a friendship ended by 2061 does not come back.
        std::erase(m_blacklist, name);
        out.push_back(SocialNamedResult(2064, name, m_blacklist.size() < before ? 0 : 1));
        break;
    }
    case 4502:  // the own invitation: sent, then the player accepts
        // A known name gets the result and the acceptance in one go, in this order; a stranger
        // gets result 3 alone.
        out.push_back(plat::CMsg(4503) << int32_t{Known(name) ? 0 : 3});
        if (Known(name)) out.push_back(plat::CMsg(4507) << name << uint8_t{0} << uint8_t{0});
        break;
    case 4512:  // the own application: sent, then the promoter accepts
        out.push_back(plat::CMsg(4513) << int32_t{Known(name) ? 0 : 1});
        if (Known(name)) out.push_back(plat::CMsg(4517) << name << uint8_t{0} << uint8_t{0});
        break;
    case 63407: {
        // The first request for a name creates its count at 0. The reference lets the increment
        // below reach the map: the sixth charm finds 5 and passes, the seventh finds 6 and gets
        // -2. Nothing in this class lowers a count.
        int& charms = m_charmed[name];
        const int32_t result = !Known(name) ? -1 : charms >= kCharmsPerDay ? -2 : 0;
        if (result == 0) ++charms;
        out.push_back(plat::CMsg(63408) << result);
        break;
    }
    case 14000:
        // A known player has no honours here; a stranger is an error.
        if (Known(name))
            out.push_back(plat::CMsg(14001) << int32_t{0} << name << uint8_t{0} << int32_t{0});
        else
            out.push_back(plat::CMsg(14001) << int32_t{-1});
        break;
    case 63409: out.push_back(plat::CMsg(63410) << int32_t{-1}); break;  // nobody here is a servant
    case 2037: out.push_back(DetailOf(name)); break;
    case 2169: out.push_back(plat::CMsg(2170) << int32_t{Known(name) ? 0 : -1}); break;
    case 2050:
        if (Known(name))
            out.push_back(SocialNamedResult(2051, name, 0) << int32_t{0} << int32_t{0});
        else
            out.push_back(SocialNamedResult(2051, name, 2));
        break;
    default: break;
    }
    return true;
}

// Gathers a profile from several sources, where a later one replaces an earlier: the channel's
// list, then the own player's data or the entry added for another player. A stranger's answer sets
// only result 1.
plat::CMsg CDemoSocial::DetailOf(const std::string& name) const {
    PlayerDetailFields fields;
    if (!Known(name)) {
        fields.result = 1;
        return PlayerDetailMsg(fields);
    }
    fields.name = name;
    for (const UserListEntry& e : m_world.players)
        if (e.name == name) {
            fields.gender = e.gender;
            for (int32_t item : m_world.WornBy(e)) fields.worn.push_back(static_cast<uint32_t>(item));
        }
    // The own player shows a family and a public profile; the others keep theirs private.
    const bool own = name == m_ownName;
    if (own) fields.gender = m_world.ownGender;
    // The first entry with the name wins. One from AddKnownName has no gender, so the value found
    // so far stays.
    const auto other = std::find_if(m_others.begin(), m_others.end(), [&](const OtherPlayer& o) { return o.name == name; });
    if (!own && other != m_others.end() && other->gender) fields.gender = *other->gender;
    // The body and clothes the profile's avatar view is built from, as the login gives the own
    // player's: without them the view has no model to show.
    const UserInfoFields body;
    for (int i = 0; i < 4; ++i) fields.baseParts[i] = static_cast<uint32_t>(body.baseParts[i]);
    // Gender 1 gets items 1101 to 1106, any other 1001 to 1006, placed after what the player wears
    // from the world.
    const int32_t firstCloth = fields.gender == 1 ? 1101 : 1001;
    for (int i = 0; i < 6; ++i) fields.worn.push_back(static_cast<uint32_t>(firstCloth + i));
    fields.personal = own;
    fields.infoPublic = own ? 1 : 0;
    if (own) fields.family = "星空舞团";
    fields.fame = 700;
    if (m_loveHouses && !own) fields.loveHouse = 31;
    // A couple's own house comes before the account's.
    if (!own && other != m_others.end() && other->loveHouse != 0) fields.loveHouse = other->loveHouse;
    fields.experience = own ? 52000 : 9000;
    fields.charm = own ? 30 : 12;
    fields.luck = 500;
    fields.angelLevel = own ? 2 : 0;
    fields.angelExperience = own ? 120 : 0;
    // Medals and puzzle pieces for the collection pages: the own player has a whole first puzzle
    // to merge, the others a whole last one.
    fields.medals = own ? uint16_t{0x100F} : uint16_t{0x3003};
    if (own) {
        // One bit a piece: 0x3F sets six, and the 0xFF below sets eight of the twelve that 0xFFF
        // sets for the others.
        fields.fragments[0] = 0x3F;
        fields.fragments[7] = 0xFF;
    } else {
        fields.fragments[7] = 0xFFF;
    }
    return PlayerDetailMsg(fields);
}

std::vector<plat::CMsg> CDemoSocial::Tick() {
    std::vector<plat::CMsg> out;
    if (!m_listSent) return out;
    const std::string name = kVisitor;
    switch (m_visitorStep) {
    case 0:
        // The servant game's own data (a commoner with potions for charms and rescues), then the visitor.
        out.push_back(plat::CMsg(63402) << int32_t{0} << int32_t{1} << int32_t{3} << int32_t{0} << int32_t{2}
                                        << int32_t{0} << int32_t{3} << int32_t{2} << int32_t{0} << int32_t{0}
                                        << int32_t{0} << int32_t{0});
        out.push_back(plat::CMsg(2026) << name << uint16_t{42} << uint8_t{0} << uint8_t{0} << uint32_t{0}
                                       << uint32_t{0} << uint8_t{0} << uint8_t{0} << uint32_t{0});
        out.push_back(plat::CMsg(63406) << int32_t{0} << int32_t{1} << int32_t{0} << int32_t{0});
        // The invitation follows the arrival message, so the client has heard of the visitor
        // before he invites.
        if (m_invitations) out.push_back(plat::CMsg(13002) << name << uint8_t{0});
        break;
    case 1:
        out.push_back(plat::CMsg(2028) << name << uint8_t{3} << uint32_t{0});
        if (m_invitations) out.push_back(plat::CMsg(2058) << name << uint8_t{3} << uint8_t{0});
        break;
    default: out.push_back(plat::CMsg(2027) << name); break;
    }
    // The step moves on after the messages are built and wraps from 2 to 0, so the visitor keeps
    // coming back and each arrival sends the servant data again.
    m_visitorStep = (m_visitorStep + 1) % 3;
    return out;
}
