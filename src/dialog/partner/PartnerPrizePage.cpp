// The prize page of the partner team dialog: three prizes at a time from the service's catalogue,
// which of them the team's points unlock, their gem costs, a tooltip per prize from the grade
// table with every unmet requirement in red, and the exchange request.
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTipWindow.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "data/PartnerPrize.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "dialog/LoginDlg.h"
#include "dialog/partner/PartnerBoxes.h"
#include "dialog/partner/PartnerGrades.h"
#include "dialog/partner/PartnerInfoDlg.h"

namespace {

// Shared length of three tables that don't share one order. The grade table and the effects go by
// prize id, the position names by catalogue position: 天使 is row 0 in the first two but position 12
// in the last.
constexpr int kPrizeGrades = 13;

// Per grade row (prize id - first grade item): name, duration, points, first and second gem cost,
// the grade the team must own first.
constexpr const char* kPrizeGradeTable[kPrizeGrades][6] = {
    {"天使", "30天", "700", "X200", "X200", ""},    {"绿钻", "30天", "0", "X20", "X0", ""},
    {"双绿钻", "30天", "100", "X20", "X0", "绿钻"}, {"超绿钻", "30天", "200", "X20", "X0", "双绿钻"},
    {"红钻", "30天", "250", "X40", "X0", ""},       {"双红钻", "30天", "300", "X40", "X0", "红钻"},
    {"超红钻", "30天", "350", "X40", "X0", "双红钻"}, {"银钻", "30天", "400", "X60", "X10", ""},
    {"双银钻", "30天", "450", "X60", "X10", "银钻"}, {"超银钻", "30天", "500", "X60", "X10", "双银钻"},
    {"金钻", "30天", "550", "X100", "X30", ""},     {"双金钻", "30天", "600", "X100", "X30", "金钻"},
    {"超金钻", "30天", "650", "X100", "X30", "双金钻"},
};
// Same row order as kPrizeGradeTable, so a row added to one must be added at the same place in the
// other.
constexpr int32_t kPrizeGradeEffects[kPrizeGrades] = {104, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103};
// The names the exchange question gives the catalogue positions.
constexpr const char* kPrizePositionNames[kPrizeGrades] = {"绿钻",   "双绿钻", "超绿钻", "红钻", "双红钻",
                                                            "超红钻", "银钻",   "双银钻", "超银钻", "金钻",
                                                            "双金钻", "超金钻", "天使"};

// The tooltip's fields, in the order of the detailed tip window's labels.
enum PrizeTipSlot {
    TIP_NAME = 0,
    TIP_DURATION,
    TIP_POINTS,
    TIP_CAPTION,
    TIP_FIRST_PICTURE,
    TIP_FIRST_COST,
    TIP_SECOND_PICTURE,
    TIP_SECOND_COST,
    TIP_GRADE_PICTURE,
    TIP_GRADE_NAME,
    // Not a field but the number of them; CreatePrizePage loops up to it, so new fields go before
    // it.
    TIP_FIELDS
};

std::string PrizeName(const char* prefix, int index) { return prefix + std::to_string(index); }

// Null when the control is missing or is no label, which is why callers test the result or go
// through PrizeShow.
Ctl2D::CCtlLabel* PrizeLabel(int index) {
    return dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(PrizeName("lbl", index)));
}

// The tooltip has no name of its own here: it is reached through the row's button, and is null if
// the button is missing or carries another kind of tip.
Ctl2D::CCtlTipWindow* PrizeTip(int row) {
    Ctl2D::CCtlBase* button = FindControl(PrizeName("btn_tip", row));
    return button ? dynamic_cast<Ctl2D::CCtlTipWindow*>(button->GetTip()) : nullptr;
}

Ctl2D::CCtlLabel* PrizeTipLabel(int row, PrizeTipSlot field) {
    Ctl2D::CCtlTipWindow* tip = PrizeTip(row);
    return tip ? tip->GetDetail(field) : nullptr;
}

void PrizeShow(Ctl2D::CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

// Sets black as well as red, because a visible row is reused for other prizes and would otherwise
// keep the red of the one before.
void PrizeColour(int row, PrizeTipSlot field, bool failed) {
    if (Ctl2D::CCtlLabel* label = PrizeTipLabel(row, field))
        label->SetColor(failed ? CPartnerInfoDlg::RED : CPartnerInfoDlg::BLACK);
}

// Both ends of the range count as grades.
bool PrizeIsGrade(int32_t selector) {
    return selector >= CPartnerPrize::FIRST_REQUIRED_ITEM && selector <= CPartnerPrize::LAST_REQUIRED_ITEM;
}

}  // namespace

int CPartnerInfoDlg::PrizeCount() const {
    return m_pCatalogue ? static_cast<int>(m_pCatalogue->GetPrizes().size()) : 0;
}

// The range test also covers an absent catalogue, whose count is 0, so the pointer below is never
// used while null.
const CPartnerPrize* CPartnerInfoDlg::PrizeAt(int position) const {
    if (position < 0 || position >= PrizeCount()) return nullptr;
    return &m_pCatalogue->GetPrizes()[static_cast<size_t>(position)];
}

// A kind without a frame leaves the label's present picture as it is.
void CPartnerInfoDlg::ShowGemFrame(Ctl2D::CCtlLabel* label, int kind) const {
    if (label && kind >= 0 && static_cast<size_t>(kind) < m_gemFrames.size())
        label->SetFrame(m_gemFrames[static_cast<size_t>(kind)]);
}

// Sets up what does not depend on a prize. Each row owns three picture labels from 21 + 3 * j and
// three amount labels from 30 + 3 * j; the third of each is hidden, for row 0 labels 23 and 32.
void CPartnerInfoDlg::CreatePrizePage() {
    // Matches the starting state: position 2 can't scroll up, and with no row selected there is
    // nothing to exchange.
    EnableControl("btn8", false);
    EnableControl("btn10", false);
    for (int j = 0; j < ROWS; ++j) {
        HideControl(PrizeName("lbl", 21 + 3 * j + 2));
        HideControl(PrizeName("lbl", 30 + 3 * j + 2));
        HideControl(PrizeName("lbl", 40 + j));
        HideControl(PrizeName("eft", j));
        BindClick(PrizeName("btn_tip", j), this, &CPartnerInfoDlg::OnPrizeRowClick);
        if (Ctl2D::CCtlTipWindow* tip = PrizeTip(j)) {
            // The tip's plain text label gives way to the detail fields, which are shown in the
            // next step.
            PrizeShow(tip->GetTextLabel(), false);
            for (int f = 0; f < TIP_FIELDS; ++f) PrizeShow(tip->GetDetail(static_cast<size_t>(f)), true);
            ShowGemFrame(tip->GetDetail(TIP_FIRST_PICTURE), 0);
            ShowGemFrame(tip->GetDetail(TIP_SECOND_PICTURE), 1);
            tip->GetDetail(TIP_CAPTION)->SetText("兑换需要拥有：");
        }
        HideControl(PrizeName("blackbg", j));
    }
}

// Maps the three rows to catalogue positions and unlocks those up to and including the team's
// rank. With m_nPosition 5 and rank 4 the rows show positions 3, 4 and 5, and the first two are
// unlocked.
void CPartnerInfoDlg::ShowPrizeRows(const PartnerTeam& team) {
    const CPartnerMgr* partners = CPartnerMgr::Instance();
    const int grade = partners ? partners->GetTeamRank() : 0;
    for (int j = 0; j < ROWS; ++j) {
        // Cleared before the lookup, so a row without a prize can't keep the flag of the prize it
        // held earlier.
        m_rowAvailable[j] = 0;
        const int position = m_nPosition - 2 + j;
        if (const CPartnerPrize* prize = PrizeAt(position)) ShowPrizeRow(team, j, *prize, position <= grade);
    }
}

// Fills the cost cells first, noting which requirement is a grade, then uses that for the tooltip
// text and its red marks, and last sets the locked or unlocked look. Locking depends on rank
// alone; an unmet cost only colours the tooltip.
void CPartnerInfoDlg::ShowPrizeRow(const PartnerTeam& team, int j, const CPartnerPrize& prize, bool unlocked) {
    int place = 0;
    int gradeKind = -1;
    for (int kind : prize.kinds) {
        if (place >= 3) break;
        Ctl2D::CCtlLabel* picture = PrizeLabel(21 + 3 * j + place);
        Ctl2D::CCtlLabel* amount = PrizeLabel(30 + 3 * j + place);
        ShowGemFrame(picture, kind);
        PrizeShow(picture, true);
        // Requirements are indexed by kind, while the labels go by place, the order in which the
        // kinds are listed.
        const CPartnerPrize::Requirement& need = prize.requirements[kind];
        if (amount) {
            amount->SetText(partner_boxes::CountText(need.amount));
            amount->Show(true);
        }
        const bool isGrade = PrizeIsGrade(need.selector);
        // Only the first grade requirement is kept for the tooltip, which has room for one.
        if (isGrade && gradeKind < 0) gradeKind = kind;
        // The row shows gem costs only, at most two.
        if (place == 2 || isGrade) {
            PrizeShow(picture, false);
            PrizeShow(amount, false);
        }
        // A hidden cell still uses up its place, so a gem cost listed after a grade does not move
        // forward into the gap.
        ++place;
    }
    // Prize 100990 gives row 4, 红钻. An id outside the table gives a row outside 0 to 12, which
    // FillPrizeTip and the effect below both test for.
    const int gradeRow = prize.prizeId - FIRST_GRADE_ITEM;
    FillPrizeTip(j, gradeRow, gradeKind);

    bool failed[CPartnerPrize::KIND_COUNT] = {};
    const bool met = prize.CheckRequirements(team, failed, &partner_grades::IsOwned);
    // Turns the grade's item selector into its index in failed. The result is tested against both
    // ends of the array before use, and -1 stands for no grade.
    const int gradeFlag = gradeKind >= 0 ? prize.requirements[gradeKind].selector - CPartnerPrize::FIRST_ITEM_FLAG_BASE : -1;
    PrizeColour(j, TIP_FIRST_COST, !met && failed[0]);
    PrizeColour(j, TIP_SECOND_COST, !met && failed[1]);
    PrizeColour(j, TIP_GRADE_NAME, !met && gradeFlag >= 0 && gradeFlag < CPartnerPrize::KIND_COUNT && failed[gradeFlag]);
    // Goes on from where the loop stopped and hides cells left over from the row's previous prize.
    // After a prize with one kind, place is 1 and cells 1 and 2 are hidden.
    for (; place < 3; ++place) {
        PrizeShow(PrizeLabel(21 + 3 * j + place), false);
        PrizeShow(PrizeLabel(30 + 3 * j + place), false);
    }

    auto* effect = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(PrizeName("eft", j)));
    ShowControl(PrizeName("lbl", 18 + j), !unlocked);
    PrizeColour(j, TIP_POINTS, !unlocked);
    ShowControl(PrizeName("blackbg", j), unlocked);
    // Set before the effect control is tested, so a layout without that control still gets a
    // correct flag.
    m_rowAvailable[j] = unlocked ? 1 : 0;
    if (!effect) return;
    // The row test keeps the effect table's index in range; an unlocked prize outside the table
    // simply plays no effect.
    if (!unlocked || gradeRow < 0 || gradeRow >= kPrizeGrades) {
        effect->Show(false);
        effect->ResetEffectAndHideName();
        return;
    }
    effect->PlayEffect(kPrizeGradeEffects[gradeRow], 6.0f, false);
    effect->Show(true);
}

// A prize outside the grade table leaves the tooltip's texts and grade picture unchanged.
void CPartnerInfoDlg::FillPrizeTip(int row, int gradeRow, int gradeKind) {
    Ctl2D::CCtlTipWindow* tip = PrizeTip(row);
    if (!tip || gradeRow < 0 || gradeRow >= kPrizeGrades) return;
    const char* const* grade = kPrizeGradeTable[gradeRow];
    // Maps the table's columns to tooltip fields, skipping the caption and the pictures: column 3,
    // the first gem cost, goes to TIP_FIRST_COST, which is field 5. The order must follow the
    // columns of kPrizeGradeTable.
    static constexpr PrizeTipSlot kColumns[] = {TIP_NAME, TIP_DURATION, TIP_POINTS, TIP_FIRST_COST, TIP_SECOND_COST,
                                                 TIP_GRADE_NAME};
    for (size_t c = 0; c < 6; ++c)
        if (Ctl2D::CCtlLabel* field = tip->GetDetail(kColumns[c])) field->SetText(grade[c]);
    Ctl2D::CCtlLabel* picture = tip->GetDetail(TIP_GRADE_PICTURE);
    PrizeShow(picture, gradeKind >= 0);
    if (gradeKind >= 0) ShowGemFrame(picture, gradeKind);
}

// Clears the old selection and its marker in all rows first, then finds the clicked row by
// comparing the event's source with each row's button.
void CPartnerInfoDlg::OnPrizeRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    m_nSelected = -1;
    for (int j = 0; j < ROWS; ++j) HideControl(PrizeName("lbl", 40 + j));
    for (int j = 0; j < ROWS; ++j) {
        Ctl2D::CCtlBase* button = FindControl(PrizeName("btn_tip", j));
        if (!button || static_cast<Ctl2D::CCtlElement*>(button) != source) continue;
        m_nSelected = j;
        ShowControl(PrizeName("lbl", 40 + j), true);
        // A locked row can be selected and marked, but the exchange button stays disabled for it.
        EnableControl("btn10", m_rowAvailable[j] != 0);
        return;
    }
}

// Moves the window by one prize and keeps m_nPosition between 2 and the last catalogue position.
// With 13 prizes it stops at 12, where the rows show 10, 11 and 12.
void CPartnerInfoDlg::OnBtnScroll(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const int last = PrizeCount() - 1;
    if (source->GetName() == "btn8" && m_nPosition > 2) --m_nPosition;
    if (source->GetName() == "btn9" && m_nPosition < last) ++m_nPosition;
    EnableControl("btn9", m_nPosition < last);
    EnableControl("btn8", m_nPosition > 2);
    // Has to come before the button is set below, since it rewrites m_rowAvailable for the new
    // positions.
    if (const CPartnerMgr* partners = CPartnerMgr::Instance()) ShowPrizeRows(partners->GetTeam());
    // The selection stays on its visible row, which now holds another prize.
    if (m_nSelected >= 0) EnableControl("btn10", m_rowAvailable[m_nSelected] != 0);
}

void CPartnerInfoDlg::OnBtnExchange(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_nSelected < 0) return;
    // With m_nPosition 5 and row 1 selected this is position 4, named 双红钻. The name comes from the
    // fixed table but the requested id from the catalogue, so both must keep the same order.
    const int position = m_nPosition - 2 + m_nSelected;
    if (position < 0 || position >= kPrizeGrades) return;
    char text[64];
    std::snprintf(text, sizeof text, "确定要兑换 %s 吗？", kPrizePositionNames[position]);
    partner_boxes::Ask(text, m_alive, [this] { OnExchangeConfirm(1); });
}

void CPartnerInfoDlg::OnExchangeConfirm(int answer) {
    if (answer != 1 || m_nSelected < 0) return;
    // Looked up again from the present position and selection rather than carried over from the
    // question.
    const CPartnerPrize* prize = PrizeAt(m_nPosition - 2 + m_nSelected);
    CPartnerMgr* partners = CPartnerMgr::Instance();
    if (prize && partners) partners->SendPrizeExchange(static_cast<uint32_t>(prize->prizeId));
}

// A failure shows the general notice and leaves the page alone. On success the two gem counts are
// read from the manager's team; nothing is subtracted here, so the manager must hold the new
// counts by then.
void CPartnerInfoDlg::OnPrizeAck(int32_t result) {
    if (result != 0) return partner_boxes::ServiceNotice();
    if (CNoticeDlg* box = OpenNoticeBox(1, "恭喜！您已成功兑换心仪的道具！"))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnExchangeNoticeClosed(answer); }));
    if (const CPartnerMgr* partners = CPartnerMgr::Instance()) {
        SetLabelText("lbl16", partner_boxes::CountText(partners->GetTeam().exchangeA));
        SetLabelText("lbl17", partner_boxes::CountText(partners->GetTeam().exchangeB));
    }
}

void CPartnerInfoDlg::OnExchangeNoticeClosed(int answer) {
    if (answer == 0) SendToServer(plat::CMsg(MSG_ITEM_BAG_REQ), 1);
}
