// The server's answers to the partner cup game (the reward, the go-on answer, the channel exit)
// in any order. Each message is a byte picking it and a length-prefixed payload.
#include <iterator>
#include <string>

#include "FuzzMessages.h"
#include "dialog/result/PartnerGameDlg.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kPartnerGameFuzzIds[] = {CPartnerGameDlg::MSG_PICK_ACK, CPartnerGameDlg::MSG_CONTINUE_ACK,
                                        CPartnerGameDlg::MSG_CHANNEL_EXIT_ACK, 4117};

void FuzzPartnerGameRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    CPartnerGameDlg game(1);
    while (!in.Empty()) {
        const uint8_t pick = in.Byte();
        const uint16_t id = kPartnerGameFuzzIds[pick % std::size(kPartnerGameFuzzIds)];
        const std::string payload = in.Part();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        game.OnMessage(msg);
        // Nothing was picked, so no answer can grant a reward.
        if (game.HasWon() && game.GetPickedCup() != CPartnerGameDlg::PRIZE_CUP) __builtin_trap();
        const int32_t next = game.GetNextState();
        if (next != CPartnerGameDlg::ROOM_STATE && next != CPartnerGameDlg::SERVER_STATE &&
            next != CPartnerGameDlg::CONTEST_LOBBY_STATE)
            __builtin_trap();
    }
}

FuzzSeeds FuzzPartnerGameSeeds() {
    FuzzSeeds seeds;
    const plat::CMsg reward = plat::CMsg() << uint32_t{1} << uint32_t{5};
    const std::string body = FuzzPayload(reward);
    seeds.push_back(std::string(1, '\0') + std::string{static_cast<char>(body.size()), '\0'} + body + std::string(1, '\1'));
    seeds.push_back(std::string(1, '\2') + std::string{'\3', '\0'} + "abc");
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzPartnerGameRun, FuzzPartnerGameSeeds);
