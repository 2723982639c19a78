#include "DemoAgency.h"

#include <algorithm>
#include <bit>

#include "AvatarWriter.h"
#include "DemoAgencyDialogs.h"
#include "DemoDress.h"
#include "DemoSceneParts.h"
#include "SceneWriter.h"

namespace {

struct DemoStar {
    uint32_t id;
    const char* name;
    float ratings[3];
    uint32_t gender, level, experience;
    int32_t state;
};

// 101 has finished a production of records; 102 signs on the street; 103 produces films for ten more minutes.
constexpr DemoStar kDemoStars[] = {{101, "星星", {1.5f, 1.2f, 0.9f}, 0, 8, 420, 2},
                                   {102, "阿亮", {2.1f, 1.4f, 1.6f}, 1, 15, 900, 3},
                                   {103, "小雨", {0.8f, 1.0f, 1.1f}, 0, 3, 60, 2}};

constexpr const char* kDemoTechnologies[][3] = {
    {"唱片成本-5%", "唱片成本-10%", "唱片成本-15%"}, {"电影成本-5%", "电影成本-10%", "电影成本-15%"},
    {"杂志成本-5%", "杂志成本-10%", "杂志成本-15%"}, {"宣传+5%", "宣传+10%", "宣传+15%"},
    {"产量+5%", "产量+10%", "产量+20%"},           {"货架容量+10%", "货架容量+20%", "货架容量+30%"},
    {"签售每次获得1次,得5星币", "签售每次获得1次,得8星币", "签售每次获得1次,得12星币"},
    {"顾客+1", "顾客+2", "顾客+3"},                 {"评价+2%", "评价+4%", "评价+6%"},
    {"满意度上限+5", "满意度上限+10", "满意度上限+20"}};
// The demo agency's current level of each technology.
constexpr uint32_t kDemoTechLevels[] = {1, 0, 0, 2, 1, 0, 1, 0, 0, 1};

constexpr uint32_t kShelfRecordsBefore = 10;

bool DemoAgencyNoFields(plat::CMsg& msg, std::string& problem) {
    if (msg.GetRemaining() == 0) return true;
    problem = "unexpected fields";
    return false;
}

// Each request and whether it carries fields the demo reads.
constexpr uint16_t kDemoAgencyRequests[] = {63001, 63003, 63005, 63013, 63015, 63019, 63021, 63025, 63029,
                                            63035, 63037, 63043, 63045, 63047, 63049, 63054, 63056, 63058, 63060,
                                            63062, 63064, 63066, 63070, 63072, 63091,
                                            // the facility dialogs'
                                            63051, 63088, 63007, 63009, 63011, 63068, 63031, 63033, 63078, 63084, 63086, 63023, 63039, 63041};

}  // namespace

std::vector<uint16_t> CDemoAgency::RequestIds() {
    std::vector<uint16_t> ids(std::begin(kDemoAgencyRequests), std::end(kDemoAgencyRequests));
    for (uint16_t id : CDemoAgencyDialogs::RequestIds()) ids.push_back(id);
    for (uint16_t id : CDemoAgencyRecord::RequestIds())
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

uint32_t DemoAgencyTechnologyCount() { return static_cast<uint32_t>(std::size(kDemoTechnologies)); }

plat::CMsg CDemoAgency::Shelves(uint16_t id) const {
    plat::CMsg msg(id);
    if (id == 63036) msg << uint32_t{0};  // the shelf list's result
    // Shelf 0 holds star 101's records, shelf 1 star 102's magazines, shelf 2 is empty.
    msg << uint32_t{3} << uint32_t{0} << uint32_t{101} << uint32_t{1}
        << (kShelfRecordsBefore + (m_harvested ? HARVEST_AMOUNT : 0u)) << uint32_t{1} << uint32_t{102} << uint32_t{3}
        << uint32_t{6} << uint32_t{2} << uint32_t{0} << uint32_t{0} << uint32_t{0};
    return msg;
}

bool CDemoAgency::Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem) {
    if (m_dialogs.Handle(msg, out, problem)) return true;
    if (!m_record.HasStars())
        for (const DemoStar& s : kDemoStars)
            m_record.AddStar(s.name, {s.level, s.experience, {s.ratings[0], s.ratings[1], s.ratings[2]}});
    if (m_record.Handle(msg, out, problem)) return true;
    const uint16_t id = msg.GetID();
    if (std::find(std::begin(kDemoAgencyRequests), std::end(kDemoAgencyRequests), id) == std::end(kDemoAgencyRequests))
        return false;
    switch (id) {
    case 63001:
        if (!DemoAgencyNoFields(msg, problem)) return true;
        out.push_back(plat::CMsg(63002) << uint32_t{0} << uint32_t{2400} << LEVEL << uint32_t{650} << uint32_t{35}
                                        << uint32_t{88});
        break;
    case 63003: {
        plat::CMsg list(63004);
        // Dismissed stars are gone; a raised one has its new level and attributes.
        const auto held = static_cast<uint32_t>(
            std::count_if(std::begin(kDemoStars), std::end(kDemoStars), [this](const DemoStar& s) { return m_record.Find(s.name); }));
        list << uint32_t{0} << held;
        for (const DemoStar& s : kDemoStars) {
            const CDemoAgencyRecord::Star* now = m_record.Find(s.name);
            if (!now) continue;
            list << s.id << std::string(s.name);
            for (float r : now->attributes) list << std::bit_cast<uint32_t>(r);
            for (float r : s.ratings) list << std::bit_cast<uint32_t>(r / 2);
            // A harvested star is idle again.
            const int32_t state = m_productions.count(s.id) ? 2 : s.id == HARVEST_STAR && m_harvested ? 0 : s.state;
            list << s.gender << now->level << s.experience << state;
        }
        out.push_back(list);
        break;
    }
    case 63005: {
        plat::CMsg wardrobe(63006);
        wardrobe << uint32_t{0};
        for (int part = 1; part <= 4; ++part) wardrobe << static_cast<uint32_t>(demo_dress::MAN_STAR_FIRST + part);
        for (int part = 1; part <= 4; ++part) wardrobe << static_cast<uint32_t>(demo_dress::WOMAN_STAR_FIRST + part);
        // Worn: 星星's coat (part 1) and 阿亮's hair (part 0), by the part numbering the mall, the
        // record dialog and the street read (100 + the part), with what they own besides.
        m_record.WriteWardrobe(wardrobe);
        out.push_back(wardrobe);
        break;
    }
    case 63019: {
        // A star item bought in the mall: the star gets it for 30 days, not worn.
        std::string star;
        uint32_t goods = 0;
        msg >> star;
        msg >> goods;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed star item purchase";
            return true;
        }
        const auto& list = demo_dress::StarGoodsList();
        const auto bought = std::find_if(list.begin(), list.end(), [goods](const auto& g) { return g.goods == goods; });
        const bool known = std::any_of(std::begin(kDemoStars), std::end(kDemoStars),
                                       [&star](const DemoStar& s) { return star == s.name; });
        if (!known) {
            out.push_back(plat::CMsg(63020) << uint32_t{1});
            break;
        }
        // Goods the mall does not sell come back with no item: the client calls the id wrong.
        const uint32_t kind = bought == list.end() ? 0 : static_cast<uint32_t>(bought->kind);
        const uint32_t item = bought == list.end() ? 0 : static_cast<uint32_t>(bought->itemId);
        out.push_back(plat::CMsg(63020) << uint32_t{0} << star << kind << item << uint32_t{0} << int32_t{30});
        break;
    }
    case 63058: {
        // The agency's values, then the shelves as the shelf list has them.
        plat::CMsg settle(63059);
        settle << uint32_t{0} << uint8_t{0} << uint32_t{3} << uint32_t{2400} << uint32_t{650};
        const plat::CMsg shelves = Shelves(0);  // without the result
        settle.WriteData(shelves.GetPayload(), shelves.GetPayloadSize());
        out.push_back(settle);
        break;
    }
    case 63060:
        out.push_back(plat::CMsg(63061) << uint32_t{0} << m_facilityLevels[0] << uint32_t{0} << m_facilityLevels[1]
                                        << uint32_t{0} << m_facilityLevels[2] << uint32_t{0});
        break;
    case 63029: {
        plat::CMsg list(63030);
        list << uint32_t{0} << uint32_t{1};
        for (uint32_t level : kDemoTechLevels) list << level;
        list << uint32_t{0} << uint32_t{0};
        out.push_back(list);
        break;
    }
    case 63021: out.push_back(plat::CMsg(63022) << uint32_t{0} << uint32_t{1} << uint32_t{0}); break;
    case 63037:
        out.push_back(plat::CMsg(63038) << uint32_t{0} << uint32_t{m_harvested ? 1u : 2u} << uint32_t{103}
                                        << std::string("") << uint32_t{2} << uint32_t{8} << uint32_t{0} << uint32_t{600});
        if (!m_harvested) {
            plat::CMsg& list = out.back();
            list << HARVEST_STAR << std::string("") << uint32_t{1} << HARVEST_AMOUNT << uint32_t{0} << uint32_t{0};
        }
        break;
    case 63035: out.push_back(Shelves(63036)); break;
    case 63054: {
        // One customer kind of every level.
        plat::CMsg list(63055);
        list << uint32_t{0} << uint32_t{4};
        for (uint32_t n = 0; n < 4; ++n) list << n << (10 + 5 * n) << (n + 1);
        out.push_back(list);
        break;
    }
    case 63066: {
        // The first two friends of a page run agencies; the rest have none.
        uint32_t count = 0;
        msg >> count;
        if (msg.IsBad() || count > 7) {
            problem = "bad friend page";
            return true;
        }
        std::vector<std::string> names(count);
        for (std::string& name : names) msg >> name;
        if (msg.IsBad()) {
            problem = "short friend page";
            return true;
        }
        plat::CMsg page(63067);
        const uint32_t agencies = std::min<uint32_t>(count, 2);
        page << uint32_t{0} << agencies;
        for (uint32_t i = 0; i < agencies; ++i) {
            page << names[i] << (FRIEND_LEVEL + 10 * i) << uint32_t{4} << (1800 + 300 * i) << (72 + 5 * i) << uint8_t{0}
                 << uint8_t{0};
            // Items of slots 1, 2, 3, 5 and 0, then the gloves by their part type.
            const auto first = static_cast<uint32_t>(demo_dress::WOMAN_DEFAULT_FIRST);
            page << first + 1 << first + 2 << first + 3 << first + 5 << first << uint32_t{1} << first + 4;
        }
        out.push_back(page);
        break;
    }
    case 63072: {
        std::string agency;
        msg >> agency;
        if (msg.IsBad()) {
            problem = "short visit";
            return true;
        }
        m_helps = 0;
        // Two stars study, one has finished a film production.
        plat::CMsg stars(63073);
        stars << uint32_t{0} << uint32_t{3};
        const struct {
            uint32_t id;
            const char* name;
            uint32_t gender, state, kind;
        } visitStars[] = {{201, "星辰", 0, 1, 0}, {202, "月光", 1, 1, 0}, {FRIEND_HARVEST_STAR, "晨曦", 0, 2, 2}};
        for (const auto& v : visitStars) {
            stars << v.id << std::string(v.name) << uint32_t{6} << v.gender << v.state << v.kind
                  << uint32_t{v.kind ? 9u : 0u} << uint32_t{0};
            const uint32_t first = v.gender ? demo_dress::MAN_STAR_FIRST : demo_dress::WOMAN_STAR_FIRST;
            stars << first + 1 << first + 2 << first + 3 << first + 4 << uint32_t{0} << uint32_t{0};
        }
        out.push_back(stars);
        break;
    }
    case 63025: {
        std::string agency, star;
        msg >> agency >> star;
        if (msg.IsBad()) {
            problem = "short help";
            return true;
        }
        // The first help shortens the study, the next ends it.
        out.push_back(plat::CMsg(63026) << uint32_t{0} << static_cast<uint8_t>(m_helps++ > 0 ? 1 : 0) << star);
        break;
    }
    case 63047: {
        std::string agency;
        uint32_t star = 0;
        msg >> agency;
        msg >> star;
        if (msg.IsBad()) {
            problem = "short harvest";
            return true;
        }
        if (agency != ownName) {
            // A friend's products can be taken once.
            if (star != FRIEND_HARVEST_STAR || m_friendTaken)
                out.push_back(plat::CMsg(63048) << uint32_t{3});
            else
                out.push_back(plat::CMsg(63048) << uint32_t{0} << agency << star << uint32_t{3});
            m_friendTaken = m_friendTaken || star == FRIEND_HARVEST_STAR;
            break;
        }
        if (star != HARVEST_STAR || m_harvested) {
            out.push_back(plat::CMsg(63048) << uint32_t{2} << agency << star);
            break;
        }
        m_harvested = true;
        out.push_back(plat::CMsg(63048) << uint32_t{0} << ownName << star << HARVEST_AMOUNT);
        break;
    }
    case 63051:
    case 63088:
    case 63007:
    case 63009:
    case 63011:
    case 63062:
    case 63068:
    case 63031:
    case 63033:
    case 63078:
    case 63084:
    case 63086:
    case 63023:
    case 63039:
    case 63041: return HandleFacility(msg, out, problem);
    default:
        // Taken without an answer: the rest of the agency's requests belong to its dialogs.
        break;
    }
    return true;
}

namespace {

// A sign's text centred on a picture of powers of two, so that the whole picture is the face.
std::string DemoAgencySignDds(const std::string& text, uint32_t ink, uint32_t paper) {
    uint32_t w = 0, h = 0;
    const std::vector<uint32_t> pixels = SceneTextPixels(text, ink, paper, 2, &w, &h);
    uint32_t width = 1, height = 1;
    while (width < w) width *= 2;
    while (height < h) height *= 2;
    const uint32_t left = (width - w) / 2, top = (height - h) / 2;
    return DemoDds(DemoPixels(width, height,
                              [&](uint32_t x, uint32_t y) {
                                  const bool inside = x >= left && x < left + w && y >= top && y < top + h;
                                  return inside ? pixels[size_t(y - top) * w + (x - left)] : paper;
                              }),
                   width, height);
}

// One street: a floor, the back row of shop fronts in the level's colour and a sign.
void DemoAgencyStreet(std::vector<std::pair<std::string, std::string>>& files, int n, uint32_t front) {
    const std::string f = "Scene\\ScnDodozStar_" + std::to_string(n) + "\\";
    SceneMeshBuilder mesh;
    const int floor = mesh.Material("street_floor.dds");
    const int wall = mesh.Material("street_wall.dds");
    const int shop = mesh.Material("street_shop.dds");
    const int sign = mesh.Material("street_sign.dds");
    mesh.Room(floor, wall, -600, 600, -400, 420, 480, 120);
    for (int i = 0; i < 4; ++i)
        mesh.Box(shop, plat::D3DXVECTOR3(-520.0f + i * 270, 0, 330), plat::D3DXVECTOR3(-320.0f + i * 270, 150.0f + 30 * (i % 2), 410));
    mesh.Quad(sign, plat::D3DXVECTOR3(-160, 200, 400), plat::D3DXVECTOR3(320, 0, 0), plat::D3DXVECTOR3(0, 70, 0));
    files.push_back({f + "scene.msh", mesh.Write()});
    files.push_back({f + "scene.hrc", SceneSkeletonFile()});
    files.push_back({f + "street_floor.dds", SceneCheckerDds(0xFF808088u, 0xFF6A6A74u, 32, 6)});
    files.push_back({f + "street_wall.dds", SceneCheckerDds(0xFF304060u, 0xFF283850u, 32, 8)});
    files.push_back({f + "street_shop.dds", SceneCheckerDds(front, front - 0x00202020u, 16, 2)});
    files.push_back({f + "street_sign.dds", DemoAgencySignDds("STAR " + std::to_string(n), 0xFFFFF0A0u, 0xFF802040u)});
    files.push_back({f + "mask.msk", SceneMaskFile(800, 800, [](uint32_t, uint32_t) { return true; })});
}

// One street object of "Mapobj\DodozStar\": a mesh placed in the street (objects stand at the
// origin and carry their place), its one-bone skeleton, a bobbing loop and its textures.
struct DemoStreetObject {
    const char* pack;
    const char* name;
    const char* sign;  // text of its face; empty for a plain box
    plat::D3DXVECTOR3 low, high;
    uint32_t colour;
};

void DemoAgencyObject(std::vector<std::pair<std::string, std::string>>& files, const DemoStreetObject& object) {
    const std::string pack = std::string("Datas\\scene\\Mapobj\\DodozStar\\") + object.pack;
    const std::string body = std::string(object.name) + "_body.dds";
    SceneMeshBuilder mesh;
    mesh.Box(mesh.Material(body), object.low, object.high);
    if (*object.sign) {
        const std::string face = std::string(object.name) + "_face.dds";
        const float w = object.high.x - object.low.x, h = object.high.y - object.low.y;
        mesh.Quad(mesh.Material(face), plat::D3DXVECTOR3(object.low.x, object.low.y, object.low.z - 0.5f),
                  plat::D3DXVECTOR3(w, 0, 0), plat::D3DXVECTOR3(0, h, 0));
        files.push_back({DemoPackFolder(pack) + face, DemoAgencySignDds(object.sign, 0xFFFFFFFFu, object.colour)});
    }
    DemoAddProp(files, pack, object.name, mesh, SceneBobMotion(6, 50));
    files.push_back({DemoPackFolder(pack) + body, SceneCheckerDds(object.colour, object.colour - 0x00303030u, 16, 2)});
}

// The objects of the five streets, as the scene builder names them for scenes 55 to 59, and the
// trees every street has.
void DemoAgencyObjects(std::vector<std::pair<std::string, std::string>>& files) {
    using V = plat::D3DXVECTOR3;
    // Clear of the street's own sign in the middle of the back wall.
    const DemoStreetObject objects[] = {
        {"ware1.bin", "star", "STAR", V(220, 220, 380), V(340, 280, 390), 0xFFE0B020u},
        {"ware2_1.bin", "Mword", "M", V(-380, 210, 380), V(-320, 270, 390), 0xFFC03060u},
        {"ware2_2.bin", "Film", "FILM", V(220, 220, 380), V(340, 270, 390), 0xFF303040u},
        {"ware3_1.bin", "Laba1", "", V(-430, 200, 360), V(-400, 240, 380), 0xFF8090A0u},
        {"ware3_2.bin", "Laba2", "", V(-15, 280, 360), V(15, 310, 380), 0xFF8090A0u},
        {"ware3_3.bin", "Laba3", "", V(400, 200, 360), V(430, 240, 380), 0xFF8090A0u},
        {"ware3_4.bin", "Door", "OPEN", V(-230, 0, 322), V(-170, 110, 328), 0xFF604020u},
        {"ware4_1.bin", "Ball", "", V(-280, 230, 340), V(-240, 270, 380), 0xFFE04040u},
        {"ware4_2.bin", "Camera", "REC", V(220, 220, 370), V(320, 270, 390), 0xFF202020u},
        {"ware5_1.bin", "Ball", "", V(-320, 230, 340), V(-280, 270, 380), 0xFF40A0E0u},
        {"ware5_2.bin", "Star", "SUPER", V(200, 220, 380), V(340, 280, 390), 0xFFF0D040u},
    };
    for (const DemoStreetObject& object : objects) DemoAgencyObject(files, object);
    // The trees line both sides of the street: trunks and crowns in one mesh.
    const std::string pack = "Datas\\scene\\Mapobj\\DodozStar\\ware_tree.bin";
    SceneMeshBuilder tree;
    const int trunk = tree.Material("tree_trunk.dds");
    const int crown = tree.Material("tree_crown.dds");
    for (float x : {-540.0f, 540.0f})
        for (float z : {-100.0f, 150.0f}) {
            tree.Box(trunk, V(x - 8, 0, z - 8), V(x + 8, 90, z + 8));
            tree.Box(crown, V(x - 40, 90, z - 40), V(x + 40, 170, z + 40));
        }
    DemoAddProp(files, pack, "tree", tree, SceneBobMotion(2, 60));
    files.push_back({DemoPackFolder(pack) + "tree_trunk.dds", SceneSolidDds(0xFF704820u)});
    files.push_back({DemoPackFolder(pack) + "tree_crown.dds", SceneCheckerDds(0xFF30A040u, 0xFF208030u, 16, 4)});
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DemoAgencyPackFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    const uint32_t fronts[5] = {0xFFC06040u, 0xFF40A060u, 0xFF4070C0u, 0xFFA050C0u, 0xFFD0B040u};
    for (int n = 1; n <= 5; ++n) DemoAgencyStreet(files, n, fronts[n - 1]);
    DemoAgencyObjects(files);
    // "Datas\DodozStarMotion.bin": the stars' wait motions on the dancers' skeletons.
    files.push_back({"DodozStarMotion\\mingxing01_m_wait.mot", AvatarMotion(AvatarMove::Idle, true)});
    files.push_back({"DodozStarMotion\\mingxing02_w_wait.mot", AvatarMotion(AvatarMove::Idle, false)});
    // "Datas\CustomerMotion.bin": the customers' walk and wait.
    files.push_back({"CustomerMotion\\04000001_walk.mot", AvatarMotion(AvatarMove::Walk, true)});
    files.push_back({"CustomerMotion\\04000001_wait.mot", AvatarMotion(AvatarMove::Idle, true)});

    // Levels 0 to 50: capacity, satisfaction, output, stars and the experience of the level.
    std::string company, agencyLevels, starLevels, customers, tech;
    for (int level = 0; level <= 50; ++level) {
        company += std::to_string(level) + " " + std::to_string(30 + level) + " " + std::to_string(20 + level) + " " +
                   std::to_string(5 + level / 5) + " " + std::to_string(std::min(10, 3 + level / 5)) + " " +
                   std::to_string(200 * (level + 1)) + "\r\n";
        agencyLevels += std::to_string(level) + "    " + std::to_string(200 * (level + 1)) + "  " + std::to_string(level) +
                        "\t" + std::to_string(level * 2) + "  " + std::to_string(level * 3) + "\r\n";
    }
    for (int level = 0; level <= 100; ++level) starLevels += std::to_string(level) + "    " + std::to_string(level * 50) + "\r\n";
    const char* names[] = {"学生", "白领", "歌迷", "影迷", "记者", "老板"};
    for (int i = 0; i < 6; ++i) customers += std::to_string(i) + "    " + names[i] + "\r\n";
    for (const auto& levels : kDemoTechnologies)
        for (int l = 0; l < 3; ++l) tech += std::to_string(l + 1) + " " + levels[l] + "\r\n";
    files.push_back({"CompanyInfo.txt", company});
    files.push_back({"CustomerInfo.txt", DemoCustomerInfo()});
    // The facilities' level tables: agency level needed, price, seconds, then the scout's report
    // interval and a last column the client keeps.
    std::string detector;
    for (int level = 1; level <= 10; ++level)
        detector += std::to_string(2 * level - 2) + " 300 3600 " + std::to_string(2400 - 150 * level) + ",0\r\n";
    files.push_back({"DetectorInfo.txt", detector});
    std::string room, technologies;
    for (int level = 1; level <= 10; ++level) room += std::to_string(2 * level) + " 500 3600\r\n";
    files.push_back({"ResearchRoomInfo.txt", room});
    // The academy: its study cap (star level) grows with it.
    std::string academy;
    for (int level = 1; level <= 10; ++level) academy += std::to_string(2 * level) + " 400 3600 " + std::to_string(5 + 5 * level) + "\r\n";
    files.push_back({"AcademyInfo.txt", academy});
    // One row per effect text: the later technologies need a room of level 10 and more.
    for (size_t t = 0; t < std::size(kDemoTechnologies); ++t)
        for (int l = 1; l <= 3; ++l)
            technologies += "科技" + std::to_string(t + 1) + "-Lv" + std::to_string(l) + " " + std::to_string(l + (t >= 5 ? 10 : 0)) +
                            " " + std::to_string(100 * l) + " " + std::to_string(1800 * l) + "\r\n";
    files.push_back({"TechnologyInfo.txt", technologies});
    files.push_back({"DianPuExpLst.txt", agencyLevels});
    files.push_back({"MingXingExpLst.txt", starLevels});
    files.push_back({"CustomerName.txt", customers});
    files.push_back({"TechnologyEffect.txt", tech});
    files.push_back({"avtDemo.txt", "0.0    40.0  -120.0  1.2\r\n"});
    return files;
}
