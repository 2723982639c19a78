// The item bag's use windows: each lies in the bag's layout, opens from the use of its item and
// takes the server's answers to its own requests. The bag owns one of each and installs it as the
// window of its use.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PaidRequest.h"
#include "data/BagItem.h"
#include "dialog/global/BannerPost.h"
#include "platform/net/Msg.h"

class CEmotePanel;
class CItemDlg;
class CPlayerInfo;
namespace Ctl2D {
class CCtlElement;
class CCtlListCtrl;
}  // namespace Ctl2D

// Small control helpers the windows share (by name in the bag's layout).
namespace bag_win {
std::string EditText(const std::string& name);
void SetEditText(const std::string& name, const std::string& text);
bool IsChecked(const std::string& name);
void SetChecked(const std::string& name, bool checked);
bool IsShown(const std::string& name);
// Shown and enabled, or hidden and disabled.
void Open(const std::string& name, bool open);
Ctl2D::CCtlListCtrl* List(const std::string& name);
CPlayerInfo* Own();
// 1 male, else female.
bool OwnIsMale();
void AskForBag();
bool Is(Ctl2D::CCtlElement* source, const std::string& name);
}  // namespace bag_win

class CBagUseWin {
public:
    explicit CBagUseWin(CItemDlg& bag) : m_bag(bag) {}
    virtual ~CBagUseWin() = default;
    CBagUseWin(const CBagUseWin&) = delete;
    CBagUseWin& operator=(const CBagUseWin&) = delete;

    // Once the bag's layout exists: the controls' events.
    virtual void Bind() = 0;
    virtual void Open(uint32_t itemId) = 0;
    // The answers of this window's requests; the bag passes every id of its table.
    virtual void OnMessage(plat::CMsg& msg) = 0;
    // Every frame of the bag.
    virtual void Update() {}

protected:
    CItemDlg& m_bag;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Banners and call cards: the receiver, the text and the emotes, posted through the banner queue.
class CBagBannerWin final : public CBagUseWin {
public:
    static constexpr uint32_t kFlowerCard = 101046;
    static constexpr uint32_t kWishCard = 101175;
    static constexpr uint16_t MSG_FLOWER_PK_REQ = 2124;
    static constexpr uint16_t MSG_WISH_REQ = 2133;
    static constexpr uint16_t MSG_BANNER_SEND_REQ = 2153;
    static constexpr size_t kTextBytes = 259;

    explicit CBagBannerWin(CItemDlg& bag);
    ~CBagBannerWin() override;
    void Bind() override;
    void Open(uint32_t itemId) override;
    void OnMessage(plat::CMsg& msg) override;
    // The friend names of the name list into the banner's and the card window's lists.
    static void FillFriends();
    void OnEmotePick(int32_t index);
    uint32_t GetKind() const { return m_kind; }

    void OnObjCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnObjListSelect(Ctl2D::CCtlElement* source, int32_t row);
    void OnSend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEmoteButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    void FillContent(CBannerPost::Content& content) const;
    void OnSent(int32_t result);
    void CloseAfterPost();
    void OnQueueNtf(plat::CMsg& msg);
    void OnCallNtf(plat::CMsg& msg);

    uint32_t m_kind;
    bool m_waiting = false;
    CBannerPost m_post;
    std::unique_ptr<CEmotePanel> m_emotes;
};

// Greeting cards: one card mailed to each ticked friend, the answers counted into one report.
class CGreetingCardWin final : public CBagUseWin {
public:
    static constexpr uint32_t kWeddingCard = 100052;
    static constexpr uint32_t kBirthdayCard = 100725;
    static constexpr uint16_t MSG_MAIL_SEND_REQ = 6004;
    static constexpr uint16_t MSG_MAIL_SEND_ACK = 6005;

    using CBagUseWin::CBagUseWin;
    void Bind() override;
    void Open(uint32_t itemId) override;
    void OnMessage(plat::CMsg& msg) override;

    void OnListSelect(Ctl2D::CCtlElement* source, int32_t row);
    void OnInviteAll(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The later cards of a batch follow the first once the password guard has let it out.
    void Update() override;
    int32_t GetCardsSent() const { return m_sent; }

private:
    void ShowInvited();
    void Reset();

    uint32_t m_card = kBirthdayCard;
    int32_t m_invited = 0;
    int32_t m_sent = 0;
    // Each card gives away one the player owns: the batch's first mail goes through the password
    // guard and, while the guard holds it, the others wait here (cleared when it is dropped).
    std::vector<plat::CMsg> m_waitingCards;
    uint32_t m_guardTicket = 0;
    bool m_batchHeld = false;
    int32_t m_answers = 0;
    int32_t m_delivered = 0;
};

// The title choice of a title card or of the level-badge card.
class CTitleChoiceWin final : public CBagUseWin {
public:
    static constexpr uint16_t MSG_TITLE_CHOOSE_REQ = 4092;
    static constexpr uint16_t MSG_TITLE_CHOOSE_ACK = 4093;
    static constexpr uint32_t kNoTitle = 255;

    using CBagUseWin::CBagUseWin;
    void Bind() override;
    void Open(uint32_t itemId) override;
    void OnMessage(plat::CMsg& msg) override;
    // The level-badge titles of an item: false (nothing opened) when the player's rank is 0.
    bool OpenBadgeList(uint32_t itemId);
    void OnChoose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnWindowPress(Ctl2D::CCtlElement* source);

private:
    int32_t UnlockedCount() const;

    uint32_t m_card = 0;
    int32_t m_badgeRank = 0;
    bool m_waiting = false;
};

// The wardrobe trade-in: nine clothes a page, an M-coin clothing turned into a voucher.
class CTradeInWin final : public CBagUseWin {
public:
    static constexpr int kRows = 9;
    static constexpr uint16_t MSG_CLOTH_CONVERT_REQ = 4121;
    static constexpr uint16_t MSG_CLOTH_CONVERT_ACK = 4122;

    using CBagUseWin::CBagUseWin;
    void Bind() override;
    void Open(uint32_t itemId) override;
    void OnMessage(plat::CMsg& msg) override;
    // After a wardrobe list: the scroll range and the rows, the choice dropped.
    void OnWardrobeList();
    void FillRows();
    int32_t GetSelected() const { return m_selected; }
    int32_t GetFirst() const { return m_first; }

    void OnRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnConvert(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The tooltip of a clothing row.
    static std::string RowTip(const CBagItem& item);
    // The question of a conversion (gold for permanent clothing, else silver).
    static std::string Question(const CBagItem& item);

private:
    void ClearRows();
    void MarkRow(int row);
    void Reset();

    int32_t m_first = 0;
    int32_t m_selected = -1;
    uint32_t m_selectedId = 0;
};

// The radar: where a player is.
class CRadarWin final : public CBagUseWin {
public:
    static constexpr uint16_t MSG_SEARCH_PLAYER_REQ = 2050;
    static constexpr uint16_t MSG_SEARCH_PLAYER_ACK = 2051;

    using CBagUseWin::CBagUseWin;
    void Bind() override;
    void Open(uint32_t itemId) override;
    void OnMessage(plat::CMsg& msg) override;
    void OnSearch(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The answer's text; empty for an unknown result.
    static std::string AnswerText(const std::string& name, int32_t result, int32_t group, int32_t channel);

private:
    bool m_waiting = false;
};

// The growth-fruit lottery: the prizes of a fruit level and the draw.
class CGrowLotteryWin final : public CBagUseWin {
public:
    static constexpr const char* kFile = "GrowLotteryAward.txt";
    static constexpr int kPrizeRows = 10;
    static constexpr size_t kLineBytes = 259;
    static constexpr uint16_t MSG_FRUIT_LOTTERY_REQ = 13096;
    static constexpr uint16_t MSG_FRUIT_LOTTERY_ACK = 13097;
    using Awards = std::map<int32_t, std::vector<uint32_t>>;

    using CBagUseWin::CBagUseWin;
    void Bind() override;
    void Open(uint32_t itemId) override;
    void OnMessage(plat::CMsg& msg) override;
    // The prizes by level for one gender; damaged lines are skipped with a log entry.
    static Awards Parse(std::string_view text, bool male);
    void Load();
    const Awards& GetAwards() const { return m_awards; }
    void OnDraw(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    Awards m_awards;
    uint32_t m_fruit = 0;
    bool m_waiting = false;
};

// The lucky-bag exchange: three bags for fortune coins.
class CLuckyBagWin final : public CBagUseWin {
public:
    static constexpr uint16_t MSG_LUCKY_BAG_REQ = 2112;
    static constexpr uint16_t MSG_LUCKY_BAG_ACK = 2113;
    static constexpr int kChoices = 3;
    static constexpr int32_t kPrices[kChoices] = {1250, 2500, 5000};

    using CBagUseWin::CBagUseWin;
    void Bind() override;
    void Open(uint32_t itemId) override;
    void OnMessage(plat::CMsg& msg) override;
    // The name of a prize; `ticked` is the box ticked when it was asked for (3 none).
    static const char* PrizeName(uint32_t itemId, int32_t ticked);
    void OnCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnConfirm(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void Update() override { m_exchange.Update(); }
    int32_t GetChoice() const { return m_choice; }

private:
    int32_t m_choice = kChoices;
    // An exchange spends fortune coins: once until its answer, which names the box ticked then.
    CPaidRequest<int32_t> m_exchange{CPaidRequestBase::LockControls({"ConfirmChange"})};
};

// The wedding vow, in the window of the player's gender.
class CWeddingVowWin final : public CBagUseWin {
public:
    static constexpr uint16_t MSG_WEDDING_VOW_REQ = 22003;
    static constexpr uint16_t MSG_WEDDING_VOW_ACK = 22004;
    static constexpr size_t kVowBytes = 259;

    using CBagUseWin::CBagUseWin;
    void Bind() override;
    void Open(uint32_t itemId) override;
    void OnMessage(plat::CMsg& msg) override;
    void Show(bool show);
    void OnOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    bool m_open = false;
    bool m_sent = false;
};
