// The demo server's love house (flag "--cohabit"): the demo account shares a house of the first
// kind with a generated partner. "Intohouse" (13005) is let in with the house's entry answer
// (13006) and the partner's arrival (13007); the house's first VIP state request hears the
// partner's outfit (13057); a house chat line (13066) comes back to the house (13067); the photo
// invitation is accepted by the partner at once, who then follows the account in the photo booth
// (every change answered, poses and reversal copied) and whose photo the house keeps. The
// love-house information (2080) and the decoration purchase (13052) are answered. The hall's guide
// and task list requests (13031, 13033) hear the house's three tasks (13032, 13034), which the
// task board takes and submits (13035, 13037); the cohabitation record carries the couple photo.
// The partner walks once, sits and stands with the account, invites it to a pair motion after the
// stand-up, and the leave request (13022) is let out. With --cohabit-pack the partner's item
// effect (14006) starts with its outfit.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Msg.h"

class CDemoCohabitHouse {
public:
    static constexpr int32_t HOUSE_ID = 31;
    static constexpr uint8_t HOUSE_KIND = 1;
    static constexpr uint8_t DISTRICT = 3;
    static constexpr const char* PARTNER = "小甜心";
    // The partner's item effect over its panel (--cohabit-pack): six frames, 400 ms each.
    static constexpr uint32_t PACK_ITEM = 101314;
    void PlayPartnerPack(bool on) { m_bPackOn = on; }

    static std::vector<uint16_t> RequestIds();
    // The answers to one request; false with `problem` set for a malformed one.
    // `nickname` is the player's, the speaker of the house chat.
    bool Handle(plat::CMsg& msg, const std::string& nickname, std::vector<plat::CMsg>& out, std::string& problem);

    // The partner's arrival (13007) and outfit (13057) on seat 1.
    plat::CMsg PartnerArrival() const;
    static plat::CMsg PartnerOutfit();
    // 13021: the house's cohabitation record with the couple photo of the account (a man, on the
    // left) and the partner (on the right) in their shop clothes.
    static plat::CMsg CohabitRecord();
    // The same with the photo last taken in the booth (13116), the first one before any.
    plat::CMsg Record() const;
    // 13032 and 13034: three tasks, one of them taken (0), the others offered (255) until the
    // player takes them (13035: then ready to submit, 1) and submits them (13037: 2).
    plat::CMsg GuideList() const;
    plat::CMsg TaskList() const;
    // The guide chain: the task set names guide task 1, then each submitted one names the next,
    // until the third is submitted; each taken guide task is done at once.
    void StartGuide(bool on) { m_nGuideTask = on ? 1 : 0; }
    bool GuideUnderWay() const { return m_nGuideTask != 0; }
    // The partner sits on the sofa (place 5) when the player comes in, until the server stands
    // her up with the player.
    void SeatPartner(bool on) { m_nPartnerPlace = on ? PARTNER_SOFA_PLACE : 255; }
    static constexpr uint8_t PARTNER_SOFA_PLACE = 5;
    // Another couple's love house (the family room's): its information (2080) is answered for
    // either resident, also to an account without a house of its own.
    struct OtherHouse {
        std::string owner, partner;
        int32_t id;
        std::string name;
    };
    void AddOtherHouse(OtherHouse house) { m_otherHouses.push_back(std::move(house)); }
    // The account shares the house (the session's "--cohabit"): all the house's requests are
    // answered, else only other couples' information.
    void SetOwnHouse(bool on) { m_bOwnHouse = on; }
    bool Answers(uint16_t id) const;
    // 2081: the love house of `owner` (the account's, shared with the partner; another couple's,
    // shared with its other resident; any other player's, shared with the account, or none
    // without the account's house) with two plants and 90 harvested.
    plat::CMsg HouseInfo(const std::string& owner, const std::string& nickname) const;
    static constexpr int32_t TASKS[3] = {501, 602, 703};

    // 13026: the partner walking off (state 0) or stopping (1) at (x, 0, z) in a direction.
    static plat::CMsg PartnerMove(uint8_t direction, uint8_t state, float x, float z);

private:
    bool HandleResident(plat::CMsg& msg, const std::string& nickname, std::vector<plat::CMsg>& out,
                        std::string& problem);
    // 13036 or 13038: 0 when the task was in the state the step needs, else 1.
    plat::CMsg AnswerTask(bool accept, int32_t id);
    void AnswerGuide(bool accept, int32_t id, std::vector<plat::CMsg>& out);

    uint8_t m_taskStates[3] = {0, 255, 255};
    int32_t m_nGuideTask = 0;  // the guide task under way (1 to 3); 0 none
    uint8_t m_nGuideState = 255;
    bool m_bPartnerWalked = false;
    bool m_bInvitePending = false;
    bool m_bWalkedAfterStand = false;
    // The photo booth's requests (13107 to 13131, but 13116); false with `problem` empty for
    // another request.
    bool HandleBooth(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    bool m_bOutfitSent = false;
    bool m_bPackOn = false;
    std::vector<uint8_t> m_photo;
    uint8_t m_nPartnerPlace = 255;
    std::vector<OtherHouse> m_otherHouses;
    bool m_bOwnHouse = false;
};
