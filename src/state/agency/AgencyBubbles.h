// A street customer's speech bubble and its satisfaction effect. The street owns both: they hang
// under a slot window of the UI manager, which no dialog or notice closing empties, and are taken
// off it before they go, so no layer is ever left pointing at them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Ctl2D {
class CCtlLabel;
class CCtlStatic;
}

class CStreetBubble {
public:
    static constexpr int WIDTH = 128, HEIGHT = 25;
    static constexpr uint32_t POINTS_MS = 4000;
    static constexpr uint32_t RISE_MS = 1000;
    static constexpr int RISE = 32;

    // Under slot window `slot` (0 to 15) when the UI manager runs.
    explicit CStreetBubble(int slot);
    ~CStreetBubble();
    CStreetBubble(const CStreetBubble&) = delete;
    CStreetBubble& operator=(const CStreetBubble&) = delete;

    // A picture of the UI pack ("StateDodozStar\lab_happy.an"); the bubble keeps its frames when the
    // picture is not loaded.
    void SetPicture(const std::string& picture);
    const std::string& GetPicture() const { return m_strPicture; }
    // Whether the street wants it shown; it shows only while also allowed (placed over a figure of
    // the own agency's street).
    void Show(bool show);
    void Allow(bool allowed);
    bool IsWanted() const { return m_bWanted; }
    bool IsShown() const;
    // The bubble's and the effect's places for a head projected to (x, y).
    void Place(float x, float y);
    float GetX() const;
    float GetY() const;
    // The satisfaction effect: shown at once, then rising and fading out until it hides.
    void StartPoints(uint32_t now);
    void StepPoints(uint32_t now);
    bool IsPointsShown() const;
    float GetPointsAlpha() const;

private:
    std::unique_ptr<Ctl2D::CCtlStatic> m_pWindow;
    Ctl2D::CCtlLabel* m_pBubble = nullptr;  // the window's child
    std::unique_ptr<Ctl2D::CCtlStatic> m_pPointsWindow;
    Ctl2D::CCtlLabel* m_pPoints = nullptr;  // the points window's child
    std::string m_strPicture;
    float m_fPointsX = 0, m_fPointsY = 0;
    uint32_t m_nPointsStart = 0;
    bool m_bPointsRunning = false;
    bool m_bWanted = true;
    bool m_bAllowed = false;
};
