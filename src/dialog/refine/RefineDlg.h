// The alchemy dialog: owned materials by tab, the 49 recipes in a grid of six, the compose panel
// with its stones and the success percentage, the vortex animation, and stone purchases.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/refine/RefineBook.h"
#include "scene/3DEft.h"

namespace Ctl2D {
class CCtlElement;
}

// One set of members is shared by the control handlers, the message handlers and the animation.
// The class is final and holds its recipe book, compose state and effects by value, so they live
// exactly as long as the dialog.
class CRefineDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "RefineDlg\\RefineDlg.xml";
    // The three ACK ids pair with the three handlers that take a CMsg: OnListAck, OnAlchemyAck and
    // OnBuyAck.
    static constexpr uint16_t MSG_ALCHEMY_REQ = 2136;
    static constexpr uint16_t MSG_ALCHEMY_ACK = 2137;
    static constexpr uint16_t MSG_OPEN_REQ = 2139;
    static constexpr uint16_t MSG_LIST_ACK = 2140;
    static constexpr uint16_t MSG_BALANCE_REQ = 2086;
    static constexpr uint16_t MSG_BUY_REQ = 5002;
    static constexpr uint16_t MSG_BUY_ACK = 5003;
    static constexpr int kGridSlots = 6;
    static constexpr int kRows = 10;
    static constexpr uint32_t kPhaseOneMs = 3000;
    static constexpr uint32_t kPhaseTwoMs = 2000;

    CRefineDlg();
    ~CRefineDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    // Closes at once: no question is asked and no running animation holds it back at this point.
    void RequestClose() override { Close(); }

    // The reference points into the dialog, so it must not be kept after the dialog is destroyed.
    const CRefineBook& GetBook() const { return m_book; }
    const CRefineCompose& GetCompose() const { return m_compose; }
    // Hands out the stored value and computes nothing, so it is 0 until a percentage has been
    // stored.
    int32_t GetPercentage() const { return m_nPercent; }
    int GetGridOffset() const { return m_nGridOffset; }
    int GetListOffset() const { return m_nListOffset; }
    // Either phase counts, so a caller need not know which of the two is running.
    bool IsAnimating() const { return m_bPhaseOne || m_bPhaseTwo; }
    // The item last shown in a grid slot's viewer (1-6) or the preview (0); 0 for the question mark.
    int32_t GetShownItem(int slot) const { return m_shownItems[static_cast<size_t>(slot)]; }

private:
    // The click handlers share one signature. The source argument lets a single handler serve
    // several controls, while the scroll handlers receive a position instead.
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHelp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHelpOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMaterialTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRecipePick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOpenCompose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseCompose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStoneArrow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnProtectArrow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMultiplier(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCompose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuyStone(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnRecipeScroll(Ctl2D::CCtlElement* source, int32_t position);

    void OnListAck(plat::CMsg& msg);
    void OnAlchemyAck(plat::CMsg& msg);
    void OnBuyAck(plat::CMsg& msg);
    void OnComposeAnswer(int answer);

    bool Male() const;
    bool Bonus() const;
    int TickedTab() const;
    void SetProgressBar(uint8_t value);
    void FillRows(int group, int from);
    void FillStonePanels();
    void ShowStonePanels(bool show);
    void RefreshGrid();
    void SetGridNames();
    void ShowRecipeDetail(int recipe);
    void ShowPercentage(int32_t percent);
    void ShowItem(const std::string& viewer, int slot, int recipe);
    void SetStonePictures(int slot);
    void StartAnimation();
    // Turns a slot of the visible grid into a recipe number: offset 12 with slot 3 gives 15.
    // Nothing is checked here, so the offset and the slot must be kept in range where they are
    // set.
    int SelectedRecipe() const { return m_nGridOffset + m_nSelectedSlot; }

    CRefineBook m_book;
    CRefineCompose m_compose;
    bool m_bHaveList = false;
    int m_nGridOffset = 0;
    int m_nListOffset = 0;
    int m_nSelectedSlot = 0;
    int m_nProtectToggle = 0;
    int32_t m_nPercent = 0;
    int m_nPurchasePanel = 0;
    bool m_bPhaseOne = false;
    bool m_bPhaseTwo = false;
    uint32_t m_dwPhaseOne = 0;
    uint32_t m_dwPhaseTwo = 0;
    // One element more than the grid has slots, because index 0 is the preview and 1 to 6 are the
    // grid. GetShownItem indexes it unchecked, so its argument must be 0 to 6.
    int32_t m_shownItems[kGridSlots + 1] = {};
    C3DEft m_vortexEffect;
    C3DEft m_flashEffect;
    // A stone bought with M coins: once until its answer (the stone's shop item).
    CPaidRequest<uint32_t> m_stoneBuy{CPaidRequestBase::LockControls({"buy1", "buy2", "buy3"})};
    // The number inside has no meaning; only the lifetime counts. Being declared last, it is
    // destroyed first, so a weak reference to it has expired before the other members go.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
