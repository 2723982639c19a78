// A generated avatar posed by a generated motion, drawn on the OpenGL back end in an offscreen
// window and compared with its expected picture. Fails, never skips, when no GL context can be
// made.
#include "scene/Avatar.h"

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "system/ModelNode.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"

#include "AvatarFixture.h"
#include "AvatarWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace plat;

namespace {

// Both the side of the window and the row stride of the pixels read back. Sampling every 4 pixels
// gives 32 rows of 32 letters, so another size needs a new expected picture.
constexpr uint32_t kAvatarGlSize = 128;
constexpr uint32_t kAvatarGlClear = 0x000080;

// The picture sampled every 4 pixels: each colour of the demo textures as a letter.
std::string AvatarPicture(const std::vector<uint32_t>& pixels) {
    // An entry matches when its channel differences add up to at most 24, and the last match wins.
    // 'c' and 'm' are only 32 apart, so 0xC83840, at 16 from both, becomes 'm'. A new colour more
    // than 48 from the others cannot overlap like this.
    const struct {
        uint32_t rgb;
        char letter;
    } colours[] = {{kAvatarGlClear, '.'},    {0xF0C8A0, 's'}, {0xD03040, 'c'}, {0x3050B0, 'p'},
                   {0x603018, 'h'},  {0xF0F0F0, 'o'}, {0x201810, 'e'}, {0xC04040, 'm'}};
    std::string picture;
    for (uint32_t row = 0; row < kAvatarGlSize / 4; ++row) {
        for (uint32_t column = 0; column < kAvatarGlSize / 4; ++column) {
            // The 2 samples inside each 4 by 4 block instead of on its edge: row 1, column 3 reads
            // x 14, y 6, index 782. Nothing here checks bounds, so the caller must first make sure
            // of 128 * 128 pixels.
            const uint32_t p = pixels[(row * 4 + 2) * kAvatarGlSize + column * 4 + 2];
            // Kept when no entry matches, so a shaded or blended pixel shows as a difference
            // instead of taking the nearest letter.
            char letter = '?';
            for (const auto& c : colours) {
                int d = 0;
                for (int shift : {16, 8, 0})
                    d += std::abs(int((p >> shift) & 0xFF) - int((c.rgb >> shift) & 0xFF));
                if (d <= 24) letter = c.letter;
            }
            picture += letter;
        }
        picture += '\n';
    }
    return picture;
}

TEST(AvatarOnGl, ADancingAvatarMatchesItsPicture) {
    AvatarWorld world({}, true, kAvatarGlSize, kAvatarGlSize);
    ASSERT_TRUE(world.Render().IsGl()) << GlWindowError();
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(false));
    ASSERT_TRUE(avatar);
    // Unlit parts keep the flat texture colours; shading could push them past the tolerance of 24
    // in AvatarPicture.
    for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) avatar->GetPart(slot)->SetLightingAll(false);
    world.Scene().GetRoot()->AttachChild(avatar.get());
    SelectPack("Datas\\Motion.bin");
    CMotionResource* dance = world.Resources().GetMotion("wrest0026.mot");
    // PlayMotion ignores a null motion, so without this stop the picture would be compared with a
    // pose that never danced.
    ASSERT_NE(dance, nullptr);
    avatar->PlayMotion(dance, 1, 0, 0, 0, -1, -1);
    avatar->SetRotationXYZ(0, 0.4f, 0);
    world.Frame(0);
    world.Frame(500);  // half a second into the dance

    CD3DDevice* device = world.Render().Device();
    D3DXMATRIX view, projection;
    // The camera looks down by about 2 degrees from 112.5 units away. With the 45 degree field of
    // view it sees some 93 units of height at the avatar, or nearly 3 units per letter.
    D3DXVECTOR3 eye(0, 37.5f, -112.5f), at(0, 33.75f, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1, 1, 1000);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    ASSERT_TRUE(world.Render().Sys().BeginScene());
    // The background must stay the colour listed as '.' in AvatarPicture; the added 0xFF is alpha,
    // which the comparison ignores.
    world.Render().Sys().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | kAvatarGlClear, 1.0f, 0);
    avatar->Draw();
    world.Render().Sys().EndScene();
    std::vector<uint32_t> pixels = world.Render().PresentAndRead();
    ASSERT_EQ(pixels.size(), size_t(kAvatarGlSize) * kAvatarGlSize);
    // Hair over the face with one eye turned to the camera, arms out in the dance, legs and
    // shoes apart.
    EXPECT_EQ(AvatarPicture(pixels),
              "................................\n"
              "................................\n"
              "................................\n"
              "................................\n"
              "................................\n"
              "..............hhhh..............\n"
              "..............sesh..............\n"
              "...........c..sssh...ccc........\n"
              "............c..ssccccc..........\n"
              "............ccccccc.............\n"
              "..............cccc..............\n"
              "..............cccc..............\n"
              "..............cccc..............\n"
              "..............cccc..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............pppp..............\n"
              "..............p..p..............\n"
              "..............p..p..............\n"
              ".............oo..p..............\n"
              "................ooo.............\n"
              "................................\n"
              "................................\n"
              "................................\n"
              "................................\n");
}

}  // namespace
