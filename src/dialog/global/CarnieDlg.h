// The carnival panel, the event menu of the social screens: a carousel of six event entries, four
// on its buttons at a time, and a few fixed buttons. It opens no dialog itself: it leaves its
// choice in CDlgResult and closes, and the state that owns it opens the dialog the choice names.
// The rainbow tasks are asked for at once; the star agency is left to the owning state.
// Small enough to live in its header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/EftAnimation.h"
#include "DlgBase.h"
#include "DlgResult.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "system/PackTable.h"

class CCarnieDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "angel\\carnie.xml";
    static constexpr uint16_t MSG_RAINBOW_TASK_REQ = 63300;
    static constexpr uint16_t MSG_AGENCY_ENTER_REQ = 13022;
    static constexpr int kButtons = 4;
    static constexpr int kLastPage = 2;
    static constexpr int kEntries = 6;
    // The choice codes the owning state reads from CDlgResult.
    enum Choice {
        CHOICE_NONE = 0,
        CHOICE_ANGEL = 1,
        CHOICE_REFINE_EX = 6,
        CHOICE_PIECES = 7,
        CHOICE_TREASURE_HOUSE = 8,
        CHOICE_RIGHTS_GAME = 9,
        CHOICE_RAINBOW = 10,
        CHOICE_LOVE_TREE = 13,
    };

    CCarnieDlg();
    ~CCarnieDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }

    int GetPage() const { return m_nPage; }
    // The entry that carousel button `button` (0-3) acts on; -1 when the button does nothing.
    int EntryOnButton(int button) const;
    // Turns the carousel to `page` (0-2); the page already shown redraws nothing.
    void TurnTo(int page);
    // "DodozStarCheck" was pressed in a state that goes to the star agency (hall, own house, love
    // house, room): the owning state leaves for it and clears the request.
    bool WantsStarAgency() const { return m_bStarAgency != 0; }
    void ClearStarAgency() { m_bStarAgency = 0; }

private:
    void OnCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAngel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTreasureHouse(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPieces(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarAgency(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEntry(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);
    void Choose(int32_t code);
    void ShowPageLooks();
    static std::string Numbered(int n) { return "carnieCheck" + std::to_string(n); }
    static std::string Picture(int entry, int look) {
        return "angel\\carnieCheck" + std::to_string(entry) + "_" + std::to_string(look) + ".an";
    }

    int m_nPage = 0;
    uint8_t m_bStarAgency = 0;
};

inline CCarnieDlg::CCarnieDlg() { SetEffectFlags(true, true, true); }

inline CCarnieDlg::~CCarnieDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

inline void CCarnieDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    BindClick("carnieCancel", this, &CCarnieDlg::OnCancel);
    BindClick("carnieClose", this, &CCarnieDlg::OnCancel);
    BindClick("carnieCheck", this, &CCarnieDlg::OnAngel);
    BindClick("RefineCheck", this, &CCarnieDlg::OnTreasureHouse);
    BindClick("PiecesCheck", this, &CCarnieDlg::OnPieces);
    BindClick("DodozStarCheck", this, &CCarnieDlg::OnStarAgency);
    HideControl("wincarnieCheckold");
    DisableControl("wincarnieCheckold");
    ShowControl("wincarnieCheck", true);
    EnableControl("wincarnieCheck", true);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("emblem_scroll"))) {
        scroll->SetRange(0, kLastPage);
        scroll->SetPos(std::clamp(scroll->GetPos(), 0, kLastPage));
        scroll->SetPageSize(2);
        scroll->SetLineStep(4);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CCarnieDlg::OnScroll));
    }
    for (int i = 0; i < kButtons; ++i) BindClick(Numbered(i), this, &CCarnieDlg::OnEntry);
}

inline int CCarnieDlg::EntryOnButton(int button) const {
    if (button < 0 || button >= kButtons) return -1;
    const int entry = button + 2 * m_nPage;
    return entry < kEntries ? entry : -1;
}

inline void CCarnieDlg::TurnTo(int page) {
    page = std::clamp(page, 0, kLastPage);
    if (page == m_nPage) return;
    m_nPage = page;
    ShowPageLooks();
}

inline void CCarnieDlg::ShowPageLooks() {
    for (int i = 0; i < kButtons; ++i) {
        const std::string name = Numbered(i);
        if (i == kButtons - 1) {
            ShowControl(name, m_nPage != kLastPage);
            if (m_nPage == kLastPage) continue;
        }
        auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name));
        if (button == nullptr) continue;
        const int entry = i + 2 * m_nPage;
        button->SetFrames(FindUiPicFrames(Picture(entry, 1), false));
        const std::string normal = Picture(entry, 2);
        button->SetStateAni(normal.c_str(), Ctl2D::CCtlButton::kAniPushed);
        button->SetStateAni(normal.c_str(), Ctl2D::CCtlButton::kAniGray);
        button->SetStateAni(Picture(entry, 3).c_str(), Ctl2D::CCtlButton::kAniHover);
    }
}

inline void CCarnieDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) { TurnTo(position); }

inline void CCarnieDlg::Choose(int32_t code) {
    if (CDlgResult* result = CDlgResult::Instance()) result->m_nResult = code;
    Close();
}

inline void CCarnieDlg::OnCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Choose(CHOICE_NONE);
}

inline void CCarnieDlg::OnAngel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Choose(CHOICE_ANGEL);
}

inline void CCarnieDlg::OnTreasureHouse(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Choose(CHOICE_TREASURE_HOUSE);
}

inline void CCarnieDlg::OnPieces(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Choose(CHOICE_PIECES);
}

inline void CCarnieDlg::OnEntry(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    int button = -1;
    for (int i = 0; i < kButtons; ++i)
        if (source->GetName() == Numbered(i)) button = i;
    const int entry = EntryOnButton(button);
    if (entry < 0 || entry >= kEntries) return;
    static const int32_t kEntryChoices[] = {CHOICE_REFINE_EX, CHOICE_LOVE_TREE, CHOICE_ANGEL, CHOICE_TREASURE_HOUSE,
                                            CHOICE_PIECES};
    if (entry < 5) {
        Choose(kEntryChoices[entry]);
        return;
    }
    // The rainbow tasks: the owning state opens their dialog, and again with the task when the
    // answer comes; the choice keeps it from flying back from the play zone meanwhile.
    Choose(CHOICE_RAINBOW);
    SendToServer(plat::CMsg(MSG_RAINBOW_TASK_REQ), 0);
}

inline void CCarnieDlg::OnStarAgency(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CStateMgr* states = CStateMgr::Instance();
    const int state = states ? states->GetCurStateId() : 0;
    if (state == 16 || state == 15 || state == 26 || state == 6) {
        if (state == 26) SendToServer(plat::CMsg(MSG_AGENCY_ENTER_REQ), 1);
        m_bStarAgency = 1;
        return;
    }
    OpenNoticeBox(0, "");
}
