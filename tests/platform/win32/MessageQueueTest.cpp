/*
 * Drives the window layer's message queue on the null back end, with a clock that moves only when
 * a test advances it. The fixture registers one window class and makes a parent window with a
 * child in it. The tests then post messages, set timers, move the focus or post keys, pump the
 * queue, and compare the codes the pump returns with what the window and timer procedures
 * recorded. Those procedures are plain functions without a context argument, so their records live
 * in file-level vectors that SetUp clears for the next test.
 */
#include "platform/core/Time.h"
#include "platform/win32/InputArrival.h"
#include "platform/win32/Message.h"
#include "platform/win32/Window.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Seen {
    plat::HWND window;
    uint32_t message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
};
std::vector<Seen> g_seen;
std::vector<uintptr_t> g_timerCalls;

// Records before it passes the message on, so a message sent from inside the default handling (the
// WM_DESTROY that follows a WM_CLOSE) stands after the one that caused it.
plat::LRESULT RecordingProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
    g_seen.push_back(Seen{window, message, wParam, lParam});
    return plat::DefWindowProc(window, message, wParam, lParam);
}

void TimerProc(plat::HWND, uint32_t, uintptr_t id, uint32_t) { g_timerCalls.push_back(id); }

class MessageQueue : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SelectWindowBackend(plat::WindowBackendKind::Null);
        plat::SetTimeSource(m_clock.AsSource());
        plat::ResetMessageQueue();
        g_seen.clear();
        g_timerCalls.clear();
        plat::WNDCLASS wc;
        wc.lpfnWndProc = &RecordingProc;
        wc.className = "QueueTest";
        ASSERT_TRUE(plat::RegisterClass(wc));
        m_top = plat::CreateWindow("QueueTest", "top", plat::WS_VISIBLE, 0, 0, 800, 600, nullptr);
        m_child = plat::CreateWindow("QueueTest", "", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, 800, 600, m_top);
        ASSERT_TRUE(m_top && m_child);
        // Cleared a second time because creating the windows can itself send messages to
        // RecordingProc, and the tests count g_seen from index 0.
        g_seen.clear();
    }
    // The windows go before their class. The time source is replaced while m_clock still exists,
    // because the clock dies with the fixture.
    void TearDown() override {
        plat::DestroyWindow(m_top);
        plat::UnregisterClass("QueueTest");
        plat::ResetMessageQueue();
        plat::SetTimeSource({});
    }

    // Starts at 5000 ms: a timer set with a period of 1 ms comes due at 5001.
    plat::ManualClock m_clock{5000};
    plat::HWND m_top = nullptr;
    plat::HWND m_child = nullptr;
};

TEST_F(MessageQueue, PostedMessagesComeInOrderAndQuitComesAfterThem) {
    plat::PostMessage(m_child, plat::WM_KEYDOWN, 0x41, 0);
    // Posted between the two messages, yet the pump must hand it out after WM_CLOSE: a quit waits
    // until the posted messages are gone.
    plat::PostQuitMessage(0);
    plat::PostMessage(m_top, plat::WM_CLOSE, 0, 0);
    EXPECT_EQ(PumpMessageCodes(), (std::vector<uint32_t>{plat::WM_KEYDOWN, plat::WM_CLOSE, plat::WM_QUIT}));
    // The default handling of a close destroys the window, children after their parent.
    ASSERT_GE(g_seen.size(), 4u);
    // Entries 0 and 1 are the key and the close themselves.
    EXPECT_EQ(g_seen[2].message, plat::WM_DESTROY);
    EXPECT_EQ(g_seen[2].window, m_top);
    EXPECT_EQ(g_seen[3].message, plat::WM_DESTROY);
    EXPECT_EQ(g_seen[3].window, m_child);
    EXPECT_FALSE(plat::IsWindow(m_top));
    EXPECT_FALSE(plat::IsWindow(m_child));
    // Posting to a window that is gone must report failure instead of queueing the message.
    EXPECT_FALSE(plat::PostMessage(m_top, plat::WM_CLOSE, 0, 0));
}

TEST_F(MessageQueue, TimerFiresOnlyWhenDueAndCallsItsProcedure) {
    plat::SetTimer(m_child, 1, 1, &TimerProc);
    EXPECT_TRUE(PumpMessageCodes().empty());  // not yet due at the same millisecond
    m_clock.Advance(1);
    EXPECT_EQ(PumpMessageCodes(), (std::vector<uint32_t>{plat::WM_TIMER}));
    EXPECT_EQ(g_timerCalls, (std::vector<uintptr_t>{1}));
    EXPECT_TRUE(PumpMessageCodes().empty());  // fired timers wait a whole period again
    // Five periods pass, so the timer is due again when it is killed; KillTimer must also stop
    // this pending call.
    m_clock.Advance(5);
    EXPECT_TRUE(plat::KillTimer(m_child, 1));
    EXPECT_TRUE(PumpMessageCodes().empty());
    EXPECT_FALSE(plat::KillTimer(m_child, 1));
}

TEST_F(MessageQueue, TimerWithoutProcedureGoesToTheWindowAndDiesWithIt) {
    plat::SetTimer(m_child, 7, 10, nullptr);
    m_clock.Advance(10);
    PumpMessageCodes();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, plat::WM_TIMER);
    EXPECT_EQ(g_seen[0].wParam, 7u);
    plat::DestroyWindow(m_child);
    // The timer would be due again here, but its window has gone and nobody killed it by hand.
    m_clock.Advance(10);
    EXPECT_TRUE(PumpMessageCodes().empty());
}

TEST_F(MessageQueue, ActivationAndFocusSendTheirMessages) {
    plat::SetActiveWindow(m_top);
    plat::SetFocus(m_child);
    // Exactly two: activating the top window must not add a focus message of its own.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, plat::WM_ACTIVATE);
    EXPECT_EQ(g_seen[0].wParam, plat::WA_ACTIVE);
    EXPECT_EQ(g_seen[1].message, plat::WM_SETFOCUS);
    EXPECT_EQ(g_seen[1].window, m_child);
    EXPECT_EQ(plat::GetFocus(), m_child);
    EXPECT_EQ(plat::GetActiveWindow(), m_top);
}

// Keys posted from other threads (the null back end's keyboard) wait for the pump and then reach
// the focus window in the order they were pressed.
TEST_F(MessageQueue, KeysPostedFromAnotherThreadWaitForThePumpAndReachTheFocusWindow) {
    plat::SetActiveWindow(m_top);
    plat::SetFocus(m_child);
    // Delivers what activation and focus left in the queue, so that only the keys are recorded
    // afterwards.
    PumpMessages();
    g_seen.clear();
    std::thread([] {
        plat::PostKeyArrival(30, 'A', true);
        plat::PostKeyArrival(30, 'A', false);
    }).join();
    // The thread has been joined, so both keys are already posted; an empty record shows that
    // posting alone delivers nothing.
    EXPECT_TRUE(g_seen.empty());
    PumpMessages();
    std::vector<Seen> keys;
    // The pump may deliver other messages along with the keys; only presses and releases are
    // compared.
    for (const Seen& s : g_seen)
        if (s.message == plat::WM_KEYDOWN || s.message == plat::WM_KEYUP) keys.push_back(s);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].message, plat::WM_KEYDOWN);
    EXPECT_EQ(keys[0].window, m_child);
    EXPECT_EQ(keys[0].wParam, plat::WPARAM('A'));
    // Bits 16 to 23 of lParam carry the scan code, here the 30 given to PostKeyArrival.
    EXPECT_EQ((keys[0].lParam >> 16) & 0xFF, 30);
    EXPECT_EQ(keys[1].message, plat::WM_KEYUP);

    // A reset queue (the end of a run) forgets what was posted before.
    g_seen.clear();
    plat::PostKeyArrival(31, 'S', true);
    plat::ResetMessageQueue();
    PumpMessages();
    EXPECT_TRUE(g_seen.empty());
}

}  // namespace
