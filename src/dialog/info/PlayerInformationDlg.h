// The profile dialog of any player, the own or another: header with level, title and angel rank,
// the avatar (alone, as a couple, or with the pet), the statistics page, the personal fields the
// owner may save, buying the worn costume, and the social replies about the player. The screen
// that opens it drives it every frame, passes it every server message and polls its results
// once it has closed (PlayerInfoOwner.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "dialog/info/PlayerDetail.h"

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}  // namespace Ctl2D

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
    static constexpr uint16_t MSG_ACHIEVE_LIST_REQ = 54120;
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
    // Messages of pages this dialog does not draw yet that reached it (each logged once).
    int UnbuiltPageMessages() const { return m_nUnbuiltMessages; }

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
    void NoteUnbuiltPage(uint16_t id);

    // Pages.
    void StatsFill(CPlayerInfo* record);
    void ShowMainHeader();
    void ShowSingle();
    void ShowCouple();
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
    BagTotals m_bagTotals;

    int m_nUnbuiltMessages = 0;
    std::vector<uint16_t> m_unbuiltLogged;
};
