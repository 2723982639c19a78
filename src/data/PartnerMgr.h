// The client's side of the dance-partner team: the own team, the other member's record, the
// team requests of the partner dialogs and lobby screens, their answers and result texts, team
// invitations and the prize table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/PartnerPrize.h"
#include "data/PlayerInfo.h"
#include "platform/net/Msg.h"

class C3DEft;
class IRenderable;

struct PartnerTeam {
    int32_t teamId = 0;  // 0: no team
    char teamName[18] = {};
    uint16_t teamPoints = 0;
    char captainName[17] = {};
    char memberName[17] = {};
    uint16_t exchangeA = 0;
    uint16_t exchangeB = 0;
};

struct PartnerInvitation {
    int32_t inviteTeamId = 0;
    char inviteTeamName[18] = {};
    uint16_t inviteTeamPoints = 0;
    char inviterName[17] = {};
    char inviteeName[17] = {};  // the name last invited by the own player
};

// What the service needs of the player manager: the own player's name and coins, and the dress
// table's part types that place the partner's worn items.
class IPartnerOwnPlayer {
public:
    virtual std::string GetOwnName() const = 0;
    virtual void SetOwnCoins(int32_t coins) = 0;
    // -1 when the item has no part type.
    virtual int32_t GetPartType(int32_t itemId) const = 0;

protected:
    ~IPartnerOwnPlayer() = default;
};

// What PlaceTeamEffect reads of an avatar.
class IPartnerEffectAvatar {
public:
    // The world translation of the named bone; false when the avatar has no such bone.
    virtual bool GetBoneTranslation(const char* bone, float& x, float& y, float& z) const = 0;
    virtual float GetPositionX() const = 0;

protected:
    ~IPartnerEffectAvatar() = default;
};

class CPartnerMgr {
public:
    CPartnerMgr();
    ~CPartnerMgr();
    CPartnerMgr(const CPartnerMgr&) = delete;
    CPartnerMgr& operator=(const CPartnerMgr&) = delete;

    static CPartnerMgr* Instance();

    void SetOwnPlayer(IPartnerOwnPlayer* player) { m_pOwnPlayer = player; }

    void Initialize();
    void Release();
    void OnMessage(plat::CMsg& msg);
    // Once per frame.
    void Update() { ProcessHeldMessage(); }

    // The team creation (1,000 M coins): the creation dialog sends it as a paid request.
    static plat::CMsg CreateTeamRequest(const std::string& name);
    void SendTeamInfoReq();
    void SendPrizeExchange(uint32_t prizeId);
    // Asks whether the team name is free (12004).
    void SendCheckTeamName(const std::string& name);
    // Hands the captaincy to the member (12006).
    void SendTransferLeader();
    // Dissolves the team (12008).
    void SendDisband();
    void SendInvite(const std::string& name);
    void SendInviteReply(uint8_t answer);
    void SendKick();
    void SendSignUp();
    // Leaves the partner contest (12020).
    void RequestExit();
    // The member leaves the team (12022).
    void SendLeaveTeam();
    void SendContestReq();

    void OnCreateAck(plat::CMsg& msg);
    void OnTeamInfoAck(plat::CMsg& msg);
    void OnPrizeAck(plat::CMsg& msg);
    void OnResultAck(plat::CMsg& msg);
    void OnInviteAck(plat::CMsg& msg);
    void OnInviteNtf(plat::CMsg& msg);
    void OnKickAck(plat::CMsg& msg);
    void OnSignUpAck(plat::CMsg& msg);
    void OnExitContestAck(plat::CMsg& msg);
    void OnDissolvedNtf(plat::CMsg& msg);

    // The text of a failed answer; results without a text leave it as it was.
    void SetResultText(int msgId, int32_t result);
    // The player's answer to an invitation box: 5 accepts, 6 refuses.
    void OnInviteAnswer(int answer);

    bool HasTeam() const { return m_team.teamId != 0; }
    // Signed up for the partner contest: after a successful sign-up, or set by the contest lobby.
    bool IsSignedUp() const { return m_signedUp != 0; }
    void SetSignedUp(bool signedUp) { m_signedUp = signedUp ? 1 : 0; }
    // The partner channel in use; 0 when none (the server selection clears it).
    int32_t GetChannel() const { return m_nChannel; }
    void SetChannel(int32_t channel) { m_nChannel = channel; }
    int GetTeamLevel() const;
    int32_t GetLastResult() const { return m_lastResult; }
    // The player data message clears and refills the record through this.
    PartnerTeam& GetTeam() { return m_team; }
    const PartnerTeam& GetTeam() const { return m_team; }
    const PartnerInvitation& GetInvitation() const { return m_invitation; }
    const CPartnerPrizeTable* GetPrizeTable() const { return m_pPrizeTable.get(); }
    // The other member's record, absent until the team-info answer arrives.
    const CPlayerInfo* GetPartnerRecord() const { return m_pPartnerRecord.get(); }
    const std::string& GetMessageText() const { return m_messageText; }
    void ClearTeam();

    // The kind-48 items the bag holds: 13 owned markers by id - 100922, and the two items 100977
    // and 100978 (their ids while owned, 0 otherwise); the bag update clears and sets them.
    static constexpr int32_t kFirstMarkerItem = 100922;
    static constexpr int kMarkerCount = 13;
    void ClearOwnedMarkers();
    // False (nothing set) for an id outside the 13 markers.
    bool MarkOwned(int32_t itemId);
    bool IsMarkerOwned(int index) const { return index >= 0 && index < kMarkerCount && m_ownedMarkers[index] != 0; }
    // 100977 or 100978; false for any other id.
    bool MarkOwnedSpecial(int32_t itemId);
    int32_t GetOwnedSpecial(int i) const { return i >= 0 && i < 2 ? m_ownedSpecial[i] : 0; }
    int GetTeamRank() const;
    void ProcessHeldMessage();
    size_t CountHeldMessages() const { return m_heldMessages.size(); }

    // Plays the team effect of a level (2 to 14) on the handle, following the owner when attached.
    static void PlayTeamEffect(C3DEft& effect, int level, bool attached, const IRenderable* owner);
    static void PlaceTeamEffect(const IPartnerEffectAvatar& avatar, C3DEft& effect, bool attached);

private:
    // False when the message has no result.
    bool ReadResult(plat::CMsg& msg, int32_t& result);
    // A failed answer: stores the result and its text. False for success.
    bool FailWithText(const plat::CMsg& msg, int32_t result);
    std::string OwnName() const;

    PartnerTeam m_team;
    int32_t m_nChannel = 0;
    PartnerInvitation m_invitation;
    std::unique_ptr<CPlayerInfo> m_pPartnerRecord;
    std::string m_messageText;
    int32_t m_lastResult = 0;
    uint32_t m_signedUp = 0;
    uint8_t m_ownedMarkers[kMarkerCount] = {};
    int32_t m_ownedSpecial[2] = {};
    float m_pointsPerLevel = 99.9f;
    std::vector<plat::CMsg> m_heldMessages;
    std::unique_ptr<CPartnerPrizeTable> m_pPrizeTable;
    IPartnerOwnPlayer* m_pOwnPlayer = nullptr;
};
