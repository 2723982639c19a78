// The social replies inside the two houses: the shared handlers answer them with the house as
// their host. A house has no player lists and no list tabs, so the answers only count and tell;
// what the two houses do differently (which messages each takes, the love-house invitation's
// wording and its entry, the room join) is told through the host and here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/Msg.h"
#include "state/social/SocialHost.h"

class CSocialReplies;

class CHouseSocialHost final : public ISocialHost {
public:
    // What the owning house lends the handlers; an empty hook does nothing.
    struct Hooks {
        std::function<bool()> anyDialogOpen;
        std::function<void(const std::string&, uint8_t)> openPlayerInfo;
        std::function<void(const std::string&)> openMail;
        std::function<void(int32_t, const uint32_t (&)[5])> openHaulResult;
        std::function<void()> leaveForLoveHouse;
        std::function<void()> rebuildAvatar;
    };

    CHouseSocialHost(bool ownHouse, Hooks hooks) : m_bOwnHouse(ownHouse), m_hooks(std::move(hooks)) {}

    // The lobby's form draws nothing into lists a house does not have and asks for no list.
    SocialForm Form() const override { return SocialForm::Lobby; }
    Ctl2D::CCtlReportList* PlayerList(SocialList) const override { return nullptr; }
    bool AnyDialogOpen() const override { return m_hooks.anyDialogOpen && m_hooks.anyDialogOpen(); }
    void OpenPlayerInfo(const std::string& name, uint8_t gender) override;
    void OpenMail(const std::string& receiver) override;
    void OpenHaulResult(int32_t count, const uint32_t (&items)[5]) override;
    void LeaveForLoveHouse(bool asked) override;
    // The current pet evolved: the house refreshes its own pet.
    void RebuildAvatar() override;
    bool GuidesAfterMoveInRefusal() const override { return false; }
    // Every relation result has a text; a ring past the table is asked about without a name.
    bool NamesEveryRelationResult() const override { return true; }
    bool AsksForAnyRing() const override { return true; }
    // The coins a pet brings back count at once.
    bool AddsHaulCoins() const override { return true; }
    const char* CohabitInviteQuestion() const override;
    // A room invitation that comes while a mini-game is played is dropped.
    bool TakesInvitations() const override;
    bool OwnHouse() const { return m_bOwnHouse; }

private:
    bool m_bOwnHouse;
    Hooks m_hooks;
};

class CHouseSocial {
public:
    CHouseSocial(bool ownHouse, CHouseSocialHost::Hooks hooks);
    ~CHouseSocial();

    // True when the message is one the shared handlers answer in this house (read from its start).
    bool OnMessage(plat::CMsg& msg);
    // Whether this house hands the id to the shared handlers.
    bool Takes(uint16_t id) const;
    CSocialReplies& Replies() { return *m_replies; }

private:
    CHouseSocialHost m_host;
    std::unique_ptr<CSocialReplies> m_replies;
};

namespace house_social {

constexpr int kRoomState = 6;
constexpr int kLoveHouseState = 26;
constexpr uint32_t kFadeMs = 1000;

// The room join answer (3003), the same in both houses: on success a waiting box and the fade
// to black, then `leave` (the house sets its switch to the room); a refusal's text, none for a
// code without one. False (logged) for a short message.
bool OnIntoRoomAck(plat::CMsg& msg, const std::function<void()>& leave);

}  // namespace house_social
