// The demo server's families: about sixty families in both rankings, and the player's own family
// "星光舞团" (the player its head) with 23 members of every duty and three applicants. The family
// centre's requests are answered from them; changes to duties, titles and members are kept, and so
// is the player's own standing: a head who hands the family over may leave it, apply to another,
// withdraw, or found a family of his own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoFamily {
public:
    static constexpr uint32_t kOwnFamilyId = 900;
    static constexpr const char* kOwnFamilyName = "星光舞团";

    struct Family {
        uint32_t id;
        std::string name, head, slogan, intro;
        uint8_t level;
        uint32_t popularity, honour;
        uint8_t open;
        uint16_t emblem, members, limit;
    };
    struct Member {
        std::string name;
        int32_t level;
        uint8_t gender, duty;
        std::string title;
    };

    // The player's family as the own player record carries it (empty name: none).
    struct Standing {
        std::string family;
        uint32_t id = 0;
        uint8_t duty = 0;
        uint8_t formal = 0;
    };

    CDemoFamily();
    // Off until enabled: without it the family requests keep their plain answers.
    void Enable();
    bool Enabled() const { return m_bEnabled; }

    static std::vector<uint16_t> RequestIds();
    // True when the id is a family centre request and the families are on; `out` gets the
    // answers, `problem` why none came.
    bool Handle(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);

    // A player of the family room besides the own one, and the room player it shares a love house
    // with (empty: none); the first two members present are the room's couple.
    struct RoomGuest {
        std::string name;
        uint8_t gender;
        std::string partner;
    };
    std::vector<RoomGuest> RoomGuests() const;
    // The couple's love house.
    static constexpr uint32_t kRoomCoupleHouse = 32;

    const std::vector<Family>& Families() const { return m_families; }
    const std::vector<Member>& Members() const { return m_members; }
    const Standing& Own() const { return m_own; }
    // The family shop: M coins the player spent there (purchases, mail, donations), from a balance
    // the session notes each time it tells the client the player's record.
    int32_t SpentM() const { return m_spentM; }
    void NoteOwnMCoins(int32_t coins) { m_ownM = coins + m_spentM; }

private:
    // The family room's requests (DemoFamilyRoom.cpp); false for other ids.
    bool HandleRoom(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);
    void FillRoom();
    // The family shop's and vault's requests (DemoFamilyShop.cpp); false for other ids.
    bool HandleShop(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out, std::string& problem);
    void FillShop();

    plat::CMsg Ranking(uint16_t id, bool honour) const;
    plat::CMsg Detail(const std::string& name) const;
    Member* FindMember(const std::string& name);
    Family* FindFamily(const std::string& name);
    Family* FindFamily(uint32_t id);
    // The founding, joining, leaving and visiting requests (7500, 7502, 7506, 7510, 7525, 7531,
    // 7541, 7569); false for any other.
    bool HandleStanding(plat::CMsg& msg, const std::string& ownName, std::vector<plat::CMsg>& out,
                        std::string& problem);

    bool m_bEnabled = false;
    std::vector<Family> m_families;
    std::vector<Member> m_members;
    std::vector<Member> m_applicants;
    Standing m_own;
    // The family whose members and applicants the two lists hold.
    uint32_t m_rosterFamily = kOwnFamilyId;
    uint32_t m_nextFamilyId = 1000;
    // The family room: its players, the notice, the posts and the check-ins of today.
    struct Post {
        uint32_t id;
        std::string author, title, text, time;
        uint8_t pinned;
    };
    struct RoomPlayer {
        uint32_t family;
        uint8_t duty;
        std::string name;
        uint16_t level;
        uint8_t gender;
    };
    std::vector<RoomPlayer> m_roomPlayers;
    std::string m_notice;
    std::vector<Post> m_posts;
    uint32_t m_nextPost = 1;
    bool m_bCheckedIn = false;
    // The family shop: items owned (id, in use), the vault, the vault's lists and the player's coins.
    struct Donation {
        std::string name;
        int32_t amount;
        std::string time;
    };
    struct Consumption {
        std::string name;
        uint32_t item;
        int32_t amount;
        std::string time;
    };
    std::vector<std::pair<uint32_t, uint8_t>> m_shopOwned;
    uint32_t m_vault = 0;
    std::vector<Donation> m_donations;
    std::vector<Consumption> m_consumptions;
    int32_t m_ownM = 0;
    int32_t m_spentM = 0;
};
