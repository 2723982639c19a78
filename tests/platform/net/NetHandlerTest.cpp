/*
 * Drives the network client against a scripted TLS server on the local machine and checks
 * connecting, certificate checks, framing, delivery and sending. A test usually writes the peer's
 * script and sets the trusted CA, then connects and pumps the handler until a condition holds,
 * because receivers run inside Pump. Messages reach receivers through delegates, often the
 * fixture's Inbox, and failures are looked up in the captured log. An attempt that fails stays
 * connecting until Close, whereas a link that came up and was lost is neither connecting nor
 * connected.
 */
#include "platform/net/NetHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "platform/core/LogSink.h"
#include "platform/core/Time.h"
#include "platform/net/Frame.h"
#include "platform/timer/Timer.h"

namespace {

using plat::CMsg;
using Bytes = std::vector<uint8_t>;

// Keeps a copy of every message the handler delivers.
struct Inbox {
    std::vector<CMsg> messages;
    // Stores a copy, so a test can read the fields after Pump has returned.
    void OnMessage(CMsg& msg) { messages.push_back(msg); }
};

// Holds one handler with the log and inbox that observe it. The helpers cover the three ways an
// attempt can end: up, up and lost again, or refused before it comes up.
class NetHandlerTest : public testing::Test {
protected:
    void SetUp() override { handler.reset(plat::CreateNC()); }

    // Connects to `peer` (trusted) and pumps until the link is up.
    void ConnectTo(ScriptedPeer& peer, const char* host = "127.0.0.1") {
        // Connect merely starts the attempt and leaves the link down; pumping brings it up. When a
        // link is already up, the checks below also require that it is dropped at once.
        ASSERT_TRUE(handler->Connect(host, peer.Port()));
        EXPECT_TRUE(handler->IsConnecting());
        EXPECT_FALSE(handler->IsConnected());
        ASSERT_TRUE(PumpUntil(*handler, [&] { return handler->IsConnected(); })) << log.All();
        EXPECT_TRUE(handler->IsReady());
        EXPECT_FALSE(handler->IsConnecting());
    }

    // Left to the tests, since some register receivers of their own and others need none.
    void Listen() { handler->AddReceiver(&receiver); }

    // Connects to a peer whose script ends the link at once: the link may come up and go again
    // within one pump, so wait for the end (a refused attempt would stay "connecting").
    void ConnectUntilLost(ScriptedPeer& peer) {
        ASSERT_TRUE(handler->Connect("127.0.0.1", peer.Port()));
        // Both flags must be down: while the attempt runs IsConnecting holds, and while the link
        // is up IsConnected does.
        ASSERT_TRUE(PumpUntil(*handler, [&] { return !handler->IsConnecting() && !handler->IsConnected(); })) << log.All();
        EXPECT_TRUE(peer.Connected());
    }

    // Pumps until the link fails before coming up; the attempt then stays "connecting".
    void ExpectRefused(ScriptedPeer& peer, const char* host, const std::string& why) {
        ASSERT_TRUE(handler->Connect(host, peer.Port()));
        // Waits for the log entry, as neither state flag shows that an attempt has failed.
        ASSERT_TRUE(PumpUntil(*handler, [&] { return log.Contains(plat::LOG_ERROR, why); })) << log.All();
        EXPECT_FALSE(handler->IsConnected());
        EXPECT_TRUE(handler->IsConnecting());  // until Close, so the login's time-out reports it
        EXPECT_FALSE(handler->Send(CMsg(1000), 1, nullptr));
        handler->Close(0);
        EXPECT_FALSE(handler->IsConnecting());
        EXPECT_FALSE(peer.Connected());
    }

    // Declared before the handler and so destroyed after it, which keeps the capture in place
    // while the handler shuts down.
    LogCapture log;
    std::unique_ptr<plat::INetHandler> handler;
    Inbox inbox;
    // Refers to the inbox by pointer; the handler gets its messages here only after Listen has
    // added it.
    plat::CNetDelegate<Inbox> receiver{&inbox, &Inbox::OnMessage};
};

TEST_F(NetHandlerTest, RoundTripsEveryFieldKindThroughTheLink) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    Listen();
    // The script lists the fields in the order the request below writes them. An empty text is a
    // field of its own, a zero count without bytes.
    peer.Expect(1000).U8(0xFE).U16(0xBEEF).U32(0xDEADBEEF).Field<int32_t>(-7).Text("玩家").Text("").Bytes({1, 2, 3});
    CMsg reply(1001);
    reply << uint8_t{1} << uint16_t{2} << int32_t{-3} << std::string("欢迎") << "";
    peer.Send(reply);
    ConnectTo(peer);

    CMsg request(1000);
    const uint8_t raw[] = {1, 2, 3};
    request << uint8_t{0xFE} << uint16_t{0xBEEF} << uint32_t{0xDEADBEEF} << int32_t{-7} << "玩家" << std::string();
    // WriteData adds the bytes as they are, with no count in front, unlike a text.
    request.WriteData(raw, sizeof raw);
    EXPECT_TRUE(handler->Send(request, 1, nullptr));
    ASSERT_TRUE(PumpUntil(*handler, [&] { return inbox.messages.size() == 1; })) << log.All();
    EXPECT_TRUE(peer.WaitDone());

    CMsg& got = inbox.messages[0];
    uint8_t a = 0;
    uint16_t b = 0;
    int32_t c = 0;
    std::string d, e;
    got >> a >> b >> c >> d >> e;
    EXPECT_EQ(got.GetID(), 1001);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, -3);
    EXPECT_EQ(d, "欢迎");
    EXPECT_EQ(e, "");
    EXPECT_FALSE(got.IsBad());
    // Nothing left over: the five fields account for the whole reply.
    EXPECT_EQ(got.GetRemaining(), 0u);
}

// Tests the scripted peer itself: a script that let wrong fields pass would make the other tests
// worthless.
TEST_F(NetHandlerTest, ScriptReportsTheDifferenceWhenTheClientSendsSomethingElse) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Expect(1000).U32(5).Text("name");
    ConnectTo(peer);
    CMsg wrong(1000);
    wrong << uint32_t{6} << "name";
    handler->Send(wrong, 0, nullptr);
    ASSERT_TRUE(PumpUntil(*handler, [&] { return peer.Done(); }));
    const testing::AssertionResult result = peer.WaitDone();
    EXPECT_FALSE(result);
    // Fields are counted from 1, and the report gives both values.
    EXPECT_NE(std::string(result.message()).find("field 1: expected 5, got 6"), std::string::npos) << result.message();
}

TEST_F(NetHandlerTest, CutsFramesSplitAcrossReadsAndSeveralInOneRead) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    Listen();
    // Each of these frames has 4 bytes of length, 2 of id and 4 of payload, so the single write
    // carries 30 bytes.
    Bytes three;
    for (uint16_t id : {11, 12, 13}) {
        CMsg m(id);
        m << uint32_t{id};
        plat::AppendFrame(m, three);
    }
    CMsg big(14);
    // The text has a 2-byte count, so the length word says 2 + 2 + 40000 = 40004 and the frame
    // takes 40008 bytes. Cuts at 2, 5 and 20000 fall in the length (bytes 0 to 3), the id (4 and
    // 5) and the payload.
    big << std::string(40000, 'b');
    Bytes split;
    plat::AppendFrame(big, split);
    peer.SendRaw(three);  // one write, one read: three messages
    // Cut inside the length word, inside the id and in the payload.
    peer.SendRaw(std::vector<Bytes>{Bytes(split.begin(), split.begin() + 2), Bytes(split.begin() + 2, split.begin() + 5),
                                    Bytes(split.begin() + 5, split.begin() + 20000), Bytes(split.begin() + 20000, split.end())});
    ConnectTo(peer);
    ASSERT_TRUE(PumpUntil(*handler, [&] { return inbox.messages.size() == 4; })) << log.All();
    EXPECT_TRUE(peer.WaitDone());
    for (uint16_t i = 0; i < 3; ++i) {
        uint32_t value = 0;
        inbox.messages[i] >> value;
        EXPECT_EQ(inbox.messages[i].GetID(), 11 + i);
        EXPECT_EQ(value, 11u + i);
    }
    std::string text;
    inbox.messages[3] >> text;
    EXPECT_EQ(inbox.messages[3].GetID(), 14);
    EXPECT_EQ(text, std::string(40000, 'b'));
    EXPECT_TRUE(handler->IsConnected());
}

// Whatever the server sends that is not a frame of ours ends the link with an error entry;
// messages before it are still delivered, nothing after it.
TEST_F(NetHandlerTest, BadFramesCloseTheLinkWithALogEntry) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool plain;        // written around TLS
        bool disconnect;   // the server hangs up after the bytes
        const char* logged;
    };
    // Lengths are little-endian: 00 00 01 00 announces 65536, more than a 16-bit message size can
    // hold. A length below 2 has no room for the id. The truncated frame announces 10 bytes and
    // brings 4 before the server hangs up.
    const std::vector<Case> cases = {
        {"oversize", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0}, false, false, "too large"},
        {"just over the largest message", {0x00, 0x00, 0x01, 0x00, 1, 0}, false, false, "too large"},
        {"empty", {0, 0, 0, 0}, false, false, "too short"},
        {"no room for the id", {1, 0, 0, 0, 7}, false, false, "too short"},
        {"truncated", {10, 0, 0, 0, 1, 0, 'a', 'b'}, false, true, "inside a frame"},
        {"garbage outside TLS", {'G', 'E', 'T', ' ', '/', '\r', '\n', '\r', '\n'}, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer;
        TrustedCa trust(peer);
        // The inbox is shared by all rounds, so messages of the previous case must go before this
        // one is judged.
        inbox.messages.clear();
        Listen();
        CMsg before(21);
        before << uint32_t{1};
        peer.Send(before);
        if (c.plain) {
            peer.SendPlain(c.bytes);
        } else {
            peer.SendRaw(c.bytes);
        }
        if (c.disconnect) peer.Disconnect();
        CMsg after(22);
        // Comes behind the bad bytes; the loop below checks that it is not delivered. After a
        // disconnect there is no link left to send it on.
        if (!c.disconnect) peer.Send(after);
        ConnectUntilLost(peer);
        EXPECT_TRUE(log.Contains(plat::LOG_ERROR, c.logged)) << log.All();
        EXPECT_FALSE(handler->Send(CMsg(1), 0, nullptr));
        for (const CMsg& m : inbox.messages) EXPECT_NE(m.GetID(), 22);
        // For the bytes written around TLS the test does not ask whether message 21 arrived.
        if (!c.plain) {
            ASSERT_FALSE(inbox.messages.empty());
            EXPECT_EQ(inbox.messages[0].GetID(), 21);
        }
        // Listen runs again in the next round, so the receiver is taken out here rather than added
        // a second time.
        handler->RemoveReceiver(&receiver);
        handler->Close(0);
        peer.WaitDone(1000);  // the peer's own writes may fail once the client has gone
    }
}

TEST_F(NetHandlerTest, ServerHangingUpIsALostLinkAfterItsLastMessages) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    Listen();
    CMsg last(1001);
    last << int32_t{-2};
    peer.Send(last);
    peer.Disconnect();
    ConnectUntilLost(peer);
    // The peer hung up right after sending, yet the message it had sent is still delivered.
    ASSERT_EQ(inbox.messages.size(), 1u);
    EXPECT_EQ(inbox.messages[0].GetID(), 1001);
    // A hang-up between two frames is logged as a warning; one inside a frame is an error, as the
    // truncated case above expects.
    EXPECT_TRUE(log.Contains(plat::LOG_WARNING, "closed the link")) << log.All();
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(NetHandlerTest, CertificateFromAnUntrustedIssuerIsRefused) {
    ScriptedPeer::Options options;
    options.untrustedIssuer = true;
    ScriptedPeer peer(options);
    // The CA setting is in place here as well, so the refusal comes from the certificate's issuer
    // and not from a missing setting.
    TrustedCa trust(peer);
    ExpectRefused(peer, "127.0.0.1", "certificate");
}

TEST_F(NetHandlerTest, CertificateForAnotherHostIsRefused) {
    ScriptedPeer::Options options;
    options.dnsNames = {"game.example"};
    options.ipAddresses = {"127.0.0.2"};
    ScriptedPeer peer(options);
    TrustedCa trust(peer);
    ExpectRefused(peer, "127.0.0.1", "certificate");
}

TEST_F(NetHandlerTest, HostNamesAreCheckedAgainstTheCertificateNames) {
    {
        ScriptedPeer peer;  // issued for "localhost"
        TrustedCa trust(peer);
        // Connecting by name has to match a DNS name of the certificate.
        ConnectTo(peer, "localhost");
        handler->Close(1);
        EXPECT_FALSE(handler->IsConnected());
    }
    ScriptedPeer::Options options;
    options.dnsNames = {"game.example"};
    options.ipAddresses = {};
    ScriptedPeer peer(options);
    TrustedCa trust(peer);
    // The same host name now meets a certificate issued for another name only, without any
    // address.
    ExpectRefused(peer, "localhost", "certificate");
}

TEST_F(NetHandlerTest, WithoutACaSettingOnlyTheSystemStoreIsTrusted) {
    // Nothing set up here vouches for this peer's certificate, so the attempt must end like one
    // with an untrusted issuer.
    ScriptedPeer peer;
    TrustedCa systemStore(std::string{});  // the setting is empty
    ExpectRefused(peer, "127.0.0.1", "certificate");
}

TEST_F(NetHandlerTest, AnUnreadableCaFileMeansNoConnectionAtAll) {
    ScriptedPeer peer;
    TempFolder folder;
    TrustedCa missing(folder / "missing.pem");
    // Connect itself fails here and leaves no attempt behind, so unlike a refused certificate this
    // needs no Close.
    EXPECT_FALSE(handler->Connect("127.0.0.1", peer.Port()));
    EXPECT_FALSE(handler->IsConnecting());
    EXPECT_TRUE(log.Contains(plat::LOG_ERROR, "CA file")) << log.All();
}

TEST_F(NetHandlerTest, ConnectRefusesBadAddressesAndReportsAFailedAttemptUntilClosed) {
    // An empty host and ports outside 1 to 65535 are turned down at once, before an attempt
    // starts.
    EXPECT_FALSE(handler->Connect("", 5000));
    EXPECT_FALSE(handler->Connect("127.0.0.1", 0));
    EXPECT_FALSE(handler->Connect("127.0.0.1", 70000));
    EXPECT_FALSE(handler->IsConnecting());

    // The peer lives just long enough to be given a port; once it is destroyed nobody listens
    // there, and the connection is refused.
    int freePort = 0;
    {
        ScriptedPeer gone;
        freePort = gone.Port();
    }
    TrustedCa trust(std::string{});
    // Returns true because the attempt could start. The failure shows up later, as a warning while
    // pumping, and the state stays connecting until Close.
    ASSERT_TRUE(handler->Connect("127.0.0.1", freePort));
    ASSERT_TRUE(PumpUntil(*handler, [&] { return log.Contains(plat::LOG_WARNING, "cannot connect"); })) << log.All();
    EXPECT_TRUE(handler->IsConnecting());
    EXPECT_FALSE(handler->IsConnected());
    handler->Close(0);
    EXPECT_FALSE(handler->IsConnecting());
}

// The login closes and connects again; the old link must be gone, not kept beside the new one.
TEST_F(NetHandlerTest, ConnectAgainReplacesTheLink) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    // The script spans both links: message 1 on the first, then its end, then message 2 on the
    // second.
    peer.Expect(1);
    peer.ExpectClosed();
    peer.Expect(2);
    ConnectTo(peer);
    handler->Send(CMsg(1), 1, nullptr);
    handler->SetLoginFlag(true);
    // Connects without a Close in between; Connect has to drop the old link itself, which
    // ExpectClosed confirms from the server's side.
    ConnectTo(peer);
    // The login flag belongs to the handler, not to the link, and survives the reconnect.
    EXPECT_TRUE(handler->GetLoginFlag());
    handler->Send(CMsg(2), 1, nullptr);
    ASSERT_TRUE(PumpUntil(*handler, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(peer.Accepted(), 2);
}

TEST_F(NetHandlerTest, SendRefusesBadMessagesAndWorksOnlyOnAnUpLink) {
    EXPECT_FALSE(handler->Send(CMsg(1), 0, nullptr));
    ScriptedPeer peer;
    TrustedCa trust(peer);
    // Only message 2 is in the script, so message 3 reaching the peer would make it fail.
    peer.Expect(2);
    ConnectTo(peer);
    CMsg overflow(3);
    // The text fills the payload by itself and its 2-byte count no longer fits, so the write is
    // dropped and the message marked bad.
    overflow << std::string(CMsg::MAX_PAYLOAD, 'x');
    ASSERT_TRUE(overflow.IsBad());
    EXPECT_FALSE(handler->Send(overflow, 1, nullptr));
    EXPECT_TRUE(log.Contains(plat::LOG_ERROR, "message 3 not sent"));
    // A refused message does not harm the link: the next one still goes out.
    EXPECT_TRUE(handler->Send(CMsg(2), 1, nullptr));
    ASSERT_TRUE(PumpUntil(*handler, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

// Receivers run inside Pump and may change the link and the receiver list.
struct Closer {
    // Not owned; the fixture keeps the handler alive for the whole test.
    plat::INetHandler* handler = nullptr;
    int calls = 0;
    void OnMessage(CMsg&) {
        ++calls;
        // Closes the link while Pump is still delivering, with a further frame already received.
        handler->Close(0);
    }
};

// Records the first field of each message, which shows whether a receiver got the message rewound.
struct Reader {
    std::vector<uint32_t> firstFields;
    void OnMessage(CMsg& msg) {
        uint32_t v = 0;
        msg >> v;  // consumes the field: the next receiver must still see it
        firstFields.push_back(v);
    }
};

TEST_F(NetHandlerTest, EveryReceiverReadsFromTheStartAndACloseStopsDelivery) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    Reader r1, r2;
    Closer closer{handler.get()};
    plat::CNetDelegate<Reader> d1(&r1, &Reader::OnMessage), d2(&r2, &Reader::OnMessage);
    plat::CNetDelegate<Closer> dc(&closer, &Closer::OnMessage);
    handler->AddReceiver(&d1);
    handler->AddReceiver(&d2);
    // Joins one message per value into a single buffer, so that SendRaw writes them together.
    auto framesOf = [](std::initializer_list<uint32_t> values) {
        Bytes out;
        for (uint32_t v : values) {
            CMsg m(30);
            m << v;
            plat::AppendFrame(m, out);
        }
        return out;
    };
    peer.SendRaw(framesOf({7, 8}));
    ConnectTo(peer);
    ASSERT_TRUE(PumpUntil(*handler, [&] { return r2.firstFields.size() == 2; }));
    EXPECT_EQ(r1.firstFields, (std::vector<uint32_t>{7, 8}));
    // Both lists are equal, although r1 had already read the same messages: each receiver starts
    // at the first field.
    EXPECT_EQ(r2.firstFields, (std::vector<uint32_t>{7, 8}));

    handler->AddReceiver(&dc);
    // From here on r2 must stay at its two values, while d1 and dc get the next messages.
    handler->RemoveReceiver(&d2);
    peer.SendRaw(framesOf({9, 10}));  // one read: the close after 9 must drop 10
    ASSERT_TRUE(PumpUntil(*handler, [&] { return closer.calls == 1; }));
    EXPECT_EQ(r1.firstFields, (std::vector<uint32_t>{7, 8, 9}));
    EXPECT_EQ(r2.firstFields.size(), 2u);
    EXPECT_FALSE(handler->IsConnected());
    // One more pump shows that message 10 was dropped with the link, not merely held back.
    handler->Pump();
    EXPECT_EQ(closer.calls, 1);
    EXPECT_EQ(r1.firstFields.size(), 3u);
}

TEST_F(NetHandlerTest, TiedGameClockIsSampledOnlyAfterResetSync) {
    plat::ManualClock clock(1000);
    plat::SetTimeSource(clock.AsSource());
    std::unique_ptr<plat::INormalTimer> timer(plat::CreateNormalTimer());
    // Makes this timer the one the handler samples for. It has to be taken back at the end, see
    // below.
    plat::SetNormalTime(timer.get());
    timer->Start(0, 0);

    // The game's router hands time-sample answers to the clock; here a receiver stands in.
    struct Forward {
        plat::INormalTimer* timer;
        void OnMessage(CMsg& msg) {
            if (msg.GetID() != 2030) return;
            uint32_t clientValue = 0, serverTime = 0;
            msg >> clientValue >> serverTime;
            timer->PutTimeSample(clientValue, serverTime);
        }
    } forward{timer.get()};
    plat::CNetDelegate<Forward> forwarder(&forward, &Forward::OnMessage);
    handler->AddReceiver(&forwarder);

    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Unignore(2029);
    // 1500 is the clock value the request must carry. The clock stands at 1000 while connecting,
    // so a sample taken too early would not match.
    peer.Expect(2029).U32(1500);
    ConnectTo(peer);
    handler->Pump();
    EXPECT_FALSE(timer->IsSynced());  // a new link samples nothing by itself

    // The clock is moved before ResetSync, so the request it sets off carries 1500.
    clock.Set(1500);
    timer->ResetSync();
    ASSERT_TRUE(PumpUntil(*handler, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());

    peer.AnswerTimeSamples([] { return 900000u; });
    peer.Ignore(2029);
    timer->Refresh();
    // Moving 6 seconds takes the clock past the 5 second limit, which frees the timer to ask
    // again, and this time the peer answers with 900000.
    clock.Advance(6000);  // the first sample went unanswered: given up after 5 s
    ASSERT_TRUE(PumpUntil(*handler, [&] { return timer->IsSynced(); }));
    timer->Advance();
    EXPECT_EQ(timer->GetTime(), 900000u);  // no time passed on the manual clock: no round trip

    // The timer and the clock are locals of this test, while the handler and the global settings
    // live on; both references are cleared before the objects go.
    plat::SetNormalTime(nullptr);
    plat::SetTimeSource({});
}

TEST(NetLibrary, KeepsTheEncryptedIdListInOrder) {
    const uint32_t ids[] = {1000, 1002, 10001};
    plat::SetEncMsgId(ids, 3);
    EXPECT_EQ(plat::GetEncMsgIds(), (std::vector<uint32_t>{1000, 1002, 10001}));
    EXPECT_TRUE(plat::IsEncMsgId(10001));
    // 1001 lies between two listed ids without being listed: membership counts, not range.
    EXPECT_FALSE(plat::IsEncMsgId(1001));
    // The list is global, so it is emptied again for the tests that follow.
    plat::SetEncMsgId(nullptr, 0);
    EXPECT_TRUE(plat::GetEncMsgIds().empty());
}

}  // namespace
