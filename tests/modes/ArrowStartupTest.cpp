/*
 * Runs the game headless for two frames over a demo folder and checks what start-up has loaded:
 * two tables, the playable arrow songs and the script manager. A game manager subclass copies
 * these into plain fields during its first frame, since they no longer exist once the run has
 * ended, and the test compares the fields afterwards. The same frame also hands the judge script
 * to the configuration and grades one value with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DemoArrowTables.h"
#include "DemoFolder.h"
#include "DemoGame.h"
#include "DemoJudgeScript.h"
#include "SongDataFixture.h"
#include "VogGameMgr.h"
#include "modes/DomTable.h"
#include "modes/JudgeScript.h"
#include "modes/ScriptMgr.h"
#include "system/ServerConfig.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"

namespace {

// Looks at the arrow-sequence data in the first frame of a headless run, when the judge script
// pieces arrive.
class ArrowWatchGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        if (++frames == 1) {
            musicRows = GetDomTable(1) ? GetDomTable(1)->GetRowCount() : 0;
            stepRows = GetDomTable(2) ? GetDomTable(2)->GetRowCount() : 0;
            CServerConfig& config = *CServerConfig::Instance();
            for (const CArrowSongEntry* song : config.GetArrowLists().playable) arrowSongs.push_back(song->GetSongNumber());
            scriptMgr = CScriptMgr::Instance() != nullptr;
            // The whole text must be in before the judge is constructed below, because the
            // constructor is what loads it.
            for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript(), 700)) config.ReceiveJudgeScriptPiece(piece);
            CJudgeScript judge;
            judgeLoaded = judge.IsLoaded();
            judge.UpdatePanjung(0.01f);
            judgeGrade = judge.GetCurrPanjung();
        }
        CVogGameMgr::Frame();
    }
    int frames = 0;
    size_t musicRows = 0;
    size_t stepRows = 0;
    std::vector<uint32_t> arrowSongs;
    bool scriptMgr = false;
    bool judgeLoaded = false;
    // Starts outside the expected result, so the 0 checked below can only come from a frame that
    // ran.
    int32_t judgeGrade = -1;
};

TEST(ArrowStartup, TheRunLoadsTablesSongsAndTheJudgeScript) {
    SongDataFolder folder;
    std::string error;
    ASSERT_TRUE(CopyDemoFolder(folder.Path(), &error)) << error;
    ServerConfigBody body = MakeServerConfigBody();
    // 4242 has a configuration record but no row in the one-row music table, so it must not come
    // out as playable.
    body.songRecords[SONG_MODE_ARROW] = {MakeRecord(DemoArrowSong::NUMBER, {1, 0, 0, 0}), MakeRecord(4242)};
    folder.WriteConfig(body);
    setenv("LUMEN_VIDEO", "null", 1);
    setenv("LUMEN_AUDIO", "null", 1);
    CUserSettings settings;
    {
        CSysRoot root;
        ArrowWatchGameMgr gameMgr;
        root.SetFrameLimit(2);
        root.Run();
        EXPECT_EQ(gameMgr.frames, 2);
        EXPECT_EQ(gameMgr.musicRows, 1u);
        // One-key steps number 4 and 8 in the two direction sets; the 20 is ten longer lengths, 2
        // to 11, in both sets.
        EXPECT_EQ(gameMgr.stepRows, 4u + 8u + 20 * DEMO_STEPS_PER_LENGTH);
        EXPECT_EQ(gameMgr.arrowSongs, std::vector<uint32_t>{DemoArrowSong::NUMBER});
        EXPECT_TRUE(gameMgr.scriptMgr);
        EXPECT_TRUE(gameMgr.judgeLoaded);
        EXPECT_EQ(gameMgr.judgeGrade, 0);
        // Shut down: the tables and the manager are gone.
        EXPECT_EQ(GetDomTable(1), nullptr);
        EXPECT_EQ(GetDomTable(2), nullptr);
        EXPECT_EQ(CScriptMgr::Instance(), nullptr);
    }
}

}  // namespace
