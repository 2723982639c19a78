#include "DemoWorld.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <tuple>
#include <utility>

#include "DemoContestSongs.h"
#include "DemoDress.h"
#include "DemoShop.h"
#include "DemoSong.h"
#include "SongDataWriter.h"
#include "platform/core/Gbk.h"
#include "DemoArrowTables.h"
#include "system/ServerConfig.h"

namespace {

constexpr int16_t kDemoDressSlot = -1;
constexpr int16_t kDemoSpeakerSlot = 4;

const char* const kDemoSurnames[] = {"星", "月", "云", "风", "雪", "花", "夜", "光"};
const char* const kDemoGivenNames[] = {"舞者", "精灵", "旋律", "节拍", "音符", "少年", "少女", "天使"};
const char* const kDemoClothNames[] = {"发型", "上衣", "裤子", "鞋子", "手套", "帽子"};

// A player name of two parts from the generator, made unique with a number when needed.
std::string DemoName(std::mt19937& random, std::vector<std::string>& taken) {
    std::uniform_int_distribution<size_t> surname(0, std::size(kDemoSurnames) - 1);
    std::uniform_int_distribution<size_t> given(0, std::size(kDemoGivenNames) - 1);
    std::string name = std::string(kDemoSurnames[surname(random)]) + kDemoGivenNames[given(random)];
    for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n)
        name = CutGbk(name, 12) + std::to_string(n);
    taken.push_back(name);
    return name;
}

}  // namespace

std::string CutGbk(const std::string& text, size_t limit) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t step = plat::IsGbkLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + step > limit || end + step > text.size()) break;
        end += step;
    }
    return text.substr(0, end);
}

CDemoWorld::CDemoWorld(uint32_t seed, bool contestSongs) {
    std::mt19937 random(seed);
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    region = "华东一区";
    for (int group = 0; group < 4; ++group) {
        serverNames.push_back("演示" + std::to_string(group + 1) + "服");
        for (int channel = 0; channel < 4; ++channel) {
            ChannelRowFields row;
            row.group = static_cast<uint16_t>(group);
            row.channel = static_cast<uint16_t>(channel);
            row.name = "频道" + std::to_string(channel + 1);
            row.capacity = 300;
            row.players = group == 1 && channel == 3 ? row.capacity : between(0, 250);
            row.expValue = channel == 0 ? 2 : 1;
            channels.push_back(row);
        }
    }

    ownGender = static_cast<uint8_t>(between(0, 1));
    // Female parts are dress ids below 100 in the dress table's categories, male ones 100 and up;
    // the demo clothes are the first six of the gender's range.
    const int32_t firstCloth = ownGender == 1 ? 1101 : 1001;
    for (int i = 0; i < 6; ++i) demoClothes.push_back(firstCloth + i);

    std::vector<std::string> taken;
    for (int i = 0; i < 6; ++i) {
        UserListEntry player;
        player.name = DemoName(random, taken);
        player.level = static_cast<uint16_t>(between(1, 60));
        player.gender = static_cast<uint8_t>(between(0, 1));
        player.roomNumber = i < 2 ? static_cast<uint8_t>(i + 1) : 255;
        player.slotItem = 0;
        player.statCountA = between(0, 500);
        player.sortKey = between(0, 10000);
        players.push_back(player);
    }
    // Two friends stand in the channel, one is elsewhere.
    for (int i = 0; i < 2; ++i) friends.push_back({players[static_cast<size_t>(i)].name, 1, 0, players[static_cast<size_t>(i)].sortKey});
    friends.push_back({DemoName(random, taken), 0, 0, between(0, 10000)});
    blacklist.push_back(DemoName(random, taken));

    catalogStamp = 20000u + static_cast<uint32_t>(between(1, 9999));
    uint32_t record = 1;
    for (size_t i = 0; i < 12; ++i) {
        CatalogRow row;
        row.recordId = record++;
        row.itemId = static_cast<uint32_t>((i < 6 ? 1001 : 1101 - 6) + static_cast<int32_t>(i));
        row.name = std::string(i % 3 == 0 ? "最新%" : "") + "演示" + kDemoClothNames[i % 6];
        row.currency = i % 2 == 0 ? 0 : 1;
        row.price = between(1, 50) * 100;
        row.days = i % 4 == 3 ? int16_t{30} : int16_t{-1};
        catalogRows.push_back(row);
    }
    for (uint32_t item : {100000u, 100002u, 100140u}) {
        CatalogRow row;
        row.recordId = record++;
        row.itemId = item;
        row.name = item == 100002 ? "热销%@药丸演示药丸" : "演示喇叭";
        row.currency = 1;
        row.price = 500;
        row.count = 10;
        catalogRows.push_back(row);
    }
    for (uint32_t set = 0; set < 3; ++set) {
        CatalogRow row;
        row.recordId = record++;
        row.itemId = 520001 + set;
        row.name = "演示套装" + std::to_string(set + 1);
        row.currency = 1;
        row.price = 9900;
        catalogRows.push_back(row);
        CatalogSet definition;
        definition.setId = row.itemId;
        for (size_t piece = 0; piece < 6; ++piece)
            definition.pieces[piece].itemId = static_cast<uint32_t>((set % 2 == 0 ? 1001 : 1101) + static_cast<int>(piece));
        catalogSets.push_back(definition);
    }
    // The cat girl's dress, for renewing the expired one of the pet bag: 30 and 90 days.
    for (int16_t days : {int16_t{30}, int16_t{90}}) {
        CatalogRow row;
        row.recordId = record++;
        row.itemId = 1052001;
        row.name = "猫女裙";
        row.currency = 1;
        row.price = days == 30 ? 100 : 250;
        row.days = days;
        catalogRows.push_back(row);
    }

    for (int32_t first : {demo_dress::MAN_MALL_COAT_FIRST, demo_dress::WOMAN_MALL_COAT_FIRST})
        for (CatalogRow& row : DemoMallCoatRows(first, record)) catalogRows.push_back(std::move(row));
    // The flash sale's two records (CDemoShop): the man's one-piece at 1000 M, sold for 800, and
    // the woman's for the next sale.
    for (const auto& [goods, item, price] : {std::tuple{CDemoShop::kSaleGoods, demo_dress::MAN_ONE_PIECE, 1000},
                                             std::tuple{CDemoShop::kNextSaleGoods, demo_dress::WOMAN_ONE_PIECE, 500}}) {
        CatalogRow row;
        row.recordId = goods;
        row.itemId = static_cast<uint32_t>(item);
        row.name = "限时连衣裙";
        row.currency = 1;
        row.price = price;
        row.days = 30;
        catalogRows.push_back(row);
    }
    // A coat for gold leaves and one for points, each gender: the lists outside M and G.
    for (int32_t first : {demo_dress::MAN_MALL_COAT_FIRST, demo_dress::WOMAN_MALL_COAT_FIRST}) {
        CatalogRow leaf;
        leaf.recordId = record++;
        leaf.itemId = static_cast<uint32_t>(first + 7);
        leaf.name = "金叶风衣";
        leaf.currency = 6;
        leaf.price = 50;
        catalogRows.push_back(leaf);
        CatalogRow points = leaf;
        points.recordId = record++;
        points.itemId = static_cast<uint32_t>(first + 6);
        points.name = "积分外套";
        points.currency = 4;
        points.price = 2000;
        catalogRows.push_back(points);
    }
    // The pet, its coat and its head ornament.
    for (const auto& [item, name, price] : {std::tuple{uint32_t{demo_dress::PET}, "演示小猫", 3000},
                                            std::tuple{uint32_t{demo_dress::PET_COAT}, "小猫外衣", 800},
                                            std::tuple{uint32_t{demo_dress::PET_ORNAMENT}, "小猫头饰", 600}}) {
        CatalogRow row;
        row.recordId = record++;
        row.itemId = item;
        row.name = name;
        row.currency = 1;
        row.price = price;
        catalogRows.push_back(row);
    }
    // A pack of five loudspeakers and three pills.
    {
        CatalogRow row;
        row.recordId = record++;
        row.itemId = 600001;
        row.name = "演示礼包";
        row.currency = 1;
        row.price = 1500;
        catalogRows.push_back(row);
        CatalogSet pack;
        pack.setId = row.itemId;
        pack.pieces[0] = {100000, 5, -1};
        pack.pieces[1] = {100002, 3, -1};
        catalogSets.push_back(pack);
    }
    // The star items of the mall's star page.
    for (const demo_dress::StarGoods& goods : demo_dress::StarGoodsList()) {
        CatalogRow row;
        row.recordId = goods.goods;
        row.itemId = static_cast<uint32_t>(goods.itemId);
        row.name = goods.name;
        row.currency = 1;
        row.price = goods.price;
        catalogRows.push_back(row);
    }

    // A record's first field is its slot: -1 (0xFFFF) for clothes, whose place the dress table
    // gives, else the numbered slot of a function item (4 holds the loudspeakers).
    // The wardrobe: the worn clothes and three shop clothes, nine named rows for the trade-in window.
    for (size_t i = 0; i < demoClothes.size(); ++i) {
        ItemBagRecord item;
        item.slot = kDemoDressSlot;
        item.itemId = static_cast<uint32_t>(demoClothes[i]);
        item.valueD = 1;  // bought with M coins, so the trade-in card takes them
        item.valueF = 1;  // worn
        item.text = std::string("演示") + kDemoClothNames[i % std::size(kDemoClothNames)];
        bag.push_back(item);
    }
    const bool man = ownGender == 1;
    for (const auto& [id, name] : {std::pair{man ? demo_dress::MAN_COAT : demo_dress::WOMAN_COAT, "商城外套"},
                                   std::pair{man ? demo_dress::MAN_PANT : demo_dress::WOMAN_PANT, "商城长裤"},
                                   std::pair{man ? demo_dress::MAN_SHOES : demo_dress::WOMAN_SHOES, "商城皮鞋"}}) {
        ItemBagRecord item;
        item.slot = kDemoDressSlot;
        item.itemId = static_cast<uint32_t>(id);
        item.valueD = 1;
        item.text = name;
        bag.push_back(item);
    }
    ItemBagRecord speaker;
    speaker.slot = kDemoSpeakerSlot;
    speaker.itemId = 100000;
    speaker.count = 5;
    speaker.term = "30天";
    bag.push_back(speaker);

    for (uint8_t slot = 1; slot <= 3; ++slot) {
        PlantEntryFields plant{};
        plant.slot = slot;
        plant.plant = slot;
        plant.value = static_cast<uint32_t>(between(0, 1000));
        plant.status[0] = static_cast<uint8_t>(between(0, 1));
        plants.push_back(plant);
    }

    // Two babies, the first one carried.
    for (int32_t i = 0; i < 2; ++i) {
        BabyRecordFields baby;
        baby.id = 501 + i;
        baby.name = i == 0 ? "小星" : "小月";
        baby.carried = i == 0 ? 1 : 0;
        baby.level = static_cast<uint8_t>(between(1, 10));
        babies.push_back(baby);
    }
    babyItems.push_back({1110001, 1, "宝宝外衣"});
    babyItems.push_back({1120003, 2, "宝宝奶瓶"});

    // A catalogue of its own version: a client that kept the other one is sent this one.
    serverConfigVersion = contestSongs ? 3 : 2;
    ServerConfigBody config = MakeServerConfigBody(serverConfigVersion);
    ServerSongRecord demoSong;
    demoSong.musicNumber = DEMO_SONG_NUMBER;
    config.songRecords[SONG_MODE_DANCE] = {demoSong};
    // The lean room plays the demo song from its own list.
    config.songRecords[SONG_MODE_RAVADIZ] = {demoSong};
    // So does the key room, from the Zantu list.
    config.songRecords[SONG_MODE_ZANTU] = {demoSong};
    // The contest match's later rounds play songs of their own. Only a server that runs a contest
    // has them: the dance rooms list and draw from the catalogue, and their plays are the demo song's.
    for (int round = 1; contestSongs && round < DEMO_CONTEST_ROUNDS; ++round) {
        ServerSongRecord contest;
        contest.musicNumber = DemoContestSongNumber(round);
        config.songRecords[SONG_MODE_DANCE].push_back(contest);
    }
    // The arrow-sequence room's song (its tempo and bars come from the typed tables).
    ServerSongRecord arrowSong;
    arrowSong.musicNumber = DemoArrowSong::NUMBER;
    arrowSong.categoryFlags = {1, 0, 0, 0};
    config.songRecords[SONG_MODE_ARROW] = {arrowSong};
    // The rooms draw their random scenes from the one stage the demo folder builds.
    config.idLists[CServerConfig::SCENE_ID_LIST - 1] = {kStageScene};
    serverConfig = BuildServerConfigImage(config, ServerConfigKey());
}

std::vector<CatalogRow> DemoMallCoatRows(int32_t firstItem, uint32_t& record) {
    // Names with "T恤" for the search; sub-type and hot tags; one coat on sale for 80 percent with
    // a 30-day option.
    static const char* const kMallCoatNames[demo_dress::MALL_COATS] = {
        "休闲@星光T恤", "热销%海风衬衫", "晴天夹克", "最新%紫罗兰上衣", "薄荷T恤", "时尚@暖阳卫衣", "樱花外套", "烟雨风衣"};
    std::vector<CatalogRow> rows;
    for (int n = 0; n < demo_dress::MALL_COATS; ++n) {
        CatalogRow row;
        row.recordId = record++;
        row.itemId = static_cast<uint32_t>(firstItem + n);
        row.name = kMallCoatNames[n];
        row.currency = 1;
        row.price = 300 + 100 * n;
        if (n == 2) {
            row.percent = 80;
            rows.push_back(row);
            row.recordId = record++;
            row.price = 200;
            row.days = 30;
        }
        rows.push_back(row);
    }
    return rows;
}

UserInfoFields CDemoWorld::OwnPlayer(const std::string& name) const {
    UserInfoFields f;
    f.name = CutGbk(name, 16);
    f.gender = ownGender;
    f.partnerName = "";
    f.closeName = "";
    f.worn = demoClothes;
    for (int32_t item : demo_dress::EffectItemsOf(ownGender)) f.worn.push_back(item);
    f.familyName = "";
    f.teamId = 0;
    return f;
}

std::vector<int32_t> CDemoWorld::WornBy(const UserListEntry& player) const {
    const int32_t firstCloth = player.gender == 1 ? demo_dress::MAN_CLOTHES_FIRST : demo_dress::WOMAN_CLOTHES_FIRST;
    std::vector<int32_t> worn;
    for (int32_t k = 0; k < 5; ++k) worn.push_back(firstCloth + k);
    if (players.size() > EFFECT_ITEMS_PLAYER && &player == &players[EFFECT_ITEMS_PLAYER])
        for (int32_t item : demo_dress::EffectItemsOf(player.gender)) worn.push_back(item);
    return worn;
}

const ChannelRowFields* CDemoWorld::FindChannel(uint16_t group, uint16_t channel) const {
    for (const ChannelRowFields& row : channels)
        if (row.group == group && row.channel == channel) return &row;
    return nullptr;
}
