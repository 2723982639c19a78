// The social side of one demo session: the client's own friend list and blacklist (changed by
// its requests), a visitor who comes into the hall, moves into a room and leaves again (inviting
// the player on the way when asked to), and the answers to the player lookups and the promoter,
// couple, ring and servant-game requests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LobbyMsgWriter.h"
#include "platform/net/Msg.h"

class CDemoWorld;

class CDemoSocial {
public:
    static constexpr const char* kVisitor = "Visitor";
    // Charms a player may take in one day; the server refuses the next one.
    static constexpr int kCharmsPerDay = 6;

    explicit CDemoSocial(const CDemoWorld& world);

    // The ids Handle answers (or knows without answering).
    static std::vector<uint16_t> RequestIds();
    // True when the id is a social request; `out` gets the answers, `problem` why none came.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    // One step of the visitor once the channel's list went out: arrives, moves into room 3, leaves.
    std::vector<plat::CMsg> Tick();

    // The visitor invites into his love house as he arrives and onto his stage in room 3.
    void EnableInvitations(bool on) { m_invitations = on; }
    // Each visit of the mall (its entry request 5023) brings a couple application from the
    // visitor.
    void EnableMallCouple(bool on) { m_mallCouple = on; }
    // Every other player's profile names a love house, whose information the profile links to.
    void EnableLoveHouses(bool on) { m_loveHouses = on; }
    // The logged-in player's own name, which is known as every player of the channel is.
    void SetOwnName(const std::string& name) { m_ownName = name; }
    // Other players the server knows besides the channel's (the room's guests).
    void AddKnownName(const std::string& name) { m_others.push_back({name, std::nullopt, 0}); }
    // The same with the gender their profile shows and the love house it links to (0: none).
    void AddKnownPlayer(const std::string& name, uint8_t gender, uint32_t loveHouse) {
        m_others.push_back({name, gender, loveHouse});
    }

    void AddFriend(const FriendEntry& entry) { m_friends.push_back(entry); }
    const std::vector<FriendEntry>& Friends() const { return m_friends; }
    const std::vector<std::string>& Blacklist() const { return m_blacklist; }

private:
    bool Known(const std::string& name) const;
    // The detail answer (2038) of a player: a refusal for a stranger.
    plat::CMsg DetailOf(const std::string& name) const;

    const CDemoWorld& m_world;
    std::string m_ownName;
    struct OtherPlayer {
        std::string name;
        std::optional<uint8_t> gender;
        uint32_t loveHouse;
    };
    std::vector<OtherPlayer> m_others;
    std::vector<FriendEntry> m_friends;
    std::vector<std::string> m_blacklist;
    std::map<std::string, int> m_charmed;
    bool m_loveHouses = false;
    bool m_listSent = false;
    int m_visitorStep = 0;
    bool m_invitations = false;
    bool m_mallCouple = false;
};
