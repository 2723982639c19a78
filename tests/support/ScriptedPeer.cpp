#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "TempFolder.h"
#include "TestCa.h"
#include "platform/core/Registry.h"
#include "platform/net/Frame.h"
#include "platform/net/SslError.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t TIME_SAMPLE_REQ = 2029;
constexpr uint16_t TIME_SAMPLE_ACK = 2030;

std::string Hex(const uint8_t* data, size_t size) {
    std::string text;
    const size_t shown = std::min<size_t>(size, 32);
    for (size_t i = 0; i < shown; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        if (!text.empty()) text += ' ';
        text += byte;
    }
    if (shown < size) text += " ...";
    return text;
}

// Loads a PEM certificate and key straight into a server context.
void UseCertificate(SSL_CTX* ctx, const CTestCa::Issued& issued) {
    BIO* certBio = BIO_new_mem_buf(issued.certPem.data(), static_cast<int>(issued.certPem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO* keyBio = BIO_new_mem_buf(issued.keyPem.data(), static_cast<int>(issued.keyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    const bool ok = cert != nullptr && key != nullptr && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                    SSL_CTX_use_PrivateKey(ctx, key) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) throw std::runtime_error("scripted peer: cannot use the test certificate: " + plat::TakeSslErrors("connection ended"));
}

}  // namespace

struct ScriptedPeer::Step {
    enum class Kind { Expect, Send, SendRaw, SendPlain, Disconnect, ExpectClosed, Echo };
    Kind kind = Kind::Send;
    uint16_t id = 0;
    std::vector<ExpectedField> fields;
    bool andMore = false;
    plat::CMsg* into = nullptr;
    std::vector<std::vector<uint8_t>> chunks;

    std::string Describe() const {
        switch (kind) {
            case Kind::Expect: return "expect message " + std::to_string(id);
            case Kind::Send: return "send";
            case Kind::SendRaw: return "send raw bytes";
            case Kind::SendPlain: return "send plain bytes";
            case Kind::Disconnect: return "disconnect";
            case Kind::ExpectClosed: return "expect the client to close";
            case Kind::Echo: return "echo";
        }
        return "?";
    }
};

struct ScriptedPeer::Impl {
    Options options;
    CTestCa ca;
    TempFolder dir;
    std::string caFile;
    SSL_CTX* ctx = nullptr;
    int listenFd = -1;
    int wakeFd = -1;
    int port = 0;

    // The connection, touched by the peer thread only.
    int fd = -1;
    SSL* ssl = nullptr;
    plat::FrameReader reader;
    std::deque<plat::CMsg> inbound;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Step> steps;
    size_t added = 0;
    size_t finished = 0;
    std::string current;
    std::vector<std::string> failures;
    bool reported = false;
    std::set<uint16_t> ignored{TIME_SAMPLE_REQ};
    std::function<uint32_t()> serverClock;
    uint32_t stepTimeoutMs = 5000;
    bool connectedOnce = false;
    std::string handshakeError;
    int accepted = 0;

    std::atomic<bool> stop{false};
    std::thread thread;

    void Wake() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
    }

    void DrainWake() {
        uint64_t value;
        [[maybe_unused]] ssize_t n = read(wakeFd, &value, sizeof value);
    }

    // Waits until `fd` is readable, a step is added or the peer stops; true when readable.
    bool WaitReadable(int waitFd, int timeoutMs) {
        pollfd p[2] = {{waitFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(p, 2, timeoutMs) <= 0) return false;
        if (p[1].revents & POLLIN) DrainWake();
        return (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }

    void CloseConnection() {
        if (ssl != nullptr) {
            SSL_free(ssl);
            ssl = nullptr;
        }
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
        reader.Reset();
    }

    // Accepts one client and completes its handshake; false when none came or it broke off.
    bool AcceptClient(int timeoutMs) {
        if (!WaitReadable(listenFd, timeoutMs)) return false;
        const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return false;
        int one = 1;  // small scripted writes must not wait for delayed acknowledgements
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval limit{5, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        {
            std::lock_guard lock(mutex);
            ++accepted;
        }
        fd = client;
        ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        ERR_clear_error();
        if (SSL_accept(ssl) != 1) {
            const std::string error = plat::TakeSslErrors("connection ended");
            CloseConnection();
            std::lock_guard lock(mutex);
            handshakeError = error;
            changed.notify_all();
            return false;
        }
        std::lock_guard lock(mutex);
        connectedOnce = true;
        changed.notify_all();
        return true;
    }

    bool WriteAll(const uint8_t* data, size_t size) {
        if (size == 0) return true;
        ERR_clear_error();
        return ssl != nullptr && SSL_write(ssl, data, static_cast<int>(size)) > 0;
    }

    // Reads what the client sent (waiting at most `timeoutMs`), cutting it into messages.
    // Returns an error text when the client sent something that is not a frame.
    std::string ReadSome(int timeoutMs) {
        if (SSL_pending(ssl) == 0 && !WaitReadable(fd, timeoutMs)) return {};
        uint8_t buffer[16 * 1024];
        ERR_clear_error();
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) {
            CloseConnection();
            return {};
        }
        reader.Feed(buffer, static_cast<size_t>(n));
        plat::CMsg msg;
        std::string error;
        for (;;) {
            const auto result = reader.Next(msg, error);
            if (result == plat::FrameReader::Result::NeedMore) return {};
            if (result == plat::FrameReader::Result::Error) {
                CloseConnection();
                return "the client sent a bad frame: " + error;
            }
            std::function<uint32_t()> clock;
            bool ignore = false;
            {
                std::lock_guard lock(mutex);
                ignore = ignored.count(msg.GetID()) != 0;
                clock = serverClock;
            }
            if (msg.GetID() == TIME_SAMPLE_REQ && clock) {
                uint32_t value = 0;
                msg >> value;
                plat::CMsg answer(TIME_SAMPLE_ACK);
                answer << value << clock();
                SendMessage(answer);
                continue;
            }
            if (!ignore) inbound.push_back(std::move(msg));
        }
    }

    bool SendMessage(const plat::CMsg& msg) {
        std::vector<uint8_t> frame;
        plat::AppendFrame(msg, frame);
        return WriteAll(frame.data(), frame.size());
    }

    // The next message the client sent; nullopt with `error` set when none came in time.
    std::optional<plat::CMsg> NextMessage(Clock::time_point deadline, bool untilClosed, std::string& error) {
        for (;;) {
            if (!inbound.empty()) {
                plat::CMsg msg = std::move(inbound.front());
                inbound.pop_front();
                return msg;
            }
            if (fd < 0) {
                error = "the client closed the link";
                return std::nullopt;
            }
            if (stop) {
                error = "the peer was stopped";
                return std::nullopt;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (!untilClosed && left <= 0) {
                error = "nothing arrived within " + std::to_string(stepTimeoutMs) + " ms";
                return std::nullopt;
            }
            const int wait = untilClosed ? 100 : static_cast<int>(std::min<long long>(left, 100));
            if (std::string bad = ReadSome(wait); !bad.empty()) {
                error = bad;
                return std::nullopt;
            }
        }
    }

    std::string Compare(plat::CMsg& msg, const Step& step) {
        const std::string name = "message " + std::to_string(step.id);
        if (msg.GetID() != step.id) {
            return "expected " + name + ", got message " + std::to_string(msg.GetID()) + " [" +
                   Hex(msg.GetPayload(), msg.GetPayloadSize()) + "]";
        }
        for (size_t i = 0; i < step.fields.size(); ++i) {
            const ExpectedField& f = step.fields[i];
            const std::string where = name + " field " + std::to_string(i + 1);
            switch (f.kind) {
                case ExpectedField::Kind::Int: {
                    uint8_t bytes[8] = {};
                    if (!msg.ReadData(bytes, f.width)) return where + ": the message ends before a " + std::to_string(f.width) + "-byte integer";
                    uint64_t got = 0;
                    for (size_t b = 0; b < f.width; ++b) got |= static_cast<uint64_t>(bytes[b]) << (8 * b);
                    if (got != f.value) return where + ": expected " + std::to_string(f.value) + ", got " + std::to_string(got);
                    break;
                }
                case ExpectedField::Kind::Text:
                case ExpectedField::Kind::AnyText: {
                    std::string got;
                    if (!msg.ReadString(got)) return where + ": the message ends before a text";
                    if (f.kind == ExpectedField::Kind::Text && got != f.text) {
                        return where + ": expected text \"" + f.text + "\", got \"" + got + "\"";
                    }
                    break;
                }
                case ExpectedField::Kind::Bytes: {
                    std::vector<uint8_t> got(f.bytes.size());
                    if (!msg.ReadData(got.data(), got.size())) return where + ": the message ends before " + std::to_string(got.size()) + " bytes";
                    if (got != f.bytes) {
                        return where + ": expected bytes [" + Hex(f.bytes.data(), f.bytes.size()) + "], got [" + Hex(got.data(), got.size()) + "]";
                    }
                    break;
                }
                case ExpectedField::Kind::Skip:
                    if (!msg.ReadData(nullptr, f.count)) return where + ": the message ends before " + std::to_string(f.count) + " skipped bytes";
                    break;
            }
        }
        if (!step.andMore && msg.GetRemaining() > 0) {
            return name + ": " + std::to_string(msg.GetRemaining()) + " bytes after the expected fields [" +
                   Hex(msg.GetPayload() + msg.GetReadPos(), msg.GetRemaining()) + "]";
        }
        if (step.into != nullptr) {
            msg.Clear();
            *step.into = msg;
        }
        return {};
    }

    std::string EnsureConnected(Clock::time_point deadline) {
        while (fd < 0) {
            if (stop) return "the peer was stopped";
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return "no client connected within " + std::to_string(stepTimeoutMs) + " ms";
            AcceptClient(static_cast<int>(std::min<long long>(left, 100)));
        }
        return {};
    }

    std::string Execute(Step& step) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(stepTimeoutMs);
        if (std::string error = EnsureConnected(deadline); !error.empty()) return error;
        std::string error;
        switch (step.kind) {
            case Step::Kind::Expect: {
                auto msg = NextMessage(deadline, false, error);
                if (!msg) return error;
                return Compare(*msg, step);
            }
            case Step::Kind::Send:
            case Step::Kind::SendRaw:
                for (const auto& chunk : step.chunks) {
                    if (!WriteAll(chunk.data(), chunk.size())) return "the write failed: " + plat::TakeSslErrors("connection ended");
                }
                return {};
            case Step::Kind::SendPlain:
                for (const auto& chunk : step.chunks) {
                    if (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(chunk.size())) {
                        return "the plain write failed";
                    }
                }
                return {};
            case Step::Kind::Disconnect:
                ERR_clear_error();
                SSL_shutdown(ssl);
                CloseConnection();
                inbound.clear();
                return {};
            case Step::Kind::ExpectClosed: {
                auto msg = NextMessage(deadline, false, error);
                if (msg) return "expected the client to close, got message " + std::to_string(msg->GetID());
                return fd < 0 ? std::string() : error;
            }
            case Step::Kind::Echo:
                for (;;) {
                    auto msg = NextMessage(deadline, true, error);
                    if (!msg) return fd < 0 ? std::string() : error;
                    if (!SendMessage(*msg)) return "the echo failed: " + plat::TakeSslErrors("connection ended");
                }
        }
        return {};
    }

    void Run() {
        while (!stop) {
            std::optional<Step> step;
            size_t number = 0;
            {
                std::lock_guard lock(mutex);
                if (failures.empty() && !steps.empty()) {
                    step = std::move(steps.front());
                    steps.pop_front();
                    number = finished + 1;
                    current = step->Describe();
                }
            }
            if (step) {
                const std::string error = Execute(*step);
                std::lock_guard lock(mutex);
                // A step cut short by the peer's own end is no difference of the client's.
                if (!error.empty() && !stop) failures.push_back("step " + std::to_string(number) + " (" + step->Describe() + "): " + error);
                ++finished;
                current.clear();
                changed.notify_all();
                continue;
            }
            // Between steps: take a client that connects and keep what it sends.
            if (fd < 0) {
                AcceptClient(1000);
            } else if (std::string bad = ReadSome(1000); !bad.empty()) {
                std::lock_guard lock(mutex);
                failures.push_back(bad);
                changed.notify_all();
            }
        }
        CloseConnection();
    }
};

ScriptedPeer::ScriptedPeer() : ScriptedPeer(Options{}) {}

ScriptedPeer::ScriptedPeer(Options options) : m_impl(std::make_unique<Impl>()) {
    signal(SIGPIPE, SIG_IGN);
    Impl& d = *m_impl;
    d.options = std::move(options);
    d.dir.WriteFile("ca.pem", d.ca.CertPem());
    d.caFile = d.dir / "ca.pem";

    std::unique_ptr<CTestCa> otherCa;
    if (d.options.untrustedIssuer) otherCa = std::make_unique<CTestCa>("untrusted test CA");
    const CTestCa::Issued issued = (otherCa ? *otherCa : d.ca).Issue(d.options.dnsNames, d.options.ipAddresses);

    d.ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_min_proto_version(d.ctx, TLS1_3_VERSION);
    UseCertificate(d.ctx, issued);

    d.listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    if (d.listenFd < 0 || bind(d.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(d.listenFd, 8) != 0 || getsockname(d.listenFd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        throw std::runtime_error("scripted peer: cannot listen on 127.0.0.1");
    }
    d.port = ntohs(addr.sin_port);
    d.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    d.thread = std::thread([&d] { d.Run(); });
}

ScriptedPeer::~ScriptedPeer() {
    Impl& d = *m_impl;
    d.stop = true;
    d.Wake();
    d.thread.join();
    if (d.listenFd >= 0) close(d.listenFd);
    if (d.wakeFd >= 0) close(d.wakeFd);
    SSL_CTX_free(d.ctx);
    if (!d.reported && !d.failures.empty()) {
        std::string all;
        for (const auto& f : d.failures) all += "\n  " + f;
        ADD_FAILURE() << "scripted peer:" << all;
    }
}

int ScriptedPeer::Port() const { return m_impl->port; }
const std::string& ScriptedPeer::CaFile() const { return m_impl->caFile; }

void ScriptedPeer::AddStep(Step step) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->steps.push_back(std::move(step));
        ++m_impl->added;
    }
    m_impl->Wake();
}

void ScriptedPeer::Send(const plat::CMsg& msg) {
    Step step;
    step.kind = Step::Kind::Send;
    step.chunks.emplace_back();
    plat::AppendFrame(msg, step.chunks.back());
    AddStep(std::move(step));
}

void ScriptedPeer::SendRaw(std::vector<uint8_t> bytes) {
    std::vector<std::vector<uint8_t>> chunks;
    chunks.push_back(std::move(bytes));
    SendRaw(std::move(chunks));
}

void ScriptedPeer::SendRaw(std::vector<std::vector<uint8_t>> chunks) {
    Step step;
    step.kind = Step::Kind::SendRaw;
    step.chunks = std::move(chunks);
    AddStep(std::move(step));
}

void ScriptedPeer::SendPlain(std::vector<uint8_t> bytes) {
    Step step;
    step.kind = Step::Kind::SendPlain;
    step.chunks.push_back(std::move(bytes));
    AddStep(std::move(step));
}

void ScriptedPeer::Disconnect() {
    Step step;
    step.kind = Step::Kind::Disconnect;
    AddStep(std::move(step));
}

void ScriptedPeer::ExpectClosed() {
    Step step;
    step.kind = Step::Kind::ExpectClosed;
    AddStep(std::move(step));
}

void ScriptedPeer::Echo() {
    Step step;
    step.kind = Step::Kind::Echo;
    AddStep(std::move(step));
}

void ScriptedPeer::Ignore(uint16_t id) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->ignored.insert(id);
}

void ScriptedPeer::Unignore(uint16_t id) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->ignored.erase(id);
}

void ScriptedPeer::AnswerTimeSamples(std::function<uint32_t()> serverClock) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->serverClock = std::move(serverClock);
}

void ScriptedPeer::SetStepTimeout(uint32_t ms) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stepTimeoutMs = ms;
}

bool ScriptedPeer::Done() const {
    std::lock_guard lock(m_impl->mutex);
    return !m_impl->failures.empty() || m_impl->finished == m_impl->added;
}

testing::AssertionResult ScriptedPeer::WaitDone(uint32_t timeoutMs) {
    Impl& d = *m_impl;
    std::unique_lock lock(d.mutex);
    d.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !d.failures.empty() || d.finished == d.added; });
    d.reported = true;
    if (!d.failures.empty()) {
        auto result = testing::AssertionFailure() << "scripted peer:";
        for (const auto& f : d.failures) result << "\n  " << f;
        return result;
    }
    if (d.finished != d.added) {
        return testing::AssertionFailure() << "scripted peer: step " << d.finished + 1 << " of " << d.added << " ("
                                           << (d.current.empty() ? std::string("waiting") : d.current)
                                           << ") not finished within " << timeoutMs << " ms";
    }
    return testing::AssertionSuccess();
}

bool ScriptedPeer::Connected() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->connectedOnce;
}

std::string ScriptedPeer::HandshakeError() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->handshakeError;
}

int ScriptedPeer::Accepted() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->accepted;
}

ExpectBuilder::~ExpectBuilder() {
    ScriptedPeer::Step step;
    step.kind = ScriptedPeer::Step::Kind::Expect;
    step.id = m_id;
    step.fields = std::move(m_fields);
    step.andMore = m_andMore;
    step.into = m_into;
    m_peer.AddStep(std::move(step));
}

ExpectBuilder& ExpectBuilder::Text(std::string text) {
    ExpectedField f;
    f.kind = ExpectedField::Kind::Text;
    f.text = std::move(text);
    m_fields.push_back(std::move(f));
    return *this;
}

ExpectBuilder& ExpectBuilder::AnyText() {
    ExpectedField f;
    f.kind = ExpectedField::Kind::AnyText;
    m_fields.push_back(std::move(f));
    return *this;
}

ExpectBuilder& ExpectBuilder::Bytes(std::vector<uint8_t> bytes) {
    ExpectedField f;
    f.kind = ExpectedField::Kind::Bytes;
    f.bytes = std::move(bytes);
    m_fields.push_back(std::move(f));
    return *this;
}

ExpectBuilder& ExpectBuilder::Skip(size_t count) {
    ExpectedField f;
    f.kind = ExpectedField::Kind::Skip;
    f.count = count;
    m_fields.push_back(std::move(f));
    return *this;
}

ExpectBuilder& ExpectBuilder::AndMore() {
    m_andMore = true;
    return *this;
}

ExpectBuilder& ExpectBuilder::Into(plat::CMsg* received) {
    m_into = received;
    return *this;
}

TrustedCa::TrustedCa(const std::string& caFile) {
    plat::SetRegistryFile(m_folder / "registry.ini");
    plat::RegSetString(plat::RegRoot::CurrentUser, "Software\\Tolq\\Lumenstep", "CAFile", caFile);
}

TrustedCa::~TrustedCa() { plat::SetRegistryFile(""); }
