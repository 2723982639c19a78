// Partner-team messages written field by field, and a stand-in for the own player, for tests of
// the partner-team service.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/PartnerMgr.h"
#include "platform/net/Msg.h"

struct TeamInfoFields {
    std::string name = "舞伴";
    uint8_t gender = 1;
    int32_t experience = 5000;
    uint8_t captain = 1;
    uint8_t bodySize = 2;
    uint8_t skinTone = 3;
    int32_t baseParts[4] = {11, 12, 13, 15};
    int32_t avatarExtraItem = 77;
    std::vector<int32_t> worn = {1001, 1002};
    int32_t wornCount = -1;  // written instead of worn.size() when not -1
};

// 12001 with result 0 and every field.
plat::CMsg TeamInfoAck(const TeamInfoFields& f);
// 12012: team id, team name, team points, inviter.
plat::CMsg InviteNtf(int32_t teamId, const std::string& teamName, uint16_t points, const std::string& inviter);
// The message without its last `drop` payload bytes.
plat::CMsg Truncated(const plat::CMsg& msg, size_t drop);

class FakeOwnPlayer : public IPartnerOwnPlayer {
public:
    std::string GetOwnName() const override { return name; }
    void SetOwnCoins(int32_t value) override { coins = value; }
    int32_t GetPartType(int32_t itemId) const override {
        auto found = partTypes.find(itemId);
        return found == partTypes.end() ? -1 : found->second;
    }

    std::string name = "本人";
    int32_t coins = -1;
    std::map<int32_t, int32_t> partTypes;  // item id to the dress table's part type
};
