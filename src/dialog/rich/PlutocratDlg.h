// The rich list: the server's ranking of players by M points (current and previous list) and,
// for a name on the list, a player card with statistics, current items, bangles, VIP texts and
// stickers that players buy and put on the card.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/rich/RichList.h"
#include "dialog/vip/VipTexts.h"

namespace Ctl2D {
class CCtlElement;
}

// Runs the two list pages and the player card as one dialog. Server messages enter through
// OnMessage; the Ack and Ntf handlers below it take the same message object that the readers in
// RichList decode. The current list, the previous list and the card keep separate fields, so an
// answer for one can be stored without disturbing the others.
class CPlutocratDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "PlutocratSystem\\PlutocratSystem.xml";
    // From 18000 to 18011 the ids run in pairs, an answer being its request plus one: 18004 asks
    // for a player and 18005 brings the card.
    static constexpr uint16_t MSG_LIST_REQ = 18000;
    static constexpr uint16_t MSG_LIST_ACK = 18001;
    static constexpr uint16_t MSG_LIST2_REQ = 18002;
    static constexpr uint16_t MSG_LIST2_ACK = 18003;
    static constexpr uint16_t MSG_SEARCH_REQ = 18004;
    static constexpr uint16_t MSG_SEARCH_ACK = 18005;
    static constexpr uint16_t MSG_NOW_LIST_REQ = 18006;
    static constexpr uint16_t MSG_NOW_LIST_ACK = 18007;
    static constexpr uint16_t MSG_LABEL_REQ = 18008;
    static constexpr uint16_t MSG_LABEL_NTF = 18009;
    static constexpr uint16_t MSG_LABEL_SEND_REQ = 18010;
    static constexpr uint16_t MSG_LABEL_SEND_ACK = 18011;
    // No answer id is declared for this request, and 18013 is not used in this table.
    static constexpr uint16_t MSG_VALUE_REQ = 18012;
    // By number this pairs with MSG_STICKER_LIST_ACK, not with MSG_LABEL_NTF, which belongs to
    // MSG_LABEL_REQ.
    static constexpr uint16_t MSG_LABEL_LIST_REQ = 18014;
    static constexpr uint16_t MSG_STICKER_LIST_ACK = 18015;
    static constexpr uint16_t MSG_BANGLE_SHOW_REQ = 15032;
    static constexpr uint16_t MSG_BANGLE_SHOW_ACK = 15033;
    static constexpr uint16_t MSG_BANGLE_DETAIL_REQ = 15034;
    static constexpr uint16_t MSG_BANGLE_DETAIL_ACK = 15035;
    static constexpr uint16_t MSG_BANGLE_BOX_REQ = 15036;
    static constexpr uint16_t MSG_FRIEND_ADD_REQ = 2033;
    static constexpr int kRows = 7;
    static constexpr int kItemCells = 9;
    // Equals the limit in ReadRichLabelNtf, which reads at most six stickers. Raising this alone
    // would add cells that can never receive one.
    static constexpr int kStickerCells = 6;
    // RichVipLineCount gives 11 lines for level 5, one more than this, so the text cannot be
    // assumed to fit without a scroll position.
    static constexpr int kVipLines = 10;

    CPlutocratDlg();
    ~CPlutocratDlg() override;

    void Create() override;
    // The sticker purchase is the only thing that needs polling here; without this call its
    // pending request would not be advanced.
    void Update() override { m_sticker.Update(); }
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override;

    uint32_t GetCloseReason() const { return m_closeReason; }
    int32_t GetCount() const { return m_nCount; }
    int32_t GetOldCount() const { return m_nOldCount; }
    const std::string& GetCardName() const { return m_strCardName; }
    int GetTab() const { return m_nTab; }
    uint32_t GetBangleCategory() const { return m_bangleCategory; }
    int32_t GetBangleIndex() const { return m_nBangleIndex; }
    int32_t GetStickerSelection() const { return m_nStickerSelection; }

private:
    // List pages.
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOldButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOldClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAddFriend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRowName(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnOldScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnListAck(plat::CMsg& msg);
    void OnList2Ack(plat::CMsg& msg);
    void FillRows(int position);
    void FillOldRows(int position);
    void ClearRows();

    // The card.
    void OnCardClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTabButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCardFriend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBangleStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBangleCategory(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStickerWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStickerCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStickerOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStickerCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStickerScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnVipScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnSearchAck(plat::CMsg& msg);
    void OnNowListAck(plat::CMsg& msg);
    void OnBangleShowAck(plat::CMsg& msg);
    void OnBangleDetailAck(plat::CMsg& msg);
    void OnLabelNtf(plat::CMsg& msg);
    void OnStickerListAck(plat::CMsg& msg);
    void OnLabelSendAck(plat::CMsg& msg);
    void ChooseTab(int tab);
    void ChooseSubPage(int page);
    void FillGeneralTab(const RichCard& card);
    void FillStickerChoices(int position);
    void FillVipLines(int position);
    void SendCardRequest(uint16_t id);
    void SendBangleDetail();
    void AskFriend(const std::string& name);

    uint32_t m_closeReason = 0;
    std::vector<RichListEntry> m_entries;
    // Starts at -1 so that a list not yet received can be told from one the server reports as
    // empty, which is 0.
    int32_t m_nCount = -1;
    std::vector<RichListEntry> m_oldEntries;
    int32_t m_nOldCount = -1;

    std::string m_strCardName;
    // Inverted flag, as in RichCard: 0 means the player has VIP. It starts at 1, so a card without
    // data counts as having none.
    uint32_t m_noVip = 1;
    // Carries meaning only while m_noVip is 0, since the search answer holds a level only in that
    // case.
    uint32_t m_vipLevel = 0;
    // The starting value is what RichVipLineCount returns for level 0, so it agrees with the
    // initial m_vipLevel.
    int m_nVipLines = 2;
    CVipTexts m_vipTexts;
    std::vector<RichNowItem> m_items;
    uint32_t m_bangleCategory = 0;
    int32_t m_nBangleIndex = 0;
    // Same size as the array ReadBangleShowAck fills, whose order is boxes, category one, category
    // zero, workshop. Category one comes before category zero, so a category number is not an
    // index here.
    uint32_t m_bangleCounts[4] = {};
    std::vector<RichStickerChoice> m_stickerChoices;
    int32_t m_nStickerFirst = 0;
    // Signed and started at -1, because 0 is a possible selection.
    int32_t m_nStickerSelection = -1;
    std::string m_strStickerText;
    int m_nTab = 0;
    // A sticker costs coins: one at a time, OK off until its answer.
    CPaidRequest<uint32_t> m_sticker{CPaidRequestBase::LockControls({"PlayLableBtnOK"})};
    // A weak_ptr taken from this token expires when the dialog is destroyed, so a callback that
    // may outlive the dialog can test it before touching members. A strong copy kept elsewhere
    // would defeat that test.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
