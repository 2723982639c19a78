/*
 * Drives the piecewise transfer of a configuration and of a judge script over a local connection.
 * The fixture loads version 1 from disk and holds version 2 in memory; a scripted peer sends that
 * image cut into messages, and a receiver passes them to the configuration. A complete, valid
 * block replaces the file and is loaded, while a refused block must leave the file, the lists and
 * the version as they were. Script pieces take the same route but end in a string held by the
 * configuration.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "platform/net/NetHandler.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

constexpr uint16_t kClientInfoReq = 2071;
constexpr uint16_t kClientInfoAck = 2072;
constexpr uint16_t kJudgeScriptNtf = 2103;

// Hands the two pieced messages to the configuration, as the hall and lobby handlers do.
class PieceReceiver : public plat::INetDelegate {
public:
    explicit PieceReceiver(CServerConfig& config) : m_config(config) {}
    void Invoke(CMsg& msg) override {
        if (msg.GetID() == kClientInfoAck) m_config.ReceiveConfigPiece(msg);
        if (msg.GetID() == kJudgeScriptNtf) m_config.ReceiveJudgeScriptPiece(msg);
        // Counts messages with other ids too, so that a delivery can compare the number with what
        // was sent.
        ++received;
    }
    int received = 0;

private:
    CServerConfig& m_config;
};

// A 2072 piece: kind, the total on the first piece only, the piece size and its bytes.
CMsg Piece(int32_t kind, std::optional<uint32_t> total, const std::vector<uint8_t>& bytes, size_t from, size_t size,
           std::optional<uint32_t> claimedSize = std::nullopt) {
    CMsg msg(kClientInfoAck);
    CMsgWriteU32(msg, static_cast<uint32_t>(kind));
    if (total) CMsgWriteU32(msg, *total);
    // The claimed size may differ from the bytes written, which lets a test send a piece that says
    // more than it holds.
    CMsgWriteU32(msg, claimedSize.value_or(static_cast<uint32_t>(size)));
    msg.WriteData(bytes.data() + from, size);
    return msg;
}

// Cuts an image into pieces of `pieceSize`, the last one with kind 1 and the others kind 2.
std::vector<CMsg> Pieces(const std::vector<uint8_t>& image, size_t pieceSize) {
    std::vector<CMsg> pieces;
    for (size_t from = 0; from < image.size(); from += pieceSize) {
        // The last piece takes what is left: 100 bytes in pieces of 24 give four of 24 and one of
        // 4.
        const size_t size = std::min(pieceSize, image.size() - from);
        const bool last = from + size == image.size();
        // An image that fits in one piece gets kind 1 and the total together.
        pieces.push_back(Piece(last ? 1 : 2, from == 0 ? std::optional<uint32_t>(static_cast<uint32_t>(image.size())) : std::nullopt,
                               image, from, size));
    }
    return pieces;
}

class ServerConfigTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WriteSongList("music/Songlist.dat", {MakeSong(1, 1, "old"), MakeSong(2, 1, "new")});
        ServerConfigBody body = MakeServerConfigBody(1);
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = {MakeRecord(1)};
        folder.WriteConfig(body);
        config.Load();
        oldFile = folder.ReadBytes("serverconfig.dat");

        ServerConfigBody next = MakeServerConfigBody(2);
        next.idLists[0] = {1};
        next.songRecords[SONG_MODE_DANCE] = {MakeRecord(2)};
        // Version 2 is not written to the folder here; it reaches the disk only if a transfer
        // succeeds.
        newImage = BuildServerConfigImage(next, ServerConfigKey());
    }

    // Sends the messages from the peer over a fresh link and pumps until the client has taken
    // them all; the peer then ends the link, so the next call starts on a new one.
    void Deliver(const std::vector<CMsg>& messages) {
        for (const CMsg& msg : messages) peer.Send(msg);
        peer.Disconnect();
        std::unique_ptr<plat::INetHandler> handler(plat::CreateNC());
        PieceReceiver receiver(config);
        handler->AddReceiver(&receiver);
        ASSERT_TRUE(handler->Connect("127.0.0.1", peer.Port()));
        const int expected = static_cast<int>(messages.size());
        // Waits for the peer as well as the count, since the peer's script ends with the
        // disconnect.
        EXPECT_TRUE(PumpUntil(*handler, [&] { return receiver.received == expected && peer.Done(); }));
        EXPECT_EQ(receiver.received, expected);
        EXPECT_TRUE(peer.WaitDone());
        handler->Close();
        // The receiver is declared after the handler and so destroyed before it, which is why the
        // handler must drop its pointer here.
        handler->RemoveReceiver(&receiver);
    }

    void ExpectOldConfigKept() {
        EXPECT_EQ(folder.ReadBytes("serverconfig.dat"), oldFile);
        EXPECT_FALSE(folder.Exists("serverconfig.dat.new"));
        EXPECT_EQ(config.GetVersion(), 1u);
        EXPECT_EQ(config.GetLists(SONG_MODE_DANCE).playable.at(0)->GetTitle(), "old");
        EXPECT_FALSE(config.IsConfigTransferActive());
    }

    SongDataFolder folder;
    CServerConfig config;
    ScriptedPeer peer;
    // Takes the peer as its argument, so it has to stay declared below it.
    TrustedCa trust{peer};
    std::vector<uint8_t> oldFile;
    std::vector<uint8_t> newImage;
};

TEST_F(ServerConfigTransferTest, PiecesInOrderReplaceTheFileAndReload) {
    std::vector<CMsg> messages = Pieces(newImage, 24);
    ASSERT_GE(messages.size(), 3u);
    CMsg ignored(kClientInfoAck);
    CMsgWriteU32(ignored, 0);  // kind 0: nothing follows
    // Placed between the first two pieces, so it also shows that kind 0 does not disturb a
    // transfer in progress.
    messages.insert(messages.begin() + 1, ignored);
    Deliver(messages);

    EXPECT_EQ(folder.ReadBytes("serverconfig.dat"), newImage);
    EXPECT_FALSE(folder.Exists("serverconfig.dat.new"));
    // The test does not call Load again; the last piece itself must bring about the reload.
    EXPECT_EQ(config.GetVersion(), 2u);
    ASSERT_EQ(config.GetLists(SONG_MODE_DANCE).playable.size(), 1u);
    EXPECT_EQ(config.GetLists(SONG_MODE_DANCE).playable[0]->GetTitle(), "new");
}

TEST_F(ServerConfigTransferTest, ClientInfoCarriesTagAndVersion) {
    // The values are those of the configuration loaded in SetUp: its tag, then version 1.
    peer.Expect(kClientInfoReq).Text("ServerConfig0073").U32(1);
    std::unique_ptr<plat::INetHandler> handler(plat::CreateNC());
    ASSERT_TRUE(handler->Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(*handler, [&] { return handler->IsConnected(); }));
    CMsg req(kClientInfoReq);
    config.WriteClientInfo(req);
    ASSERT_TRUE(handler->Send(req, 1));
    EXPECT_TRUE(PumpUntil(*handler, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

// Each refused block leaves the old file and the loaded configuration as they were.
TEST_F(ServerConfigTransferTest, RefusedBlocksKeepTheOldFile) {
    const uint32_t size = static_cast<uint32_t>(newImage.size());
    ServerConfigBody foreign = MakeServerConfigBody(3);
    foreign.tag = "ServerConfig0099";
    const std::vector<uint8_t> badTag = BuildServerConfigImage(foreign, ServerConfigKey());
    std::vector<uint8_t> damaged = newImage;
    // Cut before it is split into pieces, so the announced total matches what arrives and the
    // fault lies in the content alone.
    damaged.resize(damaged.size() - 8);

    struct Case {
        const char* name;
        const char* reason;  // what the runtime log says
        std::vector<CMsg> messages;
    };
    std::vector<Case> cases;
    // The refused total is one above the maximum; the second piece carries no total and must be
    // dropped with its block.
    cases.push_back({"oversize total", "block size out of range",
                     {Piece(2, CServerConfig::MAX_CONFIG_BLOCK + 1, newImage, 0, 16), Piece(1, std::nullopt, newImage, 16, 16)}});
    cases.push_back({"piece past the total", "piece runs past the block",
                     {Piece(2, 16, newImage, 0, 24), Piece(1, std::nullopt, newImage, 24, 8)}});
    // Announces the full size but marks the piece that ends at byte 32 as the last.
    cases.push_back({"last piece too early", "block ended early",
                     {Piece(2, size, newImage, 0, 16), Piece(1, std::nullopt, newImage, 16, 16)}});
    cases.push_back({"piece shorter than it says", "piece shorter than its size", {Piece(1, size, newImage, 0, 16, size)}});
    cases.push_back({"wrong tag", "wrong tag", Pieces(badTag, 32)});
    cases.push_back({"damaged block", "damaged block", Pieces(damaged, 32)});
    CRuntimeLog log;  // "DefaultLog.xml" in the game folder
    // Each case ends with a kind 1 piece, so the next one starts with no block in progress.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Searching from the present length of the log keeps a reason logged by an earlier case
        // from passing for this one.
        const size_t logged = folder.ReadFile("DefaultLog.xml").size();
        Deliver(c.messages);
        ExpectOldConfigKept();
        EXPECT_NE(folder.ReadFile("DefaultLog.xml").find(c.reason, logged), std::string::npos);
    }
}

// After a refused first piece, the block's later pieces are not read as a new block; the next
// block after its last piece goes through.
TEST_F(ServerConfigTransferTest, RecoversAfterARefusedBlock) {
    // Taken for the start of a new block, the second piece would have its size, 8, read as the
    // total. Kind 1 on the third ends the skipped block.
    std::vector<CMsg> messages = {Piece(2, CServerConfig::MAX_CONFIG_BLOCK + 1, newImage, 0, 8),
                                  Piece(2, std::nullopt, newImage, 8, 8), Piece(1, std::nullopt, newImage, 16, 8)};
    for (CMsg& piece : Pieces(newImage, 40)) messages.push_back(piece);
    Deliver(messages);
    EXPECT_EQ(folder.ReadBytes("serverconfig.dat"), newImage);
    EXPECT_EQ(config.GetVersion(), 2u);
}

// Unlike in a configuration piece, the first field is 1 on the last piece and 0 on the others.
// Sizes are signed here so that a test can send -5.
CMsg ScriptPiece(int32_t last, std::optional<int32_t> total, const std::string& text, std::optional<int32_t> claimed = {}) {
    CMsg msg(kJudgeScriptNtf);
    CMsgWriteU32(msg, static_cast<uint32_t>(last));
    if (total) CMsgWriteU32(msg, static_cast<uint32_t>(*total));
    CMsgWriteU32(msg, static_cast<uint32_t>(claimed.value_or(static_cast<int32_t>(text.size()))));
    msg.WriteData(text.data(), text.size());
    return msg;
}

TEST_F(ServerConfigTransferTest, JudgeScriptArrivesInPieces) {
    const std::string script = "function ChoseJudgeResult(d) return 4, false end";
    const int32_t total = static_cast<int32_t>(script.size());
    // The 48 characters arrive as 20, 20 and 8; the stray piece after them must change neither the
    // text nor the complete state.
    Deliver({ScriptPiece(0, total, script.substr(0, 20)), ScriptPiece(0, std::nullopt, script.substr(20, 20)),
             ScriptPiece(1, std::nullopt, script.substr(40)),
             ScriptPiece(1, std::nullopt, "-- stray piece after the end")});
    EXPECT_TRUE(config.IsJudgeScriptComplete());
    EXPECT_EQ(config.GetJudgeScript(), script);
}

TEST_F(ServerConfigTransferTest, JudgeScriptPiecesAreBounded) {
    Deliver({ScriptPiece(0, 10, "0123456789ABCDEF"),              // past the total: dropped
             ScriptPiece(1, static_cast<int32_t>(CServerConfig::MAX_JUDGE_SCRIPT) + 1, "x"),  // too big
             ScriptPiece(0, -5, "x"),                               // negative size
             ScriptPiece(1, 8, "abcd"),                             // last piece, half the script
             ScriptPiece(1, 100, "ab", 40)});                       // claims more than it holds
    // Checked once after all five pieces: none of them may leave a finished script or a fragment,
    // such as the 4 of 8 bytes from the fourth.
    EXPECT_FALSE(config.IsJudgeScriptComplete());
    EXPECT_TRUE(config.GetJudgeScript().empty());
}

}  // namespace
