// The server end of the game link, shared by the demo server and the tests' scripted peer: a
// listener on 127.0.0.1 presenting a certificate from its own throwaway CA, and the TLS 1.3 link
// of one accepted client carrying the frames of platform/net/Frame.h.
//
// Everything blocks with bounds: a wait takes a time-out and, optionally, a "wake" descriptor
// (an eventfd) whose readiness ends the wait early, so a thread serving a link can be stopped.
// A link is used by one thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CThrowawayCa;

class CTlsLink {
public:
    enum class ReadResult {
        Nothing,   // no data within the time-out (or the wake descriptor fired)
        Data,      // bytes arrived; complete messages were appended
        Closed,    // the client ended the link (or it broke); the link is closed
        BadFrame,  // the client sent something that is not a frame; the link is closed
    };

    CTlsLink(int fd, void* sslContext);
    ~CTlsLink();
    CTlsLink(const CTlsLink&) = delete;
    CTlsLink& operator=(const CTlsLink&) = delete;

    // The server's side of the handshake, bounded by the socket's time-outs. False (link closed)
    // with the reason in `error` when the client broke it off.
    bool Handshake(std::string& error);

    // Waits at most `timeoutMs` for data (less when `wakeFd` becomes readable), reads what came
    // and appends every complete message to `out`. Messages before a bad frame are still given.
    // `waiting`, when given, is true exactly while the wait for data is under way, so another
    // thread can tell that everything read before has been dealt with.
    ReadResult Read(int timeoutMs, int wakeFd, std::vector<plat::CMsg>& out, std::string& error,
                    std::atomic<bool>* waiting = nullptr);

    bool Send(const plat::CMsg& msg);
    // Bytes inside TLS as they are (one write).
    bool WriteRaw(const uint8_t* data, size_t size);
    // Bytes on the TCP socket around TLS.
    bool WritePlain(const uint8_t* data, size_t size);
    // Sends TLS close_notify and closes.
    void Shutdown();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

private:
    int m_fd;
    void* m_ssl;  // SSL*, kept out of the header
    struct Reader;
    std::unique_ptr<Reader> m_reader;
};

class CTlsListener {
public:
    struct Options {
        int port = 0;  // 0: an ephemeral port
        std::vector<std::string> dnsNames{"localhost"};
        std::vector<std::string> ipAddresses{"127.0.0.1"};
        // The certificate comes from a second CA, not the one CaPem gives (a client must refuse it).
        bool untrustedIssuer = false;
    };

    // Makes the CA and the certificate and listens; throws std::runtime_error when it cannot.
    explicit CTlsListener(const Options& options);
    ~CTlsListener();
    CTlsListener(const CTlsListener&) = delete;
    CTlsListener& operator=(const CTlsListener&) = delete;

    int Port() const { return m_port; }
    // The certificate (PEM) of the CA a client is to trust.
    const std::string& CaPem() const;

    // Waits at most `timeoutMs` (less when `wakeFd` fires) for a client and accepts its TCP
    // connection (no handshake yet); null when none came.
    std::unique_ptr<CTlsLink> Accept(int timeoutMs, int wakeFd = -1);

private:
    std::unique_ptr<CThrowawayCa> m_ca;
    void* m_ctx = nullptr;  // SSL_CTX*
    int m_listenFd = -1;
    int m_port = 0;
};

// Waits until `fd` is readable or `wakeFd` (when >= 0) is; drains a fired eventfd. True when
// `fd` is readable (or hung up).
bool WaitReadable(int fd, int wakeFd, int timeoutMs);
