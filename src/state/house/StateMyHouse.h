// State 15, the player's own house: the house scene with the own avatar walking under its head
// panel, the fold-out toolbar of house dialogs, the exits to the community hall and the family
// centre, the replay start from the TV and the grow system (the growth log and the friends'
// plants).
// StateMyHouse.cpp: life cycle, screen, dispatch; MyHouseStep.cpp: the per-frame step, exits,
// dialog chains and the grow system; MyHouseAvatar.cpp: the own avatar and its head panel.
// MyHouseSocial.cpp: the social replies and the own pet; HouseItemBag.cpp: the worn items, the
// bag, the VIP badge and the item effect; MyHousePlants.cpp: the plant answers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dialog/angel/AngelChain.h"
#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"

class CAvatar;
class CAvatarActor;
class CCamera;
class CDlgBase;
class CHouseSocial;
class CHousePlantReplies;
class CPlayerInfo;
class CRoomSeatTag;
class CScene;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlLabel;
class CCtlProgressBar;
}  // namespace Ctl2D

class CStateMyHouse : public IState {
public:
    static constexpr int STATE_ID = 15;
    static constexpr int STAR_AGENCY_STATE = 27;
    static constexpr int SCENE_ID = 50;
    static constexpr int LOG_ROWS = 7;
    static constexpr int FRIEND_ROWS = 5;

    // The dialogs the house owns, one slot each. Slots whose dialog class is not part of this
    // program stay empty; their openers log.
    enum Slot {
        MAIL, WARDROBE, OUTFIT_SPLIT, ITEM_BAG, RECORD_PLAYER, TV, PET, RISK_RESULT, EVENTS, EXCHANGE_AWARD,
        WINGS, BANGLES, GARDEN, FIRST_EXTRA, SECOND_EXTRA, REFINE, REFINE_EX, CARNIE, TREASURE, RIGHTS,
        LOVE_TREE, RAINBOW, PIECES, WORM_GAME, PLANT_GAME, CHECKOUT_SHEET, PLANT_SHEET, CLAIM_SHEET,
        CARE_SHEET, FRUIT_SHEET, SLOT_COUNT
    };
    using Dialog = Slot;  // the rooms' name for their slots

    // Requests of the house.
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_MAIL_BOX_REQ = 6000;
    static constexpr uint16_t MSG_ITEM_BAG_REQ = 7017;
    static constexpr uint16_t MSG_GARDEN_REQ = 13041;
    static constexpr uint16_t MSG_PLANT_CARE_REQ = 13043;
    static constexpr uint16_t MSG_PLANT_HARVEST_REQ = 13050;
    static constexpr uint16_t MSG_GROWTH_LOG_REQ = 13092;
    static constexpr uint16_t MSG_GROW_FRIEND_LIST_REQ = 13094;
    static constexpr uint16_t MSG_VIP_LEVEL_REQ = 17008;

    // One row of the dispatch. Rows without a handler belong to house replies not built into
    // this program yet; their messages only go on to the dialogs.
    using Handler = void (CStateMyHouse::*)(CMsg&);
    struct Route {
        uint16_t id;
        Handler handler;
        const char* name;
    };
    static std::span<const Route> Routes();

    // The exits: hall destination code and next state.
    enum class Exit { Hall, HallSpot21, HallSpot22, FamilyCentre, HallSpot24, HallSpot25 };

    CStateMyHouse();
    ~CStateMyHouse() override;

    void Prepare() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    // A pot click or the plant menu: -1 does nothing.
    void SelectPot(int pot);
    void LeaveHouse() { StartExit(Exit::Hall); }
    void StartExit(Exit exit);
    void OpenPlantMenu();
    void OpenHouseMenu1();
    void OpenHouseMenu2();

    // Puts a new dialog into an empty slot; an open dialog stays and the new one is deleted.
    bool OpenDialog(Slot slot, CDlgBase* dialog);
    // Deletes what the slot holds, then opens the new one there.
    void ReplaceDialog(Slot slot, CDlgBase* dialog);
    CDlgBase* GetDialog(Slot slot) const { return m_dialogs[slot]; }
    Ctl2D::CCtlBase* Control(const std::string& name) const;
    CAngelChain& AngelChain() { return m_angelChain; }

    // --- own avatar and head panel (MyHouseAvatar.cpp)
    void BuildHeadPanel();
    void BuildOwnAvatar();
    void ShowHeadItems(const CPlayerInfo* record);
    void ShowWornIcons(const CPlayerInfo* record);
    void ShowLevel(const CPlayerInfo* record);
    void AlternateHeadPanel();
    CRoomSeatTag* HeadPanel() const { return m_pHeadPanel.get(); }

    // --- grow system (MyHouseStep.cpp)
    void RefreshGrowLog();
    void RefreshGrowFriends();
    void UpdateGrowPageButtons(bool friends);
    void OnGrowthLogAck(CMsg& msg);
    void OnGrowFriendListAck(CMsg& msg);

    // --- what tests and the step read
    CScene* Scene() const { return m_pScene; }
    CCamera* Camera() const { return m_pCamera; }
    CAvatarActor* Actor() const { return m_pActor; }
    int HeldDirection() const { return m_nHeldDir; }
    int NextState() const { return m_nNextState; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    bool UiHidden() const { return m_bUiHidden != 0; }
    int SelectedPot() const { return m_nSelectedPot; }
    // The grow window's rows as they show now.
    size_t LogRowCount() const { return m_logRows.size(); }
    std::string LogRowText(size_t i) const;
    const std::string& LogRowPicture(size_t i) const { return m_logRows.at(i).pictureName; }
    Ctl2D::CCtlBase* FriendWaterButton(size_t i) const;
    // The exploration result the pet replies store; the step opens it when the house is quiet.
    void SetPendingExploration(int32_t count, const uint32_t (&items)[5]);

private:
    struct LogRow {
        Ctl2D::CCtlLabel* text = nullptr;
        Ctl2D::CCtlLabel* picture = nullptr;
        std::string pictureName;  // the happy or unhappy picture shown, empty when cleared
    };
    struct FriendRow {
        Ctl2D::CCtlLabel* name = nullptr;
        Ctl2D::CCtlProgressBar* progress = nullptr;
        Ctl2D::CCtlBase* water = nullptr;
        Ctl2D::CCtlBase* pick = nullptr;
        std::string friendName;  // the friend the row's buttons act on
    };

    void SlotNotBuilt(Slot slot, const char* what);
    void DeleteDialog(Slot slot);
    void DeleteAllDialogs();
    void ForwardToDialogs(CMsg& msg);
    // Process a dialog; true when it finished (it is then deleted and its slot cleared).
    bool Drive(Slot slot);

    // --- screen
    void FindControls();
    void BindButton(const char* name, void (CStateMyHouse::*handler)(uint32_t, Ctl2D::CCtlElement*, uint32_t),
                    const char* tip, bool hoverSound, bool clickSound);
    void FindGrowRows();
    void CreateScene();
    void Send(const CMsg& msg);

    // --- controls
    void OnShortcutKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*);
    void OnShortcutKeyUp(uint32_t key, uint32_t, Ctl2D::CCtlElement*);
    void OnShortcutMouseMove(Ctl2D::CCtlElement*, int32_t x, int32_t y);
    void OnShortcutMouseDown(Ctl2D::CCtlElement*, int32_t x, int32_t y);
    void OnToolbarClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnToolbarOpen(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnToolbarClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHelpHide(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnToggleUi(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlantMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGrowButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGrowWater(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGrowPick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGrowHide(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OpenToolbarDialog(const std::string& name);

    // --- step (MyHouseStep.cpp)
    void StepLeave();
    void StepActivityPanel();
    void StepDialogs();
    void StepExploration();
    void StepMusicBanner();
    void StepCarnival();
    void StartReplay();
    void OpenCertificate();

    // --- handlers
    void OnRefineExOpenNtf(CMsg& msg);
    void OnGardenFriendsNtf(CMsg& msg);
    // The mail list fills the shared mail store; the rainbow task's opening opens its dialog anew.
    void OnMailBoxAck(CMsg& msg);
    void OnRainbowTaskOpenAck(CMsg& msg);

    int m_nNextState = -1;
    uint8_t m_bLeaving = 0;
    uint8_t m_bSwitchBackground = 0;
    uint8_t m_bUiHidden = 1;
    CScene* m_pScene = nullptr;
    CCamera* m_pCamera = nullptr;
    CAvatar* m_pAvatar = nullptr;
    CAvatarActor* m_pActor = nullptr;
    int m_nHeldDir = -1;
    int m_nSelectedPot = 1;
    // The pet exploration's result (stored by the pet replies), opened when the house is quiet.
    int32_t m_nRiskCount = -1;
    uint32_t m_riskItems[5] = {};
    uint8_t m_bRiskPending = 0;
    CNowPlayingLabel m_nowPlaying{true};
    std::unique_ptr<CRoomSeatTag> m_pHeadPanel;
    std::vector<LogRow> m_logRows;
    std::vector<FriendRow> m_friendRows;
    CDlgBase* m_dialogs[SLOT_COUNT] = {};
    CAngelChain m_angelChain;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    // --- social replies (MyHouseSocial.cpp)
    CHouseSocial& Social();
    void OnSocialReply(CMsg& msg);
    void OnIntoRoomAck(CMsg& msg);
    void OnTitleChooseAck(CMsg& msg);
    // The record (2001) or the pet bag (11015): the player manager has stored it.
    void OnPetRecordAck(CMsg& msg);
    void RefreshOwnPet();
    // The switch once the fade is black, without a hall destination.
    void SwitchAfterFade(int next);
    void LeaveForLoveHouse();
    // --- worn items (HouseItemBag.cpp)
    void OnItemBagAck(CMsg& msg);
    void OnItemBagNtf(CMsg& msg);
    void OnVipLevelNtf(CMsg& msg);
    void OnItemPackNtf(CMsg& msg);
    void RefreshOwnAvatar();
    std::unique_ptr<CHouseSocial> m_social;

public:
    // --- plants (MyHousePlants.cpp)
    CHousePlantReplies& Plants();

private:
    void OnPlantReply(CMsg& msg);
    std::unique_ptr<CHousePlantReplies> m_plants;
};
