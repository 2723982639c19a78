// The activities dialog of the lobbies and the hall: the server's timed activities from the
// activity prize cache, the chosen activity's dates, hours, level limit and progress, its prizes
// on an avatar view, exchanging a prize, and the 26 collected letters of the item bag.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "2DControl/CtlElement.h"
#include "DlgBase.h"
#include "platform/net/Msg.h"

struct CActivityPrize;
struct CActivityRecord;

class CActDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "ActDlg\\ActDlg.xml";
    static constexpr uint16_t MSG_ACTIVITY_REQ = 2090, MSG_ACTIVITY_ACK = 2091, MSG_ACTIVITY_UPDATE_NTF = 2093;
    static constexpr uint16_t MSG_REWARD_REQ = 2094, MSG_REWARD_ACK = 2095;
    static constexpr uint16_t MSG_ACTIVITY_LIST_NTF = 2121, MSG_ACTIVITY_END_NTF = 2123;
    static constexpr uint16_t MSG_ITEM_BAG_REQ = 7017, MSG_ITEM_BAG_NTF = 7018;
    static constexpr int kLetters = 26;
    static constexpr uint32_t kFirstLetterItem = 300000;
    static constexpr int kSelectButtons = 4;
    static constexpr int32_t kHuntingKind = 21;
    static constexpr int32_t kPetItemsAbove = 1000000;
    static constexpr uint32_t kOnlineActivity = 2;

    CActDlg() = default;
    ~CActDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;

    uint32_t GetActivity() const { return m_nActivity; }
    uint32_t GetPrize() const { return m_nPrize; }
    uint32_t GetExchangeMode() const { return m_nExchangeMode; }
    int32_t GetLetterCount(int letter) const { return m_anLetters[letter]; }
    size_t GetQueued() const { return m_queue.size(); }
    const std::string& GetPrizeName() const { return m_strPrizeName; }
    int32_t GetPrizeItem() const { return m_nPrizeItem; }
    // What ShowHuntCount composed last (no control shows it).
    const std::string& GetHuntText() const { return m_strHuntText; }
    // The prize item of the entry for the own player's gender; 0 without one.
    int32_t PrizeItemOf(uint32_t activity, uint32_t prize) const;

private:
    const CActivityRecord* Activity(uint32_t index) const;
    const CActivityPrize* CurrentPrize() const;
    size_t ActivityCount() const;
    size_t PrizeCount() const;
    void ComputeExchangeMode();
    void ShowActivity(uint32_t index);
    void SelectActivity(int button);
    void ShowTab(uint32_t index);
    // `maleFlag` shows the item as on a male avatar whatever the player's gender.
    void ShowPrizeItem(const char* viewer, int32_t item, bool maleFlag = false);
    void ShowPrizeIndex();
    void ShowHuntCount();
    void OnActivityAck(plat::CMsg& msg);
    void OnRewardAck(plat::CMsg& msg);
    void OnActivityEnd(plat::CMsg& msg);
    void ShowPrizeResult();
    void OnLetters(plat::CMsg& msg);
    void ShowLetters();

    void OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnActSelButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnBtnAct1(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnBtnAct2(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnBtnActOnline(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    // A row chosen in the prize list (its row-choice event: the list sends no command).
    void OnPrizeListSelect(Ctl2D::CCtlElement*, int32_t row);
    void OnBtnPrevNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnBtnRedeem(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnBtnConfirmChange(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnBtnCancelChange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnBtnConfirmGetPrize(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnItemChoose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnBtnAwardSports(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnBtnCloseSports(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnBtnCloseLetters(uint32_t code, Ctl2D::CCtlElement*, uint32_t);

    uint32_t m_nActivity = 0;  // the shown activity, also the kind the requests carry
    uint32_t m_nPrize = 0;
    uint32_t m_nExchangeMode = 0;
    int m_nSportsChoice = 0;
    uint8_t m_bPrizeWon = 0;
    int32_t m_nPrizeError = -2;
    std::string m_strPrizeName;
    int32_t m_nPrizeItem = 0;
    int32_t m_anLetters[kLetters] = {};
    std::vector<uint32_t> m_letterItems;
    std::map<int, int> m_completion;
    std::deque<plat::CMsg> m_queue;
    std::string m_strHuntText;
};
