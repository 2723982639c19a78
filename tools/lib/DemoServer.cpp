/*
 * Serves each connection on a thread of its own. An accepting thread takes TLS links from the
 * listener, refuses those over the client limit and starts Serve for the others, which runs the
 * handshake and then loops: wait for messages, hand them to the session, send its answers, what
 * has fallen due and the link checks. The client list and each client's serving state are shared
 * under clientsMutex, so that Settle can tell from another thread whether the clients have caught
 * up with the clock. The destructor must end the accepting thread before it touches the list.
 */
#include "DemoServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "DemoSession.h"
#include "DemoWorld.h"
#include "TlsServer.h"

namespace {

constexpr uint16_t MSG_LINK_CHECK = 10000;
// Also bounds how long a finished client stays unjoined, as ReapFinished runs after each return of
// Accept.
constexpr int kAcceptWaitMs = 500;
constexpr uint32_t kReadWaitMs = 1000;

// Set when the program starts, so servers of one process without a clock of their own share this
// origin.
const auto g_demoServerStart = std::chrono::steady_clock::now();

// Wraps after about 49.7 days, so times on this clock are compared by their signed difference.
uint32_t DemoServerClock() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_demoServerStart).count());
}

// Writes beside the target and renames over it, so a reader waiting for the file never finds half
// of it.
void WriteTextFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("demo server: cannot write " + temporary);
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) throw std::runtime_error("demo server: cannot write " + path + ": " + error.message());
}

}  // namespace

struct CDemoServer::Impl {
    struct Client {
        std::thread thread;
        std::atomic<bool> done{false};
        // Between the handshake and the link's end (under clientsMutex): its socket, and whether
        // its thread is waiting for more from the client.
        bool serving = false;
        // Borrowed from the link, so it is usable only while `serving` is set.
        int fd = -1;
        std::atomic<bool> waiting{false};
        // Wakes the thread from its wait: the server stopping, or the clock reaching `nextWake`
        // (what the session has due, or the next link check) when the clock is stepped by hand.
        int wakeFd = -1;
        std::atomic<uint32_t> nextWake{0};
        ~Client() {
            if (wakeFd >= 0) close(wakeFd);
        }
    };

    Options options;
    CDemoWorld world;
    CDemoAccounts accounts;
    CTlsListener listener;
    // Closing the write end makes the read end readable for good: the accepting thread wakes (each
    // serving thread is woken through its own descriptor).
    int stopPipe[2] = {-1, -1};
    std::atomic<bool> stop{false};
    std::atomic<int> connected{0};
    std::mutex logMutex;
    std::list<Client> clients;  // changed by the accepting thread only (and by Stop after it ended)
    mutable std::mutex clientsMutex;  // for the list's changes and the clients' serving state
    std::thread acceptor;
    int nextNumber = 1;

    uint32_t Clock() const { return options.clock ? options.clock() : DemoServerClock(); }

    // `options` is declared first and so is filled before the world and the listener read it.
    // Either special contest implies the contest room.
    explicit Impl(Options o) : options(std::move(o)), world(options.seed, options.contestRoom || options.itemContest || options.stageContest), listener(ListenOptions(options)) {}

    static CTlsListener::Options ListenOptions(const Options& options) {
        CTlsListener::Options listen;
        listen.port = options.port;
        return listen;
    }

    void Log(const std::string& line) {
        std::lock_guard lock(logMutex);
        if (options.log) {
            options.log(line);
        } else {
            std::fprintf(stderr, "lumen-demo-server: %s\n", line.c_str());
        }
    }

    void ReapFinished() {
        for (auto it = clients.begin(); it != clients.end();) {
            if (it->done) {
                // `done` is the thread's last step, so the join is short and can be made without
                // the lock.
                it->thread.join();
                std::lock_guard lock(clientsMutex);
                it = clients.erase(it);
            } else {
                ++it;
            }
        }
    }

    void AcceptLoop() {
        while (!stop) {
            std::unique_ptr<CTlsLink> link = listener.Accept(kAcceptWaitMs, stopPipe[0]);
            ReapFinished();
            // Without a link there is nothing to serve this time; one accepted while stopping is
            // dropped with its unique_ptr.
            if (!link || stop) continue;
            const int number = nextNumber++;
            // Finished clients have just been reaped, so their places are free again.
            if (static_cast<int>(clients.size()) >= options.maxClients) {
                Log("client " + std::to_string(number) + ": refused, " + std::to_string(options.maxClients) +
                    " clients are served already");
                continue;
            }
            const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (wakeFd < 0) {
                Log("client " + std::to_string(number) + ": refused, no wake descriptor");
                continue;
            }
            Client* added = nullptr;
            {
                std::lock_guard lock(clientsMutex);
                // A list keeps its elements in place, so the reference the thread holds survives
                // later additions and the removal of other clients.
                added = &clients.emplace_back();
                added->wakeFd = wakeFd;
            }
            Client& client = *added;
            // Ownership of the link passes through a raw pointer: released here and taken up by
            // the unique_ptr given to Serve, which destroys it when serving ends.
            client.thread = std::thread([this, number, &client, owned = link.release()] {
                Serve(number, client, std::unique_ptr<CTlsLink>(owned));
                client.done = true;
            });
        }
    }

    // Every client served has dealt with all it was sent and all its clock has made due: its
    // thread waits for more, nothing unread waits on its socket and its next wake lies ahead. A
    // waiting thread whose wake the clock has reached is woken here (so not settled yet), so that
    // a clock stepped faster than real time still has it act at the time it planned.
    bool SettledOrWake() const {
        std::lock_guard lock(clientsMutex);
        const uint32_t now = Clock();
        bool all = true;
        for (const Client& client : clients) {
            if (!client.serving) continue;
            if (!client.waiting) return false;
            pollfd unread{client.fd, POLLIN, 0};
            // A closed or failed socket makes poll return non-zero as well, so it counts as
            // unsettled until its thread has dealt with it.
            if (poll(&unread, 1, 0) != 0) return false;
            // The signed difference survives a wrap: a wake at 4294967295 and a clock at 5 give 6,
            // so the wake is reached.
            if (static_cast<int32_t>(now - client.nextWake.load()) >= 0) {
                WakeClient(client);
                all = false;
            }
        }
        return all;
    }

    // The descriptor's counter keeps the signal, so a wake sent just before the thread starts to
    // wait is not lost.
    static void WakeClient(const Client& client) { [[maybe_unused]] const int written = eventfd_write(client.wakeFd, 1); }

    void Serve(int number, Client& client, std::unique_ptr<CTlsLink> link) {
        const std::string who = "client " + std::to_string(number) + ": ";
        std::string error;
        // A client that fails here was neither counted as connected nor marked as serving, so
        // Settle does not wait for it.
        if (!link->Handshake(error)) {
            Log(who + "handshake failed: " + error);
            return;
        }
        ++connected;
        Log(who + "connected");
        CDemoSession session(number, world, accounts, options.password,
                             options.clock ? options.clock : &DemoServerClock, [this](const std::string& line) { Log(line); });
        session.EnablePartnerChallenge(options.partnerChallenge);
        session.EnableContestRoom(options.contestRoom);
        if (options.itemContest) session.EnableItemContest(true);
        if (options.stageContest) session.EnableStageContest(true);
        session.EnableArrowGifts(options.arrowGifts);
        session.EnableInvitations(options.invitations);
        session.EnableWorldBoss(options.worldBoss);
        session.EnablePetHaul(options.petHaul);
        session.EnableMailbox(options.mailbox);
        session.EnableLeanRoom(options.leanRoom);
        session.EnableShowTimeRoom(options.showTimeRoom);
        session.EnableSecurityPassword(options.securityPassword);
        session.EnableHousemates(options.housemates);
        session.EnableShopPet(options.shopPet);
        session.EnableMallCouple(options.mallCouple);
        session.EnableCohabit(options.cohabit);
        session.EnableCohabitGuide(options.cohabitGuide);
        session.EnableCohabitSeated(options.cohabitSeated);
        session.EnableCohabitPack(options.cohabitPack);
        session.EnableFamily(options.family);
        {
            std::lock_guard lock(clientsMutex);
            client.fd = link->Fd();
            client.serving = true;
        }
        // At least 1, or a link check would be due on every turn of the loop.
        const uint32_t pingMs = std::max<uint32_t>(options.pingMs, 1);
        uint32_t lastCheck = Clock();
        while (!stop) {
            std::vector<plat::CMsg> received;
            // A session with something due on its clock (judgements on the beat) is woken for it,
            // and so is the next link check.
            const uint32_t now = Clock();
            const uint32_t sinceCheck = now - lastCheck;
            const bool checking = session.GetPhase() != CDemoSession::Phase::Greeting;
            const uint32_t checkIn = !checking ? kReadWaitMs : sinceCheck >= pingMs ? 0 : pingMs - sinceCheck;
            // The nearest of three times: with pingMs 30000, the last check 29500 ms ago and a
            // session due in 800, checkIn is 500 and the thread sleeps 500.
            const uint32_t wakeIn = std::min<uint32_t>({kReadWaitMs, checkIn, session.NextDueIn().value_or(kReadWaitMs)});
            // Set before Read marks the thread as waiting; SettledOrWake would otherwise judge it
            // by the wake of the turn before.
            client.nextWake = now + wakeIn;
            const int wait = static_cast<int>(std::max<uint32_t>(wakeIn, 1));
            const CTlsLink::ReadResult result = link->Read(wait, client.wakeFd, received, error, &client.waiting);
            // Send stands before `&& sent`, so the remaining answers are still tried after a
            // failure and the failure is kept.
            bool sent = true;
            for (plat::CMsg& msg : received)
                for (const plat::CMsg& answer : session.Handle(msg)) sent = link->Send(answer) && sent;
            // Runs after a plain time-out too, which is how timed messages leave without a
            // request. Whatever Read delivered has been answered before a bad frame closes the
            // link.
            for (const plat::CMsg& told : session.Due()) sent = link->Send(told) && sent;
            if (result == CTlsLink::ReadResult::BadFrame) {
                Log(who + "bad frame (" + error + "), link closed");
                break;
            }
            if (result == CTlsLink::ReadResult::Closed || !sent) {
                Log(who + "gone");
                break;
            }
            const uint32_t checked = Clock();
            if (session.GetPhase() != CDemoSession::Phase::Greeting && checked - lastCheck >= pingMs) {
                lastCheck = checked;
                bool ticked = link->Send(plat::CMsg(MSG_LINK_CHECK));
                // The session's Tick runs only together with a link check, so pingMs also sets the
                // pace of its timed events.
                for (const plat::CMsg& told : session.Tick()) ticked = link->Send(told) && ticked;
                if (!ticked) {
                    Log(who + "gone");
                    break;
                }
            }
        }
        {
            // Done before the socket is closed, so that Settle does not poll a descriptor that is
            // gone or already reused.
            std::lock_guard lock(clientsMutex);
            client.serving = false;
        }
        link->Shutdown();
        --connected;
    }
};

CDemoServer::CDemoServer(Options options) {
    if (options.caFile.empty()) throw std::runtime_error("demo server: no CA file named");
    if (options.password.empty()) throw std::runtime_error("demo server: no password given");
    m_impl = std::make_unique<Impl>(std::move(options));
    Impl& d = *m_impl;
    WriteTextFile(d.options.caFile, d.listener.CaPem());
    if (pipe2(d.stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("demo server: no pipe");
    d.Log("listening on 127.0.0.1:" + std::to_string(d.listener.Port()) + ", CA in " + d.options.caFile);
    // Started last, when the CA file is written and the pipe the thread waits on exists.
    d.acceptor = std::thread([&d] { d.AcceptLoop(); });
}

// The order matters: the flag first, then the pipe to wake the acceptor, and the clients only
// after its join, when the list can no longer grow. All clients are woken before the first join,
// so they end side by side.
CDemoServer::~CDemoServer() {
    Impl& d = *m_impl;
    d.stop = true;
    if (d.stopPipe[1] >= 0) close(d.stopPipe[1]);
    if (d.acceptor.joinable()) d.acceptor.join();
    for (Impl::Client& client : d.clients) Impl::WakeClient(client);
    for (Impl::Client& client : d.clients) client.thread.join();
    if (d.stopPipe[0] >= 0) close(d.stopPipe[0]);
}

int CDemoServer::Port() const { return m_impl->listener.Port(); }

const std::string& CDemoServer::CaFile() const { return m_impl->options.caFile; }

int CDemoServer::ClientCount() const { return m_impl->connected; }

bool CDemoServer::Settle(uint32_t timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tried at least once, even with a time-out of 0.
        if (m_impl->SettledOrWake()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}
