/*
 * Turns a broadcast call card into a call window and times its slide, hold and fade. OnMessage
 * hands the card to OnCallCardNtf, which stores the cut texts, puts a new window in the state
 * manager's slot and calls Start; Update then advances the phase and tells the window when to
 * slide, fade and finish. The window is looked up again at each step, so the phases run on without
 * one. InitFont has to run before the first card, or the window gets font handle 0.
 */
#include "chat/RollingNotice.h"

#include "StateMgr.h"
#include "dialog/global/DodozCallDlg.h"
#include "platform/core/Gbk.h"
#include "platform/net/Msg.h"
#include "system/FontMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

CRollingNotice* g_pRollingNotice = nullptr;

constexpr float kNoticeSlideStart = 755.0f;
constexpr float kNoticeSlideEnd = 700.0f;
constexpr float kNoticeSlideStep = 2.0f;
constexpr int32_t kNoticeFadeStart = 255;
constexpr uint8_t kNoticeVariants = 3;

CDodozCallDlg* NoticeDialog() {
    CStateMgr* states = CStateMgr::Instance();
    // Null when the slot is empty or holds another kind of dialog, so callers test the result.
    return states ? dynamic_cast<CDodozCallDlg*>(states->GetCallCardDialog()) : nullptr;
}

int NoticeStateId() {
    CStateMgr* states = CStateMgr::Instance();
    return states ? states->GetCurStateId() : 0;
}

// The setting byte the options dialog's "call_open" sets: cards show during the dances too.
bool NoticeCardsInDances() {
    CUserSettings* settings = CUserSettings::Instance();
    return settings && settings->GetCallCardsOff() != 0;
}

}  // namespace

CRollingNotice::CRollingNotice() { g_pRollingNotice = this; }

CRollingNotice::~CRollingNotice() {
    // A newer notice may have taken over the pointer, which must then stay.
    if (g_pRollingNotice == this) g_pRollingNotice = nullptr;
}

CRollingNotice* CRollingNotice::Instance() { return g_pRollingNotice; }

void CRollingNotice::InitFont() {
    if (CFontMgr* fonts = CFontMgr::Instance()) m_hFont = fonts->GetFont("SimSun", 0, 14, 700, false);
    m_nPhase = PHASE_IDLE;
}

void CRollingNotice::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_FLOWER_PK_NTF) OnCallCardNtf(msg, 0);
    else if (msg.GetID() == MSG_WISH_NTF) OnCallCardNtf(msg, 1);
}

void CRollingNotice::OnCallCardNtf(plat::CMsg& msg, uint8_t messageKind) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;  // the requesting dialog shows a refusal
    std::string first, second, text;
    uint8_t kind = 0;
    uint8_t variant = 0;
    msg >> first >> second >> kind >> variant >> text;
    // The members are written after this check, so a damaged card leaves the previous one's texts
    // in place.
    if (msg.IsBad()) {
        LOG_WARNING("CRollingNotice::OnCallCardNtf", "damaged call card ignored");
        return;
    }
    if (variant >= kNoticeVariants) return;
    m_nCardKind = kind;
    m_nCardVariant = variant;
    first = plat::CutGbk(first, kNameBytes);
    m_strSecondName = plat::CutGbk(second, kNameBytes);
    m_strText = plat::CutGbk(text, kTextBytes);
    m_strNameLine = first + "对" + m_strSecondName + "说:";

    const int state = NoticeStateId();
    const bool inDance = state >= 10 && state <= 12;
    // States 10 to 12 get a window if the setting allows it; 17 to 19 get none, whatever the
    // setting.
    const bool noWindow = (inDance && !NoticeCardsInDances()) || (state >= 17 && state <= 19);
    if (!noWindow) {
        // The window that was in the slot is closed and deleted by the slot itself.
        if (CStateMgr* states = CStateMgr::Instance())
            states->SetCallCardDialog(
                new CDodozCallDlg(kind, variant, m_strNameLine, m_strText, kTextColour, messageKind, m_hFont));
    }
    Start();
}

void CRollingNotice::Start() {
    const int state = NoticeStateId();
    // In these states a running phase is left alone; elsewhere a new card restarts the slide, even
    // in the middle of a fade.
    if (state == 11 || state == 12 || state == 13 || state == 18 || state == 19) return;
    m_nPhase = PHASE_SLIDE;
    m_fSlide = kNoticeSlideStart;
    m_nFade = kNoticeFadeStart;
}

void CRollingNotice::Update() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    ILocalTime* local = instances ? instances->GetLocalTime() : nullptr;
    switch (m_nPhase) {
    case PHASE_SLIDE:
        // Without a clock the phase waits here instead of advancing.
        if (local == nullptr || !local->IsElapsed(&m_nSlideStamp, kStepMs, 1)) return;
        // From 755 in steps of 2 the counter is at 699 after 28 steps; the next elapsed step
        // starts the hold.
        if (m_fSlide <= kNoticeSlideEnd) {
            m_nPhase = PHASE_HOLD;
            m_nHoldStamp = LocalTimeNow();
            return;
        }
        m_fSlide -= kNoticeSlideStep;
        if (CDodozCallDlg* dialog = NoticeDialog()) dialog->Slide();
        return;
    case PHASE_HOLD:
        if (LocalTimeNow() - m_nHoldStamp < kHoldMs) return;
        m_nPhase = PHASE_FADE;
        if (CDodozCallDlg* dialog = NoticeDialog()) dialog->StartFade();
        return;
    case PHASE_FADE:
        if (local == nullptr || !local->IsElapsed(&m_nFadeStamp, kStepMs, 1)) return;
        // Counting down from 255, the 255th step reaches 0 and finishes the window.
        if (--m_nFade > 0) return;
        m_nPhase = PHASE_DONE;
        if (CDodozCallDlg* dialog = NoticeDialog()) dialog->SetFinished();
        return;
    default:
        return;
    }
}
