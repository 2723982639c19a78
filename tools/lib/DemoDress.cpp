#include "DemoDress.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "AvatarWriter.h"
#include "DemoDialogPictures.h"
#include "DemoProfilePages.h"
#include "DemoRoomGuests.h"
#include "DressTableWriter.h"
#include "StageLayouts.h"
#include "dialog/global/TeachingDlg.h"

std::vector<std::pair<std::string, std::string>> DemoDressTables() {
    std::vector<DressTableRow> dress;
    for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) {
        dress.push_back({demo_dress::MAN_DEFAULT_FIRST + slot, AvatarPartFile(slot, true)});
        dress.push_back({demo_dress::WOMAN_DEFAULT_FIRST + slot, AvatarPartFile(slot, false)});
    }
    // The clothes the demo players wear, in the demo parts: without them a dressed player keeps
    // only the face and hands of the default body.
    const int kClothSlots[5] = {1, 2, 3, 5, 4};
    for (int k = 0; k < 5; ++k) {
        dress.push_back({demo_dress::WOMAN_CLOTHES_FIRST + k, AvatarPartFile(kClothSlots[k], false)});
        dress.push_back({demo_dress::MAN_CLOTHES_FIRST + k, AvatarPartFile(kClothSlots[k], true)});
    }
    // Preset outfit 3 (hair, coat, trousers, shoes) in the demo parts.
    const int32_t kManPreset[4] = {1449, 1450, 1451, 1452}, kWomanPreset[4] = {1454, 1455, 1456, 1457};
    const int kPresetSlots[4] = {1, 2, 3, 5};
    for (int k = 0; k < 4; ++k) {
        dress.push_back({kManPreset[k], AvatarPartFile(kPresetSlots[k], true)});
        dress.push_back({kWomanPreset[k], AvatarPartFile(kPresetSlots[k], false)});
    }
    // The tutorial's lesson outfits in the demo parts of their slots (the default bodies are above).
    for (int lesson = 0; lesson < CTeachingDlg::LESSONS; ++lesson) {
        const TeachingLesson& outfit = CTeachingDlg::Lesson(lesson);
        for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) {
            const int32_t item = outfit.items[slot];
            const bool taken = std::any_of(dress.begin(), dress.end(), [item](const DressTableRow& row) { return row.id == item; });
            if (!taken) dress.push_back({item, AvatarPartFile(slot, outfit.gender == 1)});
        }
    }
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
                               {demo_dress::TAIL, "007006_man_tail.msh"}});
    // The items that picture the guests' head achievements over their seats.
    for (const auto& [item, picture] : DemoHeadPictures()) dress.push_back({item, picture});
    // The profile's achievement and honour icons.
    for (const auto& [item, picture] : CDemoProfilePages::IconPictures()) dress.push_back({item, picture});
    // The profile's medals and puzzle pieces, pictured from "MatchItems\".
    for (const auto& [item, picture] : MatchItemPictures()) dress.push_back({item, picture});

    const std::vector<DressTableRow> pets = {{demo_dress::PET, "pet01_xiaomao_1.msh"},
                                             {demo_dress::PET_BODY, "1020001_xiaomao_coat.msh"},
                                             {demo_dress::PET_FACE, "1010001_xiaomao_face.msh"},
                                             {demo_dress::PET_COAT, "petclo01_xiaomao_coat.msh"},
                                             {demo_dress::GROWN_PET_COAT, "petevo01_xiaomao_coat.msh"},
                                             {demo_dress::GROWN_PET_HEADWEAR, "petevo01_xiaomao_headear.msh"},
                                             {demo_dress::PET_ORNAMENT, "1030001_xiaomao_headear.msh"}};
    std::vector<DressTableRow> petRows = pets;
    // The pet's haul finds, shown as pictures.
    for (const std::string& picture : DemoHaulPictures()) petRows.push_back({std::stoi(picture), picture});
    const std::vector<DressTableRow> babies = {{1110006, "1110006_baobaowoman_face.msh"},
                                               {1110009, "1110009_baobaowoman_hair.msh"},
                                               {demo_dress::BABY_COAT, "1110011_baobaowoman_coat.msh"},
                                               {1110008, "1110008_baobaowoman_hand.msh"},
                                               {1110010, "1110010_baobaowoman_shoes.msh"},
                                               {1110007, "1110007_baobaowoman_pant.msh"}};
    const std::vector<DressTableRow> angels = {{demo_dress::ANGEL, "1051102_jingling_one_1.msh"}};

    static const char* const kStarParts[5] = {"face", "hair", "coat", "pant", "shoes"};
    std::vector<DressTableRow> stars;
    for (int part = 0; part < 5; ++part) {
        // A star's face is a dancer's face; its clothes are its own.
        const std::string man = part == 0 ? "_man_" : "_manstar_";
        const std::string woman = part == 0 ? "_woman_" : "_womanstar_";
        stars.push_back({demo_dress::MAN_STAR_FIRST + part,
                         std::to_string(demo_dress::MAN_STAR_FIRST + part) + man + kStarParts[part] + ".msh"});
        stars.push_back({demo_dress::WOMAN_STAR_FIRST + part,
                         std::to_string(demo_dress::WOMAN_STAR_FIRST + part) + woman + kStarParts[part] + ".msh"});
    }

    // On top of the head, unturned, at its own size: the record's offset undoes the head hold's.
    HeadOrnamentRow ornament;
    ornament.key = demo_dress::PET_ORNAMENT_KEY;
    ornament.modelItemId = demo_dress::PET_ORNAMENT;
    const float values[9] = {6, 2.092f, 6.911f, 0, 0, 0, 1, 1, 1};
    std::copy(std::begin(values), std::end(values), ornament.values);

    return {{"dress.txt", WriteDressTable(dress)},
            {"petdress.txt", WriteDressTable(petRows)},
            {"DodozStar.txt", WriteDressTable(stars)},
            {"Baby\\babydress.txt", WriteDressTable(babies)},
            {"Baby\\ZodiacAngel\\angeldress.txt", WriteDressTable(angels)},
            {"petheadear.txt", WriteHeadOrnamentTable({ornament})}};
}
