// The 3D note lane on the null back end with the demo's lane pack: a chart read and turned into
// lanes, scrolled by the engine's position, judged notes taken off, held long notes pinned and
// shortened, the "s" set's quieter presses and effects, and damaged charts refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlNotesShow.h"
#include "2DControl/NoteNode.h"
#include "ArchiveFixture.h"
#include "ChartWriter.h"
#include "CtlTestUtil.h"
#include "DemoNoteLane.h"
#include "NoteFixture.h"
#include "Render2DEnv.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "system/CameraMgr.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/SceneNode.h"

using Ctl2D::CCtlNotesShow;
using Ctl2D::CNoteNode;
using Ctl2D::NoteLanePlacement;

namespace {

// Turns the demo lane files into archive entries, so that the lane under test loads its meshes and
// textures from a real pack.
std::vector<FixtureEntry> NotesShowEntries() {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoNoteLaneFiles()) entries.push_back({name, bytes});
    return entries;
}

// Lane 0: notes at ticks 0, 24, 12 and 64 of measure 0; lane 1: a long note from measure 1
// tick 0 to tick 96; channel 6 a note past the lanes.
ChartIn NotesShowChart() {
    ChartIn c;
    // A measure has 192 ticks, so each of the 48 slots is 4 ticks long: slot 6 is tick 24 and slot
    // 16 is tick 64. Ids follow the slots and not the order of these assignments, so ids 0 to 3
    // are ticks 0, 12, 24 and 64.
    std::vector<uint32_t> lane0(48, 0);
    lane0[0] = ChartEvent(1);   // tick 0
    lane0[6] = ChartEvent(1);   // tick 24
    lane0[3] = ChartEvent(1);   // tick 12
    lane0[16] = ChartEvent(1);  // tick 64
    // Each package gives a measure, a channel and its events. Channels 2 and 3 become lanes 0 and
    // 1. The long note's package has four slots of 48 ticks, so its start in slot 0 is tick 0 and
    // its end in slot 2 is tick 96.
    c.packages[0] = {{0, 2, lane0}, {0, 6, {ChartEvent(2)}}, {1, 3, {ChartEvent(3, 2), 0, ChartEvent(3, 3), 0}}};
    c.lastMeasure[0] = 3;
    return c;
}

// Holds what a lane needs to run: clock, pack, render environment, resources, cameras, a written
// song and the engine that has loaded it. Lanes belong to the test that asked for them. They are
// declared after the world, so they are destroyed before the engine they are linked to.
class NotesShowWorld {
public:
    explicit NotesShowWorld(const ChartIn& chart = NotesShowChart()) : m_folder(NotesShowEntries()) {
        // The pack is started and the song written before the engine is made, since LoadNote at
        // the end reads that song back.
        m_folder.Start();
        RememberStartFolder();
        m_song = WriteNoteSong(m_folder, "lane", chart);
        m_notes = std::make_unique<CNoteMgr>(NoteRoom(0), NoteSkinChoice{}, 0);
        // The song is asked for by its .gm path, while the chart on disk is Music/lane.gn.
        EXPECT_TRUE(m_notes->Note()->LoadNote("music\\lane.gm", &m_song.chartInfo));
    }
    // The body runs before the members are destroyed, so ResetPack is called while m_folder still
    // exists.
    ~NotesShowWorld() { ResetPack(); }

    // A lane over the whole screen, linked and loaded.
    std::unique_ptr<CCtlNotesShow> Lane(int32_t direction, bool sSet = false, NoteLanePlacement placement = {}) {
        auto lane = std::make_unique<CCtlNotesShow>(sSet);
        const plat::RECT rect{0, 0, 800, 600};
        lane->Create(nullptr, &rect, nullptr);
        // Scale, engine, direction and placement are all set before LoadNote. The length of a long
        // note depends on the scale, and the place of the root on direction and placement.
        lane->SetNoteScale(1.1f);
        lane->AttachNoteEngine(m_notes.get());
        lane->SetDirection(direction);
        lane->SetPlacement(placement);
        EXPECT_TRUE(lane->LoadNote("music\\lane.gm", &m_song.chartInfo)) << lane->LastError();
        return lane;
    }
    CNewNote& Engine() { return *m_notes->Note(); }
    CNoteMgr& Notes() { return *m_notes; }
    void Step(uint32_t ms) { m_clock.Step(ms); }
    const NoteSong& Song() const { return m_song; }
    const TempFolder& Folder() const { return m_folder; }

private:
    // Members are destroyed from the bottom up, so m_notes goes first, while the clock, folder and
    // managers it worked with are still there.
    UiClock m_clock{20000};
    ArchiveFixture m_folder;
    Render2DEnv m_env;
    CResourceMgr m_resources;
    CCameraMgr m_cameras;
    NoteSong m_song;
    std::unique_ptr<CNoteMgr> m_notes;
};

// Returns null when no node has this id, which the tests use as the sign that a note has left the
// lane.
CNoteNode* NotesShowFind(const CCtlNotesShow& lane, int32_t id) {
    for (CNoteNode* node : lane.Notes())
        if (node->m_nId == id) return node;
    return nullptr;
}

}  // namespace

TEST(NotesShow, ChartBecomesLanesWithTextureSetsByTick) {
    NotesShowWorld world;
    auto lane = world.Lane(1);
    ASSERT_TRUE(lane->IsLoaded());
    // Four plain notes, the long note's start and body; channel 6 makes nothing and takes no id.
    ASSERT_EQ(lane->Notes().size(), 6u);
    // Indexed by id, so the entries stand for ticks 0, 12, 24 and 64. Of these, tick 24 alone uses
    // set B.
    const NoteLaneTexSet sets[4] = {NoteLaneTexSet::A, NoteLaneTexSet::C, NoteLaneTexSet::B, NoteLaneTexSet::C};
    for (int id = 0; id < 4; ++id) {
        CNoteNode* note = NotesShowFind(*lane, id);
        ASSERT_NE(note, nullptr) << id;
        EXPECT_EQ(note->m_pTextures, &lane->TextureSet(sets[id])) << "tick " << note->m_nTick;
        EXPECT_FLOAT_EQ(note->m_vLocalPosition.x, -40.2f);
        EXPECT_FLOAT_EQ(note->m_vLocalPosition.z, -2.0f);
        ASSERT_NE(note->GetModel()->m_pMesh, nullptr);  // from the lane pack
    }
    // The body is the long-note load of its length, cut back to it.
    const CNoteNode* body = NotesShowFind(*lane, 5);
    ASSERT_NE(body->GetModel()->m_pMesh, nullptr);
    EXPECT_GT(body->GetModel()->m_pMesh->GetPart(0)->GetVertexCount(), 7u);
    // At 0.8 units a tick, 96 ticks are 76.8 units. Dividing by the note scale of 1.1 gives about
    // 69.8, which the scaled node stretches back to 76.8.
    EXPECT_FLOAT_EQ(body->m_fLength, 96.0f * 0.8f / 1.1f);
    ASSERT_NE(lane->Board()->GetModel()->m_pMesh, nullptr);
    // The body links to its start by id: the start is 4, the body 5.
    EXPECT_EQ(NotesShowFind(*lane, 5)->m_nLink, 4);
    EXPECT_EQ(NotesShowFind(*lane, 5)->m_pTextures, &lane->LongTextures(1));
    for (int k = 0; k < 4; ++k) {
        const CNoteNode* line = lane->JudgeLine(k);
        // Lanes are 26.8 apart and centred on zero: -40.2, -13.4, 13.4 and 40.2. Notes of lane 0
        // share the first of these.
        EXPECT_FLOAT_EQ(line->m_vLocalPosition.x, float(k) * 26.8f - 40.2f);
        EXPECT_FLOAT_EQ(line->m_vLocalPosition.y, 92.0f);
        EXPECT_FLOAT_EQ(line->m_vLocalScale.x, 1.1f);
    }
    EXPECT_EQ(lane->GetChartPath(), "music\\lane.gn");
    // The texture step shows a note's set from the first frame on, a picture every 200 ms.
    ASSERT_TRUE(lane->Render(nullptr));
    EXPECT_NE(lane->TextureSet(NoteLaneTexSet::B)[0], 0u);
    EXPECT_EQ(NotesShowFind(*lane, 2)->m_nFrame, 1u);
    EXPECT_EQ(lane->JudgeLine(0)->m_nFrame, 1u);
    // The clock moves only when stepped, so exactly one more picture is due at the next Render.
    world.Step(200);
    ASSERT_TRUE(lane->Render(nullptr));
    EXPECT_EQ(NotesShowFind(*lane, 2)->m_nFrame, 2u);
    // A second link changes nothing: the engine's lists keep one handler each.
    lane->AttachNoteEngine(nullptr);
    // Read after the null link, so the comparison below shows that linking once more adds no
    // handler.
    const size_t judged = world.Engine().m_laneJudgedListeners.size();
    lane->AttachNoteEngine(&world.Notes());
    EXPECT_EQ(world.Engine().m_laneJudgedListeners.size(), judged);
}

TEST(NotesShow, RootStandsByDirectionPadAndRoom) {
    struct PlaceCase {
        const char* what;
        int32_t direction;
        NoteLanePlacement placement;
        float x, y, z, tilt;
    };
    // The tilted root moves as if on an arc of radius 36.225: it drops by (1 - cos) of the angle
    // and shifts along z by its sine. With no tilt both terms are zero.
    const float tilt = CCtlNotesShow::TILT;
    // The placement fields are, in order, room mode, key kind, variant, view and whether the pad
    // is centred. In the upward view any one of mode 6, kind 5, variant 1 or an uncentred pad
    // moves the root to -39.4. In the down view room mode 6 alone does not, but an uncentred pad
    // does.
    const std::vector<PlaceCase> cases = {
        {"up, pad centred", 1, {0, 0, 0, 0, 1}, 0.0f, 1.0f, 0.0f, 0.0f},
        {"up, pad left", 1, {0, 0, 0, 0, 0}, -39.4f, 1.0f, 0.0f, 0.0f},
        {"up, room mode 6", 1, {6, 0, 0, 0, 1}, -39.4f, 1.0f, 0.0f, 0.0f},
        {"up, six-key kind", 1, {0, 5, 0, 0, 1}, -39.4f, 1.0f, 0.0f, 0.0f},
        {"up, variant 1", 1, {0, 0, 1, 0, 1}, -39.4f, 1.0f, 0.0f, 0.0f},
        {"tilted", -1, {0, 0, 0, 1, 1}, 0.0f, -(1 - std::cos(tilt)) * 36.225f, std::sin(tilt) * 36.225f, tilt},
        {"down view, pad left", -1, {0, 0, 0, 2, 0}, -39.4f, 2.0f, 0.0f, 0.0f},
        {"down view, room mode 6 alone", -1, {6, 0, 0, 2, 1}, 0.0f, 2.0f, 0.0f, 0.0f},
    };
    NotesShowWorld world;
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new lane is built for each case, because direction and placement are given before
        // loading. They all share the one engine.
        auto lane = world.Lane(c.direction, false, c.placement);
        const plat::D3DXVECTOR3& at = lane->Root()->m_vLocalPosition;
        EXPECT_NEAR(at.x, c.x, 1e-4f);
        EXPECT_NEAR(at.y, c.y, 1e-4f);
        EXPECT_NEAR(at.z, c.z, 1e-4f);
        EXPECT_FLOAT_EQ(lane->GetTilt(), c.tilt);
        EXPECT_FLOAT_EQ(lane->Root()->m_vLocalScale.x, CCtlNotesShow::ROOT_SCALE);
        // The judge line changes sides with the direction: y is 92 for 1 and -92 for -1.
        EXPECT_FLOAT_EQ(lane->JudgeLine(2)->m_vLocalPosition.y, float(c.direction) * 92.0f);
    }
}

TEST(NotesShow, LanesScrollByTheEnginesPositionToTheJudgeLine) {
    NotesShowWorld world;
    for (int32_t direction : {1, -1}) {
        SCOPED_TRACE(direction);
        auto lane = world.Lane(direction);
        CNewNote& engine = world.Engine();
        // The note at tick 64 of measure 0 stands on the judge line when the engine reaches it.
        engine.m_position = 64.0f;
        ASSERT_TRUE(lane->Render(nullptr));
        const float speed = engine.PlayClock().GetSpeed();
        // At position 64 the scroll node is 51.2 times the speed past the judge line, since 64 *
        // 0.8 = 51.2. The note's own offset is the same distance the other way, so the two add up
        // to the judge line's y. Direction -1 mirrors both.
        EXPECT_FLOAT_EQ(lane->LaneScroll(0)->m_vLocalPosition.y, float(direction) * (speed * 0.8f * 64.0f + 92.0f));
        const CNoteNode* note = NotesShowFind(*lane, 3);
        ASSERT_NE(note, nullptr);
        EXPECT_NEAR(lane->LaneScroll(0)->m_vLocalPosition.y + note->m_vLocalPosition.y,
                    lane->JudgeLine(0)->m_vLocalPosition.y, 1e-3f);
        EXPECT_GT(lane->DrawnNodes(), 5u);  // the board, four judge lines and notes in view
    }
}

TEST(NotesShow, JudgedNotesLeaveAndMissesFlyOn) {
    NotesShowWorld world;
    auto lane = world.Lane(1);
    CNewNote& engine = world.Engine();
    ASSERT_EQ(engine.StartPlay(0, 0), 2);
    // The judge's record uses the chart's slots of 4 ticks, so events 0, 3 and 6 are the notes
    // with ids 0, 1 and 2. After the next Render the notes with a 4 or 3 are gone, and the one
    // with a 0 is still there.
    NotePackage* record = engine.LaneJudge()->m_laneRecords(0, 0);
    ASSERT_NE(record, nullptr);
    record->events[0] = 4;  // tick 0: graded by a key
    record->events[3] = 0;  // tick 12: missed
    record->events[6] = 3;  // tick 24
    ASSERT_TRUE(lane->Render(nullptr));
    EXPECT_EQ(NotesShowFind(*lane, 0), nullptr);
    EXPECT_EQ(NotesShowFind(*lane, 2), nullptr);
    EXPECT_NE(NotesShowFind(*lane, 1), nullptr);
    // Six nodes less the two judged ones: two plain notes and the long note's start and body.
    EXPECT_EQ(lane->Notes().size(), 4u);
    // Nothing is drawn once the song is over.
    engine.m_state = 5;
    ASSERT_TRUE(lane->Render(nullptr));
    EXPECT_EQ(lane->DrawnNodes(), 0u);
}

// A hold is placed in the judge by hand and the lane is drawn at several positions. The start has
// to stay on the judge line while the body loses the part already played.
TEST(NotesShow, AHeldLongNoteIsPinnedAndShortensAndAReleasedOneHides) {
    NotesShowWorld world;
    auto lane = world.Lane(1);
    CNewNote& engine = world.Engine();
    ASSERT_EQ(engine.StartPlay(0, 0), 2);
    NoteLongNote hold;
    hold.lane = 1;
    hold.measure = 1;
    // These ticks count from the start of the song: measure 1 begins at 192 and the note is 96
    // ticks long. Lane, measure and ticks must match the chart's long note, or nodes 4 and 5 would
    // not be tied to this hold.
    hold.startTick = 192;
    hold.endTick = 192 + 96;
    hold.state = 2;
    engine.LaneJudge()->m_longNotes.push_back(hold);
    CNoteNode* start = NotesShowFind(*lane, 4);
    CNoteNode* body = NotesShowFind(*lane, 5);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(body, nullptr);
    const float fullLength = body->m_fLength;
    float previous = fullLength;
    // Of the 96 ticks, 88, 68 and 28 are left at these positions, so each body must be shorter
    // than the last and the first shorter than the full note.
    for (float p : {200.0f, 220.0f, 260.0f}) {
        SCOPED_TRACE(p);
        engine.m_position = p;
        ASSERT_TRUE(lane->Render(nullptr));
        // World positions are compared, because the note's local position is relative to the
        // scrolling lane while the judge line does not scroll with it.
        EXPECT_NEAR(start->m_vWorldPosition.y, lane->JudgeLine(1)->m_vWorldPosition.y, 1e-3f);
        EXPECT_LT(body->m_fLength, previous);
        previous = body->m_fLength;
        EXPECT_TRUE(start->m_bVisible && body->m_bVisible);
    }
    for (int32_t state : {1, 5}) {
        // A new lane for each state, so nothing carries over from the nodes pinned above. The
        // engine still holds the same long note, and only its state changes.
        auto again = world.Lane(1);
        engine.LaneJudge()->m_longNotes.back().state = state;
        ASSERT_TRUE(again->Render(nullptr));
        EXPECT_FALSE(NotesShowFind(*again, 4)->m_bVisible) << state;
        EXPECT_FALSE(NotesShowFind(*again, 5)->m_bVisible) << state;
    }
}

// Effects 0 to 3 belong to the lanes, 4 and 5 to the sides, and an id of -1 means that nothing is
// playing. The normal set plays 59 or 58 for a judgement and 60 for a hit. The "s" set plays 63 or
// 62 for a judgement and nothing for a hit.
TEST(NotesShow, JudgementHitAndPressBySet) {
    NotesShowWorld world;
    auto normal = world.Lane(1);
    normal->OnLaneJudged(1, true);
    EXPECT_EQ(normal->Effect(1).GetEffectId(), 59);
    EXPECT_FLOAT_EQ(normal->Effect(1).GetScale().x, 18.0f);
    EXPECT_FLOAT_EQ(normal->Effect(1).GetRotation().z, 180.0f);
    normal->OnLaneJudged(0, false);
    EXPECT_EQ(normal->Effect(0).GetEffectId(), 58);
    // A hit also ends the judgement effects on the other lanes, which is why 0 and 1 read -1
    // below.
    normal->OnLaneHit(2);
    EXPECT_EQ(normal->Effect(2).GetEffectId(), 60);
    EXPECT_EQ(normal->Effect(0).GetEffectId(), -1);
    EXPECT_EQ(normal->Effect(1).GetEffectId(), -1);
    // The index has to be refused and not passed on, since effect 4 is a side effect and not a
    // lane's.
    normal->OnLaneJudged(4, true);  // no fifth lane
    normal->PlaySideEffects();
    EXPECT_EQ(normal->Effect(4).GetEffectId(), 39);
    EXPECT_FLOAT_EQ(normal->Effect(5).GetPosition().x, -16.682499f);
    normal->StopAllEffects();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(normal->Effect(i).GetEffectId(), -1);
    normal->PlayLanePress(3);
    EXPECT_EQ(normal->LanePressed(3), 1);

    auto s = world.Lane(1, true);
    s->OnLaneJudged(0, true);
    EXPECT_EQ(s->Effect(0).GetEffectId(), 63);
    s->OnLaneJudged(1, false);
    EXPECT_EQ(s->Effect(1).GetEffectId(), 62);
    EXPECT_FLOAT_EQ(s->Effect(1).GetScale().x, 10.0f);
    // In this set the hit starts no effect of its own, yet it still clears the judgements on lanes
    // 0 and 1, so all four read -1.
    s->OnLaneHit(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->Effect(i).GetEffectId(), -1);
    s->PlayLanePress(3);
    // Unlike in the normal set, a press leaves the lane unmarked here.
    EXPECT_EQ(s->LanePressed(3), 0);
    // The "s" set shows each note twice: the companions fly with the specials.
    EXPECT_EQ(s->Specials().size(), 5u);
    // A hidden lane plays nothing.
    normal->Show(false);
    normal->OnLaneJudged(1, true);
    EXPECT_EQ(normal->Effect(1).GetEffectId(), -1);
}

TEST(NotesShow, TheEnginesJudgementsReachTheLane) {
    NotesShowWorld world;
    auto lane = world.Lane(1);
    CNewNote& engine = world.Engine();
    ASSERT_EQ(engine.StartPlay(0, 0), 2);
    // The listeners are called directly with lane 2 and grade 4. The lane must show the same
    // effect as for OnLaneJudged with true.
    for (auto& listener : engine.LaneJudge()->m_listeners) listener(2, 4);
    EXPECT_EQ(lane->Effect(2).GetEffectId(), 59);
    // A hold taken counts as a hit: lane 3 gets effect 60 and the judgement on lane 2 ends.
    engine.LaneJudge()->m_holdTaken(3);
    EXPECT_EQ(lane->Effect(3).GetEffectId(), 60);
    EXPECT_EQ(lane->Effect(2).GetEffectId(), -1);
    // A lane gone before the engine is no longer called.
    lane.reset();
    // There is nothing to compare here. A handler that still reached the destroyed lane would use
    // freed memory.
    for (auto& listener : engine.LaneJudge()->m_listeners) listener(2, 0);
}

TEST(NotesShow, DamagedOrMissingChartsLeaveNoLane) {
    NotesShowWorld world;
    CCtlNotesShow lane(false);
    const plat::RECT rect{0, 0, 800, 600};
    lane.Create(nullptr, &rect, nullptr);
    lane.AttachNoteEngine(&world.Notes());
    EXPECT_FALSE(lane.LoadNote("music\\none.gm", &world.Song().chartInfo));
    // A missing chart fails without a message; the text is set for damaged ones, as below.
    EXPECT_EQ(lane.LastError(), "");
    // A name of 256 characters and a path that climbs out of the folder are both refused.
    EXPECT_FALSE(lane.LoadNote(std::string(256, 'x'), &world.Song().chartInfo));
    EXPECT_FALSE(lane.LoadNote("..\\lane.gm", &world.Song().chartInfo));
    // A flipped payload byte: the check record's CRC no longer matches.
    std::string bytes = world.Folder().ReadFile("Music/lane.gn");
    // XOR with a nonzero value changes the byte whatever it was, so the file is certain to differ.
    bytes[900] = char(bytes[900] ^ 0x5A);
    world.Folder().WriteFile("Music/lane.gn", bytes);
    EXPECT_FALSE(lane.LoadNote("music\\lane.gm", &world.Song().chartInfo));
    EXPECT_EQ(lane.LastError(), "Note文件破损[2]!");
    EXPECT_FALSE(lane.IsLoaded());
    EXPECT_TRUE(lane.Notes().empty());
    // Render still reports success on a lane without a chart; it just draws nothing.
    EXPECT_TRUE(lane.Render(nullptr));
    EXPECT_EQ(lane.DrawnNodes(), 0u);
}
