// The controls and effects of a room screen, looked up once by name when the screen is built, and
// what the room states do to them by name; a name the layout lacks changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class CPlayerInfo;
class CUIEffect;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}

class CRoomControlSet {
public:
    // Null for an optional control or effect the layout lacks.
    Ctl2D::CCtlBase* Control(const std::string& name) const;
    CUIEffect* Effect(const std::string& name) const;

protected:
    void ShowControl(const std::string& name, bool show) const;
    void EnableControl(const std::string& name, bool enable) const;
    void SetText(const std::string& name, const std::string& text) const;
    void SetTip(const std::string& name, const std::string& text) const;
    void SetShadow(const std::string& name, uint8_t mode, uint32_t colour) const;
    void SetChecked(const std::string& name, bool checked) const;
    void RestartEffect(const std::string& name) const;
    void StopEffect(const std::string& name) const;
    bool EffectFinished(const std::string& name) const;

    // The four team buttons, by team value (0 no team, 1..3 teams A..C).
    static constexpr const char* TEAM_BUTTONS[4] = {"teamFreedom", "teamA", "teamB", "teamC"};
    // Clears all four only when all four exist.
    void ClearTeamChoice() const;
    // The seat's sticker: the item icon the outfit update (3024) gives a seated player, hidden for
    // an empty seat or an item the dress table lacks.
    void ShowSeatSticker(const std::string& name, const CPlayerInfo* player) const;
    // Checks the button of a team; false for a value outside 0..3.
    bool ShowTeamChoice(int32_t team) const;
    // The team a clicked control stands for; -1 when it is none of the four.
    int32_t TeamOfButton(const Ctl2D::CCtlElement* source) const;

    std::unordered_map<std::string, Ctl2D::CCtlBase*> m_controls;
    std::unordered_map<std::string, CUIEffect*> m_effects;
};
