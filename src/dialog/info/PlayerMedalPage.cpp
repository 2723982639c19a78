// The profile's collections: the sixteen match medals in two tabs, the family emblems listed by
// the server ten at a time, the eight fragment puzzles with their merge on the own profile, and
// the two answers of the angel window.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlTable.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/info/InfoPageControls.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/net/Msg.h"
#include "scene/DressTable.h"
#include "system/RuntimeLog.h"

namespace {

// Medals 0 to 11 belong to the tab "xunzhang0" and 12 to 15 to "xunzhang1"; kZodiacMedals is the
// split. kEmblemSlots is both the number of emblem pictures on the page and the scroll bar's page
// size, so the two must change together.
constexpr int kMedals = 16, kZodiacMedals = 12, kEmblemSlots = 10, kEmblemKinds = 50, kPuzzles = 8;
constexpr const char* kMedalNames[kMedals] = {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座",   "处女座",
                                              "天秤座", "天蝎座", "射手座", "摩羯座", "水瓶座",   "双鱼座",
                                              "舞王勋章", "舞后勋章", "人气勋章", "魅力勋章"};

// `format` is a plain prefix, not a printf format: the number is appended, so ("BtnXunzhang", 3)
// gives "BtnXunzhang3". The emblem and puzzle controls are named through it as well.
std::string MedalName(const char* format, int n) { return format + std::to_string(n); }
std::string PieceName(int puzzle, int piece) { return "PinTu" + std::to_string(puzzle) + "_" + std::to_string(piece); }
int PuzzlePieces(int puzzle) { return puzzle == 7 ? 12 : 6; }
// Puzzles 0 to 6 take six consecutive ids each, and puzzle 7 takes the twelve that follow. Puzzle
// 2, piece 3 is 1000100 + 12 + 3 = 1000115; puzzle 6 ends at 1000141 and puzzle 7 runs from
// 1000142 to 1000153.
int32_t PieceItem(int puzzle, int piece) { return puzzle == 7 ? 1000142 + piece : 1000100 + 6 * puzzle + piece; }

void MedalItemPicture(const std::string& name, int32_t item) {
    info_page::ViewPicture(name, "MatchItems\\", GetDressTable()[item].viewModel);
}

}  // namespace

void CPlayerInformationDlg::CreateMedalPage() {
    // Hidden to agree with the tab marks set below, where "familly" starts as the chosen one.
    ShowControl("playerxunzhang", false);
    for (int i = 0; i < kMedals; ++i) {
        SetControlTipText(MedalName("BtnXunzhang", i), kMedalNames[i]);
        // Buttons start disabled; RefreshMedals enables those of the medals a record owns.
        EnableControl(MedalName("BtnXunzhang", i), false);
    }
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("emblem_scroll"))) {
        scroll->SetPageSize(kEmblemSlots);
        scroll->SetLineStep(5);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnEmblemScroll));
    }
    for (const char* name : {"familly", "xunzhang0", "xunzhang1"}) BindClick(name, this, &CPlayerInformationDlg::OnMedalTab);
    info_page::SetChecked("familly", true);
    info_page::SetChecked("xunzhang0", false);
    info_page::SetChecked("xunzhang1", false);
    for (const char* name : {"nownum", "allnum"}) {
        SetControlShadow(name, 0xFF5E242A);
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetBold();
    }
    if (auto* tab = dynamic_cast<Ctl2D::CCtlTab*>(FindControl("PinTuTab"))) tab->Initialize();
    for (int k = 0; k < kPuzzles; ++k) {
        for (const char* kind : {"PinTuTabCheck", "PinTuComplete", "PinTuNotComplete", "PinTu"})
            ShowControl(MedalName(kind, k), false);
        BindClick(MedalName("PinTu", k), this, &CPlayerInformationDlg::OnFragmentMergeClick);
        SetLabelText(MedalName("Complete", k), "0");
        SetLabelText(MedalName("All", k), "0");
        for (int j = 0; j < PuzzlePieces(k); ++j) {
            // Piece pictures are loaded only here. FillFragments and ResetPuzzle later just show
            // or hide them, so the pictures survive a change of record.
            MedalItemPicture(PieceName(k, j), PieceItem(k, j));
            ShowControl(PieceName(k, j), false);
        }
    }
}

void CPlayerInformationDlg::RefreshMedals(const CPlayerInfo& record) {
    // Kept because OnMedalTab has no record at hand and decides from these bits which buttons to
    // enable; bit i stands for medal i.
    m_nMedalBits = static_cast<uint16_t>(record.medalMask);
    for (int i = 0; i < kMedals; ++i) {
        if (!record.OwnsMedal(i)) {
            // The page may have shown the other record (own or partner) a moment ago: a medal this
            // record lacks must not stay on screen from it.
            info_page::ViewPicture(MedalName("AvtXunzhang", i), "MatchItems\\", "");
            EnableControl(MedalName("BtnXunzhang", i), false);
            continue;
        }
        MedalItemPicture(MedalName("AvtXunzhang", i), 1000001 + i);
        EnableControl(MedalName("BtnXunzhang", i), true);
    }
    // The loop above enabled owned medals of both groups, so the first tab has to switch the last
    // four off again. With the emblem tab chosen neither branch runs, and OnMedalTab sorts the
    // groups when a medal tab is pressed.
    if (info_page::IsChecked("xunzhang0")) {
        for (int i = kZodiacMedals; i < kMedals; ++i) {
            EnableControl(MedalName("BtnXunzhang", i), false);
            ShowControl(MedalName("AvtXunzhang", i), false);
        }
        for (int i = 0; i < kZodiacMedals; ++i) ShowControl(MedalName("AvtXunzhang", i), true);
    } else if (info_page::IsChecked("xunzhang1")) {
        for (int i = kZodiacMedals; i < kMedals; ++i) ShowControl(MedalName("AvtXunzhang", i), true);
    }
}

void CPlayerInformationDlg::OnMedalTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const bool emblems = source == FindControl("familly");
    const bool zodiac = source == FindControl("xunzhang0");
    info_page::SetChecked("familly", emblems);
    info_page::SetChecked("xunzhang0", zodiac);
    info_page::SetChecked("xunzhang1", !emblems && !zodiac);
    ShowControl("playerxunzhang", !emblems);
    ShowControl("playerfamilly", emblems);
    if (emblems) return;
    // The first pass hides every picture and enables each owned button; the second narrows this to
    // the chosen group. With bit 13 set and the zodiac tab pressed, button 13 is enabled here and
    // disabled below, because 13 is not under 12.
    for (int i = 0; i < kMedals; ++i) {
        ShowControl(MedalName("AvtXunzhang", i), false);
        if ((m_nMedalBits >> i) & 1) EnableControl(MedalName("BtnXunzhang", i), true);
    }
    for (int i = 0; i < kMedals; ++i) {
        // True for medals 0 to 11 on the zodiac tab and for 12 to 15 on the other one.
        const bool inGroup = zodiac == (i < kZodiacMedals);
        if (inGroup) ShowControl(MedalName("AvtXunzhang", i), true);
        if (!inGroup) EnableControl(MedalName("BtnXunzhang", i), false);
    }
}

// Slot controls count from 1 while m_emblems counts from 0. All ten slots are blanked first, so a
// list of three fills slots 1 to 3 and leaves nothing old in 4 to 10.
void CPlayerInformationDlg::DrawEmblems(size_t first) {
    for (int s = 1; s <= kEmblemSlots; ++s) {
        info_page::ViewPicture(MedalName("Avtfamilly", s), "Emblem\\", "");
        SetLabelText(MedalName("emblemnum", s), "");
    }
    for (size_t e = first; e < m_emblems.size() && e < first + kEmblemSlots; ++e) {
        const int s = static_cast<int>(e - first) + 1;
        info_page::ViewPicture(MedalName("Avtfamilly", s), "Emblem\\", "big" + std::to_string(m_emblems[e].kind) + ".an");
        // Sixteen bytes hold the X, the longest 32-bit number with its sign, and the terminator.
        // Counts below ten are padded with a space, as in "X 3".
        char count[16];
        std::snprintf(count, sizeof count, "X%2d", m_emblems[e].count);
        SetLabelText(MedalName("emblemnum", s), count);
    }
}

// Returns false only for a damaged message. A non-zero result is a valid answer without a list: it
// returns true and leaves `entries` empty.
bool ReadBadgeList(plat::CMsg& msg, std::vector<BadgeListEntry>& entries) {
    entries.clear();
    int32_t result = 0;
    msg >> result;
    if (!msg.IsBad() && result != 0) return true;
    uint32_t n = 0;
    msg >> n;
    // Each entry takes three bytes: a count past the payload is damage, not an allocation.
    if (msg.IsBad() || n > msg.GetRemaining() / 3) return false;
    std::vector<BadgeListEntry> read(n);
    for (BadgeListEntry& e : read) msg >> e.kind >> e.count;
    if (msg.IsBad()) return false;
    // Handed over only after the whole list was read, so the caller gets either all the entries or
    // none.
    entries = std::move(read);
    return true;
}

void CPlayerInformationDlg::OnBadgeListAck(plat::CMsg& msg) {
    // After damage m_emblems is empty and the code below still runs, so the page shows a count of
    // 0 and blank slots.
    if (!ReadBadgeList(msg, m_emblems))
        LOG_WARNING("CPlayerInformationDlg::OnBadgeListAck", "a damaged emblem list was dropped");
    SetLabelText("nownum", std::to_string(m_emblems.size()));
    SetLabelText("allnum", std::to_string(kEmblemKinds));
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("emblem_scroll"))) {
        // Computed as signed, since an unsigned size minus ten would wrap for short lists. Twelve
        // emblems give 2, so positions run from 0 to 2 and the last one shows entries 2 to 11; ten
        // or fewer give the range 0 to 0.
        const int32_t over = static_cast<int32_t>(m_emblems.size()) - kEmblemSlots;
        scroll->SetRange(0, std::max(over, 0));
        scroll->SetPos(over > 0 ? scroll->GetPos() : 0);
    }
    DrawEmblems(0);
}

void CPlayerInformationDlg::OnEmblemScroll(Ctl2D::CCtlElement*, int32_t position) {
    // Accepts only positions with a full page behind them: with twelve emblems 2 leaves ten and
    // passes, 3 leaves nine and is ignored. A list shorter than ten never passes, so the page
    // drawn by OnBadgeListAck stays.
    if (position < 0 || static_cast<int64_t>(m_emblems.size()) - position < kEmblemSlots) return;
    DrawEmblems(static_cast<size_t>(position));
}

void CPlayerInformationDlg::FillFragments(const CPlayerInfo& record) {
    for (int k = 0; k < kPuzzles; ++k) {
        // Bit j set means piece j is owned; a zero mask leaves the puzzle in its reset state
        // without a tab mark.
        const uint16_t mask = record.valueBlockShorts[k];
        // Drawn over what the other record left: its pieces and marks go first.
        ResetPuzzle(k);
        if (mask == 0) continue;
        const int pieces = PuzzlePieces(k);
        ShowControl(MedalName("PinTuTabCheck", k), true);
        int owned = 0;
        for (int j = 0; j < pieces; ++j)
            if ((mask >> j) & 1) {
                ShowControl(PieceName(k, j), true);
                ++owned;
            }
        SetLabelText(MedalName("Complete", k), std::to_string(owned));
        SetLabelText(MedalName("All", k), std::to_string(pieces));
        ShowControl(MedalName("PinTuNotComplete", k), true);
        if (owned != pieces) continue;
        ShowControl(MedalName("PinTuComplete", k), true);
        // Only the own profile offers the merge button, and the records are told apart by name.
        // "BtnDuiHuanGray" is one control shared by all the puzzles.
        if (std::strcmp(record.name, OwnName()) == 0) {
            ShowControl(MedalName("PinTu", k), true);
            ShowControl("BtnDuiHuanGray", false);
        } else {
            ShowControl("BtnDuiHuanGray", true);
        }
    }
    // Must come after the loop, because the choice is read back from the tab marks it has just
    // shown.
    SelectFirstFragmentTab();
}

// Picks the lowest puzzle whose tab mark is visible, so the marks have to be up to date before the
// call. With no mark shown, all the puzzle windows are hidden and disabled.
void CPlayerInformationDlg::SelectFirstFragmentTab() {
    auto* tab = dynamic_cast<Ctl2D::CCtlTab*>(FindControl("PinTuTab"));
    for (int k = 0; k < kPuzzles; ++k) {
        Ctl2D::CCtlBase* check = FindControl(MedalName("PinTuTabCheck", k));
        if (!check || !check->IsShown()) continue;
        if (tab) tab->SelectTab(k);
        return;
    }
    for (int k = 0; k < kPuzzles; ++k) {
        ShowControl(MedalName("PinTuTabWindow", k), false);
        EnableControl(MedalName("PinTuTabWindow", k), false);
    }
}

void CPlayerInformationDlg::OnFragmentMergeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    int puzzle = -1;
    for (int k = 0; k < kPuzzles; ++k)
        if (source == FindControl(MedalName("PinTu", k))) puzzle = k;
    if (puzzle < 0) return;
    // Remembered in a member because the answer to the box arrives later, in OnMergeConfirmed.
    m_byPuzzle = static_cast<uint8_t>(puzzle);
    CNoticeDlg* box = info_page::Box(3, "确定要合并该碎片吗?");
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnMergeConfirmed(answer); }));
}

void CPlayerInformationDlg::OnMergeConfirmed(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK || m_byPuzzle >= kPuzzles) return;
    const int k = m_byPuzzle;
    plat::CMsg msg(MSG_FRAGMENT_COMBINE_REQ);
    CMsgWriteU8(msg, static_cast<uint32_t>(k));
    SendToServer(msg, 1);
    // The pieces go at once, without waiting for the server. The reset also hides this puzzle's
    // tab mark, which SelectFirstFragmentTab needs to skip it.
    ResetPuzzle(k);
    ShowControl("BtnDuiHuanGray", true);
    SelectFirstFragmentTab();
}

// Puts a puzzle back to the state CreateMedalPage leaves: no marks, no pieces, both counters 0.
// The shared grey button is left to the callers.
void CPlayerInformationDlg::ResetPuzzle(int k) {
    for (const char* kind : {"PinTuTabCheck", "PinTuComplete", "PinTuNotComplete", "PinTu"}) ShowControl(MedalName(kind, k), false);
    SetLabelText(MedalName("Complete", k), "0");
    SetLabelText(MedalName("All", k), "0");
    for (int j = 0; j < PuzzlePieces(k); ++j) ShowControl(PieceName(k, j), false);
}

void CPlayerInformationDlg::OnCollectionAnswer(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CPlayerInformationDlg::OnCollectionAnswer", "a damaged answer was dropped");
        return;
    }
    switch (msg.GetID()) {
    case MSG_FRAGMENT_COMBINE_ACK: {
        static constexpr const char* kTexts[] = {"碎片拼合成功,请至短信收件箱查收", "您的碎片没凑齐", "您的道具栏满了，请扩充"};
        // Codes 0 to 2 index the texts; any other, negative ones included, reads as a database
        // error.
        info_page::Box(1, result >= 0 && result <= 2 ? kTexts[result] : "数据库错误");
        if (result == 0) {
            plat::CMsg mailbox(MSG_MAILBOX_REQ);
            CMsgWriteU32(mailbox, 0);
            SendToServer(mailbox, 1);
        }
        // Sent for success and refusal alike, since OnMergeConfirmed has already cleared the
        // puzzle on screen.
        plat::CMsg detail(MSG_DETAIL_REQ);
        detail << std::string(OwnName());
        SendToServer(detail, 1);
        return;
    }
    case MSG_ANGEL_INFO_ACK: {
        uint32_t first = 0, second = 0;
        if (result != 0) return;
        // The two figures are read only after a zero result, and need a damage check of their own
        // because the one above covered the result alone.
        msg >> first >> second;
        if (msg.IsBad()) {
            LOG_WARNING("CPlayerInformationDlg::OnCollectionAnswer", "a damaged answer was dropped");
            return;
        }
        SetLabelText("AngelLove1", std::to_string(first) + "/150");
        SetLabelText("AngelLove2", std::to_string(second));
        return;
    }
    case MSG_CERTIFY_ACK:
        if (result == 1) info_page::Box(1, "认证需要的TP不足");
        return;
    default: return;
    }
}
