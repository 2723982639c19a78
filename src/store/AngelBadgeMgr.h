// The angel badge challenge of the player: ten angel levels, each with conditions on a dance play
// (combo, score, COOL, BAD, MISS, hit rate) on a random song of a given level; the condition
// texts, the checks of a play's values, the rise to the next level and the badge pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Msg.h"
#include "scene/3DEft.h"
#include "system/TextureMgr.h"

namespace Ctl2D {
class CCtlStatic;
}

class CAngelCondition {
public:
    enum Type : uint8_t { SCORE = 1, COOL = 5, BAD = 6, MISS = 7, HIT_RATE = 8, COMBO = 9 };

    void SetType(uint8_t type) { m_nType = type; }
    uint8_t GetType() const { return m_nType; }
    void SetTarget(uint32_t target) { m_nTarget = target; }
    uint32_t GetTarget() const { return m_nTarget; }
    void SetSecondTarget(uint32_t target) { m_nSecondTarget = target; }
    uint32_t GetSecondTarget() const { return m_nSecondTarget; }
    void SetDone(uint8_t done) { m_bDone = done; }
    uint8_t IsDone() const { return m_bDone; }
    void SetFlag(uint8_t flag) { m_nFlag = flag; }
    uint8_t GetFlag() const { return m_nFlag; }
    void SetText(std::string text) { m_strText = std::move(text); }
    const std::string& GetText() const { return m_strText; }
    // Shows effect 124 beside the condition's row: mode 0, 1 or any other for the three heights.
    void PlayEffect(int mode);
    const C3DEft& GetEffect() const { return m_effect; }

private:
    uint8_t m_nType = 0;
    uint32_t m_nTarget = 0;
    uint32_t m_nSecondTarget = 0;
    uint8_t m_nFlag = 0;
    uint8_t m_bDone = 0;
    std::string m_strText;
    C3DEft m_effect;
};

class CAngelChallenge {
public:
    uint8_t GetLevel() const { return m_nLevel; }
    void SetLevel(uint8_t level);
    void SetSongLevel(uint8_t level) { m_nSongLevel = level; }
    uint8_t GetSongLevel() const { return m_nSongLevel; }
    std::string GetName() const { return m_strName; }
    const std::vector<std::unique_ptr<CAngelCondition>>& GetConditions() const { return m_conditions; }
    // A new condition of the type from the level's row (owned by the caller); null for other types.
    std::unique_ptr<CAngelCondition> CreateCondition(uint8_t type) const;

private:
    friend class CAngelBadgeMgr;
    std::vector<std::unique_ptr<CAngelCondition>> m_conditions;
    uint8_t m_nLevel = 0;
    std::string m_strName;
    uint8_t m_nSongLevel = 0;
};

class CAngelBadgeMgr {
public:
    static constexpr int kTopLevel = 10;
    static constexpr size_t kBadgeFrames = 16;

    CAngelBadgeMgr();
    ~CAngelBadgeMgr();
    CAngelBadgeMgr(const CAngelBadgeMgr&) = delete;
    CAngelBadgeMgr& operator=(const CAngelBadgeMgr&) = delete;
    static CAngelBadgeMgr* Instance();

    void OnMessage(plat::CMsg& msg) { (void)msg; }
    bool CanRankRise() const;
    bool CheckCondition(uint8_t type, uint32_t value, uint32_t secondValue) const;
    bool LoadBadgePictures();
    bool ShowSmallBadge(int n, Ctl2D::CCtlStatic* control);
    void Initialize() {}
    void DeleteChallenge();
    CAngelChallenge* NewChallenge(uint8_t level);
    CAngelChallenge* GetChallenge() const { return m_pChallenge.get(); }

    const std::vector<PicRecord>& GetSmallBadges() const { return m_smallBadges; }
    const std::vector<PicRecord>& GetBigBadges() const { return m_bigBadges; }
    // The experience needed to rise from an angel level (0 to 9); 0 at the top.
    static int32_t RiseExperience(int level);
    static std::string LevelName(int level);

    uint8_t m_bActive = 0;
    uint8_t m_bSecondFlag = 0;
    // A gift not yet announced: the hall tells the player when its next flight ends.
    uint8_t m_bGiftFlag = 0;
    int32_t m_nGiftCount = 0;

private:
    std::unique_ptr<CAngelChallenge> m_pChallenge;
    uint8_t m_nLevel = 0;
    std::vector<PicRecord> m_smallBadges;
    std::vector<PicRecord> m_bigBadges;
};
