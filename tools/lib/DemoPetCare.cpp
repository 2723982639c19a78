/*
 * Answers the pet requests from a small set of pets and a bag that live in memory. Handle picks
 * the case by message id, reads the fields, and has DemoPetEnd confirm the length before anything
 * is changed, so a malformed request leaves the pets and the bag as they were. A well-formed
 * request that can't be granted still returns true, with a refusal code in its answer; false is
 * kept for malformed or foreign messages. Later lists show the changes.
 */
#include "DemoPetCare.h"

#include <algorithm>

namespace {

// An empty worn slot: the pet wears its own part there.
constexpr uint32_t kDemoPetNoItem = 0x7FFFFFFF;
constexpr uint32_t kDemoRenameCard = 1090011;

plat::CMsg DemoPetAnswer(uint16_t id, int32_t result) {
    plat::CMsg msg(id);
    msg << result;
    return msg;
}

bool DemoPetEnd(plat::CMsg& msg, std::string& problem, const char* what) {
    if (!msg.IsBad() && msg.GetRemaining() == 0) return true;
    problem = std::string("malformed ") + what;
    return false;
}

}  // namespace

CDemoPetCare::CDemoPetCare() {
    Pet cat{7, "小猫", 1000001, 1, 12, 35, 80, 60, 0, {}, 0};
    Pet dog{8, "小狗", 1000002, 0, 4, 90, 50, 20, 0, {}, 0};
    Pet girl{9, "猫女", 1000122, 0, 20, 70, 75, 100, 1, {}, 0x3};
    Pet monster{10, "小骆驼", 1000145, 0, 8, 60, 60, 50, 1, {}, 0};
    // The empty braces leave the slots at 0, which is not the mark for an empty slot, so they are
    // filled before the cat gets its pieces.
    for (Pet* pet : {&cat, &dog, &girl, &monster}) std::fill(std::begin(pet->worn), std::end(pet->worn), kDemoPetNoItem);
    // The cat wears a head ornament and a coat: two of the dialog's worn-slot viewers show them.
    cat.worn[0] = 1030001;
    cat.worn[1] = 1040001;
    // The pets are copied in here, so changes to the locals have to come earlier.
    m_pets = {cat, dog, girl, monster};
    m_bag = {{1040001, 1, 0, "小花帽", 1}, {1051050, 1, 0, "猫女蝴蝶裙", 0}, {1052001, 1, 1, "猫女裙", 0},
             {1090005, 3, 0, "糖果", 0},    {1090006, 2, 0, "粽子", 0},   {1090008, 1, 0, "蛋糕", 0},
             {kDemoRenameCard, 1, 0, "改名卡", 0}};
}

// These ids have to stay in step with the cases in Handle.
bool CDemoPetCare::Handles(uint16_t id) {
    for (uint16_t known : {11002, 11004, 11006, 11014, 11016, 11020, 11022, 11024, 11026, 7010})
        if (known == id) return true;
    return false;
}

// The pointer leads into m_pets, so it must not be kept across a change of the vector's size. An
// unknown id gives null.
CDemoPetCare::Pet* CDemoPetCare::FindPet(uint32_t id) {
    for (Pet& pet : m_pets)
        if (pet.id == id) return &pet;
    return nullptr;
}

plat::CMsg CDemoPetCare::PetList() const {
    plat::CMsg msg(11011);
    msg << static_cast<uint8_t>(m_pets.size());
    bool adventure = false, monster = false;
    for (const Pet& pet : m_pets) {
        msg << pet.id << pet.name << pet.kind << std::string("2027年3月1日") << pet.state << pet.level << uint32_t{100}
            << pet.satiety << pet.mood << pet.points << pet.stage;
        for (uint32_t item : pet.worn) msg << item;
        msg << uint8_t{0} << pet.motions << uint32_t{0};
        // The list ends with optional values whose presence depends on the pets just written: one
        // if a pet is on an adventure, then one if a monster kind is there. Their order is fixed.
        adventure = adventure || pet.state == 3;
        monster = monster || (pet.kind >= 1000145 && pet.kind <= 1000167);
    }
    if (adventure) msg << uint32_t{30};
    // The monster's carry time, in minutes, until its gift.
    if (monster) msg << uint32_t{90};
    return msg;
}

plat::CMsg CDemoPetCare::PetBag() const {
    plat::CMsg msg(11015);
    msg << static_cast<uint32_t>(m_bag.size());
    for (const Entry& e : m_bag)
        msg << e.id << e.count << e.expired << std::string("2027年3月1日") << uint8_t{1} << e.name << uint16_t{1} << e.worn;
    return msg;
}

bool CDemoPetCare::OnState(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint32_t id = 0;
    msg >> id;
    // Rest and carry carry one byte, the adventure four.
    const size_t left = msg.GetRemaining();
    uint32_t state = 0;
    if (left == 1) {
        uint8_t small = 0;
        msg >> small;
        state = small;
    } else {
        // A wrong length ends up here too: with 2 bytes left the read fails, with 7 there are 3
        // over, and DemoPetEnd rejects both.
        msg >> state;
    }
    if (!DemoPetEnd(msg, problem, "pet state request")) return false;
    Pet* pet = FindPet(id);
    // The width has to fit the state, so a one-byte 3 or a four-byte 1 is refused like an unknown
    // pet. The last test catches values such as a one-byte 4.
    if (!pet || (left == 4) != (state == 3) || state > 3) {
        out.push_back(DemoPetAnswer(11007, -5));
        out.back() << uint32_t{0};
        return true;
    }
    // One carried pet: carrying another puts the first to rest.
    if (state == 1)
        for (Pet& other : m_pets)
            if (other.state == 1) other.state = 0;
    // Set after the loop, which may have put this same pet to rest if it was already carried.
    pet->state = static_cast<uint8_t>(state);
    out.push_back(DemoPetAnswer(11007, 0));
    out.back() << uint32_t{0};
    return true;
}

bool CDemoPetCare::OnItemUse(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint32_t item = 0, id = 0;
    msg >> item >> id;
    std::string name;
    // Only the rename card carries a name; reading one for other items would make their requests
    // look too short.
    if (item == kDemoRenameCard) msg >> name;
    if (!DemoPetEnd(msg, problem, "pet item request")) return false;
    Pet* pet = FindPet(id);
    auto entry = std::find_if(m_bag.begin(), m_bag.end(), [item](const Entry& e) { return e.id == item; });
    if (!pet || entry == m_bag.end()) {
        // A missing pet outranks a missing item when both are unknown.
        out.push_back(DemoPetAnswer(11005, pet ? -2 : -5));
        return true;
    }
    if (item >= 1030000 && item <= 1059999) {
        // Dressing: the piece goes on the pet's body slot.
        pet->worn[1] = item;
        // Moves the worn mark to the chosen piece; entries outside the clothing range keep theirs.
        for (Entry& e : m_bag)
            if (e.id >= 1030000 && e.id <= 1059999) e.worn = e.id == item ? 1 : 0;
    } else if (item == kDemoRenameCard) {
        // Refused before the name is stored, so the pet keeps its old one.
        if (name.empty()) {
            out.push_back(DemoPetAnswer(11005, -15));
            return true;
        }
        pet->name = name;
    }
    plat::CMsg answer = DemoPetAnswer(11005, 0);
    // One changed entry follows, with its count as it stands: using an item takes none away, so 3
    // sweets stay 3.
    answer << uint32_t{1} << entry->id << entry->count << std::string("2027年3月1日") << uint8_t{1} << entry->name
           << uint16_t{1};
    if (item == 1090000) answer << uint8_t{0};
    // These items add one more value after the entry, such as 1090008 from the starting bag.
    if (item == 1090007 || item == 1090008 || item == 1090010) answer << uint32_t{50};
    out.push_back(answer);
    return true;
}

bool CDemoPetCare::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint32_t id = 0;
    switch (msg.GetID()) {
    case 11006: return OnState(msg, out, problem);
    case 11004: return OnItemUse(msg, out, problem);
    case 11014:
        if (!DemoPetEnd(msg, problem, "pet bag request")) return false;
        out.push_back(PetBag());
        return true;
    case 11002:
        msg >> id;
        if (!DemoPetEnd(msg, problem, "abandon request")) return false;
        // The demo keeps its pets: the one refusal of the set.
        out.push_back(DemoPetAnswer(11003, -2));
        out.back() << uint32_t{0};
        return true;
    case 11020:
        msg >> id;
        if (!DemoPetEnd(msg, problem, "buy-forever request")) return false;
        out.push_back(plat::CMsg(11021) << uint32_t{0} << int32_t{0} << uint32_t{10});
        return true;
    case 11022:
        if (!DemoPetEnd(msg, problem, "recall request")) return false;
        // The request names no pet, so every pet on an adventure comes back.
        for (Pet& pet : m_pets)
            if (pet.state == 3) pet.state = 0;
        out.push_back(DemoPetAnswer(11023, 0));
        return true;
    case 11024: {
        msg >> id;
        if (!DemoPetEnd(msg, problem, "evolve request")) return false;
        Pet* pet = FindPet(id);
        // Only kinds 1000120 to 1000123 at stage 1 or 2 can evolve: 1 becomes 2, 2 becomes 3, and
        // 3 is refused.
        if (!pet || pet->kind < 1000120 || pet->kind > 1000123 || pet->stage == 0 || pet->stage >= 3) {
            out.push_back(DemoPetAnswer(11025, 3));
            return true;
        }
        ++pet->stage;
        out.push_back(DemoPetAnswer(11025, 0));
        out.back() << uint32_t{0} << pet->stage;
        return true;
    }
    case 11026: {
        uint8_t motion = 0;
        msg >> id >> motion;
        if (!DemoPetEnd(msg, problem, "motion request")) return false;
        Pet* pet = FindPet(id);
        if (!pet || motion >= 12) {
            out.push_back(DemoPetAnswer(11027, 1));
            return true;
        }
        // Each motion is one bit, so motion 5 sets 0x20 and learning it again changes nothing. The
        // limit of 12 above keeps the shift in range.
        pet->motions |= 1u << motion;
        out.push_back(DemoPetAnswer(11027, 0));
        out.back() << id << motion;
        return true;
    }
    case 7010:
        msg >> id;
        if (!DemoPetEnd(msg, problem, "renewal request")) return false;
        // Renews the whole bag, whichever id was asked for.
        for (Entry& e : m_bag) e.expired = 0;
        out.push_back(DemoPetAnswer(7011, 0));
        out.back() << uint32_t{0};
        return true;
    case 11016:
        msg >> id;
        if (!DemoPetEnd(msg, problem, "sale request")) return false;
        // Removes the whole entry whatever its count; an id that isn't in the bag changes nothing
        // and gets the same answer.
        m_bag.erase(std::remove_if(m_bag.begin(), m_bag.end(), [id](const Entry& e) { return e.id == id; }), m_bag.end());
        out.push_back(plat::CMsg(11017) << uint16_t{0} << int32_t{0});
        return true;
    default: problem = "not a pet request"; return false;
    }
}
