// The owner of everything 2D on screen: sixteen layer windows, the layouts built into them, the
// name maps through which states and dialogs find their controls, input routing from the top
// layer down with the Escape rule, the 2D passes, the message box, the owned dialogs and the fade.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "2DControl/CtlHost.h"
#include "2DControl/XMLInterfacePharse.h"
#include "platform/d3dx/D3DX.h"
#include "system/InputEvent.h"

class CDlgBase;
class CFangChenMiDlg;
class CNoticeDlg;
class CSpriteBatch;
class CUIEffect;

namespace Ctl2D {
class CCtlBase;
class CCtlStatic;
class CCtlElement;
class CCtlEdit;
}  // namespace Ctl2D

// The program-wide modal flag: set while layer 15 holds a modal screen.
bool IsModalScreenOpen();

class CVogUIMgr : public Ctl2D::ICtlHost, public Ctl2D::IControlRegistry {
public:
    static constexpr int kLayerCount = 16;
    static constexpr int kLayerBack = 0, kLayerSlots = 1, kLayer2 = 2, kLayerMain = 3, kLayerSpeaker = 4,
                         kLayerRankReward = 5, kLayerDialog = 6, kLayerNotice = 7, kLayerPopMenu = 8, kLayerTips = 9,
                         kLayerRecordOverlay = 10, kLayerPlayTime = 11, kLayerCall = 12, kLayer13 = 13,
                         kLayerSecurity = 14, kLayerModal = 15;
    // Makes one of the owned dialogs built elsewhere; none when its class is not part of the program.
    using DialogFactory = CDlgBase* (*)();

    enum OwnedDialog { OWNED_PLAYTIME = 0, OWNED_SPEAKER = 1, OWNED_RANKREWARD = 2, OWNED_SECURITY = 3, OWNED_COUNT = 4 };

    CVogUIMgr();
    ~CVogUIMgr() override;
    CVogUIMgr(const CVogUIMgr&) = delete;
    CVogUIMgr& operator=(const CVogUIMgr&) = delete;
    static CVogUIMgr* Instance();

    virtual void OnLayerChanged(int layer) { (void)layer; }
    void OnAllLayersChanged();
    void Initialize();
    void Release();
    bool OnInput(const InputEvent& input);
    // The walk of an input record through the layers: the layer offered it at `step` (from 0), or
    // -1 where the walk ends now (a modal screen open, a state loading); and whether a record that
    // layer takes goes no further (from layer 14 down, but for the main screen).
    int InputLayerAt(int step) const;
    bool InputStopsAt(int step) const;
    // A state is loading: only the background layer is updated, and input stops after layer 12.
    static bool StateLoading();
    void Update();

    // --- 2D passes ---
    void Render();
    void RenderModalLayer();
    void RenderBackLayer();
    void RenderSlotLayer();
    void RenderLayer2();
    // The interface's screen-space pass at depth layer z, for the states' own 2D drawing.
    void Begin2D(int z);
    void End2D();
    void RenderRecordOverlay();
    void RenderFade();
    const plat::D3DXMATRIX* GetOrthoMatrix() const { return &m_ortho; }

    // --- tips and press (the controls' host) ---
    void ShowTip(float x, float y, Ctl2D::CCtlBase* tip) override;
    void ClearTips() override;
    bool IsPressTaken() const override { return m_bPressTaken != 0; }
    void SetPressTaken(bool taken) override { m_bPressTaken = taken ? 1 : 0; }

    // --- screens ---
    void CreateDialogScreen(const char* path, bool disableMain);
    void CloseDialogScreen();
    void CreateModalScreen(const char* path);
    void CloseModalScreen();
    void CreateNoticeScreen(const char* path, bool disable);
    void CloseNoticeScreen();
    void CreateLayer4Screen(const char* path);
    void CloseLayer4Screen();
    void CreateLayer5Screen(const char* path);
    void CloseLayer5Screen() { EmptyLayer(kLayerRankReward); }
    void CreateLayer11Screen(const char* path);
    void CloseLayer11Screen() { EmptyLayer(kLayerPlayTime); }
    void CreateLayer12Screen(const char* path);
    void CloseLayer12Screen() { EmptyLayer(kLayerCall); }
    void CreateLayer13Screen(const char* path);
    void CloseLayer13Screen() { EmptyLayer(kLayer13); }
    void CreateLayer14Screen(const char* path);
    void CloseLayer14Screen();
    void CreatePopMenu(const char* path);
    void HidePopMenuLayer();
    void CreateMainScreenForState(int stateId);
    void CreateMainScreen(const char* path);
    void CreateBackScreen(const char* path);
    void CreateRecordOverlayScreen(const char* path);
    void CloseMainScreen() { EmptyLayer(kLayerMain); }
    void CloseBackScreen() { EmptyLayer(kLayerBack); }
    void CloseLayer2Screen() { EmptyLayer(kLayer2); }
    void CreateWindowFromXml(Ctl2D::CCtlStatic* parent, const char* path);
    void SetReplyFlag(bool flag) { m_bReplyFlag = flag ? 1 : 0; }
    bool GetReplyFlag() const { return m_bReplyFlag != 0; }

    // --- names ---
    Ctl2D::CCtlBase* FindControl(const std::string& name) const override;
    bool IsModalOpen() const override { return IsModalScreenOpen(); }
    Ctl2D::CCtlBase* FindControlN(const std::string& name, int n) const;
    CUIEffect* FindAnimation(const std::string& name) const;
    CUIEffect* FindAnimationN(const std::string& name, int n) const;
    void RegisterControl(const std::string& name, Ctl2D::CCtlBase* control) override;
    void RegisterAnimation(const std::string& name, CUIEffect* effect) override;
    void UnregisterControl(const std::string& name);
    // The control's name finds what it hid again (or nothing); the control itself stays.
    void ForgetControlName(Ctl2D::CCtlBase* control) { OnControlDeleted(control); }
    void ClearNameMaps();
    // Every control and effect is registered under its own name; it is forgotten as it goes.
    void OnControlDeleted(Ctl2D::CCtlBase* control) override;
    void OnEffectDeleted(CUIEffect* effect) override;

    // --- layers ---
    void EnableMainScreen(bool enable);
    void ShowMainScreen(bool show);
    void EnableDialogScreen(bool enable);
    int GetTopScreenLayer() const;
    bool IsDialogScreenOpen() const override;
    void ShowDialogBackdrop(bool show);
    void ShowNoticeBackdrop(bool show);
    void Refresh() {}
    Ctl2D::CCtlStatic* GetLayerWindow(int layer) const;
    Ctl2D::CCtlStatic* GetSlotWindow(int n) const;
    void OrderSlotWindows(const int32_t indices[16]);
    Ctl2D::CCtlEdit* GetSharedEdit() const { return m_pSharedEdit; }
    void FocusSharedEdit();
    void AddToLayer(int layer, Ctl2D::CCtlBase* control);
    bool LayerHoldsScreen(int layer) const;

    // --- dialogs ---
    void RegisterDialog(CDlgBase* dialog);
    void UnregisterDialog(CDlgBase* dialog);
    const std::vector<CDlgBase*>& GetDialogs() const { return m_dialogs; }

    // --- dialog layers (VogUIMgrDialogs.cpp) ---
    // A dialog layer belongs to the dialog whose Create built its screen. When anyone else empties
    // or rebuilds it, the owner's controls are set aside (alive, off screen, out of the name maps)
    // until the owner is deleted: no dialog is left holding freed controls. An owner whose screen
    // another one replaced has finished. A dialog being deleted empties only a layer it owns.
    // Marks the dialog whose Create (`creating`) or Update runs now (innermost last). A screen
    // belongs to the dialog whose Create builds it, and stays its own when its Update rebuilds it.
    class CActiveDialog {
    public:
        CActiveDialog(CDlgBase* dialog, bool creating);
        ~CActiveDialog();
        CActiveDialog(const CActiveDialog&) = delete;
        CActiveDialog& operator=(const CActiveDialog&) = delete;

    private:
        CVogUIMgr* m_pUi;
    };
    // True while the dialog's Create or Update is on the stack.
    bool IsDialogActive(const CDlgBase* dialog) const;
    // The dialog deleted now (null: none); BeginDialogDelete returns the one it replaces.
    CDlgBase* BeginDialogDelete(CDlgBase* dialog);
    void EndDialogDelete(CDlgBase* previous) { m_pDeletingDialog = previous; }
    // The base of a deleted dialog: its set-aside controls go, and a screen it left on a layer too.
    void OnDialogGone(const CDlgBase* dialog);
    CDlgBase* GetLayerOwner(int layer) const;
    size_t SetAsideScreens() const { return m_setAside.size(); }

    // --- message box and owned dialogs (VogUIMgrDialogs.cpp) ---
    // The layer-11 notice is made by OpenLayer11Notice, not by a factory.
    static void SetDialogFactory(OwnedDialog which, DialogFactory factory);
    // Replaces the box on screen (its callbacks are not called) by a new one of the kind.
    CNoticeDlg* MessageBox(int kind, int showWindow, int reserved, bool silent);
    CNoticeDlg* MessageBoxEx(int kind, int extra, int showWindow, int reserved, bool silent);
    // The text is used as it is: no caller's text is ever read as a format.
    void SetMessageBoxString(const std::string& text);
    void SetMessageBoxText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void CloseMessageBox() { CloseNoticeScreen(); }
    CNoticeDlg* GetMessageBox() const { return m_pMessageBox; }
    // Replaces the layer-11 notice by one showing the text.
    CFangChenMiDlg* OpenLayer11Notice(const std::string& text);
    // Award notices: passed to the box on screen, if any (its kind chosen by the caller).
    void ShowGamingAward(int32_t itemId, const std::string& name);
    void ShowBoxAward(int32_t itemId, const std::string& name, uint16_t fixedGender, int16_t amount);
    void ShowAngelAward(int32_t itemId, const std::string& text);
    void ShowBoxContent(int32_t itemId);
    void ShowLianjinAward(int32_t itemId, const std::string& name, uint8_t longFlag, uint8_t itemClass);
    void ShowNewYearAward(int32_t itemId, const std::string& name, uint16_t fixedGender);
    void ShowLevelDiscount(uint16_t level);
    void ShowDiscount(float discount);
    // These two act on the angel degree panel's controls themselves, box or not.
    void ShowDegreeItem(int32_t itemId);
    void ShowDegreeType(uint8_t degree);
    CDlgBase* OpenOwnedDialog(OwnedDialog which);
    CDlgBase* GetOwnedDialog(OwnedDialog which) const { return m_owned[which]; }
    // Replaces the loudspeaker dialog by a new one.
    CDlgBase* OpenLoudSpeakerDialog() { return OpenOwnedDialog(OWNED_SPEAKER); }
    // Replaces the security password dialog by a new one.
    CDlgBase* OpenSecurityPasswordDlg() { return OpenOwnedDialog(OWNED_SECURITY); }
    // An owned dialog that is being deleted elsewhere leaves its slot empty.
    void ForgetOwnedDialog(const CDlgBase* dialog);

    // --- fade (VogUIMgrDialogs.cpp) ---
    void FadeOut(uint32_t ms);
    void FadeIn(uint32_t ms);
    void ReverseFade();
    bool IsFading() const { return m_bFading != 0; }
    bool IsFadedOut() const { return m_bFadedOut != 0; }
    void StopFade();
    uint8_t GetFadeAlpha() const { return m_nFadeAlpha; }

    Ctl2D::CXMLInterfacePharse& Builder() { return m_builder; }

private:
    void CreateSharedEdit();
    void DeleteSharedEdit();
    void CreateScreenFromXml(int layer, const char* path);
    // False (nothing emptied) when the layer must stay as it is. `replacing`: a new screen is built
    // into the layer next.
    bool EmptyLayer(int layer, bool replacing = false);
    // Whether `layer` holds dialog screens (4-7, 11-15).
    static bool IsDialogLayer(int layer);
    // Before a layer is emptied: false when it must stay as it is (a deleted dialog closing a screen
    // it does not own); an owner other than the caller loses its screen to the set-aside list.
    bool ReleaseLayerOwner(int layer, bool replacing);
    void SetAsideScreen(int layer, CDlgBase* owner, bool replacing);
    static void SetModalFlag(bool open);
    // The closers' side effects of an emptied layer, without the message box's deletion.
    void AfterLayerEmptied(int layer);
    void SetLayerDepth(int layer);
    void AddBackdrop(int layer, Ctl2D::CCtlStatic*& backdrop, const char* name);
    void OnScreenKey(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void RenderLayer(int layer);
    bool DispatchToLayers(const InputEvent& input);
    void DriveOwnedDialogs();
    // Runs the result callbacks of an answered box; the box outlives them even when they replace it.
    void DeliverBoxAnswer();
    void StartFade(bool toBlack, uint32_t ms);
    void DeleteMessageBox();

    Ctl2D::CXMLInterfacePharse m_builder;
    Ctl2D::CCtlStatic* m_layers[kLayerCount] = {};
    Ctl2D::CCtlStatic* m_slots[kLayerCount] = {};
    Ctl2D::CCtlEdit* m_pSharedEdit = nullptr;
    CNoticeDlg* m_pMessageBox = nullptr;
    // The box whose callbacks run now, and that box once they replaced or closed it: it is
    // deleted when they have returned.
    CNoticeDlg* m_pBoxInProcess = nullptr;
    CNoticeDlg* m_pRetiredBox = nullptr;
    CDlgBase* m_owned[OWNED_COUNT] = {};
    plat::D3DXMATRIX m_ortho;
    uint8_t m_bFading = 0;
    uint8_t m_bFadedOut = 0;
    uint8_t m_bToBlack = 0;
    uint32_t m_nFadeDuration = 0;
    uint8_t m_nFadeAlpha = 0;
    uint32_t m_nFadeStart = 0;
    std::unordered_map<std::string, Ctl2D::CCtlBase*> m_controls;
    // Controls a later screen's control of the same name hides (a dialog's list over the hall's);
    // the latest one comes back when the control hiding it goes.
    std::unordered_map<std::string, std::vector<Ctl2D::CCtlBase*>> m_shadowed;
    std::unordered_map<std::string, CUIEffect*> m_animations;
    Ctl2D::CCtlStatic* m_pDialogBackdrop = nullptr;
    Ctl2D::CCtlStatic* m_pModalBackdrop = nullptr;
    Ctl2D::CCtlStatic* m_pNoticeBackdrop = nullptr;
    int32_t m_nBuildingLayer = 0;
    uint8_t m_bPressTaken = 0;
    uint8_t m_bScreenKeyHeard = 0;  // a key catcher heard the input being dispatched
    std::unique_ptr<CSpriteBatch> m_pSpriteBatch;
    std::vector<CDlgBase*> m_dialogs;
    uint8_t m_bReplyFlag = 1;
    CDlgBase* m_layerOwner[kLayerCount] = {};
    struct ActiveDialog {
        CDlgBase* dialog;
        bool creating;
    };
    std::vector<ActiveDialog> m_activeDialogs;
    // The dialog a screen built now on a layer owned by `previous` belongs to (null: none).
    CDlgBase* BuildingOwner(const CDlgBase* previous) const;
    CDlgBase* m_pDeletingDialog = nullptr;
    struct SetAside {
        const CDlgBase* owner;
        std::vector<Ctl2D::CCtlBase*> controls;
    };
    std::vector<SetAside> m_setAside;
};
