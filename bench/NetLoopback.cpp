// Messages per second through the TLS link on loopback: the client sends a batch, the scripted
// peer echoes each message, the client pumps until the whole batch is back.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "platform/net/NetHandler.h"

namespace {

// Times round trips of 64-message batches between a network handler and a scripted peer. The
// delegate adds to one running counter as messages arrive, and an iteration ends once pumping has
// brought that counter to the batch's target. The receiver is added before connecting, and nothing
// is sent until the link reports connected.
struct Counter {
    size_t received = 0;
    void OnMessage(plat::CMsg&) { ++received; }
};

void NetLoopbackEcho(benchmark::State& state) {
    const auto payloadSize = static_cast<size_t>(state.range(0));
    constexpr size_t BATCH = 64;

    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Echo();
    std::unique_ptr<plat::INetHandler> net(plat::CreateNC());
    Counter counter;
    plat::CNetDelegate<Counter> receiver(&counter, &Counter::OnMessage);
    net->AddReceiver(&receiver);
    if (!net->Connect("127.0.0.1", peer.Port()) || !PumpUntil(*net, [&] { return net->IsConnected(); })) {
        state.SkipWithError("no link to the peer");
        return;
    }
    plat::CMsg msg(4000);
    const std::vector<uint8_t> payload(payloadSize, 0x5A);
    msg.WriteData(payload.data(), payload.size());

    for (auto _ : state) {
        // The counter is not reset between batches, so the target is relative: with 128 already
        // back, this batch waits for 192.
        const size_t target = counter.received + BATCH;
        for (size_t i = 0; i < BATCH; ++i) net->Send(msg, 0, nullptr);
        if (!PumpUntil(*net, [&] { return counter.received >= target; }, 10000)) {
            state.SkipWithError("echoes did not come back");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * BATCH));
    // The factor 2 counts each payload out and back: 64 messages of 1024 bytes give 131072 bytes
    // an iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BATCH * payloadSize * 2));
    net->Close(0);
}

}  // namespace

BENCHMARK(NetLoopbackEcho)->Arg(16)->Arg(1024)->UseRealTime()->Unit(benchmark::kMicrosecond);
