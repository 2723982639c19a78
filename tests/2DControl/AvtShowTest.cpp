// The avatar view: items shown by id range on the demo packs, turning and zooming under the
// pointer, pictures fitted into the view, and the developer tuning keys that only the developer
// screens obey.
#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlAvtShowSkeletons.h"

#include "2DControl/CtlLabel.h"
#include "DemoDress.h"
#include "scene/Avatar.h"
#include "scene/DressTable.h"
#include "system/MaterialOverride.h"
#include "system/ModelNode.h"
#include "system/InputMgrDInput.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneNode.h"
#include "system/SpriteBatch.h"
#include "system/UIPicMngr.h"

#include "AvatarFixture.h"
#include "PictureFixtures.h"
#include "Render2DEnv.h"
#include "ScriptedPeer.h"
#include "UiSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using Ctl2D::CCtlAvtShow;

namespace {

InputEvent AvtPointer(uint32_t type, int x, int y) {
    InputEvent input;
    input.type = type;
    input.param2 = static_cast<uint32_t>(x & 0xFFFF) | static_cast<uint32_t>(y) << 16;
    return input;
}

// The sprite batch every control draws through, for the scope's life.
struct AvtBatchScope {
    AvtBatchScope() { SetSpriteBatch(&batch); }
    ~AvtBatchScope() { SetSpriteBatch(nullptr); }
    CSpriteBatch batch;
};

class AvtShowItems : public ::testing::Test {
protected:
    AvtShowItems() {
        Ctl2D::CreateHierarchy();
        const plat::RECT rect{10, 10, 110, 110};
        view.Create(nullptr, &rect, nullptr);
    }
    ~AvtShowItems() override { Ctl2D::ReleaseHierarchies(); }

    AvatarWorld world;
    DemoDressScope dress;
    AvtBatchScope batch;
    CCtlAvtShow view;
};

TEST_F(AvtShowItems, ItemIdsPickTheirKindOfView) {
    struct Case {
        int32_t id;
        uint8_t gender;
        bool model;
        uint8_t mode;
        std::set<int> parts;
    };
    const Case cases[] = {
        {1450, 1, true, 0, {2}},                       // a man's coat on a bare shop figure
        {1455, 0, true, 0, {2}},                       // the woman's
        {demo_dress::PET, 0, true, 5, {1, 9}},         // the pet with its own parts
        {demo_dress::BABY, 0, true, 5, {0, 1, 4, 5, 9}},  // the pet child
        {demo_dress::PET_ORNAMENT, 0, true, 6, {1}},   // a head ornament turning on its own
    };
    for (const Case& c : cases) {
        view.ShowItem(c.id, c.gender);
        EXPECT_EQ(view.GetCurrentItem(), c.id);
        EXPECT_EQ(view.GetGender(), c.gender) << c.id;
        EXPECT_EQ(view.GetViewMode(), c.mode) << c.id;
        ASSERT_EQ(view.GetAvatar() != nullptr, c.model) << c.id;
        std::set<int> parts;
        for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot)
            if (view.GetAvatar()->GetPart(slot)) parts.insert(slot);
        EXPECT_EQ(parts, c.parts) << c.id;
    }
    EXPECT_TRUE(view.IsAutoRotating());
    view.ShowItem(1450, 1);
    EXPECT_NE(Ctl2D::GetShopHierarchy(4), nullptr);
    // Id 0 and an id in no range empty the view and show nothing new.
    view.ShowItem(0, 1);
    EXPECT_EQ(view.GetAvatar()->GetPart(2), nullptr);
    EXPECT_EQ(view.GetCurrentItem(), 1450);
    view.ShowItem(2000000, 1);
    EXPECT_EQ(view.GetViewMode(), 0);
    EXPECT_EQ(view.GetPictureLabel(), nullptr);
    // The effect items show their effect with the name.
    view.ShowItem(100987, 1);
    EXPECT_EQ(view.GetViewMode(), 2);
    EXPECT_TRUE(view.GetNameLabel()->IsVisible());
}

// The garment try-on of the mail: a face with a texture of its own is worn alone on the
// expression slot with that texture over its mesh's; the same face without one is worn over the
// default head, with the mesh's own texture.
TEST_F(AvtShowItems, AGarmentIsTriedOnWithItsOwnTextureOrOverTheDefaultHead) {
    constexpr int32_t kPlainFace = 10007;
    ItemRecord plain = GetDressTable()[demo_dress::MAN_MADE_UP_FACE];
    ASSERT_EQ(plain.slot, 6);
    ASSERT_EQ(plain.hasVariants, 1);
    plain.hasVariants = 0;
    GetDressTable().Store(kPlainFace, plain);
    struct Case {
        int32_t id;
        bool defaultHead;
        uint32_t overrides;
    };
    for (const Case& c : {Case{demo_dress::MAN_MADE_UP_FACE, false, 1}, Case{kPlainFace, true, 0}}) {
        view.TryOnGarment(c.id);
        CAvatar* avatar = view.GetAvatar();
        ASSERT_NE(avatar, nullptr) << c.id;
        EXPECT_EQ(view.GetGender(), 1) << c.id;
        EXPECT_EQ(avatar->GetPart(0) != nullptr, c.defaultHead) << c.id;
        CModelNode* face = avatar->GetPart(6);
        ASSERT_NE(face, nullptr) << c.id;
        ASSERT_EQ(face->GetOverrideCount(), c.overrides) << c.id;
        if (c.overrides) {
            EXPECT_NE(static_cast<TextureSwapOverride*>(face->GetOverride(0))->m_hTexture, 0u) << c.id;
        }
    }
}

TEST_F(AvtShowItems, DragTurnsWithinThePitchClampAndZoomsWithinItsRange) {
    view.SetDragEnabled(true);
    view.SetModelFile("male.hrc", 1);
    ASSERT_TRUE(view.GetAvatar());
    ASSERT_TRUE(view.HandleInput(AvtPointer(INPUT_LBUTTON_DOWN, 50, 50)));
    view.HandleInput(AvtPointer(INPUT_MOUSE_MOVE, 60, 400));
    EXPECT_FLOAT_EQ(view.GetPitch(), -30.0f);
    EXPECT_FLOAT_EQ(view.GetYaw(), -4.0f);
    view.HandleInput(AvtPointer(INPUT_MOUSE_MOVE, 60, 0));
    EXPECT_FLOAT_EQ(view.GetPitch(), 15.0f);
    view.HandleInput(AvtPointer(INPUT_LBUTTON_UP, 60, 0));
    view.HandleInput(AvtPointer(INPUT_RBUTTON_DOWN, 50, 50));
    view.HandleInput(AvtPointer(INPUT_MOUSE_MOVE, 50, 1000));
    EXPECT_FLOAT_EQ(view.GetZoom(), 0.8f);
    view.HandleInput(AvtPointer(INPUT_MOUSE_MOVE, 50, 0));
    EXPECT_FLOAT_EQ(view.GetZoom(), 1.2f);
    view.HandleInput(AvtPointer(INPUT_RBUTTON_UP, 50, 0));

    // A pet only turns.
    view.SetViewMode(5);
    view.SetPitch(0);
    view.HandleInput(AvtPointer(INPUT_LBUTTON_DOWN, 50, 50));
    view.HandleInput(AvtPointer(INPUT_MOUSE_MOVE, 50, 90));
    EXPECT_FLOAT_EQ(view.GetPitch(), 0.0f);
    view.HandleInput(AvtPointer(INPUT_LBUTTON_UP, 50, 90));

    // Without drag nothing is taken.
    view.SetDragEnabled(false);
    EXPECT_FALSE(view.HandleInput(AvtPointer(INPUT_LBUTTON_DOWN, 50, 50)));

    view.SetYaw(357);
    view.RotateRight();
    EXPECT_FLOAT_EQ(view.GetYaw(), 2.0f);
    view.RotateLeft();
    EXPECT_FLOAT_EQ(view.GetYaw(), 357.0f);
    view.SetFocusPart(3);
    view.SetFocusPart(22);
    EXPECT_EQ(view.GetFocusPart(), 3);
    view.SetFocusPart(CCtlAvtShow::kNoFocus);
    EXPECT_EQ(view.GetFocusPart(), CCtlAvtShow::kNoFocus);
}

TEST_F(AvtShowItems, ViewModesPlaceTheModels) {
    SelectPack("Datas\\Avatar.bin");
    view.SetModelPair(MakeDemoAvatar(true), MakeDemoAvatar(false), 9, 1);
    EXPECT_FLOAT_EQ(view.GetAvatar()->m_vLocalPosition.x, -10.0f);
    EXPECT_FLOAT_EQ(view.GetCompanion()->m_vLocalPosition.x, 10.0f);
    view.SetModelPair(MakeDemoAvatar(true), MakeDemoAvatar(false), 8, 1);
    EXPECT_FLOAT_EQ(view.GetCompanion()->m_vLocalPosition.y, -37.0f);  // different genders: as mode 3
    view.SetModel(MakeDemoAvatar(false), 0);
    view.SetViewMode(2);
    EXPECT_FLOAT_EQ(view.GetAvatar()->m_vLocalScale.x, 1.05f);
    view.ClearModels();
    EXPECT_EQ(view.GetViewMode(), 2);
    EXPECT_EQ(view.GetAvatar()->GetPart(0), nullptr);
}

// A picture set "Item2D_Pack\" with a wide and a tall picture.
class AvtShowPictures : public ::testing::Test {
protected:
    AvtShowPictures() : m_archive(Entries()) {
        m_archive.Start();
        m_log = std::make_unique<CRuntimeLog>();
        m_env = std::make_unique<Render2DEnv>(true);
        m_pics = std::make_unique<CUIPicMgr>();
        m_pics->LoadPics("Item2D_Pack\\", 0);
    }
    ~AvtShowPictures() override {
        m_pics.reset();
        m_env.reset();
        m_log.reset();
        ResetPack();
    }
    static std::vector<FixtureEntry> Entries() {
        std::vector<FixtureEntry> entries = {{"UI\\Item2D_Pack\\sheet.png", SolidPng(256, 64, 0xFF00FF00u)}};
        PicSetTables tables = WritePicSet({"Item2D_Pack\\sheet.png"}, {{"item2d_pack\\wide_.an", {{0, 0, 0, 200, 50, 1}}},
                                                                       {"item2d_pack\\tall_.an", {{0, 0, 0, 20, 40, 1}}}});
        AddPicSetEntries(entries, "UI\\Item2D_Pack\\", tables);
        return entries;
    }
    ArchiveFixture m_archive;
    std::unique_ptr<CRuntimeLog> m_log;
    std::unique_ptr<Render2DEnv> m_env;
    std::unique_ptr<CUIPicMgr> m_pics;
};

TEST_F(AvtShowPictures, PicturesFitTheViewKeepingTheirShape) {
    CCtlAvtShow view;
    const plat::RECT rect{0, 0, 100, 50};
    view.Create(nullptr, &rect, nullptr);
    struct Case {
        const char* file;
        plat::RECT fitted;
    };
    // Wider than the view: full width, centred vertically; narrower: full height, centred across.
    for (const Case& c : {Case{"wide_.an", {0, 12, 100, 37}}, Case{"tall_.an", {37, 0, 62, 50}}}) {
        view.ShowItem(100001, 1);  // a picture item: the folder becomes Item2D_Pack
        view.ShowPicture(c.file);
        Ctl2D::CCtlLabel* label = view.GetPictureLabel();
        ASSERT_NE(label, nullptr) << c.file;
        EXPECT_FLOAT_EQ(label->m_fX, float(c.fitted.left)) << c.file;
        EXPECT_FLOAT_EQ(label->m_fY, float(c.fitted.top)) << c.file;
        EXPECT_EQ(label->m_rcDisplay.right, c.fitted.right - c.fitted.left) << c.file;
        EXPECT_EQ(label->m_rcDisplay.bottom, c.fitted.bottom - c.fitted.top) << c.file;
    }
    view.ShowPicture("..\\wide_.an");
    EXPECT_EQ(view.GetPictureLabel(), nullptr);
    view.ShowPicture("nothing_.an");
    EXPECT_EQ(view.GetPictureLabel(), nullptr);
}

// Keys pressed this frame as the test says.
class AvtPressedKeys : public CInputMgrDInput {
public:
    uint8_t WasKeyPressed(uint32_t key) const override { return pressed.count(key) ? 1 : 0; }
    std::set<uint32_t> pressed;
};

TEST(AvtShowTuning, KeysTuneOnlyInTheDeveloperScreens) {
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());
    AvtPressedKeys keys;
    CCtlAvtShow view;
    const plat::RECT rect{10, 10, 110, 110};
    view.Create(nullptr, &rect, nullptr);
    view.SetModel(new CAvatar(nullptr), 1);
    view.SetViewMode(0);
    view.EquipPartModel(2, "", false, 25793);
    keys.pressed = {0x05, 0xCD, 0xC8, 0x1E};  // step 4, right, up, A

    ASSERT_TRUE(ui.RunUntilState(3));
    view.Render();
    EXPECT_FLOAT_EQ(CCtlAvtShow::GetTuning()[0], 0.0f);
    EXPECT_FLOAT_EQ(view.GetRootPosition().x, 0.0f);

    ASSERT_TRUE(ui.RunUntilState(30));
    view.Render();
    EXPECT_FLOAT_EQ(CCtlAvtShow::GetTuning()[0], 50.0f);
    EXPECT_FLOAT_EQ(CCtlAvtShow::GetTuning()[1], 50.0f);
    EXPECT_FLOAT_EQ(CCtlAvtShow::GetTuning()[3], 2.0f);
    EXPECT_FLOAT_EQ(view.GetRootPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(view.GetRootPlacedScale(), 2.0f);
}

}  // namespace
