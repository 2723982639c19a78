// The grid's cells as the player comes back to them: the bag buttons follow the own player's gender
// however its byte is written and keep an item in the bag off over paging; a refreshed list opens at
// the item last tried on in the category's slot; a pet speaks and the bells ring under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlScrollBar.h"
#include "AudioFixtures.h"
#include "AudioSynth.h"
#include "DemoDress.h"
#include "ShopFixture.h"
#include "ShopPartChecks.h"
#include "ShopWorld.h"
#include "scene/Avatar.h"
#include "system/MeshResource.h"
#include "system/PackTable.h"
#include "system/TextureMgr.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "sound/SoundTables.h"

namespace {

// Male garments in M coins: newest first, so entry i shows "<name><count - 1 - i>".
std::vector<CatalogRow> CellsRows(uint32_t firstRecord, uint32_t firstItem, int count, const std::string& name) {
    std::vector<CatalogRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({.recordId = firstRecord + static_cast<uint32_t>(i), .itemId = firstItem + static_cast<uint32_t>(i),
                        .name = name + std::to_string(i), .currency = 1, .price = 100 + i});
    return rows;
}

class ShopCellsTest : public ShopFixture {
protected:
    // Garments of one slot code, in the catalogue's and the dress table's records.
    void Garments(uint32_t firstItem, int count, int32_t code) {
        for (int i = 0; i < count; ++i) {
            const uint32_t item = firstItem + static_cast<uint32_t>(i);
            tables.dress[item] = static_cast<uint32_t>(code);
            Dress(static_cast<int32_t>(item), code, "cells_" + std::to_string(item) + ".msh");
        }
    }
    // Until the page is whole: the mall loads one more item every 500 ms.
    void FillPage() {
        for (int i = 0; i < CStateShop::PAGE_FILLS; ++i) ui.Frames(26);
    }
    int Position() { return Shop()->GetActiveScroll()->GetPos(); }
};

// A gender byte of 2 is a man to the whole mall: his bag buttons work on the men's pages. An item
// put in the bag keeps its button off when the page is left and filled again, its neighbours stay
// on; the women's page has none on.
TEST_F(ShopCellsTest, TheBagButtonsFollowTheOwnGenderByteAndABaggedItemStaysOffOverPaging) {
    Own().gender = 2;
    Garments(3100, 12, 2);
    catalog.Feed(CellsRows(100, 3100, 12, "上衣"));
    Enter();
    Click("Shop_1");
    FillPage();
    std::string why;
    EXPECT_TRUE(ui.CanClick("shoppingbag_1", &why)) << why;
    Click("shoppingbag_1");
    EXPECT_EQ(Shop()->GetBagItems(), std::vector<uint32_t>{111});
    EXPECT_FALSE(ui.CanClick("shoppingbag_1"));
    ASSERT_TRUE(DragScroll("shop_scroll", 4));
    ASSERT_EQ(Position(), 4);
    FillPage();
    EXPECT_EQ(Text("namenormal_1"), "上衣7");
    EXPECT_TRUE(ui.CanClick("shoppingbag_1"));
    ASSERT_TRUE(DragScroll("shop_scroll", 0));
    FillPage();
    EXPECT_EQ(Text("namenormal_1"), "上衣11");
    EXPECT_FALSE(ui.CanClick("shoppingbag_1"));
    EXPECT_TRUE(ui.CanClick("shoppingbag_2", &why)) << why;
    Click("female");
    EXPECT_FALSE(ui.CanClick("shoppingbag_1"));
    Click("male");
    FillPage();
    EXPECT_FALSE(ui.CanClick("shoppingbag_1"));
    EXPECT_TRUE(ui.CanClick("shoppingbag_2", &why)) << why;
    EXPECT_EQ(Shop()->GetBagItems(), std::vector<uint32_t>{111});
}

// The upper garments reopen at the upper tried last, clamped to the list's last page, whatever tab
// was open between; the other gender keeps its own; a tab without a slot opens at the top.
TEST_F(ShopCellsTest, ARefreshedListOpensAtTheItemLastTriedOnInItsSlot) {
    Garments(3100, 20, 2);
    Garments(3200, 3, 3);
    std::vector<CatalogRow> rows = CellsRows(100, 3100, 20, "上衣");
    for (CatalogRow& row : CellsRows(200, 3200, 3, "裤子")) rows.push_back(row);
    catalog.Feed(rows);
    Enter();
    Click("Shop_1");
    ASSERT_EQ(Shop()->GetActiveScroll()->GetMax(), 12);
    ASSERT_TRUE(DragScroll("shop_scroll", 4));
    FillPage();
    ASSERT_EQ(Text("namenormal_3"), "上衣13");
    Click("fitnormal_3");
    ASSERT_EQ(Shop()->GetOutfit().Tried(1)[2], 3113);

    Click("under");
    EXPECT_EQ(Position(), 0);
    Click("upper");
    EXPECT_EQ(Position(), 6);
    FillPage();
    EXPECT_EQ(Text("namenormal_1"), "上衣13");

    // The last upper: its page is the last one.
    ASSERT_TRUE(DragScroll("shop_scroll", 12));
    FillPage();
    ASSERT_EQ(Text("namenormal_8"), "上衣0");
    Click("fitnormal_8");
    Click("Shop_0");
    Click("Shop_1");
    EXPECT_EQ(Position(), 12);
    FillPage();
    EXPECT_EQ(Text("namenormal_8"), "上衣0");

    // The woman's side has tried nothing on; back on the man's, his upper again.
    Click("female");
    EXPECT_EQ(Position(), 0);
    Click("male");
    EXPECT_EQ(Position(), 12);
}

// The pet clothes tab's "current" sub-type lists only the clothes that fit the player's pet (its
// kind, or every kind); the cute sub-type keeps that list, the whole tab ends it.
TEST_F(ShopCellsTest, TheCurrentPetSubTypeShowsOnlyTheClothesThatFitThePetShown) {
    CPlayerInfo& own = Own();
    own.pets[0] = new CPetInfo();
    own.pets[0]->petValueA = 1000005;  // kind 7
    own.pets[0]->petByteB = 0;
    own.currentPet = own.pets[0];
    const struct {
        uint32_t item;
        int32_t kind;
    } clothes[] = {{1040001, 7}, {1040002, 3}, {1040003, 100}};
    std::vector<CatalogRow> rows;
    for (const auto& c : clothes) {
        tables.petKind[c.item] = c.kind;
        rows.push_back({.recordId = c.item - 1040000, .itemId = c.item, .name = "衣" + std::to_string(c.kind),
                        .currency = 1, .price = 10});
    }
    catalog.Feed(rows);
    Enter();
    const auto shownNames = [&] {
        std::vector<std::string> names;
        for (int n = 1; n <= CStateShop::GRID_CELLS; ++n)
            if (Shown("normal_" + std::to_string(n))) names.push_back(Text("namenormal_" + std::to_string(n)));
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> all = {"衣100", "衣3", "衣7"};
    const std::vector<std::string> fitting = {"衣100", "衣7"};
    Click("Shop_5");
    Click("Petclo");
    FillPage();
    ASSERT_EQ(shownNames(), all);
    const struct {
        const char* button;
        const std::vector<std::string>& names;
    } steps[] = {{"SubItemType3", fitting}, {"SubItemType1", fitting}, {"SubItemType0", all}};
    for (const auto& step : steps) {
        Click(step.button);
        FillPage();
        EXPECT_EQ(shownNames(), step.names) << step.button;
    }
}

// Sound files of the test's own, each as many seconds long as the sound's place in the list, so
// the length of the sound played last tells which one it was. They stand beside the test (the sound
// player reads "SE\..." from the game folder) and go with the object.
class CellsSoundFiles {
public:
    explicit CellsSoundFiles(const std::vector<int>& effects) {
        UseNullAudio();
        if (!CSysMusic::Instance()) {
            m_music = std::make_unique<CSysMusic>();
            m_music->Init();
        }
        m_player = std::make_unique<CSoundPlayer>();
        m_player->InitDirectSound(0, nullptr);
        m_player->CreateChannels();
        for (size_t i = 0; i < effects.size(); ++i) {
            std::string path = EffectPath(effects[i]);
            std::replace(path.begin(), path.end(), '\\', '/');
            const std::vector<uint8_t> wav =
                MakeWav(std::vector<int16_t>((i + 1) * 8000, 100), 1, 8000);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
            m_paths.push_back(path);
        }
    }
    ~CellsSoundFiles() {
        m_player.reset();
        m_music.reset();
        for (const std::string& path : m_paths) std::filesystem::remove(path);
    }
    CSoundPlayer& Player() { return *m_player; }

private:
    std::unique_ptr<CSysMusic> m_music;
    std::unique_ptr<CSoundPlayer> m_player;
    std::vector<std::string> m_paths;
};

// The pointer on a cell's try-on button: a pet says its voice; the men's and the women's bells ring
// as they start to turn (2102 to 2104 the men's three, 2105 to 2107 the women's); a bell of the
// bell tab (code 9) turns not, nor rings; leaving the button is silent.
TEST_F(ShopCellsTest, APetSpeaksAndTheBellsRingUnderThePointer) {
    constexpr uint32_t kPet = 1000005;
    // Places 1 to 6 hold the bells' sounds 85 to 90, place 7 the pet's voice.
    const int petVoice = PetVoiceEffect(kPet, 1);
    CellsSoundFiles sounds({85, 86, 87, 88, 89, 90, petVoice});
    for (uint32_t bell = 2102; bell <= 2107; ++bell) tables.dress[bell] = 4;
    tables.dress[2110] = 9;
    std::vector<CatalogRow> rows;
    for (uint32_t bell = 2102; bell <= 2107; ++bell)
        rows.push_back({.recordId = bell, .itemId = bell, .name = "铃" + std::to_string(bell), .currency = 1, .price = 10});
    rows.push_back({.recordId = 2110, .itemId = 2110, .name = "铃铛", .currency = 1, .price = 10});
    rows.push_back({.recordId = 900, .itemId = kPet, .name = "小猫", .currency = 1, .price = 10});
    catalog.Feed(rows);
    Enter();
    CSoundPlayer& player = sounds.Player();
    // The sound the pointer brings: its length in seconds, 0 for none.
    const auto heard = [&](const std::string& button) {
        ui.PointAt("lblTitle");
        const int ring = player.RingPosition();
        EXPECT_TRUE(ui.PointAt(button));
        if (player.RingPosition() == ring) return 0;
        EXPECT_EQ(player.RingPosition(), (ring + 1) % CSoundPlayer::RING_SIZE) << button;
        return player.GetLastEffectLength();
    };
    Click("Shop_1");
    Click("hand");
    FillPage();
    for (int cell = 1; cell <= 6; ++cell) {
        // Newest first: cell 1 holds 2107, the women's third bell.
        const uint32_t bell = 2108 - static_cast<uint32_t>(cell);
        ASSERT_EQ(Text("namenormal_" + std::to_string(cell)), "铃" + std::to_string(bell));
        EXPECT_EQ(heard("fitnormal_" + std::to_string(cell)), static_cast<int>(bell - 2101)) << bell;
        EXPECT_TRUE(Shop()->GridCell(cell - 1).view->IsTurning()) << bell;
    }
    const int ring = player.RingPosition();
    ui.PointAt("lblTitle");
    EXPECT_EQ(player.RingPosition(), ring);

    Click("Shop_2");
    Click("lingdang");
    FillPage();
    ASSERT_EQ(Text("namenormal_1"), "铃铛");
    EXPECT_EQ(heard("fitnormal_1"), 0);
    EXPECT_FALSE(Shop()->GridCell(0).view->IsTurning());

    Click("Shop_5");
    FillPage();
    ASSERT_EQ(Text("namenormal_1"), "小猫");
    EXPECT_EQ(heard("fitnormal_1"), 7);
    EXPECT_FALSE(Shop()->GridCell(0).view->IsTurning());
}

// The suit page of the mall's world, newest first: a suit with a face of the female code 100, and
// one that wears the made-up face (an expression whose textures are its own) and the coat 3090,
// which bares the head.
constexpr uint32_t kSuitCellsFaceSuit = 520002, kSuitCellsMadeUpSuit = 520001;
constexpr int32_t kSuitCellsBareHead = 3090, kSuitCellsWomanFace = 3091;

ShopWorldExtras SuitCellsExtras() {
    ShopWorldExtras extras;
    extras.categories = {{kSuitCellsFaceSuit, 201}, {kSuitCellsMadeUpSuit, 201}};
    extras.rows = {{.recordId = 950, .itemId = kSuitCellsFaceSuit, .name = "脸套装", .currency = 1, .price = 500},
                   {.recordId = 951, .itemId = kSuitCellsMadeUpSuit, .name = "妆套装", .currency = 1, .price = 500}};
    CatalogSet face{.setId = kSuitCellsFaceSuit}, madeUp{.setId = kSuitCellsMadeUpSuit};
    for (int i = 0; i < 6; ++i) face.pieces[i] = madeUp.pieces[i] = {0x7FFFFFFFu, -1, -1};
    face.pieces[0] = {static_cast<uint32_t>(kSuitCellsWomanFace), -1, -1};
    madeUp.pieces[0] = {static_cast<uint32_t>(demo_dress::MAN_MADE_UP_FACE), -1, -1};
    madeUp.pieces[1] = {static_cast<uint32_t>(kSuitCellsBareHead), -1, -1};
    extras.sets = {face, madeUp};
    return extras;
}

// The suit cells dress their model as the try-on would: a face of the female code 100 goes on the
// face slot; an expression with textures of its own wears its first one, and the coat 3090 takes
// the face away.
TEST(ShopSuitCellsTest, TheSuitCellsWearTheFemaleFaceTheExpressionsTextureAndTheBareHead) {
    ShopWorld world(nullptr, SuitCellsExtras());
    ASSERT_TRUE(world.EnterOnAFullPage());
    ItemRecord coat = GetDressTable()[demo_dress::MAN_COAT];
    coat.slot = 2;
    GetDressTable().Store(kSuitCellsBareHead, coat);
    ItemRecord womanFace;
    womanFace.model = "900007_woman_face.msh";
    womanFace.slot = 100;
    GetDressTable().Store(kSuitCellsWomanFace, womanFace);
    UiSession& ui = world.Ui();
    ASSERT_TRUE(ui.Click("Shop_0"));
    ASSERT_TRUE(ui.Click("suit"));
    for (int i = 0; i < CStateShop::PAGE_FILLS; ++i) ui.Frames(26);
    ASSERT_TRUE(ui.CanClick("fitsuit_2"));
    auto* faceView = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avtsuit_1"));
    auto* madeUpView = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avtsuit_2"));
    ASSERT_TRUE(faceView && faceView->GetAvatar() && madeUpView && madeUpView->GetAvatar());
    SelectPack("Datas\\Avatar.bin");
    EXPECT_TRUE(PartWearsMesh(*faceView->GetAvatar(), 0, womanFace.model));
    const CAvatar& madeUp = *madeUpView->GetAvatar();
    EXPECT_TRUE(PartWearsMesh(madeUp, 6, demo_dress::MadeUpFaceFile()));
    EXPECT_TRUE(PartTexturedWith(madeUp, 6, "010006_man_face_huan0.dds"));
    EXPECT_TRUE(PartWearsMesh(madeUp, 2, coat.model));
    EXPECT_EQ(madeUp.GetPart(0), nullptr);
}

}  // namespace
