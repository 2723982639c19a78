// The server's announcements drawn on the OpenGL back end (offscreen SDL window) over a plain
// ground, read back and held against golden pictures of their part of the screen: a banner with
// its strip and ornament, the bulletin line with the marquee, and a call window that has slid
// in. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BroadcastKit.h"
#include "BroadcastLayouts.h"
#include "BroadcastMsgWriter.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "PicSetWriter.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "system/UIPicMngr.h"

namespace {

// The sampled areas are whole numbers of cells: 432 x 96 is 54 by 12, 800 x 64 is 100 by 8, and
// 288 x 160 is 36 by 20. Keep to multiples of 8 when changing an area.
constexpr uint32_t kBroadcastGlW = 800, kBroadcastGlH = 600, kBroadcastGlCell = 8;

// The included text supplies the array's elements, and std::size later gives the row count, so a
// golden picture can change height without an edit here.
const char* const kBannerGolden[] = {
#include "BannerGolden.inc"
};
const char* const kMarqueeGolden[] = {
#include "MarqueeGolden.inc"
};
const char* const kCallCardGolden[] = {
#include "CallCardGolden.inc"
};

std::vector<std::pair<std::string, std::string>> BroadcastGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = CallCardFiles();
    BannerPictures banners = BannerPictureSet(0);
    for (auto& file : banners.files) files.push_back(std::move(file));
    // Only the file entries were moved out above; the picture and animation lists are still
    // intact, and the three tables are written from them.
    const PicSetTables tables = WritePicSet(banners.pictures, banners.animations);
    files.push_back({"Item2D_Pack\\pid.dat", tables.pid});
    files.push_back({"Item2D_Pack\\ani.dat", tables.ani});
    files.push_back({"Item2D_Pack\\ann.dat", tables.ann});
    return files;
}

class BroadcastOnGl : public GlWindowTest<kBroadcastGlW, kBroadcastGlH> {
protected:

    // One frame of the interface over a plain ground, sampled within (left, top)-(right, bottom).
    static std::vector<std::string> DrawAndSample(BroadcastKit& kit, uint32_t left, uint32_t top, uint32_t right,
                                                  uint32_t bottom) {
        // A failed scene or swap returns no rows, which leaves Hold nothing to match against the
        // golden picture.
        CRenderSysD3D& sys = kit.ui.Env().Sys();
        if (!sys.BeginScene()) return {};
        // The opaque fill covers whatever an earlier frame left, so the samples depend on this
        // frame alone.
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF304830, 1.0f, 0);
        kit.ui.Mgr().RenderBackLayer();
        kit.ui.Mgr().Render();
        sys.EndScene();
        // The swap must come before the read-back, because the pixels are taken from the front
        // buffer.
        if (sys.SwapBuffers() != plat::D3D_OK) return {};
        std::vector<uint32_t> pixels;
        plat::CD3DDevice* device = sys.GetDevice();
        plat::CD3DSurface* shot = nullptr;
        // The surface has the size of the whole window, as the front buffer is copied entire; the
        // wanted area is cut out afterwards. System memory lets the CPU read it.
        if (device->CreateOffscreenPlainSurface(kBroadcastGlW, kBroadcastGlH, plat::D3DFMT_A8R8G8B8,
                                                plat::D3DPOOL_SYSTEMMEM, &shot) != plat::D3D_OK)
            return {};
        // Right and bottom are exclusive. Rows are found by the surface's pitch, which may be
        // wider than 800 x 4 bytes: pixel (10, 2) lies at 2 * pitch + 40. If the copy fails, the
        // pixel list stays empty and the surface is still released.
        if (device->GetFrontBufferData(0, shot) == plat::D3D_OK)
            for (uint32_t y = top; y < bottom; ++y)
                for (uint32_t x = left; x < right; ++x)
                    pixels.push_back(plat::ReadPixelArgb(plat::D3DFMT_A8R8G8B8,
                                                         shot->Bytes().data() + size_t(y) * shot->Pitch() + x * 4));
        shot->Release();
        WriteGoldenPicture(pixels, right - left, bottom - top);
        return GlGoldenSample(pixels, right - left, bottom - top, kBroadcastGlCell);
    }

    static void Hold(const std::vector<std::string>& drawn, const char* const* golden, size_t rows) {
        // With the variable set, the drawn rows are also written to a file named after the running
        // test. The comparison below still runs, so a changed picture fails even while it is being
        // dumped.
        if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) {
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::ofstream(std::string(out) + "/" + test->name() + ".inc") << GlGoldenDump(drawn);
        }
        EXPECT_EQ(GlGoldenMismatches(drawn, golden, rows), 0) << GlGoldenDump(drawn);
    }

};

TEST_F(BroadcastOnGl, ABannerScrollsThroughItsStripUnderTheOrnament) {
    // The rows live outside the block so that the kit and its pictures are gone before the
    // comparison. A failed ASSERT inside the block leaves the whole test, and Hold is not reached.
    std::vector<std::string> drawn;
    {
        BroadcastKit kit(BroadcastGlFiles(), m_window);
        ASSERT_FALSE(kit.ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        pictures.LoadPics("Item2D_Pack\\", 0);
        kit.Enter(16);
        kit.Receive(BannerQueueMsg(2, "Amy", "Bob", "我们结婚啦"));
        // A frame is 20 ms and the line moves one pixel in that time, so it has scrolled 150
        // pixels when the picture is taken.
        kit.Frames(150);  // three seconds: the line has come well into the strip
        drawn = DrawAndSample(kit, 0, 0, 432, 96);
    }
    Hold(drawn, kBannerGolden, std::size(kBannerGolden));
}

TEST_F(BroadcastOnGl, TheBulletinAndTheMarqueeRunAcrossTheTop) {
    std::vector<std::string> drawn;
    {
        BroadcastKit kit(BroadcastGlFiles(), m_window);
        ASSERT_FALSE(kit.ui.Env().Device().IsNullBackend());
        kit.Enter(16);
        kit.Receive(AnnouncementLineMsg(0, "欢迎来到演示服务器"));
        kit.Frames(100);
        // The bulletin has already run for 100 frames when the marquee starts, so the picture
        // shows it after 200 frames and the marquee after 100.
        kit.Receive(AnnouncementLineMsg(1, "活动  详情  https://lumen.example/news"));
        kit.Frames(100);
        drawn = DrawAndSample(kit, 0, 0, 800, 64);
    }
    Hold(drawn, kMarqueeGolden, std::size(kMarqueeGolden));
}

TEST_F(BroadcastOnGl, ACallWindowHasSlidIn) {
    std::vector<std::string> drawn;
    {
        BroadcastKit kit(BroadcastGlFiles(), m_window);
        ASSERT_FALSE(kit.ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        pictures.LoadPics("DodozCallDlg\\", 0);
        kit.Enter(16);
        kit.Receive(CallCardMsg(2125, "Amy", "Bob", 0, 1, "生日快乐，天天开心"));
        kit.Frames(40);  // built, slid in, holding
        // Confirms that the slide is over; a picture taken during it would depend on the exact
        // frame.
        EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_HOLD);
        drawn = DrawAndSample(kit, 0, 160, 288, 320);
    }
    Hold(drawn, kCallCardGolden, std::size(kCallCardGolden));
}

}  // namespace
