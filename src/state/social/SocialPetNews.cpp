/*
 * Answers the server's pet messages: events from an outing, a bag change, a status update and an
 * evolution. An event is either a line of news or a haul of items and money; the haul is kept in
 * members and shown at once, or by Step once no dialog is open. Messages are read into locals
 * first, so a short one changes neither the pet nor the player's coins. Changes to a pet go into
 * the records owned elsewhere, and the host redraws the pet where needed.
 */
#include "state/social/SocialPetNews.h"

#include <algorithm>
#include <climits>
#include <string>

#include "MsgHelpers.h"
#include "data/PlayerMgr.h"
#include "state/social/SocialBox.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kPetUserInfoReq = 2000;

// The news number in the message is the index, so the order of these texts is part of the
// protocol.
const char* const kPetNews[8] = {
    "您的伙伴终于摆脱了火星人,安全返回! ",
    "您的伙伴与别人打架了，经验值增加 ",
    "您的伙伴在外面结交了新朋友，心情增加了 ",
    "您的伙伴在外遇到了坏人，心情变坏了 ",
    "您的伙伴被火星人抓走了！！回来时容光焕发、酒足饭饱!",
    "您的伙伴被火星人抓走，然后勇敢的挣脱了! ",
    "您的伙伴在网吧玩了会【云梭星谣】，心情大好 ",
    "您的伙伴在外打工，经验值增加了",
};

void PetDamaged(const plat::CMsg& msg, const char* why) {
    LOG_WARNING("CSocialPetNews", "message " + std::to_string(msg.GetID()) + " ignored: " + why);
}

// The coin item that stands for the money brought back.
uint32_t PetCoinItem(int32_t money) { return money <= 100 ? 1090900u : money <= 200 ? 1090901u : 1090902u; }

}  // namespace

bool CSocialPetNews::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 11013: OnPetEventNtf(msg); return true;
    case 11015: m_host.RebuildPet(); return true;  // the player manager has read the bag
    case 11019: OnPetStatusNtf(msg); return true;
    case 11025: OnPetEvolveAck(msg); return true;
    default: return false;
    }
}

// Reads a result, then a kind: 0 is news, 1 a haul. A non-zero result leaves kind at -1, so both
// branches are skipped and only the request at the end is sent. Damaged messages return before
// that request.
void CSocialPetNews::OnPetEventNtf(plat::CMsg& msg) {
    // The old haul is dropped before anything is read, so a damaged event leaves a count of -1 and
    // not the previous items.
    m_haulMoney = 0;
    m_haulCount = -1;
    for (uint32_t& item : m_haul) item = 0;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return PetDamaged(msg, "short");
    int32_t kind = -1;
    if (result == 0) msg >> kind;
    if (kind == 0) {
        int32_t news = -1;
        msg >> news;
        if (msg.IsBad()) return PetDamaged(msg, "short");
        if (news >= 0 && news < 8) social::ShowBox(social::kBoxNotice, kPetNews[news]);
    } else if (kind == 1) {
        int32_t count = 0;
        msg >> count;
        // The sign is tested before the cast, as a negative count would turn into a huge size_t.
        // Each id takes 4 bytes, so 12 bytes left allow at most three items.
        if (msg.IsBad() || count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / 4)
            return PetDamaged(msg, "bad haul count");
        // Five ids fit the result; the rest are read past, and the coins still count.
        uint32_t items[kHaulSlots] = {};
        for (int32_t i = 0; i < count; ++i) {
            uint32_t item = 0;
            msg >> item;
            if (i < kHaulSlots) items[i] = item;
        }
        int32_t money = 0;
        msg >> money;
        if (msg.IsBad()) return PetDamaged(msg, "short");
        if (count > kHaulSlots) {
            LOG_WARNING("CSocialPetNews", "haul of " + std::to_string(count) + " items cut to five");
            count = kHaulSlots;
        }
        // Copied only now that the ids and the money have both been read without error.
        for (int i = 0; i < kHaulSlots; ++i) m_haul[i] = items[i];
        m_haulCount = count;
        m_haulMoney = money;
        if (money > 0 && m_host.AddsHaulCoins()) {
            CPlayerMgr* players = CPlayerMgr::Instance();
            // Summed in 64 bits and capped: 2147483600 coins plus 100 would overflow an int32_t,
            // so 2147483647 is stored instead.
            if (CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr)
                own->gCoins = static_cast<int32_t>(std::min<int64_t>(int64_t{own->gCoins} + money, INT32_MAX));
        }
        if (count == 0 && money <= 0) {
            social::ShowBox(social::kBoxNotice, "很遗憾,您的伙伴一无所获,下次努力吧!  ");
        } else {
            if (money > 0) {
                if (count < kHaulSlots) {
                    // The money takes the first free slot as an item. With three items and 150
                    // coins, m_haul[3] becomes 1090901 and the count goes from 3 to 4.
                    m_haul[count] = PetCoinItem(money);
                    ++m_haulCount;
                } else {
                    PetDamaged(msg, "no room for the money in a full haul");
                }
            }
            if (m_host.AnyDialogOpen())
                m_haulPending = 1;
            else
                m_host.OpenHaulResult(m_haulCount, m_haul);
        }
    } else if (msg.IsBad()) {
        return PetDamaged(msg, "short");
    }
    // Reached after news, a haul or a refused event alike, so the server is asked again whenever
    // the message was sound.
    SendToServer(plat::CMsg(kPetUserInfoReq), 1);
}

void CSocialPetNews::Step() {
    if (!m_haulPending || m_host.AnyDialogOpen()) return;
    // Cleared before opening, so the haul opens once and not on every later frame.
    m_haulPending = 0;
    m_host.OpenHaulResult(m_haulCount, m_haul);
}

// All fields go into locals and the error check comes before the first store, so the pet is
// updated completely or not at all.
bool social::ReadPetStatus(plat::CMsg& msg, CPetInfo* pet) {
    uint8_t level = 0;
    uint32_t value = 0;
    uint16_t shorts[3] = {};
    msg >> level >> value >> shorts[0] >> shorts[1] >> shorts[2];
    if (msg.IsBad()) return false;
    if (pet == nullptr) return true;
    // The pet's kind and its current-pet mark stay: the status has the level and the value after it.
    pet->petLevel = level;
    pet->petValueB = static_cast<int32_t>(value);
    for (int i = 0; i < 3; ++i) pet->petShorts[i] = static_cast<int16_t>(shorts[i]);
    return true;
}

void CSocialPetNews::OnPetStatusNtf(plat::CMsg& msg) {
    if (!social::ReadPetStatus(msg, m_host.StatusPet())) return PetDamaged(msg, "short");
}

void CSocialPetNews::OnPetEvolveAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return PetDamaged(msg, "short");
    // A refusal ends here; the pet id and form are read for result 0 alone.
    if (result != 0) return;
    uint32_t petId = 0;
    uint8_t form = 0;
    msg >> petId >> form;
    if (msg.IsBad()) return PetDamaged(msg, "short");
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own == nullptr) return;
    for (int i = 0; i < 8; ++i) {
        CPetInfo* pet = own->pets[i];
        // The pet slots may have gaps, so an empty one is skipped and the search goes on. The id
        // is cast because the message carries it unsigned.
        if (pet == nullptr || static_cast<uint32_t>(pet->petId) != petId) continue;
        // The form byte, which the viewers and the pet dialog read (petByteA marks an expired pet).
        pet->petByteB = form;
        // Only the current pet needs a redraw; for another one the stored byte is enough.
        if (pet == own->currentPet) m_host.RebuildPet();
        return;
    }
}
