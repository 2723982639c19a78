// The playfield mid-song on the OpenGL back end in the up, tilted and down views: the board with a
// lane beam, plain notes in their beat-phase pictures, a long note, the key row and the combo,
// read back and held against golden pictures. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DemoSong.h"
#include "GameFolder.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "PictureWriter.h"
#include "Render2DEnv.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NotePlayfield.h"
#include "platform/core/Time.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "platform/timer/Timer.h"
#include "system/PackTable.h"
#include "system/TextureMgr.h"

namespace {

// Both sides divide evenly by the cell, 800 / 20 = 40 and 600 / 20 = 30. The golden pictures
// belong to this size and cell, so a change to any of the three calls for new ones.
constexpr uint32_t kFieldGlWidth = 800, kFieldGlHeight = 600, kFieldGlCell = 20;

// The included file is pasted between the braces, so it must hold only string literals separated
// by commas. std::size then gives the number of rows to the comparison.
const char* const kFieldUpGolden[] = {
#include "PlayfieldUpGolden.inc"
};
const char* const kFieldTiltedGolden[] = {
#include "PlayfieldTiltedGolden.inc"
};
const char* const kFieldDownGolden[] = {
#include "PlayfieldDownGolden.inc"
};

}  // namespace

class PlayfieldOnGl : public GlWindowTest<kFieldGlWidth, kFieldGlHeight> {
protected:
    // An ASSERT that fails in the base class only returns from the base's SetUp. The check after
    // that call is what keeps this one from going on without a window.
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        plat::SetTimeSource(m_clock.AsSource());
        // The pairs are taken by value because the name is rewritten in place. Packed names use
        // backslashes, which would not separate folders in a path on this platform.
        for (auto [name, bytes] : DemoNoteImageFiles()) {
            std::replace(name.begin(), name.end(), '\\', '/');
            m_folder.WriteFile("Datas/" + name, bytes);
        }
        // These entries are const references, so the name is copied before its slashes are turned.
        // They go to the folder's root, not under Datas.
        for (const auto& [name, bytes] : DemoSong().looseFiles) {
            std::string path = name;
            std::replace(path.begin(), path.end(), '\\', '/');
            m_folder.WriteFile(path, bytes);
        }
        // A note skin of the test's own: plain notes by lane, the two phase colours, held-note parts.
        auto skin = [this](const char* name, uint32_t w, uint32_t h, uint32_t colour) {
            // The skin is written as loose files under Datas/NoteImage, and DrawPlayfield asks for
            // the same pictures as FieldSkin\... once the NoteImage pack is selected.
            m_folder.WriteFile(std::string("Datas/NoteImage/FieldSkin/") + name, EncodePng(SolidPixels(w, h, colour), w, h));
        };
        skin("plain.png", 60, 18, 0xFFF0F0F0u);
        skin("phase2.png", 60, 18, 0xFF40E0F0u);
        skin("phase1.png", 60, 18, 0xFFF0A040u);
        // The held note's body has C0 as the top byte of its colour where the other pictures have
        // FF.
        skin("body.png", 44, 16, 0xC040F080u);
        skin("near.png", 60, 18, 0xFF20C060u);
        skin("far.png", 60, 18, 0xFF108040u);
        skin("combo.png", 120, 30, 0xFFFFD040u);
        skin("digit.png", 40, 48, 0xFFFF60C0u);
    }
    // The time source is cleared here because m_clock, a member, is destroyed only after TearDown.
    // The base class goes last, as it deals with the window.
    void TearDown() override {
        ResetPack();
        plat::SetTimeSource({});
        GlWindowTest::TearDown();
    }

    // Needs the global texture manager and the right pack, so DrawPlayfield calls it only after
    // building Render2DEnv and selecting the pack.
    uint32_t Picture(const char* name) { return g_pTextureMgr->Load(name, 1, true, false); }

    // Builds the whole scene, draws one frame and returns it as rows of text. An empty result
    // means there was no real device or the song did not load, and each test turns that into a
    // failure. The environment is declared before the engine, so it is destroyed after it.
    std::vector<std::string> DrawPlayfield(int view) {
        std::vector<std::string> rows;
        Render2DEnv env(false, nullptr, m_window);
        if (env.Device().IsNullBackend()) return rows;
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        local->Advance();
        NoteRoomView room;
        room.viewMode = view;
        room.notesPadPos = 1;
        CNewNote engine(room, local.get());
        if (!engine.LoadNote(DEMO_SONG_NAME, &DemoSong().chartInfo)) return rows;
        // Selected after LoadNote and right before the pictures are loaded, so the names below are
        // looked up in this pack.
        SelectPack("Datas\\NoteImage.bin");
        char name[48];
        // The pictures go in as key0_0, key0_1, key1_0 and so on, so key k in state f sits at k *
        // 2 + f; key 2 in state 1 is entry 5.
        for (int k = 0; k < 4; ++k) {
            for (int f = 0; f < 2; ++f) {
                std::snprintf(name, sizeof name, "Key\\key%d_%d.png", k, f);
                engine.m_keyPictures.push_back(Picture(name));
            }
        }
        CNotePlayfield& field = engine.Playfield();
        const uint32_t plain = Picture("FieldSkin\\plain.png"), phase2 = Picture("FieldSkin\\phase2.png"),
                       phase1 = Picture("FieldSkin\\phase1.png"), body = Picture("FieldSkin\\body.png"),
                       nearEnd = Picture("FieldSkin\\near.png"), farEnd = Picture("FieldSkin\\far.png");
        // Six runs of 16 entries: plain 0-15, body 16-31, near end 32-47, far end 48-63, phase2
        // 64-79, phase1 80-95. Entry 70 gives 70 / 16 = 4, which is phase2. Note that phase2 comes
        // before phase1.
        for (int i = 0; i < 96; ++i) {
            const uint32_t groups[6] = {plain, body, nearEnd, farEnd, phase2, phase1};
            field.m_activeNoteImages.push_back(groups[i / 16]);
        }
        CNoteEftMgr& effects = *engine.Effects();
        effects.AddEffectAnim(11, {Picture("FieldSkin\\combo.png")});
        // The picture is loaded once and its handle repeated for the ten digits, so the frame
        // shows where digits stand but not which ones they are.
        effects.AddEffectAnim(12, std::vector<uint32_t>(10, Picture("FieldSkin\\digit.png")));
        engine.StartPlay(0, m_clock.Now());
        // 8 * 192 - 60 = 1476, which is 60 ticks short of 1536. It is set by hand after StartPlay
        // to fix the scroll position of the frame.
        engine.m_position = float(8 * 192 - 60);  // a long note on the way, plain notes below it
        // The flash starts at the clock's present time, and nothing advances the clock before the
        // frame is drawn, so the beam has the same age in every run.
        engine.m_laneFlashTime[1] = int32_t(m_clock.Now());
        effects.ShowCombo(100, 42);

        return GlGoldenFrame(env.Sys(), kFieldGlWidth, kFieldGlHeight, kFieldGlCell, 0xFF102030, [&] {
            engine.Render(true);
        });
    }

    plat::ManualClock m_clock{20000};
    GameFolder m_folder;
};

TEST_F(PlayfieldOnGl, MidSongInTheUpView) {
    const std::vector<std::string> rows = DrawPlayfield(0);
    ASSERT_FALSE(rows.empty());
    // The dump is built only when the comparison fails, and then prints the rows that were drawn.
    EXPECT_EQ(GlGoldenMismatches(rows, kFieldUpGolden, std::size(kFieldUpGolden)), 0) << GlGoldenDump(rows);
}

TEST_F(PlayfieldOnGl, MidSongInTheTiltedView) {
    const std::vector<std::string> rows = DrawPlayfield(1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(GlGoldenMismatches(rows, kFieldTiltedGolden, std::size(kFieldTiltedGolden)), 0) << GlGoldenDump(rows);
}

TEST_F(PlayfieldOnGl, MidSongInTheDownView) {
    const std::vector<std::string> rows = DrawPlayfield(2);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(GlGoldenMismatches(rows, kFieldDownGolden, std::size(kFieldDownGolden)), 0) << GlGoldenDump(rows);
}
