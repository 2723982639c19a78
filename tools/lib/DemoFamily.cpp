/*
 * Plays the server side of dance families for one player: rankings, search, membership,
 * applications and duties. The constructor makes the family table, and Enable adds the own
 * family's roster and applicants; until then Handle takes nothing. Handle filters by RequestIds,
 * then offers the message to HandleStanding, HandleRoom and HandleShop before its own switch, and
 * the first to return true ends the search. m_own holds the player's standing, m_members and
 * m_applicants belong to the one family in m_rosterFamily, and changes of duty or membership have
 * to keep these and the family table in step.
 */
#include "DemoFamily.h"

#include <algorithm>

#include "DemoMessageEnd.h"

namespace {

// Ten first parts and six second parts give sixty different names, one for each family made in the
// constructor.
const char* const kDfFirst[] = {"星光", "月影", "彩虹", "流星", "蓝调", "炫舞", "甜心", "节奏", "追风", "花火"};
const char* const kDfSecond[] = {"舞团", "之家", "部落", "联盟", "俱乐部", "工作室"};
const char* const kDfMembers[] = {"舞王阿杰", "星光小雅", "节奏达人", "甜心糖糖", "风之子", "小小舞者", "夜猫子",
                                  "蓝色天空", "糖果屋", "追梦人", "萌萌哒", "闪电侠", "花花", "凌波仙子",
                                  "舞林高手", "小太阳", "云朵朵", "快乐星", "小旋风", "梦想家", "流浪猫", "雪花"};

}  // namespace

CDemoFamily::CDemoFamily() {
    // Sixty families, popularity falling with the index; the own family is the fourth.
    for (uint32_t i = 0; i < 60; ++i) {
        // The falling values stay positive up to the last index: at i = 59 popularity is 1970 and
        // honour 3197. More families need smaller steps, as the arithmetic is unsigned. Levels run
        // from 6 down to 1.
        Family f;
        f.id = 100 + i;
        // The first would be named like the own family.
        f.name = i == 0 ? std::string("星辰舞团") : std::string(kDfFirst[i % 10]) + kDfSecond[i / 10];
        f.head = kDfMembers[i % 22];
        f.slogan = "一起跳舞吧";
        f.intro = "欢迎爱跳舞的朋友加入";
        f.level = static_cast<uint8_t>(1 + (60 - i) / 12);
        f.popularity = 12000 - i * 170;
        f.honour = 9000 - i * 97 - (i % 3) * 40;
        // Every fourth family is closed to visitors, index 3 among them, which is why the own
        // family is opened again below.
        f.open = i % 4 == 3 ? 0 : 1;
        f.emblem = static_cast<uint16_t>(i % 50);
        f.members = static_cast<uint16_t>(10 + i % 30);
        f.limit = 50;
        m_families.push_back(f);
    }
    // Overwrites the row but keeps its popularity and honour, so the own family stays fourth in
    // the ranking. Handle relies on index 3 too when it fills in the head's name.
    Family& own = m_families[3];
    own.id = kOwnFamilyId;
    own.name = kOwnFamilyName;
    own.slogan = "星光闪耀，舞动青春";
    own.intro = "每周五晚八点家族舞会，欢迎大家";
    own.emblem = 23;
    own.members = 23;
    own.open = 1;
    own.level = 3;
}

void CDemoFamily::Enable() {
    // Without this flag Handle returns false for every message.
    m_bEnabled = true;
    // The head's name is the player's, known once logged in (Handle).
    m_members = {{"", 45, 1, 255, "家族长"}};
    for (int i = 0; i < 22; ++i) {
        // Duty 2 is the vice head, 1 an administrator and 0 a plain member; 255, used for the
        // first entry, is the head. With that entry the roster has 23 members, the number the
        // constructor gives the own family.
        const uint8_t duty = i == 0 ? 2 : i < 3 ? 1 : 0;
        const char* title = duty == 2 ? "副族长" : duty == 1 ? "管理员" : i == 7 ? "舞蹈老师" : "";
        // Levels spread over 12 to 71, such as 12 + 70 % 60 = 22 for i = 10; member 5 stands out
        // with 200.
        m_members.push_back({kDfMembers[i], i == 5 ? 200 : 12 + (i * 7) % 60, static_cast<uint8_t>(i % 2), duty, title});
    }
    m_applicants = {{"新来的小鱼", 15, 0, 0, ""}, {"路过的风", 33, 1, 0, ""}, {"跳跳糖", 8, 0, 0, ""}};
    // The player starts as head (255) and formal member (1) of the own family.
    m_own = {kOwnFamilyName, kOwnFamilyId, 255, 1};
    FillRoom();
    FillShop();
}

// Handle turns away any id that is not in this list, so a new request needs an entry here as well
// as its case.
std::vector<uint16_t> CDemoFamily::RequestIds() {
    return {7535, 7537, 7539, 7545, 7547, 7549, 7527, 7551, 7512, 7514, 7563, 7565, 7567, 7500, 7502,
            7506, 7510, 7525, 7531, 7541, 7569, 7543, 7585, 7587, 7593, 7533, 2104, 7553, 7555, 7579,
            7571, 7575, 7577, 7581, 7601, 7589, 7591, 7595, 7520, 7557, 7559, 7561};
}

plat::CMsg CDemoFamily::Ranking(uint16_t id, bool honour) const {
    // Sorts pointers, so the family table keeps its own order, on which index 3 and the positions
    // sent by Detail depend. The sort is stable, so equal values stay in table order. A newly
    // founded family has 0 in both values and comes last.
    std::vector<const Family*> order;
    for (const Family& f : m_families) order.push_back(&f);
    std::stable_sort(order.begin(), order.end(), [honour](const Family* a, const Family* b) {
        return honour ? a->honour > b->honour : a->popularity > b->popularity;
    });
    plat::CMsg msg(id);
    // The count and the positions below are single bytes, which limits the list to 255 families.
    msg << int32_t{0} << static_cast<uint8_t>(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const Family& f = *order[i];
        msg << f.id << f.name << f.level << (honour ? f.honour : f.popularity) << static_cast<uint8_t>(i) << f.open
            << f.slogan;
    }
    return msg;
}

// Looks the family up by its exact name; an unknown name gets -1 and nothing else.
plat::CMsg CDemoFamily::Detail(const std::string& name) const {
    plat::CMsg msg(7546);
    for (size_t i = 0; i < m_families.size(); ++i) {
        const Family& f = m_families[i];
        if (f.name != name) continue;
        // For the family whose roster is kept here the member count is taken from that roster, so
        // removals and admissions show at once; other families send their stored number.
        msg << int32_t{0} << f.id << f.name << f.head << f.emblem << f.honour << f.popularity << f.level << f.limit
            << (f.id == m_rosterFamily ? static_cast<uint16_t>(m_members.size()) : f.members)
            << (f.id == kOwnFamilyId ? m_vault : uint32_t{88000})
            << f.intro << static_cast<uint8_t>(i) << f.open << f.slogan;
        return msg;
    }
    msg << int32_t{-1};
    return msg;
}

// Returns a pointer into m_members, or null for an unknown name. Adding or removing members makes
// it invalid, so use it before such a change.
CDemoFamily::Member* CDemoFamily::FindMember(const std::string& name) {
    for (Member& m : m_members)
        if (m.name == name) return &m;
    return nullptr;
}

// The same holds for pointers into m_families: founding or dissolving a family makes them invalid.
CDemoFamily::Family* CDemoFamily::FindFamily(const std::string& name) {
    for (Family& f : m_families)
        if (f.name == name) return &f;
    return nullptr;
}

CDemoFamily::Family* CDemoFamily::FindFamily(uint32_t id) {
    for (Family& f : m_families)
        if (f.id == id) return &f;
    return nullptr;
}

// Handles the player's own standing: founding, joining, leaving, visiting and handing over. False
// means only that the id belongs to another handler. If DemoMessageEnds rejects the message the
// result is still true, with no answer added.
bool CDemoFamily::HandleStanding(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                                 std::string& problem) {
    const uint16_t id = msg.GetID();
    // True for a pending application as well, since 7510 fills in the family name; `formal` tells
    // the two apart.
    const bool inFamily = !m_own.family.empty();
    std::string name, slogan, intro;
    uint32_t number = 0;
    uint16_t emblem = 0;
    switch (id) {
    case 7500:
        if (!DemoMessageEnds(msg, problem)) return true;
        // 0 means free to found a family, -3 already a formal member, -5 an application is
        // pending.
        out.push_back(plat::CMsg(7501) << int32_t{!inFamily ? 0 : m_own.formal ? -3 : -5});
        return true;
    case 7525:
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        // size() counts bytes, so a Chinese character uses up more than one of the twelve.
        out.push_back(plat::CMsg(7526) << int32_t{!name.empty() && name.size() <= 12 && !FindFamily(name) ? 0 : -1});
        return true;
    case 7502: {
        msg >> name >> slogan >> intro >> emblem;
        if (!DemoMessageEnds(msg, problem)) return true;
        int32_t result = 0;
        // Checked again here, because nothing ties this request to an earlier name check. A
        // pending application also blocks founding.
        if (inFamily || name.empty() || name.size() > 12 || emblem >= 50)
            result = -1;
        else if (FindFamily(name))
            result = -2;
        if (result == 0) {
            // The player is head and sole member of a new open family of level 1.
            Family f{m_nextFamilyId++, name, ownName, slogan, intro, 1, 0, 0, 1, emblem, 1, 20};
            m_families.push_back(f);
            // The one roster now serves the new family, so the former members and applicants are
            // dropped and m_rosterFamily moves along with it.
            m_members = {{ownName, 45, 1, 255, "家族长"}};
            m_applicants.clear();
            m_rosterFamily = f.id;
            m_own = {name, f.id, 255, 1};
        }
        out.push_back(plat::CMsg(7503) << result);
        return true;
    }
    case 7506: {
        if (!DemoMessageEnds(msg, problem)) return true;
        const bool head = m_own.duty == 255;
        int32_t result = 0;
        // A pending applicant has nothing to leave and gets -3. A head gets -4 while others
        // remain, and must hand over by 7569 or remove them first.
        if (!inFamily || !m_own.formal)
            result = -3;
        else if (head && m_members.size() > 1)
            result = -4;
        if (result == 0) {
            // A head who leaves is the last member, so the family goes too.
            if (head)
                m_families.erase(std::remove_if(m_families.begin(), m_families.end(),
                                                [&](const Family& f) { return f.id == m_own.id; }),
                                 m_families.end());
            m_members.erase(std::remove_if(m_members.begin(), m_members.end(),
                                           [&](const Member& m) { return m.name == ownName; }),
                            m_members.end());
            // Finds nothing if the family was dissolved just above. m_own is cleared only after
            // this, because both steps need its id.
            if (Family* left = FindFamily(m_own.id)) left->members = static_cast<uint16_t>(m_members.size());
            m_own = {};
        }
        out.push_back(plat::CMsg(7507) << result);
        return true;
    }
    case 7510: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        const Family* wanted = FindFamily(name);
        const int32_t result = inFamily ? 1 : wanted ? 0 : 2;
        // Only an application: duty 0 and not formal. Neither the roster nor the family's member
        // count changes.
        if (result == 0) m_own = {wanted->name, wanted->id, 0, 0};
        out.push_back(plat::CMsg(7511) << result);
        return true;
    }
    case 7531: {
        if (!DemoMessageEnds(msg, problem)) return true;
        // Withdraws an application: -100 when there is none, 1 when the player is already a formal
        // member.
        const int32_t result = !inFamily ? -100 : m_own.formal ? 1 : 0;
        if (result == 0) m_own = {};
        out.push_back(plat::CMsg(7532) << result);
        return true;
    }
    case 7541: {
        msg >> number;
        if (!DemoMessageEnds(msg, problem)) return true;
        const Family* visited = FindFamily(number);
        // -3 for an unknown id and -5 for a closed family; a closed family still lets its own
        // people in. The family with id 107 (index 7) is closed, for example.
        const int32_t result = !visited ? -3 : visited->open || visited->id == m_own.id ? 0 : -5;
        out.push_back(plat::CMsg(7542) << result);
        return true;
    }
    case 7569: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        Member* heir = FindMember(name);
        Member* self = FindMember(ownName);
        int32_t result = 0;
        // The player's right is checked before the heir. Only a vice head (duty 2) may take over,
        // which also rules out handing over to oneself. Result 0 implies that both pointers are
        // set.
        if (m_own.duty != 255 || !self)
            result = -2;
        else if (!heir || heir->duty != 2)
            result = -3;
        if (result == 0) {
            // The player's duty is kept twice, in the roster and in m_own, and both must change,
            // or the player would still pass the head checks that read m_own.
            self->duty = 0;
            self->title.clear();
            heir->duty = 255;
            heir->title = "家族长";
            m_own.duty = 0;
            if (Family* own = FindFamily(m_own.id)) own->head = heir->name;
        }
        out.push_back(plat::CMsg(7570) << result);
        return true;
    }
    // Not an error: Handle goes on to the next handler.
    default: return false;
    }
}

// True means the request was taken, even if it was malformed or refused; the reason is then in
// `problem` or in the reply's code.
bool CDemoFamily::Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                         std::string& problem) {
    if (!m_bEnabled) return false;
    // Enable leaves the head's name empty because the player's is not known yet. The first message
    // fills it in, before any handler looks the player up by name.
    if (!m_members.empty() && m_members.front().name.empty()) {
        m_members.front().name = ownName;
        m_families[3].head = ownName;
    }
    const uint16_t id = msg.GetID();
    const std::vector<uint16_t> ids = RequestIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    if (HandleStanding(msg, ownName, out, problem)) return true;
    if (HandleRoom(msg, ownName, out, problem)) return true;
    if (HandleShop(msg, ownName, out, problem)) return true;
    std::string name, text;
    uint32_t number = 0;
    uint8_t flag = 0;
    uint16_t count = 0;
    switch (id) {
    case 7535:
    case 7537:
        if (!DemoMessageEnds(msg, problem)) return true;
        out.push_back(Ranking(static_cast<uint16_t>(id + 1), id == 7537));
        return true;
    case 7539: {
        if (!DemoMessageEnds(msg, problem)) return true;
        // Shows the first family of the table. Its popularity of 12000 is sent as 1200.
        const Family& top = m_families.front();
        out.push_back(plat::CMsg(7540) << int32_t{0} << top.id << top.name << top.head
                                       << static_cast<uint16_t>(top.popularity / 10));
        return true;
    }
    case 7545:
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        out.push_back(Detail(name));
        return true;
    case 7549: {
        msg >> number;
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg roster(7550);
        // Members are known for one family only; any other id gets a valid list with count 0.
        const bool own = number == m_rosterFamily;
        roster << int32_t{0} << static_cast<int32_t>(own ? m_members.size() : 0);
        if (own)
            for (const Member& m : m_members)
                roster << m.name << static_cast<uint32_t>(m.level) << uint32_t(100 + m.level * 3) << m.gender << m.duty
                       << m.title;
        roster << uint8_t{0};
        out.push_back(roster);
        return true;
    }
    case 7547: {
        // Works like the roster above: only the family in m_rosterFamily has applicants to show.
        msg >> number;
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg list(7548);
        const bool own = number == m_rosterFamily;
        list << int32_t{0} << static_cast<int32_t>(own ? m_applicants.size() : 0);
        if (own)
            for (const Member& a : m_applicants) list << a.name << static_cast<uint32_t>(a.level) << a.gender;
        list << uint8_t{0};
        out.push_back(list);
        return true;
    }
    case 7527: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Finds the name anywhere inside a family's name. An empty search is excluded explicitly,
        // because it would match every family.
        std::vector<const Family*> found;
        for (const Family& f : m_families)
            if (!name.empty() && f.name.find(name) != std::string::npos) found.push_back(&f);
        plat::CMsg result(7528);
        result << static_cast<uint32_t>(found.size());
        for (const Family* f : found) result << f->id << f->name << f->honour << f->popularity << f->slogan << f->open;
        result << uint8_t{0};
        out.push_back(result);
        return true;
    }
    case 7551:
        msg >> flag >> name >> text;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Only the head may change these. The shared locals are reused here: `name` carries the
        // introduction and `text` the slogan.
        if (Family* own = m_own.duty == 255 ? FindFamily(m_own.id) : nullptr) {
            own->open = flag;
            own->intro = name;
            own->slogan = text;
            out.push_back(plat::CMsg(7552) << int32_t{0});
        } else {
            out.push_back(plat::CMsg(7552) << int32_t{-1});
        }
        return true;
    case 7512: {
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        // remove_if only moves the kept members forward; whether somebody was found has to be read
        // from `gone` before the erase makes it invalid.
        const auto gone = std::remove_if(m_members.begin(), m_members.end(), [&](const Member& m) { return m.name == name; });
        const bool found = gone != m_members.end();
        m_members.erase(gone, m_members.end());
        out.push_back(found ? plat::CMsg(7513) << int32_t{0} << name : plat::CMsg(7513) << int32_t{-2});
        return true;
    }
    case 7514: {
        // `count` is read only to get to the fields behind it.
        msg >> count >> flag >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        for (auto it = m_applicants.begin(); it != m_applicants.end(); ++it)
            if (it->name == name) {
                // Only flag 1 admits the applicant, as a plain member without a title; any other
                // value just drops the application. The copy is made before the erase, and the
                // break is needed because the erase invalidates `it`.
                if (flag == 1) m_members.push_back({it->name, it->level, it->gender, 0, ""});
                m_applicants.erase(it);
                break;
            }
        out.push_back(plat::CMsg(7515) << int32_t{1} << flag);
        return true;
    }
    case 7563:
    case 7565: {
        msg >> flag >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        Member* m = FindMember(name);
        if (m) {
            const bool vice = id == 7565;
            // 7563 sets or clears administrator, 7565 vice head. Clearing a vice head leaves an
            // administrator: 7565 with flag 0 gives duty 1, and only 7563 with flag 0 gives 0.
            m->duty = flag ? (vice ? 2 : 1) : (vice ? 1 : 0);
            // The duty's title replaces a title given by 7567.
            m->title = m->duty == 2 ? "副族长" : m->duty == 1 ? "管理员" : "";
        }
        out.push_back(plat::CMsg(static_cast<uint16_t>(id + 1)) << int32_t{m ? 0 : -1});
        return true;
    }
    case 7567: {
        msg >> name >> text;
        if (!DemoMessageEnds(msg, problem)) return true;
        Member* m = FindMember(name);
        // The limit is twelve bytes, not characters; an unknown member and a title that is too
        // long both get -1.
        const bool ok = m && text.size() <= 12;
        if (ok) m->title = text;
        out.push_back(ok ? plat::CMsg(7568) << int32_t{0} << text : plat::CMsg(7568) << int32_t{-1});
        return true;
    }
    // Reached by an id that is in RequestIds but that no handler took.
    default: return false;
    }
}
