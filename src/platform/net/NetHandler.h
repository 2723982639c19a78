// The network library: the handler that carries CMsg messages between the client and the game
// server, the list of message ids that travel encrypted, and the tie to the game clock.
//
// Wire format. The link is TCP with TLS 1.3 and nothing else: the client checks the server's
// certificate against the CA file named by the registry setting
//   HKCU "Software\Tolq\Lumenstep" value "CAFile"  (missing or empty: the system's CA store)
// and the host name (or IP address) it connected to; no message is ever sent before that check
// has passed. Inside TLS the stream is a sequence of frames (Frame.h):
//   u32 length (little-endian, counts what follows: 2 .. MAX_FRAME_LENGTH)
//   u16 message id (little-endian)
//   payload: the message's fields in the order they were written (Msg.h)
// A length out of range, or a link that ends inside a frame, is not ours: the link is closed
// and the reason logged. Because every frame travels inside TLS, the ids given to SetEncMsgId
// (the login and password messages among them) never travel in the clear; the list is kept so
// that the rest of the program can ask which ids are sensitive.
//
// Everything here is called on the main thread. The handler never blocks except in Connect,
// which resolves the host name; connecting, the TLS handshake, sending and receiving progress
// in Pump, which also hands every complete message to the receivers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/net/Msg.h"

namespace plat {

class INormalTimer;

// A receiver of incoming messages (the handler does not own it). The message is rewound
// before each receiver gets it.
class INetDelegate {
public:
    virtual void Invoke(CMsg& msg) = 0;

protected:
    ~INetDelegate() = default;
};

// Binds a receiver to a member function, e.g. CNetDelegate<CStateMgr>(this, &CStateMgr::OnNetMessage).
template <class T>
class CNetDelegate final : public INetDelegate {
public:
    CNetDelegate(T* object, void (T::*method)(CMsg&)) : m_object(object), m_method(method) {}
    void Invoke(CMsg& msg) override { (m_object->*m_method)(msg); }

private:
    T* m_object;
    void (T::*m_method)(CMsg&);
};

class INetHandler {
public:
    // The receivers, called in order with each message Pump takes off the link. A receiver may
    // add or remove receivers, send, close or reconnect while it is being called.
    std::vector<INetDelegate*> m_receivers;

    virtual ~INetHandler() = default;

    // Raised by the login before connecting, lowered once the login request is out or the
    // attempt is given up. It only records the login phase (GetLoginFlag).
    virtual void SetLoginFlag(bool on) = 0;
    virtual bool GetLoginFlag() const = 0;

    // Queues `msg` for the server and writes as much as the link takes at once. False when the
    // link is not up or the message is bad (a write overflowed). Every message goes through the
    // same TLS link, so the flag (0 or 1, as each sender passes it) changes nothing here; the
    // third argument is unused (0).
    virtual bool Send(const CMsg& msg, int flag, const void* reserved = nullptr) = 0;

    // The TLS link is up: connected, handshake done, server certificate and name checked.
    virtual bool IsConnected() const = 0;
    // An attempt started by Connect has not become a link yet. A failed attempt stays in this
    // state until Close, so the caller's time-out reports it.
    virtual bool IsConnecting() const = 0;
    // The link may carry the login request (it is up and nothing failed on it).
    virtual bool IsReady() const = 0;

    // Drops the link (or the attempt) and everything queued on it; harmless without one. The
    // flag (0 before reconnecting, 1 before connecting) changes nothing here.
    virtual void Close(int flag = 0) = 0;

    // Services the link: moves the connection and the handshake on, writes what is queued,
    // reads what arrived and hands each complete message to every receiver.
    virtual void Pump() = 0;

    // Closes any previous link and starts connecting to host:port (name or IP address, port
    // 1..65535). True when the attempt could be started.
    virtual bool Connect(std::string_view host, int port) = 0;

    // Waits at most `timeoutMs` until the link has something to do (data to read, room to
    // write, the connection finished); true when it has. For tests and tools that pump in a
    // loop; the game pumps once per frame.
    virtual bool WaitForEvents(uint32_t timeoutMs) = 0;

    void AddReceiver(INetDelegate* receiver);
    void RemoveReceiver(INetDelegate* receiver);
};

INetHandler* CreateNC();

// The ids of the messages that are to travel encrypted, `count` of them (a copy is kept).
void SetEncMsgId(const uint32_t* ids, int count);
std::vector<uint32_t> GetEncMsgIds();
bool IsEncMsgId(uint32_t id);

// The game clock the handler keeps in step with the server: while connected, Pump sends each
// time sample the clock reports due (message 2029, see Timer.h); a new link suspends sampling
// until the clock's ResetSync. Null unties it.
void SetNormalTime(INormalTimer* timer);
INormalTimer* GetNormalTime();

}  // namespace plat
