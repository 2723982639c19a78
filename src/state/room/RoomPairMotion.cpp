// The pair motions of the waiting room: the motion table, the invitation a player receives and
// answers, the answer to the own invitation, the staging of an accepted motion on the two
// characters (turned, placed, their ride poses put aside, the dancers linked), the snowball that
// flies between them, and the dialog in which a player picks a motion and a partner.
#include "state/room/RoomPairMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "platform/core/Gbk.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/room/InterMotionDlg.h"
#include "state/room/StateRoom.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

using PairRule = room_pair::Rule;

// One text shared by rows 9 to 14, which differ only in name and card.
constexpr const char* kPairDanceText = "男女玩家在等待房间内将展现一段令人赞叹的性感舞蹈";

// The index in this table is the row number used everywhere else: the dialog adds its list items
// in this order, and PartnerX, LeaderGap, MotionFor and the start handler test for literal rows
// such as 5, 7 or 15. A row inserted in the middle shifts the placements and motions of all that
// follow and also needs new bases in kPairCardBases.
const room_pair::Row kPairRows[room_pair::ROWS] = {
    {"贴面舞步", 101181, 1, PairRule::Opposite, "男女互相搂着对方的腰部，女方头放在男方胸口。轻轻地慢摇", nullptr},
    {"乖乖听话", 101181, 2, PairRule::Opposite, "女方微微低着头，男方在对方头上轻轻的摸2下，女方头部微微摇动",
     "男方微微低着头，女方在对方头上轻轻的摸2下，男方头部微微摇动"},
    {"激情拥抱", 101181, 3, PairRule::Opposite,
     "男方冲过去抱起女方（面对面），女方双腿胯在男方腰部，男方双手托在臀部。旋转几圈",
     "女方跳起抱住男方（面对面），双脚跨在男方腰部，男方双手托在臀部。旋转几圈"},
    {"嘻哈", 101182, 1, PairRule::None, "两人上前一步握住对方的手，之后互相拉一下撞向对方，肩膀和肩膀相撞之后分开", nullptr},
    {"友好拥抱", 101182, 2, PairRule::None, "两人上前一步走，互相搭肩拥抱，拥抱时拍拍对方", nullptr},
    {"双手击掌", 101182, 3, PairRule::None, "两人站立向前走一步，双手互相击掌，做出庆祝的动作", nullptr},
    {"顶牛牛", 101180, 1, PairRule::None, "两人头顶着头，双手放在背上，在原地转2圈", nullptr},
    {"扛起", 101180, 2, PairRule::MaleInviter, "将对方扛起来，旋转三圈后放下", nullptr},
    {"不倒翁", 101180, 3, PairRule::None, "站在对方面前，用手指一推，对方玩家脚钉在地上不动，上身象不倒翁一样摇来摇去", nullptr},
    {"性感双人舞1", 101190, 1, PairRule::Opposite, kPairDanceText, nullptr},
    {"性感双人舞2", 101191, 1, PairRule::Opposite, kPairDanceText, nullptr},
    {"性感双人舞3", 101192, 1, PairRule::Opposite, kPairDanceText, nullptr},
    {"性感双人舞4", 101195, 1, PairRule::Opposite, kPairDanceText, nullptr},
    {"性感双人舞5", 101196, 1, PairRule::Opposite, kPairDanceText, nullptr},
    {"性感双人舞6", 101197, 1, PairRule::Opposite, kPairDanceText, nullptr},
    {"野蛮动作", 100894, 1, PairRule::Opposite, "男生和女生将会播放一段野蛮风格甜蜜的动作", nullptr},
    {"甜蜜调皮", 100893, 1, PairRule::Opposite, "男生和女生将会播放一段调皮风格的甜蜜动作", nullptr},
    {"打雪仗", 101255, 1, PairRule::None, "打雪仗", nullptr},
    {"就是欺负你", 101291, 1, PairRule::Opposite, "就是欺负你", nullptr},
    {"你最漂亮", 101292, 1, PairRule::Opposite, "你最漂亮", nullptr},
};

// Each card's first row; its sub-motions follow it.
struct PairCardBase {
    uint32_t card;
    // One less than the index of the card's first row, because sub counts from 1. Card 101182 has
    // base 2, so its sub 1 lands on row 3 and its sub 3 on row 5.
    int base;
};
// These bases must move together with kPairRows. RowOf compares the card of the row it reaches, so
// a base that lands on another card's row makes the motion unknown instead of playing the wrong
// one.
constexpr PairCardBase kPairCardBases[] = {
    {101181, -1}, {101182, 2},  {101180, 5},  {101190, 8},  {101191, 9},  {101192, 10}, {101195, 11},
    {101196, 12}, {101197, 13}, {100894, 14}, {100893, 15}, {101255, 16}, {101291, 17}, {101292, 18},
};

// The indexes are not checked, so the array passed in must reach the highest one listed.
bool PairFlag(const uint8_t* flags, std::initializer_list<int> which) {
    for (int f : which)
        if (flags[f]) return true;
    return false;
}

// The factor is 180 / 3.14, about 57.32, so a result differs slightly from one made with a more
// exact pi.
constexpr float kPairRadToDeg = 180.0f * 0.3184713375796178f;

// A null text is shown as an empty one.
void PairBox(const char* text) { social::ShowBox(social::kBoxNotice, text ? text : ""); }

}  // namespace

namespace room_pair {

const char* const kBusyText = "当前状态不能做交互动作！";
const char* const kTransformedText = "对不起，不能在变身的时候做其他动作！";

// An index outside the table yields row 0, so the reference is always valid. A caller that must
// tell an unknown motion apart has to test RowOf for NO_ROW first.
const Row& RowAt(int row) { return kPairRows[row >= 0 && row < ROWS ? row : 0]; }

// Turns the card and sub sent over the network into a table row. For card 101182, sub 2 gives 2 +
// 2 = row 4. Sub 4 gives row 6, which belongs to card 101180, and sub 0 gives row 2, which belongs
// to 101181, so both return NO_ROW.
int RowOf(uint32_t card, uint8_t sub) {
    for (const PairCardBase& c : kPairCardBases) {
        if (c.card != card) continue;
        const int row = c.base + sub;
        // A sub-motion the card does not have names another card's row: none.
        return row >= 0 && row < ROWS && kPairRows[row].card == card ? row : NO_ROW;
    }
    return NO_ROW;
}

// Only some rows have a separate female text. For the others a female player gets the male text,
// so the result is null only if maleText is.
const char* Description(int row, bool male) {
    const Row& r = RowAt(row);
    return !male && r.femaleText ? r.femaleText : r.maleText;
}

// A card counts as equipped wherever the record holds its id: in one of the slot arrays, in one of
// the plain id lists, or as the extra item. The generic lambdas let arrays of different lengths
// share one search. A new place where such a card may sit has to be added to the return
// expression, or its motions stay grey in the dialog.
bool CardEquipped(const CPlayerInfo& record, uint32_t card) {
    const auto id = static_cast<int32_t>(card);
    auto inSlots = [id](const auto& slots) {
        for (const ItemUseSlot& slot : slots)
            if (slot.itemId == id) return true;
        return false;
    };
    auto inIds = [id](const auto& ids) {
        for (int32_t v : ids)
            if (v == id) return true;
        return false;
    };
    return inSlots(record.useSlots) || inSlots(record.spareSlots) || inSlots(record.useSlots2) ||
           inSlots(record.useSlots3) || inSlots(record.keptSlots) || inIds(record.kindItems29) ||
           inIds(record.kindItems33) || inIds(record.kindItems37) || inIds(record.kindItems39) ||
           inIds(record.kindItems56) || inIds(record.kindItems67) || record.avatarExtraItem == id;
}

// Null means nothing stands in the way. With several flags set only the first match is reported,
// so the player learns of the next prop on the next try.
const char* InviterPropRefusal(const uint8_t* flags) {
    if (flags[9]) return "请卸下筋斗云之后，再做交互动作！";
    if (PairFlag(flags, {11, 12, 22})) return "请卸下吊篮之后，再做交互动作！";
    if (flags[10]) return "请卸下扫把之后，再做交互动作！";
    if (flags[29]) return "请卸下跷跷板之后，再做交互动作！";
    return nullptr;
}

// Applied to the chosen partner before an invitation is sent. It tests more flags than
// InviterPropRefusal: 13, 14, 18, 19 and 20 block a partner here but not the inviter.
const char* TargetPropRefusal(const uint8_t* flags) {
    if (flags[9]) return "该玩家装备了筋斗云，不能邀请该玩家做交互动作！";
    if (PairFlag(flags, {11, 12, 22})) return "请卸下吊篮之后，再做交互动作！";
    if (flags[10]) return "该玩家装备了扫把，不能邀请该玩家做交互动作！";
    if (PairFlag(flags, {29, 19, 18, 20, 14, 13})) return "该玩家装备了跷跷板，不能邀请该玩家做交互动作！";
    return nullptr;
}

// Applied by the invited player's client to its own record when the invitation arrives. Flags 24
// to 27 and 30 are tested here and in neither of the other two checks, so an invitation can pass
// the inviter's dialog and still be refused on arrival.
const char* InvitedPropRefusal(const uint8_t* flags) {
    if (PairFlag(flags, {11, 12, 22})) return "请卸下吊篮之后，再做交互动作！";
    if (flags[10]) return "请卸下扫把之后，再做交互动作！";
    if (flags[9]) return "请卸下筋斗云之后，再做交互动作！";
    if (flags[29]) return "请卸下跷跷板之后，再做交互动作！";
    if (PairFlag(flags, {24, 25, 26})) return "请卸下坐骑后再做交互动作";
    if (flags[27]) return "请卸下尾巴后再做交互动作";
    if (flags[30]) return "请卸下气球之后，再做交互动作！";
    return nullptr;
}

namespace {

// Limits a received name to the length a record's name field can hold beside its terminator, since
// these names are later compared with the names in the records.
std::string PairName(const std::string& text) { return plat::CutGbk(text, sizeof(PlayerRecordFields::name) - 1); }

}  // namespace

// Fills a local copy and assigns it at the end, so out keeps its old content when the message is
// damaged. ReadInvite and ReadStart work the same way.
bool ReadAck(plat::CMsg& msg, Ack& out) {
    Ack ack;
    msg >> ack.result;
    if (msg.IsBad()) return false;
    // The other fields are read only for result 0. With any other result they keep the defaults of
    // Ack, so a caller must look at result before using them.
    if (ack.result == 0) {
        msg >> ack.name >> ack.answer >> ack.card >> ack.sub >> ack.place;
        if (msg.IsBad()) return false;
        ack.name = PairName(ack.name);
    }
    out = ack;
    return true;
}

// The place comes before card and sub here, while ReadAck takes it last. The order of the reads is
// the message layout and cannot be rearranged.
bool ReadInvite(plat::CMsg& msg, Invite& out) {
    Invite invite;
    msg >> invite.name >> invite.place >> invite.card >> invite.sub;
    if (msg.IsBad()) return false;
    invite.name = PairName(invite.name);
    out = invite;
    return true;
}

bool ReadStart(plat::CMsg& msg, Start& out) {
    Start start;
    msg >> start.leader >> start.partner >> start.card >> start.sub;
    if (msg.IsBad()) return false;
    start.leader = PairName(start.leader);
    start.partner = PairName(start.partner);
    out = start;
    return true;
}

// The order of the writes is the message layout: place, name, card, sub.
void SendInvite(uint8_t place, const std::string& name, uint32_t card, uint8_t sub) {
    plat::CMsg msg(MSG_INVITE_REQ);
    msg << place << name << card << sub;
    SendToServer(msg, 1);
}

// An answer of 1 accepts and 0 refuses. Card and sub repeat those of the invitation being
// answered, and the own place goes last.
void SendReply(uint8_t answer, uint8_t inviterPlace, uint32_t card, uint8_t sub, uint8_t ownPlace) {
    plat::CMsg msg(MSG_REPLY_REQ);
    msg << answer << inviterPlace << card << sub << ownPlace;
    SendToServer(msg, 0);
}

// Returns false and leaves yaw alone for cards that prescribe no direction, such as the snowball
// and cards 101291 and 101292. For 100893 and 100894 the two sexes get opposite signs and so face
// each other; for the others both characters get the same yaw.
bool CardFacing(uint32_t card, bool male, float& yaw) {
    switch (card) {
    case 100893: yaw = male ? 90.0f : -90.0f; return true;
    case 100894: yaw = male ? -90.0f : 90.0f; return true;
    case 101180: case 101181: case 101182: yaw = 270.0f; return true;
    case 101190: case 101191: case 101192: case 101195: case 101196: case 101197: yaw = 0.0f; return true;
    default: return false;
    }
}

bool LinksDancers(uint32_t card) {
    switch (card) {
    case 101190: case 101191: case 101192: case 101195: case 101196: case 101197: case SNOWBALL_CARD: return true;
    default: return false;
    }
}

SnowballAim AimSnowball(const plat::D3DXVECTOR3& leader, const plat::D3DXVECTOR3& partner) {
    SnowballAim aim;
    const float dx = leader.x - partner.x, dy = leader.y - partner.y, dz = leader.z - partner.z;
    // The distance takes x and the height, as the thrower always has.
    aim.distance = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
    // Two on one spot have no direction: the turn is 0.
    const float r = aim.distance == 0 ? 0.0f : std::fabs(dx) / static_cast<float>(aim.distance);
    const float a = std::sin(r) * kPairRadToDeg;
    if (dx > 0 && dz > 0) aim = {aim.distance, 90 - a, a + 180};
    else if (dx > 0) aim = {aim.distance, 180 - a, 360 - a};
    else if (dz > 0) aim = {aim.distance, 360 - a, 180 - a};
    else aim = {aim.distance, a + 180, a};
    return aim;
}

// Eight time units for each unit of distance, at most 1000. A distance of 60 gives 480, and the
// limit is reached from 125 on.
int32_t FlightTime(int32_t distance) { return distance == 0 ? 0 : std::min(distance * 8, 1000); }

// Maps the time since the throw to a phase and an offset. With a flight of 480 the ball is Flying
// while elapsed is below 380, shows the Hit from 380 to 1579, and is Over from 1580. A flight of
// 100 or less is not shortened by 100, and a flight of 0 starts directly with the Hit.
SnowballFrame SnowballAt(uint32_t elapsed, int32_t flight, const plat::D3DXVECTOR3& from,
                         const plat::D3DXVECTOR3& to, bool returning) {
    SnowballFrame frame;
    const auto d = static_cast<uint32_t>(std::max(flight, 0));
    const uint32_t e = d > 100 ? d - 100 : d;
    const plat::D3DXVECTOR3 span = to - from;
    const plat::D3DXVECTOR3 lift(0, 26, 0);
    if (elapsed < e) {
        // No division by zero can occur: when d is 0, e is 0 as well and this branch is not
        // entered. For flights above 100, part stops short of 1 because the hit begins 100 early.
        const float part = static_cast<float>(elapsed) / static_cast<float>(d);
        frame.phase = SnowballFrame::Flying;
        // The offset is relative, not a point in the room. Outgoing, it runs from minus the span
        // towards zero; returning, from zero towards the span. At elapsed 240 of 480 that is minus
        // half the span or plus half of it, raised by 26.
        frame.at = (returning ? span * part : span * part - span) + lift;
        frame.scale = returning ? -4.0f : 6.0f;
    } else if (elapsed >= d && elapsed - d >= 1100) {
        // The test for elapsed >= d comes first because the subtraction is unsigned. Between e and
        // d it would wrap to a huge number and end the throw before the hit is shown.
        frame.phase = SnowballFrame::Over;
    } else {
        // The hit shows where the flight was heading: zero offset for the outgoing ball, the full
        // span for the returning one.
        frame.phase = SnowballFrame::Hit;
        frame.at = returning ? span + lift : lift;
        frame.scale = 16.0f;
    }
    return frame;
}

// Places the partner beside a leader who already stands in the final spot. In row 15 with the
// leader at x 100, a male partner goes to 72 and a female one to 128; row 16 has the sides
// reversed. Rows 17 to 19 return false and leave x alone: the snowball partner stays put, and the
// start handler moves the other two itself.
bool PartnerX(int row, bool partnerMale, float leaderX, float& x) {
    if (row == 0) x = leaderX + 42;
    else if (row >= 1 && row <= 8) x = leaderX + 36;
    else if (row >= 9 && row <= 14) x = leaderX + 2;
    else if (row == 15) x = partnerMale ? leaderX - 28 : leaderX + 28;
    else if (row == 16) x = partnerMale ? leaderX + 40 : leaderX - 40;
    else return false;
    return true;
}

// For rows 0 to 8 this equals the offset PartnerX uses, so PlacePairLeader can test the very spot
// the partner will get. If one of the two changes, the other has to follow.
float LeaderGap(int row) { return row == 0 ? 42.0f : 36.0f; }

// Three fixed spots, chosen by the number of characters PlacePairLeader counted. For a count of 3
// or more it returns false and leaves at unchanged.
bool LeaderFallback(int row, int pairsThere, plat::D3DXVECTOR3& at) {
    const bool first = row == 0;
    switch (pairsThere) {
    case 0: at = plat::D3DXVECTOR3(first ? -72.0f : -66.0f, 1, -112); return true;
    case 1: at = plat::D3DXVECTOR3(first ? -42.0f : -46.0f, 1, -92); return true;
    case 2: at = plat::D3DXVECTOR3(first ? -92.0f : -86.0f, 1, -112); return true;
    default: return false;
    }
}

// Picks the motion group and the index within it for one of the two; role 1 is the leader and any
// other value the partner. In row 4 a mixed pair gets group 90 with index 2 for the leader and 3
// for the partner, a pair of one sex 0 and 1. An unknown row returns false without touching out.
bool MotionFor(int row, int role, bool leaderMale, bool partnerMale, PairMotion& out) {
    const bool leader = role == 1, same = leaderMale == partnerMale;
    PairMotion m;
    if (row >= 0 && row <= 2) {
        m = {86 + row, leader ? 0u : 1u, false};
    } else if (row == 3 || row == 4 || row == 5 || row == 6 || row == 8) {
        m = {86 + row, leader ? (same ? 0u : 2u) : (same ? 1u : 3u), false};
    } else if (row == 7) {
        // The partner's index follows the partner's own sex here and not whether the pair is
        // mixed: 1 for a male, 0 for a female.
        m = {93, leader ? (same ? 0u : 2u) : (partnerMale ? 1u : 0u), false};
    } else if (row >= 9 && row <= 14) {
        m = {86 + row, 0, false};
    } else if (row == 15 || row == 16) {
        m = {row == 15 ? 40 : 39, 0, true};
    } else if (row == 17) {
        // The only row in which the two play different groups.
        m = {leader ? 113 : 112, 0, true};
    } else if (row == 18 || row == 19) {
        m = {row == 18 ? 128 : 129, 0, false};
    } else {
        return false;
    }
    out = m;
    return true;
}

}  // namespace room_pair

// --- the room's side ---------------------------------------------------------------------------

namespace {

// Null when there is no player manager, and also when the manager has no own player, so callers
// have to test it.
const CPlayerInfo* PairOwnRecord() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// The ten actor states a pair motion puts aside: costume, then the nine ride poses, in the order
// of the saved arrays (the record flags F0, F9, F3, F2, F29, F24, F25, F26, F27, F30).
constexpr int kPairSavedFlags[10] = {0, 1, 23, 24, 21, 16, 17, 18, 19, 22};

}  // namespace

// True means the message was one of these three, even if its handler dropped it as damaged. False
// leaves it to the caller.
bool CStateRoom::DispatchPairMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case room_pair::MSG_INVITE_ACK: OnInterMotionAck(msg); return true;
    case room_pair::MSG_INVITE_NTF: OnInterMotionNtf(msg); return true;
    case room_pair::MSG_START_NTF: OnInterMotionStartNtf(msg); return true;
    default: return false;
    }
}

void CStateRoom::OnInterMotionButton() {
    if (HelpBlockerOpen()) return;
    if (m_bTransformRunning) {
        PairBox("对不起，有玩家正在做其他动作！");
        return;
    }
    DeleteDialog(DLG_INTER_MOTION);
    // The dialog works from a snapshot of who is posing at this moment. Someone who starts a
    // motion while it is open stays on its list.
    for (int p = 0; p < PLACES; ++p)
        if (const CAvatarActor* actor = GetPlaceActor(p)) m_pair.posedSnapshot[p] = actor->posing;
    auto* dialog = new CInterMotionDlg(m_pair.posedSnapshot, PLACES, m_popTargetName);
    // The dialog calls this when an invitation goes out. The weak pointer tells whether the room
    // still exists, so that this is not touched after the room is gone. The two fields it sets
    // make OnInterMotionNtf refuse incoming invitations until an answer arrives or
    // ForgetPairInvite clears them.
    dialog->SetInviteSent([guard = std::weak_ptr<int>(m_dropBoxGuard), this](uint8_t place) {
        if (guard.expired()) return;
        m_pair.inviteOutstanding = 1;
        m_pair.inviteTarget = place;
    });
    OpenDialog(DLG_INTER_MOTION, dialog);
}

void CStateRoom::OnInterMotionAck(CMsg& msg) {
    room_pair::Ack ack;
    if (!room_pair::ReadAck(msg, ack)) {
        LOG_WARNING("CStateRoom::OnInterMotionAck", "damaged pair-motion answer dropped");
        return;
    }
    // Any answer ends the own invitation: one left waiting would refuse every later one.
    m_pair.inviteOutstanding = 0;
    m_pair.inviteTarget = -1;
    // Result 0 means the invitation was delivered and ack.answer counts. Codes without a text end
    // the invitation silently.
    switch (ack.result) {
    case 0: break;
    case -1: PairBox("该卡片未装备"); return;
    case -2: PairBox("未找到该玩家"); return;
    case -3: PairBox("玩家昵称不符"); return;
    default: return;
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    // Only a refusal is reported here; an acceptance shows itself through the separate start
    // message. The name is taken from the seat, which may have emptied in the meantime, hence the
    // null test.
    if (ack.answer == 0 && room && ack.place < PLACES && room->seatPlayers[ack.place])
        PairBox(("玩家" + std::string(room->seatPlayers[ack.place]->name) + "已经拒绝您的请求").c_str());
}

void CStateRoom::OnInterMotionNtf(CMsg& msg) {
    room_pair::Invite invite;
    if (!room_pair::ReadInvite(msg, invite)) {
        LOG_WARNING("CStateRoom::OnInterMotionNtf", "damaged pair-motion invitation dropped");
        return;
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // A new invitation begins with the outgoing throw again, whatever the last snowball left
    // behind.
    m_pair.snowballReturn = 0;
    // Stored before any check, because both the refusal below and the later OnInterMotionAnswer
    // build their reply from these fields.
    m_pair.inviteFrom = invite.name;
    m_pair.inviteFromPlace = invite.place;
    m_pair.inviteCard = invite.card;
    m_pair.inviteSub = invite.sub;
    const uint8_t own = room->ownSeat;
    // Every path that does not ask the player ends here, so the inviter gets an answer of 0 and is
    // not left waiting. A null text refuses without telling the own player.
    auto refuse = [&](const char* text) {
        room_pair::SendReply(0, m_pair.inviteFromPlace, m_pair.inviteCard, m_pair.inviteSub, own);
        if (text) PairBox(text);
    };
    // While the own invitation waits for its answer, incoming ones are refused without a box. Two
    // players who invite each other at the same moment therefore both get a refusal.
    if (m_pair.inviteOutstanding) {
        refuse(nullptr);
        m_pair.questionOpen = 0;
        return;
    }
    const CAvatarActor* ownActor = GetPlaceActor(own);
    // A place from SEATS upwards is no play seat and cannot take part. This test also has to come
    // before own is used as an index into seatPlayers.
    if (own >= SEATS || (ownActor && ownActor->posing)) return refuse(room_pair::kBusyText);
    if (const CPlayerInfo* record = room->seatPlayers[own])
        if (const char* text = room_pair::InvitedPropRefusal(record->itemFlags)) return refuse(text);
    // A card the table does not know has no motion to ask about.
    const int row = room_pair::RowOf(invite.card, invite.sub);
    if (row == room_pair::NO_ROW) {
        LOG_WARNING("CStateRoom::OnInterMotionNtf", "invitation to an unknown pair motion refused");
        return refuse(nullptr);
    }
    // A newer invitation replaces the open question, and the earlier inviter is sent a refusal.
    // The invite fields already hold the new invitation at this point, so only the question fields
    // still name the earlier one.
    if (m_pair.questionOpen) {
        room_pair::SendReply(0, m_pair.questionPlace, m_pair.questionCard, m_pair.questionSub, own);
        m_pair.questionOpen = 0;
    }
    m_pair.questionOpen = 1;
    m_pair.questionPlace = invite.place;
    m_pair.questionCard = invite.card;
    m_pair.questionSub = invite.sub;
    if (m_pPlayerMenu) m_pPlayerMenu->Show(false);
    // The inviter's name is shown as it came, never used as a format.
    const std::string question = invite.name + social::Format("邀请您播放%s交互动作,您是否愿意？", room_pair::RowAt(row).name);
    social::AskBox(social::kBoxYesNo, question, m_dropBoxGuard, [this](int button) { OnInterMotionAnswer(button); });
}

// Any button other than yes counts as a refusal. The reply goes out even without a room, with
// NO_PLACE as the own place.
void CStateRoom::OnInterMotionAnswer(int button) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t own = room ? room->ownSeat : NO_PLACE;
    room_pair::SendReply(button == social::kAnswerYes ? 1 : 0, m_pair.inviteFromPlace, m_pair.inviteCard,
                         m_pair.inviteSub, own);
    m_pair.questionOpen = 0;
}

// Drops the own invitation if it was addressed to this place; other places leave it alone. Without
// this, an invitation that never gets an answer would keep OnInterMotionNtf refusing everyone.
void CStateRoom::ForgetPairInvite(uint8_t place) {
    if (m_pair.inviteOutstanding && m_pair.inviteTarget == place) {
        m_pair.inviteOutstanding = 0;
        m_pair.inviteTarget = -1;
    }
}

// An unknown motion leaves the previous row in place, so a caller must test RowOf itself if it is
// not to stage the old one.
void CStateRoom::SetPairMotionRow(uint32_t card, uint8_t sub) {
    const int row = room_pair::RowOf(card, sub);
    if (row != room_pair::NO_ROW) m_pair.row = row;
}

// Links in one direction only. The start handler calls it once for each dancer with the places
// swapped, so that each points to the other.
void CStateRoom::LinkPairDancers(uint32_t card, uint8_t place, uint8_t partner) {
    if (!room_pair::LinksDancers(card) || place >= PLACES || partner >= PLACES) return;
    m_dancePartner[place] = partner;
    if (CAvatarActor* actor = GetPlaceActor(place)) actor->SetWalking();
}

void CStateRoom::SetPairFacing(uint32_t card, uint8_t place) {
    CAvatarActor* actor = GetPlaceActor(place);
    float yaw = 0;
    // Cards without a prescribed direction leave the actor's yaw as it is.
    if (actor && room_pair::CardFacing(card, actor->male != 0, yaw)) actor->yaw = yaw;
}

// The partner comes first in the parameters and the leader second. One call turns both characters.
// The start handler calls it once for each of them; since a snowball pair is not moved in between,
// the second call gives the same result.
void CStateRoom::FaceSnowballPair(uint8_t partner, uint8_t leader) {
    CAvatarActor* lead = GetPlaceActor(leader);
    CAvatarActor* other = GetPlaceActor(partner);
    if (!lead || !other) return;
    m_pair.snowballFrom = lead->position;
    m_pair.snowballTo = other->position;
    const room_pair::SnowballAim aim = room_pair::AimSnowball(lead->position, other->position);
    // This holds the distance only for a moment: the start handler converts it with FlightTime
    // before StepSnowball reads it as a duration.
    m_pair.snowballTime = aim.distance;
    lead->yaw = aim.leaderYaw;
    other->yaw = aim.partnerYaw;
    m_pair.snowballEffect.Play(room_pair::SNOWBALL_FLY_EFFECT, 2, 2);
}

// Finds ground for both. The ground test judges the actor's current position, so the leader is
// moved onto each spot to try it. In row 0 with the leader at x 100, the partner's spot 142 is
// tried first. If it is walkable the leader returns to 100; if not, the leader moves to 58 and the
// partner later lands on 100, where the leader stood.
void CStateRoom::PlacePairLeader(uint8_t place, int row) {
    CAvatarActor* actor = GetPlaceActor(place);
    if (!actor) return;
    // A copy, since every SetPosition below changes the actor's own position.
    const plat::D3DXVECTOR3 at = actor->position;
    const float d = room_pair::LeaderGap(row);
    actor->SetPosition(at.x + d, at.y, at.z);
    if (actor->IsOnWalkableGround()) {
        actor->SetPosition(at.x, at.y, at.z);
        return;
    }
    // The spot to the left is tried at the same depth, then 20 further and 20 nearer in z. The
    // first walkable one is kept.
    for (float dz : {0.0f, 20.0f, -20.0f}) {
        actor->SetPosition(at.x - d, at.y, at.z + dz);
        if (actor->IsOnWalkableGround()) return;
    }
    int pairs = 0;
    for (int s = 0; s < SEATS; ++s) {
        const CAvatarActor* other = GetPlaceActor(s);
        if (!other || !other->IsInPairAction()) continue;
        const float x = other->position.x;
        if (x == -72.0f || x == -66.0f || x == -42.0f || x == -36.0f) ++pairs;
    }
    // With no fixed spot left, the leader stays on the last one tried: d to the left and z lower
    // by 20.
    plat::D3DXVECTOR3 fixed;
    if (room_pair::LeaderFallback(row, pairs, fixed)) actor->SetPosition(fixed.x, fixed.y, fixed.z);
}

// Both sexes are needed because the index can depend on whether the pair is mixed, while the
// library is asked for the motion of the sex of the one who plays it. Without an avatar, a motion
// library or a matching resource nothing is played.
void CStateRoom::PlayPairMotion(uint8_t place, bool leaderMale, bool partnerMale, int row, int role) {
    CAvatar* avatar = GetPlaceAvatar(place);
    room_pair::PairMotion motion;
    if (!avatar || !g_pMotionLib || !room_pair::MotionFor(row, role, leaderMale, partnerMale, motion)) return;
    const bool male = role == 1 ? leaderMale : partnerMale;
    if (CMotionResource* resource = g_pMotionLib->GetMotion(motion.group, motion.index, male ? 1 : 0))
        avatar->PlayMotion(resource, 0, motion.blend ? 1 : 0, 0, 0, -1, -1);
}

void CStateRoom::PutPairStatesAside(uint8_t place, bool costumeToo) {
    CAvatarActor* actor = GetPlaceActor(place);
    if (!actor) return;
    // The costume state is cleared without a copy being made here, unlike the nine ride states
    // below.
    if (costumeToo) actor->rideFlags[kPairSavedFlags[0]] = 0;
    for (int k = 1; k < 10; ++k) {
        uint8_t& state = actor->rideFlags[kPairSavedFlags[k]];
        // States already 0 are skipped, so a second call for the same place does not overwrite a
        // saved copy with 0.
        if (!state) continue;
        m_pairStateCopies[static_cast<size_t>(k)][place] = state;
        state = 0;
    }
}

// Stages an accepted motion on every client in the room, not just those of the two players. The
// leader is finished before the partner, because the partner's position is computed from where the
// leader ends up.
void CStateRoom::OnInterMotionStartNtf(CMsg& msg) {
    room_pair::Start start;
    if (!room_pair::ReadStart(msg, start)) {
        LOG_WARNING("CStateRoom::OnInterMotionStartNtf", "damaged pair-motion start dropped");
        return;
    }
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    const int row = room_pair::RowOf(start.card, start.sub);
    const int leaderSeat = room->PlaySeatOfName(start.leader), partnerSeat = room->PlaySeatOfName(start.partner);
    // A motion the table does not have, or a name on no seat, stages nothing: the last motion is
    // never played again for it.
    if (row == room_pair::NO_ROW || leaderSeat < 0 || partnerSeat < 0 || leaderSeat == partnerSeat) {
        LOG_WARNING("CStateRoom::OnInterMotionStartNtf", "pair-motion start for an unknown motion or pair ignored");
        return;
    }
    const auto L = static_cast<uint8_t>(leaderSeat), P = static_cast<uint8_t>(partnerSeat);
    m_pair.startCard = start.card;
    m_pair.startSub = start.sub;
    const CPlayerInfo* own = PairOwnRecord();
    // The own player is recognised by name, so spectators of the motion see it without being
    // marked as taking part.
    const bool ownTakesPart = own && (start.leader == own->name || start.partner == own->name);
    CAvatarActor* lead = GetPlaceActor(L);
    CAvatarActor* partner = GetPlaceActor(P);
    // This has to stand before anything is changed: if either of the two is already in a motion
    // the whole start is dropped. Only the players concerned are told.
    if ((lead && lead->posing) || (partner && partner->posing)) {
        if (ownTakesPart) PairBox(room_pair::kBusyText);
        return;
    }
    SetPairMotionRow(start.card, start.sub);
    if (ownTakesPart) m_bOwnInPairMotion = 1;
    const int pairRow = m_pair.row;
    const CPlayerInfo* leaderRecord = room->seatPlayers[L];
    const CPlayerInfo* partnerRecord = room->seatPlayers[P];
    const bool leaderMale = leaderRecord->gender != 0, partnerMale = partnerRecord->gender != 0;
    const bool snowball = start.card == room_pair::SNOWBALL_CARD;

    if (lead && GetPlaceAvatar(L)) {
        if (lead->walking == 1) lead->HoldForPairAction();
        LinkPairDancers(start.card, L, P);
        // Saved before the facing below overwrites it.
        m_pairSavedYaw[L] = lead->yaw;
        if (snowball) FaceSnowballPair(P, L);
        else SetPairFacing(start.card, L);
        lead->posing = 1;
        // A snowball pair keeps its places, since the ball flies the real distance between them.
        if (!snowball) PlacePairLeader(L, pairRow);
        PutPairStatesAside(L, true);
        // In rows 15 and 16 a female leader takes over the partner's spot. With her at x 10 and
        // him at 50 in row 16, she moves to 50, and the partner step below then puts him at 50 +
        // 40 = 90.
        if ((pairRow == 15 || pairRow == 16) && !leaderMale && partner) {
            const plat::D3DXVECTOR3 a = lead->position, b = partner->position;
            lead->SetPosition(b.x, b.y, b.z);
            partner->SetPosition(a.x, a.y, a.z);
        }
        // Both characters of these rows go to the one stage spot. Their positions are saved before
        // the move, and m_stageSpot marks which places have a saved one.
        if (pairRow == 18 || pairRow == 19) {
            for (uint8_t q : {P, L}) {
                CAvatarActor* actor = GetPlaceActor(q);
                if (!actor) continue;
                actor->yaw = 0;
                m_stageSpot[q] = 1;
                m_stageSavedPos[q] = actor->position;
                actor->SetPosition(room_pair::STAGE_SPOT.x, room_pair::STAGE_SPOT.y, room_pair::STAGE_SPOT.z);
            }
        }
        // Only a female leader with a male partner gets here. It overrides the 270 that
        // SetPairFacing gave her, so it must stay after that call.
        if (pairRow == 5 && !leaderMale && leaderMale != partnerMale) lead->yaw = 90;
        lead->SetInPairAction(1);
        PlayPairMotion(L, leaderMale, partnerMale, pairRow, 1);
    }
    if (partner && GetPlaceAvatar(P)) {
        if (partner->walking == 1) partner->HoldForPairAction();
        m_pairSavedYaw[P] = partner->yaw;
        LinkPairDancers(start.card, P, L);
        if (snowball) FaceSnowballPair(P, L);
        else SetPairFacing(start.card, P);
        partner->posing = 1;
        PutPairStatesAside(P, false);
        // Without an actor for the leader, the partner is placed relative to its own position.
        const plat::D3DXVECTOR3 leaderAt = lead ? lead->position : partner->position;
        float x = 0;
        if (room_pair::PartnerX(pairRow, partnerMale, leaderAt.x, x)) {
            partner->SetPosition(x, leaderAt.y, leaderAt.z);
        } else if (pairRow == 18 || pairRow == 19) {
            for (CAvatarActor* actor : {partner, lead})
                if (actor)
                    actor->SetPosition(room_pair::STAGE_SPOT.x, room_pair::STAGE_SPOT.y, room_pair::STAGE_SPOT.z);
            // Leader first, partner second.
            m_stagePair = {L, P};
        }
        // PutPairStatesAside was called without the costume for the partner, so it is cleared
        // here, after the placing.
        partner->rideFlags[kPairSavedFlags[0]] = 0;
        partner->SetInPairAction(1);
        PlayPairMotion(P, leaderMale, partnerMale, pairRow, 2);
    }
    m_nPairPlaced = 1;
    if (pairRow == room_pair::SNOWBALL_ROW) {
        m_pair.snowballActive = 1;
        // From here on snowballTime is a duration. A distance of 60 stored by FaceSnowballPair
        // becomes 480.
        m_pair.snowballTime = room_pair::FlightTime(m_pair.snowballTime);
        m_pair.snowballStart = LocalNow();
        // All clients stage the throw, but only the leader's sends this request, so it is not
        // repeated for each player in the room.
        if (own && start.leader == own->name) SendToServer(CMsg(room_pair::MSG_SNOWBALL_START_REQ), 0);
    }
}

// Moves the ball on according to the clock and not by counting steps, so an irregular call rate
// does not change how long the flight lasts. Without an active throw it does nothing.
void CStateRoom::StepSnowball() {
    if (!m_pair.snowballActive) return;
    const uint32_t elapsed = LocalNow() - m_pair.snowballStart;
    const room_pair::SnowballFrame frame = room_pair::SnowballAt(elapsed, m_pair.snowballTime, m_pair.snowballFrom,
                                                                 m_pair.snowballTo, m_pair.snowballReturn != 0);
    C3DEft& effect = m_pair.snowballEffect;
    switch (frame.phase) {
    case room_pair::SnowballFrame::Flying:
        effect.SetTransform(frame.at.x, frame.at.y, frame.at.z, 0, 0, 0, frame.scale, frame.scale, frame.scale);
        return;
    case room_pair::SnowballFrame::Over:
        effect.Stop();
        m_pair.snowballActive = 0;
        m_pair.snowballStart = 0xFFFFFFFFu;
        // The next throw flies back: SnowballAt then runs the offset from zero to the span and
        // puts the hit at its far end.
        m_pair.snowballReturn = 1;
        return;
    case room_pair::SnowballFrame::Hit:
        effect.Stop();
        effect.Play(room_pair::SNOWBALL_HIT_EFFECT, 2, 2);
        effect.SetTransform(frame.at.x, frame.at.y, frame.at.z, 0, 0, 0, frame.scale, frame.scale, frame.scale);
        return;
    }
}


// --- the pair-motion dialog ---------------------------------------------------------------------
namespace {

// The dialog offers and searches only these seats. An own seat from this number upwards turns the
// invite button off.
constexpr int kInterMotionSeats = 6;

const CPlayerInfo* InterMotionOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

}  // namespace

CInterMotionDlg::CInterMotionDlg(const int32_t* posed, int count, const std::string& targetName)
    : m_targetName(targetName) {
    // At most 16 entries are copied, and a null array copies none. The dialog keeps its own copy
    // and does not follow later changes in the room.
    for (int i = 0; posed && i < count && i < 16; ++i) m_posed[i] = posed[i];
}

CInterMotionDlg::~CInterMotionDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Has to be called before Create, which reads the preset to fill the partner list and to decide
// whether inviting is possible. CheckInvite later uses this place and gender in place of those
// found on the seats.
void CInterMotionDlg::SetPresetPartner(const std::string& ownName, const std::string& partnerName,
                                       uint8_t partnerGender, int32_t partnerPlace) {
    m_bPreset = 1;
    m_ownName = ownName;
    m_partnerName = partnerName;
    m_byPartnerGender = partnerGender;
    m_nPartnerPlace = partnerPlace;
}

void CInterMotionDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    for (const char* hidden : {"Friend", "ShoppingMap"})
        if (Ctl2D::CCtlBase* control = FindControl(hidden)) control->Show(false);
    // Each cast gives null if the layout lacks the control or has another type under that name, so
    // every later use tests the pointer.
    m_pMotions = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("dongzuoitem"));
    m_pPlayerName = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PlayerName"));
    m_pExplain = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Explain"));
    m_pPlayers = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("playerlist"));
    m_pInvite = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("bt_yaoqing", this, &CInterMotionDlg::OnInvite));
    BindClick("bt_xiala", this, &CInterMotionDlg::OnToggleList);
    BindClick("bt_close", this, &CInterMotionDlg::OnCloseClick);
    if (m_pPlayerName) m_pPlayerName->Enable(true);
    if (m_pExplain) m_pExplain->Show(true);
    if (m_pPlayers) {
        m_pPlayers->Show(false);
        m_pPlayers->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CInterMotionDlg::OnPlayerPicked));
    }

    const CPlayerInfo* own = InterMotionOwn();
    if (m_pMotions) {
        m_pMotions->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CInterMotionDlg::OnMotionSelected));
        m_pMotions->DeleteAllItems();
    }
    // Items are added in table order to an emptied list, so a list position is also a table row.
    // CheckInvite and OnMotionSelected rely on that; sorting or filtering the list would need a
    // separate mapping.
    for (int row = 0; row < room_pair::ROWS; ++row) {
        const room_pair::Row& r = room_pair::RowAt(row);
        // Worked out once, when the dialog is created. A card equipped while it is open counts
        // only after it is opened again, and without an own record no row is usable.
        m_usable[row] = own && room_pair::CardEquipped(*own, r.card) ? 1 : 0;
        if (!m_pMotions) continue;
        const int32_t at = m_pMotions->AddItem(r.name);
        m_pMotions->EnableRow(at, true);
        // A row without its card stays selectable: inviting with it tells the player why not.
        if (!m_usable[row]) m_pMotions->SetItemColor(at, 0, GREY);
    }
    if (m_pExplain) m_pExplain->SetText(room_pair::Description(0, own && own->gender != 0));
    if (m_pMotions) m_pMotions->SetCurSel(0);

    // The partners on offer.
    m_candidates.clear();
    const CRoomInfo* room = CRoomInfo::Instance();
    bool inviteOff = false;
    // In this mode the seats are not consulted: the preset partner is the only one on offer, and
    // without a preset nobody can be invited.
    if (m_bLoveHouse) {
        if (m_bPreset && !m_partnerName.empty()) m_candidates.push_back(m_partnerName);
        inviteOff = !m_bPreset;
    } else if (!room || room->ownSeat >= kInterMotionSeats) {
        inviteOff = true;
    } else {
        for (int s = 0; s < kInterMotionSeats; ++s) {
            const CPlayerInfo* player = room->seatPlayers[s];
            // Leaves out the own seat and anyone who was posing when the snapshot was taken.
            if (player && s != room->ownSeat && m_posed[s] == 0) m_candidates.emplace_back(player->name);
        }
        inviteOff = m_candidates.empty();
    }
    if (m_pPlayers) {
        // The list keeps at least one button even when nobody is on offer.
        m_pPlayers->SetButtonCount(std::max<int32_t>(1, static_cast<int32_t>(m_candidates.size())));
        const auto& buttons = m_pPlayers->GetButtons();
        for (size_t i = 0; i < buttons.size() && i < m_candidates.size(); ++i) buttons[i]->SetText(m_candidates[i]);
    }
    if (inviteOff && m_pInvite) m_pInvite->Enable(false);
    if (!m_pPlayerName) return;
    if (m_bLoveHouse) {
        // The target name is filled in only if it is the preset partner, since no one else can be
        // invited here.
        if (m_bPreset && m_targetName == m_partnerName) m_pPlayerName->SetText(m_targetName.c_str());
    } else if (room && room->ownSeat < kInterMotionSeats) {
        // A menu opened on the own character leaves the name to the player.
        const CPlayerInfo* self = room->seatPlayers[room->ownSeat];
        if (!self || m_targetName != self->name) m_pPlayerName->SetText(m_targetName.c_str());
    }
}

void CInterMotionDlg::OnMotionSelected(Ctl2D::CCtlElement*, int32_t row) {
    // The list may report a position outside the table, such as -1 for no selection, and RowAt
    // would show the text of row 0 for it.
    if (row < 0 || row >= room_pair::ROWS || !m_pExplain) return;
    const CPlayerInfo* own = InterMotionOwn();
    m_pExplain->SetText(room_pair::Description(row, own && own->gender != 0));
}

void CInterMotionDlg::OnToggleList(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !m_pPlayers) return;
    m_pPlayers->Show(!m_pPlayers->IsShown());
}

void CInterMotionDlg::OnPlayerPicked(Ctl2D::CCtlElement*, uint32_t index) {
    if (!m_pPlayers) return;
    const auto& buttons = m_pPlayers->GetButtons();
    if (index < buttons.size() && m_pPlayerName) m_pPlayerName->SetText(buttons[index]->GetText().c_str());
    m_pPlayers->Show(false);
}

void CInterMotionDlg::OnCloseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

// Returns the text of the first check that fails, or null if the invitation may go out. The three
// outputs are written only in the null case. The order of the checks decides which message a
// player sees when several apply.
const char* CInterMotionDlg::CheckInvite(const std::string& text, uint8_t& place, uint32_t& card,
                                         uint8_t& sub) const {
    if (text.empty()) return "请先选择一位玩家与你一起播放动作吧";
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* target = nullptr;
    int targetPlace = NO_PLACE;
    for (int s = 0; room && s < kInterMotionSeats; ++s) {
        const CPlayerInfo* player = room->seatPlayers[s];
        if (!player || text != player->name) continue;
        // A transformKind of 255 means the player is not transformed.
        if (player->transformKind != 255) return room_pair::kTransformedText;
        if (!target) {
            target = player;
            targetPlace = s;
        }
    }
    // A name that matches no seat is not refused here: it goes on with gender 0 and NO_PLACE.
    uint8_t targetGender = target ? target->gender : 0;
    // The preset replaces what the seat search found, so the partner does not have to sit in this
    // room.
    if (m_bPreset) {
        targetPlace = m_nPartnerPlace;
        targetGender = m_byPartnerGender;
    }
    const int row = m_pMotions ? m_pMotions->GetCurSel() : -1;
    if (row < 0 || row >= room_pair::ROWS) return "请选择交互动作！";
    // Grey rows can still be selected, and this is where the player learns the reason.
    if (!m_usable[row]) return "请先装备交互动作卡，或去商城购买";
    const CPlayerInfo* own = InterMotionOwn();
    const uint8_t ownGender = own ? own->gender : 0;
    const room_pair::Row& r = room_pair::RowAt(row);
    // Gender 0 is female, and a missing own record counts as 0 too. Opposite compares the two
    // sexes, while MaleInviter looks at the inviter only and lets him choose a partner of either
    // sex.
    if (r.rule == room_pair::Rule::Opposite && ownGender == targetGender) return "同性玩家不能播放该动作，请邀请异性玩家吧！";
    if (r.rule == room_pair::Rule::MaleInviter && ownGender == 0) return "需男性玩家邀请，才可播放该动作！";
    if (own)
        if (const char* refusal = room_pair::InviterPropRefusal(own->itemFlags)) return refusal;
    // A preset place comes from outside, so it is checked against the seat range before it is used
    // as an index.
    const CPlayerInfo* atPlace =
        room && targetPlace >= 0 && targetPlace < CRoomInfo::SEAT_COUNT ? room->seatPlayers[targetPlace] : nullptr;
    if (atPlace)
        if (const char* refusal = room_pair::TargetPropRefusal(atPlace->itemFlags)) return refusal;
    place = static_cast<uint8_t>(targetPlace);
    card = r.card;
    sub = r.sub;
    return nullptr;
}

void CInterMotionDlg::OnInvite(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const std::string text = m_pPlayerName ? m_pPlayerName->GetText() : std::string();
    uint8_t place = 0, sub = 0;
    uint32_t card = 0;
    if (const char* refusal = CheckInvite(text, place, card, sub)) {
        social::ShowBox(social::kBoxNotice, refusal);
    } else {
        // The room is told before the message goes out, so the invitation is already marked as
        // outstanding when an answer or a crossing invitation comes in.
        if (m_inviteSent) m_inviteSent(place);
        room_pair::SendInvite(place, text, card, sub);
    }
    // The dialog closes after a refusal too; the player has to open it again for another try.
    Close();
}
