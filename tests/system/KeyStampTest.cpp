// The whole client on the null back ends, with a frame that takes 50 ms: keys and mat buttons
// pressed on another thread during that frame reach the input events the play judges with the
// times they were pressed, not the time of the next pump or of the input thread's read.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <ostream>
#include <thread>
#include <vector>

#include "DemoGame.h"
#include "VogGameMgr.h"
#include "platform/core/Time.h"
#include "platform/dinput/DeviceFeed.h"
#include "platform/win32/InputArrival.h"
#include "system/InputActionMap.h"
#include "system/InputMgrDInput.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"

namespace {

// Read by the client's threads while the frame moves it.
std::atomic<uint32_t> g_keyStampClockMs{0};
uint32_t KeyStampClockNow() { return g_keyStampClockMs.load(); }

constexpr uint8_t kKeyA = 30;
constexpr uint32_t kActionA = 101;
constexpr uint32_t kMatButton = 3;  // key code 0x800A in the lobby's play-mode kind
constexpr uint32_t kSlowFrame = 3;
constexpr uint32_t kSlowFrameMs = 50;

struct TimedPress {
    uint32_t atMs;  // into the slow frame
    bool mat;
    bool down;
};
constexpr TimedPress kPresses[] = {{3, false, true}, {17, true, true}, {31, false, false}, {48, true, false}};

struct SeenKey {
    uint32_t type, code, stamp;
    friend bool operator==(const SeenKey&, const SeenKey&) = default;
};

void PrintTo(const SeenKey& k, std::ostream* os) { *os << "{" << k.type << ", " << k.code << ", " << k.stamp << "}"; }

// Presses during its slow frame, each from a thread of its own at a known time, and keeps the key
// events the input manager and the action map hand on in the frames after it.
class SlowFrameGameMgr : public CVogGameMgr {
public:
    explicit SlowFrameGameMgr(uint32_t matId) : m_matId(matId) {}

    void Frame() override {
        ++frames;
        if (frames == 1) {
            CInputActionMap::Instance()->SetDeviceFilter(0);
            CInputActionMap::Instance()->Bind(kKeyA, kActionA);
        }
        CVogGameMgr::Frame();
        if (frames == kSlowFrame) {
            slowFrameStart = g_keyStampClockMs.load();
            for (uint32_t ms = 1; ms <= kSlowFrameMs; ++ms) {
                ++g_keyStampClockMs;
                for (const TimedPress& p : kPresses)
                    if (p.atMs == ms) Press(p);
            }
        } else if (frames > kSlowFrame) {
            for (const InputEvent& e : CInputMgrDInput::Instance()->GetEventQueue())
                if (e.type == INPUT_KEY_DOWN || e.type == INPUT_KEY_UP) queued.push_back({e.type, e.param1, e.param3});
            for (const InputEvent& e : CInputActionMap::Instance()->GetEvents()) judged.push_back({e.type, e.param1, e.param3});
            // The next frame's poll finds whatever the input thread has read by now.
            CInputMgrDInput::Instance()->WaitForRawRecords(std::size(kPresses), 10000);
        }
        g_keyStampClockMs += 2;  // the other frames are quick
    }

    uint32_t frames = 0;
    uint32_t slowFrameStart = 0;
    std::vector<SeenKey> queued;
    std::vector<SeenKey> judged;

private:
    void Press(const TimedPress& p) {
        const uint32_t mat = m_matId;
        std::thread([p, mat] {
            if (p.mat) plat::PostControllerArrival(mat, kMatButton, p.down);
            else plat::PostKeyArrival(kKeyA, 'A', p.down);
        }).join();
    }

    uint32_t m_matId;
};

TEST(KeyStamp, PressesDuringASlowFrameKeepTheirOwnTimesThroughTheMainLoop) {
    DemoGame game;
    CUserSettings settings;
    g_keyStampClockMs = 100000;
    plat::SetTimeSource(&KeyStampClockNow);
    const uint32_t matId = plat::AttachController("test mat");
    uint32_t start = 0;
    std::vector<SeenKey> queued, judged;
    {
        CSysRoot root;
        SlowFrameGameMgr gameMgr(matId);
        root.SetFrameLimit(kSlowFrame + 4);
        root.Run();
        ASSERT_EQ(gameMgr.frames, kSlowFrame + 4);
        start = gameMgr.slowFrameStart;
        queued = gameMgr.queued;
        judged = gameMgr.judged;
    }
    plat::DetachController(matId);
    plat::SetTimeSource({});

    // The input thread may read the keyboard before the next poll and the mat after it.
    std::stable_sort(queued.begin(), queued.end(), [](const SeenKey& a, const SeenKey& b) { return a.stamp < b.stamp; });
    const uint32_t down = INPUT_KEY_DOWN, up = INPUT_KEY_UP;
    EXPECT_EQ(queued, (std::vector<SeenKey>{{down, kKeyA, start + 3},
                                            {down, 0x0A, start + 17},
                                            {up, kKeyA, start + 31},
                                            {up, 0x0A, start + 48}}));
    EXPECT_EQ(judged, (std::vector<SeenKey>{{down, kActionA, start + 3}, {up, kActionA, start + 31}}));
}

}  // namespace
