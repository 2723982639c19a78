// The play's gauges and the new-lean room's board events: the key hint and effect tables, the
// energy rules, the show-time intro's demonstration on the game clock, the levels that arm a
// special and its drain, the move-up gauge, and the lean board's events on the lean room's screen.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlNotesShow.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "GaugeEffect.h"
#include "AvatarFixture.h"
#include "AvatarStageFixture.h"
#include "DemoDress.h"
#include "DancerFixture.h"
#include "DemoNoteLane.h"
#include "ScriptedPeer.h"
#include "SongPlayFixture.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteItemSlots.h"
#include "note/NoteMgr.h"
#include "note/NotePlayfield.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "state/play/GameplayGauges.h"
#include "state/play/GameplayShortcuts.h"
#include "state/play/StateGameplay.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/MaterialOverride.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/TextureMgr.h"
#include "system/UserSettings.h"

TEST(GameplayGaugeTables, KeyHintsFollowTheLaneAndTheView) {
    struct Row {
        int32_t lane;
        uint8_t view;
        bool shown, keepY;
        int32_t x, y;
    };
    const Row rows[] = {
        {0, 1, true, false, 10, 370},  {0, 0, true, false, -190, 90}, {0, 2, true, false, -190, 370},
        {4, 1, true, false, 650, 370}, {5, 0, true, false, -100, 90}, {5, 2, true, false, -110, 370},
        {6, 1, true, false, 545, 370}, {2, 1, true, true, 0, 0},      {2, 0, true, true, 0, 0},
        {7, 1, false, false, 0, 0},    {-1, 0, false, false, 0, 0},
    };
    for (const Row& row : rows) {
        const GameplayKeyHintPlace place = GameplayKeyHintAt(row.lane, row.view);
        EXPECT_EQ(place.shown, row.shown) << row.lane << " " << int(row.view);
        EXPECT_EQ(place.keepY, row.keepY) << row.lane;
        EXPECT_EQ(place.x, row.x) << row.lane << " " << int(row.view);
        EXPECT_EQ(place.y, row.y) << row.lane << " " << int(row.view);
    }
    // Levels 2 and 4 share their pair; no level, no pair.
    const std::array<std::array<int32_t, 2>, 6> pairs = {{{-1, -1}, {172, 167}, {170, 165}, {171, 166}, {170, 165}, {-1, -1}}};
    for (int32_t level = 0; level < 6; ++level) EXPECT_EQ(GameplayLeanPair(level), pairs[static_cast<size_t>(level)]) << level;
}

TEST(GameplayGaugeTables, EnergyLevelsDialAndDrainFollowThePower) {
    const std::array<int32_t, 3> t = {60, 92, 160};
    struct Row {
        int32_t power, level, angle, picture;
    };
    const Row rows[] = {
        {-1, -1, 0, 0}, {0, -1, 0, 0},   {30, -1, 26, 3}, {59, -1, 52, 5},  {60, 0, 53, 6},
        {76, 0, 91, 8}, {92, 1, 129, 11}, {126, 1, 154, 13}, {160, 2, 180, 15}, {161, 2, 0, 15},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GameplayEnergyLevel(row.power, t), row.level) << row.power;
        EXPECT_EQ(GameplayLeanDialAngle(row.power, t), row.angle) << row.power;
        EXPECT_EQ(GameplayLeanPicture(row.power, t), row.picture) << row.power;
    }
    // Level 2's special of 10 s drains 160 back to 0 in a straight line.
    struct Drain {
        int64_t left;
        int32_t power;
    };
    for (const Drain& d : {Drain{10000, 160}, Drain{7500, 120}, Drain{3000, 48}, Drain{1, 0}, Drain{0, 0}, Drain{-40, 0}})
        EXPECT_EQ(GameplaySpecialPower(0, 160, d.left, 10000), d.power) << d.left;
    EXPECT_EQ(GameplaySpecialPower(30, 160, 20000, 10000), 190);  // never above the level's whole threshold
    EXPECT_EQ(GameplaySpecialPower(30, 160, 500, 0), 30);        // a special without length ends at once
}

class GameplayGaugeTest : public SongPlayFixture {
protected:
    GameplayGaugeTest() { settings = world->settings.get(); }
    void EnterReady() {
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateGameplay::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
    }
    static bool Shown(const char* name) {
        const Ctl2D::CCtlBase* control = FindControl(name);
        return control && control->IsShown();
    }
    // Frames of the session with the play's energy step after each (the play waits for its start).
    void EnergyFrames(int count) {
        for (int i = 0; i < count; ++i) {
            ui.Frame();
            Play()->StepEnergy();
        }
    }

    CUserSettings* settings = nullptr;
};

// The intro climbs the gauge a level every 1200 ms and drops it back once full; the notes start
// at 6200 ms whatever it reached.
TEST_F(GameplayGaugeTest, TheShowTimeIntroDemonstratesTheGaugeOnTheGameClock) {
    room->showTime = 1;
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_EQ(play->Modes().subMode, 1);
    const std::array<int, 3> t = play->GetPowerLevels();
    const uint32_t start = SongTestGameNow();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, start));
    ASSERT_TRUE(RunUntil([&] { return play->GetGauge() != nullptr; }));
    const int32_t begun = static_cast<int32_t>(SongTestGameNow() - start);
    EXPECT_GE(begun, 800);
    EXPECT_LT(begun, 800 + 2 * static_cast<int32_t>(UiSession::kFrameMs));
    const CGaugeEffect* gauge = play->GetGauge();
    EXPECT_EQ(gauge->m_bShown, 1);
    EXPECT_EQ(gauge->GetTargetValue(), 0);
    EXPECT_TRUE(Shown("WinMyEnergy"));
    EXPECT_TRUE(Shown("ShowTimeScore"));
    const uint32_t introStart = SongTestLocalNow();
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(RunUntil([&] { return gauge->GetTargetValue() == t[k]; })) << k;
        const uint32_t at = SongTestLocalNow() - introStart;
        EXPECT_GE(at, 1200u * (k + 1)) << k;
        EXPECT_LE(at, 1200u * (k + 1) + UiSession::kFrameMs) << k;
        EXPECT_EQ(gauge->GetMoveEnd() - gauge->GetMoveStart(), 1200u);
    }
    // Full: back to empty at once, and the gauge is the power's from then on.
    ASSERT_TRUE(RunUntil([&] { return gauge->GetTargetValue() == 0; }));
    EXPECT_GE(SongTestLocalNow() - introStart, 4800u);
    EXPECT_EQ(gauge->GetMoveEnd(), gauge->GetMoveStart());
    EXPECT_EQ(play->Energy().introTime, 0u);
    EXPECT_EQ(play->GetPhase(), 3);
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 4; }));
    EXPECT_GE(SongTestGameNow() - start, 6200u);
    EXPECT_LT(SongTestGameNow() - start, 6200u + 2 * UiSession::kFrameMs);
}

// The special dance plays itself in the second 3D note view: asked for with Enter, the play's
// own view gives way to it, and when the drain has ended the own view comes back.
TEST_F(GameplayGaugeTest, TheSpecialDanceSwapsTheNoteViewsAndGivesTheOwnOneBack) {
    avatar_stage::AvatarStage stage;
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 6> seated{};
    struct ReleaseFirst {
        UiSession& session;
        ~ReleaseFirst() { session.States().Release(); }
    } release{ui};
    SeatPlainPlayers(*room, seated.data(), 1, 's');
    for (const auto& [name, bytes] : DemoNoteLaneFiles()) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    room->noteValueA = 11;
    room->showTime = 1;
    room->keyboardMode = 0;  // the dance mat: Enter asks for the special
    settings->SetViewFixation(1);  // the stage camera stays: the test has no camera lists
    EnterReady();
    CStateGameplay* play = Play();
    Ctl2D::CCtlNotesShow* own = play->GetNotesShow();
    Ctl2D::CCtlNotesShow* special = play->GetNotesShow2();
    ASSERT_TRUE(own && special);
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    peer.Ignore(4046);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 800));
    EXPECT_TRUE(own->IsShown());
    EXPECT_FALSE(special->IsShown());
    CDancer* dancer = play->GetOwnDancer();
    ASSERT_NE(dancer, nullptr);
    dancer->power = play->GetPowerLevels()[0];
    play->Keys().specialIndex = 0;
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_EQ(play->Score().specialPending, 1);
    EXPECT_FALSE(own->IsShown());
    EXPECT_TRUE(special->IsShown());
    ASSERT_TRUE(RunUntil([&] { return play->Score().specialPending == 0; }, 800, 50));
    EXPECT_TRUE(own->IsShown());
    EXPECT_FALSE(special->IsShown());
}

// A level reached on the gauge shows and holds; a falling power moves the shown level down;
// the special drains the power back straight and ends clearing the level.
TEST(GameplayEnergyStep, LevelsShowAndTheSpecialDrainsThePowerBack) {
    AvatarWorld world;
    CRoomInfo room;
    CPlayerInfo dancer;
    SeatPlainPlayers(room, &dancer, 1, 'e');
    room.ownSeat = 0;
    room.showTime = 1;
    CStateGameplay play;
    play.SetDancerCount(1);
    play.BuildStageCast();
    play.InitScoring();
    ASSERT_EQ(play.Modes().subMode, 1);
    ASSERT_NE(play.GetOwnDancer(), nullptr);
    CDancer& own = *play.GetOwnDancer();
    const std::array<int32_t, 3> t = {60, 92, 160};
    for (size_t i = 0; i < 3; ++i) own.powerLevels[i] = t[i];
    // The gauge as the intro leaves it: it follows the power at once.
    play.MakeEnergyGauge();
    play.GetGauge()->m_nMoveDuration = 0;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(20);
            play.StepEnergy();
        }
    };

    // The gauge reaches the level a frame after the power; the level shows the frame after.
    own.power = t[1];
    frames(2);
    EXPECT_EQ(play.Energy().shownLevel, 255);
    EXPECT_EQ(play.Keys().specialIndex, 1);
    frames(1);
    EXPECT_EQ(play.Energy().shownLevel, 1);
    EXPECT_EQ(play.Energy().levelHeld, 1);
    EXPECT_NE(play.Energy().levelStamp, 0u);
    // Below the armed level: the shown level follows the power down, no longer held.
    own.power = t[0] + 4;
    frames(1);
    EXPECT_EQ(play.Keys().specialIndex, 0);
    EXPECT_EQ(play.Energy().shownLevel, 0);
    EXPECT_EQ(play.Energy().levelHeld, 0);
    // Below every level: nothing armed, nothing shown.
    own.power = t[0] - 1;
    frames(1);
    EXPECT_EQ(play.Keys().specialIndex, 255);
    EXPECT_EQ(play.Energy().shownLevel, 255);

    // A level-2 special of 10 s from full power: the segment step starts it, the drain runs
    // straight down, the warnings come at 3000 and 700 ms left, the end clears everything.
    own.power = t[2];
    play.Keys().specialIndex = 2;
    play.Keys().specialMs = 10000;
    play.Keys().powerAfterSpecial = 0;
    play.StartEnergySpecial();
    EXPECT_EQ(play.Energy().specialStart, 0u);  // none asked for
    play.Score().specialPending = 1;
    play.StartEnergySpecial();
    ASSERT_NE(play.Energy().specialStart, 0u);
    frames(250);  // 5000 ms
    EXPECT_NEAR(own.power, t[2] / 2, t[2] / 50 + 1);
    EXPECT_EQ(play.Keys().specialIndex, 2);  // the level display waits for the special
    EXPECT_EQ(play.Energy().specialWarned, 0);
    frames(100);  // 3000 ms left
    EXPECT_EQ(play.Energy().specialWarned, 1);
    EXPECT_EQ(play.Energy().specialEndWarned, 0);
    frames(115);  // 700 ms left
    EXPECT_EQ(play.Energy().specialEndWarned, 1);
    EXPECT_EQ(play.Score().specialPending, 1);
    EXPECT_GT(own.power, 0);
    frames(40);
    EXPECT_EQ(play.Score().specialPending, 0);
    EXPECT_EQ(own.power, 0);
    EXPECT_EQ(play.Energy().specialStart, 0u);
    EXPECT_EQ(play.Energy().specialWarned, 0);
    EXPECT_EQ(play.Keys().specialIndex, 255);
    EXPECT_EQ(play.Keys().specialMs, 0u);
    EXPECT_EQ(play.Energy().levelHeld, 1);
    room.seatPlayers[0] = nullptr;
}

// The item battle on the play screen with bodies: an item used on oneself (slot 1) marks the own
// seat. Only the own seat's item view shows, the item window opens, and the view's avatar and
// the own dancer both play the item's motion; the marker goes when that motion has run. An item
// fired at the player below shows that seat's view once the server tells of the hit.
TEST_F(GameplayGaugeTest, AnItemUsedOnOneselfShowsTheOwnSeatsItemView) {
    avatar_stage::AvatarStage stage;
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 6> seated{};
    // The play goes before the players, the motion stand-in and the avatar stage it uses.
    struct ReleaseFirst {
        UiSession& session;
        ~ReleaseFirst() { session.States().Release(); }
    } release{ui};
    SeatPlainPlayers(*room, seated.data(), 2, 'i');
    room->gameMode = 5;
    room->keyboardMode = 0;  // the dance mat: Enter fires the items
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_EQ(play->Modes().playMode, 5);
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }));
    CDancer* own = play->GetOwnDancer();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->avatar, nullptr);
    CAvatar* views[2] = {};
    for (int seat = 0; seat < 2; ++seat) {
        auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avttarget" + std::to_string(seat)));
        ASSERT_NE(view, nullptr) << seat;
        views[seat] = view->GetAvatar();
        ASSERT_NE(views[seat], nullptr) << seat;
        motions.names[views[seat]] = "view " + std::to_string(seat);
    }
    motions.names[own->avatar] = "own dancer";
    EXPECT_FALSE(Shown("itemavtar"));

    CNoteItemSlots& slots = play->GetNoteMgr()->Note()->Items();
    for (int slot = 0; slot < 3; ++slot) slots.SetShown(slot, true);
    const uint8_t ownSlot = play->GetOwnSlot();
    const uint8_t otherSlot = play->SeatToSlot(1);
    ASSERT_LT(otherSlot, 6);
    play->Score().rankOfSlot[ownSlot] = 1;  // nobody above: slot 0 has no target, slot 1 is the own
    play->Score().rankOfSlot[otherSlot] = 2;
    slots.Grant(1 * 64 + 3, 1);
    peer.Expect(4048).U8(0).U8(0).U8(3).U8(0);
    motions.plays.clear();
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }, 60));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("itemavtar"));
    EXPECT_TRUE(Shown("avttarget0"));
    EXPECT_FALSE(Shown("avttarget1"));
    auto played = [&](const std::string& who, const std::string& motion) {
        for (const PlayedMotion& p : motions.plays)
            if (p.who == who && p.motion == motion) return true;
        return false;
    };
    const std::string itemMotion = std::string("group 34") + (seated[0].gender ? " m" : " f") + " #3";
    EXPECT_TRUE(played("view 0", itemMotion)) << PlayedList(motions.plays);
    EXPECT_TRUE(played("own dancer", itemMotion)) << PlayedList(motions.plays);
    EXPECT_FALSE(played("view 1", itemMotion)) << PlayedList(motions.plays);

    // The marker stays while the view plays the item's motion and goes with it.
    ASSERT_TRUE(RunUntil([&] { return !Shown("avttarget0"); }, 600));
    EXPECT_FALSE(Shown("itemavtar"));

    // Slot 2 fires at the player ranked below; the server's notice of the hit (4053) shows that
    // seat's view alone.
    play->ReplyState().itemKind[ownSlot] = 0;
    slots.Grant(2 * 64 + 5, 1);
    peer.Expect(4048).U8(0).U8(1).U8(5).U8(0);
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }, 60));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(slots.Item(2), 0);
    plat::CMsg shown(4053);
    for (uint8_t field : {uint8_t{0}, uint8_t{1}, uint8_t{5}, uint8_t{0}}) shown << field;
    peer.Send(shown);
    ASSERT_TRUE(RunUntil([&] { return Shown("avttarget1"); }, 120));
    EXPECT_FALSE(Shown("avttarget0"));
    EXPECT_TRUE(played("view 1", std::string("group 34") + (seated[1].gender ? " m" : " f") + " #5"))
        << PlayedList(motions.plays);
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
}

// An item hit on a player whose face item brings its own texture (it draws the face in the
// expression slot): the target's view shows the item's make-up on that face, not the item's own.
TEST_F(GameplayGaugeTest, AnItemHitPutsItsMakeupOnAFaceItemWithItsOwnTexture) {
    avatar_stage::AvatarStage stage;
    // A face item's mesh names a texture of its own, so the make-up that goes on the body's face
    // texture (by name) leaves it alone; the make-up face of item 3 in the default tone is a
    // texture of the avatar pack.
    avatar_stage::WriteGameFile("Datas\\Avatar\\010006_man_face_huan.msh",
                                AvatarPartMeshScaled(0, true, 1.0f, "010006_man_face_huan0.dds"));
    {
        std::ifstream solid(std::filesystem::current_path() / "Datas/Avatar/wings.dds", std::ios::binary);
        avatar_stage::WriteGameFile("Datas\\Avatar\\003pingy.dds",
                                    std::string(std::istreambuf_iterator<char>(solid), {}));
    }
    FakeDancerMotions motions;  // the view plays the item's motion, so it shows
    std::array<CPlayerInfo, 6> seated{};
    struct ReleaseFirst {
        UiSession& session;
        ~ReleaseFirst() { session.States().Release(); }
    } release{ui};
    // The play screen keeps its views past the play: their parts go while their meshes are there.
    Ctl2D::CCtlAvtShow* view = nullptr;
    struct ClearViewFirst {
        Ctl2D::CCtlAvtShow*& view;
        ~ClearViewFirst() {
            if (view) view->ClearModels();
        }
    } clearView{view};
    SeatPlainPlayers(*room, seated.data(), 2, 'm');
    seated[1].gender = 1;
    seated[1].wornItems[6] = demo_dress::MAN_MADE_UP_FACE;
    room->gameMode = 5;
    EnterReady();
    CStateGameplay* play = Play();
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }));
    view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avttarget1"));
    ASSERT_NE(view, nullptr);
    CAvatar* target = view->GetAvatar();
    ASSERT_NE(target, nullptr);
    CModelNode* face = target->GetPart(6);
    ASSERT_NE(face, nullptr);
    auto shown = [&] {
        auto* swap = static_cast<TextureSwapOverride*>(face->FindOverride(face->m_pMesh->GetSubset(0), MOK_TEXTURE));
        return swap ? swap->m_hTexture : 0u;
    };
    SelectPack("Datas\\Avatar.bin");
    const uint32_t makeup = g_pTextureMgr->Load("003pingy.dds", 1, true, false);
    ASSERT_NE(makeup, 0u);
    EXPECT_NE(shown(), makeup);

    // The own item (seat 0) hit seat 1 with item 3.
    plat::CMsg hit(4049);
    for (uint8_t field : {uint8_t{0}, uint8_t{1}, uint8_t{3}, uint8_t{0}}) hit << field;
    peer.Send(hit);
    ASSERT_TRUE(RunUntil([&] { return Shown("avttarget1"); }, 120));
    EXPECT_EQ(shown(), makeup);
    g_pTextureMgr->Release(makeup);
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
}

// The item battle's seat views belong to the play screen: when the play is left for the room,
// the room's screen takes the main layer and the views go with the play's.
TEST_F(GameplayGaugeTest, LeavingThePlayForTheRoomTakesItsAvatarViewsAlong) {
    avatar_stage::AvatarStage stage;
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 6> seated{};
    struct ReleaseFirst {
        UiSession& session;
        ~ReleaseFirst() { session.States().Release(); }
    } release{ui};
    SeatPlainPlayers(*room, seated.data(), 2, 'v');
    room->gameMode = 5;
    EnterReady();
    CStateGameplay* play = Play();
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }));
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avttarget1"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetAvatar(), nullptr);
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    ASSERT_TRUE(ui.RunUntilState(CStateGameplay::ROOM_STATE));  // the room's screen is up
    for (const char* name : {"avttarget0", "avttarget1", "PetShow"}) EXPECT_EQ(FindControl(name), nullptr) << name;
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
}

// A standalone play of the given room on plain avatars, with its note engine.
struct GaugePlayStage {
    explicit GaugePlayStage(void (*room)(CRoomInfo&)) {
        SeatPlainPlayers(info, &dancer, 1, 'g');
        info.ownSeat = 0;
        room(info);
        play = std::make_unique<CStateGameplay>();
        play->SetDancerCount(1);
        play->BuildStageCast();
        play->InitScoring();
        play->AdoptNoteMgr(new CNoteMgr(NoteRoomView::FromRoom(), NoteSkinChoice{}, 0));
    }
    ~GaugePlayStage() {
        play.reset();
        info.seatPlayers[0] = nullptr;
    }
    AvatarWorld world;
    CRoomInfo info;
    CPlayerInfo dancer;
    std::unique_ptr<CStateGameplay> play;
};

// The move-up gauge shows while a key is held and follows the power.
TEST(GameplayEnergyStep, TheMoveUpGaugeShowsWhileAKeyIsHeld) {
    GaugePlayStage stage([](CRoomInfo& room) { room.SetKeyMode(3); });
    CStateGameplay& play = *stage.play;
    ASSERT_EQ(play.Modes().keyType, 3);
    ASSERT_NE(play.GetOwnDancer(), nullptr);
    CDancer& own = *play.GetOwnDancer();
    const std::array<int32_t, 3> t = {60, 92, 160};
    for (size_t i = 0; i < 3; ++i) own.powerLevels[i] = t[i];
    play.MakeMoveUpGauge();
    CGaugeEffect* gauge = play.GetGauge();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->m_bShown, 0);
    CNewNote* note = play.GetNoteMgr()->Note();
    own.power = t[0];
    for (int hold = 0; hold < 6; ++hold) {
        note->m_heldLanes[1] = 1;
        stage.world.Step(20);
        play.StepMoveUpGauge();
        EXPECT_EQ(gauge->m_bShown, 1) << hold;
        note->m_heldLanes[1] = 0;
        stage.world.Step(20);
        play.StepMoveUpGauge();
        EXPECT_EQ(gauge->m_bShown, 0) << hold;
    }
    EXPECT_EQ(play.Energy().moveUpHint, 5);  // the hint has had its five showings
    EXPECT_EQ(gauge->GetTargetValue(), t[0]);
}

// The lean room's board events: a turn announces its level, the settled board plays that
// level's pair beside the playfield (placed by the view), a new turn stops it, and the game-over
// show stops it.
TEST(GameplayEnergyStep, TheLeanBoardsEventsPlayTheLevelEffects) {
    GaugePlayStage stage([](CRoomInfo& room) { room.roomClass = room.playRoomType = 4; });
    CStateGameplay& play = *stage.play;
    ASSERT_EQ(play.Modes().roomType, 4);
    ASSERT_EQ(play.Modes().keyType, 7);
    CUserSettings settings;
    settings.SetViewMode(0);
    play.BindLeanEvents();
    CNotePlayfield& board = play.GetNoteMgr()->Note()->Playfield();
    const GameplayLeanState& lean = play.Lean();

    // Before any level the level effect plays nothing; key type 7 opens with level 4's pair.
    for (auto& listener : board.m_leanEndListeners) listener(1);
    EXPECT_EQ(lean.effects[0].GetEffectId(), -1);
    play.PlayKeySevenOpening();
    EXPECT_EQ(lean.effects[0].GetEffectId(), 170);
    EXPECT_EQ(lean.effects[1].GetEffectId(), 165);
    // Centre to right: the board tells level 3 as it applies the turn, which stops the pair.
    board.ApplyLeanTurn(8, false, true);
    EXPECT_EQ(lean.leanLevel, 3);
    EXPECT_EQ(lean.effects[0].GetEffectId(), -1);
    for (auto& listener : board.m_leanEndListeners) listener(1);
    EXPECT_EQ(lean.effects[0].GetEffectId(), 171);
    EXPECT_EQ(lean.effects[1].GetEffectId(), 166);
    EXPECT_FLOAT_EQ(lean.effects[0].GetPosition().x, -213.0f);
    EXPECT_FLOAT_EQ(lean.effects[1].GetPosition().x, 185.0f);
    EXPECT_FLOAT_EQ(lean.effects[0].GetScale().y, 400.0f);
    // Right back to the centre tells level 4; the tilted view lays the pair along its board.
    board.ApplyLeanTurn(7, false, true);
    EXPECT_EQ(lean.leanLevel, 4);
    settings.SetViewMode(1);
    for (auto& listener : board.m_leanEndListeners) listener(1);
    EXPECT_EQ(lean.effects[0].GetEffectId(), 170);
    EXPECT_FLOAT_EQ(lean.effects[0].GetPosition().x, -260.0f);
    EXPECT_FLOAT_EQ(lean.effects[0].GetRotation().x, 91.0f);
    EXPECT_FLOAT_EQ(lean.effects[1].GetScale().y, 1700.0f);
    // A turn starting (told 8) stops the pair and has no pair of its own.
    for (auto& listener : board.m_leanListeners) listener(8);
    for (auto& listener : board.m_leanEndListeners) listener(1);
    EXPECT_EQ(lean.effects[0].GetEffectId(), -1);
    // The game-over show stops whatever plays.
    play.PlayKeySevenOpening();
    play.StartGameOverShow();
    EXPECT_EQ(lean.effects[0].GetEffectId(), -1);
    EXPECT_EQ(lean.effects[1].GetEffectId(), -1);
    EXPECT_EQ(play.Finish().knock.gameOverShow, 2);
}
