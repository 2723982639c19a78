// The demo game server: the client's login, server and channel selection and the community
// hall's opening requests, answered with the real message layouts from a seeded world, over TLS
// 1.3 on 127.0.0.1 only. Each client is served apart on its own thread.
//
// Every message received is logged with its id and length (never a field: the login carries the
// password). Each request is read field by field and checked whole; a short or overlong request,
// one with a field out of range, or one that comes out of order (a hall request before the login
// or the channel entry) is logged and not answered, and the link goes on. An unknown id is logged
// and not answered. A frame over the size cap cannot be followed: that client's link is closed,
// the others go on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDemoServer {
public:
    struct Options {
        int port = 0;          // 0: an ephemeral port (Port() tells which)
        std::string password;  // the one password every account logs in with
        std::string caFile;    // where the CA certificate the clients are to trust is written
        uint32_t seed = 1;     // the world's generator
        uint32_t pingMs = 30000;  // link checks (10000) to each logged-in client
        int maxClients = 16;
        // Announce the partner challenge in the hall and open the partner channel.
        bool partnerChallenge = false;
        // Send the player from the hall into a contest room, whose match the server starts.
        bool contestRoom = false;
        // The contest room (implied) plays the item battle.
        bool itemContest = false;
        // The contest is played on the stage channel against the computer opponent (state 12).
        bool stageContest = false;
        // The arrow room's song ends with a red-envelope round.
        bool arrowGifts = false;
        // The visitor invites the player into his house and onto his stage without being asked.
        bool invitations = false;
        // The first arrival in the hall hears the world boss values, which open its boss notice.
        bool worldBoss = false;
        // Entering a room, the player hears the pet's haul, which opens its result dialog.
        bool petHaul = false;
        // The mailbox holds a welcome with a gift, an unpaid bill and a note on letter paper.
        bool mailbox = false;
        // The plain dance rooms are lean rooms: the lean song with its lean events and key hints.
        bool leanRoom = false;
        // The plain dance rooms play show time (the energy gauge and its special dances).
        bool showTimeRoom = false;
        // The account has a security password (the server's password): spending and deleting
        // ask for it.
        bool securityPassword = false;
        // The player's partner and a further friend are among the hall's players.
        bool housemates = false;
        // The player has a bargain pet out, which introduces itself on the mall's pet page.
        bool shopPet = false;
        // Each visit of the mall brings a couple application.
        bool mallCouple = false;
        // The account shares a love house with a generated partner, entered from the hall's home.
        bool cohabit = false;
        // With --cohabit: the player starts the love cottage's guide chain (tasks 1 to 3).
        bool cohabitGuide = false;
        // With --cohabit: the partner already sits on the sofa when the player enters the house.
        bool cohabitSeated = false;
        bool cohabitPack = false;
        // The player heads a family of 23 members among sixty families (the family centre).
        bool family = false;
        // Where log lines go (default: standard error). Called from the serving threads, one
        // line at a time.
        std::function<void(const std::string&)> log;
        // The server's clock in ms, the one its time samples and start times are on (default:
        // a steady clock from the server's start). Called from the serving threads.
        uint32_t (*clock)() = nullptr;
    };

    // Listens and writes the CA file; throws std::runtime_error when either fails.
    explicit CDemoServer(Options options);
    // Stops: ends every link and joins every thread.
    ~CDemoServer();
    CDemoServer(const CDemoServer&) = delete;
    CDemoServer& operator=(const CDemoServer&) = delete;

    int Port() const;
    const std::string& CaFile() const;
    // Clients whose link is up now.
    int ClientCount() const;
    // Waits, at most `timeoutMs` of real time, until every connected client has been answered
    // all it sent and its serving thread has done what the server's clock has made due (a link
    // check, a relay on the beat; a thread waiting past that time is woken): each serving thread
    // waits for more, nothing unread is on its socket and its next wake lies ahead. A client on a
    // stepped clock calls it before each frame, so an answer comes the frame after its request
    // however busy the machine is. False on the time-out.
    bool Settle(uint32_t timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
