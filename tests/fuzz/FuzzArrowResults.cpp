// The final results of an arrow-sequence song (4083): the entries in the plain, pet or family
// form picked by the input, then ordered into display rows by result groups taken from the seats.
#include <array>
#include <vector>

#include "DemoArrowEnd.h"
#include "FuzzMessages.h"
#include "dialog/result/StatisticQKDlg.h"
#include "platform/net/Msg.h"
#include "state/qk/StateGamePlayQK.h"

namespace {

void FuzzArrowResultsRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t form = in.Byte();
    const std::string body = in.Rest();
    plat::CMsg msg(4083);
    msg.WriteData(body.data(), body.size());
    msg.Clear();
    const auto read = CStateGamePlay_QK::ReadFinalResults(msg, (form & 1) != 0, (form & 2) != 0);
    std::array<std::vector<QkResultRow>, 4> groups;
    for (const auto& entry : read.entries) groups[entry.row.seat % 4].push_back(entry.row);
    const std::vector<QkResultRow> rows = CStateGamePlay_QK::OrderResults(groups);
    if (rows.size() > read.entries.size()) __builtin_trap();
}

FuzzSeeds FuzzArrowResultsSeeds() {
    FuzzSeeds seeds;
    DemoArrowResultEntry a{}, b{};
    a.seat = 1, a.rank = 2, a.score = 10;
    b.seat = 2, b.rank = 1, b.score = 20;
    plat::CMsg plain = DemoArrowResultsMsg({a, b}, 1);
    seeds.push_back(std::string(1, '\0') + FuzzPayload(plain));
    seeds.push_back(std::string(1, '\1') + FuzzPayload(plain));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzArrowResultsRun, FuzzArrowResultsSeeds);

}  // namespace
