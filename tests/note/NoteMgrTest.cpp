/*
 * Drives the note manager together with the engine it builds: choosing a skin, sorting keys,
 * playing a chart frame by frame, and starting and ending items. Input events go through the
 * manager's key dispatch, which marks the lanes held down and queues keys for judging; the engine
 * then hands those keys to its judges or to the hooks set here. A song has to be loaded before
 * play starts and is in state 2 while it runs, 5 once finished. The clock is declared before the
 * managers that borrow it, so that it outlives them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ChartWriter.h"
#include "GameFolder.h"
#include "NoteFixture.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteLaneJudge.h"
#include "note/NoteMgr.h"
#include "note/NotePlayfield.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"
#include "system/InputEvent.h"
#include "system/UserSettings.h"

namespace {

// The local clock the manager's effect player and the frames run on.
class NoteMgrClock {
public:
    // The time source is global and has to be in place before the local clock is created. The
    // first Advance then gives that clock the start time, so Now() is right before any Step.
    explicit NoteMgrClock(uint32_t start) : m_clock(start) {
        plat::SetTimeSource(m_clock.AsSource());
        m_local.reset(plat::CreateLocalTime());
        m_local->Advance();
    }
    // The body runs before the members are destroyed, so the global source is cleared while
    // m_clock still exists.
    ~NoteMgrClock() { plat::SetTimeSource({}); }
    // Moves the manual clock and then the local one, in that order, and returns the new time for
    // the caller to pass to Update.
    uint32_t Step(uint32_t ms) {
        m_clock.Advance(ms);
        m_local->Advance();
        return m_local->GetTime();
    }
    uint32_t Now() const { return m_local->GetTime(); }
    // Lends the clock without giving up ownership; a manager built with it must be gone before
    // this object is.
    plat::ILocalTime* Local() const { return m_local.get(); }

private:
    // Declared ahead of m_local so that it is built first and destroyed last.
    plat::ManualClock m_clock;
    std::unique_ptr<plat::ILocalTime> m_local;
};

}  // namespace

TEST(NoteMgr, SkinAndEffectNamesBySkinKeyTypeAndView) {
    struct NameCase {
        int32_t roomKind, keyType, keyboard, view, shape, skin, zantuSkin;
        const char* picture;
        const char* effects;
    };
    // In the rows of room kind 2 the number comes from the last column, in the others from
    // noteSkin. File numbers are not skin numbers: skin 3 with key type 5 gives 8 in both names,
    // and skin 12 with key type 7 gives 5 in both, the same pair as skin 0 with key type 0.
    const std::vector<NameCase> cases = {
        {0, 0, 1, 0, 0, 10, 0, "note_image_pet.dgn", "game_eft_pet.dge"},
        {0, 2, 1, 1, 0, 10, 0, "note_image_pet_down.dgn", "game_eft_pet.dge"},
        {0, 5, 0, 2, 0, 3, 0, "TWT_Six_note_image8_down.dgn", "six_game_eft_8.dge"},
        {0, 5, 1, 0, 0, 12, 0, "Six_note_image5.dgn", "six_game_eft_0.dge"},
        {0, 7, 1, 0, 0, 12, 0, "note_image5.dgn", "game_eft_5.dge"},
        {0, 0, 1, 0, 0, 0, 0, "note_image5.dgn", "game_eft_5.dge"},
        {0, 0, 1, 0, 0, 0x109, 0, "note_image11.dgn", "game_eft_14.dge"},  // the low byte counts
        {0, 3, 1, 0, 0, 4, 0, "note_image_moveup_1.dgn", "game_eft_moveup.dge"},
        {0, 4, 1, 1, 0, 4, 0, "note_image_drum_1.dgn", "game_eft_10.dge"},
        {0, 6, 1, 0, 0, 1, 0, "", "six_game_eft_2.dge"},
        {0, 1, 1, 0, 0, 1, 0, "", ""},
        {0, 5, 2, 0, 0, 1, 0, "", "six_game_eft_2.dge"},
        {2, 0, 1, 0, 1, 0, 24, "VRM_note_image.dgn", "ZANTU_game_eft_24.dge"},
        {2, 0, 1, 0, 0, 0, 25, "VRM_note_image_1.dgn", ""},
        {2, 5, 0, 2, 0, 0, 3, "TWT_VRM_note_image.dgn", "ZANTU_game_eft_3.dge"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.roomKind << " key " << c.keyType << " skin " << c.skin);
        NoteSkinChoice s;
        s.roomKind = c.roomKind;
        s.keyType = c.keyType;
        s.keyboardMode = c.keyboard;
        s.viewMode = c.view;
        s.zantuShape = c.shape;
        s.noteSkin = c.skin;
        s.zantuNoteSkin = c.zantuSkin;
        EXPECT_EQ(NoteSkinFileName(s), c.picture);
        EXPECT_EQ(NoteEffectSetName(s), c.effects);
    }
}

TEST(NoteMgr, DrawnSkinsByKeyType) {
    struct DrawCase {
        int32_t roomKind, keyType, playMode, drawn;
        uint32_t draw;
        int32_t skin;
    };
    // For key type 0 the results fit draw % 10 + 1, so 19 gives 10; in room kind 2 they fit draw %
    // 24 + 1, so 47 gives 24. Play mode 8 ignores the draw and takes the skin already drawn, held
    // to 10 for this key type: 11 becomes 10 and 7 stays.
    const std::vector<DrawCase> cases = {
        {0, 5, 0, 0, 10, 12},  // 11 is never drawn for six keys
        {0, 5, 0, 0, 11, 12}, {0, 6, 0, 0, 23, 24}, {0, 0, 8, 11, 5, 10}, {0, 0, 8, 7, 5, 7},
        {0, 0, 0, 0, 19, 10}, {2, 0, 0, 0, 47, 24},
    };
    for (const DrawCase& c : cases) {
        NoteSkinChoice s;
        s.roomKind = c.roomKind;
        s.keyType = c.keyType;
        s.playMode = c.playMode;
        s.drawnNoteSkin = c.drawn;
        EXPECT_EQ(NoteDrawSkin(s, c.draw), c.skin) << c.keyType << " " << c.draw;
    }
    // A skin that was chosen wins over the draw of 3 passed to the manager, and drawnNoteSkin
    // stays 0 to show that nothing was drawn.
    NoteSkinChoice chosen;
    chosen.noteSkin = 4;
    CNoteMgr mgr(NoteRoom(0), chosen, 3);
    EXPECT_EQ(mgr.Skin().noteSkin, 4);
    EXPECT_EQ(mgr.Skin().drawnNoteSkin, 0);
    EXPECT_EQ(mgr.SkinFile(), "note_image9.dgn");
    // With noteSkin left at its default the manager draws: 3 gives skin 4, which is recorded in
    // both fields.
    NoteSkinChoice open;
    CNoteMgr drawn(NoteRoom(0), open, 3);
    EXPECT_EQ(drawn.Skin().noteSkin, 4);
    EXPECT_EQ(drawn.Skin().drawnNoteSkin, 4);
    ASSERT_NE(drawn.Note(), nullptr);
}

TEST(NoteMgr, KeyDispatchCarriesEachKeysStamp) {
    // Here keys is the number of events queued for judging, which may be 0 even though the lane
    // marks have changed.
    struct DispatchCase {
        const char* what;
        int judge;
        bool autoPlay;
        size_t keys;
        int32_t lane0Down;
    };
    const std::vector<DispatchCase> cases = {
        {"judged", 1, false, 4, 0},
        {"judge flag 0: flags only", 0, false, 0, 0},
        {"auto-play item: all dropped", 1, true, 0, 0},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        CNoteMgr mgr(NoteRoom(0), NoteSkinChoice{}, 0);
        if (c.autoPlay) mgr.BeginAutoPlayItem();
        // An event holds its kind, a key code, a third value and its stamp; 12 is a press and 13 a
        // release. A and the event of kind 5 drop out, which leaves four keys, with the release of
        // Left Shift at index 2 and L at index 3.
        std::vector<InputEvent> events = {
            {12, 42, 0, 1000},  // Left Shift
            {12, 31, 0, 1004},  // S: lane 0 again
            {12, 30, 0, 1005},  // A: not a lane key
            {5, 33, 0, 1006},   // not a key event
            {13, 42, 0, 1010},
            {12, 38, 0, 1011},  // L
        };
        // The event list is emptied in all three cases, also when the keys are dropped or only
        // marked.
        mgr.DispatchKeys(events, c.judge);
        EXPECT_TRUE(events.empty());
        ASSERT_EQ(mgr.FrameKeys().size(), c.keys);
        if (c.keys) {
            EXPECT_EQ(mgr.FrameKeys()[1].stamp, 1004u);
            EXPECT_EQ(mgr.FrameKeys()[2].lane, 0);
            EXPECT_FALSE(mgr.FrameKeys()[2].press);
            EXPECT_EQ(mgr.FrameKeys()[3].lane, 6);
        }
        // Left Shift and S share lane 0, and the mark is a plain flag, not a count: letting go of
        // Left Shift clears it although S was never released.
        EXPECT_EQ(mgr.m_laneKeyDown[0], c.lane0Down);
        EXPECT_EQ(mgr.m_laneKeyDown[6], c.autoPlay ? 0 : 1);
        // The engine draws the held keys from the same marks.
        EXPECT_EQ(mgr.Note()->m_keyDown[0], c.lane0Down);
        EXPECT_EQ(mgr.Note()->m_keyDown[6], c.autoPlay ? 0 : 1);
    }
}

TEST(NoteMgr, ASongWithoutTempoStillEndsAndAFinishedSongDropsInput) {
    // This start lies 256 ms before 32-bit time wraps; the sixteenth step of 16 ms lands on 0.
    // Elapsed times must therefore be taken as unsigned differences, not by comparing clock
    // values.
    NoteMgrClock clock(0xFFFFFF00u);
    CNoteMgr mgr(NoteRoom(0), NoteSkinChoice{}, 0, clock.Local());
    CNewNote* note = mgr.Note();
    EXPECT_EQ(note->StartPlay(0, clock.Now()), 2);  // no chart: tempo 0, one measure
    std::vector<InputEvent> events;
    uint32_t t = clock.Now();
    int frames = 0, opening = 0;
    // The cap counts only frames of the running chart: 1000 of them are 16 seconds, four times the
    // expected length.
    while (note->m_state == 2 && frames < 1000) {
        // Read before the step, so a frame counts towards the chart only if the chart was already
        // running when the frame began.
        const bool running = note->Effects()->State() == CNoteEftMgr::STATE_PLAY;
        t = clock.Step(16);
        // Both stamps lie inside the 16 ms frame that has just passed, the press before the
        // release.
        events.push_back({12, 33, 0, t - 3});
        events.push_back({13, 33, 0, t - 1});
        mgr.Update(t, 1, events);
        EXPECT_TRUE(events.empty());
        if (running) ++frames;
        else ++opening;
    }
    // Both opening animations (no pictures: one period each) come first, the chart after them.
    EXPECT_GE(opening, 2 * 100 / 16);
    EXPECT_LE(opening, 2 * 100 / 16 + 4);
    EXPECT_EQ(note->m_state, 5);
    EXPECT_NEAR(frames, 4000 / 16, 2);  // 384 ticks at the default 96 a second
    // A key was struck in every frame with no note to hit, and such presses must not add to any
    // count.
    EXPECT_EQ(note->JudgeBook().m_judgeCounts, (std::array<int32_t, 4>{}));
    // Once finished the manager neither takes nor empties the keys.
    events.push_back({12, 33, 0, t});
    mgr.Update(t + 16, 1, events);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(mgr.FrameKeys().empty());
    // The last press taken was released in the same frame, and the press left in the list has not
    // been looked at, so lane 2 stays up.
    EXPECT_EQ(mgr.m_laneKeyDown[2], 0);
}

TEST(NoteMgr, ShortMeasureAndTempoChangeMoveTheClock) {
    ChartIn chart = NoteChart(3);
    chart.packages[0].push_back({1, 0, {ChartFloat(0.75f)}});  // measure 1 ends at tick 144
    // Entry 1 of a measure sets the tempo. At 240 beats a minute and 48 ticks a beat, that is 4 *
    // 48 = 192 ticks a second, the rate expected below.
    chart.packages[0].push_back({2, 1, {ChartFloat(240.0f)}});
    GameFolder folder;
    const NoteSong song = WriteNoteSong(folder, "clock", chart);
    NoteMgrClock clock(1000);
    CNoteMgr mgr(NoteRoom(0), NoteSkinChoice{}, 0, clock.Local());
    CNewNote* note = mgr.Note();
    ASSERT_TRUE(note->LoadNote("Music\\clock.xx", &song.chartInfo));
    note->StartPlay(0, 1000);
    std::vector<InputEvent> events;
    float before = 0.0f;
    float jump = 0.0f;
    uint32_t t = 1000;
    // Runs until the tempo change shows in the tick rate; the limit on t stops the loop if it
    // never does.
    while (note->m_state == 2 && note->PlayClock().TicksPerSecond() < 100.0f && t < 20000) {
        before = note->PlayClock().m_position;
        t = clock.Step(16);
        mgr.Update(t, 1, events);
        // Keeps the largest move within one frame. Below 100 ticks a second a 16 ms frame moves
        // less than 1.6 ticks, so the jump over the cut measure stands out clearly.
        jump = std::max(jump, note->PlayClock().m_position - before);
    }
    EXPECT_NEAR(jump, 48.0f, 0.01f);  // 48 skipped ticks, the frame's own advance taken back
    EXPECT_NEAR(note->PlayClock().TicksPerSecond(), 192.0f, 0.01f);
    // Positions keep 192 ticks to each measure even after a short one: measure 1 stops at 144 of
    // its ticks, the clock skips the other 48, and measure 2 still begins at 384.
    EXPECT_GE(note->PlayClock().m_position, 2 * 192.0f - 1.0f);
    EXPECT_LT(note->PlayClock().m_position, 2 * 192.0f + 3.0f);
}

TEST(NoteMgr, ItemEffectsAndTheAutoPlayItem) {
    struct ItemCase {
        int32_t begin;
        int32_t kept;
        int32_t smoke, clown;
        bool autoPlay;
    };
    // An item may be kept under another number: beginning 12 leaves 13 as the running kind, while
    // 103 keeps its own number and still raises the smoke as 1 does.
    const std::vector<ItemCase> cases = {
        {1, 1, 1, 0, false}, {103, 103, 1, 0, false}, {12, 13, 0, 1, false}, {15, 15, 0, 0, true}, {7, 7, 0, 0, false},
    };
    // The clock is never stepped in this test, so each item must start at exactly 5000.
    NoteMgrClock clock(5000);
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.begin);
        CNoteMgr mgr(NoteRoom(0), NoteSkinChoice{}, 0, clock.Local());
        CNewNote* note = mgr.Note();
        mgr.BeginItemEffect(c.begin);
        EXPECT_EQ(note->m_itemKind, c.kept);
        EXPECT_EQ(note->m_itemStart, 5000u);
        EXPECT_EQ(note->Items().m_smokeActive, c.smoke);
        EXPECT_EQ(note->Items().m_clownActive, c.clown);
        EXPECT_EQ(mgr.AutoPlayItem(), c.autoPlay);
        // While the auto-play item runs the keys are dropped and the key-down flags stay.
        std::vector<InputEvent> events = {{12, 57, 0, 5000}};
        mgr.DispatchKeys(events, 1);
        EXPECT_EQ(mgr.m_laneKeyDown[3], c.autoPlay ? 0 : 1);
        // The end is called with the number used at the beginning, so 12 must also end the item
        // that is kept as 13.
        mgr.EndItemEffect(c.begin);
        EXPECT_EQ(note->m_itemKind, 0);
        EXPECT_EQ(note->Items().m_smokeActive, 0);
        EXPECT_EQ(note->Items().m_clownActive, 0);
        EXPECT_FALSE(mgr.AutoPlayItem());
    }
    CNoteMgr mgr(NoteRoom(0), NoteSkinChoice{}, 0, clock.Local());
    mgr.BeginItemEffect(1);
    mgr.EndItemEffect(200);  // beyond the item kinds: nothing ends
    EXPECT_EQ(mgr.Note()->m_itemKind, 1);
    mgr.StartNoteBlink();
    EXPECT_TRUE(mgr.Note()->Blinking());
    mgr.StopNoteBlink();
    EXPECT_FALSE(mgr.Note()->Blinking());
}

TEST(NoteMgr, ADrawnSkinLastsOneSongAndAChosenOneStays) {
    CRoomInfo room;
    room.gameMode = 0;
    {
        // Built without arguments, the manager works on the live CRoomInfo, so room has to exist
        // first. The drawn skin is written back to it: noteValueA holds the skin and noteValueC
        // records that it was drawn.
        CNoteMgr first;  // skin 0: one is drawn for this song
        EXPECT_GE(room.noteValueA, 1);
        EXPECT_LE(room.noteValueA, 10);
        EXPECT_EQ(room.noteValueC, room.noteValueA);
        EXPECT_EQ(first.Skin().noteSkin, room.noteValueA);
    }
    // Destroying the manager clears both values, so the next song finds skin 0 again and draws
    // afresh.
    EXPECT_EQ(room.noteValueA, 0);
    EXPECT_EQ(room.noteValueC, 0);
    // A skin the player chose: with nothing drawn there is nothing to undo, and the 7 must outlive
    // the manager.
    room.noteValueA = 7;
    {
        CNoteMgr chosen;
        EXPECT_EQ(chosen.SkinFile(), "note_image5.dgn");
        EXPECT_EQ(chosen.EffectSet(), "game_eft_12.dge");
    }
    EXPECT_EQ(room.noteValueA, 7);
}

// What the game start left in the room reaches the load's mode passes.
TEST(NoteMgr, TheGameStartsCountsReachTheModePasses) {
    CRoomInfo room;
    CUserSettings settings;
    RoomStartData& start = room.startData;
    start.specialNotesA = 1, start.specialNotesB = 2, start.specialNotesC = 0;
    start.gridCols = start.gridCols2 = 4;
    start.petScore = 3;
    room.playEventValue = 2;
    settings.m_nEventTheme = 3;  // the hall's notice
    struct ModeCase {
        uint8_t mode;
        int32_t petScore;
        int32_t items, pets;
    };
    // Mode 5 fills only the item count and mode 6 only the pet count; mode 0 leaves both at 0. The
    // pet score is held between 0 and CHART_MAX_NOTES, so -5 gives 0 and 2000000000 gives the
    // maximum.
    for (const ModeCase& c : std::vector<ModeCase>{{5, 3, 4, 0}, {6, 3, 0, 3}, {6, 2000000000, 0, CHART_MAX_NOTES},
                                                   {6, -5, 0, 0}, {0, 3, 0, 0}}) {
        room.gameMode = c.mode;
        start.petScore = c.petScore;
        // Takes no argument: it reads the room and settings objects created above. The special
        // counts, event byte and settings value come through in each mode.
        const NoteRoomView v = NoteRoomView::FromRoom();
        EXPECT_EQ(v.itemCount, c.items) << int(c.mode);
        EXPECT_EQ(v.petCount, c.pets) << int(c.mode) << " " << c.petScore;
        EXPECT_EQ(v.specialCounts, (std::array<int32_t, 3>{1, 2, 0}));
        EXPECT_EQ(v.eventByte, 2);
        EXPECT_EQ(v.settingsValue, 3);
    }
}

TEST(NoteMgr, DrumPadsAndMoveUpPressesByKeyType) {
    NoteMgrClock clock(3000);
    // Drum: a key alone strikes its pad, a key while the other is held strikes both (pad 2).
    CNoteMgr drum(NoteRoom(4), NoteSkinChoice{}, 0, clock.Local());
    std::vector<std::pair<int32_t, float>> pads;
    // The hook records each strike in place of a judge, so the order and the pads can be checked
    // without a chart.
    drum.Note()->m_drumPress = [&pads](int32_t pad, float position, bool) { pads.emplace_back(pad, position); };
    ASSERT_EQ(drum.Note()->StartPlay(0, clock.Now()), 2);
    std::vector<InputEvent> events = {
        {12, 31, 0, 3000},  // S: pad 0
        {12, 32, 0, 3001},  // D while S is held: both pads
        {13, 31, 0, 3002},  // S up: only its own mark
        {12, 33, 0, 3003},  // F: only marked
        {13, 32, 0, 3004},
        {12, 54, 0, 3005},  // Right Shift alone: pad 1
    };
    drum.Update(clock.Step(16), 1, events);
    ASSERT_EQ(pads.size(), 3u);
    EXPECT_EQ(pads[0].first, 0);
    EXPECT_EQ(pads[1].first, 2);
    EXPECT_EQ(pads[2].first, 1);
    EXPECT_FLOAT_EQ(pads[0].second, drum.Note()->PlayClock().m_position);  // the chart waits for the openings
    // S and D have been released. Lane 1 is set again by Right Shift, and lane 2 by F, which is
    // still down.
    EXPECT_EQ(drum.m_lanePressed, (std::array<uint8_t, 7>{0, 1, 1, 0, 0, 0, 0}));
    // Move-up: every lane key goes to the move-up judge; releases still reach the lane.
    CNoteMgr moveUp(NoteRoom(3), NoteSkinChoice{}, 0, clock.Local());
    std::vector<int32_t> lanes;
    moveUp.Note()->m_moveUpPress = [&lanes](int32_t lane, float, bool) { lanes.push_back(lane); };
    std::vector<InputEvent> keys = {{12, 37, 0, 3020}, {13, 37, 0, 3021}, {12, 57, 0, 3022}};
    // Called directly, before play has started, so that the queued keys can be inspected. They
    // stay queued until the Update after StartPlay.
    moveUp.DispatchKeys(keys, 1);
    ASSERT_EQ(moveUp.FrameKeys().size(), 3u);
    EXPECT_EQ(moveUp.FrameKeys()[0].kind, NoteKeyEvent::MoveUp);
    EXPECT_EQ(moveUp.FrameKeys()[1].kind, NoteKeyEvent::Lane);
    EXPECT_FALSE(moveUp.FrameKeys()[1].press);
    ASSERT_EQ(moveUp.Note()->StartPlay(0, clock.Now()), 2);
    std::vector<InputEvent> none;
    // The event list is empty, so the strikes on lanes 5 and 3 can only come from the keys queued
    // earlier. The release between them does not reach the move-up hook.
    moveUp.Update(clock.Step(16), 1, none);
    EXPECT_EQ(lanes, (std::vector<int32_t>{5, 3}));
    // The lean board's shift keys.
    std::vector<int32_t> leans;
    moveUp.Note()->m_leanCommand = [&leans](int32_t command) { leans.push_back(command); };
    // Left Shift sends command 7 and Right Shift 8; S is no lean key and sends nothing.
    for (uint32_t code : {42u, 54u, 31u}) moveUp.OnLeanKey(code);
    EXPECT_EQ(leans, (std::vector<int32_t>{7, 8}));
}

// The drum special loosens the judgement, silences the kit and flashes the board; its end puts
// the drum judgement back. A watching engine takes no key and a missed step stays silent.
TEST(NoteMgr, TheDrumSpecialPhaseAndWatchOnly) {
    NoteMgrClock clock(7000);
    CNoteMgr drum(NoteRoom(4), NoteSkinChoice{}, 0, clock.Local());
    CNewNote* note = drum.Note();
    ASSERT_EQ(note->StartPlay(0, clock.Now()), 2);
    // Only the two tightest windows change: 13 and 5 both widen to 19, the value of the window
    // before them.
    note->BeginDrumSpecial();
    EXPECT_EQ(note->JudgeBook().Windows(), (std::array<int32_t, 5>{0, 23, 19, 19, 19}));
    EXPECT_EQ(note->LaneJudge()->m_drumMute, 1);
    EXPECT_TRUE(note->Playfield().m_looseJudge);  // the drum board's second picture
    EXPECT_TRUE(note->Playfield().m_specialPhase);
    EXPECT_EQ(note->Playfield().m_specialPhaseStart, 7000u);
    // The end must bring back the drum's own 23, 19, 13, 5 and not the 20, 16, 10, 5 of other key
    // types.
    note->EndDrumSpecial();
    EXPECT_EQ(note->JudgeBook().Windows(), (std::array<int32_t, 5>{0, 23, 19, 13, 5}));
    EXPECT_EQ(note->LaneJudge()->m_drumMute, 0);
    EXPECT_FALSE(note->Playfield().m_looseJudge);
    EXPECT_FALSE(note->Playfield().m_specialPhase);

    // Watch only, set before the play starts (a contest spectator) or during it (knocked out).
    CNoteMgr moveUp(NoteRoom(3), NoteSkinChoice{}, 0, clock.Local());
    std::vector<int32_t> lanes;
    moveUp.Note()->m_moveUpPress = [&lanes](int32_t lane, float, bool) { lanes.push_back(lane); };
    // Set before StartPlay, so the flag has to last until play begins and then reach the lane
    // judge as its miss mute.
    moveUp.Note()->SetWatchOnly(true);
    ASSERT_EQ(moveUp.Note()->StartPlay(0, clock.Now()), 2);
    EXPECT_EQ(moveUp.Note()->LaneJudge()->m_moveUpMissMute, 1);
    std::vector<InputEvent> keys = {{12, 37, 0, clock.Now()}};
    moveUp.Update(clock.Step(16), 1, keys);
    EXPECT_TRUE(lanes.empty());
    EXPECT_EQ(moveUp.m_laneKeyDown[5], 1);  // the key row still shows the key
    // Switching it off during play takes effect at once, without another StartPlay.
    moveUp.Note()->SetWatchOnly(false);
    EXPECT_EQ(moveUp.Note()->LaneJudge()->m_moveUpMissMute, 0);
    // K has not been released since the first press and its lane is still marked down, yet the new
    // press is judged.
    keys = {{12, 37, 0, clock.Now()}};
    moveUp.Update(clock.Step(16), 1, keys);
    EXPECT_EQ(lanes, std::vector<int32_t>{5});
}

// The play's end releases the chart, the notes waiting for their key and the effect player.
TEST(NoteMgr, ReleasingTheChartEndsItsTablesQueuesAndEffects) {
    GameFolder folder;
    const NoteSong song = WriteNoteSong(folder, "release", NoteChart(8));
    NoteMgrClock clock(5000);
    CNoteMgr mgr(NoteRoom(0), NoteSkinChoice{}, 0, clock.Local());
    CNewNote* note = mgr.Note();
    ASSERT_TRUE(note->LoadNote("Music\\release.xx", &song.chartInfo));
    note->StartPlay(0, clock.Now());
    const CNoteLaneJudge* judge = note->LaneJudge();
    ASSERT_NE(judge, nullptr);
    // Adds up the notes waiting in the lane queues. It is called again after ReleaseChart, so the
    // judge it points to must still exist then; only its queues are emptied.
    auto waiting = [judge] {
        size_t n = 0;
        for (const auto& queue : judge->m_laneQueues) n += queue.size();
        return n;
    };
    std::vector<InputEvent> none;
    // No key is pressed, so notes gather in the queues as they come up. The limit of 600 frames
    // gives the first one 9.6 seconds to appear.
    for (int frame = 0; frame < 600 && waiting() == 0; ++frame) mgr.Update(clock.Step(16), 1, none);
    ASSERT_GT(waiting(), 0u);
    // Shows that the package exists beforehand; without this the null result after the release
    // would prove nothing.
    ASSERT_NE(note->Package(0, 2), nullptr);
    note->ReleaseChart();
    EXPECT_EQ(waiting(), 0u);
    EXPECT_EQ(note->Package(0, 2), nullptr);
    // After the release Effects() returns null, so anything that still asks for the effect state
    // has to check for it first.
    EXPECT_EQ(note->Effects(), nullptr);
}
