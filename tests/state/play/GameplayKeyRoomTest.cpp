// The key room's plays through the session and a scripted server. On the Zantu keys (key type
// 6) the song sounds from its music container, which the key-mode start's second record checks;
// the reversed keys (key type 2) wait behind the loading picture until the room's block of
// reversed notes has come back for the own picks, and play the notes that block names.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "AvatarFixture.h"
#include "AvatarStageFixture.h"
#include "DemoSong.h"
#include "GlobalRandom.h"
#include "NoteQuadRecorder.h"
#include "ScriptedPeer.h"
#include "SongPlayFixture.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteMgr.h"
#include "note/NotePlayfield.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "system/InstanceMgr.h"
#include "system/SceneMgr.h"
#include "CallRef.h"

namespace {

constexpr int kKeyRoomRoomState = 6;

plat::CMsg KeyRoomBlockMsg(const CNewNote::ReverseBlock& block) {
    plat::CMsg msg(4024);
    for (uint16_t value : block) msg << value;
    return msg;
}

}  // namespace

// The keysound bank of the play on the null audio device.
struct KeyRoomSoundBank {
    KeyRoomSoundBank() {
        UseNullAudio();
        if (!CSysMusic::Instance()) {
            music = std::make_unique<CSysMusic>();
            music->Init();
        }
        sound = std::make_unique<CSoundPlayer>();
        sound->InitDirectSound(0, nullptr);
        sound->CreateChannels();
    }
    std::unique_ptr<CSysMusic> music;
    std::unique_ptr<CSoundPlayer> sound;
};

class KeyRoomPlayTest : public SongPlayFixture {
protected:
    // The player dances on seat 0.
    KeyRoomPlayTest() { SeatPlainPlayers(*room, &player, 1, 'k'); }
    ~KeyRoomPlayTest() override {
        // The play gives its keysounds back to the bank and its dancer to the stage before they go.
        ui.States().Release();
        room->seatPlayers[0] = nullptr;
        room->roomKind = 0;
        room->SetKeyMode(0);
    }

    // The key room of the Zantu keys, its first kind of play, with the song under its second number.
    void MakeKeyRoom(bool musicRecord) {
        room->roomKind = 2;
        room->variantSubKind = 0;
        room->monsterSongId = kSongTestNumber;
        room->songId = 99;  // the dance number is not the key room's
        room->startData.noteInfoAlt[0].clear();
        const NoteInfo& music = DemoSong().musicInfo;
        if (musicRecord) room->startData.noteInfoAlt[0].assign(music.bytes.begin(), music.bytes.end());
    }
    // Frames as the game runs them: the state's step, then the stage's (the finish waits for the
    // dancers' motions, which advance there).
    bool RunStageUntil(CallRef<bool()> done, int frames = 3000, uint32_t ms = 40) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame(ms);
            if (g_pSceneMgr) g_pSceneMgr->Update();
            if (done()) return true;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    // Into the play, which has loaded its song and told the server (4027).
    CStateGameplay* EnterPlay(int phase) {
        if (!ui.StartState()) return nullptr;
        ui.States().RequestState(CStateGameplay::STATE_ID);
        if (!RunUntil([&] { return Play() && Play()->GetPhase() == phase; })) return nullptr;
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        return peer.WaitDone() ? Play() : nullptr;
    }

    avatar_stage::AvatarStage stage;
    CPlayerInfo player;
    KeyRoomSoundBank bank;
};

// The song's number in the Zantu list: the second number in the key room, the room's own in a
// dance room played on the Zantu keys; with the list flag clear no record is chosen.
TEST_F(KeyRoomPlayTest, TheZantuKeysFindTheirSongByTheRoomsKind) {
    struct Case {
        const char* what;
        uint8_t kind, listFlag;
        int32_t songId, monsterSongId;
        bool found;
    };
    const Case cases[] = {
        {"key room", 2, 1, 99, kSongTestNumber, true},
        {"key room, dance number", 2, 1, kSongTestNumber, 99, false},
        {"dance room on the Zantu keys", 0, 1, kSongTestNumber, 99, true},
        {"list flag clear", 2, 0, 99, kSongTestNumber, false},
    };
    PlayModes modes;
    modes.keyType = 6;
    for (const Case& c : cases) {
        room->roomKind = c.kind;
        room->songListFlag = c.listFlag;
        room->songId = c.songId;
        room->monsterSongId = c.monsterSongId;
        const CSongEntry* song = GameplayFindSong(modes, *room);
        EXPECT_EQ(song != nullptr, c.found) << c.what;
    }
    room->songListFlag = 1;
}

TEST_F(KeyRoomPlayTest, TheZantuKeysSoundTheSongFromTheMusicContainerToItsEnd) {
    MakeKeyRoom(true);
    auto reports = std::make_shared<std::atomic<int>>(0);
    peer.Answer(4106, [reports](plat::CMsg&) {
        ++*reports;
        return std::vector<plat::CMsg>{};
    });
    CStateGameplay* play = EnterPlay(2);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->Modes().keyType, 6);
    CNewNote* note = play->GetNoteMgr()->Note();
    // The music container's samples are in the bank; the second bank's, which no background
    // event uses, is not.
    for (int slot : {0, 1, 2, 3, 4, 999}) EXPECT_TRUE(bank.sound->HasKeySound(slot)) << slot;
    EXPECT_FALSE(bank.sound->HasKeySound(1000));

    // The start notice: the song's first background sound starts the dance and sounds from the bank.
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunStageUntil([&] { return play->GetPhase() == 5; }, 600))
        << "phase " << play->GetPhase() << ", engine " << note->m_state;
    ASSERT_TRUE(RunStageUntil([&] { return bank.sound->LaneKeySound(9) != nullptr; }, 200));
    // The song runs out, reported segment by segment as the key room does, and the result opens.
    ASSERT_TRUE(RunStageUntil([&] { return note->m_state == 5; }));
    ASSERT_TRUE(RunStageUntil([&] { return play->ResultOwner().Dialog() != nullptr; }))
        << "phase " << play->GetPhase() << ", closing " << play->Song().closingPhase;
    EXPECT_GE(reports->load(), 2);
}

// A dance room played on the Zantu keys loads no note pictures: they belong to the key mode.
TEST_F(KeyRoomPlayTest, OutsideTheKeyModeTheZantuKeysLoadNoNotePictures) {
    MakeKeyRoom(true);
    room->roomKind = 0;
    room->songId = kSongTestNumber;
    room->SetKeyMode(6);
    CStateGameplay* play = EnterPlay(2);
    ASSERT_NE(play, nullptr);
    CNewNote* note = play->GetNoteMgr()->Note();
    EXPECT_EQ(play->GetNoteMgr()->SkinFile(), "");
    EXPECT_TRUE(note->m_noteImageSet1[0].empty());
    EXPECT_EQ(note->m_medicinePicture, 0u);
    EXPECT_NE(note->JudgeLineY(), 497);
}

// In the key mode (room kind 2, which the room screen keeps from the mode notice) the Zantu keys
// load the mode's skin, effect set, lane lights and shield icon, and the notes come down the seven
// lanes of its own board to its judgement line.
TEST_F(KeyRoomPlayTest, InTheKeyModeTheZantuKeysDrawTheirNotesOnTheirOwnBoard) {
    MakeKeyRoom(true);
    room->SetKeyMode(6);
    CStateGameplay* play = EnterPlay(2);
    ASSERT_NE(play, nullptr);
    CNewNote* note = play->GetNoteMgr()->Note();
    EXPECT_EQ(play->GetNoteMgr()->SkinFile(), "VRM_note_image_1.dgn");
    const std::vector<uint32_t>& skin = note->m_noteImageSet1[0];
    ASSERT_EQ(skin.size(), 340u);
    EXPECT_EQ(play->GetNoteMgr()->EffectSet().rfind("ZANTU_game_eft_", 0), 0u) << play->GetNoteMgr()->EffectSet();
    EXPECT_FALSE(note->Effects()->List(0).empty());
    EXPECT_NE(note->m_medicinePicture, 0u);
    EXPECT_EQ(note->JudgeLineY(), 497);
    // The seven lane lights close the board's picture list.
    ASSERT_GE(note->m_boardPics.size(), 7u);
    for (size_t i = note->m_boardPics.size() - 7; i < note->m_boardPics.size(); ++i) EXPECT_NE(note->m_boardPics[i], 0u) << i;

    NoteQuadRecorder rec;
    note->Playfield().SetQuadOps(&rec);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    auto isNote = [&](const NoteQuadCall& call) {
        return std::find(skin.begin(), skin.end(), call.picture) != skin.end();
    };
    // Each frame is drawn as the game draws it, after the step.
    auto drawn = [&] {
        ui.States().RenderState();
        return std::any_of(rec.calls.begin(), rec.calls.end(), isNote);
    };
    ASSERT_TRUE(RunStageUntil(drawn, 1200)) << "phase " << play->GetPhase() << ", engine " << note->m_state;
    for (int i = 0; i < 25; ++i) {  // a second of notes on their way down
        ui.Frame(40);
        ui.States().RenderState();
    }
    note->Playfield().SetQuadOps(nullptr);
    // The notes stand on the key mode's lanes.
    static const float kZantuLaneX[7] = {8, 36, 58, 86, 118, 146, 168};
    int notes = 0;
    for (const NoteQuadCall& call : rec.calls) {
        if (!isNote(call) || call.picture == skin[336]) continue;
        ++notes;
        EXPECT_NE(std::find(std::begin(kZantuLaneX), std::end(kZantuLaneX), call.x), std::end(kZantuLaneX)) << call.x;
    }
    EXPECT_GT(notes, 10);
    // Its own board is drawn, back and front, with the blinking line; the dance board is not.
    const uint32_t back = note->m_boardPics[29], front = note->m_boardPics[30];
    for (uint32_t board : {back, front}) {
        const std::vector<NoteQuadCall> drawn = rec.Of(board);
        ASSERT_FALSE(drawn.empty()) << board;
        EXPECT_EQ(drawn[0].x, 0.0f);
        EXPECT_EQ(drawn[0].rect.right, 236);
    }
    EXPECT_FALSE(rec.Of(note->m_boardPics[31]).empty() && rec.Of(note->m_boardPics[32]).empty());
    for (size_t dance = 0; dance < 4; ++dance) EXPECT_TRUE(rec.Of(note->m_boardPics[dance]).empty()) << dance;
}

// Without the second record the music cannot be checked: the play goes back to the room and
// says why.
TEST_F(KeyRoomPlayTest, WithoutTheMusicRecordTheKeyRoomsPlayGoesBackToTheRoom) {
    MakeKeyRoom(false);
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateGameplay::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateGameplay::STATE_ID; }));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kKeyRoomRoomState; }));
    const CNoticeDlg* box = ui.Mgr().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->GetText().find("no check record for the music"), std::string::npos) << box->GetText();
}

TEST_F(KeyRoomPlayTest, TheReversedKeysWaitForTheRoomsBlockAndPlayTheNotesItNames) {
    room->SetKeyMode(2);
    ResetGlobalRandom();
    CStateGameplay* play = EnterPlay(1);
    ASSERT_NE(play, nullptr);
    CNewNote* note = play->GetNoteMgr()->Note();
    const CNewNote::ReverseBlock own = note->ReverseExchangeBlock();
    ASSERT_EQ(note->m_reverseCount, 20);
    EXPECT_EQ(own[20], CNewNote::REVERSE_BLOCK_END);

    // The start notice asks for the own picks, all 60 values; the play still waits.
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow() + 7));
    {
        ExpectBuilder input = peer.Expect(CStateGameplay::MSG_PLAY_INPUT_REQ);
        for (uint16_t value : own) input.U16(value);
    }
    RunUntil([&] { return peer.Done(); });
    ASSERT_TRUE(peer.WaitDone()) << "phase " << play->GetPhase();
    ui.Frames(10);
    EXPECT_EQ(play->GetPhase(), 1);

    // The room's block: three of the own picks in its order, a note number no cell holds, the
    // end, and a value after it. The play is ready again (4027) and takes the three.
    CNewNote::ReverseBlock room{};
    room.fill(CNewNote::REVERSE_BLOCK_END);
    room[0] = own[2];
    room[1] = own[0];
    room[2] = 900;
    room[3] = own[5];
    room[5] = own[1];
    peer.Send(KeyRoomBlockMsg(room));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 2; }));
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(note->m_reversePicks, (std::vector<uint16_t>{own[2], own[0], own[5]}));

    // The next notice starts the intro: the notes the room named are marked, no other.
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunStageUntil([&] { return note->m_reverseMarked == 1; }, 600)) << "phase " << play->GetPhase();
    auto marked = [&](uint16_t pick) {
        const NoteCell& cell = note->m_noteCells[pick];
        return note->IsReversed(cell.measure * 192 + cell.tick, cell.channel);
    };
    for (uint16_t pick : {own[0], own[2], own[5]}) EXPECT_TRUE(marked(pick)) << pick;
    for (uint16_t pick : {own[1], own[3]}) EXPECT_FALSE(marked(pick)) << pick;
    // A late block changes nothing; the song runs to its result.
    peer.Send(KeyRoomBlockMsg(own));
    ASSERT_TRUE(RunStageUntil([&] { return note->m_state == 5; }));
    EXPECT_FALSE(marked(own[1]));
    ASSERT_TRUE(RunStageUntil([&] { return play->ResultOwner().Dialog() != nullptr; }));
}
