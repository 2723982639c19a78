// The controls and timed effects of the arrow-sequence play screen, each kept under a key: the
// layout name for the main screen's pieces, "<name>@<seat>" for a player window's (their layout
// names collide with the own stars', "WinEftPerfectStar0" being both). The UI manager's windows
// own them all; the play only drives them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

class CUIEffect;
namespace Ctl2D {
class CCtlBase;
class CCtlLabel;
class CCtlStatic;
}  // namespace Ctl2D

struct QkPlayScreen {
    static constexpr int SEATS = 6;

    std::unordered_map<std::string, Ctl2D::CCtlBase*> controls;
    std::unordered_map<std::string, CUIEffect*> effects;
    std::unordered_map<const CUIEffect*, std::string> effectKeys;
    std::array<Ctl2D::CCtlStatic*, SEATS> containers{};
    std::array<Ctl2D::CCtlLabel*, SEATS> nameTags{};
    std::array<Ctl2D::CCtlLabel*, SEATS> arrowMarkers{};
    std::array<Ctl2D::CCtlStatic*, SEATS> giftContainers{};  // the gift scene's pieces, per dancer
    bool built = false;

    static std::string SeatKey(const std::string& name, int seat) { return name + "@" + std::to_string(seat); }

    Ctl2D::CCtlBase* Control(const std::string& key) const;
    CUIEffect* Effect(const std::string& key) const;
    // The key the effect was kept under, or null for an effect of no interest to the play.
    const std::string* KeyOf(const CUIEffect* effect) const;
    bool IsShown(const std::string& key) const;
    void Show(const std::string& key, bool show) const;
    // From its start again on its next step.
    void Restart(const std::string& key) const;
    // Back to its start, not running.
    void Stop(const std::string& key) const;
    // A rotation starts at once.
    void StartRotation(const std::string& key) const;
    void SetText(const std::string& key, const std::string& text) const;
    void SetNumber(const std::string& key, int32_t value) const;
    void Forget();
};
