/*
 * Serves TLS over loopback TCP with blocking sockets. CTlsListener prepares one server context
 * with a freshly issued certificate, and Accept wraps each incoming connection in a CTlsLink that
 * still needs Handshake before messages can flow. Read then takes decrypted bytes through a frame
 * reader that keeps partial frames between calls, while Send goes the opposite way. A failed
 * handshake, failed read or bad frame closes the link at once, and later calls see that through
 * IsOpen.
 */
#include "TlsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "ThrowawayCa.h"
#include "platform/net/Frame.h"
#include "platform/net/SslError.h"

namespace {

SSL* AsSsl(void* ssl) { return static_cast<SSL*>(ssl); }

// Loads a PEM certificate and key straight into a server context.
void UseCertificate(SSL_CTX* ctx, const CThrowawayCa::Issued& issued) {
    // The memory BIO reads the string in place without copying it, so `issued` has to outlive the
    // parsing.
    BIO* certBio = BIO_new_mem_buf(issued.certPem.data(), static_cast<int>(issued.certPem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO* keyBio = BIO_new_mem_buf(issued.keyPem.data(), static_cast<int>(issued.keyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    const bool ok = cert != nullptr && key != nullptr && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                    SSL_CTX_use_PrivateKey(ctx, key) == 1;
    // The context took its own references, so ours are dropped on success and failure alike; both
    // free functions accept null.
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) throw std::runtime_error("TLS listener: cannot use the certificate: " + plat::TakeSslErrors("no detail"));
}

}  // namespace

bool WaitReadable(int fd, int wakeFd, int timeoutMs) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    // A negative `wakeFd` leaves the second entry out of the poll. A failed or interrupted poll is
    // reported like a time-out.
    if (poll(p, wakeFd >= 0 ? 2 : 1, timeoutMs) <= 0) return false;
    // Reading the eventfd resets its counter; left unread, it would end every later wait at once.
    // When both descriptors are ready the wake is drained and the result is still true.
    if (wakeFd >= 0 && (p[1].revents & POLLIN)) {
        uint64_t value;
        [[maybe_unused]] ssize_t n = read(wakeFd, &value, sizeof value);
    }
    // A hang-up or socket error counts as readable so that the caller's next read meets it and can
    // report the end.
    return (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Holds the bytes of a frame that has only partly arrived until a later Read completes it.
struct CTlsLink::Reader {
    plat::FrameReader frames;
};

// The link takes over `fd`, and Close closes it. SSL_new takes a reference on the context, so a
// link can outlive its listener.
CTlsLink::CTlsLink(int fd, void* sslContext) : m_fd(fd), m_ssl(nullptr), m_reader(std::make_unique<Reader>()) {
    int one = 1;  // small writes must not wait for delayed acknowledgements
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval limit{5, 0};  // a client that stops mid-handshake or mid-write cannot hold a thread
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(sslContext));
    SSL_set_fd(ssl, m_fd);
    m_ssl = ssl;
}

CTlsLink::~CTlsLink() { Close(); }

bool CTlsLink::Handshake(std::string& error) {
    if (!IsOpen()) {
        error = "the link is closed";
        return false;
    }
    // OpenSSL's error queue belongs to the thread, so entries left by an earlier call would
    // otherwise mix with this one's.
    ERR_clear_error();
    if (SSL_accept(AsSsl(m_ssl)) == 1) return true;
    error = plat::TakeSslErrors("connection ended");
    Close();
    return false;
}

CTlsLink::ReadResult CTlsLink::Read(int timeoutMs, int wakeFd, std::vector<plat::CMsg>& out, std::string& error,
                                   std::atomic<bool>* waiting) {
    if (!IsOpen()) return ReadResult::Closed;
    // Bytes OpenSSL has already decrypted no longer show on the socket, so polling for them could
    // wait the whole time-out with data at hand.
    if (SSL_pending(AsSsl(m_ssl)) == 0) {
        if (waiting) *waiting = true;
        const bool readable = WaitReadable(m_fd, wakeFd, timeoutMs);
        if (waiting) *waiting = false;
        if (!readable) return ReadResult::Nothing;
    }
    // 16 KiB is the largest plaintext of one TLS record.
    uint8_t buffer[16 * 1024];
    ERR_clear_error();
    const int n = SSL_read(AsSsl(m_ssl), buffer, sizeof buffer);
    // The socket's receive time-out ends up here too: a record that starts but stalls for five
    // seconds closes the link.
    if (n <= 0) {
        Close();
        return ReadResult::Closed;
    }
    // If two and a half frames have arrived, two messages are appended and the half waits for the
    // next call. Data can thus be returned with nothing appended.
    m_reader->frames.Feed(buffer, static_cast<size_t>(n));
    for (;;) {
        plat::CMsg msg;
        const auto result = m_reader->frames.Next(msg, error);
        if (result == plat::FrameReader::Result::NeedMore) return ReadResult::Data;
        if (result == plat::FrameReader::Result::Error) {
            Close();
            return ReadResult::BadFrame;
        }
        out.push_back(std::move(msg));
    }
}

bool CTlsLink::Send(const plat::CMsg& msg) {
    std::vector<uint8_t> frame;
    plat::AppendFrame(msg, frame);
    return WriteRaw(frame.data(), frame.size());
}

// An empty write succeeds even on a closed link and never reaches SSL_write. Without partial-write
// mode SSL_write reports success only once the whole buffer is written, so a positive result is
// enough.
bool CTlsLink::WriteRaw(const uint8_t* data, size_t size) {
    if (size == 0) return true;
    if (!IsOpen()) return false;
    ERR_clear_error();
    return SSL_write(AsSsl(m_ssl), data, static_cast<int>(size)) > 0;
}

// Bypasses the encryption, so the client's TLS layer meets bytes that are no part of the session.
// A short send counts as failure.
bool CTlsLink::WritePlain(const uint8_t* data, size_t size) {
    return IsOpen() && send(m_fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// SSL_shutdown is called once, so our close_notify goes out without waiting for the client's.
void CTlsLink::Shutdown() {
    if (!IsOpen()) return;
    ERR_clear_error();
    SSL_shutdown(AsSsl(m_ssl));
    Close();
}

// May be called repeatedly, as the failure paths and the destructor both do. SSL_set_fd leaves the
// descriptor's ownership with the link, so SSL_free does not close it and close is needed as well.
void CTlsLink::Close() {
    if (m_ssl != nullptr) {
        SSL_free(AsSsl(m_ssl));
        m_ssl = nullptr;
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_reader->frames.Reset();
}

CTlsListener::CTlsListener(const Options& options) : m_ca(std::make_unique<CThrowawayCa>()) {
    // Applies to the whole process. SSL_write gives no MSG_NOSIGNAL, so a client that has gone
    // would otherwise kill the process with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<CThrowawayCa> otherCa;
    if (options.untrustedIssuer) otherCa = std::make_unique<CThrowawayCa>("untrusted CA");
    // CaPem gives m_ca's certificate in both cases; the second CA is needed only until it has
    // issued this one.
    const CThrowawayCa::Issued issued = (otherCa ? *otherCa : *m_ca).Issue(options.dnsNames, options.ipAddresses);

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    m_ctx = ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
    // A destructor does not run for an object whose constructor throws, so the context is freed by
    // hand here and in the listening failure below.
    try {
        UseCertificate(ctx, issued);
    } catch (...) {
        SSL_CTX_free(ctx);
        throw;
    }

    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    if (m_listenFd >= 0) setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
    addr.sin_port = htons(static_cast<uint16_t>(options.port));
    socklen_t length = sizeof addr;
    // The range check matters because the cast to 16 bits wraps: 65536 would become 0 and quietly
    // bind an ephemeral port. getsockname then overwrites `addr` with the port really bound.
    if (options.port < 0 || options.port > 65535 || m_listenFd < 0 ||
        bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listenFd, 16) != 0 ||
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        if (m_listenFd >= 0) close(m_listenFd);
        SSL_CTX_free(ctx);
        throw std::runtime_error("TLS listener: cannot listen on 127.0.0.1:" + std::to_string(options.port));
    }
    m_port = ntohs(addr.sin_port);
}

CTlsListener::~CTlsListener() {
    if (m_listenFd >= 0) close(m_listenFd);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_ctx));
}

const std::string& CTlsListener::CaPem() const { return m_ca->CertPem(); }

// Null also covers a wake and a failed accept4, so a serving loop simply checks its stop condition
// and calls again.
std::unique_ptr<CTlsLink> CTlsListener::Accept(int timeoutMs, int wakeFd) {
    if (!WaitReadable(m_listenFd, wakeFd, timeoutMs)) return nullptr;
    const int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return nullptr;
    return std::make_unique<CTlsLink>(client, m_ctx);
}
