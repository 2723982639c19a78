// A dressed avatar with its wings and tail in an avatar view, and a pet with its head ornament, a
// pet child and an angel, drawn on the OpenGL back end in an offscreen window and held against
// golden pictures. Fails, never skips, when no GL context can be made. With LUMEN_GOLDEN_DIR set,
// each drawn frame is also written there as a PNG, four times enlarged, to look at.
#include "2DControl/CtlAvtShow.h"
#include "data/PlayerInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"

#include "AvatarFixture.h"
#include "DemoDress.h"
#include "PictureWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDressGlSize = 128, kDressGlCell = 8;

const char* const kDressedViewGolden[] = {
#include "DressedViewGolden.inc"
};
const char* const kCompanionsGolden[] = {
#include "CompanionsGolden.inc"
};

// One row per 8 x 8 cell row, sampled at each cell's centre: the top nibbles of red, green, blue.
std::vector<std::string> DressSample(const std::vector<uint32_t>& pixels) {
    std::vector<std::string> rows;
    for (uint32_t y = kDressGlCell / 2; y < kDressGlSize; y += kDressGlCell) {
        std::string row;
        for (uint32_t x = kDressGlCell / 2; x < kDressGlSize; x += kDressGlCell) {
            const uint32_t rgb = pixels[size_t{y} * kDressGlSize + x];
            for (int shift : {20, 12, 4}) row += "0123456789ABCDEF"[(rgb >> shift) & 0xF];
        }
        rows.push_back(row);
    }
    return rows;
}

// Cells whose nibbles differ by more than one step from the golden.
int DressMismatches(const std::vector<std::string>& drawn, const char* const* golden, size_t rows) {
    if (drawn.size() != rows) return -1;
    int off = 0;
    for (size_t y = 0; y < rows; ++y) {
        const std::string want = golden[y];
        if (want.size() != drawn[y].size()) return -1;
        for (size_t x = 0; x < want.size(); ++x)
            if (std::abs(std::stoi(drawn[y].substr(x, 1), nullptr, 16) - std::stoi(want.substr(x, 1), nullptr, 16)) > 1) ++off;
    }
    return off;
}

void DressWritePng(const std::vector<uint32_t>& pixels) {
    const char* folder = std::getenv("LUMEN_GOLDEN_DIR");
    if (!folder) return;
    constexpr uint32_t kZoom = 4, kSide = kDressGlSize * kZoom;
    std::vector<uint32_t> big(size_t{kSide} * kSide);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) big[size_t{y} * kSide + x] = pixels[size_t{y / kZoom} * kDressGlSize + x / kZoom] | 0xFF000000u;
    const std::string name = std::string(folder) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    std::ofstream(name, std::ios::binary) << EncodePng(big, kSide, kSide);
}

std::string DressDump(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += "\"" + row + "\",\n";
    return text;
}

class DressedOnGl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Render().IsGl()) << plat::GlWindowError(); }
    bool Begin() {
        plat::D3DXMATRIX projection;
        plat::D3DXMatrixOrthoLH(&projection, 128, 128, 1, 1000);
        world.Render().Sys().SetProjectionTransform(&projection);
        if (!world.Render().Sys().BeginScene()) return false;
        world.Render().Sys().Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000080, 1.0f, 0);
        return true;
    }
    std::vector<std::string> End() {
        world.Render().Sys().EndScene();
        const std::vector<uint32_t> pixels = world.Render().PresentAndRead();
        if (pixels.size() != size_t{kDressGlSize} * kDressGlSize) return {};
        DressWritePng(pixels);
        return DressSample(pixels);
    }

    AvatarWorld world{{}, true, kDressGlSize, kDressGlSize};
    DemoDressScope dress;
};

TEST_F(DressedOnGl, DressedAvatarWithFollowersInAnAvatarView) {
    CSpriteBatch batch;
    SetSpriteBatch(&batch);
    batch.SetQueued(0);
    // Each model of the view is drawn through the interface cameras, as in the running client.
    CCameraMgr cameras;
    cameras.Initialize();
    {
        CPlayerInfo player;
        player.gender = 1;
        player.FillDefaultParts();
        player.wornItems[8] = demo_dress::MAN_WINGS;
        player.wornItems[11] = demo_dress::TAIL;
        SelectPack("Datas\\Avatar.bin");
        Ctl2D::CCtlAvtShow view;
        const plat::RECT rect{0, 0, 128, 128};
        view.Create(nullptr, &rect, nullptr);
        view.SetModelOffset(0, -8, 0);
        view.SetModel(CreateAvatarFromPlayer(player, true, true, false), 1);
        // Turned to show the back: the wings spread across it and the tail out to the side.
        view.SetYaw(235);
        ASSERT_TRUE(view.GetAvatar() && view.GetAvatar()->m_pWingsFollower && view.GetAvatar()->m_pTailFollower);
        view.Update();
        ASSERT_TRUE(Begin());
        view.Render();
        const std::vector<std::string> drawn = End();
        EXPECT_EQ(DressMismatches(drawn, kDressedViewGolden, std::size(kDressedViewGolden)), 0)
            << "drawn:\n" << DressDump(drawn);
    }
    SetSpriteBatch(nullptr);
}

TEST_F(DressedOnGl, PetWithOrnamentPetChildAndAngel) {
    CPetInfo pet;
    pet.petValueA = demo_dress::PET;
    pet.petStatsA[0] = demo_dress::PET_ORNAMENT;
    SelectPack("Datas\\PetAvatar.bin");
    std::unique_ptr<CAvatar> petAvatar(CreatePetAvatar(pet, true, 1));
    CPetChildInfo baby;
    baby.childId = demo_dress::BABY;
    baby.childStatsA[2] = demo_dress::BABY_COAT;
    SelectPack("Datas\\Baby\\BabyAvatar.bin");
    std::unique_ptr<CAvatar> babyAvatar(CreateBabyAvatar(baby));
    SelectPack("Datas\\Baby\\ZodiacAngel\\Avatar.bin");
    std::unique_ptr<CAvatar> angel(CreateAngelAvatar(12));
    ASSERT_TRUE(petAvatar && babyAvatar && angel && petAvatar->m_pWingsFollower);
    CSceneNode* root = world.Scene().GetRoot();
    const struct {
        CAvatar* avatar;
        float x, y;
    } placed[] = {{petAvatar.get(), -40, -40}, {babyAvatar.get(), 0, -40}, {angel.get(), 40, -10}};
    for (const auto& p : placed) {
        p.avatar->SetPositionXYZ(p.x, p.y, 0);
        p.avatar->SetRotationXYZ(0, 0.5f, 0);
        root->AttachChild(p.avatar);
    }
    world.Frame(0);
    plat::D3DXMATRIX view;
    const plat::D3DXVECTOR3 eye(0, 0, -110), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    world.Render().Sys().SetViewTransform(&view);
    ASSERT_TRUE(Begin());
    for (CAvatar* avatar : {petAvatar.get(), petAvatar->m_pWingsFollower, babyAvatar.get(), angel.get()}) avatar->Draw();
    const std::vector<std::string> drawn = End();
    EXPECT_EQ(DressMismatches(drawn, kCompanionsGolden, std::size(kCompanionsGolden)), 0) << "drawn:\n" << DressDump(drawn);
    for (const auto& p : placed) root->RemoveChild(p.avatar);
}

}  // namespace
