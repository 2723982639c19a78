/*
 * Plays the server for the global dialogs from state held in one object. A request is read to its
 * last field and checked, then applied to the members and answered with messages appended to the
 * caller's list. A malformed request returns false with a problem text before any member changes,
 * while a well-formed one that the rules refuse still returns true and carries the refusal as a
 * code in its answer. The treasure house requests share jars, chances, tickets and the devil flag,
 * so each one's outcome depends on those before it.
 */
#include "DemoDialogs.h"

#include <algorithm>

namespace {

// Compared with std::string::size(), so the limit counts bytes, not characters.
constexpr size_t kDemoDialogTextLimit = 64;

// Every value goes out as 32 bits; messages with bytes or text among their fields are streamed by
// hand instead.
plat::CMsg DemoDialogMsg(uint16_t id, std::initializer_list<int32_t> values) {
    plat::CMsg msg(id);
    for (int32_t v : values) msg << v;
    return msg;
}

// The world boss: its two values and the seconds left (an hour's wait, then ten minutes).
plat::CMsg DemoDialogBossValues() { return DemoDialogMsg(2168, {1, 2, 4200}); }

// Reads one request's fields; every read is checked and the message must end with them.
struct DemoDialogReader {
    // Both are references: reading moves the caller's message forward, and a failure lands
    // directly in the caller's problem text.
    plat::CMsg& msg;
    std::string& problem;

    // The type of the variable passed in sets how many bytes are read, so changing a local's type
    // in Handle changes the message layout it accepts.
    template <class T>
    bool Int(T& value, const char* field) {
        msg >> value;
        if (!msg.IsBad()) return true;
        problem = std::string("the message ends before ") + field;
        return false;
    }
    bool Text(std::string& value, const char* field) {
        if (!msg.ReadString(value)) {
            problem = std::string("the message ends before ") + field;
            return false;
        }
        // A text of exactly 64 bytes still passes.
        if (value.size() <= kDemoDialogTextLimit) return true;
        problem = std::string(field) + " too long";
        return false;
    }
    // Has to come after the last field, as it counts whatever is still unread as surplus.
    bool End() {
        if (msg.GetRemaining() == 0) return true;
        problem = std::to_string(msg.GetRemaining()) + " bytes after the last field";
        return false;
    }
};

// The prize codes of a round: goods, tickets (-4), the devil (-5) and empty jars (-1, -2).
const int32_t kDemoJarPrizes[2][CDemoDialogs::kJars] = {
    {100082, -4, 101242, -1, -5, 100140, -4, 100717, -2},
    {-4, 101243, -1, 100807, -4, -2, 100876, -5, 101244},
};
// Tickets each exchange row costs.
const int32_t kDemoPrizeCosts[5] = {10, 10, 15, 20, 30};

}  // namespace

CDemoDialogs::CDemoDialogs() {
    static const char* const kNames[] = {"舞者", "小蝶", "阿杰", "星星", "月影", "晨风", "雪儿", "石头"};
    for (int i = 0; i < kMatches; ++i) {
        Match m;
        m.id = 1001 + i;
        m.red = kNames[i % 8];
        // Three names further on in a list of eight, so the two sides of a match never share a
        // name.
        m.blue = kNames[(i + 3) % 8];
        m.title = "第" + std::to_string(i + 1) + "场";
        m.start = 600 + 90 * i;
        // Matches 0 to 3 get state 2, 4 and 5 state 1, and 6 to 11 state 0, the one state in which
        // flowers are accepted (61004).
        m.state = i < 4 ? 2 : (i < 6 ? 1 : 0);
        m.redFlowers = 100 * (i + 1);
        m.blueFlowers = 200 * (12 - i);
        // Match 3 keeps an empty winner although its state is 2. The others go by index and not by
        // flowers: match 0 names red with 100 flowers against 2400.
        if (m.state == 2 && i != 3) m.winner = i % 2 == 0 ? m.red : m.blue;
        m_matches.push_back(m);
    }
    // Ten fixed slots, 0 meaning free. A new round leaves them alone, so finds carry over from
    // round to round.
    m_obtained.assign(10, 0);
    NewRound();
}

// The round number picks the prize row before it is raised: the constructor deals row 0, the first
// refresh row 1, the next row 0 again. Chances and tickets stay as they are.
void CDemoDialogs::NewRound() {
    const int32_t* prizes = kDemoJarPrizes[m_nRound % 2];
    m_prizes.assign(prizes, prizes + kJars);
    m_jars.assign(kJars, 0);
    ++m_nRound;
}

plat::CMsg CDemoDialogs::ContestList() const {
    plat::CMsg msg(61003);
    // The match count has to precede the rows, whose fields follow in the order of Match.
    msg << int32_t{1800} << int32_t{0} << static_cast<int32_t>(m_matches.size());
    for (const Match& m : m_matches)
        msg << m.id << m.red << m.blue << m.title << m.start << m.state << m.redFlowers << m.blueFlowers << m.winner;
    return msg;
}

plat::CMsg CDemoDialogs::HouseState() const {
    plat::CMsg msg(63202);
    msg << int32_t{0};
    for (int i = 0; i < 7; ++i) msg << int32_t{i < 3 ? i + 1 : 0};
    msg << m_nLeft << m_nUsed << m_nTotal;
    // While the devil is out, his jar is sent as -2; once he is dismissed the same jar is sent as
    // -5.
    for (int i = 0; i < kJars; ++i) msg << (m_bDevil && m_jars[i] == -5 ? int32_t{-2} : m_jars[i]);
    msg << int32_t{3};
    for (int32_t code : m_obtained) msg << code;
    msg << m_nTickets << m_nRefreshes << m_nBought;
    return msg;
}

std::vector<plat::CMsg> CDemoDialogs::OnHallEntered() {
    std::vector<plat::CMsg> out;
    // The flag is set only when the notice is really sent, so an arrival before the boss is
    // enabled does not use it up.
    if (m_bWorldBoss && !m_bBossAnnounced) {
        m_bBossAnnounced = true;
        out.push_back(DemoDialogBossValues());
    }
    return out;
}

bool CDemoDialogs::Handle(plat::CMsg& msg, const std::string& playerName, std::vector<plat::CMsg>& out,
                          std::string& problem) {
    DemoDialogReader r{msg, problem};
    switch (msg.GetID()) {
        case 61000:
            if (!r.End()) return false;
            // Answers with the state before this request, so the first sign-up gets 0 and later
            // ones 1; setting the flag first would turn the first answer into 1.
            out.push_back(DemoDialogMsg(61001, {m_bSignedUp ? 1 : 0}));
            m_bSignedUp = true;
            return true;
        case 61002:
            if (!r.End()) return false;
            out.push_back(ContestList());
            return true;
        case 61004: {
            int32_t match = 0, flowers = 0;
            std::string contestant;
            // The fields are read in message order, and the chain stops at the first failure,
            // which keeps that failure's problem text.
            if (!r.Int(match, "the match id") || !r.Text(contestant, "the contestant") || !r.Int(flowers, "the flowers") ||
                !r.End())
                return false;
            auto it = std::find_if(m_matches.begin(), m_matches.end(), [&](const Match& m) { return m.id == match; });
            int32_t result = 0;
            // The end() test must stay first because the later ones dereference the iterator. Code
            // 1 is a wrong match or contestant, code 2 a wrong amount: gifts run from 100 to
            // 100000 in hundreds, so 250 is refused.
            if (it == m_matches.end() || it->state != 0 || (contestant != it->red && contestant != it->blue)) result = 1;
            else if (flowers <= 0 || flowers % 100 != 0 || flowers > 100000) result = 2;
            if (result == 0) {
                (contestant == it->red ? it->redFlowers : it->blueFlowers) += flowers;
                m_gifts.push_back({match, contestant, flowers});
            }
            out.push_back(DemoDialogMsg(61005, {result}));
            return true;
        }
        case 61007: {
            int32_t match = 0;
            if (!r.Int(match, "the match id") || !r.End()) return false;
            auto it = std::find_if(m_matches.begin(), m_matches.end(), [&](const Match& m) { return m.id == match; });
            plat::CMsg ack(61008);
            if (it == m_matches.end()) {
                ack << int32_t{1};
            } else {
                std::vector<Gift> gifts;
                for (const Gift& g : m_gifts)
                    if (g.match == match) gifts.push_back(g);
                // The count includes the two rows written ahead of the gifts, one for each side,
                // so three recorded gifts announce five rows.
                ack << int32_t{0} << it->redFlowers + it->blueFlowers << static_cast<int32_t>(gifts.size() + 2);
                ack << it->id << it->red << std::string("小蝶") << it->redFlowers;
                ack << it->id << it->blue << std::string("阿杰") << it->blueFlowers;
                // A Gift does not store its giver; the state belongs to one client, so the name of
                // the requesting player is filled in.
                for (const Gift& g : gifts) ack << g.match << g.contestant << playerName << g.flowers;
            }
            out.push_back(std::move(ack));
            return true;
        }
        case 61009: {
            std::string name;
            if (!r.Text(name, "the player name") || !r.End()) return false;
            plat::CMsg ack(61010);
            ack << int32_t{0} << static_cast<int32_t>(m_gifts.size());
            for (const Gift& g : m_gifts) {
                auto it = std::find_if(m_matches.begin(), m_matches.end(), [&](const Match& m) { return m.id == g.match; });
                ack << (it != m_matches.end() ? it->title : std::string()) << static_cast<uint8_t>(0)
                    << std::string() << g.contestant << g.flowers;
            }
            out.push_back(std::move(ack));
            return true;
        }
        case 2167:
            if (!r.End()) return false;
            out.push_back(DemoDialogBossValues());
            return true;
        case 63201:
            if (!r.End()) return false;
            out.push_back(HouseState());
            return true;
        case 63203: {
            if (!r.End()) return false;
            plat::CMsg ack(63204);
            ack << int32_t{0};
            for (int32_t prize : m_prizes) ack << prize;
            out.push_back(std::move(ack));
            return true;
        }
        case 63205:
            if (!r.End()) return false;
            // The devil blocks a refresh, and the jars and the round stay untouched.
            if (m_bDevil) {
                out.push_back(DemoDialogMsg(63206, {-1}));
                return true;
            }
            ++m_nRefreshes;
            NewRound();
            out.push_back(DemoDialogMsg(63206, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
            return true;
        case 63207: {
            int32_t row = 0;
            if (!r.Int(row, "the prize row") || !r.End()) return false;
            // Checked before the row indexes the five costs. A row outside them counts as
            // malformed, whereas too few tickets gets an ordinary answer with code 1.
            if (row < 0 || row > 4) {
                problem = "prize row " + std::to_string(row);
                return false;
            }
            const bool enough = m_nTickets >= kDemoPrizeCosts[row];
            if (enough) m_nTickets -= kDemoPrizeCosts[row];
            out.push_back(DemoDialogMsg(63208, {enough ? 0 : 1}));
            return true;
        }
        case 63209: {
            int32_t count = 0;
            if (!r.Int(count, "the chances") || !r.End()) return false;
            // The limit of five is on purchases, not on chances: five purchases of five each add
            // 25 chances to the starting 5.
            if (count < 1 || count > 5 || m_nBought >= 5) {
                out.push_back(DemoDialogMsg(63210, {-2}));
                return true;
            }
            m_nBought += 1;
            m_nTotal += count;
            m_nLeft += count;
            out.push_back(DemoDialogMsg(63210, {0, count}));
            return true;
        }
        case 63211: {
            int32_t jar = 0;
            if (!r.Int(jar, "the jar") || !r.End()) return false;
            if (jar < 0 || jar >= kJars) {
                problem = "jar " + std::to_string(jar);
                return false;
            }
            // The order decides which refusal is reported: the devil comes before spent chances,
            // and those before a jar already open. None of the three uses up a chance.
            if (m_bDevil) {
                out.push_back(DemoDialogMsg(63212, {-5}));
            } else if (m_nLeft <= 0) {
                out.push_back(DemoDialogMsg(63212, {-3}));
            } else if (m_jars[static_cast<size_t>(jar)] != 0) {
                out.push_back(DemoDialogMsg(63212, {-1}));
            } else {
                const int32_t prize = m_prizes[static_cast<size_t>(jar)];
                // The prize doubles as the opened mark, so no prize code may be 0, or the jar
                // would still count as whole.
                m_jars[static_cast<size_t>(jar)] = prize;
                --m_nLeft;
                ++m_nUsed;
                if (prize == -4) ++m_nTickets;
                if (prize == -5) m_bDevil = true;
                // Takes the first free slot, for empty jars and the devil too. Once ten are
                // filled, further finds are not listed, though their tickets and the devil still
                // take effect.
                for (int32_t& slot : m_obtained)
                    if (slot == 0) {
                        slot = prize;
                        break;
                    }
                out.push_back(DemoDialogMsg(63212, {0, prize}));
            }
            return true;
        }
        case 63217:
            if (!r.End()) return false;
            // Frees opening and refreshing again; the jars and the remaining chances are kept.
            m_bDevil = false;
            out.push_back(DemoDialogMsg(63218, {0}));
            return true;
        case 13043: {
            // Single bytes, so that Int reads one byte for each; the pot is echoed in the answer,
            // the other fields are only checked for form.
            uint8_t pot = 0, care = 0, house = 0, together = 0, kettle = 0, fertiliser = 0;
            std::string name;
            if (!r.Int(pot, "the pot") || !r.Int(care, "the care code") || !r.Int(house, "the house flag") ||
                !r.Int(together, "the together marker") || !r.Text(name, "the player name") ||
                !r.Int(kettle, "the kettle flag") || !r.Int(fertiliser, "the fertiliser flag") || !r.End())
                return false;
            // Every raising of the demo garden brings the worm game (care code 1).
            plat::CMsg ack(13044);
            // The explicit types fix the width of each field, so a plain 0 in place of a typed one
            // would change the message layout.
            ack << int32_t{0} << pot << uint8_t{1} << uint32_t{0} << uint32_t{0} << uint8_t{0} << uint8_t{0}
                << uint8_t{0} << uint8_t{0};
            out.push_back(std::move(ack));
            return true;
        }
        // Seven single bytes. Byte 3 equal to 1 marks a win and byte 4 is capped at 3, ten growth
        // each: a 2 gives 20, a 5 gives 30, and without a win the growth is 0.
        case 13048: {
            uint8_t bytes[7] = {};
            for (uint8_t& b : bytes)
                if (!r.Int(b, "the raising report")) return false;
            if (!r.End()) return false;
            // The outcome is the client's word: a win only ever adds the game's fixed growth.
            const uint32_t growth = bytes[3] == 1 ? 10u * std::min<uint32_t>(bytes[4], 3) : 0u;
            plat::CMsg ack(13049);
            ack << int32_t{0} << bytes[0] << uint8_t{1} << bytes[2] << uint8_t{0} << growth << growth << uint8_t{0}
                << uint8_t{0} << uint8_t{0};
            out.push_back(std::move(ack));
            return true;
        }
        // Nothing has been read or answered at this point, so the message is as the caller passed
        // it in.
        default:
            problem = "not a dialog request";
            return false;
    }
}
