// Game state 27, the star agency: one agency at a time (the own or a friend's) as a stage scene
// under a 2D screen of header values, ten shelves, the button bar of the agency dialogs and the
// friend bar. The state owns the one agency dialog that is open and hands every server message
// first to its own reply handlers, then, rewound, to that dialog.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "state/StateBase.h"
#include "store/AgencyStore.h"

class CAvatarActor;
class CCamera;
class CPlayerInfo;
class CDlgBase;
class CScene;
class CStreetBubble;
class CUIEffect;
struct CStarInfo;
namespace Ctl2D {
class CCtlElement;
}

// A customer kind of the shown agency, keyed by its number.
struct AgencyCustomer {
    int32_t number = 0;
    int32_t value = 0;
    int32_t level = 0;
};

// One customer slot of the street: the customer walking it, where it is on its path, what it
// bought and whether it was served, and what the serve answers said.
struct AgencyWalker {
    uint8_t path = 0;
    int32_t customer = -1;
    int32_t value = 0;
    int32_t level = 0;
    uint8_t opened = 0;
    bool active = false;
    float yaw = 0;
    bool legOneStarted = false;
    bool atMiddle = false;
    bool visitedShop = false;
    bool reachedSigning = false;
    bool bought = false;
    bool served = false;
    bool insideShop = false;
    bool boughtKind[4] = {};
    uint32_t legStart = 0;
    float position[3] = {100, 0, -100};
    float origin[3] = {100, 0, -100};
    float target[3] = {100, 0, -100};
    // The customer's figure on the street (owned by the screen); null above the top level or
    // when the figure cannot be built.
    CAvatarActor* actor = nullptr;
    // Where the mouse counts for this customer (from the head's projection, each frame in the own
    // agency), the head's depth, and the marks the frame's presses leave.
    int32_t clickRect[4] = {};  // left, top, right, bottom
    float headDepth = 0;
    bool pressA = false;
    bool pressB = false;
    bool eventMarked = false;
};

class CStateDodozStar final : public IState {
public:
    static constexpr int STATE_ID = 27;
    static constexpr int HALL_STATE = 16;
    static constexpr int SHOP_STATE = 14;
    static constexpr int HALL_ARRIVAL_CODE = 15;
    static constexpr int SHELVES = 10;
    static constexpr int FRIENDS_PER_PAGE = 7;
    static constexpr int WALKERS = 60;
    static constexpr int STREET_PATHS = 8;
    // Customer figures are numbered 0 to 59: a visited agency's count is capped there.
    static constexpr int32_t MAX_CUSTOMERS = 60;
    static constexpr int32_t TOP_AGENCY_LEVEL = 50;
    static constexpr uint32_t FADE_MS = 1000;
    static constexpr int BGM_KIND = 14;
    static constexpr const char* kLayout = "StateDodozStar\\StateDodozStar.xml";

    // Server replies the state handles itself; later parts of the screen add their rows to
    // ReplyTable (AgencyReplies.cpp).
    using ReplyHandler = void (CStateDodozStar::*)(CMsg&);
    struct ReplyRow {
        uint16_t id;
        ReplyHandler handler;
    };
    static const std::vector<ReplyRow>& ReplyTable();

    CStateDodozStar();
    ~CStateDodozStar() override;

    void Prepare() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    // The stage scene of an agency level (55 to 59); -1 above the top level.
    static int32_t StageSceneId(int32_t level);
    // The tooltip of a locked shelf.
    static const char* ShelfUnlockText(int shelf);

    // --- the open dialog ---
    // Stores the dialog as the open one; a dialog that is still open is deleted first.
    void OpenDialog(CDlgBase* dialog);
    CDlgBase* GetDialog() const { return m_pDialog.get(); }
    // A notice of the screen to the open dialog (it reads it like a server reply).
    void NotifyDialog(CMsg& notice);

    // --- screen values (the shelves, harvest buttons and header) ---
    bool IsOwnAgency() const;
    // The shown agency's owner name (empty without a shown record).
    std::string ShownName() const;
    const CompanyRow* CompanyRowAt(int32_t index) const;
    // A shelf's capacity in the own agency: CompanyInfo column 1 of row level - 1 with the
    // technology bonus; 0 without the row.
    int32_t ShelfCapacity() const;
    void DrawShelf(int shelf, const CStarInfo& star);
    void UpdateEmptiedShelves();
    void RefreshHarvestButtons();
    void HideHarvestButton(int32_t index);
    void HarvestStar(int32_t index);
    void RefreshHeader();
    void ShowHeaderValues();
    void BuildStage();

    // The screen's effect sets: two moves and a fade each, found when the screen is built.
    enum EffectSet { EFFECT_HARVEST, EFFECT_COIN_TIP, EFFECT_SERVE, EFFECT_HELP_FRIEND, EFFECT_SETS };
    // Shows the set's window (the coin tip's picture, the serving windows) and restarts its effects.
    void PlayEffectSet(EffectSet set);
    // Effect k (0 and 1 the moves, 2 the fade) of a set; null when the layout lacks it.
    CUIEffect* GetEffect(EffectSet set, int k) const;

    // --- the street's customers ---
    // A customer of the map, drawn among the numbers it holds; -1 when it is empty.
    int32_t DrawCustomer() const;
    // Gives walker i a new customer drawn from the map; false when the map is empty.
    bool StartWalker(int i);
    const AgencyWalker& GetWalker(int i) const { return m_walkers[static_cast<size_t>(i)]; }
    int32_t GetWalkerCount() const { return m_nWalkerCount; }
    const std::map<int32_t, AgencyCustomer>& GetCustomers() const { return m_customers; }
    // The shown agency's stars in state 3 stand at the signing places (at most four).
    void RebuildStreetStars();
    int32_t GetStreetStarCount() const;
    CAvatarActor* GetStreetStar(int k) const { return k >= 0 && k < 4 ? m_streetStars[k].get() : nullptr; }
    int32_t GetCustomerKindCount() const { return m_nCustomerKinds; }
    bool IsNewCustomerOpened() const { return m_bNewCustomer != 0; }
    float GetWalkSpeed() const { return m_fWalkSpeed; }
    // The walker count and speed from the shown record's customer base.
    void UpdateWalkerCount();
    // One frame of the street: the walkers' legs, sales, signing and new customers, then movement.
    void StreetFrame();
    // A customer at the shop buys from the shelves by its level; true when anything was sold.
    bool SellTo(int i);
    // The player serves walker i (the click on its figure); false when nothing happens.
    bool ServeWalker(int i);
    // Walker i's bubble; null before its figure was first built in the own agency.
    const CStreetBubble* GetBubble(int i) const;

    // --- friends (AgencyFriends.cpp) ---
    // Asks for the current page of the friend list.
    void RequestFriendPage();
    void ShowFriendBar();
    // The help-study panel shows the star (the browse cursor of the shown agency's studies).
    void ShowHelpStar(const CStarInfo& star);
    int32_t GetFriendCount() const { return m_nFriendCount; }
    uint32_t GetFriendPageCount() const { return m_nPageCount; }

    CScene* GetStage() const { return m_pStage; }
    int32_t GetShelfCount() const { return m_nShelfCount; }
    int32_t GetOccupiedShelves() const { return m_nOccupiedShelves; }
    bool IsVisiting() const { return m_bVisiting != 0; }
    void SetVisiting(bool visiting) { m_bVisiting = visiting ? 1 : 0; }
    int32_t GetNextStateId() const { return m_nNextStateId; }
    const AgencyTechTable& GetTechTable() const { return m_techTable; }
    const std::vector<CompanyRow>& GetCompanyRows() const { return m_companyRows; }
    // Starts the fade-out towards `state` (both leave flags set).
    void LeaveTo(int state);

private:
    void FindControls();
    void OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHarvestButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void LeaveStep();
    void DeleteStage();
    void ReadShelfEntries(CMsg& msg, bool countOccupied);
    // Effects (AgencyShelves.cpp).
    void FindEffects();
    void ForgetEffects();

    // Replies (AgencyReplies.cpp).
    void OnInfoAck(CMsg& msg);
    void OnDevelopListAck(CMsg& msg);
    void OnShelvesAck(CMsg& msg);
    void OnRecordListAck(CMsg& msg);
    void OnCollectAck(CMsg& msg);
    void OnSettleAck(CMsg& msg);
    void OnFacilityAck(CMsg& msg);
    void OnStarWardrobeAck(CMsg& msg);
    // Work replies (AgencyWork.cpp).
    void OnSchoolAck(CMsg& msg);
    void OnStudyNtf(CMsg& msg);
    void OnStudyEndAck(CMsg& msg);
    void EndStudy(const std::string& name, uint32_t experience);
    void OnResearchDoneAck(CMsg& msg);
    void OnResearchEndAck(CMsg& msg);
    bool IsResearching() const;
    void CompleteResearch();
    void OnProduceEndAck(CMsg& msg);
    void OnCollect2Ack(CMsg& msg);
    void OnProduceNtf(CMsg& msg);
    void OnUpgrade2Ack(CMsg& msg);
    void OnFacilityEndAck(CMsg& msg);
    void OnStreetAck(CMsg& msg);
    void OnSpeedUpAck(CMsg& msg);
    void OnValueNtf(CMsg& msg);
    void OnSatisfy2Ack(CMsg& msg);
    // Customers (AgencyFriends.cpp).
    void OnCustomerAck(CMsg& msg);
    void OnCustomerOpenAck(CMsg& msg);
    // Friends and visits (AgencyFriends.cpp).
    void OnFriendListAck(CMsg& msg);
    void OnFriendPageAck(CMsg& msg);
    void OnVisitStarsAck(CMsg& msg);
    void OnHelpStudyAck(CMsg& msg);
    void OnFriendButton(const std::string& name);
    // Visits the friend of that name when the friend bar knows its agency.
    void VisitFriend(const std::string& name);
    void HelpNextStar();
    // The street (AgencyStreet.cpp).
    void RestartWalker(int i);
    void BuildCustomerActor(int i);
    void DeleteWalkerActor(int i);
    void DeleteWalkerActors();
    void DeleteStreetStars();
    void PlaceWalkerActor(int i);
    // The frame's presses on a customer's figure serve it.
    void StreetInput();
    // The click callback of a customer's actor.
    void OnCustomerClicked(CAvatarActor* actor);
    // Name tags of the street stars and of the last customer built, the stars' halos and idles.
    void UpdateStreetActors();
    // Bubbles of the own agency's customers (AgencyBubbles.cpp).
    void SetBubblePicture(int i, const char* picture);
    void ShowBubble(int i, bool show);
    void PlaceBubbles();
    void MoveWalkers();
    void CoinTip(int64_t amount);
    uint32_t StreetNow() const;

    CScene* m_pStage = nullptr;
    CCamera* m_pCamera = nullptr;
    std::vector<CompanyRow> m_companyRows;
    AgencyTechTable m_techTable;
    int32_t m_nNextStateId = -1;
    uint8_t m_bLeaving = 0;
    uint8_t m_bChangeBackground = 0;
    std::unique_ptr<CDlgBase> m_pDialog;
    // Owned by the main screen's controls: forgotten before the screen closes.
    CUIEffect* m_effects[EFFECT_SETS][3] = {};
    int32_t m_nShelfCount = 0;
    int32_t m_nOccupiedShelves = 0;
    uint8_t m_bVisiting = 0;
    uint32_t m_nFriendPage = 0;
    int32_t m_nFriendCount = 0;
    uint32_t m_nPageCount = 0;
    // The friends the bar shows, by slot: a check visits the one shown, not one of a page asked for.
    std::array<std::string, FRIENDS_PER_PAGE> m_shownFriends;
    std::map<int32_t, AgencyCustomer> m_customers;
    int32_t m_nCustomerKinds = 0;
    uint8_t m_bNewCustomer = 0;
    AgencyWalker m_walkers[WALKERS];
    int32_t m_nWalkerCount = 1;
    // The signing stars: each actor keeps a pointer to its record, so both live together.
    std::unique_ptr<CAvatarActor> m_streetStars[4];
    std::unique_ptr<CPlayerInfo> m_streetStarRecords[4];
    // The customers' bubbles, owned here so that no UI layer outlives them.
    std::unique_ptr<CStreetBubble> m_bubbles[WALKERS];
    float m_fWalkSpeed = 1.0f;
    // The actor built last for a walker (owned by that walker).
    CAvatarActor* m_pCurrentCustomerActor = nullptr;
    uint32_t m_nPendingHarvestStar = 0;
    // The screen's questions answer only while it lives.
    std::shared_ptr<int> m_boxOwner = std::make_shared<int>(0);
};
