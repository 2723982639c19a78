/*
 * Builds a call card and moves it across the screen. The constructor only stores the texts and
 * options; Create opens the screen, picks the frame, picture and list, and ends with Place, which
 * sets the starting position by game state. Each Slide call then shifts window and effect by one
 * step, and StartFade starts the fade-out. The effect offsets are kept even for a card without an
 * effect, but nothing is played for it.
 */
#include "dialog/global/DodozCallDlg.h"

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/EftAlphaBlend.h"
#include "ControlLookup.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "platform/core/Gbk.h"
#include "platform/d3dx/D3DX.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kCallTitleBlue = 0xFF145082;
constexpr uint32_t kCallTitleRed = 0xFF821438;
constexpr int kCallDancePlay = 10;
constexpr int kCallShop = 14;
constexpr int kCallHall = 16;
constexpr int kCallHallDancePage = 4;

int CallStateId() {
    CStateMgr* states = CStateMgr::Instance();
    return states ? states->GetCurStateId() : 0;
}

// Without user settings the pad counts as being on the left.
bool CallNotesPadLeft() {
    CUserSettings* settings = CUserSettings::Instance();
    return settings == nullptr || settings->GetNotesPadPos() == 0;
}

bool CallInHallDancePlace() {
    CStateMgr* states = CStateMgr::Instance();
    return states && states->GetCurStateId() == kCallHall && states->m_nHallPage == kCallHallDancePage;
}

}  // namespace

// Title and text are each cut to kTextBytes here, so Create works with bounded copies that don't
// depend on the caller's strings.
CDodozCallDlg::CDodozCallDlg(uint8_t blue, uint8_t style, const std::string& title, const std::string& text,
                             uint32_t textColour, uint32_t effectFlag, uint32_t font)
    : m_dwTextColour(textColour),
      m_nBlue(blue),
      m_nStyle(style),
      m_strTitle(plat::CutGbk(title, kTextBytes)),
      m_strText(plat::CutGbk(text, kTextBytes)),
      m_nEffectFlag(effectFlag),
      m_hFont(font) {}

CDodozCallDlg::~CDodozCallDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseLayer12Screen();
    m_effect.Stop();
}

// Has to name the same cases in which Place starts the window at x 790; otherwise Slide would move
// the card the wrong way. The state is read anew on each call.
bool CDodozCallDlg::ComesFromRight() {
    const int state = CallStateId();
    return (state == kCallDancePlay && CallNotesPadLeft()) || CallInHallDancePlace() || state == kCallShop;
}

void CDodozCallDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateLayer12Screen(kLayout);
    m_bClosed = 0;

    m_pCallWindow = FindControl("DodozCallDlg");
    Ctl2D::CCtlBase* closeRed = BindClick<CDlgBase>("CloseRed", this, &CDlgBase::OnFinishClick);
    Ctl2D::CCtlBase* closeBlue = BindClick<CDlgBase>("CloseBlue", this, &CDlgBase::OnFinishClick);
    // Both close buttons are hidden first, and the one matching the card's colour is shown further
    // down.
    if (closeRed) closeRed->Show(false);
    if (closeBlue) closeBlue->Show(false);

    m_pTitle = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MessageTitle"));
    if (m_pTitle) {
        m_pTitle->SetText(m_strTitle);
        m_pTitle->SetShowMode(5);
    }
    m_pMessageList = dynamic_cast<Ctl2D::CCtlTextList*>(FindControl(m_nBlue ? "MessageListBlue" : "MessageListRed"));

    HideControlRange("CallBack", 1, kPictures);
    HideControlRange("DodozCallBack", 1, kPictures);
    // Three pictures per colour, red first: red with style 0 gives 1, blue with style 0 gives 4,
    // blue with style 2 gives 6. Blue with style 3 would give 7, which is logged, and the card
    // then shows no picture.
    const int picture = 1 + 3 * m_nBlue + m_nStyle;
    if (picture <= kPictures) {
        m_strShownPicture = (m_nEffectFlag ? "DodozCallBack" : "CallBack") + std::to_string(picture);
        ShowControl(m_strShownPicture, true);
    } else {
        LOG_WARNING("CDodozCallDlg::Create", "call card picture " + std::to_string(picture) + " does not exist");
    }

    if (m_pMessageList) {
        m_pMessageList->Enable(false);
        m_pMessageList->SetEmotes(m_nEffectFlag != 0);
        // One text can add several rows, so the count before and after marks the new ones: from 0
        // to 3 colours rows 0, 1 and 2, leaving earlier rows alone.
        const int32_t before = m_pMessageList->GetRowCount();
        m_pMessageList->AddText(m_strText.c_str(), m_hFont, false);
        for (int32_t row = before; row < m_pMessageList->GetRowCount(); ++row)
            m_pMessageList->SetItemColor(row, 0, m_dwTextColour);
        m_pMessageList->SetShadowMode(1);
    }

    if (m_nBlue) {
        if (closeBlue) closeBlue->Show(true);
        if (m_pTitle) m_pTitle->SetColor(kCallTitleBlue);
    } else {
        if (closeRed) closeRed->Show(true);
        if (m_pTitle) m_pTitle->SetColor(kCallTitleRed);
    }
    Place();
}

// The first matching case wins. Only the coordinates named in a case are changed: dance play sets
// the window's x, states 23 to 25 its y, the hall's dance place and the shop both, and the last
// case leaves the window where the layout put it.
void CDodozCallDlg::Place() {
    const int state = CallStateId();
    if (state == kCallDancePlay && CallNotesPadLeft()) {
        if (m_pCallWindow) m_pCallWindow->m_fX = 790;
        m_nEffectX = 340;
        m_nEffectY = 80;
    } else if (CallInHallDancePlace() || state == kCallShop) {
        if (m_pCallWindow) {
            m_pCallWindow->m_fX = 790;
            m_pCallWindow->m_fY = 415;
        }
        m_nEffectX = 340;
        m_nEffectY = -30;
    } else if (state >= 23 && state <= 25) {
        if (m_pCallWindow) m_pCallWindow->m_fY = 39;
        m_nEffectX = -270;
        m_nEffectY = 140;
    } else {
        m_nEffectX = -270;
        m_nEffectY = 60;
    }
    if (!m_nEffectFlag) return;
    // The effect is drawn in a screen-sized space of its own in front of the window.
    plat::D3DXMATRIX world, view, projection;
    plat::D3DXMatrixIdentity(&world);
    const plat::D3DXVECTOR3 eye(0, 0, -1000), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The view is 800 by 600 units with its origin in the middle, so x runs from -400 to 400 and y
    // points up. An effect x of 340 thus lies 60 units from the right edge. With the eye at z
    // -1000, the depth range 100 to 10000 covers z from -900 to 9000.
    plat::D3DXMatrixOrthoLH(&projection, 800, 600, 100, 10000);
    if (g_pRenderSys) {
        g_pRenderSys->SetWorldTransform(&world);
        g_pRenderSys->SetViewTransform(&view);
        g_pRenderSys->SetProjectionTransform(&projection);
    }
    // Whatever still plays is stopped before the restart, and PlaceEffect comes last so that the
    // position applies to the newly started effect.
    m_effect.Stop();
    m_effect.Play(kEffectId, 2, 2, 1, &view, &projection);
    PlaceEffect();
}

void CDodozCallDlg::PlaceEffect() {
    m_effect.SetTransform(static_cast<float>(m_nEffectX), static_cast<float>(m_nEffectY), 0, 0, 0, 0, 70, 50, 200);
}

// Moves 7 units left for a card from the right and 5 units right otherwise. Ten calls take the
// window from 790 to 720 and its effect from 340 to 270, so the distance between them holds.
void CDodozCallDlg::Slide() {
    const int step = ComesFromRight() ? -7 : 5;
    if (m_pCallWindow) m_pCallWindow->m_fX += static_cast<float>(step);
    m_nEffectX += step;
    if (m_nEffectFlag) PlaceEffect();
}

void CDodozCallDlg::StartFade() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The cast turns a null pointer into null, so a missing UI manager, a missing animation and
    // one of another type all end in no fade.
    if (auto* fade = dynamic_cast<CEftAlphaBlend*>(ui ? ui->FindAnimation("AlphaTran") : nullptr)) fade->Start();
}
