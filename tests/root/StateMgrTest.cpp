#include "StateMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "platform/core/Sync.h"
#include "platform/core/Time.h"
#include "state/StateBase.h"
#include "system/InstanceMgr.h"
#include "system/NameList.h"
#include "system/RuntimeLog.h"

namespace {

// What the test states saw, in order, shared by every state of a test.
struct Journal {
    std::vector<std::string> events;
    std::vector<int> messages;
};

class TestState : public IState {
public:
    TestState(int id, Journal& journal) : m_id(id), m_journal(journal) { Note("create"); }
    ~TestState() override { Note("delete"); }

    void Prepare() override { Note("prepare"); }
    void Load2DInterface() override {
        if (m_gate) m_gate->Wait(10000);
        if (!m_error.empty()) throw CVogException(m_error.c_str());
    }
    void Initialize() override { Note("init"); }
    void Leave() override { Note("leave"); }
    void MainStep() override { ++m_steps; }
    void OnMessage(CMsg& msg) override {
        m_journal.messages.push_back(msg.GetID());
        uint32_t first = 0;
        msg >> first;
        m_firstFields.push_back(first);
    }
    void Render() override { ++m_renders; }
    void RenderOverlay() override {}

    int m_steps = 0;
    int m_renders = 0;
    std::vector<uint32_t> m_firstFields;
    plat::Event* m_gate = nullptr;  // the loader waits for it
    std::string m_error;            // the loader throws it

private:
    void Note(const char* what) { m_journal.events.push_back(std::to_string(m_id) + " " + what); }
    int m_id;
    Journal& m_journal;
};

// A state manager whose factory makes test states and lets each test adjust them as made.
class StateMgrTest : public testing::Test {
protected:
    void SetUp() override {
        plat::SetTimeSource(m_clock.AsSource());
        m_instances = std::make_unique<CInstanceMgr>();
        m_mgr = std::make_unique<CStateMgr>();
        m_mgr->SetStateFactory([this](int id) -> IState* {
            auto* state = new TestState(id, m_journal);
            m_made[id] = state;
            if (m_configure) m_configure(id, *state);
            return state;
        });
        CStateMgr::s_keepAliveTime = 0;
        CStateMgr::s_lastPlayTimeStep = 0;
    }
    void TearDown() override {
        m_mgr.reset();
        m_instances.reset();
        plat::SetTimeSource({});
    }

    // One frame as the main loop runs it: the link is serviced only while no state is busy.
    void Frame() {
        if (!m_mgr->IsBusy()) m_instances->GetNetHandler()->Pump();
        m_mgr->Update();
    }
    // Frames until the current state runs its step (bounded).
    bool RunUntilRunning() {
        for (int i = 0; i < 200; ++i) {
            Frame();
            if (m_mgr->GetState() && m_mgr->GetState()->GetSubState() == IState::SUB_RUNNING) return true;
        }
        return false;
    }
    bool Connect(ScriptedPeer& peer) {
        INetHandler& net = *m_instances->GetNetHandler();
        return net.Connect("127.0.0.1", peer.Port()) && PumpUntil(net, [&] { return net.IsConnected(); });
    }
    TestState* Current() { return static_cast<TestState*>(m_mgr->GetState()); }
    // A frame, then more while the loader thread has not ended yet: a frame waits for it only 50 ms
    // of real time, which a busy machine may exceed (bounded).
    void UpdateUntilLoaded() {
        m_mgr->Update();
        for (int i = 0; i < 200 && Current() && Current()->GetSubState() == IState::SUB_LOADING; ++i) m_mgr->Update();
    }

    plat::ManualClock m_clock{1000};
    std::unique_ptr<CInstanceMgr> m_instances;
    std::unique_ptr<CStateMgr> m_mgr;
    Journal m_journal;
    std::map<int, TestState*> m_made;
    std::function<void(int, TestState&)> m_configure;
};

TEST_F(StateMgrTest, StartsTheLoginStateAndLoadsItThroughTheLoaderThread) {
    m_mgr->Start();
    EXPECT_EQ(m_mgr->GetPendingStateId(), 1);
    m_mgr->Update();  // the frame of the switch only starts the loader
    EXPECT_EQ(m_mgr->GetCurStateId(), 1);
    EXPECT_EQ(m_journal.events, (std::vector<std::string>{"1 create", "1 prepare"}));
    UpdateUntilLoaded();  // the loader has ended: initialised
    EXPECT_EQ(m_journal.events.back(), "1 init");
    EXPECT_EQ(Current()->GetSubState(), IState::SUB_LOADED);
    EXPECT_FALSE(m_mgr->IsBusy());
    m_mgr->Update();
    m_mgr->Update();
    EXPECT_EQ(Current()->m_steps, 1);
    m_mgr->RenderState();
    EXPECT_EQ(Current()->m_renders, 1);
}

// Without a link only the login (1) and, from the login, the web pages (17) are reachable.
TEST_F(StateMgrTest, RequestRulesWithoutALink) {
    m_mgr->Start();
    m_mgr->Update();
    m_mgr->RequestState(3);
    EXPECT_EQ(m_mgr->GetPendingStateId(), 0);
    m_mgr->RequestState(17);
    EXPECT_EQ(m_mgr->GetPendingStateId(), 17);
    m_mgr->Update();
    EXPECT_EQ(m_mgr->GetCurStateId(), 17);
    EXPECT_EQ(m_mgr->GetPrevStateId(), 1);
    m_mgr->RequestState(17);  // not from the login any more, and no link
    m_mgr->RequestState(2);
    EXPECT_EQ(m_mgr->GetPendingStateId(), 0);
}

TEST_F(StateMgrTest, SwitchingLetsTheOldStateLeaveOnceAndDeletesIt) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(Connect(peer));
    m_mgr->Start();
    ASSERT_TRUE(RunUntilRunning());
    m_journal.events.clear();

    m_mgr->RequestState(3);
    m_mgr->RequestState(6);  // the later request in a frame wins
    m_mgr->Update();
    EXPECT_EQ(m_mgr->GetCurStateId(), 6);
    EXPECT_EQ(m_journal.events, (std::vector<std::string>{"6 create", "1 leave", "1 delete", "6 prepare"}));

    m_journal.events.clear();
    m_mgr->RequestState(6);  // the current id: no switch, the state just goes on loading
    UpdateUntilLoaded();
    EXPECT_EQ(m_journal.events, (std::vector<std::string>{"6 init"}));

    m_mgr->RequestState(27);
    m_mgr->Update();
    m_mgr->RequestState(27);  // the star agency is rebuilt even when current
    m_mgr->Update();
    EXPECT_EQ(m_made.count(27), 1u);
    EXPECT_EQ(std::count(m_journal.events.begin(), m_journal.events.end(), "27 create"), 2);
    EXPECT_EQ(std::count(m_journal.events.begin(), m_journal.events.end(), "27 delete"), 1);

    m_mgr->m_nRouteViaHall = 1;
    m_mgr->RequestState(6);
    EXPECT_EQ(m_mgr->GetPendingStateId(), 16);
    EXPECT_EQ(m_mgr->m_nDeferredStateId, 6);
}

// Ids without a state class switch to no state: the old one leaves, nothing is shown.
TEST_F(StateMgrTest, AnIdWithoutAStateLeavesNoState) {
    // The first screen has its class: the table's answer for an id it has no class for (28) stands
    // in for it.
    m_mgr->SetStateFactory([](int id) { return CStateMgr::CreateState(id == 1 ? 28 : id); });
    m_mgr->Start();
    m_mgr->Update();
    EXPECT_EQ(m_mgr->GetCurStateId(), 1);
    EXPECT_EQ(m_mgr->GetState(), nullptr);
    EXPECT_FALSE(m_mgr->IsBusy());
    m_mgr->RenderState();
    m_mgr->RenderStateOverlay();
}

// A request for an id without a state class keeps the current screen running.
TEST_F(StateMgrTest, AnIdWithoutAStateKeepsTheCurrentOne) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(Connect(peer));
    m_mgr->SetStateFactory([this](int id) -> IState* { return id == 6 ? nullptr : new TestState(id, m_journal); });
    m_mgr->Start();
    ASSERT_TRUE(RunUntilRunning());
    IState* login = m_mgr->GetState();
    m_journal.events.clear();
    m_mgr->RequestState(6);
    EXPECT_EQ(m_mgr->GetPendingStateId(), 6);
    m_mgr->Update();
    EXPECT_EQ(m_mgr->GetState(), login);
    EXPECT_EQ(m_mgr->GetCurStateId(), 1);
    EXPECT_EQ(m_mgr->GetPendingStateId(), 0);
    EXPECT_TRUE(m_journal.events.empty());
}

// The loader's error reaches the main thread, cut to 127 characters, as the run's error.
TEST_F(StateMgrTest, ALoaderErrorIsRaisedOnTheMainThread) {
    const std::string longText(200, 'x');
    m_configure = [&](int, TestState& state) { state.m_error = longText; };
    m_mgr->Start();
    m_mgr->Update();
    try {
        m_mgr->Update();
        FAIL() << "the loader's error was not raised";
    } catch (const CVogException& e) {
        EXPECT_EQ(std::string(e.what()), std::string(127, 'x'));
    }
    EXPECT_FALSE(m_mgr->IsBusy());
    EXPECT_EQ(std::count(m_journal.events.begin(), m_journal.events.end(), "1 init"), 0);
}

// While a state loads, nothing is read off the link; afterwards the messages arrive in order.
TEST_F(StateMgrTest, ABusyStateHoldsMessagesBackAndGetsThemInOrderAfterwards) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(Connect(peer));
    m_mgr->Start();
    ASSERT_TRUE(RunUntilRunning());

    plat::Event gate(true, false);
    m_configure = [&](int id, TestState& state) {
        if (id == 2) state.m_gate = &gate;
    };
    m_mgr->RequestState(2);
    Frame();
    ASSERT_TRUE(m_mgr->IsBusy());

    for (uint32_t i = 0; i < 3; ++i) peer.Send(CMsg(static_cast<uint16_t>(501 + i)) << (100 + i));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(m_instances->GetNetHandler()->WaitForEvents(5000));  // the bytes are here
    Frame();
    Frame();
    EXPECT_TRUE(m_mgr->IsBusy());
    EXPECT_TRUE(m_journal.messages.empty());

    gate.Set();
    ASSERT_TRUE(RunUntilRunning());
    ASSERT_TRUE(PumpUntil(*m_instances->GetNetHandler(), [&] { return m_journal.messages.size() >= 3; }));
    EXPECT_EQ(m_journal.messages, (std::vector<int>{501, 502, 503}));
    EXPECT_EQ(Current()->m_firstFields, (std::vector<uint32_t>{100, 101, 102}));
}

// The link check is answered in every state, also when there is none.
TEST_F(StateMgrTest, LinkCheckIsAnsweredWith10001) {
    m_mgr->SetStateFactory(&CStateMgr::CreateState);
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Send(CMsg(10000));
    peer.Expect(10001);
    m_mgr->Start();
    ASSERT_TRUE(Connect(peer));
    ASSERT_TRUE(PumpUntil(*m_instances->GetNetHandler(), [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

// 2100 goes out once a minute after a login, from states 2 to 27 only.
TEST_F(StateMgrTest, KeepAliveEveryMinuteAfterLogin) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(Connect(peer));
    ILocalTime& local = *m_instances->GetLocalTime();
    auto advance = [&](uint32_t ms) {
        m_clock.Advance(ms);
        local.Advance();
        Frame();
    };
    m_mgr->Start();
    ASSERT_TRUE(RunUntilRunning());
    local.Advance();
    CStateMgr::s_keepAliveTime = local.GetTime();  // the login succeeded
    advance(120000);                                // the login state sends nothing

    m_mgr->RequestState(29);  // a developer screen sends nothing either
    ASSERT_TRUE(RunUntilRunning());
    advance(120000);

    peer.Expect(2100);
    peer.Expect(2100);
    peer.ExpectClosed();
    CStateMgr::s_keepAliveTime = local.GetTime();
    m_mgr->RequestState(3);
    ASSERT_TRUE(RunUntilRunning());
    advance(59999);
    advance(1);  // one minute: the first 2100
    advance(30000);
    advance(30000);  // the second
    m_instances->GetNetHandler()->Pump();
    m_instances->GetNetHandler()->Close(0);
    EXPECT_TRUE(peer.WaitDone());
}

struct NoticeCase {
    std::vector<uint32_t> minutes;  // 2101 messages in turn
    int kind;                       // the notice of the last one, -1 for none
};

TEST_F(StateMgrTest, PlayTimeNoticesFollowTheQuarterHours) {
    const std::vector<NoticeCase> cases = {
        {{59}, -1},       {{60}, 4},        {{60, 60}, -1},     {{60, 120}, 3},  {{60, 120, 180}, 2},
        {{180, 195}, -1}, {{180, 210}, 1},  {{210, 225}, -1},   {{210, 240}, 1}, {{240, 300}, 0},
        {{300, 315}, 0},  {{300, 300}, -1}, {{100, 110}, -1},
    };
    m_mgr->SetStateFactory(&CStateMgr::CreateState);
    m_mgr->Start();
    m_mgr->Update();
    for (const NoticeCase& c : cases) {
        CStateMgr mgr;
        mgr.Start();
        mgr.Update();
        CStateMgr::s_lastPlayTimeStep = 0;
        int kind = -1;
        for (uint32_t minutes : c.minutes) {
            CMsg msg(2101);
            msg << minutes;
            mgr.Update();  // let any previous notice close
            m_clock.Advance(70000);
            mgr.Update();
            mgr.OnNetMessage(msg);
            kind = mgr.IsNoticeActive() ? mgr.GetNoticeKind() : -1;
            if (mgr.IsNoticeActive()) {
                m_clock.Advance(70000);
                mgr.Update();
            }
        }
        EXPECT_EQ(kind, c.kind) << "last of " << c.minutes.size() << " messages: " << c.minutes.back();
    }
}

TEST_F(StateMgrTest, APlayTimeNoticeCountsDownAndClosesAfterAMinute) {
    m_mgr->SetStateFactory(&CStateMgr::CreateState);
    m_mgr->Start();
    m_mgr->Update();
    CMsg msg(2101);
    msg << uint32_t{60};
    m_mgr->OnNetMessage(msg);
    auto endsWith = [](const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(endsWith(m_mgr->GetNoticeText(), " (61s)")) << m_mgr->GetNoticeText();
    m_clock.Advance(59999);
    m_mgr->Update();
    EXPECT_TRUE(endsWith(m_mgr->GetNoticeText(), " (1s)"));
    m_clock.Advance(1);
    m_mgr->Update();
    EXPECT_TRUE(m_mgr->IsNoticeActive());
    m_clock.Advance(1);
    m_mgr->Update();
    EXPECT_FALSE(m_mgr->IsNoticeActive());
    EXPECT_TRUE(m_mgr->GetNoticeText().empty());

    // Never during play, tutorial, web pages or replays.
    CMsg later(2101);
    later << uint32_t{120};
    // The web pages (a test state in place of the class that is not built).
    m_mgr->SetStateFactory([this](int id) -> IState* {
        return id == 17 ? new TestState(id, m_journal) : CStateMgr::CreateState(id);
    });
    m_mgr->RequestState(17);
    m_mgr->Update();
    m_mgr->OnNetMessage(later);
    EXPECT_FALSE(m_mgr->IsNoticeActive());
}

// The name list and the state both read 2032 from its first field.
TEST_F(StateMgrTest, TheRouterRewindsForEachConsumer) {
    CNameList names;
    m_mgr->Start();
    m_mgr->Update();
    m_mgr->Update();
    CMsg msg(2032);
    msg << uint32_t{0} << uint32_t{1} << std::string("bob") << uint8_t{1} << uint8_t{2} << uint32_t{3};
    m_mgr->OnNetMessage(msg);
    EXPECT_EQ(names.m_names, (std::vector<std::string>{"bob"}));
    ASSERT_EQ(Current()->m_firstFields.size(), 1u);
    EXPECT_EQ(Current()->m_firstFields[0], 0u);
}

}  // namespace
