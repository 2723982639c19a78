/*
 * Plays the server's side of a TLS connection from a script that the test writes step by step.
 * Public calls queue a Step and wake one peer thread, which accepts clients, runs the steps in
 * order and compares what arrives with what was expected. Messages go through the registered
 * answers and the ignore list before they reach the script. The first failure stops the script,
 * and it is reported by WaitDone() or else by the destructor. The test thread and the peer thread
 * share their state under one mutex, while the connection itself belongs to the peer thread.
 */
#include "ScriptedPeer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "TempFolder.h"
#include "TlsServer.h"
#include "platform/core/Registry.h"
#include "platform/net/Frame.h"
#include "platform/net/SslError.h"

namespace {

using Clock = std::chrono::steady_clock;

// A request is ignored by default; once AnswerTimeSamples() has set a clock it is answered with
// the acknowledge id.
constexpr uint16_t TIME_SAMPLE_REQ = 2029;
constexpr uint16_t TIME_SAMPLE_ACK = 2030;

// Formats bytes for failure texts, so {0x0a, 0xff} becomes "0a ff". Only the first 32 bytes are
// shown, with " ..." after them when there are more.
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

CTlsListener::Options ListenerOptions(const ScriptedPeer::Options& options) {
    CTlsListener::Options listen;
    listen.dnsNames = options.dnsNames;
    listen.ipAddresses = options.ipAddresses;
    listen.untrustedIssuer = options.untrustedIssuer;
    return listen;
}

}  // namespace

// One entry of the script. `kind` decides which of the other members count: id, fields, andMore
// and into serve Expect, and chunks serve the three sends.
struct ScriptedPeer::Step {
    enum class Kind { Expect, Send, SendRaw, SendPlain, Disconnect, ExpectClosed, Echo };
    Kind kind = Kind::Send;
    uint16_t id = 0;
    std::vector<ExpectedField> fields;
    bool andMore = false;
    // Belongs to the test and is written on the peer thread, so it must live until the step is
    // finished and should be read only after that.
    plat::CMsg* into = nullptr;
    // Each chunk is written with a call of its own, which lets a test split a frame at a chosen
    // byte.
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
    explicit Impl(const Options& options) : listener(ListenerOptions(options)) {}

    CTlsListener listener;
    TempFolder dir;
    std::string caFile;
    int wakeFd = -1;

    // The connection, touched by the peer thread only.
    std::unique_ptr<CTlsLink> link;
    // Messages that arrived before a step asked for them, oldest first.
    std::deque<plat::CMsg> inbound;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Step> steps;
    // The script is done when `finished` equals `added`. A step in progress is out of the queue
    // but not yet finished, so an empty queue alone would not prove it.
    size_t added = 0;
    size_t finished = 0;
    std::string current;
    std::vector<std::string> failures;
    // Set once WaitDone() has returned a result, so that the destructor does not report the same
    // failures twice.
    bool reported = false;
    std::set<uint16_t> ignored{TIME_SAMPLE_REQ};
    std::function<uint32_t()> serverClock;
    std::map<uint16_t, std::function<std::vector<plat::CMsg>(plat::CMsg&)>> answers;
    uint32_t stepTimeoutMs = 30000;
    bool connectedOnce = false;
    std::string handshakeError;
    int acceptedCount = 0;

    // Atomic because the peer thread checks it in its loops without taking the mutex.
    std::atomic<bool> stop{false};
    std::thread thread;

    // Signals the descriptor that is handed to Accept() and Read(), so a new step or a stop need
    // not wait for their timeouts. The descriptor is non-blocking, so the write cannot hang the
    // test, and its result needs no check.
    void Wake() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
    }

    bool HasLink() const { return link && link->IsOpen(); }

    void CloseConnection() { link.reset(); }

    // Accepts one client and completes its handshake; false when none came or it broke off.
    bool AcceptClient(int timeoutMs) {
        std::unique_ptr<CTlsLink> accepted = listener.Accept(timeoutMs, wakeFd);
        if (!accepted) return false;
        {
            std::lock_guard lock(mutex);
            // Counted before the handshake, so Accepted() includes clients that broke it off.
            ++acceptedCount;
        }
        std::string error;
        if (!accepted->Handshake(error)) {
            std::lock_guard lock(mutex);
            // A failed handshake is kept for HandshakeError() and is not a script failure by
            // itself, as a test may want the client to refuse the certificate.
            handshakeError = error;
            changed.notify_all();
            return false;
        }
        // Becomes the current link only after the handshake, so HasLink() never reports a
        // half-open connection.
        link = std::move(accepted);
        std::lock_guard lock(mutex);
        connectedOnce = true;
        changed.notify_all();
        return true;
    }

    bool WriteAll(const uint8_t* data, size_t size) { return link && link->WriteRaw(data, size); }

    // Reads what the client sent (waiting at most `timeoutMs`), cutting it into messages.
    // Returns an error text when the client sent something that is not a frame.
    std::string ReadSome(int timeoutMs) {
        std::vector<plat::CMsg> messages;
        std::string error;
        const CTlsLink::ReadResult result = link->Read(timeoutMs, wakeFd, messages, error);
        // The link is dropped first, but messages read along with the close are still handled
        // below, so a later step can match them.
        if (result == CTlsLink::ReadResult::Closed) CloseConnection();
        for (plat::CMsg& msg : messages) {
            std::function<uint32_t()> clock;
            std::function<std::vector<plat::CMsg>(plat::CMsg&)> answer;
            bool ignore = false;
            {
                // The callbacks are copied under the lock and run outside it. A callback can
                // therefore call the peer's own methods, such as Send(), without locking the mutex
                // twice.
                std::lock_guard lock(mutex);
                ignore = ignored.count(msg.GetID()) != 0;
                clock = serverClock;
                if (auto found = answers.find(msg.GetID()); found != answers.end()) answer = found->second;
            }
            // A registered answer comes before the clock and the ignore list, and the message it
            // handles never reaches the script. An empty list of replies just swallows the
            // message.
            if (answer) {
                for (const plat::CMsg& reply : answer(msg)) SendMessage(reply);
                continue;
            }
            if (msg.GetID() == TIME_SAMPLE_REQ && clock) {
                uint32_t value = 0;
                msg >> value;
                plat::CMsg answer(TIME_SAMPLE_ACK);
                // The client's own value goes back first and the server's time follows.
                answer << value << clock();
                SendMessage(answer);
                continue;
            }
            if (!ignore) inbound.push_back(std::move(msg));
        }
        // Checked after the loop, so whole messages that came before the bad frame are still
        // handled.
        if (result == CTlsLink::ReadResult::BadFrame) {
            CloseConnection();
            return "the client sent a bad frame: " + error;
        }
        return {};
    }

    bool SendMessage(const plat::CMsg& msg) { return link && link->Send(msg); }

    // The next message the client sent; nullopt with `error` set when none came in time.
    std::optional<plat::CMsg> NextMessage(Clock::time_point deadline, bool untilClosed, std::string& error) {
        // The queue is checked before the link, so messages sent just before a close are still
        // delivered. Only when it is empty do a closed link, a stop or a passed deadline end the
        // wait.
        for (;;) {
            if (!inbound.empty()) {
                plat::CMsg msg = std::move(inbound.front());
                inbound.pop_front();
                return msg;
            }
            if (!HasLink()) {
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
            // Waits in slices of at most 100 ms, so that a stop is noticed soon: 250 ms left gives
            // waits of about 100, 100 and 50. With untilClosed the deadline plays no part.
            const int wait = untilClosed ? 100 : static_cast<int>(std::min<long long>(left, 100));
            if (std::string bad = ReadSome(wait); !bad.empty()) {
                error = bad;
                return std::nullopt;
            }
        }
    }

    // Reads the message field by field in the order of the step and returns the first difference,
    // or an empty text for a match. Each read moves the message on, so one wrong width would shift
    // all later fields.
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
                    // Integers are little-endian: the bytes 34 12 with width 2 give 0x1234. The
                    // buffer holds 8 bytes, so a width may not be larger.
                    for (size_t b = 0; b < f.width; ++b) got |= static_cast<uint64_t>(bytes[b]) << (8 * b);
                    if (got != f.value) return where + ": expected " + std::to_string(f.value) + ", got " + std::to_string(got);
                    break;
                }
                case ExpectedField::Kind::Text:
                // AnyText still has to be a readable string; only the comparison of its content is
                // left out.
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
        // Leftover bytes are a failure unless the step allows them, so fields the test did not
        // list cannot go unnoticed.
        if (!step.andMore && msg.GetRemaining() > 0) {
            return name + ": " + std::to_string(msg.GetRemaining()) + " bytes after the expected fields [" +
                   Hex(msg.GetPayload() + msg.GetReadPos(), msg.GetRemaining()) + "]";
        }
        // Reached only when everything matched, so a failed step leaves the test's message
        // untouched.
        if (step.into != nullptr) {
            msg.Clear();
            *step.into = msg;
        }
        return {};
    }

    // Keeps accepting until a client has completed its handshake or the deadline passes. A client
    // that fails the handshake does not end the wait, so a second attempt can still serve the
    // step.
    std::string EnsureConnected(Clock::time_point deadline) {
        while (!HasLink()) {
            if (stop) return "the peer was stopped";
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return "no client connected within " + std::to_string(stepTimeoutMs) + " ms";
            AcceptClient(static_cast<int>(std::min<long long>(left, 100)));
        }
        return {};
    }

    std::string Execute(Step& step) {
        // Connecting and the step itself share this deadline, so a slow client leaves less time
        // for its message.
        const auto deadline = Clock::now() + std::chrono::milliseconds(stepTimeoutMs);
        if (std::string error = EnsureConnected(deadline); !error.empty()) return error;
        std::string error;
        switch (step.kind) {
            case Step::Kind::Expect: {
                auto msg = NextMessage(deadline, false, error);
                if (!msg) return error;
                return Compare(*msg, step);
            }
            // Both kinds hold finished bytes by now, since Send() made the frame when the step was
            // queued.
            case Step::Kind::Send:
            case Step::Kind::SendRaw:
                for (const auto& chunk : step.chunks) {
                    if (!WriteAll(chunk.data(), chunk.size())) return "the write failed: " + plat::TakeSslErrors("connection ended");
                }
                return {};
            case Step::Kind::SendPlain:
                for (const auto& chunk : step.chunks) {
                    if (!link->WritePlain(chunk.data(), chunk.size())) {
                        return "the plain write failed";
                    }
                }
                return {};
            case Step::Kind::Disconnect:
                link->Shutdown();
                CloseConnection();
                // Messages left over from this connection must not satisfy an Expect meant for the
                // next one.
                inbound.clear();
                return {};
            case Step::Kind::ExpectClosed: {
                auto msg = NextMessage(deadline, false, error);
                if (msg) return "expected the client to close, got message " + std::to_string(msg->GetID());
                // NextMessage() gives an error text for a closed link too, but here that is the
                // wanted end. The error counts only if the link is still open, as after a timeout.
                return HasLink() ? error : std::string();
            }
            case Step::Kind::Echo:
                // Sends back each message until the client closes, which ends the step without an
                // error. The step timeout limits only the wait for a client, and steps queued
                // after this one wait until the link is closed.
                for (;;) {
                    auto msg = NextMessage(deadline, true, error);
                    if (!msg) return HasLink() ? error : std::string();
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
                // After a failure no further step is taken, as later steps would only report its
                // consequences.
                if (failures.empty() && !steps.empty()) {
                    step = std::move(steps.front());
                    steps.pop_front();
                    // Numbered from 1 for the failure text: with two steps finished this is step
                    // 3.
                    number = finished + 1;
                    current = step->Describe();
                }
            }
            if (step) {
                // Runs without the mutex, so the test can add steps or ask for the state
                // meanwhile.
                const std::string error = Execute(*step);
                std::lock_guard lock(mutex);
                // A step cut short by the peer's own end is no difference of the client's.
                if (!error.empty() && !stop) failures.push_back("step " + std::to_string(number) + " (" + step->Describe() + "): " + error);
                // A failed step counts as finished as well; it is the failure list that tells the
                // two apart.
                ++finished;
                current.clear();
                changed.notify_all();
                continue;
            }
            // Between steps: take a client that connects and keep what it sends.
            if (!HasLink()) {
                // The long wait is harmless to the script, because AddStep() signals wakeFd.
                AcceptClient(1000);
            } else if (std::string bad = ReadSome(1000); !bad.empty()) {
                std::lock_guard lock(mutex);
                // A bad frame between steps fails the script too, though no step was running.
                failures.push_back(bad);
                changed.notify_all();
            }
        }
        CloseConnection();
    }
};

ScriptedPeer::ScriptedPeer() : ScriptedPeer(Options{}) {}

// The thread starts last, because Run() uses the wake descriptor at once and `d` must be fully set
// up by then. The reference stays valid because the Impl lives on the heap until the destructor
// has joined the thread.
ScriptedPeer::ScriptedPeer(Options options) : m_impl(std::make_unique<Impl>(options)) {
    Impl& d = *m_impl;
    d.dir.WriteFile("ca.pem", d.listener.CaPem());
    d.caFile = d.dir / "ca.pem";
    d.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    d.thread = std::thread([&d] { d.Run(); });
}

// Sets the flag before the wake-up, so the woken thread sees it. After the join nothing else uses
// the descriptor or the failures, so it can be closed and they can be read without the lock.
// Failures that no WaitDone() call returned are raised here, so a test that forgets to wait still
// fails.
ScriptedPeer::~ScriptedPeer() {
    Impl& d = *m_impl;
    d.stop = true;
    d.Wake();
    d.thread.join();
    if (d.wakeFd >= 0) close(d.wakeFd);
    if (!d.reported && !d.failures.empty()) {
        std::string all;
        for (const auto& f : d.failures) all += "\n  " + f;
        ADD_FAILURE() << "scripted peer:" << all;
    }
}

int ScriptedPeer::Port() const { return m_impl->listener.Port(); }
const std::string& ScriptedPeer::CaFile() const { return m_impl->caFile; }

void ScriptedPeer::AddStep(Step step) {
    {
        std::lock_guard lock(m_impl->mutex);
        // Queued and counted under one lock, so Done() cannot see a step that is in the queue but
        // not in `added`.
        m_impl->steps.push_back(std::move(step));
        ++m_impl->added;
    }
    m_impl->Wake();
}

void ScriptedPeer::Send(const plat::CMsg& msg) {
    Step step;
    step.kind = Step::Kind::Send;
    step.chunks.emplace_back();
    // The frame is built on the caller's thread, so the test may change or drop the message right
    // after this call.
    plat::AppendFrame(msg, step.chunks.back());
    AddStep(std::move(step));
}

// Wraps the bytes as a single chunk for the overload below, so they go out in one write.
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

// Applies as messages are read; one that is already queued for the script stays there.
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

// One answer is kept per id, and a second call replaces the first. The function runs on the peer
// thread, so what it shares with the test needs its own protection.
void ScriptedPeer::Answer(uint16_t id, std::function<std::vector<plat::CMsg>(plat::CMsg&)> answer) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->answers[id] = std::move(answer);
}

// A step's deadline is fixed when it starts, so a new value moves only the deadlines of later
// steps.
void ScriptedPeer::SetStepTimeout(uint32_t ms) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stepTimeoutMs = ms;
}

// Also true after a failure, as the script goes no further then, and true before the first step is
// added. It tells that waiting is over, not that the script passed.
bool ScriptedPeer::Done() const {
    std::lock_guard lock(m_impl->mutex);
    return !m_impl->failures.empty() || m_impl->finished == m_impl->added;
}

testing::AssertionResult ScriptedPeer::WaitDone(uint32_t timeoutMs) {
    Impl& d = *m_impl;
    std::unique_lock lock(d.mutex);
    // Ends early on a failure, so a broken script does not use up the whole timeout.
    d.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !d.failures.empty() || d.finished == d.added; });
    d.reported = true;
    if (!d.failures.empty()) {
        auto result = testing::AssertionFailure() << "scripted peer:";
        for (const auto& f : d.failures) result << "\n  " << f;
        return result;
    }
    if (d.finished != d.added) {
        // Names the step that is stuck: with 1 of 3 finished it says "step 2 of 3". "waiting"
        // stands for a step the peer thread has not yet taken up.
        return testing::AssertionFailure() << "scripted peer: step " << d.finished + 1 << " of " << d.added << " ("
                                           << (d.current.empty() ? std::string("waiting") : d.current)
                                           << ") not finished within " << timeoutMs << " ms";
    }
    return testing::AssertionSuccess();
}

// Stays true after the client has gone; it tells that some handshake succeeded, not that a link is
// open now.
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
    return m_impl->acceptedCount;
}

// The chained calls only collect fields, and the step joins the script here. A temporary builder
// is thus queued at the end of its statement, but one kept in a variable only at the end of its
// scope, after steps added in the meantime.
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

// Skipped bytes must be present, and a message that ends within them fails the step.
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

// The pointer is kept until the step has run, so the message must outlive it.
ExpectBuilder& ExpectBuilder::Into(plat::CMsg* received) {
    m_into = received;
    return *this;
}

TrustedCa::TrustedCa(const std::string& caFile) {
    // The registry is pointed at a file in the temporary folder before the value is written, so
    // the test's CA path lands there and not in the registry file used before.
    plat::SetRegistryFile(m_folder / "registry.ini");
    plat::RegSetString(plat::RegRoot::CurrentUser, "Software\\Tolq\\Lumenstep", "CAFile", caFile);
}

TrustedCa::~TrustedCa() { plat::SetRegistryFile(""); }
