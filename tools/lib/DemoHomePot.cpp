#include "DemoHomePot.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint16_t kHomeGardenReq = 13041, kHomeGardenAck = 13042;
constexpr uint16_t kHomeAddReq = 13039, kHomeAddAck = 13040;
constexpr uint16_t kHomeCareReq = 13043, kHomeCareAck = 13044;
constexpr uint16_t kHomeRaiseReq = 13048, kHomeRaiseAck = 13049;
constexpr uint16_t kHomeHarvestReq = 13050, kHomeHarvestAck = 13051;
constexpr uint16_t kHomeStateNtf = 13062;
constexpr uint16_t kHomeRemoveReq = 13074, kHomeRemoveAck = 13063;
constexpr uint16_t kHomeClaimReq = 13082, kHomeClaimAck = 13083, kHomeClaimDoneReq = 13084;
// What comes before the garden request on the own house's entry and on the hall's first arrival.
constexpr uint16_t kHomeRecordReq = 2000, kHomeBagReq = 7017, kHomeItemUseReq = 7000;
// Time samples come on their own clock, between any two requests.
constexpr uint16_t kHomeTimeSample = 2029;
// Creating or entering a room, or entering the love house, leaves the own house.
constexpr uint16_t kHomeLeavers[] = {2004, 3002, 13005};
constexpr uint8_t kHomeRipe = 3;
constexpr uint32_t kHomeSeedPrice = 100;

bool HomeFail(std::string& problem, const char* why) {
    problem = why;
    return false;
}

// The message read whole: false (with `problem`) when it ends early or runs on.
bool HomeWhole(plat::CMsg& msg, std::string& problem) {
    if (msg.IsBad()) return HomeFail(problem, "the message ends early");
    if (msg.GetRemaining() != 0) return HomeFail(problem, "bytes after the last field");
    return true;
}

plat::CMsg HomeResult(uint16_t id, int32_t result) {
    plat::CMsg msg(id);
    msg << result;
    return msg;
}

}  // namespace

std::vector<uint16_t> CDemoHomePot::RequestIds() {
    return {kHomeGardenReq, kHomeAddReq,   kHomeCareReq,   kHomeRaiseReq,
            kHomeHarvestReq, kHomeRemoveReq, kHomeClaimReq, kHomeClaimDoneReq};
}

uint8_t CDemoHomePot::WetnessToGrow(uint8_t kind) {
    switch (kind) {
    case 19: return 2;
    case 20: return 5;
    case 21: return 10;
    case 22: return 20;
    default: return 1;
    }
}

void CDemoHomePot::Observe(uint16_t id) {
    if (id == kHomeTimeSample) return;
    if (std::find(std::begin(kHomeLeavers), std::end(kHomeLeavers), id) != std::end(kHomeLeavers)) LeaveHome();
    if (id == kHomeGardenReq && m_recent[1] == kHomeBagReq) {
        if (m_recent[0] == kHomeRecordReq) m_bAtHome = true;
        if (m_recent[0] == kHomeItemUseReq) m_bAtHome = false;
    }
    m_recent[0] = m_recent[1];
    m_recent[1] = id;
}

void CDemoHomePot::Empty() {
    m_kind = 0;
    m_stage = 0;
    m_growth = 0;
    m_wetness = 0;
    std::fill(std::begin(m_needs), std::end(m_needs), uint8_t{255});
}

bool CDemoHomePot::Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                          std::string& problem) {
    const std::vector<uint16_t> ids = RequestIds();
    if (!m_bAtHome || std::find(ids.begin(), ids.end(), msg.GetID()) == ids.end()) return false;
    // The house flag: the garden request's only byte, the last byte of a removal, the third of a
    // care request and the fourth of a planting; the mini-game report's sixth.
    const uint8_t* payload = msg.GetPayload();
    const size_t size = msg.GetPayloadSize();
    size_t flagAt = 0;
    switch (msg.GetID()) {
    case kHomeGardenReq: flagAt = 0; break;
    case kHomeAddReq: flagAt = 3; break;
    case kHomeCareReq: flagAt = 2; break;
    case kHomeRaiseReq: flagAt = 5; break;
    case kHomeRemoveReq: flagAt = 1; break;
    default: flagAt = size; break;  // harvest and claim: the house is the session's
    }
    if (flagAt < size && payload[flagAt] != 1) return false;
    switch (msg.GetID()) {
    case kHomeGardenReq: {
        uint8_t flag = 0;
        msg >> flag;
        if (HomeWhole(msg, problem)) out.push_back(List());
        return true;
    }
    case kHomeAddReq: Plant(msg, out, problem); return true;
    case kHomeCareReq: Care(msg, ownName, out, problem); return true;
    case kHomeRaiseReq: GameResult(msg, out, problem); return true;
    case kHomeHarvestReq: Harvest(msg, ownName, out, problem); return true;
    case kHomeRemoveReq: Remove(msg, out, problem); return true;
    case kHomeClaimReq: Claim(msg, out, problem); return true;
    case kHomeClaimDoneReq: {
        uint8_t done = 0, flag = 0;
        msg >> done >> flag;
        HomeWhole(msg, problem);  // nothing to answer
        return true;
    }
    default: return false;
    }
}

// The own house's layout: the one pot, the value and counter of the own house, the five bytes of
// the plant sheets and the four flower seed switches (the first two flowers are on sale).
plat::CMsg CDemoHomePot::List() const {
    plat::CMsg msg(kHomeGardenAck);
    msg << int32_t{0} << uint32_t{m_kind != 0 ? 1u : 0u};
    if (m_kind != 0) {
        msg << OWN_POT << m_kind << m_stage << m_growth;
        for (uint8_t need : m_needs) msg << need;
    }
    msg << uint32_t{0} << m_wetness;
    msg << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0};
    msg << uint32_t{1} << uint32_t{1} << uint32_t{0} << uint32_t{0};
    return msg;
}

plat::CMsg CDemoHomePot::StageNotice(uint8_t previous) const {
    plat::CMsg msg(kHomeStateNtf);
    msg << OWN_POT << m_kind << m_stage << m_growth;
    for (int i = 0; i < 4; ++i) msg << uint8_t{0};
    msg << uint32_t{0} << uint8_t{0} << previous << uint8_t{0};
    return msg;
}

// 13039: kind, pot, pay type, house flag. A taken pot or another pot is refused (-2), a kind the
// own house does not grow too (-1); the random seed (255) grows the first flower.
void CDemoHomePot::Plant(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint8_t kind = 0, pot = 0, payType = 0, flag = 0;
    msg >> kind >> pot >> payType >> flag;
    if (!HomeWhole(msg, problem)) return;
    const bool grown = (kind >= 1 && kind <= 22) || kind == 255;
    if (!grown) return out.push_back(HomeResult(kHomeAddAck, -1));
    if (pot != OWN_POT || m_kind != 0) return out.push_back(HomeResult(kHomeAddAck, -2));
    Empty();
    m_kind = kind == 255 ? 19 : kind;
    m_stage = 1;
    m_needs[0] = m_needs[1] = m_needs[2] = 0;
    m_needs[3] = 1;  // the sprout wants water
    const uint32_t cost = payType == 255 ? 0 : kHomeSeedPrice;
    plat::CMsg ack(kHomeAddAck);
    ack << int32_t{0} << pot << m_kind << m_stage << m_growth;
    for (uint8_t need : m_needs) ack << need;
    ack << cost << payType << uint8_t{0};
    out.push_back(std::move(ack));
    out.push_back(StageNotice(0));
}

plat::CMsg CDemoHomePot::CareAck(uint8_t action, uint32_t points, const std::string& name) const {
    plat::CMsg ack(kHomeCareAck);
    ack << int32_t{0} << OWN_POT << action << points << m_growth << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0}
        << m_wetness << name;
    return ack;
}

// 13043: pot, care code, house flag, together marker, name, kettle, fertiliser. Insects and
// amusing open the client's games; watering wets the pot and, once wet enough, grows the sprout;
// fertilising ripens a growing plant. Watering a friend's plant (another name) is only answered.
void CDemoHomePot::Care(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                        std::string& problem) {
    uint8_t pot = 0, code = 0, flag = 0, together = 0, kettle = 0, fertiliser = 0;
    std::string name;
    msg >> pot >> code >> flag >> together;
    if (!msg.ReadString(name)) return void(HomeFail(problem, "the message ends before the name"));
    msg >> kettle >> fertiliser;
    if (!HomeWhole(msg, problem)) return;
    if (code == CARE_WATER && !name.empty() && name != ownName) {
        out.push_back(CareAck(CARE_WATER, WATER_POINTS, name));
        return;
    }
    if (pot != OWN_POT || m_kind == 0) return out.push_back(HomeResult(kHomeCareAck, -3));
    if (m_stage >= kHomeRipe) return out.push_back(HomeResult(kHomeCareAck, -6));
    const uint8_t previous = m_stage;
    switch (code) {
    case CARE_INSECTS:
    case CARE_AMUSE: out.push_back(CareAck(code, 0, name)); return;
    case CARE_WATER:
        if (m_wetness >= WetnessToGrow(m_kind)) return out.push_back(HomeResult(kHomeCareAck, -8));
        ++m_wetness;
        m_growth += WATER_POINTS;
        if (m_wetness >= WetnessToGrow(m_kind)) {
            m_needs[3] = 0;
            if (m_stage == 1) m_stage = 2;
        }
        out.push_back(CareAck(CARE_WATER, WATER_POINTS, name));
        break;
    case CARE_FERTILISE:
        m_growth += FERTILISE_POINTS;
        if (m_stage == 2) m_stage = kHomeRipe;
        out.push_back(CareAck(CARE_FERTILISE, FERTILISE_POINTS, name));
        break;
    default: out.push_back(HomeResult(kHomeCareAck, -3)); return;
    }
    if (m_stage != previous) out.push_back(StageNotice(previous));
}

// 13048: pot, game, together, won, difficulty, house flag, marker. A win adds its points.
void CDemoHomePot::GameResult(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint8_t pot = 0, game = 0, together = 0, won = 0, difficulty = 0, flag = 0, marker = 0;
    msg >> pot >> game >> together >> won >> difficulty >> flag >> marker;
    if (!HomeWhole(msg, problem)) return;
    if (pot != OWN_POT || m_kind == 0) return out.push_back(HomeResult(kHomeRaiseAck, -1));
    const uint32_t points = won == 1 ? GAME_POINTS : 0;
    m_growth += points;
    plat::CMsg ack(kHomeRaiseAck);
    ack << int32_t{0} << pot << game << together << uint8_t{0} << points << m_growth << uint8_t{0} << uint8_t{0}
        << uint8_t{0};
    out.push_back(std::move(ack));
}

// 13050: the harvester's name, the pot and the kind (the u32 house flag and a second name that
// follow are not read). A ripe own plant is picked and the pot empties; anything else is not ripe (-2). A
// friend's name (the grow window's pick) brings that friend's pansy and leaves the own pot.
void CDemoHomePot::Harvest(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                           std::string& problem) {
    std::string name;
    uint8_t pot = 0, kind = 0;
    if (!msg.ReadString(name)) return void(HomeFail(problem, "the message ends before the name"));
    msg >> pot >> kind;
    if (msg.IsBad()) return void(HomeFail(problem, "the message ends before the kind"));
    if (!name.empty() && name != ownName) {
        plat::CMsg picked(kHomeHarvestAck);
        picked << int32_t{0} << pot << FRIEND_FLOWER << uint8_t{0} << uint8_t{0} << std::string();
        return out.push_back(std::move(picked));
    }
    if (pot != OWN_POT || m_kind == 0 || m_stage != kHomeRipe) return out.push_back(HomeResult(kHomeHarvestAck, -2));
    plat::CMsg ack(kHomeHarvestAck);
    ack << int32_t{0} << pot << m_kind << uint8_t{0} << uint8_t{0} << std::string();
    out.push_back(std::move(ack));
    Empty();
}

// 13074: pot, house flag. A ripe plant stays (-2).
void CDemoHomePot::Remove(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint8_t pot = 0, flag = 0;
    msg >> pot >> flag;
    if (!HomeWhole(msg, problem)) return;
    if (pot != OWN_POT || m_kind == 0) return out.push_back(HomeResult(kHomeRemoveAck, -1));
    if (m_stage == kHomeRipe) return out.push_back(HomeResult(kHomeRemoveAck, -2));
    Empty();
    plat::CMsg ack(kHomeRemoveAck);
    ack << int32_t{0} << pot << uint8_t{0};
    out.push_back(std::move(ack));
}

// 13082: kind, together flag: the product's amount.
void CDemoHomePot::Claim(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint8_t kind = 0, together = 0;
    msg >> kind >> together;
    if (!HomeWhole(msg, problem)) return;
    plat::CMsg ack(kHomeClaimAck);
    ack << int32_t{0} << CLAIM_AMOUNT;
    out.push_back(std::move(ack));
}
