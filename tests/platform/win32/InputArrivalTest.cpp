#include "platform/core/Time.h"
#include "platform/win32/InputArrival.h"
#include "platform/win32/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(InputArrival, NativeStampsKeepTheirAgeOnTheProgramClock) {
    struct Case {
        const char* what;
        uint32_t nativeStamp, nativeNow, programNow, expected;
    };
    const Case cases[] = {
        {"taken in just now", 700, 700, 5000, 5000},
        {"taken in 30 ms before the pump", 670, 700, 5000, 4970},
        {"stamped between the two clock reads", 701, 700, 5000, 5000},
        {"no stamp", 0, 700, 5000, 5000},
        {"native clock wrapped since", 0xFFFFFFF0u, 0x10u, 5000, 5000 - 0x20},
        {"program clock wraps back", 650, 700, 20, 20u - 50u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::detail::ProgramTimeOfNativeStamp(c.nativeStamp, c.nativeNow, c.programNow), c.expected)
            << c.what;
}

std::vector<plat::MSG> g_arrivalKeys;

plat::LRESULT KeyRecordingProc(plat::HWND w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
    if (m == plat::WM_KEYDOWN || m == plat::WM_KEYUP) g_arrivalKeys.push_back(plat::MSG{w, m, wp, lp, 0});
    return plat::DefWindowProc(w, m, wp, lp);
}

class PostedArrivals : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SelectWindowBackend(plat::WindowBackendKind::Null);
        plat::SetTimeSource(m_clock.AsSource());
        plat::ResetMessageQueue();
        g_arrivalKeys.clear();
        plat::WNDCLASS wc;
        wc.lpfnWndProc = &KeyRecordingProc;
        wc.className = "ArrivalTest";
        ASSERT_TRUE(plat::RegisterClass(wc));
        m_window = plat::CreateWindow("ArrivalTest", "", plat::WS_VISIBLE, 0, 0, 800, 600, nullptr);
        plat::SetActiveWindow(m_window);
        plat::SetFocus(m_window);
    }
    void TearDown() override {
        plat::DestroyWindow(m_window);
        plat::UnregisterClass("ArrivalTest");
        plat::ResetMessageQueue();
        plat::SetTimeSource({});
    }

    plat::ManualClock m_clock{5000};
    plat::HWND m_window = nullptr;
};

TEST_F(PostedArrivals, KeysFromAnotherThreadWaitForThePumpAndReachTheFocusWindowInOrder) {
    std::thread([] {
        plat::PostKeyArrival(30, 'A', true);
        plat::PostKeyArrival(30, 'A', false);
    }).join();
    EXPECT_TRUE(g_arrivalKeys.empty());
    PumpMessages();
    ASSERT_EQ(g_arrivalKeys.size(), 2u);
    EXPECT_EQ(g_arrivalKeys[0].message, plat::WM_KEYDOWN);
    EXPECT_EQ(g_arrivalKeys[0].hwnd, m_window);
    EXPECT_EQ(g_arrivalKeys[0].wParam, plat::WPARAM('A'));
    EXPECT_EQ((g_arrivalKeys[0].lParam >> 16) & 0xFF, 30);
    EXPECT_EQ(g_arrivalKeys[1].message, plat::WM_KEYUP);

    // A reset queue (the end of a run) forgets what was posted before.
    plat::PostKeyArrival(31, 'S', true);
    plat::ResetMessageQueue();
    PumpMessages();
    EXPECT_EQ(g_arrivalKeys.size(), 2u);
}

}  // namespace
