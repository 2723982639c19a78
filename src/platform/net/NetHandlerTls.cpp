// The handler behind CreateNC: a non-blocking TCP socket with a TLS 1.3 client session.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "platform/core/LogSink.h"
#include "platform/core/Registry.h"
#include "platform/net/Frame.h"
#include "platform/net/NetHandler.h"
#include "platform/net/SslError.h"
#include "platform/timer/Timer.h"

namespace plat {
namespace {

// Message id of the clock sample that SendDueTimeSample queues; its single field is the raw clock
// value from GetDueSample.
constexpr uint16_t TIME_SAMPLE_REQ = 2029;
// Queued output beyond this means the server stopped reading; sends are refused until it drains.
constexpr size_t MAX_QUEUED_OUTPUT = 16 * 1024 * 1024;
// One pump reads at most this much, so a flood cannot hold the frame.
constexpr size_t MAX_READ_PER_PUMP = 1024 * 1024;
// Size of the SSL_read buffer and also the most Flush hands to one SSL_write; a TLS record carries
// at most this much plain text.
constexpr size_t READ_CHUNK = 16 * 1024;

// True for a bare IPv4 or IPv6 literal; CheckTcpConnect then checks the certificate against the
// address instead of a host name.
bool IsIpAddress(const std::string& host) {
    in6_addr addr6;
    in_addr addr4;
    return inet_pton(AF_INET, host.c_str(), &addr4) == 1 || inet_pton(AF_INET6, host.c_str(), &addr6) == 1;
}

// A connection driven by polling: Connect resolves the host and starts the first TCP attempt, and
// each Pump moves the state on through TCP connect, TLS handshake and traffic. Send only appends
// to m_out and flushes what the socket takes; received bytes go through m_reader into m_pending,
// and Deliver hands them to the receivers. Failed and Lost are resting states that hold no socket
// or session; Close or a new Connect leads out of them through CloseLink. There is no locking, so
// all calls belong on one thread.
class CNetHandlerTls final : public INetHandler {
public:
    ~CNetHandlerTls() override { CloseLink(); }

    // The handler only stores this flag; CloseLink leaves it alone, so it outlives a reconnect.
    void SetLoginFlag(bool on) override { m_loginFlag = on; }
    bool GetLoginFlag() const override { return m_loginFlag; }

    // True means the message is queued and the link is still up, not that the server has it. Flush
    // may find the link broken, which is why the state is read again for the result.
    bool Send(const CMsg& msg, int /*flag*/, const void* /*reserved*/) override {
        if (m_state != State::Connected) return false;
        if (msg.IsBad()) {
            Log(LOG_ERROR, "INetHandler::Send", "message " + std::to_string(msg.GetID()) + " not sent: a field did not fit");
            return false;
        }
        // Tested before the append, so one message may carry the queue past the limit; the next
        // one is then refused.
        if (m_out.PendingSize() > MAX_QUEUED_OUTPUT) {
            Log(LOG_WARNING, "INetHandler::Send", "message " + std::to_string(msg.GetID()) + " not sent: the server does not read");
            return false;
        }
        m_out.Append(msg);
        Flush();
        return m_state == State::Connected;
    }

    bool IsConnected() const override { return m_state == State::Connected; }
    // A failed attempt still reads as connecting until Close or a new Connect resets it. A lost
    // link reads as neither connecting nor connected.
    bool IsConnecting() const override {
        return m_state == State::TcpConnecting || m_state == State::Handshaking || m_state == State::Failed;
    }
    bool IsReady() const override { return m_state == State::Connected; }

    void Close(int /*flag*/) override { CloseLink(); }

    // Drops the old link first, even when the new address turns out bad. The name lookup blocks;
    // the TCP connect and the handshake do not and are finished by Pump. False means that nothing
    // was started and the state is Idle.
    bool Connect(std::string_view host, int port) override {
        CloseLink();
        // A NUL inside the host would cut the name short at c_str(), so the name looked up would
        // differ from the one given.
        if (host.empty() || host.size() > 255 || host.find('\0') != std::string_view::npos || port < 1 || port > 65535) {
            Log(LOG_WARNING, "INetHandler::Connect", "bad server address");
            return false;
        }
        m_host.assign(host);
        m_port = port;

        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* list = nullptr;
        const std::string service = std::to_string(port);
        if (int rc = getaddrinfo(m_host.c_str(), service.c_str(), &hints, &list); rc != 0) {
            Log(LOG_WARNING, "INetHandler::Connect", "cannot resolve " + m_host + ": " + gai_strerror(rc));
            return false;
        }
        for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
            // The copy goes into a fixed sockaddr_storage, so a longer address is skipped.
            if (a->ai_addrlen <= sizeof(sockaddr_storage)) {
                Address address;
                std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
                address.length = a->ai_addrlen;
                m_addresses.push_back(address);
            }
        }
        freeaddrinfo(list);

        if (!CreateContext()) return false;
        if (!StartNextAddress()) {
            // Every address refused at once: the attempt still counts as started and failed.
            m_state = State::Failed;
        }
        return true;
    }

    // The states are tested in order and not with else, so one call can pass from TCP connect to
    // handshake to traffic. Each step may change m_state, hence the second Connected test before
    // reading. Deliver runs in every state, so messages read just before a loss still go out.
    // m_inPump makes a call from inside a receiver return at once.
    void Pump() override {
        if (m_inPump) return;
        m_inPump = true;
        if (m_state == State::TcpConnecting) CheckTcpConnect();
        if (m_state == State::Handshaking) Handshake();
        if (m_state == State::Connected) {
            SendDueTimeSample();
            Flush();
        }
        if (m_state == State::Connected) ReadAvailable();
        Deliver();
        m_inPump = false;
    }

    bool WaitForEvents(uint32_t timeoutMs) override {
        // Bytes already decrypted inside the SSL object are invisible to poll, so waiting on the
        // socket alone could sleep while data is at hand.
        if (!m_pending.empty() || (m_ssl != nullptr && SSL_pending(m_ssl) > 0)) return true;
        if (m_fd < 0 || m_state == State::Failed || m_state == State::Lost) return false;
        pollfd p{m_fd, POLLIN, 0};
        // Ask for writability only when something waits for it; an idle connected socket is nearly
        // always writable and would end the wait at once.
        if (m_state == State::TcpConnecting || m_out.PendingSize() > 0 || m_wantWrite) p.events |= POLLOUT;
        // The cap also keeps the cast in range: a timeout of 0xFFFFFFFF becomes 60000 and not -1,
        // which poll takes as forever.
        return poll(&p, 1, static_cast<int>(std::min<uint32_t>(timeoutMs, 60000))) > 0;
    }

private:
    // Failed means the link never came up, Lost that it was up and ended. Only Connected allows
    // sending and reading.
    enum class State { Idle, TcpConnecting, Handshaking, Connected, Failed, Lost };

    struct Address {
        sockaddr_storage storage;
        socklen_t length;
    };

    void Log(int type, const char* function, const std::string& text) {
        ::plat::Log(type, __FILE__, __LINE__, function, text);
    }

    std::string Peer() const { return m_host + ":" + std::to_string(m_port); }

    bool CreateContext() {
        m_ctx = SSL_CTX_new(TLS_client_method());
        if (m_ctx == nullptr) {
            Log(LOG_ERROR, "INetHandler::Connect", "cannot create the TLS context: " + TakeSslErrors());
            return false;
        }
        // Minimum and maximum are the same, so a server without TLS 1.3 fails the handshake.
        SSL_CTX_set_min_proto_version(m_ctx, TLS1_3_VERSION);
        SSL_CTX_set_max_proto_version(m_ctx, TLS1_3_VERSION);
        SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
        // Partial writes let SSL_write report progress record by record. The moving buffer mode is
        // needed because m_out may change its storage between a blocked write and its retry.
        SSL_CTX_set_mode(m_ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);

        const auto caFile = RegGetString(RegRoot::CurrentUser, "Software\\Tolq\\Lumenstep", "CAFile");
        bool loaded = false;
        // A configured CA file replaces the system store. If it cannot be read there is no
        // fallback to the system store, and the connect is refused.
        if (caFile && !caFile->empty()) {
            loaded = SSL_CTX_load_verify_locations(m_ctx, caFile->c_str(), nullptr) == 1;
            if (!loaded) {
                Log(LOG_ERROR, "INetHandler::Connect", "cannot read the CA file " + *caFile + ": " + TakeSslErrors());
            }
        } else {
            loaded = SSL_CTX_set_default_verify_paths(m_ctx) == 1;
            if (!loaded) Log(LOG_ERROR, "INetHandler::Connect", "cannot load the system CA store: " + TakeSslErrors());
        }
        if (!loaded) {
            // Without trust anchors no server could be checked: do not connect at all.
            CloseLink();
            return false;
        }
        return true;
    }

    // Starts a non-blocking connect to the next address; false when none is left.
    bool StartNextAddress() {
        // The index moves on before the attempt, so a refused address is not tried twice.
        // CheckTcpConnect calls in here again when a pending connect fails later.
        while (m_nextAddress < m_addresses.size()) {
            const Address& address = m_addresses[m_nextAddress++];
            CloseSocket();
            m_fd = socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
            if (m_fd < 0) continue;
            int one = 1;
            setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // EINPROGRESS is the normal answer of a non-blocking socket. An immediate success
            // takes the same path, and the next Pump finds the socket writable.
            if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0 ||
                errno == EINPROGRESS) {
                m_state = State::TcpConnecting;
                return true;
            }
            m_lastError = std::strerror(errno);
        }
        CloseSocket();
        Log(LOG_WARNING, "INetHandler::Connect", "cannot connect to " + Peer() + ": " + m_lastError);
        return false;
    }

    void CheckTcpConnect() {
        pollfd p{m_fd, POLLOUT, 0};
        // A zero timeout only looks. The socket turns writable on success and on failure alike, so
        // SO_ERROR has to tell which it was.
        if (poll(&p, 1, 0) <= 0) return;
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            m_lastError = std::strerror(error);
            if (!StartNextAddress()) m_state = State::Failed;
            return;
        }
        m_ssl = SSL_new(m_ctx);
        // SSL_set_fd leaves the descriptor ours: SSL_free does not close it, CloseSocket does.
        if (m_ssl == nullptr || SSL_set_fd(m_ssl, m_fd) != 1) {
            Fail("cannot start TLS: " + TakeSslErrors());
            return;
        }
        SSL_set_verify(m_ssl, SSL_VERIFY_PEER, nullptr);
        bool named = false;
        // The server name extension carries host names only, so for an address just the
        // certificate's IP entry is checked. For a name both are set: the extension picks the
        // certificate on the server, and SSL_set1_host makes verification compare it.
        if (IsIpAddress(m_host)) {
            named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), m_host.c_str()) == 1;
        } else {
            named = SSL_set_tlsext_host_name(m_ssl, m_host.c_str()) == 1 && SSL_set1_host(m_ssl, m_host.c_str()) == 1;
        }
        if (!named) {
            Fail("cannot set the server name to check: " + TakeSslErrors());
            return;
        }
        m_state = State::Handshaking;
    }

    // Called once per Pump until SSL_connect finishes or fails. A failure here ends the attempt;
    // the remaining addresses are tried only for TCP errors.
    void Handshake() {
        // SSL_get_error also looks at the thread's error queue, so an old entry left there would
        // make a harmless "want read" look like a failure.
        ERR_clear_error();
        const int rc = SSL_connect(m_ssl);
        if (rc == 1) {
            if (SSL_get_verify_result(m_ssl) != X509_V_OK || SSL_get0_peer_certificate(m_ssl) == nullptr) {
                Fail("the server's certificate was not checked");
                return;
            }
            m_wantWrite = false;
            m_state = State::Connected;
            // A new link starts without clock samples; GetDueSample gives 0 until ResetSync turns
            // sampling on again.
            if (INormalTimer* timer = GetNormalTime()) timer->SuspendSync();
            return;
        }
        const int error = SSL_get_error(m_ssl, rc);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            m_wantWrite = error == SSL_ERROR_WANT_WRITE;
            return;
        }
        // A refused certificate also surfaces as a plain handshake error, so the verify result is
        // asked first to log the real cause.
        const long verify = SSL_get_verify_result(m_ssl);
        if (verify != X509_V_OK) {
            Fail(std::string("server certificate refused: ") + X509_verify_cert_error_string(verify));
        } else {
            Fail("TLS handshake failed: " + TakeSslErrors());
        }
    }

    void SendDueTimeSample() {
        INormalTimer* timer = GetNormalTime();
        if (timer == nullptr) return;
        if (const uint32_t value = timer->GetDueSample(); value != 0) {
            CMsg sample(TIME_SAMPLE_REQ);
            sample << value;
            // The timer learns of the sample only once it is queued; after a refused send it stays
            // due and the next Pump tries again.
            if (Send(sample, 0, nullptr)) timer->OnSampleSent(value);
        }
    }

    // Writes until the queue is empty or the socket is full. What remains stays in m_out for the
    // next Pump or Send.
    void Flush() {
        m_wantWrite = false;
        while (m_state == State::Connected && m_out.PendingSize() > 0) {
            ERR_clear_error();
            // A blocked SSL_write must be repeated with at least the same length. The queue only
            // grows in between, so this minimum never shrinks: 5000 bytes pending may become 9000,
            // and then 16384 at most.
            const size_t chunk = std::min<size_t>(m_out.PendingSize(), READ_CHUNK);
            const int n = SSL_write(m_ssl, m_out.Pending(), static_cast<int>(chunk));
            if (n > 0) {
                m_out.Consume(static_cast<size_t>(n));
                continue;
            }
            const int error = SSL_get_error(m_ssl, n);
            if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
                m_wantWrite = error == SSL_ERROR_WANT_WRITE;
                break;
            }
            LinkLost(LOG_WARNING, "the link broke while sending: " + ErrorText(error));
            return;
        }
    }

    // Reads first, then cuts the bytes into frames, and handles the end of the stream last, so
    // complete messages that came before the end reach m_pending.
    void ReadAvailable() {
        uint8_t buffer[READ_CHUNK];
        size_t total = 0;
        bool ended = false;
        // The limit is tested before each read, so a pump may pass it by less than one chunk. The
        // rest waits for the next Pump.
        while (total < MAX_READ_PER_PUMP) {
            ERR_clear_error();
            const int n = SSL_read(m_ssl, buffer, sizeof buffer);
            if (n > 0) {
                m_reader.Feed(buffer, static_cast<size_t>(n));
                total += static_cast<size_t>(n);
                continue;
            }
            const int error = SSL_get_error(m_ssl, n);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) break;
            ended = true;
            // ZERO_RETURN means the server sent its close_notify; other endings leave open whether
            // data was cut off.
            m_cleanEnd = error == SSL_ERROR_ZERO_RETURN;
            m_endReason = m_cleanEnd ? std::string("the server closed the link") : "the link broke: " + ErrorText(error);
            break;
        }
        CMsg msg;
        std::string frameError;
        for (;;) {
            const FrameReader::Result result = m_reader.Next(msg, frameError);
            if (result == FrameReader::Result::Message) {
                m_pending.push_back(std::move(msg));
                continue;
            }
            // After a bad frame the following boundaries are unknown, so the link ends here.
            // Messages cut out before it stay in m_pending and are delivered.
            if (result == FrameReader::Result::Error) {
                LinkLost(LOG_ERROR, "closing the link to " + Peer() + ": " + frameError);
                return;
            }
            break;
        }
        if (ended) {
            // Must be asked before LinkLost, which resets the reader.
            if (m_reader.HasPartial()) {
                LinkLost(LOG_ERROR, m_endReason + " inside a frame (truncated message dropped)");
            } else {
                LinkLost(m_cleanEnd ? LOG_WARNING : LOG_ERROR, m_endReason);
            }
        }
    }

    // errno has a meaning only for SSL_ERROR_SYSCALL; other errors leave their details in
    // OpenSSL's queue.
    std::string ErrorText(int sslError) const {
        if (sslError == SSL_ERROR_SYSCALL) {
            return errno != 0 ? std::string(std::strerror(errno)) : std::string("unexpected end of stream");
        }
        return TakeSslErrors();
    }

    // Hands each message to the receivers in the order they were added. The generation taken here
    // shows whether a receiver called Close or Connect meanwhile. The handler itself must not be
    // deleted from a receiver, since its members are read after Invoke returns.
    void Deliver() {
        const uint64_t generation = m_generation;
        while (!m_pending.empty()) {
            CMsg msg = std::move(m_pending.front());
            m_pending.pop_front();
            // Receivers may add or remove receivers while being called, which would invalidate
            // iterators into m_receivers. With the copy, an added one starts with the next
            // message.
            const std::vector<INetDelegate*> receivers = m_receivers;
            for (INetDelegate* receiver : receivers) {
                // Skips a receiver that an earlier one removed during this message, as it may no
                // longer exist.
                if (std::find(m_receivers.begin(), m_receivers.end(), receiver) == m_receivers.end()) continue;
                msg.Clear();
                receiver->Invoke(msg);
                // A receiver closed or replaced the link: what was read from the old one is void.
                if (generation != m_generation) return;
            }
        }
    }

    // The attempt failed before the link came up: log it and wait for Close.
    void Fail(const std::string& reason) {
        Log(LOG_ERROR, "INetHandler::Pump", "cannot connect to " + Peer() + ": " + reason);
        ReleaseSession();
        m_state = State::Failed;
    }

    // The link was up and is gone; messages read before the end are still delivered.
    void LinkLost(int type, const std::string& reason) {
        Log(type, "INetHandler::Pump", reason);
        // m_pending is left alone on purpose of the rule above; the context and address list stay
        // until CloseLink.
        ReleaseSession();
        m_out.Clear();
        m_reader.Reset();
        m_state = State::Lost;
    }

    void ReleaseSession() {
        if (m_ssl != nullptr) {
            SSL_free(m_ssl);
            m_ssl = nullptr;
        }
        CloseSocket();
    }

    void CloseSocket() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    // Brings every link member back to Idle from any state and may be called repeatedly. It runs
    // before each Connect and on destruction.
    void CloseLink() {
        // Only a finished handshake can be shut down with a close_notify.
        if (m_ssl != nullptr && m_state == State::Connected) {
            ERR_clear_error();
            SSL_shutdown(m_ssl);  // one try at a close_notify; the socket is not waited for
        }
        ReleaseSession();
        if (m_ctx != nullptr) {
            SSL_CTX_free(m_ctx);
            m_ctx = nullptr;
        }
        ERR_clear_error();
        m_addresses.clear();
        m_nextAddress = 0;
        m_out.Clear();
        m_reader.Reset();
        m_pending.clear();
        m_wantWrite = false;
        m_state = State::Idle;
        // Tells a Deliver further up the call stack that its link is gone.
        ++m_generation;
    }

    State m_state = State::Idle;
    bool m_loginFlag = false;
    bool m_inPump = false;
    bool m_wantWrite = false;
    uint64_t m_generation = 0;
    std::string m_host;
    int m_port = 0;
    std::vector<Address> m_addresses;
    // Index of the next address to try, not of the one in use.
    size_t m_nextAddress = 0;
    std::string m_lastError = "no address";
    std::string m_endReason;
    bool m_cleanEnd = false;
    int m_fd = -1;
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
    CSendQueue m_out;
    FrameReader m_reader;
    // Whole messages not yet given to the receivers; LinkLost keeps them, CloseLink drops them.
    std::deque<CMsg> m_pending;
};

}  // namespace

// Returns an idle handler that the caller owns. The signal setting holds for the whole process, so
// it is made once.
INetHandler* CreateNC() {
    // TLS writes go through plain write(2): a server that hung up must give an error to handle,
    // not a SIGPIPE that ends the client.
    static std::once_flag ignorePipe;
    std::call_once(ignorePipe, [] { signal(SIGPIPE, SIG_IGN); });
    return new CNetHandlerTls();
}

}  // namespace plat
