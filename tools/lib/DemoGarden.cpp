/*
 * Answers the garden requests, the even ids from 21000 to 21022, out of a garden, a bag and a
 * fixed list of friends held in memory. Handle fills the plots and the bag on its first call, then
 * reads the request and appends one answer whose id is one higher; a request it cannot read or
 * does not know sets `problem` and gets no answer. Work on a single plot goes through Field, which
 * spends items with Use, while GardenAnswer writes both the player's garden and a friend's.
 * Changes stay in the object, so later answers show them.
 */
#include "DemoGarden.h"

#include <algorithm>
#include <ctime>

#include "GardenLayout.h"

namespace {

using namespace demo_garden;

struct DgFriend {
    const char* name;
    uint32_t gardenLevel, skillLevel;
    // Given in the order plant, state, t1 to t3, fruits, age in minutes, worm, grass, dry,
    // fertile; {} is an empty plot.
    std::vector<CDemoGarden::Plot> plots;
};

// Built once and returned by reference, so the begin and end that Handle takes from separate calls
// belong to the same vector.
const std::vector<DgFriend>& DgFriends() {
    static const std::vector<DgFriend> kFriends = {
        {"小樱", 5, 3, {{kRoseSeed, 1, 1, 1, 1, 6, 600, 0, 0, 0, 1}, {kTulipSeed, 1, 1, 2, 3, 4, 90, 0, 1, 0, 0}, {}}},
        {"阿杰", 8, 2, {{kLilySeed, 1, 1, 3, 2, 5, 150, 1, 0, 0, 0}, {}, {kRoseSeed, 1, 1, 1, 1, 3, 900, 0, 0, 0, 0}, {}}},
        {"花花", 3, 6, {{kTulipSeed, 1, 2, 2, 2, 7, 200, 0, 0, 1, 0}, {kStarSeed, 1, 1, 1, 1, 9, 400, 0, 0, 0, 1}}},
    };
    return kFriends;
}

// Minutes after planting at which a plot is ripe.
int32_t DgRipeMinutes(const CDemoGarden::Plot& p) { return static_cast<int32_t>((p.t1 + p.t2 + p.t3) * 60); }

}  // namespace

bool CDemoGarden::Handles(uint16_t id) { return id >= 21000 && id <= 21022 && id % 2 == 0; }

std::vector<std::string> CDemoGarden::FriendNames() {
    std::vector<std::string> names;
    for (const DgFriend& f : DgFriends()) names.push_back(f.name);
    return names;
}

plat::CMsg CDemoGarden::GardenAnswer(uint16_t id, const std::vector<Plot>& plots, uint32_t reclaimable,
                                     uint32_t level) const {
    plat::CMsg answer(id);
    answer << uint32_t{0} << uint8_t{1} << uint32_t{0} << static_cast<uint32_t>(m_gardenExp) << uint32_t{300} << level
           << uint32_t{40} << uint32_t{100} << uint32_t{2} << uint32_t{0} << static_cast<uint32_t>(plots.size());
    // Only the player's own garden carries this number; in a friend's 21019 the plots follow their
    // count directly.
    if (id == 21001) answer << reclaimable;
    const std::time_t now = std::time(nullptr);
    for (size_t n = 0; n < plots.size(); ++n) {
        const Plot& p = plots[n];
        // The planting time is worked out backwards from the current time, so a plot with age 90
        // was planted 90 minutes before whichever request asks. The age is widened to time_t
        // before it is turned into seconds.
        const std::time_t planted = now - std::time_t{p.ageMinutes} * 60;
        std::tm local{};
        localtime_r(&planted, &local);
        // Plots are numbered from 1, as Field expects them back. tm counts years from 1900 and
        // months from 0, hence the additions; an empty plot sends zeros for its date.
        answer << static_cast<uint32_t>(n + 1) << p.plant << p.state << p.t1 << p.t2 << p.t3 << p.fruits
               << static_cast<uint32_t>(p.plant ? local.tm_year + 1900 : 0) << static_cast<uint32_t>(p.plant ? local.tm_mon + 1 : 0)
               << static_cast<uint32_t>(p.plant ? local.tm_mday : 0) << static_cast<uint32_t>(p.plant ? local.tm_hour : 0)
               << static_cast<uint32_t>(p.plant ? local.tm_min : 0) << static_cast<uint32_t>(p.plant ? local.tm_sec : 0)
               << p.worm << p.grass << p.dry << p.fertile;
    }
    return answer;
}

// Takes one of the item from the first row that still has some. The count test matters because
// making a bouquet can leave a row at 0, and taking one from that would go below zero.
bool CDemoGarden::Use(uint32_t item) {
    auto row = std::find_if(m_bag.begin(), m_bag.end(), [item](const BagRow& r) { return r.item == item && r.count > 0; });
    if (row == m_bag.end()) return false;
    if (--row->count == 0) m_bag.erase(row);
    return true;
}

void CDemoGarden::Field(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint32_t action = 0, item = 0, plot = 0;
    msg >> action >> item >> plot;
    if (msg.IsBad() || action < 1 || action > 8) {
        problem = "21008 is short or names no action";
        return;
    }
    // Stays 1 when the plot number is outside the player's land; 0 means the action was done.
    uint32_t result = 1;
    Plot empty;
    // The reference is bound to the real plot, so the cases below change the garden itself. The
    // address comparison then tells a real plot from the stand-by one. m_landCount must not exceed
    // the size of m_plots, or the index runs past the end.
    Plot& p = plot >= 1 && plot <= m_landCount ? m_plots[plot - 1] : empty;
    const bool onLand = &p != &empty;
    if (onLand) {
        switch (action) {
        case 1: result = p.dry ? (p.dry = 0, 0u) : 2u; break;
        case 2:
            // The conditions are tried from left to right with Use last, so a refused action costs
            // no item. The other cases that spend an item keep the same order.
            result = p.plant ? 4u : p.dry ? 2u : !Use(item) ? 3u : 0u;
            if (result == 0) p = Plot{item, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0};
            break;
        case 3: result = !p.worm ? 2u : !Use(item) ? 3u : (p.worm = 0, 0u); break;
        case 4:
            result = !p.grass ? 2u : !Use(item) ? 3u : 0u;
            // This item clears the grass on all plots, but the chosen plot must have grass itself
            // for the item to be spent.
            if (result == 0 && item == kWeedKillerAll)
                for (Plot& other : m_plots) other.grass = 0;
            else if (result == 0)
                p.grass = 0;
            break;
        case 5: result = p.fertile ? 2u : !Use(item) ? 3u : (p.fertile = 1, 0u); break;
        case 6:
            // Ripe means an age of at least t1 + t2 + t3 hours: the tulip at 600 minutes passes
            // its 180, while the rose at 90 falls short of its 360 and gets 2.
            result = p.plant && p.state == 1 && p.ageMinutes >= DgRipeMinutes(p) ? 0u : 2u;
            if (result == 0) p.state = 3;
            break;
        case 7:
            result = p.state != 2 ? 2u : !Use(item) ? 3u : 0u;
            if (result == 0) {
                // The plant starts again from age 0, so its full growing time lies ahead once
                // more.
                p.state = 1;
                p.ageMinutes = 0;
            }
            break;
        // Clears only a plant in state 2 or 3, that is a dead or a harvested one; a growing plant
        // gets 2.
        case 8: result = p.plant && p.state >= 2 ? (p = Plot{}, 0u) : 2u; break;
        default: break;
        }
    }
    plat::CMsg answer(21009);
    // The request has the item before the plot, the answer the plot before the item.
    answer << uint32_t{0} << action << plot << item;
    // The same four numbers as t1, t2, t3 and fruits of the freshly sown plot above, so change
    // both together. They are sent even when sowing is refused, which keeps the result in the same
    // position.
    if (action == 2) answer << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{4};
    answer << result;
    out.push_back(std::move(answer));
    // Each action that succeeds adds 5; this answer does not carry the total, which goes out with
    // the next 21001, 21013 or 21019.
    if (result == 0) m_gardenExp += 5;
}

bool CDemoGarden::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    // Empty plots mark the first call. No request removes a plot, so the garden is not filled a
    // second time.
    if (m_plots.empty()) {
        // A growing rose among weeds, a ripe tulip, dry land, plain land and a dead lily with insects.
        // Ages are chosen so that whole-hour counting gives the same stage at any minute of the hour.
        m_plots = {{kRoseSeed, 1, 1, 2, 3, 4, 90, 0, 1, 0, 0},
                   {kTulipSeed, 1, 1, 1, 1, 5, 600, 0, 0, 0, 1},
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
                   {},
                   {kLilySeed, 2, 1, 1, 1, 3, 900, 1, 0, 0, 0}};
        m_bag = {{kRoseSeed, 12, 1},     {kTulipSeed, 3, 1},      {kStarSeed, 1, 11},       {kFertiliser, 5, 4},
                 {kWeedKiller, 2, 3},    {kWeedKillerAll, 1, 3},  {kInsectKiller, 4, 2},    {kReviveWater, 2, 5},
                 {kRoseFlower, 8, 7},    {kRoseBouquet, 1, 8},    {kTulipFlower, 3, 7}};
    }
    switch (msg.GetID()) {
    case 21000:
        out.push_back(GardenAnswer(21001, m_plots, m_reclaimable, 4));
        break;
    case 21002: {
        plat::CMsg bag(21003);
        bag << uint32_t{0} << static_cast<uint32_t>(m_bag.size());
        for (const BagRow& row : m_bag) bag << row.item << row.count << row.kind;
        out.push_back(std::move(bag));
        break;
    }
    case 21004: {
        struct Goods {
            uint32_t item, kind, currency, price, level;
        };
        const Goods goods[] = {{kRoseSeed, 1, 1, 200, 1},      {kTulipSeed, 1, 1, 300, 2},   {kLilySeed, 1, 2, 50, 3},
                               {kStarSeed, 11, 3, 20, 5},      {kFertiliser, 4, 1, 100, 1},  {kWeedKiller, 3, 1, 80, 1},
                               {kWeedKillerAll, 3, 2, 30, 4}, {kInsectKiller, 2, 1, 80, 1}, {kReviveWater, 5, 2, 60, 2}};
        plat::CMsg list(21005);
        list << uint32_t{0} << uint32_t{120} << uint32_t{3500} << uint32_t{26000} << static_cast<uint32_t>(std::size(goods));
        for (const Goods& g : goods) list << g.item << g.kind << g.currency << g.price << g.level;
        out.push_back(std::move(list));
        break;
    }
    case 21006: {
        uint32_t item = 0, quantity = 0;
        msg >> item >> quantity;
        if (msg.IsBad()) {
            problem = "21006 is short";
            break;
        }
        // These kinds must agree with the goods list under 21004; whatever is not named here, such
        // as the rose, tulip and lily seeds, becomes kind 1.
        const uint32_t kind = item == kStarSeed ? 11 : item == kFertiliser ? 4 : item == kInsectKiller ? 2
                              : item == kReviveWater ? 5 : item == kWeedKiller || item == kWeedKillerAll ? 3 : 1;
        // A purchase gets a row of its own even if the item is already held; Use empties the
        // earlier row first.
        m_bag.push_back({item, quantity, kind});
        out.push_back(plat::CMsg(21007) << uint32_t{0} << kind << item << quantity);
        break;
    }
    case 21008: Field(msg, out, problem); break;
    case 21010: {
        uint32_t plot = 0;
        msg >> plot;
        if (msg.IsBad()) {
            problem = "21010 is short";
            break;
        }
        // Land is reclaimed strictly in order: with five plots counted, only plot 6 is accepted.
        // The count and the vector grow together, as Field relies on.
        const bool ok = m_reclaimable > 0 && plot == m_landCount + 1;
        if (ok) {
            ++m_landCount;
            --m_reclaimable;
            m_plots.push_back(Plot{});
        }
        out.push_back(plat::CMsg(21011) << uint32_t{ok ? 0u : 4u});
        break;
    }
    case 21012:
        // Repeats the figures at the head of the player's 21001, including level 4, so the two
        // must be kept in step.
        out.push_back(plat::CMsg(21013) << uint32_t{0} << static_cast<uint32_t>(m_gardenExp) << uint32_t{300} << uint32_t{4}
                                        << uint32_t{40} << uint32_t{100} << uint32_t{2});
        break;
    case 21014: out.push_back(plat::CMsg(21015)); break;
    case 21016: {
        plat::CMsg list(21017);
        list << uint32_t{0} << static_cast<uint32_t>(DgFriends().size());
        for (const DgFriend& f : DgFriends()) list << std::string(f.name) << uint8_t{0} << f.gardenLevel << f.skillLevel;
        out.push_back(std::move(list));
        break;
    }
    case 21018: {
        std::string name;
        msg >> name;
        if (msg.IsBad()) {
            problem = "21018 is short";
            break;
        }
        auto f = std::find_if(DgFriends().begin(), DgFriends().end(), [&](const DgFriend& d) { return name == d.name; });
        if (f == DgFriends().end())
            out.push_back(plat::CMsg(21019) << uint32_t{1});
        else
            out.push_back(GardenAnswer(21019, f->plots, 0, f->gardenLevel));
        break;
    }
    case 21020: {
        uint32_t flower = 0;
        msg >> flower;
        if (msg.IsBad()) {
            problem = "21020 is short";
            break;
        }
        // Kind 7 limits this to flowers. Three make one bouquet, so the starting 8 roses go to 5,
        // then 2, and a third request is refused.
        auto row = std::find_if(m_bag.begin(), m_bag.end(), [flower](const BagRow& r) { return r.item == flower && r.kind == 7; });
        if (row == m_bag.end() || row->count < 3) {
            out.push_back(plat::CMsg(21021) << uint32_t{1});
            break;
        }
        row->count -= 3;
        // Read before the bouquet is added, because push_back may move the rows and leave `row`
        // invalid.
        const uint32_t left = row->count;
        const uint32_t bouquet = flower == kRoseFlower ? kRoseBouquet : kTulipBouquet;
        auto held = std::find_if(m_bag.begin(), m_bag.end(), [bouquet](const BagRow& r) { return r.item == bouquet; });
        if (held != m_bag.end()) ++held->count;
        else m_bag.push_back({bouquet, 1, 8});
        out.push_back(plat::CMsg(21021) << uint32_t{0} << flower << left);
        break;
    }
    case 21022: {
        std::string name;
        uint32_t bouquet = 0;
        msg >> name >> bouquet;
        if (msg.IsBad()) {
            problem = "21022 is short";
            break;
        }
        // The gift succeeds only if Use could take one from the bag; otherwise the answer is 1.
        out.push_back(plat::CMsg(21023) << uint32_t{Use(bouquet) ? 0u : 1u});
        break;
    }
    default: problem = "not a garden request"; break;
    }
    // The caller must pass `problem` in empty, since text left from an earlier message would turn
    // a success into false.
    return problem.empty();
}
