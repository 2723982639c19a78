// The VIP dialog: the VIP level of the player the player manager targets, shown as a picture, the
// privileges of each level as pages of lines, the time-limited offer for becoming VIP, and the
// upgrade of the own VIP level for M coins (price, confirmation, upgrade, refresh).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/vip/VipTexts.h"
#include "scene/3DEft.h"

namespace Ctl2D {
class CCtlElement;
}

// One XGVipInfoAck (17001), read whole before it is used.
struct VipInfoAnswer {
    int32_t result = 0;
    int32_t level = 0;
    int32_t drawFlag = 0;
    int32_t upgradeFlag = 0;
    int32_t offerFlag = 0;
    // False for a message that ends early, runs past its fields or names a level outside 0..9.
    static bool Read(plat::CMsg& msg, VipInfoAnswer& out);
};

// One XGVipOfferAck (17003).
struct VipOfferAnswer {
    int32_t result = 0;
    int32_t days = 0, hours = 0, minutes = 0, places = 0;
    float discount = 0.0f;
    int32_t price = 0;
    static bool Read(plat::CMsg& msg, VipOfferAnswer& out);
    // The offer box's text of a result-0 answer.
    std::string Text() const;
};

class CVipSystemDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "VipSystem\\VipSystem.xml";
    static constexpr uint16_t MSG_QUERY_REQ = 17000;
    static constexpr uint16_t MSG_INFO_ACK = 17001;
    static constexpr uint16_t MSG_OFFER_REQ = 17002;
    static constexpr uint16_t MSG_OFFER_ACK = 17003;
    static constexpr uint16_t MSG_UPGRADE_REQ = 17004;
    static constexpr uint16_t MSG_UPGRADE_ACK = 17005;
    static constexpr uint16_t MSG_PRICE_REQ = 17010;
    static constexpr uint16_t MSG_PRICE_ACK = 17011;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr int kPages = 9;
    static constexpr int kShownLines = 10;
    static constexpr int32_t kBackgroundEffect = 526;
    static constexpr int32_t kUpgradeEffect = 735;
    static constexpr int kUpgradeSound = 353;

    CVipSystemDlg();
    ~CVipSystemDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    // Lines of a privilege page; -1 outside 0..8.
    static int PageLines(int page);

    void OnNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBack(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOffer(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLevelUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);

    int GetPage() const { return m_nPage; }
    int GetLineCount() const { return m_nLineCount; }
    int32_t GetLevel() const { return m_nLevel; }
    int32_t GetPrice() const { return m_nPrice; }
    const std::string& GetTargetName() const { return m_strTarget; }
    const CVipTexts& GetTexts() const { return m_texts; }
    const C3DEft& GetBackgroundEffect() const { return m_background; }
    const C3DEft& GetUpgradeEffect() const { return m_upgrade; }

private:
    void OnInfo(plat::CMsg& msg);
    void OnOfferAck(plat::CMsg& msg);
    void OnPriceAck(plat::CMsg& msg);
    void OnUpgradeAck(plat::CMsg& msg);
    void SendQuery() const;
    void ShowPage(int page);
    void ShowLines(int position);
    void ConfirmUpgrade();
    bool TargetIsOwnPlayer() const;

    int m_nPage = 0;
    int m_nLineCount = 0;
    int32_t m_nLevel = 0;
    int32_t m_nPrice = 0;
    CVipTexts m_texts;
    std::string m_strTarget;
    C3DEft m_background;
    C3DEft m_upgrade;
    // The confirmation box may outlive the dialog: its answer then does nothing.
    // The upgrade spends M coins: once per confirmation, "VipButtonLevelUp" off until its answer.
    CPaidRequest<int32_t> m_upgradeRequest{CPaidRequestBase::LockControls({"VipButtonLevelUp"})};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
