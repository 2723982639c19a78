// The whole client playing a tour against a demo server in this process, for the benchmarks that
// measure frames of the running client.
#pragma once

#include <string>

#include "BenchDemoFolder.h"
#include "DemoServer.h"
#include "MessagePump.h"
#include "ScriptedPeer.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"

// Plays `tour` with `Game` as the game manager (made after the root, as the client makes it);
// `setUp(game)` runs before the run, `seen(game, exitStatus)` reads the run before the client and
// the server are torn down.
template <class Game, class Seen, class SetUp>
void RunBenchDemoTour(const BenchDemoFolder& folder, const std::string& tour, Seen&& seen, SetUp&& setUp) {
    PumpMessages();
    CDemoServer::Options options;
    options.password = "demo";
    options.caFile = (folder.Path() / "demo-ca.pem").string();
    options.log = [](const std::string&) {};
    CDemoServer server(options);
    TrustedCa trust(server.CaFile());
    CUserSettings settings;
    CSysRoot root;
    Game game;
    setUp(game);
    settings.m_strLoginServer = "127.0.0.1";
    settings.m_nLoginPort = server.Port();
    // The null back end does not wait for a display: frames come as fast as they are made, so the
    // limit only guards against a tour that never ends.
    root.SetFrameLimit(50000000);
    root.SetTourFile(tour);
    root.Run();
    seen(static_cast<const Game&>(game), root.GetExitStatus());
}

template <class Game, class Seen>
void RunBenchDemoTour(const BenchDemoFolder& folder, const std::string& tour, Seen&& seen) {
    RunBenchDemoTour<Game>(folder, tour, seen, [](Game&) {});
}
