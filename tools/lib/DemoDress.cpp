/*
 * Builds the text of the demo's dress tables, pairing item ids with model or picture files, and
 * returns each table with its file name. The rows are gathered in one list per table and turned
 * into text at the end. The lookup by id reads the generated dress.txt back instead of keeping a
 * second list, so it follows the table by itself. The star goods are computed from the same id
 * bases as the star table, which ties what is sold to the rows that picture it.
 */
#include "DemoDress.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>

#include "AvatarWriter.h"
#include "DemoDialogPictures.h"
#include "DemoItemBag.h"
#include "DemoProfilePages.h"
#include "DemoRoomGuests.h"
#include "DressTableWriter.h"
#include "dialog/room/ChibangTasks.h"
#include "StageLayouts.h"
#include "dialog/global/TeachingDlg.h"

// Everything is built anew on each call. The order of the steps matters for the tutorial outfits,
// which skip ids already in the list.
std::vector<std::pair<std::string, std::string>> DemoDressTables() {
    std::vector<DressTableRow> dress;
    for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) {
        // The id is the first id plus the slot, so slot 2 is 900003 for a man and 900009 for a
        // woman. The two ranges start six apart, so a seventh part would run into the women's ids.
        dress.push_back({demo_dress::MAN_DEFAULT_FIRST + slot, AvatarPartFile(slot, true)});
        dress.push_back({demo_dress::WOMAN_DEFAULT_FIRST + slot, AvatarPartFile(slot, false)});
    }
    // The clothes the demo players wear, in the demo parts: without them a dressed player keeps
    // only the face and hands of the default body.
    const int kClothSlots[5] = {1, 2, 3, 5, 4};
    // The clothes are numbered hair, coat, trousers, shoes, gloves, but the slots have the hands
    // (4) before the shoes (5), hence the 5, 4 at the end of the slot list: item 1004 gets the
    // shoes of slot 5 and 1005 the hands of slot 4.
    for (int k = 0; k < 5; ++k) {
        dress.push_back({demo_dress::WOMAN_CLOTHES_FIRST + k, AvatarPartFile(kClothSlots[k], false)});
        dress.push_back({demo_dress::MAN_CLOTHES_FIRST + k, AvatarPartFile(kClothSlots[k], true)});
    }
    // Preset outfit 3 (hair, coat, trousers, shoes) in the demo parts.
    const int32_t kManPreset[4] = {1449, 1450, 1451, 1452}, kWomanPreset[4] = {1454, 1455, 1456, 1457};
    // Face and hands are left out, so these four entries must stay in step with the four ids of
    // each preset: 1452 and 1457 are the shoes of slot 5.
    const int kPresetSlots[4] = {1, 2, 3, 5};
    for (int k = 0; k < 4; ++k) {
        dress.push_back({kManPreset[k], AvatarPartFile(kPresetSlots[k], true)});
        dress.push_back({kWomanPreset[k], AvatarPartFile(kPresetSlots[k], false)});
    }
    // The tutorial's lesson outfits in the demo parts of their slots (the default bodies are above).
    for (int lesson = 0; lesson < CTeachingDlg::LESSONS; ++lesson) {
        // The outfit's items are indexed by body slot, so the slot picks both the item and its
        // demo part.
        const TeachingLesson& outfit = CTeachingDlg::Lesson(lesson);
        for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) {
            const int32_t item = outfit.items[slot];
            // Lessons may share items with each other or with the rows above. The first row for an
            // id stays, and its gender and slot decide the file. The search sees only rows added
            // so far, so this step has to follow the default bodies.
            const bool taken = std::any_of(dress.begin(), dress.end(), [item](const DressTableRow& row) { return row.id == item; });
            if (!taken) dress.push_back({item, AvatarPartFile(slot, outfit.gender == 1)});
        }
    }
    // These names are typed out, not derived, so changing an id constant does not change its file.
    // Where a name starts with the item id, it is padded to six digits: 21089 becomes 021089 and
    // 7006 becomes 007006.
    dress.insert(dress.end(), {{demo_dress::MAN_COAT, "shop01_man_coat.msh"},
                               {demo_dress::MAN_PANT, "shop01_man_pant.msh"},
                               {demo_dress::MAN_HAIR, "shop01_man_hair.msh"},
                               {demo_dress::MAN_SHOES, "shop01_man_shoes.msh"},
                               {demo_dress::WOMAN_COAT, "shop01_woman_coat.msh"},
                               {demo_dress::WOMAN_PANT, "shop01_woman_pant.msh"},
                               {demo_dress::WOMAN_HAIR, "shop01_woman_hair.msh"},
                               {demo_dress::WOMAN_SHOES, "shop01_woman_shoes.msh"},
                               {demo_dress::MAN_WINGS, "021089_man_chibang.msh"},
                               {demo_dress::WOMAN_WINGS, "021090_woman_chibang.msh"},
                               {demo_dress::TAIL, "007006_man_tail.msh"},
                               {demo_dress::MAN_EFFECT_WINGS, "015100_man_chibang.msh"},
                               {demo_dress::WOMAN_EFFECT_WINGS, "015120_woman_chibang.msh"},
                               {demo_dress::MAN_TRAIL_BANGLE, "102050_man_Bangle.msh"},
                               {demo_dress::WOMAN_TRAIL_BANGLE, "102046_woman_Bangle.msh"}});
    // The bag items' pictures, and a made-up face with textures of its own ("_huan"): slot 6, its
    // first texture over the mesh's.
    for (const DemoBagPicture& picture : DemoBagPictures()) dress.push_back({static_cast<int32_t>(picture.itemId), picture.name});
    // The name comes from the helper beside the id, so that other users of this face can ask for
    // the same file.
    dress.push_back({demo_dress::MAN_MADE_UP_FACE, demo_dress::MadeUpFaceFile()});
    // The demo's two growth wings at each of their levels wear the wings' meshes.
    for (int32_t base : {demo_dress::GROWTH_WING_FIRST, demo_dress::GROWTH_WING_SECOND})
        for (int32_t level = 1; level <= 5; ++level)
            dress.push_back({ChibangWingItem(base, level), base == demo_dress::GROWTH_WING_FIRST
                                                               ? "021089_man_chibang.msh"
                                                               : "021090_woman_chibang.msh"});
    // The same n picks the id and the file, which keeps the coats in file order. The one-piece
    // dresses start 40 ids after the first coat of each gender, so more than 40 coats would run
    // into them.
    for (int n = 0; n < AVATAR_MALL_COATS; ++n) {
        dress.push_back({demo_dress::MAN_MALL_COAT_FIRST + n, AvatarMallCoatFile(n, true)});
        dress.push_back({demo_dress::WOMAN_MALL_COAT_FIRST + n, AvatarMallCoatFile(n, false)});
    }
    dress.push_back({demo_dress::MAN_ONE_PIECE, AvatarOnePieceFile(true)});
    dress.push_back({demo_dress::WOMAN_ONE_PIECE, AvatarOnePieceFile(false)});
    // The items that picture the guests' head achievements over their seats.
    for (const auto& [item, picture] : DemoHeadPictures()) dress.push_back({item, picture});
    // The profile's achievement and honour icons.
    for (const auto& [item, picture] : CDemoProfilePages::IconPictures()) dress.push_back({item, picture});
    // The profile's medals and puzzle pieces, pictured from "MatchItems\".
    for (const auto& [item, picture] : MatchItemPictures()) dress.push_back({item, picture});

    // File names cannot be worked out from the ids here: PET_COAT is 1040001 but its file starts
    // with petclo01, and the bargain pet's rows point at files numbered for the plain cat.
    const std::vector<DressTableRow> pets = {{demo_dress::PET, "pet01_xiaomao_1.msh"},
                                             {demo_dress::PET_BODY, "1020001_xiaomao_coat.msh"},
                                             {demo_dress::PET_FACE, "1010001_xiaomao_face.msh"},
                                             {demo_dress::PET_COAT, "petclo01_xiaomao_coat.msh"},
                                             {demo_dress::GROWN_PET_COAT, "1051003_maonv_coat_1.msh"},
                                             {demo_dress::GROWN_PET_HEADWEAR, "1051001_maonv_headear_1.msh"},
                                             {demo_dress::CAT_GIRL_FACE, "1051002_maonv_face_1.msh"},
                                             {demo_dress::CAT_GIRL_HANDS, "1051004_maonv_hand_1.msh"},
                                             {demo_dress::CAT_GIRL_SHOES, "1051005_maonv_shoes_1.msh"},
                                             {demo_dress::CAT_GIRL_DRESS, "1051050_maonv_coat_1.msh"},
                                             {demo_dress::CAT_GIRL_EXPIRED_DRESS, "1052001_maonv_coat_1.msh"},
                                             {demo_dress::MONSTER_PET_BODY, "1051036_aijiaotuo_one_1.msh"},
                                             {demo_dress::PET_ORNAMENT, "1030001_xiaomao_headear.msh"},
                                             // The bargain pet wears the cat's body and face.
                                             {demo_dress::BARGAIN_PET_BODY, "1020001_xiaomao_coat.msh"},
                                             {demo_dress::BARGAIN_PET_FACE, "1010001_xiaomao_face.msh"}};
    std::vector<DressTableRow> petRows = pets;
    // The codex's monsters: the crab and the piglet have bodies of their own, the rest share one.
    for (int32_t body = demo_dress::MONSTER_PET_BODY + 1; body <= demo_dress::MONSTER_PET_BODY + 22; ++body)
        petRows.push_back({body, body == 1051037   ? "1051037_shitoupangxie_one_1.msh"
                                 : body == 1051038 ? "1051038_xiaozhu_one_1.msh"
                                                   : "1051036_aijiaotuo_one_1.msh"});
    // The pet's haul finds, shown as pictures.
    for (const std::string& picture : DemoHaulPictures()) petRows.push_back({std::stoi(picture), picture});
    // std::stoi reads the leading digits and stops at the first other character, so the picture's
    // name doubles as its id. A name that does not start with a number throws and ends the whole
    // build.
    for (const std::string& picture : DemoPetItemPictures()) petRows.push_back({std::stoi(picture), picture});
    // The coat has a named constant, being the part the header tells apart from the child's fixed
    // ones; the remaining ids appear only as numbers.
    const std::vector<DressTableRow> babies = {{1110006, "1110006_baobaowoman_face.msh"},
                                               {1110009, "1110009_baobaowoman_hair.msh"},
                                               {demo_dress::BABY_COAT, "1110011_baobaowoman_coat.msh"},
                                               {1110008, "1110008_baobaowoman_hand.msh"},
                                               {1110010, "1110010_baobaowoman_shoes.msh"},
                                               {1110007, "1110007_baobaowoman_pant.msh"}};
    const std::vector<DressTableRow> angels = {{demo_dress::ANGEL, "1051102_jingling_one_1.msh"}};

    // The position in this list is the offset from the first star id, so the second hair, coat and
    // pant are offsets 5 to 7. StarGoodsList relies on the same order for its names and kinds.
    static const char* const kStarParts[demo_dress::STAR_PIECES] = {"face", "hair", "coat", "pant",
                                                                    "shoes", "hair", "coat", "pant"};
    std::vector<DressTableRow> stars;
    for (int part = 0; part < demo_dress::STAR_PIECES; ++part) {
        // A star's face is a dancer's face; its clothes are its own.
        const std::string man = part == 0 ? "_man_" : "_manstar_";
        const std::string woman = part == 0 ? "_woman_" : "_womanstar_";
        // The id is written into the file name as well: part 0 gives 1130001_man_face.msh and part
        // 1 gives 1130002_manstar_hair.msh.
        stars.push_back({demo_dress::MAN_STAR_FIRST + part,
                         std::to_string(demo_dress::MAN_STAR_FIRST + part) + man + kStarParts[part] + ".msh"});
        stars.push_back({demo_dress::WOMAN_STAR_FIRST + part,
                         std::to_string(demo_dress::WOMAN_STAR_FIRST + part) + woman + kStarParts[part] + ".msh"});
    }

    // On top of the head, unturned, at its own size: the record's offset undoes the head hold's.
    HeadOrnamentRow ornament;
    // The key joins the ornament and the pet: (1030001 - 1030000) * 100 + (1000001 - 1000000) =
    // 101. A different pet wearing this ornament would therefore have a key of its own.
    ornament.key = demo_dress::PET_ORNAMENT_KEY;
    ornament.modelItemId = demo_dress::PET_ORNAMENT;
    // Three triples: the offset, the turn (zeros) and the size (ones). std::copy checks no length,
    // so the record's array must hold at least nine values.
    const float values[9] = {6, 2.092f, 6.911f, 0, 0, 0, 1, 1, 1};
    std::copy(std::begin(values), std::end(values), ornament.values);

    // The names are paths inside the pack, with single backslashes once the escapes are resolved.
    // DemoDressRowsById looks for dress.txt by this exact name and would return an empty map if it
    // were renamed here alone.
    return {{"dress.txt", WriteDressTable(dress)},
            {"petdress.txt", WriteDressTable(petRows)},
            {"DodozStar.txt", WriteDressTable(stars)},
            {"Baby\\babydress.txt", WriteDressTable(babies)},
            {"Baby\\ZodiacAngel\\angeldress.txt", WriteDressTable(angels)},
            {"petheadear.txt", WriteHeadOrnamentTable({ornament})}};
}

// Builds all the tables to read one of them, so a caller with many lookups should keep the map.
std::map<int32_t, std::string> DemoDressRowsById() {
    std::map<int32_t, std::string> dress;
    for (const auto& [file, text] : DemoDressTables()) {
        if (file != "dress.txt") continue;
        // Splitting on white space relies on rows of just an id and a file name without blanks.
        // Reading stops at the first text that does not fit, and if an id comes twice the later
        // row wins.
        std::istringstream lines(text);
        int32_t id = 0;
        std::string name;
        while (lines >> id >> name) dress[id] = name;
    }
    return dress;
}

const std::vector<demo_dress::StarGoods>& demo_dress::StarGoodsList() {
    // Built once, on the first call, and kept for the rest of the program, so callers may hold on
    // to the reference. The names point at string literals and stay valid in copies too.
    static const std::vector<StarGoods> goods = [] {
        static const char* const kMen[STAR_PIECES] = {"明星脸型", "明星短发", "明星夹克", "明星长裤",
                                                      "明星皮鞋", "明星卷发", "明星西装", "明星短裤"};
        static const char* const kWomen[STAR_PIECES] = {"明星妆容", "明星长发", "明星上衣", "明星短裙",
                                                        "明星高跟鞋", "明星马尾", "明星礼服", "明星长裙"};
        // Face, hair, coat, pant, shoes, hair, coat, pant.
        static constexpr int32_t kParts[STAR_PIECES] = {4, 0, 1, 2, 3, 0, 1, 2};
        // Men's goods run from 9101 to 9108 and women's from 9111 to 9118; the step of 10 leaves
        // room for ten pieces a gender before the numbers collide. For a woman's piece 5, the
        // second hair, this gives goods 9116, item 1130106, kind 100 and price 200 + 50 * 5 = 450.
        std::vector<StarGoods> list;
        for (int woman = 0; woman < 2; ++woman)
            for (int i = 0; i < STAR_PIECES; ++i)
                list.push_back({static_cast<uint32_t>(9101 + 10 * woman + i), (woman ? WOMAN_STAR_FIRST : MAN_STAR_FIRST) + i,
                                100 + kParts[i], (woman ? kWomen : kMen)[i], 200 + 50 * i});
        return list;
    }();
    return goods;
}
