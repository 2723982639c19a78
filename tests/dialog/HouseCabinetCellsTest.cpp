// The wardrobe's cells on the generated avatar and prop packs: what each cell's figure wears after
// a list arrives, read off the figure's parts (their meshes, their scrolling textures, their own
// textures).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "AvatarWriter.h"
#include "ControlLookup.h"
#include "DemoDress.h"
#include "DialogLayouts.h"
#include "DialogControls.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "scene/Avatar.h"
#include "scene/DressTable.h"
#include "system/MaterialOverride.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "ArchiveFixture.h"
#include "AvatarFixture.h"

namespace {

// Two props of their own in the prop pack: the one the 600000 range is drawn with and the one
// item 610000's own dress row names, so a cell showing the wrong one is told apart.
constexpr const char* kCellSharedProp = "prop100400.msh";
constexpr const char* kCellOwnProp = "prop610000.msh";

// The session's dialogs with the avatar and prop packs, in an archive opened after the session's
// own (whose shop skeletons are bare stand-ins).
std::vector<FixtureEntry> CellPackFiles() {
    std::vector<FixtureEntry> files;
    for (const auto& [name, bytes] : GlobalDialogLayouts()) files.push_back({"UI\\" + name, bytes});
    for (const auto& pack : {AvatarPackFiles(), PropPackFiles()})
        for (const auto& [name, bytes] : pack) files.push_back({name, bytes});
    files.push_back({std::string("Daoju\\") + kCellSharedProp, AvatarPartMesh(2, true)});
    files.push_back({std::string("Daoju\\") + kCellOwnProp, AvatarPartMesh(3, true)});
    return files;
}

void CellDress(int32_t id, int32_t slot, const std::string& model) {
    ItemRecord record = GetDressTable()[id];
    record.slot = slot;
    record.model = model;
    GetDressTable().Store(id, record);
}

plat::CMsg CellList(const std::vector<std::pair<uint16_t, uint32_t>>& records) {
    plat::CMsg msg(CHouseCabinetDlg::MSG_ITEM_BAG_ACK);
    msg << static_cast<uint32_t>(records.size()) << uint8_t{1};
    for (const auto& [location, id] : records)
        msg << location << id << uint16_t{0xFFFF} << uint8_t{0} << std::string("永久") << uint8_t{0} << std::string("衣服")
            << uint16_t{1} << uint8_t{0};
    msg << uint8_t{0};
    msg.Clear();
    return msg;
}

class HouseCabinetCellsTest : public ::testing::Test {
protected:
    HouseCabinetCellsTest() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        own.clothesCapacity = 18;
        players.AddPlayer(own, true, true);
        const std::string pant = GetDressTable()[demo_dress::MAN_PANT].model;
        // A highlighted pair of trousers and a plain one, both men's part type 3.
        CellDress(40001, 3, pant);
        CellDress(30001, 3, pant);
        // The made-up face has its own texture; the same face without one.
        ItemRecord plain = GetDressTable()[demo_dress::MAN_MADE_UP_FACE];
        plain.hasVariants = 0;
        GetDressTable().Store(kPlainFace, plain);
        CellDress(100400, 1, kCellSharedProp);
        CellDress(610000, 1, kCellOwnProp);
        archive.Start();
        SelectPack("Datas\\UI.bin");
        dialog = new CHouseCabinetDlg();
        dialog_controls::RunUntilOpened(*dialog, ui);
    }
    ~HouseCabinetCellsTest() override { delete dialog; }

    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    CModelNode* CellPart(int cell, int slot) {
        auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("CabinetWear" + std::to_string(cell)));
        CAvatar* avatar = view ? view->GetAvatar() : nullptr;
        return avatar ? avatar->GetPart(slot) : nullptr;
    }
    static bool Scrolls(const CModelNode* part) {
        for (uint32_t i = 0; part && i < part->GetOverrideCount(); ++i)
            if (part->GetOverride(i)->GetKind() == MOK_SCROLL) return true;
        return false;
    }
    static bool OwnTexture(const CModelNode* part) {
        for (uint32_t i = 0; part && i < part->GetOverrideCount(); ++i)
            if (part->GetOverride(i)->GetKind() == MOK_TEXTURE) return true;
        return false;
    }

    static constexpr int32_t kPlainFace = 10007;
    LoginResources resources;
    DemoDressScope dress;
    CPlayerMgr players;
    UiSession ui;
    ArchiveFixture archive{CellPackFiles()};
    CHouseCabinetDlg* dialog = nullptr;
};

TEST_F(HouseCabinetCellsTest, ClothesCellsScrollTheHighlightRangeAndWearOwnTexturedFacesAlone) {
    Deliver(CellList({{0xFFFF, 40001}, {0xFFFF, 30001}, {0xFFFF, demo_dress::MAN_MADE_UP_FACE}, {0xFFFF, kPlainFace}}));
    // Nothing worn: the cells follow the arrival order.
    ASSERT_EQ(dialog->GetShownList().size(), 4u);
    struct Cell {
        int cell;
        int slot;
        bool scrolls, ownTexture, defaultHead;
    };
    for (const Cell& c : {Cell{1, 3, true, false, false}, {2, 3, false, false, false}, {3, 6, false, true, false},
                          {4, 6, false, false, true}}) {
        SCOPED_TRACE(c.cell);
        CModelNode* part = CellPart(c.cell, c.slot);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(Scrolls(part), c.scrolls);
        EXPECT_EQ(OwnTexture(part), c.ownTexture);
        EXPECT_EQ(CellPart(c.cell, 0) != nullptr, c.defaultHead);
    }
}

TEST_F(HouseCabinetCellsTest, OtherItemsOfTheFirstRangeAreDrawnWithTheSharedProp) {
    Deliver(CellList({{0xFFFE, 610000}, {0xFFFE, 100400}}));
    dialog_controls::Press("gift");
    SelectPack("Datas\\daoju.bin");
    CMeshResource* shared = g_pResourceMgr->GetMesh(kCellSharedProp);
    CMeshResource* own = g_pResourceMgr->GetMesh(kCellOwnProp);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(own, nullptr);
    for (int cell : {1, 2}) {
        CModelNode* part = CellPart(cell, 1);
        ASSERT_NE(part, nullptr) << cell;
        EXPECT_EQ(part->m_pMesh, shared) << cell;
    }
    g_pResourceMgr->Release(shared);
    g_pResourceMgr->Release(own);
}

}  // namespace
