// The demo server's event crafts, per client: the synthesis of three items into a final one
// (19000-19004, with 19004 answered by the refine notice 19005) and the love tree (16000-16012).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoEventCrafts {
public:
    static constexpr uint32_t kFinalItem = 23304;
    static constexpr std::array<uint32_t, 3> kParts = {23305, 23306, 23307};
    static constexpr uint32_t kSynthesisPrice = 500, kPurchasePrice = 100;

    // The answers to one request; false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id);

    // Item ids the synthesis pictures are made for, and the love tree's icon ids.
    static std::vector<uint32_t> SynthesisPictureItems();
    static std::vector<int32_t> LoveTreeIcons();

    bool FinalDone() const { return m_finalDone; }
    int32_t LovePoints() const { return m_lovePoints; }
    int32_t Fragments() const { return m_fragments; }

private:
    struct Icon {
        int32_t id;
        int32_t lit;
    };
    void Synthesis(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    plat::CMsg TreeState(uint16_t id) const;
    void Light(uint32_t button, std::vector<plat::CMsg>& out);

    // Synthesis: item 1 held, item 2 to buy, item 3 an event prize (special) not held yet.
    std::array<bool, 3> m_have = {true, false, false};
    bool m_finalDone = false;
    // Love tree.
    int32_t m_lovePoints = 42;
    int32_t m_nowValue = 3;
    int32_t m_freeRefreshes = 2;
    std::array<Icon, 4> m_tree = {{{1, 0}, {2, 1}, {3, 0}, {4, 0}}};
    std::array<int32_t, 5> m_buttons = {1, 5, 2, 6, 3};
    std::array<uint32_t, 10> m_claimed = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t m_fragments = 12;
};
