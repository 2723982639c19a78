// The profile dialog of any player, the own or another: header with level, title and angel rank,
// the avatar (alone, as a couple, or with the pet), the statistics page, the personal fields the
// owner may save, buying the worn costume, and the social replies about the player. The screen
// that opens it drives it every frame, passes it every server message and polls its results
// once it has closed (PlayerInfoOwner.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/info/AchieveTable.h"
#include "dialog/info/BadgeList.h"
#include "dialog/info/PlayerDetail.h"
#include "dialog/info/PlayerInfoPage.h"
#include "dialog/rights/ServantGame.h"

namespace Ctl2D {
class CCtlAvtShow;
class CCtlBase;
class CCtlElement;
}  // namespace Ctl2D

class CEftAlphaBlend;

class CPlayerInformationDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "PlayerInformationDlg\\PlayerInformationDlg_man.xml";
    static constexpr const char* kPopLayout = "PlayerInformationDlg\\PopMenu.xml";
    static constexpr uint16_t MSG_PHOTO_REQ = 2169, MSG_PHOTO_NTF = 2170;
    static constexpr uint16_t MSG_DETAIL_REQ = 2037, MSG_DETAIL_ACK = 2038;
    static constexpr uint16_t MSG_PROFILE_SAVE_REQ = 2043;
    static constexpr uint16_t MSG_SEARCH_REQ = 2050, MSG_SEARCH_ACK = 2051;
    static constexpr uint16_t MSG_FRIEND_ADD_ACK = 2034, MSG_FRIEND_DEL_ACK = 2036;
    static constexpr uint16_t MSG_BLACK_ADD_ACK = 2062, MSG_BLACK_DEL_ACK = 2064;
    static constexpr uint16_t MSG_BALANCE_REQ = 2086;
    static constexpr uint16_t MSG_BUY_MULTI_REQ = 5020, MSG_BUY_MULTI_ACK = 5021;
    static constexpr uint16_t MSG_BAG_REQ = 5023, MSG_BAG_ACK = 5024;
    static constexpr uint16_t MSG_PET_STATUS_REQ = 11018;
    static constexpr uint16_t MSG_COHABIT_OPEN_REQ = 13090;
    static constexpr uint16_t MSG_CONSTELLATION_REQ = 56000, MSG_CONSTELLATION_ACK = 56001;
    static constexpr uint16_t MSG_ANGEL_INFO_REQ = 57009;
    static constexpr uint16_t MSG_BADGE_LIST_REQ = 7597;
    static constexpr uint16_t MSG_ACHIEVE_LIST_REQ = 54120, MSG_ACHIEVE_LIST_ACK = 54121;
    static constexpr uint16_t MSG_ACHIEVE_SHOW_REQ = 54122, MSG_ACHIEVE_SHOW_ACK = 54123;
    static constexpr uint16_t MSG_ACHIEVE_FLAG_REQ = 54124, MSG_ACHIEVE_FLAG_ACK = 54125;
    static constexpr uint16_t MSG_VIP_LEVEL_REQ = 17008, MSG_VIP_LEVEL_NTF = 17009;
    static constexpr uint16_t MSG_BADGE_EQUIP_REQ = 14002, MSG_BADGE_EQUIP_ACK = 14003;
    static constexpr uint16_t MSG_BADGE_LIST_ACK = 7598, MSG_FRAGMENT_COMBINE_REQ = 3502, MSG_FRAGMENT_COMBINE_ACK = 3503;
    static constexpr uint16_t MSG_MAILBOX_REQ = 6000, MSG_ANGEL_INFO_ACK = 57010, MSG_CERTIFY_ACK = 12203;
    static constexpr uint16_t MSG_CONSTELLATION_TRIAL_INFO_REQ = 56006, MSG_CONSTELLATION_TRIAL_ACK = 56007;
    static constexpr uint16_t MSG_CONSTELLATION_TRIAL_REQ = 56008, MSG_CONSTELLATION_TRIAL_ACCEPT_ACK = 56009;
    static constexpr uint16_t MSG_CONSTELLATION_TRIAL_DONE_REQ = 56010, MSG_CONSTELLATION_TRIAL_DONE_ACK = 56011;
    static constexpr uint16_t MSG_CONSTELLATION_LIGHT_REQ = 56013, MSG_CONSTELLATION_LIGHT_ACK = 56014;
    static constexpr uint16_t MSG_GUARDIAN_SUMMON_REQ = 56015, MSG_GUARDIAN_SUMMON_ACK = 56016;
    // Promoter and student windows.
    static constexpr uint16_t MSG_PROMOTER_APPLY_REQ = 4500, MSG_PROMOTER_APPLY_ACK = 4501;
    static constexpr uint16_t MSG_RECRUIT_STUDENT_REQ = 4502, MSG_RECRUIT_STUDENT_ACK = 4503;
    static constexpr uint16_t MSG_DISMISS_STUDENT_REQ = 4508, MSG_DISMISS_STUDENT_ACK = 4509;
    static constexpr uint16_t MSG_PROMOTER_QUIT_REQ = 4510, MSG_PROMOTER_QUIT_ACK = 4511;
    static constexpr uint16_t MSG_APPLY_PROMOTER_REQ = 4512, MSG_APPLY_PROMOTER_ACK = 4513;
    static constexpr uint16_t MSG_STUDENT_QUIT_REQ = 4518, MSG_STUDENT_QUIT_ACK = 4519;
    static constexpr uint16_t MSG_STUDENT_LIST_REQ = 4520, MSG_STUDENT_LIST_ACK = 4521;
    static constexpr uint16_t MSG_PROMOTER_INFO_REQ = 4522, MSG_PROMOTER_INFO_ACK = 4523;
    static constexpr uint16_t MSG_STUDY_EXCHANGE_REQ = 4524, MSG_STUDY_EXCHANGE_ACK = 4525;
    static constexpr uint16_t MSG_STUDY_QUERY_REQ = 4526, MSG_STUDY_QUERY_ACK = 4527;
    static constexpr int PAGE_ROWS = 3;
    static constexpr uint32_t kPetStatusGapMs = 300000;

    CPlayerInformationDlg(const std::string& name, int32_t gender);
    ~CPlayerInformationDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }
    // The pages' main window "WinPlayerInfo", which a page over it disables while it is open.
    void EnableMainWindow(bool enable);
    // The monster codex page.
    CPlayerInfoPage* CodexPage() const { return m_codexPage.get(); }
    // The servants page's game, the one the hall's servant panel plays too.
    CServantGame& ServantGame() { return m_servants; }
    void OnServantPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // Owner polls.
    bool GetWhisperPrefix(std::string& prefix);
    bool GetMailTarget(std::string& target) const;
    const std::string& GetPlayerName() const { return m_strOpened; }
    const std::string& GetPickedAccepterName() const { return m_strPickedAccepter; }
    bool TakeSynthesisRequest() {
        const bool set = m_bSynthesis != 0;
        m_bSynthesis = 0;
        return set;
    }
    bool LoveHouseRequested() const { return m_bLoveHouse != 0; }
    bool AccepterInfoRequested() const { return m_bAccepterInfo != 0; }

    // What the pages show, for the owner's tests and the tours.
    const CPlayerInfo& Shown() const { return m_shown; }
    const CPlayerInfo& Partner() const { return m_partner; }
    const PlayerDetailExtra& ShownExtra() const { return m_shownExtra; }
    const PlayerDetailExtra& PartnerExtra() const { return m_partnerExtra; }
    int32_t GetBackgroundCard() const { return m_nBackgroundCard; }
    uint8_t GetReplyCounter() const { return m_byReplies; }
    bool GetPrivacy(int which) const { return m_bPrivacy[which] != 0; }
    std::vector<BagEntry>& BagEntries() { return m_bag; }
    const BagTotals& GetBagTotals() const { return m_bagTotals; }
    // Achievement page.
    const AchieveMap& EffortEntries() const { return m_effort; }
    int EffortLines() const { return m_nEffortLines; }
    int32_t EffortScroll() const { return m_nEffortScroll; }
    int32_t SelectedEffortRow() const { return m_nEffortRow; }
    int32_t SelectedEffortSlot() const { return m_nEffortSlot; }
    const std::string& EffortRowTip(int row) const { return m_effortRowTips[row]; }
    const std::string& EffortSlotTip(int slot) const { return m_effortSlotTips[slot]; }
    // Honour window.
    uint32_t SelectedHonour() const { return m_nHonourId; }
    // The x of the equip bar's slot `slot` (its button; the icon sits 6 to the right) for a bar
    // of `slots` slots; 0 for a count other than 5 to 7.
    static int32_t HonourBarX(int slots, int slot);
    int32_t HonourGridRow() const { return m_nHonourRow; }
    // Zodiac page.
    uint8_t CurrentSign() const { return m_bySign; }
    // A star background's fade: its lit pulse, or the hover pulse of the next star (null when the
    // layout has no such background).
    CEftAlphaBlend* StarPulse(int sign, int star, bool hover) const;
    // Medal page.
    const std::vector<BadgeListEntry>& Emblems() const { return m_emblems; }
    // Promoter windows: the chosen exchange (type and amount, 0-3 each), the study points.
    int ExchangeType() const { return m_byExchangeType; }
    int ExchangeAmount() const { return m_byExchangeAmount; }
    uint32_t StudyPoints() const { return m_studyFigures[4]; }
    // The experience exchange of the chosen amount would pass the own level's cap.
    bool IsExperienceCapped() const;

    // Click handlers.
    void OnFrameButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrivacyToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSideClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStatButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPetViewClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBagButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBagSelect(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBagSelectAll(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBagPriceList(Ctl2D::CCtlElement* source, uint32_t index);
    void OnBagScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnEditChanged(Ctl2D::CCtlElement* source);
    // Achievement page.
    void OnEffortRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEffortRowDoubleClick(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEffortButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEquippedAchievementClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEffortScroll(Ctl2D::CCtlElement* source, int32_t position);
    // Honour window.
    void OnHonourButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHonourCellClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHonourScroll(Ctl2D::CCtlElement* source, int32_t position);
    // Zodiac page.
    void OnZodiacButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarHover(Ctl2D::CCtlElement* source, uint32_t state);
    // Medal page.
    void OnMedalTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEmblemScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnFragmentMergeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMergeConfirmed(int answer);
    // Promoter windows (PlayerPromoterPage.cpp).
    void OnPromoterButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAccepterListPick(Ctl2D::CCtlElement* source, int32_t row);

private:
    bool IsOwnProfile() const;
    // The record of the ticked side: the shown one under "checkme", the partner under
    // "checkcouple", else null.
    CPlayerInfo* SelectedSide();
    const char* SelectedName() const;

    void CreateFrame();
    void CreateBag();
    void CreatePageTabs();

    // Answers.
    void OnPlayerDetail(plat::CMsg& msg);
    void OnPlayerPhoto(plat::CMsg& msg);
    void OnConstellation(plat::CMsg& msg);
    void OnFriendAck(plat::CMsg& msg, bool added);
    void OnSearchAck(plat::CMsg& msg);
    void OnBlackAck(plat::CMsg& msg, bool added);
    void OnBagAck(plat::CMsg& msg);
    void OnBuyAck(plat::CMsg& msg);

    // Achievement page (PlayerEffortPage.cpp).
    void CreateEffortPage();
    void LoadEffortTable();
    void RefreshEffortPage();
    void EquipSelectedEffort();
    void OnAchieveListAck(plat::CMsg& msg);
    void OnAchieveSlotAck(plat::CMsg& msg, bool shown);
    // Honour window and the VIP notice (PlayerHonourPage.cpp).
    void BuildHonourPage();
    void LoadHonourInfo();
    void RefreshHonourPage();
    void ClearHonourCells();
    void FillHonourCells();
    void SelectHonour(int32_t id, int list, int32_t progress);
    void OnBadgeEquipAck(plat::CMsg& msg);
    void OnVipLevelNtf(plat::CMsg& msg);
    void OnPetStatusNtf(plat::CMsg& msg);
    // Zodiac page (PlayerZodiacPage.cpp).
    void CreateZodiacPage();
    void RefreshConstellation(const CPlayerInfo& record);
    void RefreshSign(const CPlayerInfo& record, int sign);
    void HideZodiacActions();
    const char* OwnName() const;
    CPlayerInfo* ZodiacSide();
    void OpenSign(int sign);
    void CloseSign();
    void AskLightStar(int star);
    void AskTrial();
    void OnConstellationTrialAck(plat::CMsg& msg);
    void OnZodiacAnswer(plat::CMsg& msg);
    // Medals, emblems, fragments and the angel window's answers (PlayerMedalPage.cpp).
    void CreateMedalPage();
    void RefreshMedals(const CPlayerInfo& record);
    // One puzzle back to none of its pieces shown.
    void ResetPuzzle(int puzzle);
    void DrawEmblems(size_t first);
    void OnBadgeListAck(plat::CMsg& msg);
    void FillFragments(const CPlayerInfo& record);
    void SelectFirstFragmentTab();
    void OnCollectionAnswer(plat::CMsg& msg);
    // Servants page (PlayerServantsPage.cpp).
    void CreateServantPage();
    void CloseServantPage();
    // Promoter windows (PlayerPromoterPage.cpp).
    void CreatePromoterPage();
    void HidePromoterButtons();
    void ShowPromoterButtons();
    void HidePromoterWindows();
    void ShowExchange(const char* amountFormat);
    void AskPromoter(const std::string& text, int answers, void (CPlayerInformationDlg::*handler)(int));
    void OnDismissStudentAnswer(int answer);
    void OnPointExchangeAnswer(int answer);
    void OnStudentQuitAnswer(int answer);
    void OnPromoterQuitAnswer(int answer);
    // 4501-4527; false for another message.
    bool OnPromoterAck(plat::CMsg& msg);
    void OnStudentListAck(plat::CMsg& msg);
    void OnPromoterInfoAck(plat::CMsg& msg);

    // Pages.
    void StatsFill(CPlayerInfo* record);
    // Statistics steps 21 and 22: the couple background (once per dialog) and the character one.
    void FillBackgrounds(const CPlayerInfo& record, const PlayerDetailExtra& extra, bool shownSide);
    // The pair view's sides exchange their name and level texts.
    void SwapPairLabels();
    void ShowMainHeader();
    void ShowSingle();
    void ShowCouple();
    void PlaceCompanionView(Ctl2D::CCtlAvtShow& view);
    void ShowPetOf(CPetInfo& pet);
    void ShowBaby();
    void ShowSingleAvatar(bool withPet);
    void ShowCoupleAvatars();
    void ShowTitleText(const CPlayerInfo& record, const PlayerDetailExtra& extra, const char* label);
    void LevelPicture(const CPlayerInfo& record, const char* text, const char* picture);

    // Bag.
    void OpenBag();
    void CloseBag();
    void ShowBagRows(int first);
    int BagFirstRow() const;
    void UpdateBagTotals();
    void Buy();

    std::string m_strOpened;
    int32_t m_nTargetGender = 1;
    std::string m_strPickedAccepter;
    uint8_t m_bAccepterInfo = 0;
    uint8_t m_bLoveHouse = 0;
    uint8_t m_bSynthesis = 0;
    uint8_t m_bWhisper = 0;
    uint8_t m_bMail = 0;
    uint8_t m_bPrivacy[3] = {};  // refuse bills, refuse invitations, information public
    uint8_t m_byReplies = 0;
    std::string m_strPersonal[4];  // age, city, IM, constellation
    int32_t m_nBackgroundCard = -1;
    CPlayerInfo m_shown;
    CPlayerInfo m_partner;
    PlayerDetailExtra m_shownExtra;
    PlayerDetailExtra m_partnerExtra;
    CPetInfo m_shownPets[16];
    CPetInfo m_partnerPets[16];
    int m_nShownPet = -1;  // the accompanying pet of the shown record
    uint8_t m_bCoupleBack = 0;
    uint8_t m_bCharBack = 0;

    // Bag.
    uint8_t m_byPayPercent = 0;
    int32_t m_nDiscountThreshold = 0;
    std::string m_strBulletin;
    std::vector<const CItemInfo*> m_bagFound;
    std::vector<BagEntry> m_bag;
    std::vector<int32_t> m_bagRequest;
    // The worn items bought together: once until the answer, the screen and the bag's buttons off
    // meanwhile (the goods ids confirmed).
    static CPaidRequestBase::LockFn BagBuyLock();
    CPaidRequest<std::vector<int32_t>> m_bagBuy{BagBuyLock()};
    BagTotals m_bagTotals;

    // Achievement page.
    AchieveMap m_effort;
    int m_nEffortLines = 0;
    int32_t m_nEffortScroll = 0;
    int32_t m_nEffortRow = -1;   // 1-12 from the top visible row
    int32_t m_nEffortSlot = -1;  // 1-6
    std::string m_effortRowTips[kAchieveRows];
    std::string m_effortSlotTips[kAchieveSlots];

    // Honour window.
    int32_t m_nHonourRow = 0;
    uint32_t m_nHonourOwned = 0;
    uint32_t m_nHonourEquipped = 0;
    uint32_t m_nHonourId = 0;
    int32_t m_honourCellIds[21] = {};
    int32_t m_honourCellProgress[21] = {};
    int32_t m_honourBarIds[7] = {};
    int32_t m_honourBarProgress[7] = {};

    // Zodiac page.
    uint8_t m_bySign = 0;
    uint8_t m_byStar = 0;
    // Owned by their star backgrounds.
    CEftAlphaBlend* m_litPulse[12][10] = {};
    CEftAlphaBlend* m_hoverPulse[12][10] = {};
    // Medal page.
    uint16_t m_nMedalBits = 0;
    std::vector<BadgeListEntry> m_emblems;
    uint8_t m_byPuzzle = 8;  // the puzzle whose merge waits for confirmation
    // Promoter windows: the figures shown (students' number, rows, yesterday's points and hours,
    // total points, which the exchange spends) and the chosen exchange.
    uint32_t m_studyFigures[5] = {};
    uint8_t m_byExchangeType = 0;
    uint8_t m_byExchangeAmount = 0;
    // Answers of message boxes still open when the dialog goes find it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::unique_ptr<CPlayerInfoPage> m_codexPage;
    CServantGame m_servants;
    uint8_t m_bServantInfoAsked = 0;
};
