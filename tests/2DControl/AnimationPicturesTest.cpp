/*
 * Checks that a static control given a picture-set name as its background steps through that set's
 * frames as the UI clock advances, and that its animation can be renamed afterwards. The fixture
 * packs a small picture set into an archive and loads it through the picture manager before each
 * test.
 */
#include "2DControl/CtlStatic.h"
#include "2DControl/EftAnimation.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

#include "CtlTestUtil.h"
#include "PictureFixtures.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A picture set "Btn\" in the archive: "glow" has two frames, the second a part of its sheet.
class AnimationPictures : public ::testing::Test {
protected:
    AnimationPictures() : m_archive(Entries()) {
        m_archive.Start();
        m_log = std::make_unique<CRuntimeLog>();
        m_env = std::make_unique<Render2DEnv>(true);
        m_pics = std::make_unique<CUIPicMgr>();
        m_pics->LoadPics("Btn\\", 0);
    }
    ~AnimationPictures() override {
        // Taken down in reverse order of construction, with the pack reset only after the objects
        // that were set up on it.
        m_pics.reset();
        m_env.reset();
        m_log.reset();
        ResetPack();
    }
    static std::vector<FixtureEntry> Entries() {
        std::vector<FixtureEntry> entries = {{"UI\\Btn\\sheet.png", SolidPng(64, 32, 0xFF00FF00u)}};
        // The first frame gives no rectangle and shows the whole 64 x 32 sheet; the second runs
        // from (10, 2) to (42, 18), the numbers checked below.
        PicSetTables tables = WritePicSet({"Btn\\sheet.png"}, {{"glow", {{0}, {0, 10, 2, 42, 18, 1}}}});
        AddPicSetEntries(entries, "UI\\Btn\\", tables);
        return entries;
    }
    ArchiveFixture m_archive;
    std::unique_ptr<CRuntimeLog> m_log;
    std::unique_ptr<Render2DEnv> m_env;
    std::unique_ptr<CUIPicMgr> m_pics;
};

TEST_F(AnimationPictures, StaticBackgroundPlaysTheNamedSetWhateverTheCase) {
    Ctl2D::CCtlStatic window;
    plat::RECT rect{0, 0, 64, 32};
    ASSERT_TRUE(window.Create("GLOW", &rect, nullptr, -1));
    ASSERT_EQ(window.GetFrames().size(), 2u);
    UiClock time;
    time.Step(50);
    window.Update();  // first step: the first frame
    EXPECT_NE(window.m_hPicture, 0u);
    EXPECT_EQ(window.m_rcSource.right, 64);
    time.Step(50);
    window.Update();
    EXPECT_EQ(window.m_rcSource.left, 10);
    EXPECT_EQ(window.m_rcSource.bottom, 18);

    // An unknown name empties the frame list instead of keeping the old frames.
    window.GetAnimation()->SetAniName("nothing");
    EXPECT_TRUE(window.GetFrames().empty());
    window.GetAnimation()->SetAniName2("glow");
    EXPECT_EQ(window.GetFrames().size(), 2u);
}

}  // namespace
