// State 23, the family centre: page 0 founds a family, page 1 shows the rankings, the search, a
// family's details, applying and visiting, page 2 runs the own family. Pages switch through their
// exit effects; every way out plays the closing effects and switches when "tranwin12" ends.
// StateFamilyCenter.cpp: life cycle, pages, ways out, frame and dispatch; FamilyRanking.cpp: page 1;
// FamilyFounding.cpp: page 0; FamilyOwnPage.cpp: page 2.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PaidRequest.h"
#include "platform/net/Msg.h"
#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"
#include "store/FamilyRecords.h"

class CDlgBase;
class CSocialHouseReplies;
class ISocialHost;
class CUIEffect;
class CFamilyShopData;
class CPlayerInfo;

namespace Ctl2D {
class CCtlElement;
}

class CStateFamilyCenter : public IState {
public:
    static constexpr int STATE_ID = 23;
    static constexpr int HALL_STATE = 16;
    static constexpr int ROOM_STATE = 24;
    static constexpr int SHOP_STATE = 25;
    static constexpr int OWN_HOUSE_STATE = 15;
    static constexpr int LOVE_HOUSE_STATE = 26;
    static constexpr int RANK_ROWS = 8;
    static constexpr int RANK_LABELS = 7;
    static constexpr int LIST_ROWS = 10;
    static constexpr int EMBLEMS = 10;
    static constexpr int EMBLEM_SCROLL_MAX = 40;
    static constexpr size_t SEARCH_BYTES = 12;

    // The owned dialogs.
    enum Slot { SLOT_INFO, SLOT_MAIL, SLOT_TITLE, SLOT_EXCHANGE, SLOT_EVENTS, SLOT_REFINE, SLOT_REFINE_EX, SLOT_COUNT };

    CStateFamilyCenter();
    ~CStateFamilyCenter() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    int Page() const { return m_nPage; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    int NextState() const { return m_nNextState; }
    int RankRowStart() const { return m_nRankRowStart; }
    int RankLabel() const { return m_nRankLabel; }
    bool SearchMode() const { return m_bSearchMode != 0; }
    int MemberRowStart() const { return m_nMemberRowStart; }
    int ApplicantRowStart() const { return m_nApplicantRowStart; }
    CDlgBase* Dialog(Slot slot) const { return m_dialogs[slot]; }
    // The family of the detail panel, null when none was received.
    const CFamilyInfo* Detail() const { return m_vecDetail.empty() ? nullptr : &m_vecDetail.front(); }
    // The emblem number the founding form gives: -1 with no emblem chosen.
    int ChosenEmblem() const;
    // The love house let the player in: the closing effects, then the love house through the hall.
    void LeaveForLoveHouse();

private:
    // The ways out (StateFamilyCenter.cpp).
    void LeaveFor(int nextState, int hallDestination);
    void OnEffectEnd(CUIEffect* effect);
    void EnterPage(int page);
    // Plays the page's exit effect, its entry effect stopped first; false when the layout has none.
    bool RestartPageExit(int page);
    void OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void RestoreTabs();
    void OnReturnToHall(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFormalHallMenu(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnApplyHallMenu(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFormalHallItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnApplyHallItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEventsButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShortcutKey(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void ReplaceDialog(Slot slot, CDlgBase* dialog);
    void DriveDialogs();
    void BindEffects();
    const CPlayerInfo* Own() const;
    bool OwnHasFamily() const;
    bool OwnIsFormal() const;
    uint8_t OwnDuty() const;
    // Opens a kind 3 box; its OK runs `ok` while the state lives.
    void Confirm(const std::string& text, std::function<void()> ok);

    // Page 1 (FamilyRanking.cpp).
    void BindRankingPage();
    const std::vector<CFamilyInfo>* ShownFamilies() const;
    int LastRankPage() const;
    void DrawRankList();
    void ShowRankLabels(int windowStart, int highlighted, bool greyPast);
    void ResetRankPage();
    void OnRankTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SelectRankKind(int kind);
    void OnRankLabel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSearch(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSearchEnter(Ctl2D::CCtlElement* source, uint32_t argument);
    void Search();
    void OnRankRowPress(Ctl2D::CCtlElement* source, int32_t row);
    void OnRankRowDouble(Ctl2D::CCtlElement* source, int32_t row);
    const CFamilyInfo* RowFamily(int32_t row) const;
    void ShowDetail(const CFamilyInfo& family);
    void VisitFamily(const CFamilyInfo& family);
    void OnEnterFamilyRoom(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnApplyJoin(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelApply(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSeeMyFamily(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowJoinButtons(bool apply, bool cancel, bool seeMine);
    void OnSearchAck(CMsg& msg);
    void OnDetailAck(CMsg& msg);
    void OnRoomEnterAck(CMsg& msg);
    void OnJoinAck(CMsg& msg);
    void OnApplyCancelAck(CMsg& msg);
    void OnTopAck();

    // Page 0 (FamilyFounding.cpp).
    void BindFoundingPage();
    void OnCreateFamily(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEmblemCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEmblemScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void ShowEmblems(int first);
    void OnCheckName(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubmitCreate(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelCreate(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFoundingAck(CMsg& msg);

    // Page 2 (FamilyOwnPage.cpp).
    void BindOwnPage();
    void ShowInfoTab();
    void ShowAdminTab();
    void ShowOwnInfo();
    void DrawMembers();
    void DrawApplicants();
    void OnOwnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSaveInfo(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEnterOwnRoom(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDisband(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMemberRightPress(Ctl2D::CCtlElement* source, int32_t row);
    void OnApplicantRightPress(Ctl2D::CCtlElement* source, int32_t row);
    void OpenListMenu(const char* menuName, const char* itemPrefix, int itemCount, const char* otherMenu,
                      const std::vector<const char*>& items);
    void OnListMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void RunMenuItem(const std::string& item, const std::string& name);
    void OnOwnAck(CMsg& msg);
    void ChangeMember(const std::string& name, uint8_t duty, const char* title);

    CMsg m_msgSend;
    int m_nNextState = 0;
    uint8_t m_bLeaving = 0;
    uint8_t m_bSetBackground = 0;
    int m_nPage = 1;
    int m_nPrevPage = 1;
    int m_nRankKind = 0;
    uint8_t m_bSearchMode = 0;
    int m_nRankRowStart = 0;
    int m_nRankLabel = 0;
    std::vector<CFamilyInfo> m_vecDetail;
    int m_nMemberRowStart = 0;
    int m_nApplicantRowStart = 0;
    CFamilyMemberInfo m_pendingApplicant;
    CFamilyMemberInfo m_pendingMember;
    // Manager and vice-head changes and approvals confirmed and not yet answered, oldest first:
    // their answers name no one and come in the order asked, so two out at once each change
    // their own row.
    std::deque<CFamilyMemberInfo> m_managerAsked, m_viceAsked, m_approvalsAsked;
    int m_nMemberMenuRow = -1;
    int m_nApplicantMenuRow = -1;
    // The names on those rows when the menus opened: an answer may redraw the lists meanwhile,
    // and the items act on the player the menu was opened for.
    std::string m_memberMenuName, m_applicantMenuName;
    // The menu items shown, by the name of their control.
    std::vector<std::pair<std::string, std::string>> m_menuItems;
    CDlgBase* m_dialogs[SLOT_COUNT] = {};
    // The love-house invitation replies every social screen carries.
    std::unique_ptr<ISocialHost> m_houseHost;
    std::unique_ptr<CSocialHouseReplies> m_houseReplies;
    bool m_bEffectsBound = false;
    // The track title's banner; which track it showed last belongs to this visit.
    CNowPlayingLabel m_nowPlaying{true};
    // Founding (uses up a founding card), dissolving or leaving, and handing the head over (the
    // confirmed member): each asked once until its answer, which applies to what was confirmed.
    CPaidRequest<std::string> m_founding{CPaidRequestBase::LockControls({"submitcreate"})};
    CPaidRequest<bool> m_disband{CPaidRequestBase::LockControls({"dibandfamily", "exitfamily"})};
    CPaidRequest<std::string> m_transfer{CPaidRequestBase::LockFn()};
    // Answer callbacks of message boxes hold this weakly: the box may outlive the state.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The items of the member list's menu for the own duty and the clicked member's duty, and of the
// applicant list's menu for the own duty.
std::vector<const char*> FamilyMemberMenu(uint8_t ownDuty, uint8_t targetDuty);
std::vector<const char*> FamilyApplicantMenu(uint8_t ownDuty);
