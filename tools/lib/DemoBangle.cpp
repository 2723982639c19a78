/*
 * Answers a demo server's bangle requests from fixed tables and a little per-object state, and
 * paints the pictures that go with them. Handles tells which ids Handle takes; Handle reads the
 * fields, lets DemoMessageEnds check the end, and only then changes state or pushes an answer, so
 * a malformed request alters neither. CDemoBangle keeps no state and serves other players'
 * collections, while CDemoBangleWorkshop remembers the player's own bangles and boxes between
 * requests and borrows CDemoBangle for its 15012 view. Each answer's id is the request's id plus
 * one.
 */
#include "DemoBangle.h"

#include <iterator>

#include "DemoMessageEnd.h"

namespace {

// The two texts go to the client as they stand, first before second, so the second already carries
// its wording about who gave or received the bangle.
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

// Shared by DemoBangleBoxes and the 15037 answer, so the two cannot disagree.
constexpr uint32_t kDbgBox = 102100;

}  // namespace

std::vector<uint32_t> DemoBangleBoxes() { return {kDbgBox}; }

bool CDemoBangle::Handles(uint16_t id) { return id == 15004 || id == 15032 || id == 15034 || id == 15036; }

// Any category but 1 counts as received. The 15034 branch picks its table by the same test; if the
// two differed, an index could pass the bound of 3 and run off the given table, which has 2 rows.
uint32_t CDemoBangle::CategoryCount(uint32_t category) {
    return static_cast<uint32_t>(category == 1 ? std::size(kDbgGiven) : std::size(kDbgReceived));
}

bool CDemoBangle::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    std::string name;
    switch (msg.GetID()) {
    case 15004: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15005);
        // The count comes from the table itself, so a new row is announced and sent without
        // another change: now 7, followed by seven triples.
        ack << static_cast<uint32_t>(std::size(kDbgGifts));
        for (const DbgGift& g : kDbgGifts) ack << std::string(g.giver) << std::string(g.receiver) << g.bangleId;
        out.push_back(std::move(ack));
        return true;
    }
    case 15032: {
        // The name does not affect the answer, but it has to be read or its bytes would still be
        // there when the end is checked.
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15033);
        // The given count goes before the received one, so the five fields are now 0, 1, 2, 3, 1.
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
        // Past the end, a single 0 stands in place of the entry: category 1 with index 2 answers
        // 0, 1, 0, while category 0 with index 2 answers 0, 0, 102080, 300 and the two texts.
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

// --- the demo player's own workshop ----------------------------------------------------------------

namespace {

struct DbwShopEntry {
    uint32_t id, currency, price;
};
const DbwShopEntry kDbwBangleShop[] = {{102005, 2, 5200}, {102027, 1, 3000000}, {102080, 2, 8800}};
const DbwShopEntry kDbwBoxShop[] = {{102100, 2, 1000}, {102101, 1, 600000}};

// Category 1: the bangles the player gave, with their handles.
struct DbwGiven {
    uint32_t bangleId;
    const char* text;
    uint32_t handle;
};
const DbwGiven kDbwGiven[] = {{102006, "音乐不停", 9001}, {102080, "星月相伴", 9002}};

// Builds the short answers that consist of one 32-bit result; 0 is success in each use here.
plat::CMsg DbwResult(uint16_t id, uint32_t result) {
    plat::CMsg ack(id);
    ack << result;
    return ack;
}

// Taking the array by reference lets the compiler supply N, so the announced count always fits the
// table. The box shop becomes 0, 2, then 102100, 2, 1000 and 102101, 1, 600000.
template <size_t N>
plat::CMsg DbwShop(uint16_t id, const DbwShopEntry (&entries)[N]) {
    plat::CMsg ack(id);
    ack << uint32_t{0} << static_cast<uint32_t>(N);
    for (const DbwShopEntry& e : entries) ack << e.id << e.currency << e.price;
    return ack;
}

}  // namespace

// The three bangles start at different stages so that each forging answer can be reached: one
// engraved and at 40, one without engraving, and one finished with its first reward already
// claimed.
CDemoBangleWorkshop::CDemoBangleWorkshop()
    : m_workshop{{102005, "天生一对", 40, 0, 0, 0}, {102027, "", 0, 0, 0, 0}, {102080, "星月相伴", 100, 1, 0, 1}},
      m_boxes{102100, 102101},
      m_equippedBox(102100) {}

// This list has to match the cases of Handle below; an id found only there would be reported as
// not handled.
bool CDemoBangleWorkshop::Handles(uint16_t id) {
    switch (id) {
    case 15000: case 15002: case 15006: case 15008: case 15010: case 15012: case 15014: case 15016:
    case 15018: case 15020: case 15022: case 15024: case 15026: case 15028: case 15030: case 15038: return true;
    default: return false;
    }
}

bool CDemoBangleWorkshop::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    uint32_t a = 0, b = 0, c = 0;
    std::string text;
    switch (id) {
    case 15000:  // a new bangle only after the last was given and its reward claimed
        msg >> a;
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(DbwResult(15001, 3));
        return true;
    case 15002:
        msg >> a;
        if (!DemoMessageEnds(msg, problem)) return false;
        // A box already owned is refused with 3, which keeps m_boxes free of duplicates. New ones
        // go to the end, so the indexes of the others stay valid.
        for (uint32_t box : m_boxes)
            if (box == a) {
                out.push_back(DbwResult(15003, 3));
                return true;
            }
        m_boxes.push_back(a);
        out.push_back(DbwResult(15003, 0));
        return true;
    case 15006:
        msg >> a >> text;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The comparison must come before the assignment, which would make it always true. Only
        // the latest value is kept: 5, 5 answers 0 then 2 for the repeat, but 5, 6, 5 gives no 2
        // for the last.
        out.push_back(DbwResult(15007, m_givenAway == a ? 2 : 0));
        m_givenAway = a;
        return true;
    case 15008: {
        msg >> a;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15009);
        if (a >= m_workshop.size()) {
            ack << uint32_t{1};
        } else {
            const Bangle& bangle = m_workshop[a];
            ack << uint32_t{0} << bangle.bangleId << bangle.engraving << bangle.progress << bangle.claimed0 << bangle.claimed1
                << bangle.secondReward;
        }
        out.push_back(std::move(ack));
        return true;
    }
    case 15010: {
        msg >> a;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15011);
        // Clamping the start to the size keeps the unsigned subtraction below from wrapping. A
        // page holds at most two boxes: with two owned, start 0 sends both, start 1 sends one and
        // start 5 sends none.
        const size_t first = a < m_boxes.size() ? a : m_boxes.size();
        const size_t count = m_boxes.size() - first < 2 ? m_boxes.size() - first : 2;
        ack << uint32_t{0} << static_cast<uint32_t>(count);
        for (size_t i = first; i < first + count; ++i) ack << m_boxes[i] << uint32_t{1};
        out.push_back(std::move(ack));
        return true;
    }
    case 15012: {
        msg >> a >> b;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The received bangles are the ones other players see.
        plat::CMsg show(15034);
        show << std::string() << a << b;
        show.Clear();
        std::vector<plat::CMsg> answer;
        if (!CDemoBangle::Handle(show, answer, problem) || answer.empty()) return false;
        // The body of a 15035 answer is passed on unchanged under the id 15013, so a change to the
        // 15034 branch changes this answer too.
        answer.front().ID(15013);
        out.push_back(std::move(answer.front()));
        return true;
    }
    case 15014:
        msg >> a >> text;
        if (!DemoMessageEnds(msg, problem)) return false;
        if (a >= m_workshop.size()) {
            out.push_back(DbwResult(15015, 1));
        } else {
            m_workshop[a].engraving = text;
            out.push_back(DbwResult(15015, 0));
        }
        return true;
    case 15016: {
        msg >> a >> b;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15017);
        // The order of the checks decides the answer: a finished bangle gets 4 even if its
        // engraving is empty, an unfinished one without engraving gets 5. From 40, three forgings
        // reach 100 and the fourth is answered 4.
        if (a >= m_workshop.size()) {
            ack << uint32_t{1};
        } else if (m_workshop[a].progress >= 100) {
            ack << uint32_t{4};
        } else if (m_workshop[a].engraving.empty()) {
            ack << uint32_t{5};
        } else {
            m_workshop[a].progress += 20;
            ack << uint32_t{0} << uint32_t{0};
        }
        out.push_back(std::move(ack));
        return true;
    }
    case 15018:
    case 15020:
        msg >> a >> b;
        // Only 15018 carries a third field, and it must be read before the end check, or the
        // request would count as malformed.
        if (id == 15018) msg >> c;
        if (!DemoMessageEnds(msg, problem)) return false;
        // Only 15020 changes anything: a nonzero b equips box a, zero leaves no box equipped, and
        // an index out of range is ignored though still answered 0.
        if (id == 15020 && a < m_boxes.size()) m_equippedBox = b != 0 ? m_boxes[a] : 0;
        out.push_back(DbwResult(static_cast<uint16_t>(id + 1), 0));
        return true;
    case 15022: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15023);
        ack << uint32_t{0} << static_cast<uint32_t>(m_boxes.size()) << static_cast<uint32_t>(std::size(kDbwGiven))
            << CDemoBangle::CategoryCount(0) << static_cast<uint32_t>(m_workshop.size());
        out.push_back(std::move(ack));
        return true;
    }
    case 15024:
        msg >> a >> b;
        if (!DemoMessageEnds(msg, problem)) return false;
        if (a >= m_workshop.size() || m_workshop[a].progress < 100) {
            out.push_back(DbwResult(15025, 3));
        } else {
            // The reference selects one of two independent flags, and the answer is built from its
            // old value before it is set. On the third bangle, b = 0 gives 2 at once, while b = 1
            // gives 0 first and 2 afterwards.
            uint32_t& claimed = b == 0 ? m_workshop[a].claimed0 : m_workshop[a].claimed1;
            out.push_back(DbwResult(15025, claimed != 0 ? 2 : 0));
            claimed = 1;
        }
        return true;
    case 15026:
    case 15028:
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(id == 15026 ? DbwShop(15027, kDbwBangleShop) : DbwShop(15029, kDbwBoxShop));
        return true;
    case 15030: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15031);
        ack << m_equippedBox;
        out.push_back(std::move(ack));
        return true;
    }
    case 15038: {
        msg >> a;
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(15039);
        ack << uint32_t{0};
        if (a >= std::size(kDbwGiven)) {
            ack << uint32_t{0};
        } else {
            const DbwGiven& given = kDbwGiven[a];
            ack << given.bangleId << uint32_t{400} << std::string(given.text) << uint32_t{0} << given.handle;
        }
        out.push_back(std::move(ack));
        return true;
    }
    default:
        problem = "not a bangle workshop request";
        return false;
    }
}

namespace {

// A bangle seen from above: a ring, its colour dimmer the less it is forged.
std::vector<uint32_t> DbwRing(uint32_t width, uint32_t height, uint32_t argb, float brightness) {
    // Pixels start fully transparent, and those outside the ring stay so. Widening to size_t first
    // keeps the product from being cut to 32 bits where size_t is wider.
    std::vector<uint32_t> pixels(size_t{width} * height, 0u);
    const float cx = static_cast<float>(width) / 2.0f, cy = static_cast<float>(height) / 2.0f;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Distances are measured from pixel centres and scaled by each half side, so a picture
            // that is not square, such as 90 by 60, gets an ellipse that touches its edges.
            const float dx = (static_cast<float>(x) + 0.5f - cx) / cx, dy = (static_cast<float>(y) + 0.5f - cy) / cy;
            const float r = dx * dx + dy * dy;
            // r is a squared distance, so 0.45 puts the inner rim at about 0.67 of the outer
            // radius.
            if (r > 1.0f || r < 0.45f) continue;
            // Brighter along the ring's middle.
            const float shine = brightness * (1.0f - 2.2f * (r - 0.72f < 0 ? 0.72f - r : r - 0.72f));
            auto channel = [&](int shift) {
                // The clamp keeps a bright channel out of its neighbour's bits: 240 at a shine of
                // 1.15 would be 276 and is held at 255.
                const float v = static_cast<float>((argb >> shift) & 0xFFu) * shine;
                return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v) << shift;
            };
            pixels[size_t{y} * width + x] = 0xFF000000u | channel(16) | channel(8) | channel(0);
        }
    return pixels;
}

std::vector<uint32_t> DbwSolid(uint32_t width, uint32_t height, uint32_t argb) {
    return std::vector<uint32_t>(size_t{width} * height, argb);
}

// A box: a frame in its colour round a darker inside.
std::vector<uint32_t> DbwBox(uint32_t size, uint32_t argb, bool open) {
    std::vector<uint32_t> pixels(size_t{size} * size, open ? 0xFF201030u : (argb & 0x00FFFFFFu) | 0xC0000000u);
    // The frame grows with the box: 11 pixels at 90, 17 at 150 and 20 at 180. The far sides are
    // tested by adding the edge, so nothing is subtracted from an unsigned size.
    const uint32_t edge = size / 10 + 2;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            if (x < edge || y < edge || x + edge >= size || y + edge >= size) pixels[size_t{y} * size + x] = argb;
    return pixels;
}

}  // namespace

std::vector<DemoBanglePicture> DemoBangleWorkshopPictures() {
    std::vector<DemoBanglePicture> pictures;
    static const struct {
        uint32_t id, argb, width, height;
    } kKinds[] = {{102005, 0xFFF0D050u, 90, 60},
                  {102006, 0xFF60C0F0u, 90, 60},
                  {102027, 0xFFF07090u, 70, 110},
                  {102046, 0xFF80E080u, 90, 60},
                  {102080, 0xFFC0A0F0u, 70, 110}};
    // Each bangle id in the tables above has a row in kKinds; a new id needs one too, or it gets
    // no pictures. Names are the id plus a suffix, such as 102005_Bangle0.an, and brightness rises
    // with the stage.
    for (const auto& k : kKinds) {
        const std::string id = std::to_string(k.id);
        pictures.push_back({id + "_Bangle0.an", DbwRing(k.width, k.height, k.argb, 0.55f), k.width, k.height});
        pictures.push_back({id + "_Bangle1.an", DbwRing(k.width, k.height, k.argb, 0.8f), k.width, k.height});
        pictures.push_back({id + "_Bangle2.an", DbwRing(k.width, k.height, k.argb, 1.15f), k.width, k.height});
        pictures.push_back({id + "_Title.an", DbwSolid(120, 28, (k.argb & 0x00FFFFFFu) | 0xA0000000u), 120, 28});
    }
    static const struct {
        uint32_t id, argb;
    } kBoxes[] = {{102100, 0xFF9050C0u}, {102101, 0xFF50A0A0u}};
    for (const auto& box : kBoxes) {
        const std::string id = std::to_string(box.id);
        pictures.push_back({id + "_BoxS.an", DbwBox(90, box.argb, false), 90, 90});
        pictures.push_back({id + "_Box.an", DbwBox(150, box.argb, false), 150, 150});
        pictures.push_back({id + "_BoxOpen.an", DbwBox(180, box.argb, true), 180, 180});
    }
    pictures.push_back({"BuyState2.an", DbwSolid(20, 20, 0xFFFF4080u), 20, 20});
    pictures.push_back({"BuyTitleInit.an", DbwSolid(120, 28, 0x60FFFFFFu), 120, 28});
    pictures.push_back({"BuyInitMap.an", DbwSolid(90, 110, 0x30FFFFFFu), 90, 110});
    pictures.push_back({"SmithingOK.an", DbwSolid(110, 40, 0xFF40C060u), 110, 40});
    pictures.push_back({"SmithingN.an", DbwSolid(110, 40, 0xFFC04040u), 110, 40});
    return pictures;
}
