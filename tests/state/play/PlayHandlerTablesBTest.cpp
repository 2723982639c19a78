// One table per play message handler, for the messages from 4047 to 58002: each row is a message
// as the server sends it, what the play keeps and shows afterwards, and what the client sends.
// Rows run in order through the play's own message entry on a loaded play screen (four seated
// players, the own one on seat 0, seats 4 and 5 empty); a row names only what changes, and every
// other value of the snapshot must stay as it was. Damaged or out-of-range messages change nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "AvatarFixture.h"
#include "ByteWriter.h"
#include "AvatarStageFixture.h"
#include "ControlLookup.h"
#include "DancerFixture.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "SongPlayFixture.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteGemRows.h"
#include "note/NoteMgr.h"
#include "scene/Dancer.h"
#include "state/play/GameplayReplies.h"
#include "state/play/StateGameplay.h"
#include "state/social/SocialInviteReplies.h"
#include "store/MonsterHuntMgr.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"

namespace htB {

// The client sends it straight after the handler returns, so a message the row does not name would
// reach the peer ahead of it. Rows with an empty sent list rely on this to show that nothing was
// sent.
constexpr uint16_t kHtBMarker = 65000;  // sent by the test after each row: what came before it is the row's
constexpr int kHtBSeated = 4;

// Message bodies, field by field, little-endian.
CByteWriter B() { return {}; }

// What the handlers of this file may change, by slot where the play keeps it by slot.
struct HtB_View {
    // Six entries even though four players sit, so a write to the slot of an empty seat shows up
    // too. Rows index the slot arrays through Slot(seat), not by the seat number in the message.
    std::array<uint8_t, 6> specialActive{}, peerFrom{}, peerTo{}, peerLevel{}, itemKind{}, itemKind2{}, seatCaught{};
    // The drum special's segments are wider than a byte: one row expects an end of 258, which a
    // uint8_t would turn into 2.
    std::array<uint32_t, 6> specialFirst{}, specialLast{}, peerMs{}, peerStart{};
    uint8_t itemPending = 0, itemUserSeat = 0, catchPending = 0, catchSucceeded = 0, attackBlocked = 0, monsterState = 0;
    uint8_t defenceCount = 0;
    // Both are compared for equality with a time read once before the rows run, so the local clock
    // must give the same value through the whole table.
    uint32_t itemStamp = 0, catchTimer = 0;
    // Stored as signed because some rows expect negative values: -1 for endless balls, -3 as a
    // play value and -1 as a card count.
    int32_t huntBalls = 0, playValue = 0, reviveCards = 0, ownLife = 0, blink = 0;
    size_t gems = 0;
    std::array<std::string, 2> vows;
    std::array<std::string, 5> intimacyNames;
    std::array<int32_t, 5> intimacyLevels{};
    // One line per control, name first, then its state. SetControl edits these lines in place, so
    // name and state must stay divided by a single space.
    std::string controls;
};

// Joins the values with spaces. The unary plus turns a uint8_t into an int; without it the stream
// would print the byte as a character, and a 0 would be an unreadable NUL in the failure text.
template <typename T, size_t N>
std::string HtB_List(const std::array<T, N>& values) {
    std::ostringstream out;
    for (const T& v : values) out << +v << ' ';
    return out.str();
}

// Turns a snapshot into the text that Run compares, so a mismatch prints the whole state with
// labels. A field added to HtB_View has to be written here as well, or a change in it goes
// unnoticed.
std::string HtB_Describe(const HtB_View& v) {
    std::ostringstream out;
    out << "specialActive " << HtB_List(v.specialActive) << "\nspecialFirst " << HtB_List(v.specialFirst)
        << "\nspecialLast " << HtB_List(v.specialLast) << "\npeerMs " << HtB_List(v.peerMs) << "\npeerFrom "
        << HtB_List(v.peerFrom) << "\npeerTo " << HtB_List(v.peerTo) << "\npeerStart " << HtB_List(v.peerStart)
        << "\npeerLevel " << HtB_List(v.peerLevel) << "\nitemKind " << HtB_List(v.itemKind) << "\nitemKind2 "
        << HtB_List(v.itemKind2) << "\nitemPending " << +v.itemPending << " stamp " << v.itemStamp << " user "
        << +v.itemUserSeat << "\ncatch pending " << +v.catchPending << " succeeded " << +v.catchSucceeded << " timer "
        << v.catchTimer << " blocked " << +v.attackBlocked << " monster " << +v.monsterState << " seats "
        << HtB_List(v.seatCaught) << " balls " << v.huntBalls << "\nplayValue " << v.playValue << " revive cards "
        << v.reviveCards << " defence " << +v.defenceCount << " life " << v.ownLife
        << " gems " << v.gems << " blink " << v.blink << "\nvows [" << v.vows[0] << "] [" << v.vows[1] << "]\nintimacy ";
    for (size_t i = 0; i < v.intimacyNames.size(); ++i) out << "[" << v.intimacyNames[i] << " " << v.intimacyLevels[i] << "]";
    out << "\n" << v.controls;
    return out.str();
}

// Capture skips a name that the loaded screen does not have, so the list can serve all play modes.
// A row that then tries to change such a line fails in SetControl.
const char* const kHtBControls[] = {"avttarget0", "avttarget1", "avttarget2", "avttarget3", "avttarget4", "avttarget5",
                                    "itemavtar",  "shanbi",     "fantan",     "winItemshanbi", "winItemfantan"};

// One step of a table. Rows share one running play, so what a row stores is the starting state of
// the next one, and moving a row can change what the later ones must expect.
struct HtB_Row {
    const char* name;
    CByteWriter bytes;
    std::function<void(HtB_View&)> change;  // empty: nothing stored, nothing shown
    std::vector<uint16_t> sent = {};        // the ids the client sends, in order
    // Runs before the first snapshot, so what it sets counts as already there and is not taken for
    // an effect of the message.
    std::function<void(CStateGameplay&)> before = {};  // the play as the row finds it
};

// A loaded play screen of four seated players with the server on a scripted peer.
class PlayHandlerTablesB : public SongPlayFixture {
protected:
    // The play is released first, while the players it works with still exist. The seats are then
    // cleared because they point into `seated`, a member of this class that is destroyed before
    // the base fixture. The room settings go back to zero so that no mode set by a test stays
    // behind.
    ~PlayHandlerTablesB() override {
        ui.States().Release();
        for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
        room->playRoomType = 0;
        room->gameMode = 0;
        room->SetKeyMode(0);
        room->showTime = 0;
        world->players->ownPlayer = nullptr;
    }


    // Into the play of the room as set, to the end of its loading; segments of 4000 ms from a
    // routine of ten segments of four units.
    void Enter() {
        // A test may have built the stage already, as the catch ball test does before it sets up
        // its hunt. Building it again here would destroy the stage that setup was made on.
        if (!stage) stage.emplace();
        SongTestWriteRoutine(10);
        SeatPlainPlayers(*room, seated.data(), kHtBSeated, 'b');
        room->ownSeat = 0;
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateGameplay::STATE_ID);
        // Rows need the finished screen: the dancers, notes and controls that Capture reads come
        // with loading. The wait gives up after its limit, so a load that hangs fails the test
        // instead of blocking it.
        ASSERT_TRUE(SongTestRunUntil(ui, [&] { return Play() && Play()->GetPhase() == 2; }, 600));
        // The ready request ends the loading. Taking it off the peer here keeps it from being
        // counted among the messages of the first row.
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
        CStateGameplay* play = Play();
        ASSERT_EQ(play->GetDancerCount(), kHtBSeated);
        play->SetSegmentTiming(1000, 0);
        // Indexed by special level. With 4000 ms segments, level 0 lasts two segments, level 1
        // three and level 2 four and a half.
        play->SongState().specialLengths = {8000, 12000, 18000};
        // The standings rows in seat order, so each dancer's row picture can be read.
        for (uint8_t seat = 0; seat < kHtBSeated; ++seat) play->Score().rowOfSlot[play->SeatToSlot(seat)] = seat;
        // The item pictures as the picture manager would load them (handles 100 + kind), so each
        // row picture tells its kind.
        auto& pictures = const_cast<GameplayPanels&>(play->GetPanels()).itemPictures;
        // Kind 4 becomes handle 104 and kind 13 becomes 113. No kind gets 0, which Capture writes
        // for a row without a picture.
        for (size_t kind = 0; kind < pictures.size(); ++kind) pictures[kind].handle = static_cast<uint32_t>(100 + kind);
    }

    // Valid only after Enter, since it asks the running play. State arrays take the slot; control
    // names and message bytes take the seat.
    uint8_t Slot(uint8_t seat) { return Play()->SeatToSlot(seat); }
    uint32_t Pic(uint8_t kind) { return Play()->GetPanels().itemPictures[kind].handle; }

    // Reads the state from the places that keep it: the replies, the score, the hunt manager, the
    // own player and dancer, the notes, the room and the controls on screen. It changes nothing,
    // so Run can call it before and after a message.
    HtB_View Capture() {
        CStateGameplay& play = *Play();
        const GameplayReplyState& r = play.Replies();
        HtB_View v;
        v.specialActive = r.specialActive;
        v.specialFirst = r.specialFirstSegment;
        v.specialLast = r.specialLastSegment;
        v.peerMs = r.peerSpecialMs;
        v.peerFrom = r.peerSpecialFrom;
        v.peerTo = r.peerSpecialTo;
        v.peerStart = r.peerSpecialStart;
        v.peerLevel = r.peerSpecialLevel;
        v.itemKind = r.itemKind;
        v.itemKind2 = r.itemKind2;
        v.itemPending = play.Score().itemPending;
        v.itemStamp = play.Score().itemStamp;
        v.itemUserSeat = play.Score().itemUserSeat;
        v.catchPending = r.catchPending;
        v.catchSucceeded = r.catchSucceeded;
        v.catchTimer = r.catchTimer;
        v.attackBlocked = r.attackBlocked;
        v.monsterState = r.monsterState;
        v.seatCaught = r.seatCaught;
        // Plays without a monster hunt have no manager and record 0 balls, which then has to stay
        // 0.
        v.huntBalls = CMonsterHuntMgr::Instance() ? CMonsterHuntMgr::Instance()->GetBallCount() : 0;
        v.playValue = r.playValue;
        // The first item counter holds the revive cards. Until a test sets the own player this
        // stays 0, so tests about the cards set it after Enter.
        if (const CPlayerInfo* own = world->players->GetOwnPlayer()) v.reviveCards = own->itemCounts[0];
        v.defenceCount = r.defenceItemCount;
        v.ownLife = play.GetOwnDancer() ? play.GetOwnDancer()->life : 0;
        // Without notes both blink and gems keep their zero defaults.
        if (CNewNote* note = play.GetNoteMgr() ? play.GetNoteMgr()->Note() : nullptr) {
            v.blink = note->Blinking() ? 1 : 0;
            // Adds up the gems of all rows. A snapshot therefore tells how many were added but not
            // in which row they landed.
            for (int row = 0; row < CNoteGemRows::ROWS; ++row) v.gems += note->Gems().Row(row).size();
        }
        v.vows = r.weddingVows;
        for (size_t i = 0; i < v.intimacyNames.size(); ++i) {
            v.intimacyNames[i] = room->intimacyNames[i];
            v.intimacyLevels[i] = room->intimacyValues[i];
        }
        std::ostringstream controls;
        for (const char* name : kHtBControls)
            if (const Ctl2D::CCtlBase* c = FindControl(name)) controls << name << (c->IsShown() ? " shown" : " hidden") << (c->IsDisabled() ? " disabled\n" : "\n");
        for (int row = 0; row < 6; ++row) {
            const auto* still = dynamic_cast<const Ctl2D::CCtlStatic*>(FindControl("item" + std::to_string(row)));
            // A control that is missing or of another type gives no line at all, while one without
            // frames gives picture 0, so the two cases stay apart in the text.
            const std::vector<PicRecord> frames = still ? still->GetFrames() : std::vector<PicRecord>{};
            if (still) controls << "item" << row << " picture " << (frames.empty() ? 0u : frames[0].handle) << "\n";
        }
        // The ball label exists only on some screens, such as the hunt, so its line is optional as
        // well.
        if (const auto* balls = dynamic_cast<const Ctl2D::CCtlLabel*>(FindControl("catchball_amount")))
            controls << "catchball_amount " << balls->GetText() << "\n";
        v.controls = controls.str();
        return v;
    }

    // A control line of the snapshot as the play would show it.
    static void SetControl(HtB_View& v, const std::string& line) {
        // Keeps the space after the name, so "item1 " cannot match a longer name that begins the
        // same way.
        const std::string name = line.substr(0, line.find(' ') + 1);
        // The name must begin a line: either the first one, or one right after a line break.
        // Otherwise "shanbi " would also be found inside "winItemshanbi ".
        size_t at = v.controls.rfind(name, 0) == 0 ? 0 : v.controls.find("\n" + name);
        // A fatal assertion leaves only this helper, not the test; Run checks for the failure
        // after the row's change and stops there.
        ASSERT_NE(at, std::string::npos) << name;
        // Steps over the line break that the search included, so the replacement starts at the
        // name.
        if (at != 0) ++at;
        // Replaces up to the line's end and keeps the break. The new line must give the full
        // state: "shanbi shown" also claims that the button is enabled, because a disabled one
        // would end in " disabled".
        v.controls.replace(at, v.controls.find('\n', at) - at, line);
    }
    void ShowRowPicture(HtB_View& v, uint8_t seat, uint8_t kind) {
        SetControl(v, "item" + std::to_string(seat) + " picture " + std::to_string(Pic(kind)));
    }
    // Only the item view of `seat` shows, with the item marker.
    static void ShowOnlyView(HtB_View& v, int seat) {
        // Names all six views, so a view left open by an earlier row must be hidden again when
        // another target is hit.
        for (int s = 0; s < 6; ++s) SetControl(v, "avttarget" + std::to_string(s) + (s == seat ? " shown" : " hidden"));
        SetControl(v, "itemavtar shown");
    }

    // Plays a table in order. For each row it prepares the play, takes a snapshot, applies the
    // row's change to a copy, scripts the peer, hands the message to the play and compares the new
    // snapshot with the copy. Whatever the row leaves out is thereby checked to be unchanged.
    void Run(const std::vector<HtB_Row>& rows, uint16_t id) {
        for (const HtB_Row& row : rows) {
            SCOPED_TRACE(row.name);
            if (row.before) row.before(*Play());
            const HtB_View before = Capture();
            // The expectation starts as a copy of the state found, so a row with no change demands
            // that the whole snapshot stays equal.
            HtB_View expected = before;
            if (row.change) row.change(expected);
            // Stops when a change named a control that is not on the screen, since the expected
            // text would be wrong.
            if (HasFatalFailure()) return;
            // Scripted before the message is handled, in the order the client has to send them,
            // with the marker last.
            for (uint16_t sent : row.sent) peer.Expect(sent).AndMore();
            peer.Expect(kHtBMarker);
            plat::CMsg msg(id);
            if (const std::string& body = row.bytes.Data(); !body.empty()) msg.WriteData(body.data(), body.size());
            // Despite its name this leaves the written body in place: the revive card test calls
            // it in the same spot and its handler still reads the two cards.
            msg.Clear();
            // Handled directly on this thread, not through the network, so anything the handler
            // sends is already on its way before the marker follows.
            Play()->OnMessage(msg);
            SendToServer(plat::CMsg(kHtBMarker), 0);
            // The client's sending needs the session to be pumped, so the wait runs the UI loop
            // until the peer has seen the marker.
            ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
            ASSERT_TRUE(peer.WaitDone());
            EXPECT_EQ(HtB_Describe(Capture()), HtB_Describe(expected));
        }
    }

    // The room's seats hold pointers to these, so the array must not move or go away while a play
    // is open. Only the first four are seated.
    std::array<CPlayerInfo, 6> seated{};
    std::optional<avatar_stage::AvatarStage> stage;
    FakeDancerMotions motions;
};

std::function<void(CStateGameplay&)> HtB_Phase(int phase) {
    // Captures the phase by value because the function runs later, from the row table, when the
    // argument is long gone.
    return [phase](CStateGameplay& play) { play.SetPhase(phase); };
}

// The phase, with the own notes no longer blinking from an earlier item.
std::function<void(CStateGameplay&)> HtB_Calm(int phase) {
    // Blinking stays on after an item hits the own player. Without switching it off, a row that
    // must not blink would start at 1 and a wrong new blink would not show.
    return [phase](CStateGameplay& play) {
        play.SetPhase(phase);
        if (CNewNote* note = play.GetNoteMgr() ? play.GetNoteMgr()->Note() : nullptr) note->SetBlink(false);
    };
}

TEST_F(PlayHandlerTablesB, SpecialDanceNtf4047) {
    // Room settings are made before Enter, because the play is built from the room as it finds it.
    room->showTime = 1;
    Enter();
    const uint8_t s2 = Slot(2), s3 = Slot(3);
    const std::vector<HtB_Row> rows = {
        {"a peer's special covers its segments up to its level's length",
         B().U32(0).U8(2).U8(1).U8(3).U8(0),
         [&](HtB_View& v) {
             // The message gives seat 2, start 1, count 3 and level 0. The end is 1 + 3 = 4, and
             // the three segments would last 12000 ms, so the level's 8000 ms is the limit.
             v.peerFrom[s2] = 1;
             v.peerTo[s2] = 4;
             v.peerMs[s2] = 8000;
             v.peerLevel[s2] = 0;
         }},
        {"a second special is measured anew, not added to the first",
         B().U32(0).U8(2).U8(1).U8(3).U8(1),
         [&](HtB_View& v) {
             // Same three segments at level 1: 12000 ms, both by length and by level. Adding to
             // the first special would have given 20000.
             v.peerMs[s2] = 12000;
             v.peerLevel[s2] = 1;
         }},
        {"a refusal carries nothing more", B().U32(1), nullptr},
        {"the own special was applied when it began", B().U32(0).U8(0).U8(1).U8(3).U8(0), nullptr},
        {"an empty seat has no dancer", B().U32(0).U8(5).U8(1).U8(3).U8(0), nullptr},
        {"seat 6 is a watcher", B().U32(0).U8(6).U8(1).U8(3).U8(0), nullptr},
        {"seat 255", B().U32(0).U8(255).U8(1).U8(3).U8(0), nullptr},
        {"a level outside 0 to 2", B().U32(0).U8(3).U8(1).U8(3).U8(3), nullptr},
        {"short: the level missing", B().U32(0).U8(3).U8(1).U8(3), nullptr},
        {"long", B().U32(0).U8(3).U8(1).U8(3).U8(0).U8(0), nullptr},
        {"a refusal with fields after it", B().U32(1).U8(3).U8(1).U8(3).U8(0), nullptr},
        {"empty", B(), nullptr},
        {"an end past segment 255 stops there instead of wrapping before the start",
         B().U32(0).U8(3).U8(250).U8(10).U8(0),
         [&](HtB_View& v) {
             // 250 + 10 is 260, which a byte would turn into 4, before the start; the end is held
             // at 255 instead. The routine has only ten segments, so no length is stored and seat
             // 3 keeps its 0 ms.
             v.peerFrom[s3] = 250;
             v.peerTo[s3] = 255;
         }},
        {"a special on the last segment covers nothing: the old length goes, the old level stays",
         B().U32(0).U8(2).U8(9).U8(1).U8(2),
         [&](HtB_View& v) {
             // Segment 9 is the last of the ten, counted from 0. The end 9 + 1 = 10 is stored, but
             // the length drops from 12000 to 0, and the level stays 1 although the message says
             // 2.
             v.peerFrom[s2] = 9;
             v.peerTo[s2] = 10;
             v.peerMs[s2] = 0;
         }},
    };
    Run(rows, GAMEPLAY_MSG_SPECIAL_DANCE);
}

TEST_F(PlayHandlerTablesB, ItemUseNtf4049) {
    // Set before Enter so that the play starts as an item battle; the assertion below makes sure
    // the mode was taken over.
    room->gameMode = 5;
    Enter();
    ASSERT_EQ(Play()->Modes().playMode, 5);
    // Enter stops in phase 2, but items count only in phase 5, the dancing phase. Later rows
    // change the phase and have to set it back.
    Play()->SetPhase(5);
    const uint8_t s1 = Slot(1), s2 = Slot(2);
    // Read once and used by two rows far apart in the table.
    const uint32_t now = SongTestLocalNow();
    const std::vector<HtB_Row> rows = {
        {"kind 0 hits the own player as kind 8, timed from now by its user",
         B().U8(3).U8(0).U8(0).U8(0),
         [&](HtB_View& v) {
             // The bytes are user 3, target 0, kind 0, flag 0. The kind is stored as 8, and
             // nothing is put on the own dancer's row: a hit on the own player waits as pending.
             v.blink = 1;
             v.itemPending = 8;
             v.itemStamp = now;
             v.itemUserSeat = 3;
         }},
        {"the own item hits seat 2: its view shows and its dancer carries the kind",
         B().U8(0).U8(2).U8(4).U8(0),
         [&](HtB_View& v) {
             // With user 0 and flag 0 the view opens for seat 2. The kind goes to the dancer's
             // slot, while the picture, handle 104, goes to the row of the seat.
             ShowOnlyView(v, 2);
             v.itemKind[s2] = 4;
             ShowRowPicture(v, 2, 4);
         }},
        {"flag 1: the dancer carries it, no view",
         B().U8(0).U8(1).U8(5).U8(1),
         [&](HtB_View& v) {
             // The view of seat 2 from the row before stays open, since flag 1 leaves the views
             // alone.
             v.itemKind[s1] = 5;
             ShowRowPicture(v, 1, 5);
         }},
        {"a 20-second kind stores nothing on the target; its row keeps its picture", B().U8(3).U8(2).U8(13).U8(1), nullptr},
        {"a 20-second kind at the own player does not blink", B().U8(3).U8(0).U8(13).U8(0), nullptr, {}, HtB_Calm(5)},
        {"a seat without a dancer", B().U8(1).U8(4).U8(4).U8(1), nullptr},
        {"target seat 6", B().U8(1).U8(6).U8(4).U8(1), nullptr},
        {"target seat 255 from the own player", B().U8(0).U8(255).U8(4).U8(0), nullptr},
        {"user seat 255 at the own player", B().U8(255).U8(0).U8(4).U8(0), nullptr, {}, HtB_Calm(5)},
        {"kind 16 is no item", B().U8(1).U8(0).U8(16).U8(0), nullptr},
        {"short", B().U8(1).U8(0).U8(4), nullptr},
        {"long", B().U8(1).U8(0).U8(4).U8(0).U8(0), nullptr},
        {"outside the dancing phase", B().U8(1).U8(0).U8(4).U8(0), nullptr, {}, HtB_Calm(4)},
        {"back in the dancing phase: a plain kind at the own player",
         B().U8(1).U8(0).U8(4).U8(0),
         [&](HtB_View& v) {
             // The earlier pending kind 8 from user 3 is replaced by kind 4 from user 1, so the
             // last hit wins. The phase is set to 5 again because the row before left it at 4.
             v.blink = 1;
             v.itemPending = 4;
             v.itemStamp = now;
             v.itemUserSeat = 1;
         },
         {}, HtB_Phase(5)},
    };
    Run(rows, GAMEPLAY_MSG_ITEM_USE);
}

TEST_F(PlayHandlerTablesB, ItemShowNtf4053) {
    room->gameMode = 5;
    Enter();
    Play()->SetPhase(5);
    const uint8_t s1 = Slot(1), s2 = Slot(2), s3 = Slot(3);
    const std::vector<HtB_Row> rows = {
        {"another player's item on seat 2",
         B().U8(1).U8(2).U8(4).U8(0),
         [&](HtB_View& v) {
             // The user is seat 1, not the own player, so the dancer and its row change but no
             // view opens.
             v.itemKind[s2] = 4;
             ShowRowPicture(v, 2, 4);
         }},
        {"kind 0 stands for 8 on the dancer",
         B().U8(1).U8(3).U8(0).U8(1),
         [&](HtB_View& v) {
             // The stored kind and the picture agree: both use 8, which gives handle 108.
             v.itemKind[s3] = 8;
             ShowRowPicture(v, 3, 8);
         }},
        {"on the own seat nothing blinks and nothing waits", B().U8(1).U8(0).U8(5).U8(0), nullptr, {}, HtB_Calm(5)},
        {"the own hit shows the target's view",
         B().U8(0).U8(2).U8(6).U8(0),
         [&](HtB_View& v) {
             // The picture of seat 2 goes from handle 104 to 106, so a new item replaces the one
             // the dancer carried.
             ShowOnlyView(v, 2);
             v.itemKind[s2] = 6;
             ShowRowPicture(v, 2, 6);
         }},
        {"the own hit of kind 0: the view takes it as it came, the dancer as 8",
         B().U8(0).U8(1).U8(0).U8(0),
         [&](HtB_View& v) {
             // The view moves from seat 2 to seat 1. The snapshot tells which view is open but not
             // what it holds, so only the dancer's kind 8 can be checked here.
             ShowOnlyView(v, 1);
             v.itemKind[s1] = 8;
             ShowRowPicture(v, 1, 8);
         }},
        {"a 20-second kind stores nothing", B().U8(1).U8(3).U8(14).U8(0), nullptr},
        {"target seat 6", B().U8(1).U8(6).U8(4).U8(0), nullptr},
        {"user seat 255", B().U8(255).U8(2).U8(7).U8(0), nullptr},
        {"kind 200", B().U8(0).U8(3).U8(200).U8(0), nullptr},
        {"short", B().U8(1).U8(2), nullptr},
        {"long", B().U8(1).U8(2).U8(4).U8(0).U8(9), nullptr},
        {"outside the item battle's dancing phase", B().U8(1).U8(2).U8(7).U8(0), nullptr, {}, HtB_Phase(6)},
    };
    Run(rows, GAMEPLAY_MSG_ITEM_SHOW);
}

TEST_F(PlayHandlerTablesB, ItemEndNtf4051) {
    room->gameMode = 5;
    Enter();
    Play()->SetPhase(5);
    const uint8_t s0 = Slot(0), s2 = Slot(2);
    // Gives seat 2 one item of both sorts and the own dancer a plain one before a row. Accepted
    // rows clear one of them, so without this setup the later rows would find nothing left that a
    // wrong message could end.
    auto carrying = [&](CStateGameplay& play) {
        play.SetPhase(5);
        play.ReplyState().itemKind[s2] = 4;
        play.ReplyState().itemKind2[s2] = 13;
        // The own dancer carries the same kind as seat 2, so an end message for seat 0 that
        // cleared it would be seen.
        play.ReplyState().itemKind[s0] = 4;
    };
    const std::vector<HtB_Row> rows = {
        {"a plain kind ends the plain item; the row shows the 20-second one",
         B().U8(2).U8(4),
         [&](HtB_View& v) {
             // With the plain item gone, kind 13 is left and the row shows handle 113. When both
             // are carried the 20-second one is shown too, as the kind 0 row expects.
             v.itemKind[s2] = 0;
             ShowRowPicture(v, 2, 13);
         },
         {}, carrying},
        {"a 20-second kind ends the 20-second item; the row shows the plain one",
         B().U8(2).U8(15),
         [&](HtB_View& v) {
             // Kind 15 ends the carried 13: the kind only tells which of the two sorts ends and
             // need not match the one carried. The plain 4 then shows as handle 104.
             v.itemKind2[s2] = 0;
             ShowRowPicture(v, 2, 4);
         },
         {}, carrying},
        {"kind 0 ends nothing",
         B().U8(2).U8(0),
         [&](HtB_View& v) { ShowRowPicture(v, 2, 13); },
         {}, carrying},
        {"the own item ended on the own screen", B().U8(0).U8(4), nullptr, {}, carrying},
        {"a seat without a dancer", B().U8(4).U8(4), nullptr, {}, carrying},
        {"seat 6", B().U8(6).U8(4), nullptr, {}, carrying},
        {"seat 255", B().U8(255).U8(13), nullptr, {}, carrying},
        {"kind 16", B().U8(2).U8(16), nullptr, {}, carrying},
        {"short", B().U8(2), nullptr, {}, carrying},
        {"long", B().U8(2).U8(4).U8(0), nullptr, {}, carrying},
        {"outside the dancing phase", B().U8(2).U8(4), nullptr, {}, [&](CStateGameplay& play) {
             // The order matters, because carrying sets phase 5 itself and would undo the 4 if it
             // came last.
             carrying(play);
             play.SetPhase(4);
         }},
    };
    Run(rows, GAMEPLAY_MSG_ITEM_END);
}

TEST_F(PlayHandlerTablesB, DefenceItemNtf4055) {
    room->gameMode = 5;
    Enter();
    // Kind 2 is tied to the shanbi controls and kind 3 to the fantan ones. The choice lasts into
    // the following rows until another row sets it.
    auto dodge = [](CStateGameplay& play) { play.ReplyState().defenceItemKind = 2; };
    auto rebound = [](CStateGameplay& play) { play.ReplyState().defenceItemKind = 3; };
    const std::vector<HtB_Row> rows = {
        {"the count told before the notes start enables the dodge",
         B().U8(0).U8(2).U8(3),
         [&](HtB_View& v) {
             // The bytes are seat 0, kind 2, count 3. The play is still in phase 2 here, so the
             // count is taken as a starting stock: the button is enabled and no window opens.
             v.defenceCount = 3;
             SetControl(v, "shanbi shown");
         },
         {}, dodge},
        {"one used: its window shows and the button waits disabled",
         B().U8(0).U8(2).U8(2),
         [&](HtB_View& v) {
             // The same message in phase 5 means that one was used, so the window opens and the
             // button is disabled. The own kind is still 2 from the first row.
             v.defenceCount = 2;
             SetControl(v, "winItemshanbi shown");
             SetControl(v, "shanbi shown disabled");
         },
         {}, HtB_Phase(5)},
        {"a kind that is not the own one only sets the count", B().U8(0).U8(3).U8(1), [](HtB_View& v) { v.defenceCount = 1; }},
        {"another seat's count", B().U8(1).U8(2).U8(0), nullptr},
        {"seat 255", B().U8(255).U8(2).U8(0), nullptr},
        {"short", B().U8(0).U8(2), nullptr},
        {"long", B().U8(0).U8(2).U8(0).U8(0), nullptr},
        {"the rebound used",
         B().U8(0).U8(3).U8(0),
         [&](HtB_View& v) {
             // The phase is still 5. The shanbi window opened earlier is not named here, so it
             // must stay as it was.
             v.defenceCount = 0;
             SetControl(v, "winItemfantan shown");
             SetControl(v, "fantan shown disabled");
         },
         {}, rebound},
    };
    Run(rows, GAMEPLAY_MSG_DEFENCE_ITEM);
}

TEST_F(PlayHandlerTablesB, PlayValueNtf4071) {
    Enter();
    // The body is exactly one byte and a signed 32-bit value. Any other length leaves the value of
    // the last good row, -3, in place.
    const std::vector<HtB_Row> rows = {
        {"the value is kept, the byte before it dropped", B().U8(9).S32(7), [](HtB_View& v) { v.playValue = 7; }},
        {"a negative value", B().U8(0).S32(-3), [](HtB_View& v) { v.playValue = -3; }},
        {"short", B().U8(0).U16(5), nullptr},
        {"long", B().U8(0).S32(5).U8(1), nullptr},
        {"empty", B(), nullptr},
    };
    Run(rows, GAMEPLAY_MSG_PLAY_VALUE);
}

TEST_F(PlayHandlerTablesB, DrumSpecialEcho4072) {
    // The drum special needs key mode 4 before the play is built; the assertion below confirms
    // that the play took it.
    room->SetKeyMode(4);
    Enter();
    ASSERT_EQ(Play()->Modes().keyType, 4);
    const uint8_t s1 = Slot(1), s2 = Slot(2), s3 = Slot(3);
    const std::vector<HtB_Row> rows = {
        // The sender counted its current segment and its last one: it ends at its last, as the
        // own special does.
        {"a peer's special from segment 3 over four segments ends at segment 5",
         B().U32(0).U8(2).U8(3).U8(4),
         [&](HtB_View& v) {
             // The end is first + count - 2, here 3 + 4 - 2 = 5.
             v.specialActive[s2] = 1;
             v.specialFirst[s2] = 3;
             v.specialLast[s2] = 5;
             v.peerMs[s2] = 12000;
         }},
        {"a count of 1 ends at its first segment",
         B().U32(0).U8(3).U8(2).U8(1),
         [&](HtB_View& v) {
             // The same sum gives 2 + 1 - 2 = 1, before the start, so the end is raised to the
             // first segment, 2. The length is 12000 ms as in the row above, although the counts
             // differ, so it does not follow from the count.
             v.specialActive[s3] = 1;
             v.specialFirst[s3] = 2;
             v.specialLast[s3] = 2;
             v.peerMs[s3] = 12000;
         }},
        {"the end is not cut to a byte; past the routine nothing is covered",
         B().U32(0).U8(1).U8(250).U8(10),
         [&](HtB_View& v) {
             // 250 + 10 - 2 = 258 is kept whole, unlike the special dance message, which stops at
             // 255. Neither end lies in the ten-segment routine, so the length is 0.
             v.specialActive[s1] = 1;
             v.specialFirst[s1] = 250;
             v.specialLast[s1] = 258;
             v.peerMs[s1] = 0;
         }},
        {"a refusal", B().U32(5), nullptr},
        {"the own echo", B().U32(0).U8(0).U8(1).U8(2), nullptr},
        {"a seat without a dancer", B().U32(0).U8(4).U8(1).U8(2), nullptr},
        {"seat 6", B().U32(0).U8(6).U8(1).U8(2), nullptr},
        {"seat 255", B().U32(0).U8(255).U8(1).U8(2), nullptr},
        {"short", B().U32(0).U8(2).U8(1), nullptr},
        {"long", B().U32(0).U8(2).U8(1).U8(2).U8(0), nullptr},
        {"a refusal with fields after it", B().U32(1).U8(2).U8(1).U8(2), nullptr},
    };
    Run(rows, GAMEPLAY_MSG_DRUM_SPECIAL);
}

TEST_F(PlayHandlerTablesB, PetPlay2Ack4075) {
    Enter();
    // Capture reads the cards from this player; without it every row would see 0. The destructor
    // clears the pointer again before the seated players go away.
    world->players->ownPlayer = &seated[0];
    // The count is a signed 16-bit value, so 0xFFFF arrives as -1. A refusal is the result alone,
    // and one with a count behind it has the wrong length and is dropped.
    const std::vector<HtB_Row> rows = {
        {"the revive cards left", B().U32(0).U16(5), [](HtB_View& v) { v.reviveCards = 5; }},
        {"the count is signed", B().U32(0).U16(0xFFFF), [](HtB_View& v) { v.reviveCards = -1; }},
        {"a refusal", B().U32(3), nullptr},
        {"short", B().U32(0).U8(5), nullptr},
        {"long", B().U32(0).U16(5).U8(0), nullptr},
        {"a refusal with a count after it", B().U32(3).U16(5), nullptr},
    };
    Run(rows, GAMEPLAY_MSG_PET_PLAY2_ACK);
}

// A knocked-out player whose revive card is in use is back at 500 and the server is told, once a
// card: owning cards without one in use, or having none left, revives nobody. The record is as
// the item list leaves it (the card in the slot of the kind the server gives it, 13 here).
TEST_F(PlayHandlerTablesB, TheReviveCardInUseLiftsAKnockedOutPlayer) {
    Enter();
    CPlayerInfo& own = seated[0];
    world->players->ownPlayer = &own;
    CStateGameplay& play = *Play();
    CDancer& dancer = *play.GetOwnDancer();
    // Puts the life at the floor and lets one judgement run, which is where the revival happens.
    // The marker after the named ids shows that no further message was sent.
    auto knockOut = [&](std::initializer_list<uint16_t> sent) {
        // Set again on each call, since a revival before it may have left the life at 500.
        dancer.life = CDancer::LIFE_FLOOR;
        for (uint16_t id : sent) peer.Expect(id);
        peer.Expect(kHtBMarker);
        // Called directly, so a revival has changed the life and the card count by the time the
        // checks after this lambda read them.
        play.OnJudgement(1);
        SendToServer(plat::CMsg(kHtBMarker), 0);
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    };
    *own.ItemCounter(100889) = 1;
    // One card is owned but none is in use, so nothing is sent and the card is not spent.
    knockOut({});
    EXPECT_LE(dancer.life, CDancer::LIFE_FLOOR);
    EXPECT_EQ(own.itemCounts[0], 1);

    *social::WornKindSlot(own, 13) = 100889;
    // Now the card is in use: the request goes out, the life becomes 500 and the count falls from
    // 1 to 0.
    knockOut({CStateGameplay::MSG_PET_PLAY2_REQ});
    EXPECT_EQ(dancer.life, 500);
    EXPECT_EQ(own.itemCounts[0], 0);
    // The card kind is still in its slot, but the count is 0, so being in use is not enough
    // without a card left.
    knockOut({});
    EXPECT_LE(dancer.life, CDancer::LIFE_FLOOR);

    // The server's answer gives the cards left; with them the next knock-out revives again.
    plat::CMsg ack(GAMEPLAY_MSG_PET_PLAY2_ACK);
    // A result of 0 followed by the 16-bit count. The count replaces the old one, so the cards go
    // from 0 to 2.
    ack << uint32_t{0} << uint16_t{2};
    ack.Clear();
    play.OnMessage(ack);
    EXPECT_EQ(own.itemCounts[0], 2);
    // The slot was never cleared, so the new cards work at once and one of the two is spent.
    knockOut({CStateGameplay::MSG_PET_PLAY2_REQ});
    EXPECT_EQ(dancer.life, 500);
    EXPECT_EQ(own.itemCounts[0], 1);
}

TEST_F(PlayHandlerTablesB, BubbleAck4109) {
    room->gameMode = 8;
    Enter();
    ASSERT_EQ(Play()->Modes().playMode, 8);
    // Bubbles land only on a dancer still in the battle, so the first row lifts the life to 500;
    // the next rows keep it.
    auto standing = [](CStateGameplay& play) { play.GetOwnDancer()->life = 500; };
    const uint16_t board = CStateGameplay::MSG_NOTE_EVENT2_REQ;
    // Counts add up over the table: 6, then 0x105 cut to its low byte 5, then 0x7FFFFF00 cut to 0.
    // The board request also goes out for 0, so it follows from the answer being accepted and not
    // from gems being added.
    const std::vector<HtB_Row> rows = {
        {"six bubbles: a row of four and two single ones; the board goes out",
         B().U32(6), [](HtB_View& v) { v.gems += 6; }, {board}, standing},
        {"only the low byte counts", B().U32(0x105), [](HtB_View& v) { v.gems += 5; }, {board}},
        {"a low byte of 0 adds none; the board still goes out", B().U32(0x7FFFFF00), nullptr, {board}},
        {"short", B().U16(4), nullptr},
        {"long", B().U32(4).U8(0), nullptr},
        {"a dancer out of the battle takes none", B().U32(4), nullptr, {}, [](CStateGameplay& play) {
             play.GetOwnDancer()->life = CDancer::LIFE_FLOOR;
         }},
    };
    Run(rows, GAMEPLAY_MSG_BUBBLE_ACK);
}

// Answers the play reads, checks and drops, and the bubble answer outside the bubble battle,
// where there is no board for it to land on.
TEST_F(PlayHandlerTablesB, DroppedAnswers4111And12301AndBubblesOutsideTheirBattle) {
    Enter();
    // The dancer is in play, so the bubbles are dropped because of the mode and not because of a
    // knocked-out life.
    Play()->GetOwnDancer()->life = 500;
    Run({{"bubbles in a plain play", B().U32(6), nullptr}}, GAMEPLAY_MSG_BUBBLE_ACK);
    // No row names a change or a sent id, so good and damaged answers must both leave no trace.
    Run({
            {"a note event answer", B().U32(1).U32(2), nullptr},
            {"short", B().U32(1).U16(2), nullptr},
            {"long", B().U32(1).U32(2).U8(0), nullptr},
        },
        GAMEPLAY_MSG_NOTE_EVENT_ACK);
    // The length depends on the result: 0 is followed by one byte, a refusal by none. Both good
    // and both mismatched forms must change nothing.
    Run({
            {"an attack taken", B().U32(0).U8(3), nullptr},
            {"an attack refused", B().U32(2), nullptr},
            {"taken without its byte", B().U32(0), nullptr},
            {"refused with a byte after it", B().U32(2).U8(3), nullptr},
        },
        GAMEPLAY_MSG_MONSTER_ATTACK_ACK);
}

TEST_F(PlayHandlerTablesB, CatchBallAck12305) {
    // The hunt manager lives in the test, and Capture finds it through Instance(). The 9 balls
    // differ from the -1 and 3 that the rows send, so each of those updates is visible.
    CMonsterHuntMgr hunt;
    hunt.SetBallCount(9);
    hunt.SetSelectedBall(1);
    // Built ahead of Enter, which then keeps it, so the stage is there before the hunt is set up
    // on the room.
    stage.emplace();
    SongTestHunt monster(*room);
    // Locals are destroyed in reverse order, so as the last of the three this goes before the
    // monster and the hunt manager. It must stay below them.
    const SongTestReleaseFirst release{ui};
    Enter();
    ASSERT_EQ(Play()->Modes().roomType, 2);
    ASSERT_NE(FindControl("catchball_amount"), nullptr);
    const uint32_t now = SongTestLocalNow();
    const std::vector<HtB_Row> rows = {
        {"a miss with endless balls",
         B().U32(1).S32(-1),
         [&](HtB_View& v) {
             // Result 1 is a miss. The count -1 is stored as it came and shown as the endless sign
             // instead of "x-1".
             v.catchPending = 1;
             v.catchTimer = now;
             v.huntBalls = -1;
             SetControl(v, "catchball_amount ∞");
         }},
        {"a catch with three balls left blocks the attack key",
         B().U32(0).S32(3),
         [&](HtB_View& v) {
             // Pending and timer are not named, so they keep the values of the miss. The own seat
             // is marked as caught, and the later -2 row takes back only the success mark, not the
             // block or the monster's state.
             v.monsterState = 1;
             v.seatCaught[0] = 1;
             v.catchSucceeded = 1;
             v.attackBlocked = 1;
             v.huntBalls = 3;
             SetControl(v, "catchball_amount x3");
         }},
        {"-2 carries no ball count: the label keeps its text",
         B().S32(-2),
         [&](HtB_View& v) { v.catchSucceeded = 0; }},
        {"short", B().U32(0).U16(3), nullptr},
        {"-2 with a count after it", B().S32(-2).S32(4), nullptr},
        {"long", B().U32(0).S32(3).U8(0), nullptr},
        {"empty", B(), nullptr},
    };
    Run(rows, GAMEPLAY_MSG_CATCH_BALL_ACK);
}

TEST_F(PlayHandlerTablesB, WeddingPhotoNtf22006) {
    Enter();
    // The longest vow accepted; one more character makes the whole message fail.
    const std::string longest(259, 'v');
    // A text is a 16-bit length and its bytes, which is how one row can claim 10 and carry 2. Both
    // vows are stored together or not at all: rows with a good first vow "a" and a bad rest must
    // keep the pair stored before.
    const std::vector<HtB_Row> rows = {
        {"the two vows", B().U32(0).MsgText("I will").MsgText("so will I"), [](HtB_View& v) { v.vows = {"I will", "so will I"}; }},
        {"a vow of 259 characters", B().U32(0).MsgText("").MsgText(longest), [&](HtB_View& v) { v.vows = {"", longest}; }},
        {"a vow of 260 characters is refused whole", B().U32(0).MsgText("a").MsgText(longest + "v"), nullptr},
        {"a refusal", B().U32(1), nullptr},
        {"the second vow missing", B().U32(0).MsgText("a"), nullptr},
        {"a vow longer than the message", B().U32(0).MsgText("a").U16(10).Bytes("bc", 2), nullptr},
        {"long", B().U32(0).MsgText("a").MsgText("b").U8(1), nullptr},
        {"a refusal with vows after it", B().U32(1).MsgText("a").MsgText("b"), nullptr},
    };
    Run(rows, GAMEPLAY_MSG_WEDDING_PHOTO);
}

TEST_F(PlayHandlerTablesB, IntimacyNtf58002) {
    Enter();
    // Leaves an old entry in the last place. Accepted lists must clear it, even when they fill
    // only the first places, and refused ones must leave it alone.
    auto stale = [&](CStateGameplay&) {
        std::snprintf(room->intimacyNames[4], sizeof room->intimacyNames[4], "old");
        room->intimacyValues[4] = 3;
    };
    // The count says 7 but the loop writes six entries. That does no harm, since reading stops
    // after the fifth and neither p5 nor the missing seventh is looked at.
    CByteWriter seven = B().U32(7);
    for (int i = 0; i < 6; ++i) seven.MsgText("p" + std::to_string(i)).U8(static_cast<uint32_t>(i + 1));
    const std::vector<HtB_Row> rows = {
        {"two entries; the others are cleared",
         B().U32(2).MsgText("b1").U8(9).MsgText("b2").U8(4),
         [](HtB_View& v) {
             // Unused places become an empty name and level 0, so the old entry with level 3 is
             // gone.
             v.intimacyNames = {"b1", "b2", "", "", ""};
             v.intimacyLevels = {9, 4, 0, 0, 0};
         },
         {}, stale},
        {"seven told: five read, the rest left unread",
         seven,
         [](HtB_View& v) {
             // The room has five places, so p0 to p4 fill them with levels 1 to 5. Here bytes left
             // over are accepted, while a list of one entry with a spare byte is refused.
             v.intimacyNames = {"p0", "p1", "p2", "p3", "p4"};
             v.intimacyLevels = {1, 2, 3, 4, 5};
         }},
        {"none: all cleared",
         B().U32(0),
         [](HtB_View& v) {
             // A count of 0 is a valid list and clears everything, unlike the empty message, which
             // has no count and changes nothing.
             v.intimacyNames = {"", "", "", "", ""};
             v.intimacyLevels = {0, 0, 0, 0, 0};
         },
         {}, stale},
        {"a name of 17 characters is refused whole", B().U32(1).MsgText(std::string(17, 'n')).U8(1), nullptr, {}, stale},
        {"a name of 16 characters",
         B().U32(1).MsgText(std::string(16, 'n')).U8(1),
         [](HtB_View& v) {
             // 16 characters is the longest name taken; the row before it has 17 and must leave
             // the old entry and the cleared places as they were.
             v.intimacyNames = {std::string(16, 'n'), "", "", "", ""};
             v.intimacyLevels = {1, 0, 0, 0, 0};
         },
         {}, stale},
        {"an entry without its level", B().U32(2).MsgText("b1").U8(9).MsgText("b2"), nullptr, {}, stale},
        {"long", B().U32(1).MsgText("b1").U8(9).U8(0), nullptr, {}, stale},
        {"fewer entries than told", B().U32(3).MsgText("b1").U8(9), nullptr, {}, stale},
        {"empty", B(), nullptr, {}, stale},
    };
    Run(rows, GAMEPLAY_MSG_INTIMACY);
}

}  // namespace htB
