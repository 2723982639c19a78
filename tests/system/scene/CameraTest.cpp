/*
 * Tests camera paths, the manager that plays lists of them, and a camera steered by keys. Path
 * files are written in memory and read into cameras; the manager then updates its current camera
 * with the time, takes the view from it, and moves on when the camera reports its end. Time comes
 * from a manual clock, so the length of each frame is exact. Later tests load lists and paths
 * through a pack built for the test.
 */
#include "system/CameraMgr.h"
#include "system/FreeCamera.h"
#include "system/InputMgrDInput.h"

#include "platform/core/Time.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

#include "ArchiveFixture.h"
#include "DemoCameras.h"
#include "ModelWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace plat;

namespace {

// A path of `keys` keys whose eye walks along x: key k at (k, 0, -10), looking at (k, 0, 0).
CdtPath Walk(uint32_t keys, uint32_t duration) {
    CdtPath path;
    path.duration = duration;
    path.keyCount = keys;
    for (uint32_t k = 0; k < keys; ++k) {
        path.eyes.emplace_back(float(k), 0.0f, -10.0f);
        path.ups.emplace_back(0.0f, 1.0f, 0.0f);
        path.ats.emplace_back(float(k), 0.0f, 0.0f);
    }
    return path;
}

// One key with a fixed eye and look-at point: nothing moves, and the duration alone decides when
// the camera ends.
CdtPath Still(uint32_t duration) {
    CdtPath path;
    path.duration = duration;
    path.eyeFixed = path.atFixed = true;
    path.keyCount = 1;
    path.eyes = {D3DXVECTOR3(0, 0, -10)};
    path.ups = {D3DXVECTOR3(0, 1, 0)};
    path.ats = {D3DXVECTOR3(0, 0, 0)};
    return path;
}

// Throws CVogException when the bytes are refused, which the damage tests rely on.
std::unique_ptr<CCamera> Read(const std::string& bytes) {
    auto camera = std::make_unique<CCamera>();
    camera->ReadPath(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    return camera;
}

// Puts a manual clock, starting at 1000 ms, behind the time source and creates a new manager for
// each test. TearDown destroys the manager first, while the clock is still installed, and then
// undoes the time source and any selected pack.
class Cameras : public ::testing::Test {
protected:
    void SetUp() override { SetTimeSource(clock.AsSource()); }
    void TearDown() override {
        mgr.reset();
        SetTimeSource(nullptr);
        ResetPack();
    }
    // Four stills of 100 ms in `list`; the loader's step without a file.
    void FillStills(CameraListId list, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k) {
            // The list receives a raw pointer, and from here on the manager's lists hold the
            // camera, not the test.
            auto* camera = Read(WriteCameraPathFile(Still(100))).release();
            camera->m_nStartTime = clock.Now();
            mgr->AddCamera(list, camera);
        }
        // The count is a field apart from the camera vector, so it is set by hand here.
        mgr->GetList(list).count = count;
    }
    // Runs frames of `step` ms until `ms` have passed.
    void Run(uint32_t ms, uint32_t step = 20) {
        // A step that does not divide `ms` runs past it. With the default of 20 ms, a camera of
        // 100 ms ends on the fifth frame.
        for (uint32_t t = 0; t < ms; t += step) {
            clock.Advance(step);
            mgr->Update();
        }
    }

    ManualClock clock{1000};
    std::unique_ptr<CCameraMgr> mgr = std::make_unique<CCameraMgr>();
};

TEST_F(Cameras, PathKeysAdvanceByWholeStepsAndDropTheRemainder) {
    auto camera = Read(WriteCameraPathFile(Walk(30, 1000)));
    // 30 keys over 1000 ms give 0.03 keys per ms. Update takes the current time, not a step, and
    // measures from m_nStartTime.
    EXPECT_FLOAT_EQ(camera->m_fRate, 0.03f);
    camera->m_nStartTime = 0;
    camera->Update(20);  // 0.6 keys: nothing, the time accumulates
    EXPECT_EQ(camera->m_nIndex, 0u);
    camera->Update(40);  // 1.2 keys
    EXPECT_EQ(camera->m_nIndex, 1u);
    EXPECT_EQ(camera->m_nStartTime, 40u);
    camera->Update(60);  // 0.6 again: the 0.2 was dropped
    EXPECT_EQ(camera->m_nIndex, 1u);
    EXPECT_EQ(camera->GetEye().x, 1);
    int ends = 0;
    camera->AddListener(this, [&](CCamera*) { ++ends; });
    // 1940 ms since the last step is far more than the 28 keys left. The index stops at the last
    // key, 29, and the end is reported once for this update.
    camera->Update(2000);
    EXPECT_EQ(camera->m_nIndex, 29u);
    EXPECT_EQ(ends, 1);
    camera->RemoveListeners(this);
    EXPECT_EQ(camera->GetListenerCount(), 0u);
}

TEST_F(Cameras, AStillCameraKeepsReportingItsEnd) {
    auto camera = Read(WriteCameraPathFile(Still(100)));
    camera->m_nStartTime = 0;
    int ends = 0;
    camera->AddListener(this, [&](CCamera*) { ++ends; });
    camera->Update(99);
    EXPECT_EQ(ends, 0);
    camera->Update(100);
    // The end is reported again on each update from the duration onwards, so a listener must cope
    // with repeats.
    camera->Update(120);
    EXPECT_EQ(ends, 2);
}

TEST_F(Cameras, PathVersionsAndFixedChannels) {
    CdtPath v2 = Walk(3, 300);
    v2.version = 2;
    v2.atFixed = true;
    // A fixed channel stores a single entry, which is returned whatever the key index: below, the
    // eye follows key 2 while the look-at point stays at 0.
    v2.ats.resize(1);
    auto camera = Read(WriteCameraPathFile(v2));
    EXPECT_EQ(camera->m_nDuration, 0u);  // version 2 keeps no duration
    EXPECT_FALSE(camera->m_bUpFixed);
    camera->m_nIndex = 2;
    EXPECT_EQ(camera->GetEye().x, 2);
    EXPECT_EQ(camera->GetAt().x, 0);
    CdtPath v3 = Still(250);
    v3.version = 3;
    camera = Read(WriteCameraPathFile(v3));
    EXPECT_EQ(camera->m_nDuration, 250u);
    EXPECT_TRUE(camera->m_bUpFixed);
}

TEST_F(Cameras, DamagedOrUnknownPathsAreRefused) {
    std::string good = WriteCameraPathFile(Walk(4, 100));
    // Tries each proper prefix of a good file, so a read past the end at any field shows up as a
    // missing exception.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_THROW(Read(good.substr(0, length)), CVogException) << length;
    std::string unknown = good;
    unknown[11] = '5';
    EXPECT_THROW(Read(unknown), CVogException);
    // A path without keys has no eye to return and is refused although the file is complete.
    CdtPath empty = Walk(0, 100);
    EXPECT_THROW(Read(WriteCameraPathFile(empty)), CVogException);
}

TEST_F(Cameras, SpecificationsGiveFileAndOffsetMode) {
    struct Case {
        const char* text;
        const char* file;
        int32_t mode;
    } cases[] = {{"6.cdt:1", "6.cdt", 1}, {"sea.cdt", "sea.cdt", 0}, {"6.cdt", "6.cdt", 6},
                 {"a.cdt:0", "a.cdt", 0}, {"a.cdt:x:3", "a.cdt", 3}, {"a.cdt:", "a.cdt", 0}};
    // The file ends at the first colon and the mode follows the last one, so a.cdt:x:3 gives 3.
    // Without a colon the number is read from the start of the text, which is why 6.cdt gives mode
    // 6 and sea.cdt gives 0.
    for (const Case& c : cases) {
        CameraSpec parsed = ParseCameraSpec(c.text);
        EXPECT_EQ(parsed.file, c.file) << c.text;
        EXPECT_EQ(parsed.mode, c.mode) << c.text;
    }
}

// The followed point carries the offset cameras along each frame, not those without an offset
// mode; a reset puts it back in the middle.
TEST_F(Cameras, TheFollowPointCarriesOnlyTheOffsetCameras) {
    for (const uint8_t offset : {uint8_t{1}, uint8_t{0}}) {
        auto camera = Read(WriteCameraPathFile(Still(100)));
        camera->m_bOffsetEnabled = offset;
        mgr->ChangeCamera(camera.get());
        // Two points in a row show that the offset replaces the earlier one: the eye ends at 12,
        // not at 5 + 12.
        for (const float x : {5.0f, 12.0f}) {
            mgr->SetFollowPoint(D3DXVECTOR3(x, 2, 0));
            Run(20);
            EXPECT_FLOAT_EQ(camera->GetEye().x, offset ? x : 0.0f) << x;
            EXPECT_FLOAT_EQ(camera->GetAt().y, offset ? 2.0f : 0.0f) << x;
        }
        // The manager still points at the camera, which is destroyed at the end of this pass;
        // Reset drops that pointer first.
        mgr->Reset();
        EXPECT_FLOAT_EQ(mgr->GetFollowPoint().x, 0.0f);
    }
    CCamera still;
    still.InitLookAt(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0));
    mgr->ChangeCamera(&still);
    mgr->SetFollowPoint(D3DXVECTOR3(7, 0, 0));
    Run(20);
    EXPECT_FLOAT_EQ(still.GetEye().x, 0.0f);
    mgr->Reset();
}

TEST_F(Cameras, MainListWrapsAndListAStopsOnItsLast) {
    std::vector<uint32_t> switched;
    mgr->AddSwitchListener(this, [&](uint32_t index) { switched.push_back(index); });
    FillStills(CL_MAIN, 3);
    mgr->PlayCurrentCamera();
    EXPECT_EQ(mgr->GetCurrentCamera(), mgr->GetList(CL_MAIN).cameras[0]);
    // All three cameras carry the same start time from the fill, yet they end at 100, 200 and 300
    // ms, because a camera is restarted when it takes over. The listener gets the index of the
    // camera that ended.
    Run(300);
    EXPECT_EQ(switched, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mgr->GetCurrentCamera(), mgr->GetList(CL_MAIN).cameras[0]);  // wrapped

    switched.clear();
    FillStills(CL_LIST_A, 2);
    mgr->ClearSequence();
    mgr->ChangeCamera(mgr->GetList(CL_LIST_A).cameras[0]);
    mgr->GetList(CL_LIST_A).cameras[0]->Restart();
    // The first camera ends at 100 ms and the second at 200 ms. After that the second reports its
    // end on each frame, which raises the index past the list while the camera stays current.
    Run(300);
    EXPECT_EQ(mgr->GetCurrentCamera(), mgr->GetList(CL_LIST_A).cameras[1]);
    EXPECT_GE(mgr->GetList(CL_LIST_A).index, 2u);  // each repeated end still counts on
    EXPECT_GE(switched.size(), 2u);
    mgr->RemoveSwitchListeners(this);
}

// The camera that ends in a frame still gives that frame's view; the next one takes over from
// the following frame. Release at shut-down leaves no camera behind.
TEST_F(Cameras, TheFrameInWhichACameraEndsIsDrawnFromIt) {
    // With the eye on the z axis looking along +z, the view's _43 is minus the eye's z: 10 for the
    // first camera and 50 for the second.
    for (float z : {-10.0f, -50.0f}) {
        CdtPath path = Still(100);
        path.eyes = {D3DXVECTOR3(0, 0, z)};
        auto* camera = Read(WriteCameraPathFile(path)).release();
        camera->m_nStartTime = clock.Now();
        mgr->AddCamera(CL_MAIN, camera);
    }
    mgr->GetList(CL_MAIN).count = 2;
    mgr->PlayCurrentCamera();
    clock.Advance(100);
    mgr->Update();
    EXPECT_EQ(mgr->GetCurrentCamera(), mgr->GetList(CL_MAIN).cameras[1]);
    EXPECT_FLOAT_EQ(mgr->GetView()._43, 10);  // still the first camera's eye
    clock.Advance(20);
    mgr->Update();
    EXPECT_FLOAT_EQ(mgr->GetView()._43, 50);

    mgr->Release();
    EXPECT_EQ(mgr->GetCurrentCamera(), nullptr);
    EXPECT_TRUE(mgr->GetList(CL_MAIN).cameras.empty());
    EXPECT_EQ(mgr->GetSpareCamera(), nullptr);
    mgr->Update();  // the default camera again
    EXPECT_NEAR(mgr->GetViewDirection().z, 0.999, 0.001);
}

TEST_F(Cameras, AStopRequestEndsTheSequenceWithTheCameraPlaying) {
    FillStills(CL_MAIN, 3);
    mgr->PlayCurrentCamera();
    mgr->m_bStopRequest = 1;
    // The request takes effect when the first camera ends at 100 ms: the index stays at 0 and the
    // second 100 ms change nothing. Playing again clears m_bStopped.
    Run(200);
    EXPECT_EQ(mgr->m_bStopped, 1u);
    EXPECT_EQ(mgr->m_bSequenceActive, 0);
    EXPECT_EQ(mgr->GetList(CL_MAIN).index, 0u);
    EXPECT_EQ(mgr->GetCurrentCamera(), mgr->GetList(CL_MAIN).cameras[0]);
    mgr->m_bStopRequest = 0;
    mgr->PlayCurrentCamera();
    EXPECT_EQ(mgr->m_bStopped, 0u);
}

TEST_F(Cameras, AutoSwitchOffRestartsOrMovesOn) {
    FillStills(CL_MAIN, 3);
    mgr->PlayCurrentCamera();
    mgr->GetList(CL_MAIN).index = 2;
    // On the last index the call stays with that camera; from index 0 it goes on to camera 1. The
    // index is set by hand, so the first call also shows that the camera is taken from the index
    // and not from what was current.
    mgr->SetAutoSwitch(false);
    EXPECT_EQ(mgr->GetCurrentCamera(), mgr->GetList(CL_MAIN).cameras[2]);
    mgr->GetList(CL_MAIN).index = 0;
    mgr->SetAutoSwitch(false);
    EXPECT_EQ(mgr->GetCurrentCamera(), mgr->GetList(CL_MAIN).cameras[1]);
    mgr->SetAutoSwitch(true);  // no effect
    EXPECT_EQ(mgr->GetList(CL_MAIN).index, 1u);
}

TEST_F(Cameras, ViewFrustumAndProjectionCache) {
    CCamera look;
    look.InitLookAt(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
    // The longest possible duration keeps the camera from ending while the manager updates it.
    look.m_nDuration = 0xFFFFFFFF;
    mgr->ChangeCamera(&look);
    mgr->Update();
    EXPECT_TRUE(D3DXMatrixIsIdentity(&mgr->GetView()));
    EXPECT_EQ(mgr->GetViewDirection().z, 1);
    EXPECT_TRUE(mgr->IsBoxVisible(D3DXVECTOR3(0, 0, 10), D3DXVECTOR3(1, 1, 11)));
    EXPECT_FALSE(mgr->IsBoxVisible(D3DXVECTOR3(-1000, 0, 10), D3DXVECTOR3(-999, 1, 11)));
    EXPECT_FALSE(mgr->IsBoxVisible(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0)));  // on a plane, from outside
    EXPECT_FALSE(mgr->IsBoxVisible(D3DXVECTOR3(0, 0, 80000), D3DXVECTOR3(1, 1, 80001)));  // beyond the far plane

    D3DXMATRIX first = mgr->GetNearPlaneProjection();
    // Both getters share one cached matrix, so this returns what the first call built. Setting the
    // dirty flag makes the next call build its own, which differs.
    D3DXMATRIX second = mgr->GetNearPlaneProjection42();
    EXPECT_EQ(first._11, second._11);
    mgr->m_bNearProjectionDirty = 1;
    EXPECT_NE(mgr->GetNearPlaneProjection42()._11, first._11);
    EXPECT_THROW(mgr->ChangeCamera(nullptr), CVogException);
    mgr->Reset();
    EXPECT_EQ(mgr->GetCurrentCamera(), nullptr);
}

TEST_F(Cameras, ListsLoadFromTheCameraPack) {
    ArchiveFixture game({{"Camera/sea.cdt", WriteCameraListFile({"a.cdt:1", "b.cdt"})},
                         {"Camera/showtime.cdt", WriteCameraListFile({"a.cdt"})},
                         {"Camera/sky.cdt", WriteCameraListFile({"a.cdt", "missing.cdt"})},
                         {"Camera/Garage.cdt", std::string("\x05\0\0\0a.cdt", 9)},
                         {"Camera/a.cdt", WriteCameraPathFile(Walk(3, 100))},
                         {"Camera/b.cdt", WriteCameraPathFile(Still(50))}});
    game.Start();
    mgr->LoadCameras(13);  // sea.cdt
    ASSERT_EQ(mgr->GetList(CL_MAIN).cameras.size(), 2u);
    EXPECT_EQ(mgr->GetList(CL_MAIN).count, 2u);
    EXPECT_EQ(mgr->GetList(CL_MAIN).cameras[0]->m_bOffsetEnabled, 1);
    EXPECT_EQ(mgr->GetList(CL_MAIN).cameras[1]->m_bOffsetEnabled, 0);
    mgr->LoadCameras(9);
    EXPECT_EQ(mgr->GetList(CL_SHOWTIME).count, 1u);
    mgr->LoadCameras(135);  // no such list file: nothing
    EXPECT_TRUE(mgr->GetList(CL_LIST_B).cameras.empty());
    {
        // The log lives in this inner scope so that it is closed before its file is read below.
        // The two failures differ: a list naming an absent path throws, while a damaged list is
        // turned down without an exception.
        CRuntimeLog log;
        EXPECT_THROW(mgr->LoadCameras(19), CVogException);  // sky.cdt names a missing path
        mgr->LoadCameras(11);                               // damaged list: refused
    }
    EXPECT_NE(game.ReadFile("DefaultLog.xml").find("Camera create fail! Can&apos;t open file missing.cdt"),
              std::string::npos);
    EXPECT_EQ(CameraListOfKind(77), CL_CAIREN);
    EXPECT_EQ(CameraListOfKind(131), CL_LIST_C);
    EXPECT_EQ(CameraListOfKind(10), CL_MAIN);
    mgr->ClearCameras();
    EXPECT_TRUE(mgr->GetList(CL_MAIN).cameras.empty());
}

// The couple modes fly two paths of their own from the camera pack; the demo pack has both.
TEST_F(Cameras, TheDemoCouplePathsLoadFromTheCameraPack) {
    std::vector<FixtureEntry> entries;
    for (auto [name, bytes] : DemoCameraPackFiles()) {
        for (char& c : name)
            if (c == '\\') c = '/';
        entries.push_back({name, bytes});
    }
    ArchiveFixture game(entries);
    game.Start();
    // CCamera opens its path in the selected pack, so this must come before the constructor calls
    // below. TearDown resets the selection.
    SelectPack("Datas\\Camera.bin");
    for (const char* path : {"Couple\\TakePhoto.cv", "Couple\\lovertest.cv"}) {
        std::unique_ptr<CCamera> camera;
        ASSERT_NO_THROW(camera = std::make_unique<CCamera>(path)) << path;
        EXPECT_GT(camera->m_nDuration, 0u) << path;
        EXPECT_GT(camera->GetEye().y, 0.0f) << path;
    }
}

}  // namespace

namespace {

// Keys held down as the test says.
class HeldKeys : public CInputMgrDInput {
public:
    // Answers from the set, so no input device is needed.
    uint8_t IsKeyDown(uint32_t key) const override { return held.count(key) ? 1 : 0; }
    std::set<uint32_t> held;
};

TEST(FreeCamera, KeysTurnAndMoveItEachFrame) {
    // Not passed to the camera: constructing it is enough for the camera to find it, so it must
    // exist before the first Update.
    HeldKeys keys;
    CFreeCamera camera;
    D3DXVECTOR3 start = camera.GetEye();
    camera.Update(0);  // nothing held: still
    EXPECT_NEAR(camera.GetEye().x, start.x, 1e-5);
    keys.held = {0x11};  // W: one unit towards the look-at point
    // The time given stays 0 and the camera still moves, since its steps are per call and not per
    // millisecond.
    camera.Update(0);
    D3DXVECTOR3 moved = camera.GetEye() - start;
    EXPECT_NEAR(D3DXVec3Length(&moved), 1, 1e-5);
    EXPECT_LT(camera.GetEye().x, start.x);
    keys.held = {0x26};  // L: a third of a degree about the vertical
    D3DXVECTOR3 before = camera.GetAt() - camera.GetEye();
    for (int frame = 0; frame < 270; ++frame) camera.Update(0);  // 90 degrees
    D3DXVECTOR3 after = camera.GetAt() - camera.GetEye();
    // Only the level part turns: it ends at right angles, the downward part stays.
    EXPECT_NEAR(D3DXVec3Dot(&before, &after), before.y * before.y, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-4);
}

}  // namespace
