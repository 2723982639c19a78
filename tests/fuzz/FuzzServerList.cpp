// The server list reply (1003) read part by part into the channel list, then every row's load bar
// and crowded mark as the server selection draws them.
#include "FuzzMessages.h"
#include "FuzzTarget.h"
#include "LobbyMsgWriter.h"
#include "chat/ChannelList.h"
#include "platform/net/Msg.h"
#include "state/login/StateLobbySel.h"

namespace {

// Builds a fresh channel list for each input and lets its messages add to it in turn. Rows are
// checked only after a message for which Parse returns true, and a bar length outside 0 to 9
// traps.
const uint16_t kServerListFuzzIds[] = {1003};

void FuzzServerListRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    CChannelList list;
    FuzzEachMessage(in, kServerListFuzzIds, [&](plat::CMsg& msg) {
        if (!list.Parse(msg)) return;
        for (const CChannelGroup& group : list.groups)
            for (const CChannelRow& row : group.rows) {
                const int fill = CStateLobbySel::ChannelFill(row.players, row.capacity);
                if (fill < 0 || fill > 9) __builtin_trap();
                (void)CStateLobbySel::IsCrowded(row.players, row.capacity);
            }
    });
}

FuzzSeeds FuzzServerListSeeds() {
    auto one = [](const plat::CMsg& body) { return FuzzMessagePart(0, body); };
    // The rows sit at the edges of the load calculation: equal counts, counts just below the
    // 32-bit signed limit, where a product would overflow, and a zero count.
    const ChannelRowFields full{1, 2, "满员", 100, 100, 2, 0};
    const ChannelRowFields huge{0, 0, "大", 0x7FFFFFFF, 0x7FFFFFFE, 1, 0};
    const ChannelRowFields empty{6, 4, "空", 300, 0, 1, 0};
    // The first seed joins two messages, so one list takes both; the second has both counts zero,
    // the case where a plain division would fail.
    return {one(ServerListMsg({full, huge}, true, "华东一区")) + one(ServerListMsg({empty}, false, "")),
            one(ServerListMsg({ChannelRowFields{2, 1, "零", 0, 0, 1, 0}}, false, "黑龙江"))};
}

LUMEN_FUZZ_TARGET(FuzzServerListRun, FuzzServerListSeeds);

}  // namespace
