// The flower contest panel: the contest's matches page by page, a page to sign up, and a page to
// give flowers to a contestant of a match not yet begun, with the gifts made to that match and
// the player's own gifts. Any screen may open it; the hall reads its mail flag.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "PaidRequest.h"

namespace Ctl2D {
class CCtlElement;
}

class CEventInquiresDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "EventInquires\\EventInquires.xml";
    static constexpr const char* kPictureSet = "EventInquires\\";
    static constexpr int kMaxEntries = 128;
    static constexpr int kMatchRows = 8;
    static constexpr int kGiftRows = 5;
    static constexpr int kPageButtons = 5;
    static constexpr uint32_t kRefreshMs = 5000;

    struct Match {
        int32_t id = 0;
        std::string red, blue, third;
        int32_t start = 0;
        int32_t state = 0;
        int32_t redFlowers = 0, blueFlowers = 0;
        std::string winner;
    };
    struct Gift {
        std::string contestant, giver;
        int32_t flowers = 0;
    };
    struct OwnGift {
        std::string match, contestant, winner;
        uint8_t state = 0;
        int32_t flowers = 0;
    };
    // One paged list: its first row and the page buttons' window.
    struct Paging {
        int32_t first = 0;
        int rows = kMatchRows;
        int count = 0;
    };

    CEventInquiresDlg() = default;
    ~CEventInquiresDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

    bool GetMailFlag() const { return m_bMail != 0; }
    void SetMailFlag(bool on) { m_bMail = on ? 1 : 0; }
    // Finished, and the panel's picture set let go.
    void FinishAndUnload();

    // Rows shown on the page starting at `first` of a list of `count` entries.
    static int RowsOnPage(int count, int first, int rows);

    int GetMatchCount() const { return m_nMatches; }
    const Match& GetMatch(int i) const { return m_matches[i]; }
    int64_t GetFlowerTotal() const { return m_nFlowerTotal; }
    int GetSelectedMatch() const { return m_nSelected; }
    const Paging& GetMatchPaging() const { return m_matchPaging; }
    int GetShownMatchRows() const { return m_nShownRows; }

private:
    void OnBack(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSignPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSignUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefreshClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMail(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGiveFlowersPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDown(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnChooseContestant(Ctl2D::CCtlElement* source, int32_t row);
    void OnGiveFlowers(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    void OnRefresh();
    void OpenGivePage(int button);
    void ShowPage(const char* page);
    void OnSignUpAck(plat::CMsg& msg);
    void OnListAck(plat::CMsg& msg);
    void OnFlowerAck(plat::CMsg& msg);
    void OnBetAck(plat::CMsg& msg);
    void OnSearchAck(plat::CMsg& msg);
    void FillMatchList();
    void FillGiftList();
    void FillOwnGifts();
    void ShowPageButtons(const Paging& paging, const char* prefix);

    Match m_matches[kMaxEntries];
    int m_nMatches = 0;
    // Summed wide: the server's per-match counts may add past 32 bits.
    int64_t m_nFlowerTotal = 0;
    Gift m_gifts[kMaxEntries];
    int m_nGifts = 0;
    OwnGift m_own[kMaxEntries];
    int m_nOwn = 0;
    int32_t m_nCountdown = 0;
    int m_nSelected = 0;
    // The match of the flower page, by id: a list answer may move it to another row.
    int32_t m_nSelectedId = 0;
    int m_nLastBuy = 0;
    // Flowers given to a contestant are gone: one gift until its answer, which refreshes the page
    // of the match it went to only while that page is still shown.
    struct FlowerGift {
        int32_t match = 0;
        int button = 0;
    };
    CPaidRequest<FlowerGift> m_flowerGift{CPaidRequestBase::LockControls({"Ok"})};
    Paging m_matchPaging{0, kMatchRows, 0};
    Paging m_ownPaging{0, kGiftRows, 0};
    int m_nShownRows = 0;
    uint8_t m_bMail = 0;
    uint32_t m_dwRefreshStamp = 0;
};
