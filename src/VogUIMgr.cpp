/*
 * Holds the interface as a stack of layer windows, numbered from the back layer 0 to the modal
 * layer 15, and fills them with controls built from XML layouts. Creating a screen first empties
 * its layer, which the dialog owning that layer can refuse, then builds the new controls and sets
 * the layer's depth. Input walks the layers from the top down until one takes it, while drawing
 * goes from the bottom up. Controls and effects are found through name maps that are corrected
 * whenever one of them is deleted. While a state is loading, most layers are neither updated,
 * drawn nor given input.
 */
#include "VogUIMgr.h"

#include <cstdio>
#include <iterator>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EditEngine.h"
#include "2DControl/Delegate.h"
#include "2DControl/UIEffect.h"
#include "DlgBase.h"
#include "StateMgr.h"
#include "chat/BannerMgr.h"
#include "chat/BulletinBoard.h"
#include "chat/RollingNotice.h"
#include "dialog/LoginDlg.h"
#include "state/StateBase.h"
#include "system/InputMgrDInput.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/SpriteBatch.h"
#include "system/UserSettings.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlStatic;

namespace {

CVogUIMgr* g_pUIMgr = nullptr;
// While this is set, the input walk ends after the modal layer, so nothing below hears a key or a
// click.
bool g_bModal = false;

const char* const kXmlErrorText =
    "解析xml文件错误！\n请安装IE6.0或以上版本,  或者安装微软XML Parser(MSXML) 3.0的最新版本。";
constexpr uint32_t kEscapeScanCode = 1;

// Falls back to 800 x 600 when there are no settings to ask.
plat::RECT FullScreenRect() {
    CUserSettings* settings = CUserSettings::Instance();
    return plat::RECT{0, 0, settings ? settings->m_nScreenWidth : 800, settings ? settings->m_nScreenHeight : 600};
}

CCtlStatic* NewLayerWindow(bool fullScreen) {
    auto* window = new CCtlStatic();
    plat::RECT rect = FullScreenRect();
    // Without a rectangle the window has no size; the full-screen layers hit-test the whole screen.
    if (fullScreen) window->SetPicture(nullptr, &rect);
    return window;
}

}  // namespace

bool IsModalScreenOpen() { return g_bModal; }

void CVogUIMgr::SetModalFlag(bool open) { g_bModal = open; }

CVogUIMgr::CVogUIMgr() : m_builder(this) {
    g_pUIMgr = this;
    plat::D3DXMatrixIdentity(&m_ortho);
}

// The message box, the shared edit and the owned dialogs go before the layers. The name maps and
// the control host are dropped only after Release has deleted the layers, because OnControlDeleted
// and OnEffectDeleted still look names up in those maps.
CVogUIMgr::~CVogUIMgr() {
    DeleteMessageBox();
    DeleteSharedEdit();
    for (CDlgBase*& dialog : m_owned) {
        delete dialog;
        dialog = nullptr;
    }
    Release();
    m_dialogs.clear();
    ClearNameMaps();
    if (Ctl2D::GetCtlHost() == this) Ctl2D::SetCtlHost(nullptr);
    if (g_pUIMgr == this) g_pUIMgr = nullptr;
}

CVogUIMgr* CVogUIMgr::Instance() { return g_pUIMgr; }

void CVogUIMgr::OnAllLayersChanged() {
    for (int layer = 0; layer < kLayerCount; ++layer) OnLayerChanged(layer);
}

// Can run again on a live manager: the sprite batch is kept, while the shared edit and the layer
// windows are replaced.
void CVogUIMgr::Initialize() {
    if (!m_pSpriteBatch) m_pSpriteBatch = std::make_unique<CSpriteBatch>();
    SetSpriteBatch(m_pSpriteBatch.get());
    CreateSharedEdit();
    Ctl2D::SetCtlHost(this);
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) {
        // Both callbacks hold this manager's pointer, so Release must replace the sink with an
        // empty one before the manager goes.
        input->SetUISink({[this](bool taken) { SetPressTaken(taken); },
                          [this](const InputEvent& event) { return OnInput(event); }});
    }
    for (int layer = 0; layer < kLayerCount; ++layer) {
        delete m_layers[layer];
        m_layers[layer] = NewLayerWindow(layer == kLayerDialog || layer == kLayerPopMenu || layer == kLayerTips);
    }
    // Slot windows are added in turn at the head of layer 1's list, so slot 15 ends first.
    for (int n = 0; n < kLayerCount; ++n) {
        m_slots[n] = new CCtlStatic();
        m_layers[kLayerSlots]->AddChild(m_slots[n]);
    }
    // The backdrops were children of the layer windows just replaced; the old pointers would lead
    // to deleted controls.
    m_pDialogBackdrop = m_pModalBackdrop = m_pNoticeBackdrop = nullptr;
}

// The hidden box that takes the typing while no other edit box is active.
void CVogUIMgr::CreateSharedEdit() {
    DeleteSharedEdit();
    auto* edit = new Ctl2D::CCtlEdit();
    const plat::RECT rect{0, 0, 50, 50};
    edit->Create(nullptr, &rect, nullptr);
    // Disabled and hidden, the box cannot be clicked or seen; it serves through its edit engine,
    // which is registered as the sink below.
    edit->Enable(false);
    edit->Show(false);
    Ctl2D::CEditEngine::SetSink(edit->GetEngine());
    m_pSharedEdit = edit;
}

void CVogUIMgr::DeleteSharedEdit() {
    if (!m_pSharedEdit) return;
    // Three places may still point at the box: the sink, the focused edit and the active engine.
    // Each is cleared before the delete, the last two only if they really hold this box, so
    // another edit keeps its focus.
    Ctl2D::CEditEngine::SetSink(nullptr);
    if (Ctl2D::GetFocusedEdit() == m_pSharedEdit) Ctl2D::SetFocusedEdit(nullptr);
    if (Ctl2D::CEditEngine::GetActive() == m_pSharedEdit->GetEngine()) Ctl2D::CEditEngine::SetActive(nullptr);
    delete m_pSharedEdit;
    m_pSharedEdit = nullptr;
}

// Typing goes back to the shared box (dialogs do this as they open and close).
void CVogUIMgr::FocusSharedEdit() {
    Ctl2D::CEditEngine::ActivateSink();
    Ctl2D::SetFocusedEdit(m_pSharedEdit);
}

// The input sink goes first, so no event can reach layers that are half deleted. The function can
// run twice: every pointer is null afterwards.
void CVogUIMgr::Release() {
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->SetUISink({});
    // Tips are shown in this layer but not owned by it. They are detached here because deleting
    // the window would delete them with it.
    if (m_layers[kLayerTips]) ClearTips();
    // Controls set aside are no longer in a layer, so deleting the layer windows would not free
    // them.
    for (SetAside& aside : m_setAside)
        for (CCtlBase* control : aside.controls) delete control;
    m_setAside.clear();
    for (CDlgBase*& owner : m_layerOwner) owner = nullptr;
    for (CCtlStatic*& window : m_layers) {
        delete window;
        window = nullptr;
    }
    // The slot windows were children of layer 1 and were deleted with it; only the pointers are
    // left to clear.
    for (CCtlStatic*& slot : m_slots) slot = nullptr;
    m_pDialogBackdrop = m_pModalBackdrop = m_pNoticeBackdrop = nullptr;
    if (m_pSpriteBatch) {
        // Another batch may have been made current since; only this manager's own is taken out,
        // and before it is destroyed.
        if (GetSpriteBatch() == m_pSpriteBatch.get()) SetSpriteBatch(nullptr);
        m_pSpriteBatch.reset();
    }
}

bool CVogUIMgr::StateLoading() {
    CStateMgr* states = CStateMgr::Instance();
    return states != nullptr && states->IsLoading();
}

// --- layers -------------------------------------------------------------------------------------

CCtlStatic* CVogUIMgr::GetLayerWindow(int layer) const {
    return layer >= 0 && layer < kLayerCount ? m_layers[layer] : nullptr;
}

CCtlStatic* CVogUIMgr::GetSlotWindow(int n) const { return n >= 0 && n < kLayerCount ? m_slots[n] : nullptr; }

// A layer window exists even when no screen is open, so the test is whether it has a child.
bool CVogUIMgr::LayerHoldsScreen(int layer) const {
    CCtlStatic* window = GetLayerWindow(layer);
    return window != nullptr && window->GetFirstChild() != nullptr;
}

// Returns false only when the layer's owner refuses to let go; the controls then stay, and the
// caller must not build over them. A layer without a window counts as empty.
bool CVogUIMgr::EmptyLayer(int layer, bool replacing) {
    CCtlStatic* window = GetLayerWindow(layer);
    if (window == nullptr) return true;
    if (layer == kLayerTips) {
        ClearTips();
        return true;
    }
    if (layer == kLayerSlots) {
        // The slot windows are the layer's own: only what states added below them goes.
        for (CCtlStatic* slot : m_slots) {
            if (slot) slot->DetachAllChildren();
        }
        return true;
    }
    if (!ReleaseLayerOwner(layer, replacing)) return false;
    // The children are listed first because detaching breaks the sibling chain, and they are
    // deleted only once the window no longer refers to them.
    std::vector<CCtlBase*> children;
    for (CCtlBase* child = window->GetFirstChild(); child; child = child->GetNextSibling()) children.push_back(child);
    window->DetachAllChildren();
    for (CCtlBase* child : children) delete child;
    // The backdrop was one of the deleted children. The null pointer also tells the next Create
    // call to add a new one.
    if (layer == kLayerDialog) m_pDialogBackdrop = nullptr;
    if (layer == kLayerNotice) m_pNoticeBackdrop = nullptr;
    if (layer == kLayerModal) m_pModalBackdrop = nullptr;
    return true;
}

// Each layer gets a band of 1000 depths: the tips, layer 9, start at 9000 and the modal layer at
// 15000.
void CVogUIMgr::SetLayerDepth(int layer) {
    if (CCtlStatic* window = GetLayerWindow(layer)) window->SetDepth(static_cast<uint32_t>(layer) * 1000);
}

// If either is null nothing is added, and the control stays with the caller.
void CVogUIMgr::AddToLayer(int layer, CCtlBase* control) {
    CCtlStatic* window = GetLayerWindow(layer);
    if (window != nullptr && control != nullptr) window->AddChild(control);
}

void CVogUIMgr::EnableMainScreen(bool enable) {
    if (m_layers[kLayerMain]) m_layers[kLayerMain]->Enable(enable);
}

void CVogUIMgr::ShowMainScreen(bool show) {
    if (m_layers[kLayerMain]) m_layers[kLayerMain]->Show(show);
}

void CVogUIMgr::EnableDialogScreen(bool enable) {
    if (m_layers[kLayerDialog]) m_layers[kLayerDialog]->Enable(enable);
}

// The main layer is the answer even when it is empty too.
int CVogUIMgr::GetTopScreenLayer() const { return LayerHoldsScreen(kLayerDialog) ? kLayerDialog : kLayerMain; }

bool CVogUIMgr::IsDialogScreenOpen() const {
    return LayerHoldsScreen(kLayerDialog) || LayerHoldsScreen(kLayerNotice);
}

void CVogUIMgr::ShowDialogBackdrop(bool show) {
    if (m_pDialogBackdrop) m_pDialogBackdrop->Show(show);
}

void CVogUIMgr::ShowNoticeBackdrop(bool show) {
    if (m_pNoticeBackdrop) m_pNoticeBackdrop->Show(show);
}

void CVogUIMgr::OrderSlotWindows(const int32_t indices[16]) {
    CCtlStatic* layer = m_layers[kLayerSlots];
    if (layer == nullptr) return;
    // All indices are checked before anything is detached, so one bad value leaves the present
    // order untouched.
    for (int i = 0; i < kLayerCount; ++i) {
        if (indices[i] < 0 || indices[i] >= kLayerCount) return;
    }
    layer->DetachAllChildren();
    // AddChild puts each at the head: add in reverse so idx[0] ends first.
    for (int i = kLayerCount - 1; i >= 0; --i) {
        // The parent test skips a slot already added. With indices 0, 0, 2, 3 ... 15, slot 0 goes
        // in at i = 1 and is skipped at i = 0; slot 1 is then missing and is put back by the loop
        // below.
        if (CCtlStatic* slot = m_slots[indices[i]]; slot && slot->GetParent() == nullptr) layer->AddChild(slot);
    }
    // A repeated index would have left a slot out: keep it in the layer so it is still owned.
    for (CCtlStatic* slot : m_slots) {
        if (slot && slot->GetParent() == nullptr) layer->AddChild(slot);
    }
}

// --- screens ------------------------------------------------------------------------------------

void CVogUIMgr::CreateScreenFromXml(int layer, const char* path) {
    // The layer number is used as an index before any check, so it must lie between 0 and 15. A
    // null path only empties the layer.
    m_nBuildingLayer = layer;
    // Taken before the layer is emptied, since that releases the present owner.
    CDlgBase* const owner = BuildingOwner(m_layerOwner[layer]);
    // A dialog being deleted builds nothing over a screen that is not its own.
    if (!EmptyLayer(layer, path != nullptr)) return;
    CCtlStatic* window = GetLayerWindow(layer);
    if (path == nullptr || window == nullptr) return;
    // Effects at a layout's root act on the layer window itself, which outlives the screen: a fade
    // the last screen left there must not hide the new one.
    window->m_fA = 1.0f;
    // Written only after the old screen has gone, so a refused change leaves the former owner in
    // place.
    if (IsDialogLayer(layer)) m_layerOwner[layer] = owner;
    // The picture folder is a global setting. It must name the layout's own folder before the
    // builder runs, as the pictures are looked up there.
    Ctl2D::SetCurrentPicFolder(GetDirectoryPart(path));
    if (!m_builder.CreateScreen(window, path)) {
        ThrowError("VogUIMgr", __LINE__, "CVogUIMgr::CreateScreenFromXml", "%s", kXmlErrorText);
    }
    // Screens on layers 1 to 3 get an extra control of one pixel whose only work is to hear key
    // releases and pass them to OnScreenKey. It is a child of the layer, so it goes with the
    // screen.
    if (layer == kLayerSlots || layer == kLayer2 || layer == kLayerMain) {
        auto* catcher = new CCtlStatic();
        plat::RECT rect{0, 0, 1, 1};
        catcher->Create(nullptr, &rect, window, -1);
        catcher->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &CVogUIMgr::OnScreenKey));
    }
}

void CVogUIMgr::AddBackdrop(int layer, CCtlStatic*& backdrop, const char* name) {
    CCtlStatic* window = GetLayerWindow(layer);
    if (window == nullptr) return;
    // The folder is switched only for this one picture and put back right after, or the pictures a
    // dialog creates later would be looked for in the login's folder.
    std::string saved = Ctl2D::GetCurrentPicFolder();
    Ctl2D::SetCurrentPicFolder("LoginDlg\\");
    auto* picture = new CCtlStatic();
    plat::RECT rect{0, 0, 800, 600};
    std::string pictureName = Ctl2D::GetCurrentPicFolder() + "bg.an";
    // Created without a parent, so a failed picture can be deleted without touching the layer.
    bool created = picture->Create(pictureName.c_str(), &rect, nullptr, -1);
    Ctl2D::SetCurrentPicFolder(saved);
    if (!created) {
        // A missing backdrop picture costs only the darkening.
        delete picture;
        return;
    }
    picture->m_bStretch = 1;
    if (name) picture->SetName(name);
    window->AddChild(picture);
    // One above the base depth of its layer: 15001 for the modal layer.
    picture->SetDepth(static_cast<uint32_t>(layer) * 1000 + 1);
    backdrop = picture;
}

void CVogUIMgr::CreateDialogScreen(const char* path, bool disableMain) {
    ClearTips();
    CreateScreenFromXml(kLayerDialog, path);
    if (disableMain) EnableMainScreen(false);
    SetLayerDepth(kLayerDialog);
    // Emptying the layer cleared the pointer, so a replaced screen gets a new backdrop. If the
    // owner refused the change, the old backdrop is still there and no second one is laid over it.
    if (path != nullptr && m_pDialogBackdrop == nullptr) AddBackdrop(kLayerDialog, m_pDialogBackdrop, nullptr);
}

void CVogUIMgr::CloseDialogScreen() {
    // The follow-up runs only if the layer was really emptied; a refused close changes nothing
    // here.
    if (EmptyLayer(kLayerDialog)) AfterLayerEmptied(kLayerDialog);
}

void CVogUIMgr::CreateModalScreen(const char* path) {
    ClearTips();
    CreateScreenFromXml(kLayerModal, path);
    SetLayerDepth(kLayerModal);
    // From now on input ends at the modal layer, even for events that no control there takes.
    g_bModal = true;
    if (path != nullptr && m_pModalBackdrop == nullptr) AddBackdrop(kLayerModal, m_pModalBackdrop, nullptr);
}

void CVogUIMgr::CloseModalScreen() {
    if (EmptyLayer(kLayerModal)) AfterLayerEmptied(kLayerModal);
}

void CVogUIMgr::CreateNoticeScreen(const char* path, bool disable) {
    ClearTips();
    CreateScreenFromXml(kLayerNotice, path);
    // The notice sits above both the dialog and the main screen, so each must be disabled for the
    // player to have to answer it first.
    if (disable) {
        EnableDialogScreen(false);
        EnableMainScreen(false);
    }
    SetLayerDepth(kLayerNotice);
    // A dialog below has already darkened the screen; a second backdrop would darken it twice.
    if (path != nullptr && m_pDialogBackdrop == nullptr && m_pNoticeBackdrop == nullptr) {
        AddBackdrop(kLayerNotice, m_pNoticeBackdrop, "Notice_BG");
    }
}

// Differs from the dialog and modal closers: the follow-up runs whatever EmptyLayer answers, and
// the message box is deleted as well.
void CVogUIMgr::CloseNoticeScreen() {
    EmptyLayer(kLayerNotice);
    AfterLayerEmptied(kLayerNotice);
    DeleteMessageBox();
}

void CVogUIMgr::CreateLayer4Screen(const char* path) {
    ClearTips();
    CreateScreenFromXml(kLayerSpeaker, path);
    SetLayerDepth(kLayerSpeaker);
}

void CVogUIMgr::CloseLayer4Screen() {
    if (!EmptyLayer(kLayerSpeaker)) return;
    // Its controls went with the layer: the dialog is deleted so nothing reaches them later.
    delete m_owned[OWNED_SPEAKER];
    m_owned[OWNED_SPEAKER] = nullptr;
}

void CVogUIMgr::CreateLayer5Screen(const char* path) {
    ClearTips();
    CreateScreenFromXml(kLayerRankReward, path);
    SetLayerDepth(kLayerRankReward);
}

void CVogUIMgr::CreateLayer11Screen(const char* path) {
    ClearTips();
    CreateScreenFromXml(kLayerPlayTime, path);
    SetLayerDepth(kLayerPlayTime);
}

void CVogUIMgr::CreateLayer12Screen(const char* path) {
    ClearTips();
    CreateScreenFromXml(kLayerCall, path);
    SetLayerDepth(kLayerCall);
}

void CVogUIMgr::CreateLayer13Screen(const char* path) {
    ClearTips();
    CreateScreenFromXml(kLayer13, path);
    SetLayerDepth(kLayer13);
}

void CVogUIMgr::CreateLayer14Screen(const char* path) {
    ClearTips();
    CreateScreenFromXml(kLayerSecurity, path);
    SetLayerDepth(kLayerSecurity);
    // Layer 0 is disabled along with it, so the back screen takes no input under this one.
    if (m_layers[kLayerBack]) m_layers[kLayerBack]->Enable(false);
}

void CVogUIMgr::CloseLayer14Screen() {
    if (EmptyLayer(kLayerSecurity)) AfterLayerEmptied(kLayerSecurity);
}

// Does not go through CreateScreenFromXml: no owner is recorded, the tips stay and no key catcher
// is added. With a null path the layer is left empty but shown.
void CVogUIMgr::CreatePopMenu(const char* path) {
    CCtlStatic* window = m_layers[kLayerPopMenu];
    if (window == nullptr) return;
    EmptyLayer(kLayerPopMenu);
    // HidePopMenuLayer only hides the window, so it has to be shown again before a new menu can be
    // seen.
    window->Show(true);
    window->Enable(true);
    if (path == nullptr) return;
    Ctl2D::SetCurrentPicFolder(GetDirectoryPart(path));
    if (!m_builder.CreateScreen(window, path)) {
        ThrowError("VogUIMgr", __LINE__, "CVogUIMgr::CreatePopMenu", "%s", kXmlErrorText);
    }
    SetLayerDepth(kLayerPopMenu);
}

void CVogUIMgr::HidePopMenuLayer() {
    if (m_layers[kLayerPopMenu]) m_layers[kLayerPopMenu]->Show(false);
}

void CVogUIMgr::CreateMainScreenForState(int stateId) {
    static const char* const kLayouts[10] = {"",
                                             "Login\\VogLogin.xml",
                                             "LobbySel\\VogLobbySel.xml",
                                             "Lobby\\VogLobby.xml",
                                             "MatchLobby\\VogLobby.xml",
                                             "MatchLobbyStage\\VogLobby.xml",
                                             "Room\\VogRoom.xml",
                                             "Room\\VogRoom.xml",
                                             "",
                                             ""};
    // States outside the table leave the main screen as it is. States 6 and 7 share the room's
    // layout.
    if (stateId < 0 || stateId >= 10) return;
    CreateMainScreen(kLayouts[stateId]);
}

void CVogUIMgr::CreateMainScreen(const char* path) {
    CreateScreenFromXml(kLayerMain, path);
    SetLayerDepth(kLayerMain);
}

void CVogUIMgr::CreateBackScreen(const char* path) {
    CreateScreenFromXml(kLayerBack, path);
    SetLayerDepth(kLayerBack);
}

void CVogUIMgr::CreateRecordOverlayScreen(const char* path) {
    CreateScreenFromXml(kLayerRecordOverlay, path);
    SetLayerDepth(kLayerRecordOverlay);
}

// Adds the layout's controls to the parent and removes nothing; the picture folder stays set to
// the layout's folder afterwards.
void CVogUIMgr::CreateWindowFromXml(CCtlStatic* parent, const char* path) {
    if (path == nullptr) return;
    Ctl2D::SetCurrentPicFolder(GetDirectoryPart(path));
    if (!m_builder.CreateWindow(parent, path)) {
        ThrowError("VogUIMgr", __LINE__, "CVogUIMgr::CreateWindowFromXml", "%s", kXmlErrorText);
    }
}

// --- tips ---------------------------------------------------------------------------------------

void CVogUIMgr::ShowTip(float x, float y, CCtlBase* tip) {
    CCtlStatic* layer = m_layers[kLayerTips];
    if (tip == nullptr || layer == nullptr) return;
    tip->m_fX = x;
    tip->m_fY = y;
    // A tip already in the layer is only moved. One that hangs elsewhere is detached first, since
    // a control has a single parent.
    if (tip->GetParent() != layer) {
        tip->Detach();
        layer->AddChild(tip);
    }
    layer->SetDepth(static_cast<uint32_t>(kLayerTips) * 1000);
}

void CVogUIMgr::ClearTips() {
    // The tips are taken off but not deleted: they belong to whoever showed them, who may show
    // them again.
    if (m_layers[kLayerTips]) m_layers[kLayerTips]->DetachAllChildren();
}

// --- names --------------------------------------------------------------------------------------

CCtlBase* CVogUIMgr::FindControl(const std::string& name) const {
    auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

CCtlBase* CVogUIMgr::FindControlN(const std::string& name, int n) const {
    // The number is appended as plain digits without padding: "Slot" and 3 look for "Slot3".
    return FindControl(name + std::to_string(n));
}

CUIEffect* CVogUIMgr::FindAnimation(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second;
}

CUIEffect* CVogUIMgr::FindAnimationN(const std::string& name, int n) const {
    return FindAnimation(name + std::to_string(n));
}

// The newest control of a name is the one found, and the one it hides is kept in a list. After A,
// B and C register as "OK", the map holds C and the list holds A, B. Registering the same control
// again, or null, hides nothing.
void CVogUIMgr::RegisterControl(const std::string& name, CCtlBase* control) {
    auto it = m_controls.find(name);
    if (it != m_controls.end() && it->second != control && control != nullptr) m_shadowed[name].push_back(it->second);
    m_controls[name] = control;
}
// Effects keep no list of hidden ones: a later effect simply takes the name over.
void CVogUIMgr::RegisterAnimation(const std::string& name, CUIEffect* effect) { m_animations[name] = effect; }
void CVogUIMgr::UnregisterControl(const std::string& name) { m_controls.erase(name); }

void CVogUIMgr::ClearNameMaps() {
    m_controls.clear();
    m_shadowed.clear();
    m_animations.clear();
}

// A dialog that outlives its screen (the overlay panel across a state change), a closed screen's
// tooltips and a tooltip layout that failed halfway then find nothing instead of freed controls.
void CVogUIMgr::OnControlDeleted(CCtlBase* control) {
    const std::string name = control->GetName();
    auto hidden = m_shadowed.find(name);
    // A hidden control only leaves the list; the visible one of that name is not disturbed.
    if (hidden != m_shadowed.end()) std::erase(hidden->second, control);
    auto it = m_controls.find(name);
    if (it == m_controls.end() || it->second != control) return;
    // The visible control is going, so the latest hidden one takes its place. With C visible and
    // A, B hidden, deleting C brings B back and leaves A in the list; without a hidden one the
    // name disappears.
    if (hidden != m_shadowed.end() && !hidden->second.empty()) {
        it->second = hidden->second.back();
        hidden->second.pop_back();
    } else {
        m_controls.erase(it);
    }
    if (hidden != m_shadowed.end() && hidden->second.empty()) m_shadowed.erase(hidden);
}

void CVogUIMgr::OnEffectDeleted(CUIEffect* effect) {
    auto it = m_animations.find(effect->GetName());
    // The pointer is compared because a newer effect may own the name by now, and its entry must
    // stay.
    if (it != m_animations.end() && it->second == effect) m_animations.erase(it);
}

// --- dialogs ------------------------------------------------------------------------------------

void CVogUIMgr::RegisterDialog(CDlgBase* dialog) { m_dialogs.push_back(dialog); }

void CVogUIMgr::UnregisterDialog(CDlgBase* dialog) {
    // Searched from the end so that the latest registration goes when a dialog is listed twice.
    // Escape closes the last entry, so the order of the others must be kept.
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        if (*it == dialog) {
            // erase needs a forward iterator, and base() of a reverse iterator points one element
            // too far; stepping on by one first gives the element that was found.
            m_dialogs.erase(std::next(it).base());
            return;
        }
    }
}

// --- input --------------------------------------------------------------------------------------

bool CVogUIMgr::OnInput(const InputEvent& input) {
    const bool taken = DispatchToLayers(input);
    // A box answered by this input tells its callers now, when no control is handling it any more.
    DeliverBoxAnswer();
    return taken;
}

bool CVogUIMgr::DispatchToLayers(const InputEvent& input) {
    bool taken = false;
    bool reachedMain = false;
    // Cleared for every event; OnScreenKey sets it, which tells the check after the walk whether a
    // key catcher has already heard this release.
    m_bScreenKeyHeard = 0;
    for (int step = 0; InputLayerAt(step) >= 0; ++step) {
        if (InputLayerAt(step) == kLayerMain) reachedMain = true;
        Ctl2D::CCtlStatic* window = m_layers[InputLayerAt(step)];
        if (window && window->DispatchInput(input)) {
            taken = true;
            // On the first three steps and on the main layer the walk goes on although the input
            // was taken.
            if (InputStopsAt(step)) break;
        }
    }
    // A dialog that disables the main screen keeps its key releases from the key catcher; the
    // Escape rule hears them all the same, as it is what closes that dialog.
    if (input.type == INPUT_KEY_UP && reachedMain && !m_bScreenKeyHeard && LayerHoldsScreen(kLayerMain))
        OnScreenKey(input.param1, input.param2, nullptr);
    return taken;
}

namespace {

// Layer 15; 13 and 12; then 14 down to 1 but the tips (9), so 13 and 12 come twice.
constexpr int kInputWalk[] = {CVogUIMgr::kLayerModal, CVogUIMgr::kLayer13,   CVogUIMgr::kLayerCall,
                              CVogUIMgr::kLayerSecurity, CVogUIMgr::kLayer13, CVogUIMgr::kLayerCall,
                              CVogUIMgr::kLayerPlayTime, CVogUIMgr::kLayerRecordOverlay,
                              CVogUIMgr::kLayerPopMenu, CVogUIMgr::kLayerNotice, CVogUIMgr::kLayerDialog,
                              CVogUIMgr::kLayerRankReward, CVogUIMgr::kLayerSpeaker, CVogUIMgr::kLayerMain,
                              CVogUIMgr::kLayer2, CVogUIMgr::kLayerSlots};
// With a modal screen open, step 0 (layer 15) is the only one that gets input.
constexpr int kInputWalkAfterModal = 1;  // the walk ends here while a modal screen is open
// Layers 13 and 12 stand ahead of this mark as well as in their normal place, so they still get
// input while a state is loading.
constexpr int kInputWalkAfterCall = 3;   // ... and here while a state is loading

}  // namespace

// The flags are read as the walk reaches them: a handler on an earlier layer may have changed them.
int CVogUIMgr::InputLayerAt(int step) const {
    if (step < 0 || step >= static_cast<int>(std::size(kInputWalk))) return -1;
    // Tested only when the walk arrives at step 1: if a handler on the modal layer closes that
    // screen, the same event goes on to the layers below.
    if (step == kInputWalkAfterModal && g_bModal) return -1;
    if (step == kInputWalkAfterCall && StateLoading()) return -1;
    return kInputWalk[step];
}

bool CVogUIMgr::InputStopsAt(int step) const {
    // From step 3 on, the first layer to take the input ends the walk. The main layer is the
    // exception: what it takes is still offered to layers 2 and 1.
    return step >= kInputWalkAfterCall && step < static_cast<int>(std::size(kInputWalk)) &&
           kInputWalk[step] != kLayerMain;
}

// Looks from layer 15 down to 3 for the first that has a child, is shown and is not disabled. That
// layer decides what Escape does: a dialog or the security screen is asked to close, a notice
// ignores it, and otherwise the state goes back, also when no layer qualifies.
void CVogUIMgr::OnScreenKey(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source) {
    (void)modifiers;
    (void)source;
    // Set for any key, not just Escape, so that DispatchToLayers does not report the same release
    // a second time.
    m_bScreenKeyHeard = 1;
    int top = 0;
    for (int layer = kLayerModal; layer >= kLayerMain; --layer) {
        CCtlStatic* window = m_layers[layer];
        if (window && window->GetFirstChild() && window->IsShown() && !window->IsDisabled()) {
            top = layer;
            break;
        }
    }
    if (key != kEscapeScanCode) return;
    if (top == kLayerDialog) {
        // The dialog registered last is the one on top.
        if (!m_dialogs.empty()) m_dialogs.back()->RequestClose();
    } else if (top == kLayerSecurity) {
        if (m_owned[OWNED_SECURITY]) m_owned[OWNED_SECURITY]->RequestClose();
    } else if (top == kLayerNotice) {
        // a notice is answered with its buttons
    } else if (CStateMgr* states = CStateMgr::Instance()) {
        if (IState* state = states->GetState()) state->OnBack();
    }
}

// --- update and drawing -------------------------------------------------------------------------

void CVogUIMgr::Update() {
    bool loading = StateLoading();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // Only the back layer keeps moving during loading, as it is also the one still drawn then.
        if (loading && layer != kLayerBack) continue;
        if (m_layers[layer]) m_layers[layer]->Update();
    }
    DriveOwnedDialogs();
}

// Sets up a pixel projection with the origin at the top left and y running down. z picks a slice
// 2048 deep: 0 gives depths 0 to 2048, 1 gives -2048 to 0. It must be paired with End2D, which
// draws what the sprite batch has collected.
void CVogUIMgr::Begin2D(int z) {
    if (g_pRenderSys == nullptr) return;
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    g_pRenderSys->SetViewTransform(&identity);
    plat::RECT screen = FullScreenRect();
    float zNear = static_cast<float>(z) * -2048.0f;
    plat::D3DXMatrixOrthoOffCenterLH(&m_ortho, 0.0f, static_cast<float>(screen.right),
                                     static_cast<float>(screen.bottom), 0.0f, zNear, zNear + 2048.0f);
    g_pRenderSys->SetProjectionTransform(&m_ortho);
    g_pRenderSys->SetLighting(0);
    // Depth is off in the 2D passes, so what is drawn later lies on top.
    g_pRenderSys->SetZBuffer(0, 0);
    g_pRenderSys->SetAlphaTest(1, 0);
    g_pRenderSys->SetBlendMode(4, 5);
    g_pRenderSys->SetTextureWrap(0, 2);
    if (CSpriteBatch* batch = GetSpriteBatch()) {
        batch->SetQueued(0);
        // Drops what an earlier pass may have left in the batch, so it is not drawn under this
        // projection.
        batch->Clear();
    }
}

void CVogUIMgr::End2D() {
    // The sprites must be drawn before the texture wrap is put back, as they rely on the mode
    // Begin2D set.
    if (CSpriteBatch* batch = GetSpriteBatch()) batch->Flush();
    if (g_pRenderSys) g_pRenderSys->SetTextureWrap(0, 0);
}

void CVogUIMgr::RenderLayer(int layer) {
    if (m_layers[layer]) m_layers[layer]->Render();
}

// Not held back by loading, so something is on the screen while a state loads.
void CVogUIMgr::RenderBackLayer() {
    Begin2D(0);
    RenderLayer(kLayerBack);
    End2D();
}

void CVogUIMgr::RenderSlotLayer() {
    // Leaves before Begin2D, so the device's view and projection stay untouched when there is
    // nothing to draw.
    if (StateLoading() || m_layers[kLayerSlots] == nullptr) return;
    Begin2D(1);
    RenderLayer(kLayerSlots);
    End2D();
}

void CVogUIMgr::RenderLayer2() {
    if (StateLoading() || m_layers[kLayer2] == nullptr) return;
    Begin2D(1);
    RenderLayer(kLayer2);
    End2D();
}

void CVogUIMgr::Render() {
    Begin2D(0);
    if (!StateLoading()) {
        // Layers 3 to 14, lowest first, so a higher layer covers a lower one. Layer 10 has its own
        // pass in RenderRecordOverlay, and layer 15 is drawn by RenderModalLayer.
        for (int layer = kLayerMain; layer <= kLayerSecurity; ++layer) {
            if (layer != kLayerRecordOverlay) RenderLayer(layer);
        }
    }
    // The server's announcements lie over every layer, on every screen.
    if (CBulletinBoard* bulletin = CBulletinBoard::Instance()) bulletin->Render();
    if (CMarqueeNotice* marquee = CMarqueeNotice::Instance()) {
        marquee->Render();
        marquee->CheckClick();
    }
    if (CBannerMgr* banners = CBannerMgr::Instance()) banners->Render();
    if (CRollingNotice* notice = CRollingNotice::Instance()) notice->Render();
    End2D();
}

// Drawn during loading as well, matching the input walk, which offers events to this layer then
// too. There is no Begin2D here: the caller must have a 2D projection in force.
void CVogUIMgr::RenderModalLayer() {
    RenderLayer(kLayerModal);
    if (CSpriteBatch* batch = GetSpriteBatch()) batch->Flush();
}

void CVogUIMgr::RenderRecordOverlay() {
    if (StateLoading()) return;
    // Needs its own 2D setup because it runs apart from the main interface pass, after other
    // passes have changed the device's state.
    Begin2D(0);
    RenderLayer(kLayerRecordOverlay);
    End2D();
}
