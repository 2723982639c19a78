#include "DemoDress.h"

#include <algorithm>
#include <iterator>

#include "DressTableWriter.h"

std::vector<std::pair<std::string, std::string>> DemoDressTables() {
    static const char* const kBodyParts[6] = {"face", "hair", "coat", "pant", "hand", "shoes"};
    std::vector<DressTableRow> dress;
    for (int slot = 0; slot < 6; ++slot) {
        dress.push_back({demo_dress::MAN_DEFAULT_FIRST + slot, std::string("demo_man_") + kBodyParts[slot] + ".msh"});
        dress.push_back(
            {demo_dress::WOMAN_DEFAULT_FIRST + slot, std::string("demo_woman_") + kBodyParts[slot] + ".msh"});
    }
    dress.insert(dress.end(), {{demo_dress::MAN_COAT, "shop01_man_coat.msh"},
                               {demo_dress::MAN_PANT, "shop01_man_pant.msh"},
                               {demo_dress::MAN_HAIR, "shop01_man_hair.msh"},
                               {demo_dress::MAN_SHOES, "shop01_man_shoes.msh"},
                               {demo_dress::WOMAN_COAT, "shop01_woman_coat.msh"},
                               {demo_dress::WOMAN_PANT, "shop01_woman_pant.msh"},
                               {demo_dress::WOMAN_HAIR, "shop01_woman_hair.msh"},
                               {demo_dress::WOMAN_SHOES, "shop01_woman_shoes.msh"}});

    const std::vector<DressTableRow> pets = {{demo_dress::PET, "pet01_xiaomao_1.msh"},
                                             {demo_dress::PET_COAT, "petclo01_xiaomao_coat.msh"},
                                             {demo_dress::GROWN_PET_COAT, "petevo01_xiaomao_coat.msh"},
                                             {demo_dress::GROWN_PET_HEADWEAR, "petevo01_xiaomao_headear.msh"},
                                             {demo_dress::PET_ORNAMENT, "petorn01_xiaomao_headear_1.msh"}};
    const std::vector<DressTableRow> babies = {{demo_dress::BABY, "baby01_1.msh"},
                                               {demo_dress::BABY_COAT, "baby01_coat.msh"}};
    const std::vector<DressTableRow> angels = {{demo_dress::ANGEL, "angel01_1.msh"},
                                               {demo_dress::ANGEL_WINGS, "angel01_chibang.msh"}};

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

    // Over the ears, tilted a little, at a third of its size.
    HeadOrnamentRow ornament;
    ornament.key = demo_dress::PET_ORNAMENT_KEY;
    ornament.modelItemId = demo_dress::PET_ORNAMENT;
    const float values[9] = {12, 0, 0, 0, 0, 15, 0.35f, 0.35f, 0.35f};
    std::copy(std::begin(values), std::end(values), ornament.values);

    return {{"dress.txt", WriteDressTable(dress)},
            {"petdress.txt", WriteDressTable(pets)},
            {"DodozStar.txt", WriteDressTable(stars)},
            {"Baby\\babydress.txt", WriteDressTable(babies)},
            {"Baby\\ZodiacAngel\\angeldress.txt", WriteDressTable(angels)},
            {"petheadear.txt", WriteHeadOrnamentTable({ornament})}};
}
