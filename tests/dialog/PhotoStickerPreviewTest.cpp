// The booth's preview on the generated avatar packs: both residents drawn into the 408 x 280
// picture of their own, shown over the background, and the picture's surface given back while the
// device is lost and drawn afresh once it is reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "ArchiveFixture.h"
#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DialogLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "dialog/cohabit/PhotoStickerDlg.h"
#include "platform/d3d9/D3D9.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"

using namespace dialog_controls;

namespace {

// The session's dialogs with the avatar packs, in an archive opened after the session's own.
std::vector<FixtureEntry> PreviewPackFiles() {
    std::vector<FixtureEntry> files;
    for (const auto& [name, bytes] : GlobalDialogLayouts()) files.push_back({"UI\\" + name, bytes});
    for (const auto& pack : {AvatarPackFiles(), MotionPackFiles()})
        for (const auto& [name, bytes] : pack) files.push_back({name, bytes});
    return files;
}

class PhotoStickerPreviewTest : public ::testing::Test {
protected:
    PhotoStickerPreviewTest() {
        archive.Start();
        SelectPack("Datas\\UI.bin");
        own.Clear();
        partner.Clear();
        own.gender = 1;
        partner.gender = 0;
        own.FillDefaultParts();
        partner.FillDefaultParts();
        booth = new CPhotoStickerDlg(1, &own, &partner);
        RunUntilOpened(*booth, ui);
        // No catalogue: the wait box is up; it goes.
        ui.TakeBoxText();
    }
    ~PhotoStickerPreviewTest() override { delete booth; }

    plat::CD3DDevice& Device() { return ui.Env().Device(); }
    uint64_t Clears() { return Device().GetStats().clears; }
    uint64_t DrawCalls() { return Device().GetStats().drawCalls; }
    uint32_t ShownPicture(const std::string& label) {
        auto* control = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(label));
        const std::vector<PicRecord> frames = control ? control->GetFrames() : std::vector<PicRecord>{};
        return frames.empty() ? 0 : frames.front().handle;
    }
    bool TargetIsThePreview() {
        plat::CD3DSurface* target = nullptr;
        if (plat::FAILED(g_pRenderSys->GetRenderTarget(0, &target)) || !target) return false;
        const bool preview = target == booth->PreviewSurface();
        target->Release();
        return preview;
    }

    LoginResources resources;
    DemoDressScope dress;
    CPlayerInfo own, partner;
    UiSession ui;
    ArchiveFixture archive{PreviewPackFiles()};
    CPhotoStickerDlg* booth = nullptr;
};

TEST_F(PhotoStickerPreviewTest, ThePreviewDrawsBothFiguresIntoItsOwnPictureOverTheBackground) {
    ASSERT_NE(booth->PreviewPicture().handle, 0u);
    ASSERT_NE(booth->PreviewSurface(), nullptr);
    EXPECT_EQ(booth->PreviewSurface()->Width(), 408u);
    EXPECT_EQ(booth->PreviewSurface()->Height(), 280u);
    ASSERT_NE(booth->OwnView()->GetAvatar(), nullptr);
    ASSERT_NE(booth->PartnerView()->GetAvatar(), nullptr);
    EXPECT_FALSE(Shown("preview"));
    EXPECT_TRUE(Enabled("Window"));
    EXPECT_EQ(ShownPicture("lbl_Avt_photo"), 0u);

    const uint64_t clears = Clears(), draws = DrawCalls();
    Press("btn_Preview");
    EXPECT_EQ(Clears(), clears + 1);
    // Six parts a resident.
    EXPECT_GE(DrawCalls(), draws + 12);
    EXPECT_FALSE(TargetIsThePreview());
    EXPECT_TRUE(Shown("preview"));
    EXPECT_FALSE(Enabled("Window"));
    EXPECT_TRUE(Shown("lbl_Avt_photo"));
    EXPECT_EQ(ShownPicture("lbl_Avt_photo"), booth->PreviewPicture().handle);

    Press("btn_Preview_close");
    EXPECT_FALSE(Shown("preview"));
    EXPECT_TRUE(Enabled("Window"));
    // Pressed again: drawn again, into the same picture.
    const uint32_t picture = booth->PreviewPicture().handle;
    Press("btn_Preview");
    EXPECT_EQ(Clears(), clears + 2);
    EXPECT_EQ(booth->PreviewPicture().handle, picture);
}

TEST_F(PhotoStickerPreviewTest, ALostDeviceTakesTheSurfaceBackAndTheResetDeviceGetsTheDrawnPreview) {
    const uint32_t picture = booth->PreviewPicture().handle;
    Device().SimulateDeviceLost();
    booth->Process();
    EXPECT_EQ(booth->PreviewSurface(), nullptr);
    EXPECT_TRUE(booth->PreviewWaitsForRebuild());
    booth->Process();  // still lost: nothing drawn, nothing held
    EXPECT_EQ(booth->PreviewSurface(), nullptr);

    // The booth resets the device itself: it can, holding nothing of the default pool.
    Device().AllowReset();
    booth->Process();
    ASSERT_EQ(Device().TestCooperativeLevel(), plat::D3D_OK);
    const uint64_t clears = Clears();
    booth->Process();
    EXPECT_FALSE(booth->PreviewWaitsForRebuild());
    ASSERT_NE(booth->PreviewSurface(), nullptr);
    EXPECT_EQ(booth->PreviewPicture().handle, picture);
    EXPECT_EQ(Clears(), clears + 1);
    EXPECT_TRUE(Shown("preview"));
    EXPECT_EQ(ShownPicture("lbl_Avt_photo"), picture);
    // Once drawn, later frames draw nothing more.
    booth->Process();
    EXPECT_EQ(Clears(), clears + 1);
}

}  // namespace
