// The lines the local player confirms in the own name tag: pet words, pose words, prop words and
// expression codes become requests to the server before the line goes out as chat. Only the
// waiting room and the love house act on them.
#include "scene/AvatarActor.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "chat/ChatInputRules.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomKeywords.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/core/Gbk.h"
#include "platform/core/Rand.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"

namespace {

constexpr int kRoomState = 6;
constexpr int kLoveHouseState = 26;
// Holds back pose words only; prop words and expression codes do not look at it.
constexpr uint32_t kPosePauseMs = 8000;
constexpr uint16_t kPetActionReq = 11028;
constexpr uint16_t kActionReq = 3034;
constexpr uint16_t kTransformReq = 3040;
constexpr uint16_t kAction3Req = 3053;
constexpr uint16_t kAction2Req = 3038;
constexpr uint16_t kRoomChatReq = 3011;
constexpr uint16_t kHouseChatReq = 13066;

struct PropWord {
    const char* word;
    int32_t action;
};

// First match wins; letter case does not count.
constexpr PropWord kPropWords[] = {
    {"打", 0},       {"扁人", 0},      {"我打", 0},      {"打pp", 0},     {"帅", 1},        {"照照", 1},
    {"热", 2},       {"扇", 2},        {"HOT", 2},       {"吹", 3},       {"吹奏", 3},      {"吹笛子", 3},
    {"吹喇叭", 3},   {"新春快乐", 4},  {"拜年了", 4},    {"放烟火", 4},   {"擦灯", 5},      {"我爱你", 7},
    {"我喜欢你", 7}, {"I love you", 7}, {"魔法", 8},     {"法杖", 10},    {"糖果", 13},     {"甩葱", 14},
    {"鲜花", 16},    {"花瓣", 16},     {"走", 17},       {"go", 17},      {"僵尸", 18},     {"照妖", 19},
    {"臭美", 20},    {"打人", 21},     {"星座", 21},     {"12星座", 21},  {"星座守护", 21}, {"哈哈", 25},
    {"挖哈哈", 25},  {"呵呵", 25},     {"挖卡卡", 25},   {"活活", 25},    {"圣诞", 27},     {"圣诞树", 27},
    {"泡泡", 34},
};

// Says what must be worn for a prop word to work, one row per action, with separate lists by
// gender.
struct PropGate {
    int32_t action;
    // Index into wornItems. Most rows look at entry 4, but actions 17, 18 and 25 look at 5, 7 and
    // 1.
    int entry;
    std::vector<int32_t> male, female;
    // The love house's items; `houseSame` takes the room's, neither accepts none.
    std::vector<int32_t> houseMale, houseFemale;
    bool houseSame;
};

// Built on the first call and shared afterwards, so the returned reference stays valid between
// calls.
const std::vector<PropGate>& PropGates() {
    static const std::vector<PropGate> gates = {
        {0, 4, {4226, 11104, 15318, 20239, 20992, 21257, 21259, 21986, 21990},
         {4299, 11105, 15324, 20240, 20991, 21260, 21262, 21986, 21990}, {4226, 11104, 15318}, {4299, 11105, 15324},
         false},
        {1, 4, {4296}, {4220}, {}, {}, true},
        {2, 4, {5132}, {5130}, {}, {}, true},
        {3, 4, {11102, 20243, 20245}, {11103, 20244, 20246}, {11102}, {11103}, false},
        {4, 4, {12844}, {12826}, {}, {}, true},
        {5, 4, {15311}, {15310}, {}, {}, true},
        {7, 4, {12837, 12839}, {12841, 12843}, {}, {}, true},
        {8, 4, {15317, 15319}, {15323, 15325}, {}, {}, true},
        {10, 4, {15320, 15321}, {15326, 15327}, {}, {}, true},
        {13, 4, {16568, 22955}, {16565, 22958}, {16568}, {16565}, false},
        {14, 4, {17377}, {17378}, {}, {}, true},
        {16, 4, {18057}, {18061}, {}, {}, false},
        {17, 5, {18058}, {18062}, {}, {}, false},
        {18, 7, {18059}, {18063}, {}, {}, false},
        {19, 4, {18060}, {18064}, {}, {}, false},
        {20, 4, {18060}, {18064}, {}, {}, false},
        {21, 4, {20241}, {20242}, {}, {}, false},
        {25, 1, {20641}, {20643}, {}, {}, false},
        {27, 4, {21041}, {21043}, {}, {}, false},
        {34, 4, {28489}, {28490}, {}, {}, true},
    };
    return gates;
}

// Maps a worn item to the action code that is sent in place of the one found by the word.
struct PropVariant {
    std::initializer_list<int32_t> male, female;
    uint8_t action;
};

// Lies outside the range of the 8-bit action codes, so it cannot be taken for one of them.
constexpr int32_t kNoVariant = -1;

// Looks only in the list for the given gender: item 11104 gives 100 for a male player and no
// variant for a female one, whose matching item is 11105.
int32_t VariantAction(int32_t worn, bool male) {
    static const PropVariant variants[] = {
        {{11104}, {11105}, 100},  {{12837}, {12841}, 12},  {{15318}, {15324}, 6},   {{15319}, {15325}, 9},
        {{15321}, {15327}, 11},   {{20239}, {20240}, 22},  {{20243}, {20244}, 23},  {{20245}, {20246}, 24},
        {{20992}, {20991}, 28},   {{21257}, {21260}, 29},  {{21259}, {21262}, 30},  {{21986, 21990}, {21986, 21990}, 32},
        {{22148, 22150}, {22148, 22150}, 31}, {{22955, 22958}, {22955, 22958}, 33},
    };
    for (const PropVariant& v : variants) {
        const auto& items = male ? v.male : v.female;
        if (std::find(items.begin(), items.end(), worn) != items.end()) return v.action;
    }
    return kNoVariant;
}

// The whole line has to equal a word, since parts are not searched. "GO" and "go" both give 17,
// while "go now" gives -1. Both sides go through the same upper-casing so that they compare alike.
int32_t FindPropWord(const std::string& line) {
    const std::string upper = plat::GbkUpper(line);
    for (const PropWord& row : kPropWords)
        if (upper == plat::GbkUpper(row.word)) return row.action;
    return -1;
}

// The first row with the action decides, and an action without a row is refused.
bool PropGateOpen(const CPlayerInfo& own, int32_t action, bool male, bool loveHouse) {
    for (const PropGate& gate : PropGates()) {
        if (gate.action != action) continue;
        const std::vector<int32_t>* items = male ? &gate.male : &gate.female;
        // For action 0 a male player may use item 20239 in the room but not in the love house,
        // where only 4226, 11104 and 15318 count. Action 16 has empty house lists and houseSame
        // false, so it is refused there altogether.
        if (loveHouse && !gate.houseSame) items = male ? &gate.houseMale : &gate.houseFemale;
        return std::find(items->begin(), items->end(), own.wornItems[gate.entry]) != items->end();
    }
    return false;
}

}  // namespace

// One line can cause several messages: pet, pose and prop requests are sent in addition to the
// chat line, and only a matched expression code replaces it. The order matters because the
// expression codes return early, after the requests above them have gone out.
void CAvatarActor::OnMenuCommand(Ctl2D::CCtlChatBubble* tag, const std::string& line) {
    CStateMgr* states = CStateMgr::Instance();
    const int state = states ? states->GetCurStateId() : 0;
    // In other states nothing is sent at all, not even the chat line.
    if (state != kRoomState && state != kLoveHouseState) return;
    const bool room = state == kRoomState;
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own) return;
    // Every gender value other than 1 is treated as female when choosing words and items.
    const bool isMale = own->gender == 1;

    // 1. Pet words: every line of a player whose pet understands them.
    if (room && own->currentPet && own->currentPet->petValueA >= static_cast<int32_t>(kNamedPetFirst))
        SendToServer(plat::CMsg(kPetActionReq) << static_cast<uint32_t>(own->currentPet->petId)
                                                << static_cast<uint8_t>(RoomKeywords::FindPetWord(line)),
                     1);

    // A posing player sends no pose or prop request, but expression codes and chat still work.
    if (!posing) {
        // 2. Pose words, not within the pause after the last confirmed action.
        const int32_t pose = RoomKeywords::FindActionWord(line, isMale);
        // Sending does not start the pause here; lastWordActionTime is only read, so repeated
        // lines can send again until it changes.
        if (GameTimeNow() - lastWordActionTime >= kPosePauseMs && pose != RoomKeywords::kNoWord &&
            RoomKeywords::HasActionItem(*own, pose))
            SendToServer(plat::CMsg(kActionReq) << static_cast<uint8_t>(pose), 0);

        // 3. Prop words, with the worn prop and off the rides.
        const int32_t prop = FindPropWord(line);
        // The last argument is true in the love house, which selects the house lists of the gate.
        // A line that is also a pose word can send both requests.
        if (prop >= 0 && RoomKeywords::IsPlainOutfit(*own) && PropGateOpen(*own, prop, isMale, !room)) {
            int32_t sent = prop;
            // Action 25 has a second code, 26, for female players. Actions 17 and 18 keep their
            // own code because their gates check other entries, and the item at entry 4 could
            // otherwise replace it. For the rest the worn item may refine the code: action 0 with
            // item 11104 on a male player is sent as 100.
            if (prop == 25 && !isMale) sent = 26;
            else if (prop != 17 && prop != 18) {
                const int32_t variant = VariantAction(own->wornItems[4], isMale);
                if (variant != kNoVariant) sent = variant;
            }
            CRoomInfo* info = CRoomInfo::Instance();
            // Without room data, or with a seat number past the end, seat 0 is used, so that the
            // shift below stays within the seat bits.
            const int32_t seat = info && info->ownSeat < CRoomInfo::SEAT_COUNT ? info->ownSeat : 0;
            // One bit per seat, starting with the sender's own: seat 2 gives 4.
            uint32_t targets = 1u << seat;
            // Only action 19 draws its targets, from the seats that are occupied. Action 20 needs
            // the same item but keeps the sender's own bit.
            if (prop == 19 && own->wornItems[4] == (isMale ? 18060 : 18064) && info)
                targets = RoomKeywords::DrawMirrorTargets(
                    seat, [info](int32_t s) { return s >= 0 && s < CRoomInfo::SEAT_COUNT && info->seatPlayers[s] != nullptr; }, [] { return plat::rand(); });
            SendToServer(plat::CMsg(kTransformReq) << static_cast<uint8_t>(sent) << targets, 0);
        }
    }

    // 4. Expression codes take the place of the line in the room.
    if (room) {
        // Tested before the monkey codes, so a line matching both is sent as a character code.
        const int32_t character = CChatInputRules::MatchCharacterCode(line);
        if (character != CChatInputRules::kNoCode) {
            SendToServer(plat::CMsg(kAction3Req) << static_cast<uint8_t>(character), 0);
            return;
        }
        const int32_t group = CChatInputRules::MatchMonkeyCode(line);
        if (group != CChatInputRules::kNoCode) {
            // The code is split into a group counted from 1 and a place in it from 0, six to a
            // group: 14 is sent as 3 and 2.
            SendToServer(plat::CMsg(kAction2Req) << static_cast<uint8_t>(group / 6 + 1) << static_cast<uint8_t>(group % 6),
                         0);
            if (tag) {
                tag->SetText("");
                if (Ctl2D::CCtlEdit* edit = tag->GetEdit()) edit->Show(false);
            }
            return;
        }
    }

    // 5. The line itself, unless it floods.
    CChatSysMgr* chat = CChatSysMgr::Instance();
    // A line refused as flooding is dropped here, but requests already sent for it stand. Without
    // a chat manager the line goes out unchecked.
    if (chat && !chat->CheckFloodNotify(line)) return;
    SendToServer(plat::CMsg(room ? kRoomChatReq : kHouseChatReq) << line, 0);
}
