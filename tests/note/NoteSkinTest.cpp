#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DemoSong.h"
#include "GameFolder.h"
#include "NoteFixture.h"
#include "PictureWriter.h"
#include "Render2DEnv.h"
#include "note/NewNote.h"
#include "note/NewNoteSkin.h"
#include "note/NoteEftMgr.h"
#include "note/NoteMgr.h"
#include "note/NotePlayfield.h"
#include "system/PackTable.h"

TEST(NoteSkin, LanePositionsFromTheFirstPicture) {
    struct PlaceCase {
        const char* what;
        int32_t keyType, view, roomKind;
        bool showTimeSet, pad;
        int32_t lanes;
        float x0, x1, y;
    };
    // A 40 x 30 first picture: h = 20; judgement line 490.
    const std::vector<PlaceCase> cases = {
        {"key 0 up, pad centred", 0, 0, 0, false, true, 4, 262, 331, 109},
        {"key 0 up, pad left", 0, 0, 0, false, false, 4, 19, 88, 109},
        {"key 0 tilted ignores the pad", 0, 1, 0, false, true, 4, 19, 88, 510},
        {"key 0 down", 0, 2, 0, false, true, 4, 262, 331, 510},
        {"key 2 any view", 2, 2, 0, false, true, 4, 262, 331, 109},
        {"drum ignores view and pad", 4, 1, 0, false, true, 4, -31, 38, 159},
        {"six keys up", 5, 0, 0, false, true, 7, 250, 296, 101},
        {"six keys tilted", 5, 1, 0, false, true, 7, 7, 53, 510},
        {"seven keys: no skin positions", 6, 0, 0, false, true, 0, 0, 0, 0},
        {"key 7 tilted: 484 whatever the line", 7, 1, 0, false, false, 4, 19, 88, 504},
        {"key 7 up", 7, 0, 0, false, false, 4, 262, 331, 109},
        {"Zantu: fixed x", 0, 0, 2, false, true, 7, 23, 46, 510},
        {"key 1: none", 1, 0, 0, false, true, 0, 0, 0, 0},
        {"ShowTime key 0 down", 0, 2, 0, true, true, 4, 19, 88, 510},
        {"ShowTime seven keys up", 6, 0, 0, true, false, 7, 7, 53, 101},
        {"ShowTime drum: none", 4, 0, 0, true, true, 0, 0, 0, 0},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        NoteRoomView room = NoteRoom(c.keyType);
        room.viewMode = c.view;
        room.roomKind = c.roomKind;
        const NoteSkinPlacement p = NoteSkinPositions(room, c.showTimeSet, c.pad, 490, 40, 30);
        EXPECT_EQ(p.lanes, c.lanes);
        EXPECT_FALSE(p.moveUp);
        EXPECT_FLOAT_EQ(p.xy[0].x, c.x0);
        EXPECT_FLOAT_EQ(p.xy[1].x, c.x1);
        EXPECT_FLOAT_EQ(p.xy[0].y, c.y);
        if (c.lanes) {
            EXPECT_FLOAT_EQ(p.xy[size_t(c.lanes - 1)].y, c.y);
        }
        if (c.lanes < 7) {
            EXPECT_FLOAT_EQ(p.xy[size_t(c.lanes)].x, 0.0f);
        }
    }
    const NoteSkinPlacement moveUp = NoteSkinPositions(NoteRoom(3), false, true, 484, 40, 30);
    EXPECT_TRUE(moveUp.moveUp);
    EXPECT_EQ(moveUp.lanes, 0);
    EXPECT_FLOAT_EQ(moveUp.moveUpXY[0].x, 265.0f);
    EXPECT_FLOAT_EQ(moveUp.moveUpXY[5].x, 440.0f);
    EXPECT_FLOAT_EQ(moveUp.moveUpXY[5].y, 109.0f);
}

class NoteSkinFiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& files : {DemoNoteImageFiles(), DemoEffectSetFiles()})
            for (auto [name, bytes] : files) {
                std::replace(name.begin(), name.end(), '\\', '/');
                folder.WriteFile("Datas/" + name, bytes);
            }
    }
    void TearDown() override { ResetPack(); }
    void Picture(const std::string& name) { folder.WriteFile(name, EncodePng(SolidPixels(8, 8, 0xFFFFFFFFu), 8, 8)); }

    GameFolder folder;
    Render2DEnv env;
};

TEST_F(NoteSkinFiles, TheManagerLoadsTheDemoSkinAndEffectSet) {
    NoteSkinChoice skin;
    skin.noteSkin = 3;  // "note_image8.dgn", "game_eft_8.dge"
    CNoteMgr mgr(NoteRoom(0), skin, 0);
    CNewNote* note = mgr.Note();
    // The notes by number, the key row's idle frames (two a key, on to the move-up key's 17-19)
    // and its flash frames (five a key).
    const size_t sizes[3] = {DEMO_SKIN_NOTE_PICTURES, 20, 35};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(note->m_activeNoteImages[i].size(), sizes[i]) << i;
        EXPECT_NE(note->m_activeNoteImages[i][0], 0u);
    }
    // The key row draws the skin's second and third lists.
    EXPECT_EQ(note->m_keyPictures, note->m_activeNoteImages[1]);
    EXPECT_EQ(note->m_keyFlashPictures, note->m_activeNoteImages[2]);
    // The playfield draws from the first list, by picture number.
    EXPECT_EQ(note->Playfield().m_activeNoteImages, note->m_activeNoteImages[0]);
    EXPECT_EQ(note->Playfield().m_noteImageSet1, note->m_noteImageSet1[0]);
    EXPECT_EQ(note->m_bubbleImages.size(), 1u);
    EXPECT_NE(note->m_bubbleBack, 0u);
    // The demo note picture is 48 x 16: h = 24, the pad at the left (x0 -1), up view.
    EXPECT_FLOAT_EQ(note->m_laneXY[0].x, 23.0f);
    EXPECT_FLOAT_EQ(note->m_laneXY[3].x, 23.0f + 3 * 69.0f);
    EXPECT_FLOAT_EQ(note->m_laneXY[0].y, 127.0f);
    EXPECT_FLOAT_EQ(note->m_laneXY[7].x, 23.0f);
    CNoteEftMgr* effects = note->Effects();
    for (int32_t list = 0; list < 18; ++list) EXPECT_EQ(effects->List(list).size(), list == 12 ? 10u : 3u) << list;
    EXPECT_TRUE(effects->List(18).empty());
    // The auto-play item shows the (empty, not ShowTime) second set at the ShowTime positions.
    mgr.BeginAutoPlayItem();
    EXPECT_TRUE(note->m_activeNoteImages[0].empty());
    EXPECT_EQ(note->m_imageSet, 1);
    EXPECT_FLOAT_EQ(note->m_laneXY[0].x, 0.0f);
    EXPECT_TRUE(note->Playfield().m_activeNoteImages.empty());
    EXPECT_TRUE(note->m_keyPictures.empty());  // the keys change with the set
    mgr.EndAutoPlayItem();
    EXPECT_EQ(note->m_keyPictures, note->m_noteImageSet1[1]);
    EXPECT_EQ(note->m_keyFlashPictures, note->m_noteImageSet1[2]);
    EXPECT_EQ(note->m_activeNoteImages[0].size(), size_t{DEMO_SKIN_NOTE_PICTURES});
    EXPECT_EQ(note->Playfield().m_activeNoteImages, note->m_activeNoteImages[0]);
    EXPECT_FLOAT_EQ(note->m_laneXY[0].x, 23.0f);
}

// The Zantu key mode takes its shield icon from its own pack; other modes load none.
TEST_F(NoteSkinFiles, TheZantuModeLoadsItsShieldIcon) {
    NoteRoomView zantu = NoteRoom(0);
    zantu.roomKind = 2;
    CNewNote shields(zantu);
    EXPECT_NE(shields.m_medicinePicture, 0u);
    CNewNote plain(NoteRoom(0));
    EXPECT_EQ(plain.m_medicinePicture, 0u);
}

TEST_F(NoteSkinFiles, MissingFilesAndLinesBeyondTheFormat) {
    // A key type without a skin of its own in the demo: the notes stay invisible, play goes on.
    NoteSkinChoice six;
    six.keyType = 5;
    six.noteSkin = 1;
    CNoteMgr mgr(NoteRoom(5), six, 0);
    EXPECT_TRUE(mgr.Note()->m_activeNoteImages[0].empty());
    EXPECT_FLOAT_EQ(mgr.Note()->m_laneXY[0].x, 0.0f);
    EXPECT_TRUE(mgr.Note()->Effects()->List(2).empty());
    EXPECT_EQ(mgr.Note()->StartPlay(0, 1000), 2);

    // Five skin lines and 31 effect lines: the lines beyond the format's capacity are ignored.
    std::string five, many;
    for (int i = 0; i < 5; ++i) five += "DemoSkin\\note.an\r\n";
    folder.WriteFile("Datas/NoteImage/five.dgn", five);
    for (int i = 0; i < 31; ++i) many += "DemoEft\\list" + std::to_string(i % 18) + ".an\r\n\r\n";
    folder.WriteFile("Datas/Effect/many.dge", many);
    CNewNote engine(NoteRoom(0));
    SelectPack("Datas\\NoteImage.bin");
    EXPECT_TRUE(engine.LoadNoteSkin("five.dgn"));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(engine.m_noteImageSet1[i].size(), size_t{DEMO_SKIN_NOTE_PICTURES});
    EXPECT_FALSE(engine.LoadNoteSkin("absent.dgn"));
    // On the lean board the fourth list is the playfield's second table.
    NoteRoomView lean = NoteRoom(7);
    lean.roomClass = 4;
    CNewNote leaning(lean);
    SelectPack("Datas\\NoteImage.bin");
    ASSERT_TRUE(leaning.LoadNoteSkin("five.dgn"));
    EXPECT_EQ(leaning.Playfield().m_secondSkinImages.size(), size_t{DEMO_SKIN_NOTE_PICTURES});
    EXPECT_EQ(leaning.Playfield().m_secondSkinImages, leaning.m_noteImageSet1[3]);
    EXPECT_TRUE(engine.Playfield().m_secondSkinImages.empty());
    EXPECT_TRUE(engine.LoadEffectList("many.dge"));
    EXPECT_EQ(engine.Effects()->List(29).size(), 3u);  // line 30, "list11.an"
    EXPECT_EQ(engine.Effects()->List(12).size(), 10u);
    EXPECT_FALSE(engine.LoadEffectList("absent.dge"));
}

TEST_F(NoteSkinFiles, ShowTimeAndDrumSets) {
    // ShowTime: the first ShowTime file missing keeps the skin's positions and answers false.
    NoteRoomView show = NoteRoom(0);
    show.showTime = 1;
    {
        CNewNote engine(show);
        SelectPack("Datas\\NoteImage.bin");
        EXPECT_FALSE(engine.LoadNoteSkin("note_image5.dgn"));
        EXPECT_FLOAT_EQ(engine.m_laneXY[0].x, 23.0f);
        EXPECT_FLOAT_EQ(engine.m_laneXY[14].x, 0.0f);
    }
    const std::string two = "DemoSkin\\head.an\r\nDemoSkin\\body.an\r\n";
    folder.WriteFile("Datas/NoteImage/note_image_showtime.dgn", two);
    folder.WriteFile("Datas/NoteImage/note_image_showtime1.dgn", two);
    folder.WriteFile("Datas/Effect/Eft_SHOWTIME/Eft_Hit.an", "hit.png\r\n");
    Picture("Datas/Effect/Eft_SHOWTIME/hit.png");
    {
        CNewNote engine(show);
        SelectPack("Datas\\NoteImage.bin");
        EXPECT_TRUE(engine.LoadNoteSkin("note_image5.dgn"));
        EXPECT_EQ(engine.m_noteImageSet2[1].size(), 1u);
        EXPECT_FLOAT_EQ(engine.m_laneXY[14].x, 23.0f);  // ShowTime forces the pad left
        EXPECT_FLOAT_EQ(engine.m_laneXY[14].y, 127.0f);
        EXPECT_TRUE(engine.LoadEffectList("game_eft_5.dge"));
        EXPECT_EQ(engine.Effects()->m_hitList2, engine.Effects()->List(2));
        EXPECT_EQ(engine.Effects()->m_showTimeHitList.size(), 1u);
    }
    // The drum key type: effect list 2 ends up holding the drum hit pictures.
    folder.WriteFile("Datas/Effect/EFT_DRUM/Eft_Hit.an", "hit0.png\r\nhit1.png\r\n");
    folder.WriteFile("Datas/Effect/EFT_DRUM/Eft_Hit_Bn.an", "big.png\r\n");
    for (const char* name : {"hit0.png", "hit1.png", "big.png"}) Picture(std::string("Datas/Effect/EFT_DRUM/") + name);
    CNewNote drum(NoteRoom(4));
    EXPECT_TRUE(drum.LoadEffectList("game_eft_5.dge"));
    EXPECT_EQ(drum.Effects()->List(2).size(), 2u);
    EXPECT_EQ(drum.Effects()->List(2), drum.Effects()->m_drumHitList);
    EXPECT_EQ(drum.Effects()->m_hitList2.size(), 1u);
}
