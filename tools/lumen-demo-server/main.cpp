// lumen-demo-server: a local game server for the client, on 127.0.0.1 only.
//
//   lumen-demo-server --password TEXT --ca-file PATH [--port N] [--seed N] [--ping-ms N]
//                     [--partner-challenge] [--invitations] [--contest-room] [--arrow-gifts]
//                     [--world-boss] [--pet-haul] [--mailbox] [--item-contest] [--stage-contest]
//                     [--lean-room] [--show-time-room] [--housemates] [--shop-pet] [--mall-couple]
//                     [--cohabit] [--cohabit-guide] [--cohabit-seated] [--cohabit-pack] [--family]
//
// Writes the CA certificate a client is to trust to PATH (name it as CAFile in the client's
// registry file), prints "port N" once it listens, and serves until it is interrupted (SIGINT,
// SIGTERM). Every account logs in with the one password.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "DemoServer.h"
#include "DemoServerFlags.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: lumen-demo-server --password TEXT --ca-file PATH [--port N] [--seed N] [--ping-ms N]\n"
                 "       [--partner-challenge] [--invitations] [--contest-room] [--arrow-gifts] [--world-boss]\n"
                 "       [--pet-haul] [--mailbox] [--item-contest] [--stage-contest] [--lean-room]\n"
                 "       [--show-time-room] [--housemates] [--shop-pet] [--mall-couple]\n"
                 "       [--cohabit] [--cohabit-guide] [--cohabit-seated] [--cohabit-pack] [--family]\n"
                 "  --partner-challenge announces the partner challenge in the hall.\n"
                 "  --contest-room: the hall sends the player into a contest room, whose match the server starts.\n"
                 "  --item-contest: as --contest-room, and the match is an item battle.\n"
                 "  --stage-contest: as --contest-room, on the stage channel against the computer opponent.\n"
                 "  --arrow-gifts: the arrow room's song ends with a red-envelope round.\n"
                 "  --invitations: the visitor invites the player into his house and onto his stage.\n"
                 "  --world-boss: the first arrival in the hall hears the world boss (its notice opens).\n"
                 "  --pet-haul: entering a room, the player hears the pet's haul (its result dialog opens).\n"
                 "  --mailbox: the mailbox holds three mails (a gift, an unpaid bill, a note).\n"
                 "  --lean-room: the plain dance rooms are lean rooms that play the lean song.\n"
                 "  --show-time-room: the plain dance rooms play show time.\n"
                 "  --housemates: the player's partner and a further friend wait in the hall.\n"
                 "  --shop-pet: the player has a bargain pet out, which talks on the mall's pet page.\n"
                 "  --mall-couple: each visit of the mall brings a couple application.\n"
                 "  --cohabit: the account shares a love house with a generated partner.\n"
                 "  --cohabit-guide: with --cohabit, the house's task board starts with the guide chain.\n"
                 "  --cohabit-seated: with --cohabit, the partner sits on the sofa when the player enters.\n"
                 "  --cohabit-pack: with --cohabit, the partner's item effect plays over its panel.\n"
                 "  --family: the player heads a family of 23 members among sixty families.\n"
                 "  --port 0 (the default) takes a free port; the port in use is printed as \"port N\".\n");
}

}  // namespace

int main(int argc, char** argv) {
    CDemoServer::Options options;
    std::string badFlag;
    if (!ApplyDemoServerFlags(std::vector<std::string>(argv + 1, argv + argc), options, &badFlag)) {
        std::fprintf(stderr, "lumen-demo-server: bad flag %s\n", badFlag.c_str());
        Usage();
        return 2;
    }
    if (options.password.empty() || options.caFile.empty()) {
        Usage();
        return 2;
    }

    // The serving threads must not take the stop signals: the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        CDemoServer server(options);
        std::printf("port %d\n", server.Port());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        std::fprintf(stderr, "lumen-demo-server: stopping (signal %d)\n", signal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumen-demo-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
