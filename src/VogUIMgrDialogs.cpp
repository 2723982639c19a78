// The message box, the dialogs the UI manager owns outside any state, the fade, and who owns a
// dialog layer's screen: a screen emptied under a dialog that is still alive is set aside until
// that dialog goes, so its pointers stay valid.
#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlStatic.h"
#include "DlgBase.h"
#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/LoudSpeakerDlg.h"
#include "dialog/global/RankRewardDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "platform/core/Time.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"

namespace {

// The factories hand over a new object through the base pointer; OpenOwnedDialog stores it in its
// slot, and DriveOwnedDialogs deletes it once it reports itself closed.
CDlgBase* NewLoudSpeakerDlg() { return new CLoudSpeakerDlg(); }
CDlgBase* NewSecurityPasswordDlg() { return new CSecurityPasswordDlg(); }
CDlgBase* NewRankRewardDlg() { return new CRankRewardDlg(); }

// Indexed by OwnedDialog, so the order must follow that enum. Slot 0 stays null because
// OpenLayer11Notice needs a text that a DialogFactory cannot take.
CVogUIMgr::DialogFactory g_dialogFactories[CVogUIMgr::OWNED_COUNT] = {nullptr, &NewLoudSpeakerDlg, &NewRankRewardDlg,
                                                                                    &NewSecurityPasswordDlg};

}  // namespace

// An index outside 1 to 3 is ignored. A null factory is accepted and makes OpenOwnedDialog return
// null for that slot.
void CVogUIMgr::SetDialogFactory(OwnedDialog which, DialogFactory factory) {
    if (which > OWNED_PLAYTIME && which < OWNED_COUNT) g_dialogFactories[which] = factory;
}

// The member is cleared before anything else, so nothing reaches the old box through it. A box
// whose callbacks are on the stack is only retired here, since deleting it would free the object
// they return into; DeliverBoxAnswer deletes it afterwards.
void CVogUIMgr::DeleteMessageBox() {
    CNoticeDlg* box = m_pMessageBox;
    m_pMessageBox = nullptr;
    if (box == nullptr) return;
    if (box == m_pBoxInProcess) {
        m_pRetiredBox = box;
        return;
    }
    delete box;
}

// The manager keeps ownership of the returned box. Until the constructor returns, m_pMessageBox is
// null, so text or awards sent through the manager in that time are dropped.
CNoticeDlg* CVogUIMgr::MessageBox(int kind, int showWindow, int reserved, bool silent) {
    DeleteMessageBox();
    m_pMessageBox = new CNoticeDlg(kind, showWindow, reserved, silent);
    return m_pMessageBox;
}

CNoticeDlg* CVogUIMgr::MessageBoxEx(int kind, int extra, int showWindow, int reserved, bool silent) {
    DeleteMessageBox();
    m_pMessageBox = new CNoticeDlg(kind, extra, showWindow, reserved, silent);
    return m_pMessageBox;
}

void CVogUIMgr::SetMessageBoxString(const std::string& text) {
    if (m_pMessageBox) m_pMessageBox->SetText(text);
}

void CVogUIMgr::SetMessageBoxText(const char* format, ...) {
    if (m_pMessageBox == nullptr || format == nullptr) return;
    // Text beyond 511 characters is cut off; vsnprintf still ends it with a null.
    // SetMessageBoxString has no such limit.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_pMessageBox->SetText(text);
}

void CVogUIMgr::DeliverBoxAnswer() {
    CNoticeDlg* box = m_pMessageBox;
    if (box == nullptr || !box->HasPendingAnswer()) return;
    // While this is set, DeleteMessageBox retires the box instead of deleting it. If a callback
    // opens a second box and then a third, the second is deleted at once, so at most one box is
    // retired per delivery.
    m_pBoxInProcess = box;
    box->DeliverAnswer();
    m_pBoxInProcess = nullptr;
    // Null when the callbacks left the box in place, and deleting null does nothing.
    delete m_pRetiredBox;
    m_pRetiredBox = nullptr;
}

// Like the other award and discount calls below, this is not queued: the box has to be open first,
// and a later replacement box knows nothing of it.
void CVogUIMgr::ShowGamingAward(int32_t itemId, const std::string& name) {
    if (m_pMessageBox) m_pMessageBox->SetGamingAward(itemId, name);
}

void CVogUIMgr::ShowBoxAward(int32_t itemId, const std::string& name, uint16_t fixedGender, int16_t amount) {
    if (m_pMessageBox) m_pMessageBox->SetBoxAward(itemId, name, fixedGender, amount);
}

void CVogUIMgr::ShowAngelAward(int32_t itemId, const std::string& text) {
    if (m_pMessageBox) m_pMessageBox->SetAngelAward(itemId, text);
}

void CVogUIMgr::ShowBoxContent(int32_t itemId) {
    if (m_pMessageBox) m_pMessageBox->SetBoxContent(itemId);
}

void CVogUIMgr::ShowLianjinAward(int32_t itemId, const std::string& name, uint8_t longFlag, uint8_t itemClass) {
    if (m_pMessageBox) m_pMessageBox->SetLianjinAward(itemId, name, longFlag, itemClass);
}

void CVogUIMgr::ShowNewYearAward(int32_t itemId, const std::string& name, uint16_t fixedGender) {
    if (m_pMessageBox) m_pMessageBox->SetNewYearAward(itemId, name, fixedGender);
}

void CVogUIMgr::ShowLevelDiscount(uint16_t level) {
    if (m_pMessageBox) m_pMessageBox->SetLevelDiscount(level);
}

void CVogUIMgr::ShowDiscount(float discount) {
    if (m_pMessageBox) m_pMessageBox->SetDiscount(discount);
}

void CVogUIMgr::ShowDegreeItem(int32_t itemId) { ShowDegreeItemControl(itemId); }

void CVogUIMgr::ShowDegreeType(uint8_t degree) { ShowDegreeTypeControl(degree); }

// The notice lives in slot 0, so DriveOwnedDialogs processes it and deletes it when closed; the
// caller only borrows the pointer.
CFangChenMiDlg* CVogUIMgr::OpenLayer11Notice(const std::string& text) {
    delete m_owned[OWNED_PLAYTIME];
    auto* notice = new CFangChenMiDlg(text);
    m_owned[OWNED_PLAYTIME] = notice;
    return notice;
}

CDlgBase* CVogUIMgr::OpenOwnedDialog(OwnedDialog which) {
    if (which <= OWNED_PLAYTIME || which >= OWNED_COUNT) return nullptr;
    delete m_owned[which];
    // Cleared before the factory check, so a slot without a factory ends up empty rather than
    // pointing at the deleted dialog. The old dialog is gone even when null is returned.
    m_owned[which] = nullptr;
    if (g_dialogFactories[which] == nullptr) return nullptr;
    m_owned[which] = g_dialogFactories[which]();
    return m_owned[which];
}

// Compares addresses only, so it can be called while the dialog is already being destroyed.
void CVogUIMgr::ForgetOwnedDialog(const CDlgBase* dialog) {
    for (CDlgBase*& owned : m_owned)
        if (owned == dialog) owned = nullptr;
}

void CVogUIMgr::DriveOwnedDialogs() {
    if (StateLoading()) return;
    // Answers go out before the box is processed. A callback may replace or close the box, which
    // is why m_pMessageBox is read again below.
    DeliverBoxAnswer();
    if (m_pMessageBox) {
        m_pMessageBox->Process();
        if (m_pMessageBox->IsClosed()) CloseNoticeScreen();
    }
    // Indexed by OwnedDialog: 0 to layer 11, 1 to layer 4, 2 to layer 5 and 3 to layer 14.
    static const int kLayers[OWNED_COUNT] = {kLayerPlayTime, kLayerSpeaker, kLayerRankReward, kLayerSecurity};
    for (int which = 0; which < OWNED_COUNT; ++which) {
        CDlgBase* dialog = m_owned[which];
        if (dialog == nullptr) continue;
        dialog->Process();
        if (!dialog->IsClosed()) continue;
        // The slot is emptied before the delete, so code run by the destructor does not find a
        // half-destroyed dialog through GetOwnedDialog.
        m_owned[which] = nullptr;
        delete dialog;
        if (which == OWNED_SECURITY) {
            CloseLayer14Screen();
        } else {
            EmptyLayer(kLayers[which]);
        }
    }
}

// Alpha is the opacity of the black quad, so a fade to black starts at 0 and a fade in at 255.
// Starting a fade discards the one in progress.
void CVogUIMgr::StartFade(bool toBlack, uint32_t ms) {
    m_bFading = 1;
    m_bToBlack = toBlack ? 1 : 0;
    m_bFadedOut = 0;
    m_nFadeDuration = ms;
    m_nFadeAlpha = toBlack ? 0 : 255;
    m_nFadeStart = plat::timeGetTime();
}

void CVogUIMgr::FadeOut(uint32_t ms) { StartFade(true, ms); }
void CVogUIMgr::FadeIn(uint32_t ms) { StartFade(false, ms); }

// Works only while m_bFading is set, which includes a finished fade to black, since that keeps the
// flag. The fade in takes the same duration and starts from full black, however far the earlier
// fade had come.
void CVogUIMgr::ReverseFade() {
    if (m_bFading) StartFade(false, m_nFadeDuration);
}

void CVogUIMgr::StopFade() {
    m_bFading = 0;
    m_bFadedOut = 1;
}

namespace {

void DrawBlackQuad(uint8_t alpha) {
    CSpriteBatch* batch = GetSpriteBatch();
    if (batch == nullptr || g_pRenderSys == nullptr) return;
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    g_pRenderSys->SetWorldTransform(&identity);
    g_pRenderSys->SetTexture(0, 0);
    const float corners[4][3] = {{0.0f, 0.0f, 0.0f}, {800.0f, 0.0f, 0.0f}, {0.0f, 600.0f, 0.0f}, {800.0f, 600.0f, 0.0f}};
    // Black with the alpha in the top byte: 128 becomes 0x80000000.
    const uint32_t colour = static_cast<uint32_t>(alpha) << 24;
    batch->DrawFreeQuad(corners, 0.0f, 0.0f, 1.0f, 1.0f, 0, colour, colour, colour, colour, &identity);
}

}  // namespace

// Draws with the alpha computed on the previous call, then computes the next one. A finished fade
// to black leaves m_bFading set, so the screen stays black on later calls until the fade is
// stopped or replaced; a finished fade in clears it.
void CVogUIMgr::RenderFade() {
    Begin2D(0);
    if (m_bFading) {
        DrawBlackQuad(m_nFadeAlpha);
        // Unsigned subtraction gives the right elapsed time even when the millisecond clock wraps
        // past zero.
        uint32_t elapsed = plat::timeGetTime() - m_nFadeStart;
        // A duration of 0 ends here on the first call, so the division below never sees zero.
        if (elapsed >= m_nFadeDuration) {
            if (m_bToBlack) {
                m_bFadedOut = 1;
                m_nFadeAlpha = 255;
                DrawBlackQuad(255);
            } else {
                m_bFading = 0;
            }
        } else {
            // With a duration of 1000 and 250 elapsed, a fade to black gives 250 * 255 / 1000 = 63
            // and a fade in gives 750 * 255 / 1000 = 191. The 64-bit type keeps the product from
            // overflowing on very long fades.
            const uint64_t from = m_bToBlack ? elapsed : m_nFadeDuration - elapsed;
            m_nFadeAlpha = static_cast<uint8_t>(from * 255 / m_nFadeDuration);
        }
    }
    End2D();
}

// --- dialog layers ------------------------------------------------------------------------------

namespace {

// Takes in the control, its following siblings and everything below them, so passing a window's
// first child gathers its whole content. Addresses are stored as CCtlBase pointers; lookups must
// convert to that type first.
void CollectLayerSubtree(Ctl2D::CCtlBase* control, std::unordered_set<const void*>& into) {
    for (Ctl2D::CCtlBase* c = control; c != nullptr; c = c->GetNextSibling()) {
        into.insert(c);
        CollectLayerSubtree(c->GetFirstChild(), into);
    }
}

}  // namespace

CVogUIMgr::CActiveDialog::CActiveDialog(CDlgBase* dialog, bool creating) : m_pUi(CVogUIMgr::Instance()) {
    if (m_pUi) m_pUi->m_activeDialogs.push_back({dialog, creating});
}

CVogUIMgr::CActiveDialog::~CActiveDialog() {
    // Instance is compared before m_pUi is touched, because the manager may have been destroyed
    // while the dialog's code ran.
    if (m_pUi && CVogUIMgr::Instance() == m_pUi && !m_pUi->m_activeDialogs.empty()) m_pUi->m_activeDialogs.pop_back();
}

bool CVogUIMgr::IsDialogActive(const CDlgBase* dialog) const {
    for (const ActiveDialog& active : m_activeDialogs)
        if (active.dialog == dialog) return true;
    return false;
}

// Not a dialog whose code merely runs around the build (a dialog made in another's update that
// builds in its constructor is no screen of that other one's).
CDlgBase* CVogUIMgr::BuildingOwner(const CDlgBase* previous) const {
    if (m_activeDialogs.empty()) return nullptr;
    const ActiveDialog& top = m_activeDialogs.back();
    // A dialog in Create gets the screen whoever had the layer before. One in Update gets it only
    // if it was already the owner: A updating over B's layer yields null.
    return top.creating || (top.dialog != nullptr && top.dialog == previous) ? top.dialog : nullptr;
}

// Deletes can nest: when A's destructor deletes B, passing the returned A to EndDialogDelete makes
// A the current one again.
CDlgBase* CVogUIMgr::BeginDialogDelete(CDlgBase* dialog) {
    CDlgBase* previous = m_pDeletingDialog;
    m_pDeletingDialog = dialog;
    return previous;
}

CDlgBase* CVogUIMgr::GetLayerOwner(int layer) const {
    return layer >= 0 && layer < kLayerCount ? m_layerOwner[layer] : nullptr;
}

bool CVogUIMgr::IsDialogLayer(int layer) {
    return (layer >= kLayerSpeaker && layer <= kLayerNotice) || (layer >= kLayerPlayTime && layer <= kLayerModal);
}

bool CVogUIMgr::ReleaseLayerOwner(int layer, bool replacing) {
    if (!IsDialogLayer(layer)) return true;
    CDlgBase* owner = m_layerOwner[layer];
    if (owner == nullptr) return true;
    // Only the innermost active dialog counts as the caller; an owner further down the stack has
    // its screen set aside like any other.
    const bool own = owner == m_pDeletingDialog || (!m_activeDialogs.empty() && m_activeDialogs.back().dialog == owner);
    if (own) {
        m_layerOwner[layer] = nullptr;
        return true;
    }
    // A dialog going away closes the screen it built, never one that replaced it. The message box
    // is everybody's to close.
    if (m_pDeletingDialog != nullptr && layer != kLayerNotice) return false;
    SetAsideScreen(layer, owner, replacing);
    return true;
}

// Ownership is dropped first, and the owner is told last, when the layer, the name maps and the
// focus no longer refer to its controls.
void CVogUIMgr::SetAsideScreen(int layer, CDlgBase* owner, bool replacing) {
    m_layerOwner[layer] = nullptr;
    Ctl2D::CCtlStatic* window = GetLayerWindow(layer);
    if (window == nullptr) return;
    Ctl2D::CCtlBase* first = window->GetFirstChild();
    if (first == nullptr) {
        owner->OnScreenTaken(replacing);
        return;
    }
    // Tips shown for the controls go with the screen.
    ClearTips();
    // The set covers all descendants, for the lookups below, while the entry keeps just the
    // top-level children.
    std::unordered_set<const void*> aside;
    CollectLayerSubtree(first, aside);
    SetAside entry{owner, {}};
    for (Ctl2D::CCtlBase* child = first; child; child = child->GetNextSibling()) entry.controls.push_back(child);
    window->DetachAllChildren();
    for (auto it = m_controls.begin(); it != m_controls.end();)
        it = aside.count(it->second) ? m_controls.erase(it) : std::next(it);
    // Hidden controls must leave these lists too, or one could come back under its name after its
    // screen was taken away.
    for (auto& [name, hidden] : m_shadowed) std::erase_if(hidden, [&aside](const Ctl2D::CCtlBase* c) { return aside.count(c) != 0; });
    Ctl2D::CCtlElement* focus = Ctl2D::GetFocusElement();
    // The cast to CCtlBase matters: the set compares raw addresses, and a CCtlElement pointer to
    // the same object may differ. A failed cast gives null, which is not in the set.
    if (focus && aside.count(static_cast<const Ctl2D::CCtlBase*>(dynamic_cast<Ctl2D::CCtlBase*>(focus)))) {
        Ctl2D::SetFocusElement(nullptr);
        Ctl2D::SetCaptureFlag(false);
    }
    if (Ctl2D::CCtlEdit* edit = Ctl2D::GetFocusedEdit(); edit && aside.count(static_cast<const Ctl2D::CCtlBase*>(edit)))
        FocusSharedEdit();
    // The backdrop is a child of the layer and has just been detached with it, so the manager must
    // not show or hide it any more.
    if (layer == kLayerDialog) m_pDialogBackdrop = nullptr;
    if (layer == kLayerNotice) m_pNoticeBackdrop = nullptr;
    if (layer == kLayerModal) m_pModalBackdrop = nullptr;
    m_setAside.push_back(std::move(entry));
    owner->OnScreenTaken(replacing);
}

void CVogUIMgr::AfterLayerEmptied(int layer) {
    switch (layer) {
    case kLayerDialog:
        // The main screen stays as it is while a notice is still up; closing that notice then
        // enables it, provided no dialog screen is open.
        if (!LayerHoldsScreen(kLayerNotice)) EnableMainScreen(true);
        break;
    case kLayerNotice:
        EnableDialogScreen(true);
        if (!LayerHoldsScreen(kLayerDialog)) EnableMainScreen(true);
        break;
    case kLayerSecurity:
        if (m_layers[kLayerBack]) m_layers[kLayerBack]->Enable(true);
        break;
    case kLayerModal: SetModalFlag(false); break;
    default: break;
    }
}

void CVogUIMgr::OnDialogGone(const CDlgBase* dialog) {
    for (auto it = m_setAside.begin(); it != m_setAside.end();) {
        if (it->owner != dialog) {
            ++it;
            continue;
        }
        // The entry leaves the list before its controls are deleted, so m_setAside never holds
        // freed pointers while their destructors run.
        std::vector<Ctl2D::CCtlBase*> controls = std::move(it->controls);
        it = m_setAside.erase(it);
        for (Ctl2D::CCtlBase* control : controls) delete control;
    }
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (m_layerOwner[layer] != dialog) continue;
        // Its controls call back into it: a screen it left behind goes with it.
        m_layerOwner[layer] = nullptr;
        EmptyLayer(layer);
        AfterLayerEmptied(layer);
    }
    // Entries are blanked, not removed, because each CActiveDialog still pops one when it ends.
    // BuildingOwner then returns null for a blanked entry.
    for (ActiveDialog& active : m_activeDialogs)
        if (active.dialog == dialog) active.dialog = nullptr;
}
