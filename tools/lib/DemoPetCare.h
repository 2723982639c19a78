// The demo server's side of the pet dialog, per client: four pets (a carried cat, a resting dog,
// an evolving cat girl at level 20, ready for her first evolution, and a monster counting down to
// its gift), a pet bag of clothes (a dress for the cat girl), food and a rename card, and answers to every action, item use, motion lesson, renewal and sale.
// Abandoning a pet is refused, so the demo keeps its pets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoPetCare {
public:
    struct Pet {
        uint32_t id;
        std::string name;
        uint32_t kind;
        uint8_t state, level;
        uint16_t satiety, mood, points;
        uint8_t stage;
        uint32_t worn[13];
        uint32_t motions;
    };
    struct Entry {
        uint32_t id;
        uint16_t count;
        uint8_t expired;
        std::string name;
        uint8_t worn;
    };

    CDemoPetCare();

    // Whether the id is one of the pet requests answered here.
    static bool Handles(uint16_t id);
    // The answers to one request; false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    plat::CMsg PetList() const;
    plat::CMsg PetBag() const;
    const std::vector<Pet>& Pets() const { return m_pets; }
    const std::vector<Entry>& Bag() const { return m_bag; }

private:
    Pet* FindPet(uint32_t id);
    bool OnState(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    bool OnItemUse(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    std::vector<Pet> m_pets;
    std::vector<Entry> m_bag;
};
