// Pair motions: two seated players play one animation together. The twenty motions come on
// motion cards; an invitation goes through the server (2128 out, 2131 to the invited player, 2130
// back, 2129 to the inviter) and the accepted motion is staged on every client (2132). Here the
// motion table, the rules of an invitation, the message readers and the staging's geometry; the
// room state (RoomPairMotion.cpp) and the pair-motion dialog act on them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3dx/D3DX.h"
#include "platform/net/Msg.h"
#include "scene/3DEft.h"

class CPlayerInfo;

namespace room_pair {

constexpr uint16_t MSG_INVITE_REQ = 2128;
constexpr uint16_t MSG_INVITE_ACK = 2129;
constexpr uint16_t MSG_REPLY_REQ = 2130;
constexpr uint16_t MSG_INVITE_NTF = 2131;
constexpr uint16_t MSG_START_NTF = 2132;
constexpr uint16_t MSG_SNOWBALL_START_REQ = 63504;

constexpr int ROWS = 20;
constexpr int NO_ROW = -1;
constexpr uint32_t NO_CARD = 0xFFFFFFFFu;
constexpr uint32_t SNOWBALL_CARD = 101255;
constexpr int SNOWBALL_ROW = 17;
constexpr int SNOWBALL_FLY_EFFECT = 322;
constexpr int SNOWBALL_HIT_EFFECT = 323;
// Rows 18 and 19 are played on the stage spot.
const plat::D3DXVECTOR3 STAGE_SPOT(-270, 10, 45);

enum class Rule { None, Opposite, MaleInviter };

struct Row {
    const char* name;
    uint32_t card;
    uint8_t sub;
    Rule rule;
    // Rows 1 and 2 tell the motion by the own gender; the others say the same to both.
    const char* maleText;
    const char* femaleText;
};

const Row& RowAt(int row);
// The row of a card's sub-motion; NO_ROW for a card outside the table or a sub-motion past it.
int RowOf(uint32_t card, uint8_t sub);
// The description a player of that gender reads for the row.
const char* Description(int row, bool male);
// Whether the record has the row's card in use: its id in one of the record's in-use entries.
bool CardEquipped(const CPlayerInfo& record, uint32_t card);

// The texts of a refusal, shared by the dialog and the room.
extern const char* const kBusyText;
extern const char* const kTransformedText;

// The worn-prop refusal of an inviter (own record, `asTarget` false) or of the invited target
// (`asTarget` true, the dialog's target checks); null when nothing is in the way.
const char* InviterPropRefusal(const uint8_t* flags);
const char* TargetPropRefusal(const uint8_t* flags);
// The invited player's own props, in the order an invitation tests them.
const char* InvitedPropRefusal(const uint8_t* flags);

// 2129: the result, and for result 0 the answer and the invited place.
struct Ack {
    int32_t result = 0;
    std::string name;
    uint8_t answer = 0;
    uint32_t card = 0;
    uint8_t sub = 0;
    uint8_t place = 0;
};
bool ReadAck(plat::CMsg& msg, Ack& out);
// 2131: who invites, from which place, with which motion.
struct Invite {
    std::string name;
    uint8_t place = 0;
    uint32_t card = 0;
    uint8_t sub = 0;
};
bool ReadInvite(plat::CMsg& msg, Invite& out);
// 2132: the leader's and the partner's names and the motion.
struct Start {
    std::string leader;
    std::string partner;
    uint32_t card = 0;
    uint8_t sub = 0;
};
bool ReadStart(plat::CMsg& msg, Start& out);

// 2128 and 2130 as they go out.
void SendInvite(uint8_t place, const std::string& name, uint32_t card, uint8_t sub);
void SendReply(uint8_t answer, uint8_t inviterPlace, uint32_t card, uint8_t sub, uint8_t ownPlace);

// The facing (degrees) a card gives an actor of that gender; false: the card keeps the facing.
bool CardFacing(uint32_t card, bool male, float& yaw);
// Whether the card links the two dancers (the dance cards and the snowball).
bool LinksDancers(uint32_t card);

// The snowball pair: the flight time (the distance over x and the height, truncated; 0 for a pair
// on one spot) and the two facings.
struct SnowballAim {
    int32_t distance = 0;
    float leaderYaw = 0;
    float partnerYaw = 0;
};
SnowballAim AimSnowball(const plat::D3DXVECTOR3& leader, const plat::D3DXVECTOR3& partner);
// The flight time of a distance: 8 ms a unit, at most 1000 ms.
int32_t FlightTime(int32_t distance);
// Where the flying snowball is `elapsed` ms into a flight of `flight` ms from `from` to `to`, and
// its scale; false once the flight has ended (1100 ms after the hit).
struct SnowballFrame {
    enum Phase { Flying, Hit, Over } phase = Over;
    plat::D3DXVECTOR3 at{0, 0, 0};
    float scale = 0;
};
SnowballFrame SnowballAt(uint32_t elapsed, int32_t flight, const plat::D3DXVECTOR3& from,
                         const plat::D3DXVECTOR3& to, bool returning);

// The partner's x beside a leader at `leaderX` for the row; false: the partner is not moved
// (row 17) or stands on the stage spot (rows 18 and 19).
bool PartnerX(int row, bool partnerMale, float leaderX, float& x);
// The room the leader makes for the partner: d units to the right.
float LeaderGap(int row);
// The fixed place of a leader with no walkable ground beside it, by how many pairs already stand
// on the fixed places; false from three on.
bool LeaderFallback(int row, int pairsThere, plat::D3DXVECTOR3& at);

// The motion a role plays for the row: group and index (role 1 leader, 2 partner); false for none.
struct PairMotion {
    int group = 0;
    uint32_t index = 0;
    bool blend = false;
};
bool MotionFor(int row, int role, bool leaderMale, bool partnerMale, PairMotion& out);

// What the waiting room keeps of the pair motions: the own invitation, the question an invited
// player answers, the motion being staged and the snowball's flight.
struct RoomState {
    // The own invitation waits for its answer; every invitation meanwhile is refused.
    uint8_t inviteOutstanding = 0;
    int32_t inviteTarget = -1;
    // The last invitation received and the one the open question asks about.
    std::string inviteFrom;
    uint8_t inviteFromPlace = 0;
    uint32_t inviteCard = 0;
    uint8_t inviteSub = 0;
    uint8_t questionOpen = 0;
    uint8_t questionPlace = 0;
    uint32_t questionCard = 0;
    uint8_t questionSub = 1;
    // The motion last started.
    uint32_t startCard = 0;
    uint8_t startSub = 1;
    int32_t row = 0;
    // The snowball's flight (local clock).
    uint8_t snowballActive = 0;
    uint8_t snowballReturn = 0;
    uint32_t snowballStart = 0xFFFFFFFFu;
    int32_t snowballTime = 0;
    plat::D3DXVECTOR3 snowballFrom{0, 0, 0};
    plat::D3DXVECTOR3 snowballTo{0, 0, 0};
    C3DEft snowballEffect;
    // The posed flags of the characters when the dialog last opened.
    int32_t posedSnapshot[16] = {};
};

}  // namespace room_pair
