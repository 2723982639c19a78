// The note boards a play loads: every lane mode's common boards, and the pictures of one mode
// (the move-up keys, the six-key boards, the VRM boards) only in a play of that mode. The play is
// entered through the session; the pictures are looked up in the texture manager by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureWriter.h"
#include "SongPlayFixture.h"
#include "SongTestWorld.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "state/play/StateGameplay.h"
#include "system/PackTable.h"
#include "system/TextureMgr.h"

namespace {

// Pictures that only some modes load; the demo's note pack does not have them all.
const char* const kModeOnlyBoards[] = {"VRM_notes_board.png", "VRMline2.png", "MoveUp_1\\Key_0_0.png",
                                       "MoveUp_1\\KeyDown1.png", "MoveUp_1\\MoveUpJudgeLine.png",
                                       "notes_board6_down.png", "notes_board7.png"};

void WriteModeOnlyBoards() {
    for (const char* name : kModeOnlyBoards) {
        std::string path = std::string("Datas/NoteImage/") + name;
        for (char& c : path)
            if (c == '\\') c = '/';
        SongTestWrite(path, EncodePng(SolidPixels(16, 16, 0xFF406080u), 16, 16));
    }
}

// Whether the note pack's picture is loaded: looking it up adds no texture. A picture that was
// not loaded stays loaded after the look-up, so each name is asked once.
bool BoardLoaded(const std::string& name) {
    SelectPack("Datas\\NoteImage.bin");
    const int32_t before = g_pTextureMgr->GetCount();
    const uint32_t handle = g_pTextureMgr->Load(name, 1, true, true);
    return handle != 0 && g_pTextureMgr->GetCount() == before;
}

struct BoardCase {
    const char* what;
    uint8_t keyMode;
    std::vector<const char*> loaded, notLoaded;
};

class GameplayBoardPicturesTest : public SongPlayFixture, public ::testing::WithParamInterface<BoardCase> {
protected:
    GameplayBoardPicturesTest() { WriteModeOnlyBoards(); }
    ~GameplayBoardPicturesTest() override {
        ui.States().Release();
        room->SetKeyMode(0);
    }
};

TEST_P(GameplayBoardPicturesTest, APlayLoadsTheBoardsOfItsModeOnly) {
    const BoardCase& c = GetParam();
    room->SetKeyMode(c.keyMode);
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateGameplay::STATE_ID);
    peer.Ignore(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetNoteMgr() && Play()->GetPhase() >= 2; }));
    EXPECT_EQ(Play()->GetNoteMgr()->Note()->Room().keyType, c.keyMode);
    // The boards every mode loads.
    for (const char* name : {"notes_board.png", "notes_board2.png", "notes_board_drum.png", "notes_board_ravadizC.png"})
        EXPECT_TRUE(BoardLoaded(name)) << name;
    for (const char* name : c.loaded) EXPECT_TRUE(BoardLoaded(name)) << name;
    for (const char* name : c.notLoaded) EXPECT_FALSE(BoardLoaded(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    LaneModes, GameplayBoardPicturesTest,
    ::testing::Values(
        BoardCase{"four keys",
                  0,
                  {"notes_board7.png"},
                  {"VRM_notes_board.png", "VRMline2.png", "MoveUp_1\\Key_0_0.png", "MoveUp_1\\KeyDown1.png",
                   "MoveUp_1\\MoveUpJudgeLine.png", "notes_board6_down.png"}},
        BoardCase{"move-up", 3, {"MoveUp_1\\Key_0_0.png", "MoveUp_1\\KeyDown1.png", "MoveUp_1\\MoveUpJudgeLine.png"},
                  {"VRM_notes_board.png", "VRMline2.png", "notes_board6_down.png"}},
        BoardCase{"six keys", 5, {"notes_board6_down.png"},
                  {"VRM_notes_board.png", "MoveUp_1\\Key_0_0.png", "notes_board7.png"}},
        BoardCase{"seven keys", 6, {"VRM_notes_board.png", "VRMline2.png"},
                  {"MoveUp_1\\Key_0_0.png", "MoveUp_1\\MoveUpJudgeLine.png", "notes_board6_down.png"}}),
    [](const ::testing::TestParamInfo<BoardCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == '-') ch = '_';
        return name;
    });

}  // namespace
