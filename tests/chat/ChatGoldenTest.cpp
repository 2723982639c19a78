// A waiting room's chat panel with speech bubbles over two seats and the horn dialog open, drawn
// on the GL back end (offscreen SDL window), read back and held against a golden picture. Fails,
// never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "ChatKit.h"
#include "ChatLayouts.h"
#include "GlWindowTest.h"
#include "PictureWriter.h"
#include "VogUIMgr.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;
constexpr uint32_t kStep = 4;  // the golden keeps every fourth pixel of every fourth row

// One nibble of brightness ((r + g + b) / 3) per kept pixel.
const char* const kGolden[] = {
#include "ChatGolden.inc"
};

// A seat's character whose chat lines go into its bubble stack.
class BubbleActor : public FakeChatActor {
public:
    explicit BubbleActor(Ctl2D::CCtlChatBubble* stack) : m_stack(stack) {}
    void ShowChatBubble(const std::string& text) override { m_stack->ShowBubble(text); }

private:
    Ctl2D::CCtlChatBubble* m_stack;
};

std::vector<std::pair<std::string, std::string>> GoldenPictures() {
    std::vector<std::pair<std::string, std::string>> files = BubblePictureFiles();
    const std::vector<std::string> pictures = {"logindlg\\panel.png", "logindlg\\control.png", "logindlg\\field.png"};
    // Pictures as large as the controls that show them.
    files.push_back({pictures[0], EncodePng(SolidPixels(512, 512, 0xF0283C64u), 512, 512)});
    files.push_back({pictures[1], EncodePng(SolidPixels(128, 32, 0xFF6A7FA8u), 128, 32)});
    files.push_back({pictures[2], EncodePng(SolidPixels(512, 64, 0xFFF0F0F0u), 512, 64)});
    const PicSetTables tables = WritePicSet(pictures, LoudSpeakerAnimations(0, 1, 2));
    files.push_back({"logindlg\\pid.dat", tables.pid});
    files.push_back({"logindlg\\ani.dat", tables.ani});
    files.push_back({"logindlg\\ann.dat", tables.ann});
    return files;
}

class ChatOnGl : public GlWindowTest<kWidth, kHeight> {};

std::vector<std::string> ReadBack(CRenderSysD3D& sys) {
    std::vector<std::string> rows;
    plat::CD3DDevice* device = sys.GetDevice();
    plat::CD3DSurface* shot = nullptr;
    if (device->CreateOffscreenPlainSurface(kWidth, kHeight, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_SYSTEMMEM, &shot) !=
        plat::D3D_OK)
        return rows;
    if (device->GetFrontBufferData(0, shot) == plat::D3D_OK) {
        for (uint32_t y = 0; y < kHeight; y += kStep) {
            std::string row;
            for (uint32_t x = 0; x < kWidth; x += kStep) {
                const uint32_t argb =
                    plat::ReadPixelArgb(plat::D3DFMT_A8R8G8B8, shot->Bytes().data() + size_t(y) * shot->Pitch() + x * 4);
                const uint32_t light = (((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF)) / 3;
                row += "0123456789ABCDEF"[light >> 4];
            }
            rows.push_back(row);
        }
    }
    shot->Release();
    return rows;
}

TEST_F(ChatOnGl, ARoomChatWithBubblesAndTheHornDialogMatchesTheGolden) {
    std::vector<std::string> rows;
    {
        ChatKit kit(GoldenPictures(), m_window);
        ASSERT_FALSE(kit.ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        pictures.LoadPics("Bubble2\\", 0);
        pictures.LoadPics("logindlg\\", 0);
        kit.room.ownSeat = 0;
        kit.Seat(0, "Me");
        kit.Seat(1, "Amy");
        kit.Seat(2, "Bob");

        // The room screen places a bubble stack over each seat, in the seat's slot window.
        std::unique_ptr<BubbleActor> actors[2];
        for (int i = 0; i < 2; ++i) {
            auto* stack = new Ctl2D::CCtlChatBubble();
            stack->SetPicFolder("Bubble2\\");
            stack->SetBubbleLimit(4);
            stack->SetBubbleColor(i == 0 ? 0xFF3958A7u : 0xFF7C0037u);
            const plat::RECT anchor{20 + 590 * i, 120 + 80 * i, 191 + 590 * i, 231 + 80 * i};
            ASSERT_TRUE(stack->Create(anchor, kit.ui.Mgr().GetSlotWindow(i + 1), false));
            actors[i] = std::make_unique<BubbleActor>(stack);
            kit.seatActors[static_cast<size_t>(i + 1)] = actors[i].get();
        }
        kit.Enter(6);
        // The horn's line, typed before the room's lines come.
        ASSERT_TRUE(kit.ui.Type("ChatEdit", "喇叭里说的话"));

        kit.Receive(ChatLine(3012, "Amy", 3, "大家好"));
        kit.Frames(10, 50);
        kit.Receive(ChatLine(3012, "Bob", 3, "一起跳舞吧 let's dance"));
        kit.Frames(10, 50);
        kit.Receive(ChatLine(3012, "Amy", 3, "好啊好啊"));
        kit.Receive(plat::CMsg(2049) << std::string("房间里可以用表情聊天") << uint8_t{0});
        kit.peer.Expect(2153).U32(1);
        kit.Click("BannerButton");  // its frames as the hand moves, presses and lets go
        plat::CMsg prices(2154);
        prices << int32_t{0} << uint8_t{1} << int32_t{880} << uint32_t{10} << uint32_t{3} << uint32_t{30} << uint32_t{1};
        for (int pen = 0; pen < 4; ++pen) prices << uint32_t{5} << uint32_t{pen == 0 ? 1u : 0u};
        kit.Receive(prices);
        // The dialog's opening effects run their course; the bubbles are shot at the age the golden
        // holds (the click's own frames count).
        kit.Frames(58, 20);

        CRenderSysD3D& sys = kit.ui.Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF304830, 1.0f, 0);
        kit.ui.Mgr().RenderBackLayer();
        kit.ui.Mgr().RenderSlotLayer();
        kit.ui.Mgr().Render();
        kit.ui.Mgr().RenderModalLayer();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        rows = ReadBack(sys);
        kit.ExpectNothingMore();
        EXPECT_TRUE(kit.Done());
        kit.chat.ReleasePanel();
    }
    std::string all;
    for (const std::string& row : rows) all += "\"" + row + "\",\n";
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(out) << all;
    ASSERT_EQ(rows.size(), std::size(kGolden)) << all;
    // One step of a nibble is allowed where the rasteriser rounds differently; a few pixels more
    // may differ at glyph edges.
    int off = 0;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size() && x < std::strlen(kGolden[y]); ++x) {
            const int got = std::stoi(std::string(1, rows[y][x]), nullptr, 16);
            const int want = std::stoi(std::string(1, kGolden[y][x]), nullptr, 16);
            if (std::abs(got - want) > 1) ++off;
        }
    EXPECT_LE(off, 30) << "drawn:\n" << all;
}

}  // namespace
