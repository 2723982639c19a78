// The activity panel with a discount offer, drawn on the GL back end (offscreen SDL window), read
// back and held against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "UiSession.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "dialog/ActiveDegree.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"

namespace {

// The size serves the window, the surface read back and the sampling alike. Cells of 10 pixels
// divide the picture into 80 by 60, so changing any of these values calls for a new golden.
constexpr uint32_t kPanelGlWidth = 800, kPanelGlHeight = 600, kPanelGlCell = 10;

const char* const kPanelGolden[] = {
#include "ActivityPanelGolden.inc"
};

// Returns one 0xRRGGBB value per pixel, row by row, or an empty vector if the surface or the copy
// fails. It reads the front buffer, so the frame must have been swapped first. Rows are found by
// Pitch, which may exceed 800 * 4 bytes, and alpha is masked off.
std::vector<uint32_t> ReadFrontBuffer(CRenderSysD3D& sys) {
    std::vector<uint32_t> pixels;
    plat::CD3DDevice* device = sys.GetDevice();
    plat::CD3DSurface* shot = nullptr;
    if (device->CreateOffscreenPlainSurface(kPanelGlWidth, kPanelGlHeight, plat::D3DFMT_A8R8G8B8,
                                            plat::D3DPOOL_SYSTEMMEM, &shot) != plat::D3D_OK)
        return pixels;
    if (device->GetFrontBufferData(0, shot) == plat::D3D_OK)
        for (uint32_t y = 0; y < kPanelGlHeight; ++y)
            for (uint32_t x = 0; x < kPanelGlWidth; ++x)
                pixels.push_back(
                    plat::ReadPixelArgb(plat::D3DFMT_A8R8G8B8, shot->Bytes().data() + size_t(y) * shot->Pitch() + x * 4) &
                    0xFFFFFF);
    shot->Release();
    return pixels;
}

class ActivityPanelOnGl : public GlWindowTest<kPanelGlWidth, kPanelGlHeight> {};

TEST_F(ActivityPanelOnGl, ThePanelWithAnOfferMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        // The inner block ends the session before the comparison; only the sampled picture
        // outlives it.
        UiSession ui({}, m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CItemCatalog catalog;
        auto* row = new CItemInfo();
        row->recordId = 777;
        row->itemId = 2000000;
        row->price = 100;
        row->gender = 1;
        catalog.items.push_back(row);

        auto* panel = new CActiveDegreeDlg();
        ui.States().SetOverlayDialog(panel);
        ui.Frame();
        plat::CMsg answer(62136);
        // Index 3 shows as level 4, and experience 150 is too low to raise it.
        answer << int32_t{0} << int32_t{150} << uint16_t{3};
        for (uint8_t count : {2, 1, 0, 3, 4, 5, 6, 7}) answer << count;
        answer << int32_t{3725} << std::string("周末舞会") << int32_t{16} << int32_t{8};
        answer.Clear();
        ui.States().OnNetMessage(answer);
        plat::CMsg materials(2140);
        // The empty list is still needed: the panel shows the answer above only once a material
        // list has come.
        materials << uint8_t{0} << uint8_t{0};
        materials.Clear();
        ui.States().OnNetMessage(materials);
        plat::CMsg offer(59003);
        offer << int32_t{0} << uint8_t{3} << uint32_t{777} << uint32_t{5} << uint32_t{1} << uint32_t{2} << uint32_t{80}
              << uint32_t{3} << uint32_t{4} << uint32_t{5} << uint32_t{6};
        offer.Clear();
        ui.States().OnNetMessage(offer);
        plat::CMsg time(59005);
        time << int32_t{0} << uint8_t{3} << int32_t{3725};
        time.Clear();
        ui.States().OnNetMessage(time);
        ui.Frames(30, 20);  // the opening effects run their course
        ui.Frame(5001);     // the info tabs turn to the offer's: its countdown shows
        ASSERT_TRUE(panel->IsOfferValid());

        CRenderSysD3D& sys = ui.Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        // Paints a fixed background, so pixels the panel leaves uncovered are the same in each
        // run.
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        ui.Mgr().Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBuffer(sys);
        // A failed read gives an empty vector and stops here, before the sampling relies on 480000
        // pixels.
        ASSERT_EQ(pixels.size(), size_t{kPanelGlWidth} * kPanelGlHeight);
        WriteGoldenPicture(pixels, kPanelGlWidth, kPanelGlHeight);
        drawn = GlGoldenSample(pixels, kPanelGlWidth, kPanelGlHeight, kPanelGlCell);
    }
    // The samples are printed on a mismatch, so the log shows what was drawn.
    EXPECT_EQ(GlGoldenMismatches(drawn, kPanelGolden, std::size(kPanelGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
