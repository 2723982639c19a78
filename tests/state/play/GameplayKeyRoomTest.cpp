// The key room's plays through the session and a scripted server. On the Zantu keys (key type
// 6) the song sounds from its music container, which the key-mode start's second record checks;
// the reversed keys (key type 2) wait behind the loading picture until the room's block of
// reversed notes has come back for the own picks, and play the notes that block names.
#include <gtest/gtest.h>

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
#include "ScriptedPeer.h"
#include "SongPlayFixture.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "system/InstanceMgr.h"
#include "system/SceneMgr.h"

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
        room->roomVariant = 0;
        room->SetKeyMode(0);
    }

    // The key room of the Zantu keys, its first kind of play, with the song under its second number.
    void MakeKeyRoom(bool musicRecord) {
        room->roomVariant = 2;
        room->variantSubKind = 0;
        room->secondSongId = kSongTestNumber;
        room->songId = 99;  // the dance number is not the key room's
        room->startData.noteInfoAlt[0].clear();
        const NoteInfo& music = DemoSong().musicInfo;
        if (musicRecord) room->startData.noteInfoAlt[0].assign(music.bytes.begin(), music.bytes.end());
    }
    // Frames as the game runs them: the state's step, then the stage's (the finish waits for the
    // dancers' motions, which advance there).
    bool RunStageUntil(const std::function<bool()>& done, int frames = 3000, uint32_t ms = 40) {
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
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        if (!RunUntil([&] { return Play() && Play()->GetPhase() == phase; })) return nullptr;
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
        uint8_t variant, listFlag;
        int32_t songId, secondSongId;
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
        room->roomVariant = c.variant;
        room->songListFlag = c.listFlag;
        room->songId = c.songId;
        room->secondSongId = c.secondSongId;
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
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 2; }));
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
