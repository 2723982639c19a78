// The horn and banner dialog on layer 4: broadcasts a chat line to the whole server with a small
// or a large horn, repeated a chosen number of times at a chosen interval, optionally written with
// a coloured pen, or posts a banner addressed to another player. What the player owns is used
// first, the rest is paid in M coins; the dialog shows prices, stock and the total and asks before
// money is spent. The UI manager owns it; it is attached to the chat manager while it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/global/BannerPost.h"

namespace Ctl2D {
class CCtlBase;
class CCtlEdit;
class CCtlElement;
class CCtlLabel;
class CCtlReportList;
}  // namespace Ctl2D

class CLoudSpeakerDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "logindlg\\LoudSpeakerDlg.xml";
    static constexpr uint32_t kNoPen = 100069;
    static constexpr int kPens = 5;
    static constexpr int kBanners = 4;
    static constexpr size_t kContentLimit = 49;
    static constexpr size_t kInputLimit = 259;

    CLoudSpeakerDlg();
    ~CLoudSpeakerDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    // A non-empty text goes into the horn text.
    void SetContentText(const std::string& text);
    // The emote's command is added to the text of the shown page, cut to 259 bytes.
    void InsertEmote(int32_t index);

    // Handlers of the layout's controls.
    void OnPageTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSmallHorn(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLargeHorn(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPenDrop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPenSelect(Ctl2D::CCtlElement* source, int32_t index);
    void OnBannerDrop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBannerSelect(Ctl2D::CCtlElement* source, int32_t index);
    void OnFriendDrop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendSelect(Ctl2D::CCtlElement* source, int32_t index);
    void OnExpression(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubmit(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnConfirmHorns(int code);

    // State read by the tests and the screens.
    bool IsSending() const { return m_nSending != 0; }
    int16_t GetRepeatsLeft() const { return m_nRepeats; }
    int32_t GetRemainingMoney() const { return m_nRemainingMoney; }
    uint32_t GetTotalPrice() const { return m_nTotalPrice; }
    uint32_t GetPenItem() const { return m_nPenItem; }
    uint32_t GetSelectedBanner() const { return m_nSelectedBanner; }
    uint32_t GetSmallHornsOwned() const { return m_nSmallOwned; }
    uint32_t GetLargeHornsOwned() const { return m_nLargeOwned; }
    uint32_t GetPenStock() const { return m_nPenStock; }
    const std::string& GetContent() const { return m_strContent; }
    bool IsBannerPageShown() const;

    // The pen texts and item ids, and the banner texts, item ids and descriptions.
    static const char* PenText(int index);
    static uint32_t PenItem(int index);
    static const char* BannerText(int index);
    static uint32_t BannerItem(int index);
    static const char* BannerDefinition(int index);

private:
    void BindControls();
    void OnPriceAnswer(plat::CMsg& msg);
    void RefillFriendList();
    // What a run of horns was confirmed for: every horn of it goes out so, whatever is chosen
    // later, and the stock and money it uses are counted at the prices it was confirmed at.
    struct HornRun {
        bool small = true;
        uint32_t pen = kNoPen;
        std::string content;
        uint32_t hornPrice = 0;
        uint32_t penPrice = 0;
    };
    plat::CMsg HornMessage(const HornRun& run) const;
    // The first horn of a run, through the security password: the run is paid for as a whole.
    void StartRun();
    // The run's next horn, straight out.
    void SendHorn();
    // A horn of the run left: the stock and money it used.
    void CountHorn(const HornRun& run);
    bool SmallSelected() const;
    uint32_t HornsOwnedOfSize() const;
    uint32_t ComputeTotal() const;
    void ShowTotals();
    void Refuse(const std::string& text);
    void ShowNumber(Ctl2D::CCtlLabel* label, int64_t value);
    void ShowBannerPage(bool banner);
    void StopSending() {
        m_nSending = 0;
        m_run.reset();
    }
    std::string EditText(Ctl2D::CCtlEdit* edit) const;
    int32_t EditNumber(Ctl2D::CCtlEdit* edit) const;
    void FillBannerContent(CBannerPost::Content& content) const;
    void OnBannerSent(int32_t result);
    uint32_t Now() const;

    int16_t m_nRepeats = 0;
    uint32_t m_nInterval = 0;
    uint32_t m_nHornPrice = 0;
    uint32_t m_nPenPrice = 0;
    uint32_t m_nSmallPrice = 0;
    uint32_t m_nLargePrice = 0;
    int32_t m_nRemainingMoney = 0;
    uint32_t m_nTotalPrice = 0;
    uint32_t m_nPenStock = 0;
    uint32_t m_nSelectedPen = 0;
    std::string m_strContent;
    uint32_t m_nLastSendTime = 0;
    uint32_t m_nSending = 0;
    uint32_t m_nPenItem = kNoPen;
    uint32_t m_nSmallOwned = 0;
    uint32_t m_nLargeOwned = 0;
    uint32_t m_nSelectedBanner = 0;
    std::vector<uint32_t> m_bannerPrices;
    std::vector<uint32_t> m_bannersOwned;
    // The first horn of a run goes out on the next frame, whatever the clock reads.
    bool m_bSendDue = false;
    // The run's first horn while the password box holds it: the run waits, pausing it or leaving
    // for the banners cannot take it back ("pause" shows only once the run runs: kept off by
    // ShowTotals), and no later horn goes out.
    CPaidRequest<HornRun> m_runStart{CPaidRequestBase::LockControls({"Banner"})};
    bool m_bStartHeld = false;
    // The run going on, once its first horn left.
    std::optional<HornRun> m_run;

    Ctl2D::CCtlBase* m_pSpeakerPage = nullptr;
    Ctl2D::CCtlBase* m_pBannerPage = nullptr;
    Ctl2D::CCtlBase* m_pSpeakerTab = nullptr;
    Ctl2D::CCtlBase* m_pBannerTab = nullptr;
    Ctl2D::CCtlBase* m_pCallTab = nullptr;
    Ctl2D::CCtlBase* m_pSmallTab = nullptr;
    Ctl2D::CCtlBase* m_pLargeTab = nullptr;
    Ctl2D::CCtlEdit* m_pContent = nullptr;
    Ctl2D::CCtlEdit* m_pRepeatsEdit = nullptr;
    Ctl2D::CCtlEdit* m_pIntervalEdit = nullptr;
    Ctl2D::CCtlBase* m_pSubmit = nullptr;
    Ctl2D::CCtlBase* m_pPause = nullptr;
    Ctl2D::CCtlLabel* m_pSmallOwnedLabel = nullptr;
    Ctl2D::CCtlLabel* m_pLargeOwnedLabel = nullptr;
    Ctl2D::CCtlLabel* m_pSmallPriceLabel = nullptr;
    Ctl2D::CCtlLabel* m_pLargePriceLabel = nullptr;
    Ctl2D::CCtlReportList* m_pPenList = nullptr;
    Ctl2D::CCtlLabel* m_pPenName = nullptr;
    Ctl2D::CCtlLabel* m_pPenPriceLabel = nullptr;
    Ctl2D::CCtlLabel* m_pPenNumLabel = nullptr;
    Ctl2D::CCtlLabel* m_pTotalLabel = nullptr;
    Ctl2D::CCtlLabel* m_pRemainLabel = nullptr;
    Ctl2D::CCtlReportList* m_pFriendList = nullptr;
    Ctl2D::CCtlBase* m_pFriendPanel = nullptr;
    Ctl2D::CCtlEdit* m_pPlayerName = nullptr;
    Ctl2D::CCtlReportList* m_pBannerList = nullptr;
    Ctl2D::CCtlLabel* m_pBannerName = nullptr;
    Ctl2D::CCtlLabel* m_pBannerDefine = nullptr;
    Ctl2D::CCtlLabel* m_pBannerPriceLabel = nullptr;
    Ctl2D::CCtlLabel* m_pBannerNumLabel = nullptr;
    Ctl2D::CCtlLabel* m_pBannerRemainLabel = nullptr;
    Ctl2D::CCtlEdit* m_pBannerContent = nullptr;

    CBannerPost m_bannerPost;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
