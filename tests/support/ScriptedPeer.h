// A scripted game server on loopback for tests of anything that talks to the server.
//
// The peer listens on 127.0.0.1 (an ephemeral port) with a certificate from its own throwaway
// CA, accepts the client as soon as it connects (TLS 1.3), and runs a script on its own thread:
//
//   ScriptedPeer peer;
//   TrustedCa trust(peer);                      // the client trusts the peer's CA (registry)
//   peer.Expect(1000).Text("alice").Text("secret").Field<uint32_t>(10);
//   peer.Send(CMsg(1001) << int32_t{0});
//   peer.ExpectClosed();
//   handler->Connect("127.0.0.1", peer.Port());
//   ASSERT_TRUE(PumpUntil(*handler, [&] { return peer.Done(); }));
//   EXPECT_TRUE(peer.WaitDone());
//
// Steps run in the order they were added. An Expect step takes the next message the client
// sent (messages that arrive early wait for it) and compares its id and fields; a difference
// fails the script with a description, and the script stops there. Waits are bounded (5 s by
// default); nothing in the peer sleeps as a way of timing. Time samples (2029) are swallowed
// unless AnswerTimeSamples or Unignore says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/net/Msg.h"

class ScriptedPeer;

struct ExpectedField {
    enum class Kind { Int, Text, AnyText, Bytes, Skip };
    Kind kind = Kind::Int;
    size_t width = 0;       // Int: bytes
    uint64_t value = 0;     // Int
    std::string text;       // Text
    std::vector<uint8_t> bytes;  // Bytes
    size_t count = 0;       // Skip
};

// Built by ScriptedPeer::Expect; the step joins the script at the end of the statement.
class ExpectBuilder {
public:
    ExpectBuilder(ScriptedPeer& peer, uint16_t id) : m_peer(peer), m_id(id) {}
    ~ExpectBuilder();
    ExpectBuilder(const ExpectBuilder&) = delete;
    ExpectBuilder& operator=(const ExpectBuilder&) = delete;

    // An integer field of T's width, compared bit for bit.
    template <std::integral T>
    ExpectBuilder& Field(T value) {
        ExpectedField f;
        f.kind = ExpectedField::Kind::Int;
        f.width = sizeof(T);
        f.value = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
        m_fields.push_back(std::move(f));
        return *this;
    }
    ExpectBuilder& U8(uint32_t value) { return Field(static_cast<uint8_t>(value)); }
    ExpectBuilder& U16(uint32_t value) { return Field(static_cast<uint16_t>(value)); }
    ExpectBuilder& U32(uint32_t value) { return Field(value); }
    ExpectBuilder& Text(std::string text);
    ExpectBuilder& AnyText();
    ExpectBuilder& Bytes(std::vector<uint8_t> bytes);
    ExpectBuilder& Skip(size_t count);
    // Bytes after the listed fields are allowed (by default they are a difference).
    ExpectBuilder& AndMore();
    // Keeps a copy of the message (read it after WaitDone).
    ExpectBuilder& Into(plat::CMsg* received);

private:
    ScriptedPeer& m_peer;
    uint16_t m_id;
    std::vector<ExpectedField> m_fields;
    bool m_andMore = false;
    plat::CMsg* m_into = nullptr;
};

class ScriptedPeer {
public:
    struct Options {
        std::vector<std::string> dnsNames{"localhost"};
        std::vector<std::string> ipAddresses{"127.0.0.1"};
        // The server's certificate comes from a second CA that the client was not told to trust.
        bool untrustedIssuer = false;
    };

    ScriptedPeer();
    explicit ScriptedPeer(Options options);
    // Stops the thread; a failure that no WaitDone reported fails the test here.
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int Port() const;
    // A PEM file with the certificate of the CA the client should trust.
    const std::string& CaFile() const;

    // --- the script ---
    ExpectBuilder Expect(uint16_t id) { return ExpectBuilder(*this, id); }
    void Send(const plat::CMsg& msg);
    // Bytes written inside TLS as they are: each chunk is its own write, so the client may see
    // them in separate reads.
    void SendRaw(std::vector<uint8_t> bytes);
    void SendRaw(std::vector<std::vector<uint8_t>> chunks);
    // Bytes written on the TCP socket around TLS (garbage to the client's TLS layer).
    void SendPlain(std::vector<uint8_t> bytes);
    // Ends the connection (TLS close_notify, then the socket); a later step waits for the
    // client to connect again.
    void Disconnect();
    // Waits until the client ends the connection; a message arriving first is a difference.
    void ExpectClosed();
    // From here on, sends every message back unchanged until the client ends the connection.
    void Echo();

    // Messages with this id are dropped on arrival, never matched (2029 is by default).
    void Ignore(uint16_t id);
    void Unignore(uint16_t id);
    // Answers each time sample 2029 (value v) at once with 2030 (v, serverClock()).
    void AnswerTimeSamples(std::function<uint32_t()> serverClock);
    // Answers every message with this id, as it arrives and between or during any step, with
    // the messages `answer` makes of it (called on the peer's thread); the message itself is not
    // kept for the script.
    void Answer(uint16_t id, std::function<std::vector<plat::CMsg>(plat::CMsg&)> answer);
    // How long a step waits for the client (default 30 s: a sanitized client on a loaded
    // two-core machine can take seconds to load a screen before it sends).
    void SetStepTimeout(uint32_t ms);

    // --- progress ---
    // Every step added so far has run, or the script failed.
    bool Done() const;
    // Waits (bounded) for Done; success when every step passed, else the differences.
    testing::AssertionResult WaitDone(uint32_t timeoutMs = 30000);
    // A client completed the TLS handshake (at some point).
    bool Connected() const;
    // The last handshake that a client broke off, as the peer saw it (empty when none).
    std::string HandshakeError() const;
    int Accepted() const;

private:
    friend class ExpectBuilder;
    struct Step;
    struct Impl;
    void AddStep(Step step);

    std::unique_ptr<Impl> m_impl;
};

// Points the registry stand-in at a temporary file whose CA setting names the peer's CA file;
// restores the default registry file when it goes.
class TrustedCa {
public:
    explicit TrustedCa(const ScriptedPeer& peer) : TrustedCa(peer.CaFile()) {}
    explicit TrustedCa(const std::string& caFile);
    ~TrustedCa();
    TrustedCa(const TrustedCa&) = delete;
    TrustedCa& operator=(const TrustedCa&) = delete;

private:
    TempFolder m_folder;
};
