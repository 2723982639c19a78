// The speed-up window inside the production, scout, academy and research room dialogs: five offers
// to finish or shorten the running timer for M coins. The owning dialog opens it, feeds it the
// remaining seconds each frame while it is shown, and sends its own request with the row the player
// confirms; the panel sends nothing itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlReportList;
}  // namespace Ctl2D

class CSpeedUpPanel {
public:
    static constexpr int OFFERS = 5;
    // Row 0's price until the first update.
    static constexpr int32_t PLACEHOLDER_PRICE = 2147483647;
    static constexpr const char* kPictureFolder = "DodozStarDialog\\SpeedUpDlg\\";
    // Minutes of the fixed steps of rows 1 to 4.
    static constexpr int32_t kStepMinutes[OFFERS - 1] = {10, 60, 360, 1440};

    using Listener = std::function<void(int32_t row)>;

    // `window` is the owner's "SP" control, `owner` its main window (disabled while the panel shows).
    CSpeedUpPanel(Ctl2D::CCtlBase* window, Ctl2D::CCtlBase* owner);
    CSpeedUpPanel(const CSpeedUpPanel&) = delete;
    CSpeedUpPanel& operator=(const CSpeedUpPanel&) = delete;

    // Called in the order added when the player confirms; -1 when no row is selected.
    void AddListener(Listener listener) { m_listeners.push_back(std::move(listener)); }
    // Binds "Close" and "SpeedUp", fills the offers and selects row 0; once, right after construction.
    void Bind();
    void Open();
    // Each frame while shown: the time left, the finish-now price, which steps may be chosen, the balance.
    void Update(uint32_t remainingSeconds);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSpeedUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    bool IsShown() const;

    // A child's name: the window's name, ":" and the child's ("SP:CostList").
    std::string ChildName(const char* child) const;
    Ctl2D::CCtlReportList* GetList() const;

    // M coins to finish a timer with `minutes` left (the finish-now formula).
    static int32_t PriceForMinutes(int64_t minutes);
    // Row 0's price for the seconds left: whole minutes plus one.
    static int32_t FinishNowPrice(uint32_t remainingSeconds);
    static std::string FormatPrice(int32_t price);

private:
    Ctl2D::CCtlBase* m_pWindow;
    Ctl2D::CCtlBase* m_pOwner;
    std::vector<Listener> m_listeners;
};
