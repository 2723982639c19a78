// The login screen of the demo folder (its layout and its picture set) drawn on the GL back end,
// read back and held against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "LoginLayouts.h"
#include "LoginPictures.h"
#include "PicSetWriter.h"
#include "UiSession.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "state/login/StateLogin.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kLoginGlW = 800, kLoginGlH = 600, kLoginGlCell = 10;

const char* const kLoginGolden[] = {
#include "LoginGolden.inc"
};

// The screens' layouts and the "login\" set as the demo folder packs them (below "UI\").
std::vector<std::pair<std::string, std::string>> LoginGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = LoginLayouts();
    DemoPicSetPart part = LoginScreenPictures("login\\", 0);
    for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"login\\pid.dat", tables.pid});
    files.push_back({"login\\ani.dat", tables.ani});
    files.push_back({"login\\ann.dat", tables.ann});
    return files;
}

class LoginScreenOnGl : public GlWindowTest<kLoginGlW, kLoginGlH> {};

TEST_F(LoginScreenOnGl, TheLoginScreenMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        LoginResources resources;
        UiSession ui(LoginGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        std::unique_ptr<CUserSettings> settings;
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        std::unique_ptr<CRoomInfo> room;
        if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("login\\", 0));
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == 1) return new CStateLogin();
            return new RecordingState();
        });
        ui.States().Start();
        for (int i = 0; i < 200 && !(ui.States().GetState() && ui.States().GetState()->GetSubState() == IState::SUB_RUNNING); ++i)
            ui.Frame();
        ui.Frames(100);  // the fade from black has run its course

        CRenderSysD3D& sys = ui.Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ui.Mgr().Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kLoginGlW, kLoginGlH);
        ASSERT_EQ(pixels.size(), size_t{kLoginGlW} * kLoginGlH);
        WriteGoldenPicture(pixels, kLoginGlW, kLoginGlH);
        drawn = GlGoldenSample(pixels, kLoginGlW, kLoginGlH, kLoginGlCell);
        ui.States().Release();
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/LoginGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kLoginGolden, std::size(kLoginGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
