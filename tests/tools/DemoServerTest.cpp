// The demo server in this process on an ephemeral port, talked to by the client's own network
// handler over TLS (trusting the server's CA through the CAFile setting), with every answer fed to
// the client's readers.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <random>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DemoCohabitHouse.h"
#include "DemoCouple.h"
#include "DemoDress.h"
#include "DemoJudgeScript.h"
#include "DemoKeyRoom.h"
#include "DemoLoveHouse.h"
#include "DemoScenes.h"
#include "DemoServer.h"
#include "DemoSession.h"
#include "DemoPlayNotices.h"
#include "DemoSong.h"
#include "DemoWorld.h"
#include "GameFolder.h"
#include "ItemExpiryMgr.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "chat/BabyData.h"
#include "chat/ChannelList.h"
#include "chat/RoomMemberData.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/play/GameplaySongResult.h"
#include "state/room/RoomStartRules.h"
#include "scene/Scene.h"
#include "RoomJoinWriter.h"
#include "RoomMsgWriter.h"
#include "note/NoteContainer.h"
#include "data/RoomList.h"
#include "dialog/global/NewPlayerDlg.h"
#include "platform/net/Frame.h"
#include "platform/net/NetHandler.h"
#include "system/InstanceMgr.h"
#include "system/NameList.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using plat::CMsg;

namespace {

constexpr char kPassword[] = "demo-secret";

// The server's log lines, kept for the test.
class ServerLog {
public:
    std::function<void(const std::string&)> Sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        };
    }
    bool Has(const std::string& text) const {
        std::lock_guard lock(m_mutex);
        for (const auto& line : m_lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::lock_guard lock(m_mutex);
        std::string all;
        for (const auto& line : m_lines) all += line + "\n";
        return all;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Keeps every message the handler hands over.
class Inbox final : public plat::INetDelegate {
public:
    void Invoke(CMsg& msg) override { messages.push_back(msg); }
    std::vector<CMsg> messages;
};

// The server and the client's managers that read its answers, in a fresh game folder.
class DemoServerTest : public testing::Test {
protected:
    DemoServerTest() : server(Options(log)), trust(server.CaFile()) {}

    static CDemoServer::Options Options(ServerLog& log, uint32_t pingMs = 30000) {
        CDemoServer::Options options;
        options.password = kPassword;
        options.caFile = CaPath();
        options.seed = 7;
        options.pingMs = pingMs;
        options.log = log.Sink();
        return options;
    }
    static std::string CaPath() {
        static TempFolder folder;
        return folder / "demo-ca.pem";
    }

    plat::INetHandler& Net() { return *instances.GetNetHandler(); }

    void Connect() {
        Net().AddReceiver(&inbox);
        ASSERT_TRUE(Net().Connect("127.0.0.1", server.Port()));
        ASSERT_TRUE(PumpUntil(Net(), [&] { return Net().IsConnected(); })) << log.All();
    }

    // Hands each message that came in to the reader the client has for it: the router for what
    // it routes, the channel list, the settings and the server configuration for theirs.
    void Dispatch() {
        std::vector<CMsg> batch;
        batch.swap(inbox.messages);
        for (CMsg& msg : batch) {
            received.push_back(msg.GetID());
            msg.Clear();
            switch (msg.GetID()) {
                case 1003: channels.Parse(msg); break;
                case 2042: settingsTaken = settings.OnSettingsMessage(msg); break;
                case 2072: config.ReceiveConfigPiece(msg); break;
                default: states.OnNetMessage(msg); break;
            }
            msg.Clear();
            answers.push_back(msg);
        }
    }

    // Services the link, dispatching as messages come, until `done` holds.
    bool RunUntil(CallRef<bool()> done) {
        return PumpUntil(Net(), [&] {
            Dispatch();
            return done();
        });
    }

    // Sends `request` and waits for `count` more messages.
    std::vector<CMsg> Ask(const CMsg& request, size_t count = 1) {
        const size_t before = answers.size();
        EXPECT_TRUE(Net().Send(request, 0));
        EXPECT_TRUE(RunUntil([&] { return answers.size() >= before + count; }))
            << "no answer to " << request.GetID() << "\n" << log.All();
        return std::vector<CMsg>(answers.begin() + static_cast<std::ptrdiff_t>(std::min(before, answers.size())), answers.end());
    }

    static CMsg Login(const std::string& account, const std::string& password) {
        CMsg msg(1000);
        msg << account << password << uint16_t{10} << uint16_t{225} << uint8_t{0};
        return msg;
    }

    void LogInAndEnter() {
        ASSERT_EQ(Ask(Login("alice", kPassword)).front().GetID(), 1001);
        ASSERT_EQ(Ask(CMsg(1004) << uint16_t{0} << uint16_t{0}).front().GetID(), 1005);
    }

    ServerLog log;
    GameFolder folder;
    CDemoServer server;
    TrustedCa trust;
    CInstanceMgr instances;
    CStateMgr states;
    CPlayerMgr players;
    CNameList names;
    CItemCatalog catalog;
    CItemExpiryMgr items;
    CRoomInfo room;
    CRoomMemberData house;
    CBabyData babies;
    CChannelList channels;
    CServerConfig config;
    CUserSettings settings;
    Inbox inbox;
    std::vector<CMsg> answers;
    std::vector<uint16_t> received;
    bool settingsTaken = false;
};

// A bounded wait for something another thread does (never a timing).
bool WaitFor(CallRef<bool()> done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

int32_t FirstInt(CMsg msg) {
    msg.Clear();
    int32_t value = 0;
    msg >> value;
    return value;
}

TEST_F(DemoServerTest, LoginSelectionAndTheHallsOpeningFillTheClientsData) {
    Connect();

    // Login: the account's own nickname, then the flag that ends it.
    CMsg ack = Ask(Login("alice", kPassword)).front();
    ASSERT_EQ(ack.GetID(), 1001);
    int32_t result = -1;
    uint16_t version1 = 0, version2 = 0;
    uint8_t firstEntry = 9, avatarCreated = 9, gender = 9, passwordSet = 9;
    std::string nickname;
    ack >> result >> version1 >> version2 >> firstEntry >> avatarCreated >> nickname >> gender >> passwordSet;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(version1, 10);
    EXPECT_EQ(version2, 225);
    EXPECT_EQ(nickname, "alice");
    EXPECT_FALSE(ack.IsBad());
    EXPECT_EQ(ack.GetRemaining(), 0u);
    EXPECT_EQ(Ask(CMsg(2066)).front().GetID(), 2067);

    // Selection: the server list in two parts, the server names, the settings.
    channels.ClearChannels();
    const auto lists = Ask(CMsg(1002), 2);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(FirstInt(lists[0]), 8);  // servers 0 and 1 first, four channels each
    for (int group = 0; group < 4; ++group) EXPECT_EQ(channels.GetChannelCount(group), 4) << group;
    EXPECT_TRUE(channels.IsChannelOpen(3, 2));
    EXPECT_STREQ(channels.regionName, "华东一区");
    CMsg namesAck = Ask(CMsg(1018)).front();
    ASSERT_EQ(namesAck.GetID(), 1019);
    for (int i = 0; i < 50; ++i) {
        std::string name;
        namesAck >> name;
        if (i < 4) channels.SetGroupName(i, name.c_str());
    }
    EXPECT_FALSE(namesAck.IsBad());
    EXPECT_EQ(namesAck.GetRemaining(), 0u);
    EXPECT_STREQ(channels.groups[1].name, "演示2服");
    Ask(CMsg(2041));
    EXPECT_FALSE(settingsTaken);  // nothing stored yet: the client keeps its own
    CMsg upload(2039);
    const std::vector<uint8_t> payload = settings.BuildSettingsPayload();
    upload.WriteData(payload.data(), payload.size());
    ASSERT_TRUE(Net().Send(upload, 0));
    Ask(CMsg(2041));
    EXPECT_TRUE(settingsTaken);

    // A full channel is refused; an open one is entered.
    CMsg full = Ask(CMsg(1004) << uint16_t{1} << uint16_t{3}).front();
    int32_t failed = 0, reason = 0;
    full >> failed >> reason;
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(reason, -1);
    EXPECT_EQ(FirstInt(Ask(CMsg(1004) << uint16_t{0} << uint16_t{1}).front()), 0);

    // The hall's opening requests in their order; the readers ask for more pages themselves.
    for (uint16_t id : {2000, 7017, 13020}) Ask(CMsg(id));
    Ask(CMsg(7000) << uint32_t{0});
    Ask(CMsg(2010));
    Ask(CMsg(2031));
    CMsg clientInfo(2071);
    config.WriteClientInfo(clientInfo);
    ASSERT_TRUE(Net().Send(clientInfo, 0));
    Ask(CMsg(13041) << uint8_t{1});
    Ask(CMsg(11500));
    Ask(CMsg(11512));
    Ask(CMsg(22000));
    Ask(CMsg(2059));
    catalog.SetCacheFolder(folder.Path());
    catalog.LoadItemInfo();
    ASSERT_TRUE(RunUntil([&] { return catalog.listsBuilt != 0 && items.m_records.size() == 10 && config.GetVersion() == 2; }))
        << log.All();

    // The own record in its demo clothes, the channel's players and the friends.
    const CPlayerInfo* own = players.GetOwnPlayer();
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->name, "alice");
    int inChannel = 0, friends = 0, blacklisted = 0;
    CPlayerMgr::Iterator it;
    for (CPlayerInfo* p = players.First(it); p != nullptr; p = players.Next(it)) {
        inChannel += p->inChannel;
        friends += p->isFriend;
        blacklisted += p->isBlacklisted;
    }
    EXPECT_EQ(inChannel, 6);
    EXPECT_EQ(friends, 3);
    EXPECT_EQ(blacklisted, 1);
    EXPECT_EQ(names.m_names.size(), 3u);
    // The bag arrived in three pages (the reader asked for the others), nine clothes kept for good
    // and a speaker for thirty days.
    EXPECT_EQ(items.m_permanentIds.size(), 9u);
    // The garden and the catalogue: every row (two of them the cat girl's dress, two the flash
    // sale's, sixteen the star page's) and both set pages.
    EXPECT_EQ(house.plantSlots[2].plant, 3);
    EXPECT_STREQ(babies.babies[0].name, "小星");
    EXPECT_STREQ(babies.babies[1].name, "小月");
    EXPECT_EQ(babies.outfitItems.size(), 1u);
    EXPECT_EQ(catalog.items.size() + catalog.setItems.size(), 64u);
    EXPECT_EQ(catalog.setDefinitions.size(), 4u);

    // The time sample is answered with the sample it carried.
    CMsg sample = Ask(CMsg(2029) << uint32_t{4242}).back();
    EXPECT_EQ(sample.GetID(), 2030);
    EXPECT_EQ(FirstInt(sample), 4242);

    // The password never reaches the log; every message does, with its length.
    EXPECT_FALSE(log.Has(kPassword));
    EXPECT_TRUE(log.Has("message 1000, ")) << log.All();
    // The player lookups of 2011 are answered.
    EXPECT_TRUE(log.Has("message 14000, ")) << log.All();
    EXPECT_FALSE(log.Has("message 14000 unknown")) << log.All();
}

TEST_F(DemoServerTest, AWrongPasswordIsRefusedAndTheLoginCanBeTriedAgain) {
    Connect();
    EXPECT_EQ(FirstInt(Ask(Login("bob", "guess")).front()), -2);
    EXPECT_TRUE(log.Has("refused: wrong password"));
    // Still before the login: a hall request goes unanswered.
    ASSERT_TRUE(Net().Send(CMsg(2000), 0));
    CMsg version = Login("bob", kPassword);
    CMsg old(1000);
    old << std::string("bob") << std::string(kPassword) << uint16_t{9} << uint16_t{225} << uint8_t{0};
    EXPECT_EQ(FirstInt(Ask(old).front()), -5);
    const auto accepted = Ask(version);
    ASSERT_EQ(accepted.size(), 1u);  // nothing came for the hall request
    EXPECT_EQ(FirstInt(accepted.front()), 0);
    EXPECT_TRUE(log.Has("message 2000 out of order (before the login)")) << log.All();
    EXPECT_FALSE(log.Has("guess"));
    EXPECT_FALSE(log.Has(kPassword));
}

// Malformed requests are logged and dropped; the request after each is answered.
TEST_F(DemoServerTest, AfterAMalformedRequestTheNextOneIsAnswered) {
    Connect();
    struct Case {
        const char* what;
        CMsg request;
        const char* logged;
    };
    CMsg longName(1000);
    longName << std::string(40, 'a') << std::string(kPassword) << uint16_t{10} << uint16_t{225} << uint8_t{0};
    CMsg trailing = Login("carol", kPassword);
    trailing << uint8_t{0};
    const Case cases[] = {
        {"a short login", CMsg(1000) << std::string("carol"), "the message ends before the password"},
        {"an account name too long", longName, "the account name longer than 31 bytes"},
        {"bytes after the last field", trailing, "1 bytes after the last field"},
        {"an unknown id", CMsg(4242) << uint32_t{1}, "message 4242 unknown"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Net().Send(c.request, 0)) << c.what;
        const auto got = Ask(CMsg(2029) << uint32_t{7});
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got.front().GetID(), 2030) << c.what;
        EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.All();
    }
    LogInAndEnter();
    // Out of range in the channel: a set page that does not exist, a garden flag of 5.
    ASSERT_TRUE(Net().Send(CMsg(5010) << uint32_t{9}, 0));
    ASSERT_TRUE(Net().Send(CMsg(13041) << uint8_t{5}, 0));
    // The first hall brings the announcements: a bulletin and a marquee line, a banner, a call card.
    std::vector<uint16_t> ids;
    std::vector<CMsg> answers = Ask(CMsg(22000), 5);
    for (const CMsg& answer : answers) ids.push_back(answer.GetID());
    EXPECT_EQ(ids, (std::vector<uint16_t>{22001, 2016, 2016, 2055, 2134}));
    // The demo player is not in a wedding hall, so the song dialog keeps a dance room.
    uint32_t weddingHall = 9;
    if (!answers.empty()) answers.front() >> weddingHall;
    EXPECT_EQ(weddingHall, 0u);
    EXPECT_TRUE(log.Has("set page 9 of 2")) << log.All();
    EXPECT_TRUE(log.Has("the garden flag is 5")) << log.All();
}

// A bare TLS client of our own, to send what the client's handler never would.
class RawClient {
public:
    RawClient(int port, const std::string& caFile) {
        m_ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(m_ctx, caFile.c_str(), nullptr);
        SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        timeval limit{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        m_ssl = SSL_new(m_ctx);
        SSL_set_fd(m_ssl, m_fd);
        m_connected = m_connected && SSL_connect(m_ssl) == 1;
    }
    ~RawClient() {
        SSL_free(m_ssl);
        close(m_fd);
        SSL_CTX_free(m_ctx);
    }
    bool Connected() const { return m_connected; }
    bool Write(const std::vector<uint8_t>& bytes) {
        return SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    // True when the server ended the link (reads nothing more).
    bool Closed() {
        uint8_t byte;
        return SSL_read(m_ssl, &byte, 1) <= 0;
    }

private:
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
    int m_fd = -1;
    bool m_connected = false;
};

// Each client has its own phase; a client that sends a frame over the cap loses only its link.
TEST_F(DemoServerTest, ClientsAreServedApart) {
    Connect();
    LogInAndEnter();

    std::unique_ptr<plat::INetHandler> second(plat::CreateNC());
    Inbox secondInbox;
    second->AddReceiver(&secondInbox);
    ASSERT_TRUE(second->Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(PumpUntil(*second, [&] { return second->IsConnected(); }));
    second->Send(CMsg(2000), 0);  // this client has not logged in
    second->Send(CMsg(2029) << uint32_t{1}, 0);
    ASSERT_TRUE(PumpUntil(*second, [&] { return !secondInbox.messages.empty(); }));
    EXPECT_EQ(secondInbox.messages.front().GetID(), 2030);
    EXPECT_TRUE(log.Has("client 2: message 2000 out of order (before the login)")) << log.All();

    RawClient raw(server.Port(), server.CaFile());
    ASSERT_TRUE(raw.Connected());
    ASSERT_TRUE(raw.Write({0xFF, 0xFF, 0xFF, 0x7F, 0xE8, 0x03}));  // a length over the cap
    EXPECT_TRUE(raw.Closed());
    EXPECT_TRUE(WaitFor([&] { return log.Has("client 3: bad frame (frame too large"); })) << log.All();

    // The first client is served on.
    EXPECT_EQ(Ask(CMsg(2000)).back().GetID(), 2001);
    EXPECT_TRUE(WaitFor([&] { return server.ClientCount() == 2; }));
}

// A client whose state manager answers the link checks, logged in as `account` to a server with
// link checks every `pingMs` on `clock` (real time when null).
class LinkCheckedClient {
public:
    LinkCheckedClient(const char* account, uint32_t pingMs, uint32_t (*clock)() = nullptr)
        : server(Options(log, ca, pingMs, clock)), trust(server.CaFile()) {
        net.AddReceiver(&router);
        if (!net.Connect("127.0.0.1", server.Port()) || !PumpUntil(net, [&] { return net.IsConnected(); })) {
            ADD_FAILURE() << "no link\n" << log.All();
            return;
        }
        CMsg login(1000);
        login << std::string(account) << std::string("pw") << uint16_t{10} << uint16_t{226} << uint8_t{0};
        net.Send(login, 0);
        EXPECT_TRUE(PumpUntil(net, [&] { return log.Has("login of \"" + std::string(account) + "\" accepted"); }))
            << log.All();
    }
    ~LinkCheckedClient() { net.RemoveReceiver(&router); }

    bool Checked() { return PumpUntil(net, [&] { return log.Has("message 10001, 0 bytes"); }); }

    GameFolder folder;
    ServerLog log;
    TempFolder ca;
    CDemoServer server;
    TrustedCa trust;
    CInstanceMgr instances;
    CStateMgr states;
    plat::CNetDelegate<CStateMgr> router{&states, &CStateMgr::OnNetMessage};
    plat::INetHandler& net = *instances.GetNetHandler();

private:
    static CDemoServer::Options Options(ServerLog& log, const TempFolder& ca, uint32_t pingMs, uint32_t (*clock)()) {
        CDemoServer::Options options;
        options.password = "pw";
        options.caFile = ca / "ca.pem";
        options.pingMs = pingMs;
        options.clock = clock;
        options.log = log.Sink();
        return options;
    }
};

// The server checks the link of a logged-in client; the router's answer comes back.
TEST(DemoServer, ChecksTheLinkOfLoggedInClients) {
    LinkCheckedClient client("dave", 20);
    EXPECT_TRUE(client.Checked()) << client.log.All();
}

// A clock the test moves by hand, as a tour's frames move theirs.
std::atomic<uint32_t> g_demoStepClockMs{5000};
uint32_t DemoStepClock() { return g_demoStepClockMs.load(); }

// On a clock moved by hand the link check follows that clock, not real time: settling after the
// clock has passed the check's time wakes the serving thread, and returns once the check is out.
TEST(DemoServer, OnAClockMovedByHandTheLinkCheckComesWhenThatClockReachesIt) {
    LinkCheckedClient client("erin", 60000, &DemoStepClock);
    DeliveredMessages delivered(client.net);
    EXPECT_TRUE(client.server.Settle(5000));
    client.net.Pump();
    EXPECT_EQ(delivered.Count(10000), 0);

    g_demoStepClockMs += 60000;
    EXPECT_TRUE(client.server.Settle(5000));
    client.net.Pump();
    EXPECT_EQ(delivered.Count(10000), 1);
    EXPECT_TRUE(client.Checked()) << client.log.All();
}

// Random bytes under every id the server knows, in every phase: each request is answered whole or
// dropped, and nothing is read past its end (the sanitizers watch).
TEST(DemoSession, RandomRequestsAreAnsweredOrDropped) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    std::mt19937 random(11);
    const uint16_t ids[] = {1000, 2029, 10001, 2066, 2100, 1002, 1018, 2041, 2039, 1004, 1009, 2000, 7017, 7000, 13020,
                            13041, 11500, 11512, 2010, 2031, 2059, 2071, 22000, 5012, 5014, 5010, 2102, 2002, 4242};
    int answered = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> lines;
        CDemoSession session(1, world, accounts, "pw", [] { return 5u; },
                             [&lines](const std::string& line) { lines.push_back(line); });
        // Some sessions log in and enter first, so the later phases see the noise too.
        CMsg login(1000);
        login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        if (round % 3 != 0) session.Handle(login);
        CMsg enter(1004);
        enter << uint16_t{0} << uint16_t{0};
        if (round % 3 == 2) session.Handle(enter);
        CMsg msg(ids[random() % std::size(ids)]);
        const size_t size = random() % 48;
        for (size_t i = 0; i < size; ++i) msg << static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
        for (const CMsg& answer : session.Handle(msg)) {
            ++answered;
            EXPECT_FALSE(answer.IsBad()) << answer.GetID();
        }
        EXPECT_EQ(lines.front().rfind("client 1: message ", 0), 0u);
    }
    EXPECT_GT(answered, 0);
}

// The token and matrix accounts are asked for their extra step; the right answer logs them in,
// a wrong one is refused with the step's code.
TEST(DemoSession, TheTokenAndMatrixAccountsAnswerTheirExtraStep) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    struct Case {
        const char* account;
        uint16_t askedId;
        CMsg answer;
        int32_t result;
    };
    const Case cases[] = {
        {"token", 1024, CMsg(1025) << std::string("123456"), 0},
        {"token", 1024, CMsg(1025) << std::string("000000"), -3},
        {"matrix", 1026, CMsg(1027) << std::string("A1B2C3") << std::string("112233"), 0},
        {"matrix", 1026, CMsg(1027) << std::string("A1B2C3") << std::string("11"), -14},
    };
    for (const Case& c : cases) {
        CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
        CMsg login(1000);
        login << std::string(c.account) << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        std::vector<CMsg> asked = session.Handle(login);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].GetID(), c.askedId);
        EXPECT_EQ(session.GetPhase(), CDemoSession::Phase::Greeting);
        CMsg answer = c.answer;
        std::vector<CMsg> reply = session.Handle(answer);
        ASSERT_EQ(reply.size(), 1u) << c.account;
        EXPECT_EQ(reply[0].GetID(), 1001);
        int32_t result = 1;
        reply[0].Clear();
        reply[0] >> result;
        EXPECT_EQ(result, c.result) << c.account;
        EXPECT_EQ(session.GetPhase() == CDemoSession::Phase::LoggedIn, c.result == 0) << c.account;
    }
}

// The new-player account logs in without an avatar; the server takes one offered first avatar,
// refuses values the dialog does not offer, and remembers the avatar for the next login.
TEST(DemoSession, TheNewPlayerAccountBuildsOneFirstAvatar) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    auto login = [&](CDemoSession& session) {
        CMsg request(1000);
        request << std::string("newbie") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        std::vector<CMsg> reply = session.Handle(request);
        int32_t result = 1;
        uint16_t v1 = 0, v2 = 0;
        uint8_t firstEntry = 0, avatarCreated = 9;
        reply.at(0).Clear();
        reply[0] >> result >> v1 >> v2 >> firstEntry >> avatarCreated;
        EXPECT_EQ(result, 0);
        return avatarCreated;
    };
    const uint8_t gender = world.ownGender;
    auto avatar = [&](uint8_t tone, uint8_t shape, int32_t hair) {
        CMsg m(1015);
        m << tone << shape << hair;
        for (int row = 1; row < 4; ++row) m << CNewPlayerDlg::ClothesItem(row, gender, 0);
        return m;
    };
    const int32_t ownHair = CNewPlayerDlg::ClothesItem(0, gender, 3);
    const int32_t otherHair = CNewPlayerDlg::ClothesItem(0, gender == 1 ? 0 : 1, 0);
    CDemoSession first(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    EXPECT_EQ(login(first), 0);
    struct Case {
        CMsg request;
        bool answered;
    } cases[] = {
        {avatar(1, 1, ownHair), false},    // tone value 1 is not offered (the values are 0, 2, 3)
        {avatar(0, 2, ownHair), false},    // the third shape is never offered
        {avatar(0, 1, otherHair), false},  // an item of the other gender
        {avatar(3, 0, ownHair), true},
        {avatar(3, 0, ownHair), false},    // once only
    };
    for (Case& c : cases) {
        std::vector<CMsg> reply = first.Handle(c.request);
        EXPECT_EQ(reply.size() == 1 && reply[0].GetID() == 1016, c.answered);
    }
    CDemoSession second(2, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    EXPECT_EQ(login(second), 1);
}

// After the login the judge script goes out in several pieces that join into the whole script.
TEST(DemoSession, TheJudgeScriptGoesOutInPiecesThatJoinWhole) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    CMsg login(1000);
    login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
    session.Handle(login);
    CMsg request(2102);
    std::vector<CMsg> pieces = session.Handle(request);
    ASSERT_GE(pieces.size(), 2u);
    CServerConfig config;
    for (CMsg& piece : pieces) {
        EXPECT_EQ(piece.GetID(), 2103);
        piece.Clear();
        config.ReceiveJudgeScriptPiece(piece);
    }
    EXPECT_TRUE(config.IsJudgeScriptComplete());
    EXPECT_EQ(config.GetJudgeScript(), DemoJudgeScript());
}

// Logs "eve" in and enters the first channel.
void EnterDemoChannel(CDemoSession& session) {
    CMsg login(1000);
    login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
    session.Handle(login);
    CMsg enter(1004);
    enter << uint16_t{0} << uint16_t{0};
    session.Handle(enter);
}

// With the love house on ("--cohabit") the cohabitation record names the house and carries the
// couple photo (a man on the left, a woman on the right, background 0, in their shop clothes), and
// the hall's guide and task list requests give the house its three tasks, the first one taken;
// without it the record is empty and the lists go unanswered.
TEST(DemoSession, TheCohabitingAccountHasItsHouseTasksAndCouplePhoto) {
    CDemoWorld world(3);
    for (const bool cohabit : {false, true}) {
        SCOPED_TRACE(cohabit);
        CDemoAccounts accounts;
        CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
        session.EnableCohabit(cohabit);
        EnterDemoChannel(session);
        CPlayerMgr players;
        CRoomMemberData house;
        CMsg record(13020);
        std::vector<CMsg> answer = session.Handle(record);
        ASSERT_EQ(answer.size(), 1u);
        answer[0].Clear();
        house.OnMessage(answer[0]);
        EXPECT_EQ(answer[0].GetRemaining(), 0u);
        EXPECT_EQ(house.cohabit.id, cohabit ? CDemoCohabitHouse::HOUSE_ID : 0);
        EXPECT_EQ(house.photoPresent, cohabit ? 1 : 0);
        CMsg guides(13031), tasks(13033);
        std::vector<CMsg> lists = session.Handle(guides);
        for (CMsg& m : session.Handle(tasks)) lists.push_back(std::move(m));
        if (!cohabit) {
            EXPECT_TRUE(lists.empty());
            continue;
        }
        EXPECT_EQ(house.photo.looks[0][0], 1);
        EXPECT_EQ(house.photo.looks[1][0], 0);
        EXPECT_LT(std::bit_cast<float>(house.photo.positions[0][0]), std::bit_cast<float>(house.photo.positions[1][0]));
        EXPECT_EQ(house.photo.extraValue, 0u);
        EXPECT_EQ(house.photo.wornIds[0][2], demo_dress::MAN_COAT);
        EXPECT_EQ(house.photo.wornIds[1][2], demo_dress::WOMAN_COAT);
        EXPECT_EQ(house.photo.wornIds[1][HousePhoto::SENT_IDS], INT32_MAX);
        ASSERT_EQ(lists.size(), 2u);
        for (CMsg& m : lists) {
            m.Clear();
            players.OnMessage(m);
            EXPECT_EQ(m.GetRemaining(), 0u) << m.GetID();
        }
        ASSERT_EQ(players.guideTasks.size(), 3u);
        EXPECT_EQ(players.guideTasks.at(501).state, 0);
        EXPECT_EQ(players.guideTasks.at(602).state, 255);
        EXPECT_EQ(players.guideTasks.at(703).state, 255);
        EXPECT_EQ(players.guideTasksPending, 0);
    }
}

// In the love house the partner walks once after the account's first walk, sits beside it on the
// sofa (place 4 and 5) or the bed, stands up with it, invites it to a hug once it has walked and
// stopped, plays the hug when accepted, and the leave request is let out.
TEST(DemoSession, TheLoveHousePartnerWalksSitsStandsAndInvites) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    session.EnableCohabit(true);
    EnterDemoChannel(session);
    auto move = [](uint8_t state) {
        CMsg msg(13025);
        msg << uint8_t{1} << state << uint32_t{0} << uint32_t{0} << uint32_t{0};
        return msg;
    };
    auto ids = [](const std::vector<CMsg>& out) {
        std::vector<uint16_t> seen;
        for (const CMsg& m : out) seen.push_back(m.GetID());
        return seen;
    };
    CMsg walk = move(0);
    EXPECT_EQ(ids(session.Handle(walk)), (std::vector<uint16_t>{13026, 13026}));
    CMsg again = move(0);
    EXPECT_TRUE(session.Handle(again).empty());  // the partner walks once
    CMsg sofa(13075);
    sofa << uint8_t{1};
    std::vector<CMsg> seated = session.Handle(sofa);
    ASSERT_EQ(ids(seated), (std::vector<uint16_t>{13076, 13079}));
    int32_t result = -1;
    uint8_t place = 0;
    seated[0].Clear();
    seated[0] >> result >> place;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(place, 4);
    CMsg stand(13077);
    EXPECT_EQ(ids(session.Handle(stand)), (std::vector<uint16_t>{13080}));
    CMsg stopFirst = move(1);
    EXPECT_TRUE(session.Handle(stopFirst).empty());  // not walked since the stand-up
    CMsg walkOff = move(0), stop = move(1);
    session.Handle(walkOff);
    EXPECT_EQ(ids(session.Handle(stop)), (std::vector<uint16_t>{2131}));
    CMsg accept(2130);
    accept << uint8_t{1} << uint8_t{1} << uint32_t{101182} << uint8_t{2} << uint8_t{0};
    EXPECT_EQ(ids(session.Handle(accept)), (std::vector<uint16_t>{2132}));
    CMsg decline(2130);
    decline << uint8_t{0} << uint8_t{1} << uint32_t{101182} << uint8_t{2} << uint8_t{0};
    EXPECT_TRUE(session.Handle(decline).empty());
    CMsg leave(13022);
    std::vector<CMsg> left = session.Handle(leave);
    ASSERT_EQ(ids(left), (std::vector<uint16_t>{13023}));
    CMsg shortSit(13075);
    EXPECT_TRUE(session.Handle(shortSit).empty());  // malformed: not answered
}

// The listed love house is a house room of the first kind with two pots; in it the server answers
// the garden with the room's plant list, waters a growing plant a stage and seats the player.
TEST(DemoSession, TheLoveHouseRoomAnswersItsGardenWateringAndSeats) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    EnterDemoChannel(session);
    CMsg sitTooEarly(4123);
    sitTooEarly << uint32_t{1};
    EXPECT_TRUE(session.Handle(sitTooEarly).empty());  // not in the house
    CMsg enter(3002);
    enter << DEMO_LOVE_HOUSE_ROOM << std::string() << uint8_t{0};
    std::vector<CMsg> joined = session.Handle(enter);
    ASSERT_EQ(joined.size(), 1u);
    CPlayerMgr players;
    CRoomInfo room;
    CRoomMemberData house;
    joined[0].Clear();
    room.OnMessage(joined[0]);
    EXPECT_EQ(room.memberRoom, 1);
    EXPECT_EQ(room.memberRoomId, CDemoLoveHouse::HOUSE_ID);
    EXPECT_EQ(house.houseKind, 1);
    EXPECT_EQ(house.plantSlots[0].plant, 3);
    EXPECT_EQ(house.plantSlots[1].lastByte, 3);
    EXPECT_EQ(house.plantSlots[2].plant, 0);
    // The residents' photo: a man mirrored on the left, a woman on the right, background 0.
    EXPECT_EQ(house.photoPresent, 1);
    EXPECT_EQ(house.photo.looks[0][0], 1);
    EXPECT_EQ(house.photo.looks[1][0], 0);
    EXPECT_EQ(std::bit_cast<float>(house.photo.positions[0][0]), -14.0f);
    EXPECT_EQ(std::bit_cast<float>(house.photo.placements[1][2]), 1.0f);
    EXPECT_EQ(house.photo.figureFlags[0], 1);
    EXPECT_EQ(house.photo.extraValue, 0u);
    EXPECT_EQ(house.photo.wornIds[1][0], DemoBodyParts(0)[0]);
    // The garden in the room's layout: result, count 2, two entries of 11 bytes, the 5-byte tail.
    CMsg garden(13041);
    garden << uint8_t{0};
    std::vector<CMsg> list = session.Handle(garden);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].GetID(), 13042);
    EXPECT_EQ(list[0].GetPayloadSize(), 4u + 4u + 2u * 11u + 5u);
    // Under the plant sheets: the tail's first byte.
    std::vector<uint8_t> tail(4 + 4 + 2 * 11 + 5);
    list[0].Clear();
    for (uint8_t& b : tail) list[0] >> b;
    tail.erase(tail.begin(), tail.end() - 5);
    EXPECT_EQ(tail, (std::vector<uint8_t>{1, 0, 0, 0, 0}));
    // A seed goes into the empty pot once; the random seed grows a banana tree. Taken pots, pots
    // the scene lacks and kinds the house does not sell are refused.
    auto plant = [&](uint8_t kind, uint8_t pot) {
        CMsg add(13039);
        add << kind << pot << uint8_t{1} << uint8_t{0};
        std::vector<CMsg> answers = session.Handle(add);
        int32_t result = 1;
        if (!answers.empty()) {
            answers[0].Clear();
            answers[0] >> result;
        }
        return std::make_pair(answers.size(), result);
    };
    EXPECT_EQ(plant(255, 3), std::make_pair(size_t{2}, 0));
    CMsg again(13041);
    again << uint8_t{0};
    list = session.Handle(again);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].GetPayloadSize(), 4u + 4u + 3u * 11u + 5u);
    EXPECT_EQ(plant(1, 3), std::make_pair(size_t{1}, -2));
    EXPECT_EQ(plant(1, 4), std::make_pair(size_t{1}, -2));
    EXPECT_EQ(plant(12, 3), std::make_pair(size_t{1}, -1));
    // Watering the growing pot grows it; the ripe pot is refused.
    auto water = [&](uint8_t pot) {
        CMsg care(13043);
        care << pot << uint8_t{4} << uint8_t{0} << uint8_t{0} << std::string("eve") << uint8_t{0} << uint8_t{0};
        std::vector<uint16_t> ids;
        for (CMsg& answer : session.Handle(care)) ids.push_back(answer.GetID());
        return ids;
    };
    EXPECT_EQ(water(1), (std::vector<uint16_t>{13044, 13062, 13073}));
    EXPECT_EQ(water(2), (std::vector<uint16_t>{13044}));
    EXPECT_EQ(water(7), (std::vector<uint16_t>{}));
    // The sofa seats on place 3, the bed on place 0; other furniture is not answered.
    for (uint32_t furniture : {0u, 1u, 2u}) {
        CMsg sit(4123);
        sit << furniture;
        std::vector<CMsg> seated = session.Handle(sit);
        if (furniture > 1) {
            EXPECT_TRUE(seated.empty());
            continue;
        }
        ASSERT_EQ(seated.size(), 2u);
        EXPECT_EQ(seated[0].GetID(), 4124);
        EXPECT_EQ(seated[1].GetID(), 4127);
        int32_t result = -1;
        uint8_t place = 9;
        seated[0].Clear();
        seated[0] >> result >> place;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(place, furniture == 1 ? 3 : 0);
    }
    // The house's scene is in the demo folder.
    bool found = false;
    for (const auto& entry : DemoScenePackFiles()) found = found || entry.first == "Scene\\ScnCohabitHouse1\\scene.msh";
    EXPECT_TRUE(found);
}

// The own house's grow window: the growth log is 14 records (two pages of seven) of the four
// flowers and both actions, the friends' list five friends, one of them with a water byte of 2;
// a request with bytes after it is not answered.
TEST(DemoSession, TheOwnHouseGrowRequestsAnswerTheLogAndTheFriends) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    EnterDemoChannel(session);
    CMsg logReq(13092);
    std::vector<CMsg> log = session.Handle(logReq);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].GetID(), 13093);
    log[0].Clear();
    uint32_t count = 0;
    log[0] >> count;
    EXPECT_EQ(count, 14u);
    std::set<uint8_t> kinds, actions;
    for (uint32_t i = 0; i < count; ++i) {
        std::string visitor, time;
        uint8_t kind = 0, action = 0;
        log[0] >> visitor >> kind >> action >> time;
        EXPECT_FALSE(visitor.empty());
        EXPECT_FALSE(time.empty());
        kinds.insert(kind);
        actions.insert(action);
    }
    EXPECT_FALSE(log[0].IsBad());
    EXPECT_EQ(log[0].GetRemaining(), 0u);
    EXPECT_EQ(kinds, (std::set<uint8_t>{19, 20, 21, 22}));
    EXPECT_EQ(actions, (std::set<uint8_t>{0, 1}));
    CMsg friendsReq(13094);
    std::vector<CMsg> friends = session.Handle(friendsReq);
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].GetID(), 13095);
    friends[0].Clear();
    friends[0] >> count;
    EXPECT_EQ(count, 5u);
    int waterTwo = 0;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        uint8_t water = 0, pick = 0;
        uint32_t growth = 0;
        friends[0] >> name >> water >> pick >> growth;
        waterTwo += water == 2 ? 1 : 0;
    }
    EXPECT_FALSE(friends[0].IsBad());
    EXPECT_EQ(friends[0].GetRemaining(), 0u);
    EXPECT_EQ(waterTwo, 1);
    CMsg extra(13092);
    extra << uint8_t{1};
    EXPECT_TRUE(session.Handle(extra).empty());
}

// In the channel the room list comes in two parts with the later changes, fed into a room table
// as the hall reads it; a join is refused for the full room and granted for another, and a
// creation is granted.
TEST(DemoSession, TheRoomListJoinsAndCreationsAreAnswered) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    EnterDemoChannel(session);
    ASSERT_EQ(session.GetPhase(), CDemoSession::Phase::InChannel);
    CMsg listRequest(2002);
    std::vector<CMsg> answers = session.Handle(listRequest);
    std::vector<uint16_t> ids;
    CRoomTable table;
    for (CMsg& answer : answers) {
        ids.push_back(answer.GetID());
        answer.Clear();
        table.OnMessage(answer);
    }
    EXPECT_EQ(ids, (std::vector<uint16_t>{2003, 2003, 2006, 2009, 2020}));
    EXPECT_TRUE(table.IsListComplete());
    // The list's ten rooms (the duel, couple and key rooms among them) and the one that opens.
    EXPECT_EQ(table.ViewSize(true), 11);
    EXPECT_EQ(table.ViewSize(false), 11);
    EXPECT_EQ(table.FindSlot(1)->players, 3);
    auto join = [&](uint8_t room) {
        CMsg request(3002);
        request << room << std::string() << uint8_t{0};
        std::vector<CMsg> reply = session.Handle(request);
        EXPECT_EQ(reply.size(), 1u);
        int32_t result = 1, code = 0;
        reply[0].Clear();
        reply[0] >> result;
        if (result != 0) reply[0] >> code;
        return code;
    };
    EXPECT_EQ(join(2), -2);
    EXPECT_EQ(join(1), 0);
    EXPECT_EQ(join(99), -1);
    // A creation is read whole: without its fields, or with a mode past the list, it is not answered.
    CMsg bare(2004);
    EXPECT_TRUE(session.Handle(bare).empty());
    CMsg badMode = CreateRoomMsg("演示", "", 7, 0);
    EXPECT_TRUE(session.Handle(badMode).empty());
    // A created room is read whole by the room object, which seats the own player as its master.
    for (bool wedding : {false, true}) {
        CMsg create = CreateRoomMsg("演示", "pw", 2, 1, wedding);
        std::vector<CMsg> created = session.Handle(create);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].GetID(), 2005);
        CPlayerMgr players;
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "eve");
        players.AddPlayer(own, true, true);
        CRoomInfo room;
        created[0].Clear();
        room.OnMessage(created[0]);
        EXPECT_EQ(created[0].GetRemaining(), 0u);
        EXPECT_STREQ(room.roomName, "演示");
        EXPECT_EQ(room.seatPlayers[0], players.GetOwnPlayer());
        EXPECT_EQ(room.masterSeat, 0);
        // The song is danced on the room's scene: the demo folder must hold its model.
        if (!wedding) {
            std::string folder = ScenePackName(room.sceneId, false);
            ASSERT_GT(folder.size(), 10u);
            folder = folder.substr(6, folder.size() - 10) + "\\scene.msh";
            bool found = false;
            for (const auto& entry : DemoScenePackFiles()) found = found || entry.first == folder;
            EXPECT_TRUE(found) << "scene " << room.sceneId << " has no " << folder;
        }
    }
    // The information of a room lists its players; an unknown room is refused.
    for (uint8_t number : {uint8_t{1}, uint8_t{99}}) {
        CMsg ask(2084);
        ask << number;
        std::vector<CMsg> answer = session.Handle(ask);
        ASSERT_EQ(answer.size(), 1u);
        answer[0].Clear();
        RoomInfoRecord info;
        ASSERT_TRUE(ReadRoomInfoAck(answer[0], info));
        EXPECT_EQ(info.result, number == 1 ? 0 : -1);
        if (number == 1) {
            EXPECT_EQ(info.roomName, "欢乐舞台");
            EXPECT_EQ(info.playerCount, info.players);
            EXPECT_GT(info.playerCount, 0);
        }
    }
}

// In the dance room a ready toggles the own seat's flag, a start is answered with the game start
// carrying the demo chart's record twice, and a rename with the settings notice; the password is
// never logged.
TEST(DemoSession, TheDanceRoomReadiesStartsAndRenames) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    std::string log;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [&](const std::string& line) { log += line + "\n"; });
    EnterDemoChannel(session);
    CMsg join(3002);
    join << uint8_t{1} << std::string() << uint8_t{0};
    ASSERT_EQ(session.Handle(join).size(), 1u);
    for (uint8_t expected : {uint8_t{1}, uint8_t{0}}) {
        CMsg ready(4008);
        ready << uint8_t{3} << uint8_t{0} << uint8_t{0};
        std::vector<CMsg> notice = session.Handle(ready);
        ASSERT_EQ(notice.size(), 1u);
        EXPECT_EQ(notice[0].GetID(), 4009);
        uint8_t seat = 9, flag = 9;
        notice[0].Clear();
        notice[0] >> seat >> flag;
        EXPECT_EQ(seat, 0);
        EXPECT_EQ(flag, expected);
    }
    CMsg start(4010);
    start << uint8_t{0} << uint8_t{0};
    std::vector<CMsg> started = session.Handle(start);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].GetID(), 4011);
    EXPECT_EQ(started[0].GetPayloadSize(), 4u + 1 + 2 * NOTE_INFO_BYTES);
    CMsg rename(3000);
    rename << std::string("新名字") << std::string("secret") << uint8_t{1};
    std::vector<CMsg> set = session.Handle(rename);
    ASSERT_EQ(set.size(), 1u);
    std::string name, password;
    uint8_t mode = 0;
    set[0].Clear();
    set[0] >> name >> mode >> password;
    EXPECT_EQ(name, "新名字");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(password, "secret");
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    CMsg badMode(3000);
    badMode << std::string("x") << std::string() << uint8_t{4};
    EXPECT_TRUE(session.Handle(badMode).empty());
}

// The lean and show-time flags turn the plain dance rooms into their kinds: the client reads the
// lean room as room class 4 with the lean song (under both its names) and show time as the plain
// dance with its show-time flag. The lean start carries the lean chart's one record (the client
// reads no second record in the lean room), the others the demo chart's two; the arrow room stays
// the arrow room.
TEST(DemoSession, TheLeanAndShowTimeRoomsShapeThePlainRoomsAndTheirStart) {
    struct Case {
        bool lean, showTime;
        uint8_t roomClass, showTimeFlag;
        size_t records;
    };
    const Case cases[] = {
        {false, false, 0, 0, 2},
        {true, false, 4, 0, 1},
        {false, true, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lean) + "/" + std::to_string(c.showTime));
        CDemoWorld world(3);
        CDemoAccounts accounts;
        std::string log;
        CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [&](const std::string& line) { log += line + "\n"; });
        session.EnableLeanRoom(c.lean);
        session.EnableShowTimeRoom(c.showTime);
        EnterDemoChannel(session);
        CPlayerMgr players;
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "eve");
        players.AddPlayer(own, true, true);
        CMsg join(3002);
        join << uint8_t{1} << std::string() << uint8_t{0};
        std::vector<CMsg> joined = session.Handle(join);
        ASSERT_EQ(joined.size(), 1u);
        CRoomInfo room;
        joined[0].Clear();
        room.OnMessage(joined[0]);
        EXPECT_EQ(room.roomClass, c.roomClass);
        EXPECT_EQ(room.showTime, c.showTimeFlag);
        EXPECT_EQ(room.gameMode, 0);
        if (c.lean) {
            EXPECT_EQ(room.ravAdizSongId, static_cast<int32_t>(DEMO_SONG_NUMBER));
        }
        CMsg start(4010);
        start << uint8_t{0} << uint8_t{0};
        std::vector<CMsg> started = session.Handle(start);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].GetID(), 4011);
        ASSERT_EQ(started[0].GetPayloadSize(), 4u + 1 + c.records * NOTE_INFO_BYTES);
        const NoteInfo& expected = c.lean ? DemoSong().leanChartInfo : DemoSong().chartInfo;
        std::vector<uint8_t> record(NOTE_INFO_BYTES);
        int32_t result = -1;
        uint8_t flag = 9;
        started[0].Clear();
        started[0] >> result >> flag;
        started[0].ReadData(record.data(), record.size());
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(std::equal(record.begin(), record.end(), expected.bytes.begin()));
        EXPECT_EQ(log.find("lean song started") != std::string::npos, c.lean) << log;
    }
    // The lean chart is the demo chart with its lean event and reset on lane 0, in the lean folder.
    EXPECT_EQ(DemoLeanSongJudgements(), DemoSongJudgements() + 2);
    bool leanChart = false;
    for (const auto& [name, bytes] : DemoSong().looseFiles) leanChart = leanChart || name == "Music\\RavAdiz\\demo.snewGn";
    EXPECT_TRUE(leanChart);
    EXPECT_FALSE(DemoSong().leanChartInfo.bytes == DemoSong().chartInfo.bytes);
}

// The key room is a dance room on the Zantu keys with the demo song (the lean flag leaves it so);
// its start is the key-mode start with the chart's record and the music's. The reversed keys'
// block comes back as it went; a block of another length is not answered.
TEST(DemoSession, TheKeyRoomStartsWithBothRecordsAndEchoesTheReversedNotes) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    std::string log;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [&](const std::string& line) { log += line + "\n"; });
    session.EnableLeanRoom(true);
    EnterDemoChannel(session);
    CPlayerMgr players;
    CMsg enter(3002);
    enter << DEMO_KEY_ROOM << std::string() << uint8_t{0};
    std::vector<CMsg> joined = session.Handle(enter);
    ASSERT_EQ(joined.size(), 1u);
    CRoomInfo room;
    joined[0].Clear();
    room.OnMessage(joined[0]);
    EXPECT_EQ(room.GetKeyMode(), DEMO_KEY_ROOM_KEY_TYPE);
    EXPECT_EQ(room.roomClass, 0);
    EXPECT_EQ(room.gameMode, 0);
    EXPECT_EQ(room.songId, static_cast<int32_t>(DEMO_SONG_NUMBER));
    EXPECT_STREQ(room.roomName, DEMO_KEY_ROOM_NAME);
    // The room screen's loading report is answered with the key mode's notice, its first kind of
    // play, and the key mode's song, which the room keeps apart from the block's dance song.
    CMsg roomLoaded(3063);
    std::vector<CMsg> loaded = session.Handle(roomLoaded);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[2].GetID(), 4001);
    int32_t keySong = 0;
    uint8_t keyLevel = 9, keyBand = 0;
    loaded[2] >> keySong >> keyLevel >> keyBand;
    EXPECT_FALSE(loaded[2].IsBad());
    EXPECT_EQ(keySong, DEMO_SONG_WIRE_ID);
    EXPECT_EQ(keyLevel, 0);
    EXPECT_EQ(keyBand, 255);
    EXPECT_EQ(loaded[1].GetID(), 4007);
    EXPECT_EQ(loaded[1].GetPayloadSize(), 2u);
    uint8_t mode = 9, kind = 9;
    loaded[1].Clear();
    loaded[1] >> mode >> kind;
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(kind, 0);
    EXPECT_NE(log.find("key mode set in room 12"), std::string::npos) << log;

    // The key mode's start carries no drop item.
    CMsg start(4010);
    std::vector<CMsg> started = session.Handle(start);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].GetID(), 4101);
    ASSERT_EQ(started[0].GetPayloadSize(), 4u + 1 + 2 * NOTE_INFO_BYTES);
    int32_t result = -1;
    uint8_t flag = 9;
    std::vector<uint8_t> chart(NOTE_INFO_BYTES), music(NOTE_INFO_BYTES);
    started[0].Clear();
    started[0] >> result >> flag;
    started[0].ReadData(chart.data(), chart.size());
    started[0].ReadData(music.data(), music.size());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::equal(chart.begin(), chart.end(), DemoSong().chartInfo.bytes.begin()));
    EXPECT_TRUE(std::equal(music.begin(), music.end(), DemoSong().musicInfo.bytes.begin()));
    EXPECT_NE(log.find("key-mode song started"), std::string::npos) << log;
    EXPECT_EQ(log.find("lean song started"), std::string::npos) << log;

    std::vector<uint8_t> block(120);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 3);
    CMsg input(4023);
    input.WriteData(block.data(), block.size());
    input.Clear();
    std::vector<CMsg> echoed = session.Handle(input);
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0].GetID(), 4024);
    std::vector<uint8_t> back(block.size());
    echoed[0].Clear();
    ASSERT_TRUE(echoed[0].ReadData(back.data(), back.size()));
    EXPECT_EQ(echoed[0].GetRemaining(), 0u);
    EXPECT_EQ(back, block);
    CMsg shortInput(4023);
    shortInput.WriteData(block.data(), 119);
    shortInput.Clear();
    EXPECT_TRUE(session.Handle(shortInput).empty());
}

// The session's clock takes no captures.
uint32_t g_coupleNow = 5;

// The couple room seats two couples of a man and a woman, teams 1 and 2, the player on seat 0 as
// master: the client's own start rules accept them with the couple start (4037), which the server
// answers with the dance start. The plain start is refused there, the couple start elsewhere. The
// reports are answered for the four seats, the song's end in the couple form of the result.
TEST(DemoSession, TheCoupleRoomSeatsTwoCouplesAndPlaysInTheCoupleForm) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    g_coupleNow = 5;
    std::string log;
    CDemoSession session(1, world, accounts, "pw", [] { return g_coupleNow; },
                         [&](const std::string& line) { log += line + "\n"; });
    EnterDemoChannel(session);
    CMsg enter(3002);
    enter << DEMO_COUPLE_ROOM << std::string() << uint8_t{0};
    std::vector<CMsg> joined = session.Handle(enter);
    ASSERT_EQ(joined.size(), 1u);
    CPlayerMgr players;
    CRoomInfo room;
    joined[0].Clear();
    room.OnMessage(joined[0]);
    EXPECT_EQ(room.gameMode, DEMO_COUPLE_PLAY_MODE);
    EXPECT_EQ(room.ownSeat, 0);
    EXPECT_EQ(room.masterSeat, 0);
    for (uint8_t seat = 0; seat < 6; ++seat) {
        SCOPED_TRACE(int(seat));
        const CPlayerInfo* player = room.seatPlayers[seat];
        if (seat >= DEMO_COUPLE_SEATS) {
            EXPECT_EQ(player, nullptr);
            continue;
        }
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->team, seat < 2 ? 1 : 2);
        // Partners differ in gender; the two couples line up alike.
        EXPECT_NE(player->gender, room.seatPlayers[seat ^ 1u]->gender);
        EXPECT_EQ(player->gender, room.seatPlayers[seat ^ 2u]->gender);
    }
    const RoomStartSetup setup = RoomStartSetupOf(room, false, 0, 0);
    const RoomStartPlan plan = PlanRoomStart(setup, RoomStartSeatsOf(room), {});
    EXPECT_EQ(plan.refusal, "");
    ASSERT_EQ(plan.id, 4037);

    // The room up: the three guests are ready.
    std::vector<uint8_t> readySeats;
    CMsg up(2048);
    for (CMsg& notice : session.Handle(up)) {
        ASSERT_EQ(notice.GetID(), 4009);
        uint8_t seat = 9, flag = 0;
        notice.Clear();
        notice >> seat >> flag;
        if (flag == 1) readySeats.push_back(seat);
    }
    EXPECT_EQ(readySeats, (std::vector<uint8_t>{1, 2, 3}));

    CMsg plain(4010);
    plain << uint8_t{0} << uint8_t{0};
    EXPECT_TRUE(session.Handle(plain).empty());
    CMsg start(plan.id);
    start.WriteData(plan.body.data(), plan.body.size());
    std::vector<CMsg> started = session.Handle(start);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].GetID(), 4011);
    EXPECT_NE(log.find("couple play started in room 11"), std::string::npos) << log;

    CMsg loaded(4027);
    ASSERT_EQ(session.Handle(loaded).size(), 1u);
    g_coupleNow += 10000;
    CMsg report(4014);
    report << uint32_t{0} << std::bit_cast<uint32_t>(1.8f) << uint16_t{9} << uint16_t{0} << uint16_t{1} << uint16_t{0}
           << int32_t{9} << int32_t{990} << int32_t{0};
    std::vector<uint8_t> answered;
    for (CMsg& result : session.Handle(report)) {
        if (result.GetID() != 4015) continue;
        uint8_t seat = 9;
        result.Clear();
        result >> seat;
        answered.push_back(seat);
    }
    EXPECT_EQ(answered, (std::vector<uint8_t>{0, 1, 2, 3}));

    CMsg end(4016);
    end << uint8_t{0} << uint8_t{1};
    std::vector<CMsg> over = session.Handle(end);
    ASSERT_GE(over.size(), 1u);
    ASSERT_EQ(over[0].GetID(), 4018);
    SongResultLayout layout;
    layout.playMode = DEMO_COUPLE_PLAY_MODE;
    ASSERT_EQ(layout.GetForm(), SongResultLayout::COUPLE);
    SongResultMessage result;
    over[0].Clear();
    ASSERT_TRUE(ReadSongResult(over[0], layout, result));
    ASSERT_EQ(result.records.size(), 4u);
    for (uint8_t k = 0; k < 4; ++k) EXPECT_EQ(result.records[k].seat, k);
    EXPECT_EQ(result.records[0].perfect, 9u);

    // Back in the room: the same four seats.
    CMsg playOver(3013);
    std::vector<CMsg> back = session.Handle(playOver);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].GetID(), 3014);

    // The couple start belongs to the couple room.
    CMsg other(3002);
    other << uint8_t{1} << std::string() << uint8_t{0};
    ASSERT_EQ(session.Handle(other).size(), 1u);
    EXPECT_TRUE(session.Handle(start).empty());
}

// The room's team, mode, scene, song and formation requests come back as the notices of the room.
TEST(DemoSession, TheRoomsSettingsAreTakenAndAnnounced) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    EnterDemoChannel(session);
    // The notice's id and payload bytes for a request, or an empty string when it is not answered.
    auto answer = [&](CMsg request) {
        std::vector<CMsg> reply = session.Handle(request);
        if (reply.empty()) return std::string();
        EXPECT_EQ(reply.size(), 1u);
        return std::to_string(reply[0].GetID()) + ":" +
               std::string(reinterpret_cast<const char*>(reply[0].GetPayload()), reply[0].GetPayloadSize());
    };
    EXPECT_EQ(answer(CMsg(4004) << uint32_t{2}), std::string("4005:\0\2", 7));
    EXPECT_EQ(answer(CMsg(4004) << uint32_t{7}), "");
    EXPECT_EQ(answer(CMsg(4006) << uint8_t{0} << uint8_t{4} << uint8_t{3} << uint8_t{1}),
              std::string("4007:\0\4\3\1", 9));
    EXPECT_EQ(answer(CMsg(4006) << uint8_t{1} << uint8_t{4} << uint8_t{0} << uint8_t{0}), std::string("4007:\1\4", 7));
    EXPECT_EQ(answer(CMsg(4002) << uint32_t{9} << uint8_t{1}), std::string("4003:\11\0\0\0\1", 10));
    EXPECT_EQ(answer(CMsg(4000) << uint8_t{0} << uint32_t{0x01000010} << uint8_t{2} << uint32_t{255}),
              std::string("4001:\20\0\0\1\2\377", 11));
    EXPECT_EQ(answer(CMsg(4000) << uint8_t{0} << uint32_t{1}), "");  // cut short
    // The formation comes back as the packed mode variant.
    EXPECT_EQ(answer(CMsg(3025) << uint32_t{5}), std::string("3026:\5\0\0\0", 9));
    EXPECT_EQ(answer(CMsg(3025)), "");
}

// The same seed serves the same world; another seed another.
TEST(DemoServer, TheWorldFollowsTheSeed) {
    CDemoWorld a(5), b(5), c(6);
    auto names = [](const CDemoWorld& w) {
        std::string all;
        for (const auto& p : w.players) all += p.name + "|" + std::to_string(p.level) + " ";
        return all;
    };
    EXPECT_EQ(names(a), names(b));
    EXPECT_NE(names(a), names(c));
    EXPECT_EQ(CutGbk("演示abc", 5), "演示a");
    EXPECT_EQ(CutGbk("a演示", 4), "a演");
}


// The result screen's requests: the song result of six seats and an empty prize list, the
// activity counts and flags.
// The server's clock of the result test: the song's reports come once it has run.
uint32_t g_demoResultNow = 5;

TEST(DemoSession, TheResultScreensRequestsAreAnswered) {
    CDemoWorld world(3);
    CDemoAccounts accounts;
    g_demoResultNow = 5;
    CDemoSession session(1, world, accounts, "pw", [] { return g_demoResultNow; }, [](const std::string&) {});
    EnterDemoChannel(session);
    ASSERT_EQ(session.GetPhase(), CDemoSession::Phase::InChannel);

    for (std::vector<uint8_t> end : {std::vector<uint8_t>{0, 1, 0}, std::vector<uint8_t>{0, 1}}) {
        CMsg request(4016);
        for (uint8_t b : end) request << b;
        std::vector<CMsg> reply = session.Handle(request);
        ASSERT_EQ(reply.size(), 2u);
        ASSERT_EQ(reply[0].GetID(), 4018);
        // Then the red-packet list without records: no ceremony, the result's ok goes on.
        ASSERT_EQ(reply[1].GetID(), 2111);
        EXPECT_EQ(reply[1].GetPayloadSize(), 4u);
        reply[0].Clear();
        uint32_t rows = 0;
        reply[0] >> rows;
        ASSERT_EQ(rows, 6u);
        // Normal form of the demo room's dance: 59 bytes a row, then the tail, the result code and
        // a spare byte.
        EXPECT_EQ(reply[0].GetPayloadSize(), 4u + 6u * 59u + 4u + 1u + 1u);
        uint8_t seat = 9;
        uint32_t perfect = 0;
        reply[0] >> seat >> perfect;
        EXPECT_EQ(seat, 0);
        EXPECT_EQ(perfect, 180u);
    }
    CMsg truncated(4016);
    truncated << uint8_t{0};
    EXPECT_TRUE(session.Handle(truncated).empty());

    // The only dancer ready: the dance starts three seconds ahead on the server's clock.
    CMsg ready(4027);
    std::vector<CMsg> start = session.Handle(ready);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].GetID(), 4028);
    start[0].Clear();
    uint32_t at = 0;
    start[0] >> at;
    EXPECT_EQ(at, 3005u);

    // A Zantu replay's chart request: the check records of its songs; a short request has none.
    CMsg charts(2069);
    charts << uint8_t{2} << uint32_t{0xFFFFFF + 1} << uint32_t{0xFFFFFF + 2};
    std::vector<CMsg> chartAck = session.Handle(charts);
    ASSERT_EQ(chartAck.size(), 1u);
    EXPECT_EQ(chartAck[0].GetID(), 2070);
    EXPECT_EQ(chartAck[0].GetPayloadSize(), 4u + 1u + 2u * 84u);
    CMsg shortCharts(2069);
    shortCharts << uint8_t{2} << uint32_t{0xFFFFFF + 1};
    EXPECT_TRUE(session.Handle(shortCharts).empty());

    // Each segment report is answered for the player and the five others of the demo room; 4106 with 4107.
    for (uint16_t id : {uint16_t{4014}, uint16_t{4106}}) {
        session.Handle(ready);  // each play reports from its first segment, once its song has begun
        g_demoResultNow += 10000;
        CMsg report(id);
        report << uint32_t{0} << std::bit_cast<uint32_t>(1.8f) << uint16_t{9} << uint16_t{0} << uint16_t{1}
               << uint16_t{0} << int32_t{9} << int32_t{990} << int32_t{0};
        std::vector<CMsg> results = session.Handle(report);
        ASSERT_EQ(results.size(), 6u);
        for (uint8_t k = 0; k < 6; ++k) {
            EXPECT_EQ(results[k].GetID(), id + 1);
            EXPECT_EQ(results[k].GetPayloadSize(), 25u);
            results[k].Clear();
            uint8_t seat = 9;
            results[k] >> seat;
            EXPECT_EQ(seat, k);
        }
    }
    CMsg damaged(4014);
    damaged << uint32_t{0} << uint32_t{0};
    EXPECT_TRUE(session.Handle(damaged).empty());
    // During the song the generated dancers' combo effects and expressions follow the results.
    session.Handle(ready);
    g_demoResultNow += 30000;
    for (const DemoPlayNotice& due : DemoPlayNoticeTable()) {
        CMsg report(4014);
        report << due.segment << std::bit_cast<uint32_t>(1.8f) << uint16_t{4} << uint16_t{0} << uint16_t{1}
               << uint16_t{0} << int32_t{9} << int32_t{990} << int32_t{0};
        std::vector<CMsg> answer = session.Handle(report);
        ASSERT_GE(answer.size(), 7u);
        CMsg& notice = answer[6];
        EXPECT_TRUE(notice.GetID() == 4036 || notice.GetID() == 4045);
        EXPECT_EQ(notice.GetPayloadSize(), 3u);
        notice.Clear();
        uint8_t seat = 0;
        uint16_t value = 99;
        notice >> seat >> value;
        EXPECT_GE(seat, 1);
        EXPECT_LE(seat, 5);
        EXPECT_LE(value, notice.GetID() == 4036 ? 4 : 8);
    }

    CMsg activities(2090);
    std::vector<CMsg> counts = session.Handle(activities);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].GetID(), 2091);
    counts[0].Clear();
    uint32_t unused = 1, packed = 0;
    counts[0] >> unused >> packed;
    EXPECT_EQ(packed, 3002001u);
    CMsg statistics(2120);
    std::vector<CMsg> flags = session.Handle(statistics);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].GetID(), 2121);
    EXPECT_EQ(flags[0].GetPayloadSize(), 5u);
}

}  // namespace
