// The angel wish well: the well itself (both angels' levels and devotion, the way to the angel,
// the gifts and the lists), the angel dialog where the wish is made, and the angel gift dialog.
// None opens another: each leaves a choice code in CDlgResult and closes, and the owning state
// opens the next (see CAngelChain).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "dialog/angel/AngelMsgs.h"

namespace Ctl2D {
class CCtlAvtShow;
class CCtlBase;
class CCtlElement;
}

// What the well and the angel dialog share: the status they show, the price panel, the couple
// name button and the (inert) bouquet purchase window.
class CAngelStatusDlg : public CDlgBase {
public:
    static constexpr int kPrices = 6;

    CAngelStatusDlg();
    ~CAngelStatusDlg() override;

    void RequestClose() override { Close(); }

    const angel::Status& GetStatus() const { return m_status; }
    int GetPrice() const { return m_nPrice; }
    bool IsCoupleNameOn() const { return m_bCoupleName != 0; }
    // The key and gold-key counts the price panel shows; no message of these dialogs carries them.
    void SetKeyCounts(uint32_t keys, uint32_t goldKeys);

protected:
    // Binds the price panel, the couple button and the purchase window's buttons.
    void BindCommon(const char* mainWindow);
    void PickPrice(int index);
    static std::string CoupleName();
    static std::string OwnName();
    static uint8_t& ChosenAngel();
    static uint8_t& ListSide();
    static int32_t& Code();
    void LeaveWith(int32_t code);

    angel::Status m_status;
    uint8_t m_bScreen = 0;  // the layout was built: the destructor closes it
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

private:
    void OnCommon(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPricePicked(Ctl2D::CCtlElement* source, uint32_t index);

    std::string m_mainWindow;
    int m_nPrice = 0;
    uint8_t m_bCoupleName = 0;
    uint32_t m_nKeys = 0, m_nGoldKeys = 0;
};

class CWishDlg final : public CAngelStatusDlg {
public:
    static constexpr const char* kLayout = "angel\\WishDlg.xml";

    CWishDlg();
    ~CWishDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

private:
    void OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPoolDoublePress(Ctl2D::CCtlElement* source, uint32_t value);
    void ChooseAngel(uint8_t angel);
    void ShowStatus();
};

class CAngelDlg final : public CAngelStatusDlg {
public:
    static constexpr const char* kLayout = "angel\\AngelDlg.xml";

    CAngelDlg();
    ~CAngelDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

private:
    void OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Asks before a wish; OK sends it (`quick`: without a text).
    void Confirm(bool quick);
    void SendWish(bool quick);
    void BackToAngel();
    void ShowStatus();
    void OnWishAnswer(int32_t result, plat::CMsg& msg);
};

class CAngelGiftDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "angel\\AngelGift.xml";
    static constexpr float kHoverGrowth = 0.07f;

    CAngelGiftDlg();
    ~CAngelGiftDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    const angel::GiftList& GetRows() const { return m_rows; }
    // The item of a row for the local player's gender.
    uint32_t ItemOfRow(int row) const;

private:
    void OnHover(Ctl2D::CCtlElement* source, uint32_t state);

    angel::GiftList m_rows{};
    std::array<Ctl2D::CCtlAvtShow*, angel::kGiftRows> m_views{};
    std::array<Ctl2D::CCtlBase*, angel::kGiftRows> m_buttons{};
    std::array<uint8_t, angel::kGiftRows> m_grown{};
    uint8_t m_bScreen = 0;
};
