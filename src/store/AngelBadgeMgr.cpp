/*
 * Builds angel badge challenges from a table of levels and checks results against the same table.
 * NewChallenge stores the level in the manager and in a new challenge, whose SetLevel makes a
 * condition with target and display text for the types its row lists. CheckCondition does not look
 * at those objects: it goes back to the table with the manager's level, so NewChallenge decides
 * what it checks against. Rank rise and badge pictures work without a challenge; they use the own
 * player's data and the picture manager.
 */
#include "store/AngelBadgeMgr.h"

#include <cstdio>

#include "2DControl/CtlStatic.h"
#include "data/PlayerMgr.h"
#include "platform/d3dx/D3DX.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

namespace {

CAngelBadgeMgr* g_pAngelBadgeMgr = nullptr;

struct AngelLevelRow {
    const char* name;
    uint8_t songLevel;
    int32_t combo, score, cool, bad, miss, hitRate;
    uint8_t conditions[3];  // condition types in order, 0 ends the list
};

// The index is the level, 0 to 10, and the numbers follow the field order of AngelLevelRow. A
// higher kTopLevel needs a new row here and a new value in kAngelRiseExperience; without them the
// added entries are zero and the name is null.
const AngelLevelRow kAngelLevels[CAngelBadgeMgr::kTopLevel + 1] = {
    {"见习天使", 0, 0, 0, -1, -1, -1, -1, {0, 0, 0}},
    {"见习天使", 6, 100, 0, -1, -1, -1, -1, {9, 0, 0}},
    {"天使", 6, 150, 0, -1, -1, -1, -1, {9, 0, 0}},
    {"大天使", 7, 200, 18500, -1, -1, -1, -1, {9, 1, 0}},
    {"律天使", 8, 300, 25000, -1, -1, -1, -1, {9, 1, 0}},
    {"节天使", 8, 400, 25000, -1, -1, -1, -1, {9, 1, 0}},
    {"德天使", 9, 300, 25000, -1, -1, -1, -1, {9, 1, 0}},
    {"御天使", 9, 999, 25000, 10, -1, -1, -1, {9, 1, 5}},
    {"皇天使", 10, 200, 27000, -1, -1, 0, -1, {9, 1, 7}},
    {"灵天使", 10, 300, 27000, 2, 2, -1, -1, {9, 1, 5}},
    {"光天使", 10, 999, 27000, -1, -1, -1, -1, {9, 1, 0}},
};

const int32_t kAngelRiseExperience[CAngelBadgeMgr::kTopLevel] = {20,   80,   320,   960,   4800,
                                                                  7680, 11520, 15360, 20160, 28800};

// In a row, a combo of 999 stands for a full combo: it changes the condition's text and flag. As a
// number it lies above the other combo targets in the table.
constexpr int32_t kAllCombo = 999;

const AngelLevelRow* AngelRow(int level) {
    return level >= 0 && level <= CAngelBadgeMgr::kTopLevel ? &kAngelLevels[level] : nullptr;
}

std::string AngelText(const char* format, int a, int b = 0) {
    char text[64];
    // A text longer than 63 bytes is cut; an argument the format does not use is ignored.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

// --- conditions and challenges -------------------------------------------------------------------

void CAngelCondition::PlayEffect(int mode) {
    plat::D3DXMATRIX view, projection;
    const plat::D3DXVECTOR3 eye(0.0f, 0.0f, -1000.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The origin is 1000 away from the eye, where the 800 by 600 of the near plane has grown to
    // 1000 by 750. Points with z from -200 to 200 lie between the two planes.
    plat::D3DXMatrixPerspectiveLH(&projection, 800.0f, 600.0f, 800.0f, 1200.0f);
    m_effect.Play(124, 2, 2, 1, &view, &projection);
    const float y = mode == 0 ? 108.0f : mode == 1 ? 50.0f : 20.0f;
    m_effect.SetTransform(430.0f, y, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 100.0f, 100.0f);
}

void CAngelChallenge::SetLevel(uint8_t level) {
    // Must come before the loop, because CreateCondition finds its row through m_nLevel.
    m_nLevel = level;
    m_conditions.clear();
    const AngelLevelRow* row = AngelRow(level);
    // An unknown level leaves no conditions but keeps the previous song level.
    if (row == nullptr) return;
    m_nSongLevel = row->songLevel;
    for (uint8_t type : row->conditions)
        if (type != 0)
            if (auto condition = CreateCondition(type)) m_conditions.push_back(std::move(condition));
}

std::unique_ptr<CAngelCondition> CAngelChallenge::CreateCondition(uint8_t type) const {
    const AngelLevelRow* row = AngelRow(m_nLevel);
    if (type == 0 || row == nullptr) return nullptr;
    auto condition = std::make_unique<CAngelCondition>();
    condition->SetType(type);
    switch (type) {
        case CAngelCondition::SCORE:
            condition->SetTarget(static_cast<uint32_t>(row->score));
            condition->SetText(AngelText("游戏得分不少于%d", row->score));
            break;
        case CAngelCondition::COOL:
            condition->SetTarget(static_cast<uint32_t>(row->cool));
            // A limit of -1 becomes 4294967295 in this cast, so the choice of text below tests the
            // signed value in the row.
            condition->SetSecondTarget(static_cast<uint32_t>(row->bad));
            // A level without a BAD limit names none (it would read "-1 BAD").
            condition->SetText(row->bad >= 0 ? AngelText("游戏中至少%d COOL和%d BAD", row->cool, row->bad)
                                             : AngelText("游戏中至少%d COOL", row->cool));
            break;
        case CAngelCondition::BAD:
            condition->SetTarget(static_cast<uint32_t>(row->bad));
            condition->SetFlag(1);
            condition->SetText(AngelText("游戏中至少%d BAD", row->bad));
            break;
        case CAngelCondition::MISS:
            condition->SetTarget(static_cast<uint32_t>(row->miss));
            condition->SetFlag(1);
            condition->SetText(AngelText("游戏中需%d MISS", row->miss));
            break;
        case CAngelCondition::HIT_RATE:
            condition->SetTarget(static_cast<uint32_t>(row->hitRate));
            condition->SetFlag(1);
            condition->SetText(AngelText("命中率不可低于%d%%", row->hitRate));
            break;
        case CAngelCondition::COMBO:
            condition->SetTarget(static_cast<uint32_t>(row->combo));
            condition->SetFlag(row->combo == kAllCombo ? 1 : 0);
            condition->SetText(row->combo == kAllCombo
                                   ? AngelText("RANDOM%d级歌曲，游戏中需ALL COMBO", row->songLevel)
                                   : AngelText("RANDOM%d级歌曲，游戏中需%d COMBO", row->songLevel, row->combo));
            break;
        default:
            return nullptr;
    }
    return condition;
}

// --- the manager ---------------------------------------------------------------------------------

CAngelBadgeMgr::CAngelBadgeMgr() { g_pAngelBadgeMgr = this; }

CAngelBadgeMgr::~CAngelBadgeMgr() {
    if (g_pAngelBadgeMgr == this) g_pAngelBadgeMgr = nullptr;
}

CAngelBadgeMgr* CAngelBadgeMgr::Instance() { return g_pAngelBadgeMgr; }

int32_t CAngelBadgeMgr::RiseExperience(int level) {
    // Rising from level 2 takes 320. The top level gives 0, which any points would reach, so
    // CanRankRise rules that level out first.
    return level >= 0 && level < kTopLevel ? kAngelRiseExperience[level] : 0;
}

std::string CAngelBadgeMgr::LevelName(int level) {
    const AngelLevelRow* row = AngelRow(level);
    return row ? row->name : "";
}

// The manager owns the challenge: the returned pointer holds until the next NewChallenge or
// DeleteChallenge. m_nLevel outlives DeleteChallenge, so CheckCondition goes on answering for the
// last level.
CAngelChallenge* CAngelBadgeMgr::NewChallenge(uint8_t level) {
    m_nLevel = level;
    auto challenge = std::make_unique<CAngelChallenge>();
    challenge->m_strName = LevelName(level);
    challenge->SetLevel(level);
    m_pChallenge = std::move(challenge);
    return m_pChallenge.get();
}

void CAngelBadgeMgr::DeleteChallenge() { m_pChallenge.reset(); }

bool CAngelBadgeMgr::CheckCondition(uint8_t type, uint32_t value, uint32_t secondValue) const {
    const AngelLevelRow* row = AngelRow(m_nLevel);
    if (row == nullptr) return false;
    // Thresholds of -1 ask for nothing: the values compare as wide signed numbers.
    const int64_t v = value, second = secondValue;
    switch (type) {
        case CAngelCondition::SCORE: return v >= row->score;
        // Level 7 has 10 and -1 here, so 10 COOL are enough with any number of BAD, even 0.
        case CAngelCondition::COOL: return v >= row->cool && second >= row->bad;
        // The match is exact: a 0 in the row is met by 0 and not by 1.
        case CAngelCondition::MISS: return v == row->miss;
        case CAngelCondition::HIT_RATE: return v >= row->hitRate;
        // A row with 999 is met by 999 but not by a count of 450.
        case CAngelCondition::COMBO: return v == kAllCombo || v >= row->combo;
        default: return false;
    }
}

bool CAngelBadgeMgr::CanRankRise() const {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own == nullptr || own->angelLevel >= kTopLevel) return false;
    return static_cast<uint32_t>(own->angelPoints) >= static_cast<uint32_t>(RiseExperience(own->angelLevel));
}

bool CAngelBadgeMgr::LoadBadgePictures() {
    m_smallBadges.clear();
    m_bigBadges.clear();
    if (g_pUIPicMgr == nullptr) return false;
    SelectPack("Datas\\UI.bin");
    g_pUIPicMgr->GetPic("AngelBadge\\Angel_Badge_Small.an", &m_smallBadges);
    g_pUIPicMgr->GetPic("AngelBadge\\Angel_Badge_Big.an", &m_bigBadges);
    // This check on the count lets ShowSmallBadge pick a frame without looking at the size again.
    return m_smallBadges.size() == kBadgeFrames && m_bigBadges.size() == kBadgeFrames;
}

// Loads the pictures anew on each call. Badge 1 is frame 0, and level 0 has no badge; a null
// control still gives true for a number in range.
bool CAngelBadgeMgr::ShowSmallBadge(int n, Ctl2D::CCtlStatic* control) {
    if (!LoadBadgePictures()) return false;
    if (n < 1 || n > kTopLevel) return false;
    if (control) control->SetFrame(m_smallBadges[static_cast<size_t>(n - 1)]);
    return true;
}
