// The dance replay's companions (state 18): a pet-mode game's pet and pet child dance their own
// routines beside their players and a costume event changes a dancer's figure; a monster-hunting
// room stages the monster's entrance, lets it dance its routine, react to the hunt and be beaten.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AvatarStageFixture.h"
#include "CoupleLayouts.h"
#include "DemoCameras.h"
#include "DemoDancers.h"
#include "DemoSong.h"
#include "SongDataFixture.h"
#include "HallLayouts.h"
#include "ModelWriter.h"
#include "ReplayLayouts.h"
#include "SongDataWriter.h"
#include "SongTestWorld.h"
#include "DanceRoutine.h"
#include "2DControl/CtlBase.h"
#include "data/PlayerInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/net/Msg.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/replay/StateReplay.h"
#include "system/Resource.h"
#include "system/HierarchyResource.h"
#include "system/PackTable.h"
#include "CallRef.h"

namespace {

constexpr const char* kCompanionReplayName = "261201200020.rec";
constexpr int32_t kCompanionReplayPet = 1000000;  // the demo pet

std::vector<std::pair<std::string, std::string>> CompanionReplayUiFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& file : SongTestUiFiles())
        if (!IsCouplePictureSet(file.first.substr(0, file.first.find('\\') + 1))) files.push_back(std::move(file));
    for (auto& file : CouplePictureFiles()) files.push_back(std::move(file));
    files.push_back(PhotoFrameLayout());
    for (auto& file : ReplayLayouts()) files.push_back(std::move(file));
    for (auto& file : PlainPictureSetFiles("replay\\")) files.push_back(std::move(file));
    return files;
}

// A routine of `count` segments of four units, each one step.
void CompanionReplayRoutine(const std::string& path, int count) {
    std::vector<DanceSegment> segments(static_cast<size_t>(count));
    for (DanceSegment& segment : segments) {
        segment.m_nSecondValue = 4;
        segment.m_steps.push_back(DanceStep{});
        segment.m_steps.back().m_strMotion = "step01";
    }
    SongTestWrite(path, SongTestBytes(BuildDanceRoutine(3, 7, segments)));
}

struct CompanionReplaySeat {
    uint8_t gender = 0;
    bool pet = false;
    bool baby = false;
    uint8_t angel = 0, third = 0;  // profile bytes 16 and 17
};

struct CompanionReplayEvent {
    uint32_t time;
    int seat, kind;
    int32_t value;
    uint8_t b = 0;
};

// A game on the test song with a score record a step for each seat (routine segments 0, 1, 2).
void WriteCompanionReplay(uint8_t playMode, uint8_t roomType, const std::vector<CompanionReplaySeat>& seats,
                          const std::vector<CompanionReplayEvent>& events, const CPetInfo* gamePet, uint8_t playKind = 0) {
    CReplayRecord rec;
    rec.Begin();
    rec.StartRecording();
    ReplayGameInfo head;
    head.SetU32(0, ReplayGameInfo::HEAD_SIZE);
    head.SetI32(16, CScene::NO_PACK_SCENE);
    head.SetI32(20, static_cast<int32_t>(seats.size()));
    head.SetI32(24, kSongTestNumber);
    head.SetU8(42, playMode);
    head.SetU8(144, playKind);
    head.SetU8(145, roomType);
    head.SetI32(140, 500);
    rec.SetGameInfo(head);
    rec.SetPetModeByte(1);
    rec.NextSegment(0, kSongTestNumber);
    for (size_t k = 0; k < seats.size(); ++k) {
        const CompanionReplaySeat& s = seats[k];
        CPlayerInfo p;
        std::snprintf(p.name, sizeof p.name, "伙伴%d", static_cast<int>(k));
        p.gender = s.gender;
        for (int slot = 0; slot < PlayerRecordFields::PART_SLOTS; ++slot) p.wornItems[slot] = p.baseParts[slot] = CPlayerInfo::EMPTY_ID;
        p.FillDefaultParts();
        p.tailBytesA[0] = s.angel;
        p.tailBytesA[1] = s.third;
        p.petValue = -1;
        p.petChildId = -1;
        if (s.pet) {
            auto* pet = new CPetInfo();
            pet->petValueA = kCompanionReplayPet;
            pet->petByteB = 0;
            p.pets[0] = pet;
            p.currentPet = pet;
            p.petValue = kCompanionReplayPet;
        }
        if (s.baby) {
            p.petChild = new CPetChildInfo();
            p.petChild->childId = 1100001;
            p.petChildId = 1100001;
        }
        rec.AddPlayer(p, static_cast<int>(k), gamePet);
        rec.SetPlayerValues(static_cast<int>(k), -60.0f + 60.0f * static_cast<float>(k), 0, 0);
    }
    for (int step = 0; step < 3; ++step)
        for (size_t seat = 0; seat < seats.size(); ++seat) {
            ScoreRecord r;
            r.seat = static_cast<uint8_t>(seat);
            r.routineSegment = step;
            r.length = 2.0f;
            rec.AddScoreRecord(r);
        }
    for (const CompanionReplayEvent& e : events) {
        if (e.kind == 13) rec.AddPlayerEvent(e.time, e.seat, e.kind, e.b, 255);
        // A resynchronisation as the move-up play records it: the segment, 0.1 s into it, and
        // the step's length in ms.
        else if (e.kind == 24) rec.AddRoutineEvent(e.time, e.seat, 24, e.value, 0.1f, 400);
        // A showtime of the normal routines, file number b, value ms long.
        else if (e.kind == 22) rec.AddEventEx(e.time, e.seat, 22, 1, e.b, e.value, 0, 0, 0);
        else rec.AddEvent(e.time, e.seat, e.kind, 0, 0, 0, e.value);
    }
    SongTestWrite(std::string("record/") + kCompanionReplayName, rec.MakeFileBytes());
}

// The replay built from the written file and driven frame by frame on the session's clock; the
// pet, pet-child, costume and camera files beside the test song.
struct CompanionReplayRun {
    explicit CompanionReplayRun(UiSession& session) : ui(session), world(session) {
        for (const auto& files : {PetPackFiles(), CompanionPackFiles(), DemoCameraPackFiles()})
            for (const auto& [name, bytes] : files) avatar_stage::WriteGameFile("Datas\\" + name, bytes);
        avatar_stage::WriteGameFile("Datas\\Avatar\\manbone.hrc", WriteHierarchyFile(WingsSkeleton()));
        CompanionReplayRoutine("Datas/PetDance/10978(P).dps", 4);
        CompanionReplayRoutine("Datas/Baby/BabyDance/BabyDanceFemale.dps", 4);
        CompanionReplayRoutine("Datas/PetDance/" + std::to_string(kCompanionReplayPet) + "_pdance.dps", 6);
    }
    ~CompanionReplayRun() {
        if (replay) replay->Leave();
    }
    void Open() {
        world.settings->SetReplayFileName(kCompanionReplayName);
        replay = std::make_unique<CStateReplay>();
        replay->Prepare();
        replay->Initialize();
    }
    bool Run(CallRef<bool()> done, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            ui.Frame(20);
            replay->MainStep();
            stage.scene.Update();
        }
        return done();
    }

    UiSession& ui;
    SongTestWorld world;
    avatar_stage::AvatarStage stage;
    std::unique_ptr<CStateReplay> replay;
};

std::vector<int32_t> CompanionReplaySegments(const std::vector<CStateReplay::TakenStep>& steps, int seat) {
    std::vector<int32_t> segments;
    for (const CStateReplay::TakenStep& s : steps)
        if (s.seat == seat) segments.push_back(s.routineSegment);
    return segments;
}

TEST(StateReplayCompanions, PetsAndPetChildrenDanceTheirOwnRoutinesAndACostumeChangesTheFigure) {
    UiSession ui(CompanionReplayUiFiles());
    CompanionReplayRun run(ui);
    WriteCompanionReplay(6, 0, {{0, true, false, 1, 0}, {0, false, true, 0, 1}, {1, false, false, 0, 0}},
                         {{4000, 2, 21, 1}, {4040, 1, 21, -1}, {9000, 255, 7, -1}}, nullptr);
    run.Open();
    CStateReplay& r = *run.replay;
    ASSERT_EQ(r.ReplayState(), CStateReplay::REPLAY_WAITING);
    // The pet and the pet child come with their own routines; the third seat has no companion.
    ASSERT_NE(r.Dancer(0), nullptr);
    ASSERT_NE(r.Dancer(2), nullptr);
    EXPECT_NE(r.Dancer(0)->companion, nullptr);
    EXPECT_NE(r.Dancer(1)->companion, nullptr);
    EXPECT_EQ(r.Dancer(2)->companion, nullptr);
    for (int seat : {0, 1}) {
        ASSERT_NE(r.CompanionRoutine(seat), nullptr) << seat;
        EXPECT_EQ(r.CompanionRoutine(seat)->GetSegmentCount(), 4u) << seat;
    }
    EXPECT_EQ(r.CompanionRoutine(2), nullptr);
    // The dancers take the file's pet, gauge and special flags.
    EXPECT_EQ(r.Dancer(0)->petId, kCompanionReplayPet);
    EXPECT_EQ(r.Dancer(1)->babyId, 1100001);
    EXPECT_EQ(r.Dancer(0)->gaugeMax, 400);
    EXPECT_TRUE(r.Dancer(0)->flying);
    EXPECT_FALSE(r.Dancer(0)->heightFlag);
    EXPECT_FALSE(r.Dancer(1)->flying);
    EXPECT_TRUE(r.Dancer(1)->heightFlag);
    EXPECT_FALSE(r.Dancer(1)->altPose);

    const CAvatar* kept = r.Dancer(1)->avatar;
    const uint32_t ownBones = r.Dancer(2)->avatar->GetSkeleton()->GetBoneCount();
    ASSERT_TRUE(run.Run([&] { return CompanionReplaySegments(r.TakenSteps(), 0).size() == 3; }));
    // Each companion takes the dancer's segment of its own routine, the last two kept for the end.
    for (int seat : {0, 1}) {
        EXPECT_EQ(CompanionReplaySegments(r.TakenSteps(), seat), (std::vector<int32_t>{0, 1, 2})) << seat;
        EXPECT_EQ(CompanionReplaySegments(r.CompanionSteps(), seat), (std::vector<int32_t>{0, 1, 0})) << seat;
    }
    EXPECT_TRUE(CompanionReplaySegments(r.CompanionSteps(), 2).empty());

    // Costume 1 puts the male dancer on the costume's skeleton in the scene; 255 changes nothing.
    ASSERT_TRUE(run.Run([&] { return r.Dancer(2)->avatar->GetSkeleton()->GetBoneCount() != ownBones; }));
    EXPECT_EQ(r.Dancer(2)->avatar->GetSkeleton()->GetBoneCount(), WingsSkeleton().size());
    EXPECT_NE(r.Dancer(2)->avatar->m_pParent, nullptr);
    run.Run([] { return false; }, 10);
    EXPECT_EQ(r.Dancer(1)->avatar, kept);
}

// The motions the replay's song and companion routines took from the motion library go back when
// the replay leaves: replays watched one after another do not pile them up.
TEST(StateReplayCompanions, LeavingGivesBackTheRoutinesMotions) {
    UiSession ui(CompanionReplayUiFiles());
    CompanionReplayRun run(ui);
    CMotionLib& motions = *run.stage.motions;
    WriteCompanionReplay(6, 0, {{0, true, false}, {0, false, true}}, {{9000, 255, 7, -1}}, nullptr);
    run.Open();
    ASSERT_EQ(run.replay->ReplayState(), CStateReplay::REPLAY_WAITING);
    ASSERT_NE(run.replay->CompanionRoutine(0), nullptr);
    EXPECT_GT(motions.GetRoutineCount(), 0u);
    ASSERT_TRUE(run.Run([&] { return CompanionReplaySegments(run.replay->TakenSteps(), 0).size() == 3; }));
    run.replay->Leave();
    run.replay.reset();
    EXPECT_EQ(motions.GetRoutineCount(), 0u);
    // The next routine's motions are numbered from the start of emptied lists.
    EXPECT_EQ(motions.AddPetRoutineMotion("step01"), 0);
    ResetPack();
    motions.ReleaseCustomMotions();
}

// A recorded resynchronisation puts the dancer back on the routine segment the event names, after
// its steps have gone on to another one.
TEST(StateReplayCompanions, AResynchronisationTakesTheRecordedSegment) {
    UiSession ui(CompanionReplayUiFiles());
    CompanionReplayRun run(ui);
    WriteCompanionReplay(0, 0, {{0}, {1}}, {{7000, 0, 24, 1}, {9000, 255, 7, -1}}, nullptr);
    run.Open();
    CStateReplay& r = *run.replay;
    ASSERT_NE(r.Dancer(0), nullptr);
    ASSERT_TRUE(run.Run([&] { return CompanionReplaySegments(r.TakenSteps(), 0).size() == 2; }));
    const DanceSegment* second = r.Dancer(0)->segment;
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(run.Run([&] { return CompanionReplaySegments(r.TakenSteps(), 0).size() == 3; }));
    ASSERT_NE(r.Dancer(0)->segment, second);
    EXPECT_TRUE(run.Run([&] { return r.Dancer(0)->segment == second; }, 400));
    EXPECT_NE(r.Dancer(1)->segment, second);  // only the event's seat
}

// A recorded showtime: the dancer loads the routine the event names, dances its first segment and
// takes no steps of the song until the showtime ends.
TEST(StateReplayCompanions, AShowtimeDancesTheRecordedRoutine) {
    UiSession ui(CompanionReplayUiFiles());
    CompanionReplayRun run(ui);
    for (const auto& [name, bytes] : DemoDancerPackFiles())
        if (name.rfind("Dance\\breaking_", 0) == 0) avatar_stage::WriteGameFile("Datas\\" + name, bytes);
    WriteCompanionReplay(4, 0, {{0}, {1}}, {{3000, 1, 22, 6000, 2}, {9000, 255, 7, -1}}, nullptr);
    run.Open();
    CStateReplay& r = *run.replay;
    ASSERT_NE(r.Dancer(1), nullptr);
    ASSERT_TRUE(run.Run([&] { return r.Dancer(1)->GetRoutine(1) != nullptr; }, 400));
    const CDanceRoutine* showtime = r.Dancer(1)->GetRoutine(1);
    ASSERT_GT(showtime->GetSegmentCount(), 0u);
    EXPECT_EQ(r.Dancer(1)->segment, showtime->GetSegment(0));
    EXPECT_EQ(r.Dancer(0)->GetRoutine(1), nullptr);
}

TEST(StateReplayHunt, TheMonsterEntersDancesReactsAndIsBeaten) {
    UiSession ui(CompanionReplayUiFiles());
    CompanionReplayRun run(ui);
    CPetInfo monster;
    monster.petValueA = kCompanionReplayPet;
    monster.petByteB = 0;
    WriteCompanionReplay(0, 2, {{0}, {1}},
                         {{3000, 255, 37, -1},
                          {5000, 0, 13, -1, 85},
                          {6000, 255, 39, -1},
                          {6500, 1, 13, -1, 4},
                          {9000, 255, 7, -1}},
                         &monster);
    run.Open();
    CStateReplay& r = *run.replay;
    ASSERT_NE(r.HuntMonster(), nullptr);
    CAvatar* figure = r.HuntMonster()->companion;
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->m_pParent, nullptr);  // it comes on at its entrance
    EXPECT_FLOAT_EQ(r.Dancer(0)->stageOffset.x, -45.0f);
    EXPECT_FLOAT_EQ(r.Dancer(1)->stageOffset.z, 165.0f);

    // The entrance holds the start until its cameras have switched three times: the odd seats come
    // first, then the monster with the even seats.
    run.Run([] { return false; }, 5);
    EXPECT_EQ(r.ReplayState(), CStateReplay::REPLAY_WAITING);
    EXPECT_FALSE(r.HuntEntranceDone());
    r.OnHuntCameraSwitch(0);
    EXPECT_FALSE(r.NameTag(0)->IsShown());
    EXPECT_EQ(r.Dancer(0)->avatar->m_pParent, nullptr);
    EXPECT_TRUE(r.NameTag(1)->IsShown());
    EXPECT_EQ(figure->m_pParent, nullptr);
    r.OnHuntCameraSwitch(1);
    EXPECT_NE(figure->m_pParent, nullptr);
    EXPECT_TRUE(r.NameTag(0)->IsShown());
    EXPECT_NE(r.Dancer(0)->avatar->m_pParent, nullptr);
    r.OnHuntCameraSwitch(2);
    ASSERT_TRUE(r.HuntEntranceDone());
    ASSERT_TRUE(run.Run([&] { return r.ReplayState() == CStateReplay::REPLAY_RUNNING; }));

    // The record's start opens the monster's routine at its fourth segment; it goes on from there.
    ASSERT_TRUE(run.Run([&] { return r.HuntSegmentsTaken().size() >= 4; }));
    EXPECT_EQ(std::vector<int>(r.HuntSegmentsTaken().begin(), r.HuntSegmentsTaken().begin() + 4),
              (std::vector<int>{3, 0, 1, 2}));
    // A hit turns it red and blinking; its next routine segment ends that; a final show of group 85
    // makes it blink again; beaten, it dances no more and follows no final show.
    ASSERT_TRUE(run.Run([&] { return r.HuntBlinking(); }));
    ASSERT_TRUE(run.Run([&] { return !r.HuntBlinking(); }));
    ASSERT_TRUE(run.Run([&] { return r.HuntBlinking(); }));
    ASSERT_TRUE(run.Run([&] { return r.HuntBeaten(); }));
    EXPECT_FALSE(r.HuntBlinking());
    const size_t taken = r.HuntSegmentsTaken().size();
    run.Run([] { return false; }, 60);
    EXPECT_EQ(r.HuntSegmentsTaken().size(), taken);
    EXPECT_FALSE(r.HuntBlinking());
}

// A Zantu replay builds only once 2070 brings its check records, loads its song's chart from the
// Zantu folder and runs it with the record.
TEST(StateReplayZantu, TheChartDataBuildsTheReplayAndTheChartRunsWithTheRecord) {
    UiSession ui(CompanionReplayUiFiles());
    CompanionReplayRun run(ui);
    CSongEntry song = MakeSong(kSongTestNumber, 2, "演示");
    song.SetRoutineFile("dance11.dps");
    song.SetChartFile("song11.nte");
    song.SetLength(0, 30);
    SongTestWrite("music/Zantu/Songlist.dat", SongTestBytes(BuildSongList({song})));
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(kSongTestNumber)};
    body.songRecords[SONG_MODE_ZANTU] = {MakeRecord(kSongTestNumber)};
    SongTestWrite("serverconfig.dat", SongTestBytes(BuildServerConfigImage(body, ServerConfigKey())));
    run.world.config.reset();
    run.world.config = std::make_unique<CServerConfig>();
    run.world.config->Load();
    CompanionReplayRoutine("Datas/Dance/zantudance/dance11.dps", 3);
    for (const auto& [name, bytes] : DemoSong().looseFiles)
        if (name == "Music\\demo.gn") SongTestWrite("Music/Zantu/song11.ngn", bytes);
    run.world.room->startData.noteInfo[0].clear();
    WriteCompanionReplay(0, 0, {{0}, {1}}, {{9000, 255, 7, -1}}, nullptr, 2);
    run.Open();
    CStateReplay& r = *run.replay;
    EXPECT_EQ(r.ReplayState(), CStateReplay::REPLAY_BUILDING);
    EXPECT_EQ(r.Notes(), nullptr);
    // A refusal changes nothing; the records build the replay and are kept in the room.
    plat::CMsg refused(CStateReplay::MSG_MUSIC_DATA_ACK);
    refused << int32_t(1) << uint8_t(1);
    r.OnMessage(refused);
    EXPECT_EQ(r.ReplayState(), CStateReplay::REPLAY_BUILDING);
    plat::CMsg ack(CStateReplay::MSG_MUSIC_DATA_ACK);
    ack << int32_t(0) << uint8_t(1);
    ack.WriteData(DemoSong().chartInfo.bytes.data(), NOTE_INFO_BYTES);
    ack.WriteData(DemoSong().musicInfo.bytes.data(), NOTE_INFO_BYTES);
    r.OnMessage(ack);
    ASSERT_EQ(r.ReplayState(), CStateReplay::REPLAY_WAITING);
    ASSERT_NE(r.Notes(), nullptr);
    EXPECT_TRUE(std::equal(DemoSong().chartInfo.bytes.begin(), DemoSong().chartInfo.bytes.end(),
                           run.world.room->startData.noteInfo[0].begin()));
    ASSERT_TRUE(run.Run([&] { return r.ReplayState() == CStateReplay::REPLAY_RUNNING; }, 10));
    // No lead-in: the chart and the dancers' steps start with the record.
    ASSERT_TRUE(run.Run([&] { return r.Notes()->Note()->m_position > 0; }, 200));
    EXPECT_FALSE(r.TakenSteps().empty());
}

}  // namespace
