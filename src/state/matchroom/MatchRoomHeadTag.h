// The overlay over a contest room player's head: name and level in the team colour, the title
// caption, the family emblem, a row of four small icons and the own player's arrow. It hangs on
// the UI manager's overlay window of its slot; positions are relative to the anchor.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Ctl2D {
class CCtlBase;
class CCtlLabel;
class CCtlStatic;
}  // namespace Ctl2D

class CPlayerInfo;

class CMatchRoomHeadTag {
public:
    static constexpr int ICONS = 4;

    explicit CMatchRoomHeadTag(Ctl2D::CCtlBase* parent);
    ~CMatchRoomHeadTag();
    CMatchRoomHeadTag(const CMatchRoomHeadTag&) = delete;
    CMatchRoomHeadTag& operator=(const CMatchRoomHeadTag&) = delete;

    // The name and level colour of a team byte; a byte past the table gives false (and the
    // label keeps its colour).
    static bool TeamColour(uint8_t team, uint32_t& colour);
    // "???" for an unknown level, "LV: S<n>" from 196, else "LV: <level>".
    static std::string LevelText(uint16_t level);

    void SetOrigin(int32_t x, int32_t y);
    void Show(bool shown);
    bool IsShown() const;
    void Draw(const CPlayerInfo& record, bool own);
    // The title caption of the record's title byte.
    void ShowTitle(const CPlayerInfo& record);

    Ctl2D::CCtlLabel* Name() const { return m_name; }
    Ctl2D::CCtlLabel* Level() const { return m_level; }
    Ctl2D::CCtlLabel* Title() const { return m_title; }
    Ctl2D::CCtlLabel* Emblem() const { return m_emblem; }
    Ctl2D::CCtlLabel* Arrow() const { return m_arrow; }
    // The plant-tip row: no message carries a player's plant-tip bytes, so it stays empty.
    Ctl2D::CCtlLabel* Icon(int k) const { return m_icons[static_cast<size_t>(k)]; }

private:
    Ctl2D::CCtlLabel* MakeLabel(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void ShowEmblem(const CPlayerInfo& record);

    Ctl2D::CCtlStatic* m_anchor = nullptr;
    Ctl2D::CCtlLabel* m_name = nullptr;
    Ctl2D::CCtlLabel* m_level = nullptr;
    Ctl2D::CCtlLabel* m_title = nullptr;
    Ctl2D::CCtlLabel* m_emblem = nullptr;
    std::array<Ctl2D::CCtlLabel*, ICONS> m_icons{};
    Ctl2D::CCtlLabel* m_arrow = nullptr;
};
