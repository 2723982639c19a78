/*
 * Runs the monster codex window of the profile dialog: a page of cards showing tame progress, plus
 * the hunt-point counter above them. Opening the window asks the hunt manager for the codex; the
 * answer comes back through OnMessage, which redraws the current page and unlocks the window. A
 * click on a tame button records the card's index within the page and either sends the request at
 * once or first asks for a name and a confirmation. The entries belong to the hunt manager's
 * codex, so the cards are rebuilt from it on each redraw, and m_nFirst plus the card index leads
 * back to an entry.
 */
#include "dialog/info/MonsterCodexPage.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "chat/WordFilter.h"
#include "DlgBase.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/info/InfoPageControls.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"
#include "store/MonsterHuntMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kCodexFolder = "PlayerInformationDlg\\";
constexpr const char* kCodexUnknown = "ec_mob_unknown.an";
// Message on which OnMessage reads the player's own hunt points again.
constexpr uint16_t kCodexUserInfoAck = 2001;

// Scale and vertical offset that ShowModel gives the view. ModelPlacement finds the row by kind
// minus kFirstKind, so the rows must stay in kind order with one per kind; a row left out at the
// end would compile and read as zero scale.
struct CodexPlacement {
    float scale, y;
};
// By pet kind from the first monster kind on.
constexpr CodexPlacement kCodexPlacements[CMonsterCodexPage::kLastKind - CMonsterCodexPage::kFirstKind + 1] = {
    {5.2f, 80}, {5.2f, 80}, {5.2f, 80}, {5.2f, 80}, {5.2f, 80}, {5.2f, 80}, {4.6f, 60}, {4.6f, 60},
    {5.2f, 70}, {5.2f, 80}, {5.2f, 60}, {5.2f, 80}, {4.3f, 70}, {2.3f, 0},  {2.3f, 0},  {5.2f, 80},
    {5.2f, 80}, {5.2f, 70}, {4.3f, 50}, {4.3f, 50}, {3.6f, 30}, {3.6f, 30}, {2.3f, 0},
};

// The numbers are appended without separators, so CodexName("lbl_tamept_seq", 1, 2, 3) yields
// "lbl_tamept_seq123". The layout's control names must follow the same order of card, row and pip.
std::string CodexName(const char* stem, int a) { return stem + std::to_string(a); }
std::string CodexName(const char* stem, int a, int b) { return CodexName(stem, a) + std::to_string(b); }
std::string CodexName(const char* stem, int a, int b, int c) { return CodexName(stem, a, b) + std::to_string(c); }

// A number label of digit pictures, or a plain label where the layout has one.
void CodexNumber(const std::string& name, int32_t value) {
    Ctl2D::CCtlBase* control = FindControl(name);
    if (auto* digits = dynamic_cast<Ctl2D::CCtlNumLabel*>(control))
        digits->SetNumber(value);
    else if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(control))
        label->SetText(std::to_string(value));
}

// Without a text the tip keeps the one it had and only its visibility changes.
void CodexTip(const std::string& name, bool show, const std::string* text = nullptr) {
    Ctl2D::CCtlBase* control = FindControl(name);
    if (!control) return;
    if (text) control->SetTipText(*text);
    control->ShowTip(show);
}

Ctl2D::CCtlAvtShow* CodexView(int card) {
    return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(CodexName("avt_monster", card)));
}

const CPlayerInfo* CodexOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Compares petValueA, the same field ShowModel fills with a monster's id, so a pet and a codex
// monster match by kind. Without an own player nothing counts as owned.
bool CodexOwnsKind(int32_t kind) {
    const CPlayerInfo* own = CodexOwn();
    if (!own) return false;
    for (const CPetInfo* pet : own->pets)
        if (pet && pet->petValueA == kind) return true;
    return false;
}

// Leaves x and y as they were when the layout lacks the control.
void CodexRemember(const char* name, float& x, float& y) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) {
        x = control->m_fX;
        y = control->m_fY;
    }
}

// Shifts left from the remembered position, not from the current one, so repeated calls do not add
// up.
void CodexPlace(const char* name, float x, float y, int left) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) {
        control->m_fX = x - static_cast<float>(left);
        control->m_fY = y;
    }
}

}  // namespace

void CPlayerInfoPage::ActivateOwner() {
    if (m_pOwner) m_pOwner->Activate();
}

void CPlayerInfoPage::DeactivateOwner() {
    if (m_pOwner) m_pOwner->Deactivate();
}

// Gives the shift step for the counter labels: 4 for a short number, one less for each division by
// ten. 1234 goes 123, 12, 1 and gives 1; 7 stays at 4. Five divisions at most keep the result at
// -1 or above.
int CMonsterCodexPage::HuntDigitStep(int32_t points) {
    int k = 4;
    int32_t v = points;
    for (int i = 0; i < 5 && v > 10; ++i) {
        v /= 10;
        --k;
    }
    return k;
}

// A required degree below six has no whole step: the pips then follow the share of it reached.
int CMonsterCodexPage::TamePips(int32_t degree, int32_t required) {
    // With six pips and 20 required, a step is 3 points; a degree of 7 fills two steps and starts
    // a third, so three pips light. With 4 required there is no whole step, and a degree of 3
    // gives 3 * 6 / 4 = 4. The product is taken in 64 bits so a large degree cannot overflow. A
    // requirement of zero or less keeps all pips lit.
    const int32_t step = required / kPips;
    int64_t n = kPips;
    if (step > 0)
        n = degree / step + (degree % step != 0 ? 1 : 0);
    else if (required > 0)
        n = int64_t{degree} * kPips / required;
    // At least one pip is lit even at degree 0. The upper cap is needed because a rounded-down
    // step can give too many: 20 of 20 with step 3 comes to 7.
    if (n <= 0) n = 1;
    return n > kPips ? kPips : static_cast<int>(n);
}

// On false, scale and y are untouched, so the caller must not use them.
bool CMonsterCodexPage::ModelPlacement(int32_t kind, float& scale, float& y) {
    if (kind < kFirstKind || kind > kLastKind) return false;
    scale = kCodexPlacements[kind - kFirstKind].scale;
    y = kCodexPlacements[kind - kFirstKind].y;
    return true;
}

// Binds the controls and puts the window into its hidden starting state. The codex pointer is
// borrowed from the hunt manager and stays null without one, which the later methods check for.
void CMonsterCodexPage::Create() {
    CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
    m_pCodex = hunt ? &hunt->GetCodex() : nullptr;
    HideControl("win_ec");
    BindClick("btn_ec_close", this, &CMonsterCodexPage::OnCloseClick);
    BindClick("btn_pg_next", this, &CMonsterCodexPage::OnPageButton);
    BindClick("btn_pg_prev", this, &CMonsterCodexPage::OnPageButton);
    HideControl("lbl_slash");
    HideControl("lbl_huntpt_max");
    // The layout positions must be taken before ShowHuntPoints below moves these labels, since
    // later placements are computed from them.
    CodexRemember("lbl_huntpt_cur", m_current.x, m_current.y);
    CodexRemember("lbl_slash", m_slash.x, m_slash.y);
    CodexRemember("lbl_huntpt_max", m_max.x, m_max.y);
    int32_t lower = 0, upper = 0;
    if (hunt) hunt->GetTitleRange(lower, upper);
    const CPlayerInfo* own = CodexOwn();
    ShowHuntPoints(own ? own->huntPoints : 0, upper);
    for (int c = 0; c < kCards; ++c) {
        DisableControl(CodexName("btn_tame", c));
        CodexTip(CodexName("lbl_tamept_tips", c), false);
        CodexTip(CodexName("lbl_avt_tips", c), false);
        HideControl(CodexName("lbl_no", c, 0));
        HideControl(CodexName("numlbl_num", c, 0));
        BindClick(CodexName("btn_tame", c), this, &CMonsterCodexPage::OnTameClick);
    }
    HideControl("namepet");
    BindClick("nameok", this, &CMonsterCodexPage::OnNameButton);
    BindClick("namecancel", this, &CMonsterCodexPage::OnNameButton);
}

// Lays out "current / upper" so the gaps fit the width of the current number. For 5 points the
// step is 4: the number and slash move 44 left and the upper value 66. For 1234 the step is 1,
// giving 11, 11 and 0.
void CMonsterCodexPage::ShowHuntPoints(int32_t points, int32_t upper) {
    m_nPoints = points;
    m_nUpper = upper;
    const int k = HuntDigitStep(points);
    CodexPlace("lbl_huntpt_cur", m_current.x, m_current.y, 11 * k);
    CodexPlace("lbl_slash", m_slash.x, m_slash.y, 11 * k);
    CodexPlace("lbl_huntpt_max", m_max.x, m_max.y, 22 * (k - 1));
    if (upper != 0) {
        ShowControl("lbl_slash", true);
        ShowControl("lbl_huntpt_max", true);
    } else {
        HideControl("lbl_huntpt_tips");
    }
    const std::string title = CMonsterHuntMgr::GetHunterTitle(upper);
    char tip[160];
    // The tip names the title for the upper bound and the points still lacking: 70 of 100 gives
    // 30.
    std::snprintf(tip, sizeof tip, "您距离\"%s\"成就还差%d点狩猎值。", title.c_str(), upper - points);
    SetControlTipText("lbl_huntpt_tips", tip);
    CodexNumber("lbl_huntpt_cur", points);
    CodexNumber("lbl_huntpt_max", upper);
}

// Shows the window disabled and locks the main window behind it. m_bWindowWaits makes the first
// ShowPage after this enable it, so the cards cannot be clicked before the codex answer has filled
// them.
void CMonsterCodexPage::Open() {
    ShowControl("win_ec", true);
    DisableControl("win_ec");
    m_bWindowWaits = 1;
    if (m_pOwner) m_pOwner->EnableMainWindow(false);
    DeactivateOwner();
    m_nFirst = 0;
    if (CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance()) hunt->SendCodexRequest();
}

// Undoes what Open did to the owner: its main window is enabled and the dialog activated again.
void CMonsterCodexPage::Close() {
    HideControl("win_ec");
    if (m_pOwner) m_pOwner->EnableMainWindow(true);
    ActivateOwner();
}

void CMonsterCodexPage::OnCloseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CDlgBase::IsPress(code)) Close();
}

// A card has three alternative rows, and the one whose index equals the state is shown. Row 0 gets
// no name. For other states the name comes from m_cardNames, so that must be set before this call.
void CMonsterCodexPage::ShowStateRow(int card, int state) {
    for (int r = 0; r < 3; ++r) ShowControl(CodexName("win_monster_info", card, r), r == state);
    if (state != 0) SetLabelText(CodexName("lbl_name", card, state), m_cardNames[card]);
    CodexTip(CodexName("lbl_tamept_tips", card), state != 0);
}

// Writes the number into all three rows, so it does not matter whether the visible row is chosen
// before or after.
void CMonsterCodexPage::ShowNumber(int card, int32_t number) {
    for (int r = 0; r < 3; ++r) CodexNumber(CodexName("numlbl_num", card, r), number);
}

// Rows 1 and 2 carry pips; row 0 is left alone.
void CMonsterCodexPage::ShowPips(int card, int32_t degree, int32_t required) {
    const int lit = TamePips(degree, required);
    for (int r = 1; r <= 2; ++r)
        for (int j = 0; j < kPips; ++j) ShowControl(CodexName("lbl_tamept_seq", card, r, j), j < lit);
}

void CMonsterCodexPage::ShowUnknown(int card) {
    if (Ctl2D::CCtlAvtShow* view = CodexView(card)) {
        view->SetPictureFolder(kCodexFolder);
        view->ShowPicture(kCodexUnknown);
    }
}

// Puts the monster's model into the card's view. When it returns early, the view stays as the
// caller left it, which in ShowPage means without picture or model.
void CMonsterCodexPage::ShowModel(int card, const CMonsterInfo* info) {
    Ctl2D::CCtlAvtShow* view = CodexView(card);
    if (!view || !info || info->GetId() == 0) return;
    float scale = 0, y = 0;
    // A kind the placement table does not list has no model here.
    if (!ModelPlacement(info->GetId(), scale, y)) {
        LOG_WARNING("CMonsterCodexPage::ShowModel", "monster kind " + std::to_string(info->GetId()) + " has no placement");
        return;
    }
    view->ClearModels();
    std::unique_ptr<CPetInfo> look = info->NewAvatarLook();
    look->petValueA = info->GetId();
    // The selected pack is shared state: the avatar pack must be current while the model is
    // created and the motion pack while its motion is set. ResetPack at the end runs whether or
    // not a model came back.
    SelectPack("Datas\\PetAvatar.bin");
    CAvatar* model = CreatePetAvatar(*look, false, 1);
    if (model) {
        view->SetViewMode(5);
        view->SetRootScale(scale);
        view->SetModelOffset(0.0f, y, 0.0f);
        view->Show(true);
        SelectPack("Datas\\petmotion.bin");
        view->SetModelKeepMode(model);
        if (look->petByteB != 0)
            view->SetMotionByItemEx(0, info->GetId(), true, true, look->petByteB);
        else
            view->SetMotionByItem(0, info->GetId(), true, true);
    }
    ResetPack();
}

// Redraws all cards from entry `first` on and makes that the current page. It also recomputes
// m_needsName, which the tame click relies on.
void CMonsterCodexPage::ShowPage(const int32_t& first) {
    m_nFirst = first;
    std::vector<CMonsterCodexEntry*> entries;
    if (m_pCodex) m_pCodex->List(entries, first, kCards);
    std::fill(std::begin(m_needsName), std::end(m_needsName), uint8_t{0});
    for (int c = 0; c < kCards; ++c) {
        Ctl2D::CCtlAvtShow* view = CodexView(c);
        // Old pictures and models go first, because a card may now hold a different monster or
        // none.
        if (view) {
            view->ShowPicture("");
            view->ClearModels();
        }
        // The last page can have fewer entries than cards; the rest are drawn as unknown with
        // taming disabled.
        const CMonsterCodexEntry* entry = c < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(c)] : nullptr;
        if (!entry) {
            ShowStateRow(c, 0);
            ShowNumber(c, 0);
            ShowUnknown(c);
            DisableControl(CodexName("btn_tame", c));
            CodexTip(CodexName("lbl_avt_tips", c), false);
            continue;
        }
        const CMonsterInfo* info = entry->GetInfo();
        const int state = entry->GetState();
        const int32_t degree = entry->GetCount();
        // The requirement is taken as an unsigned 16-bit value, so it is never negative in the
        // comparisons below.
        const int32_t required = static_cast<uint16_t>(entry->GetInfoValueB());
        if (state == 0) {
            ShowUnknown(c);
            ShowNumber(c, 0);
        } else {
            m_cardNames[c] = info ? info->GetName() : std::string();
            ShowPips(c, degree, required);
            ShowModel(c, info);
            ShowNumber(c, entry->GetNumber());
            static const std::string kAdvanced = "高级怪兽需6名玩家共同游戏,才可开局游戏";
            CodexTip(CodexName("lbl_avt_tips", c), info && info->GetRank() == 2, &kAdvanced);
        }
        const bool owned = info && CodexOwnsKind(info->GetId());
        // Taming needs state 2 and enough degree: 5 for a kind the player already owns, otherwise
        // the full requirement. At degree 7 of 20 the button works for an owned kind but not for a
        // new one. A kind not owned also needs a name.
        EnableControl(CodexName("btn_tame", c), state == 2 && degree >= (owned ? 5 : required));
        m_needsName[c] = owned ? 0 : 1;
        char tip[32];
        // The degree is capped in the text, so 25 of 20 reads "20/20".
        std::snprintf(tip, sizeof tip, "%d/%d", std::min(degree, required), required);
        const std::string text = tip;
        CodexTip(CodexName("lbl_tamept_tips", c), state != 0, &text);
        ShowStateRow(c, state);
    }
    const int count = m_pCodex ? m_pCodex->Size() : 0;
    EnableControl("btn_pg_prev", first != 0);
    // The subtraction is signed, so a codex smaller than one page gives a negative bound and the
    // button stays disabled.
    EnableControl("btn_pg_next", first < count - kCards);
    if (m_bWindowWaits) {
        m_bWindowWaits = 0;
        EnableControl("win_ec", true);
    }
    if (m_pCodex) m_pCodex->NotifyNew();
}

// Repeats the bounds that ShowPage uses for enabling the buttons, then moves by one full page.
void CMonsterCodexPage::OnPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!CDlgBase::IsPress(code) || !source) return;
    const int count = m_pCodex ? m_pCodex->Size() : 0;
    if (source == FindControl("btn_pg_next") && m_nFirst < count - kCards) {
        const int32_t next = m_nFirst + kCards;
        ShowPage(next);
    } else if (source == FindControl("btn_pg_prev") && m_nFirst > 0) {
        const int32_t previous = m_nFirst - kCards;
        ShowPage(previous);
    }
}

void CMonsterCodexPage::OnTameClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!CDlgBase::IsPress(code) || !source) return;
    // The clicked card is found by comparing control pointers; its index counts within the page,
    // not the whole codex.
    for (int c = 0; c < kCards; ++c)
        if (source == FindControl(CodexName("btn_tame", c))) m_nSelected = c;
    if (m_needsName[m_nSelected]) {
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"))) edit->SetText("");
        ShowControl("namepet", true);
    } else {
        // A kind already owned needs no name, so the request goes out as if the question had been
        // answered with OK.
        OnTameConfirm(CNoticeDlg::ANSWER_OK);
    }
}

void CMonsterCodexPage::OnNameButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!CDlgBase::IsPress(code) || !source) return;
    if (source == FindControl("nameok")) {
        // A name the word filter would change is refused before anything is asked or sent.
        auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"));
        const std::string name = edit ? edit->GetText() : std::string();
        if (CWordFilter().FilterText(name.c_str()) != name) {
            info_page::Box(1, "伙伴名含有非法字符");
            return;
        }
        // The answer arrives later through a callback that captures this, hence the guard on
        // m_alive. The name box is only hidden, so its text is still there for OnTameConfirm to
        // send, or to show again after a refusal.
        if (CNoticeDlg* box = info_page::Box(3, "您是否要驯服该怪兽为您的宠物？"))
            box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnTameConfirm(answer); }));
        HideControl("namepet");
    } else if (source == FindControl("namecancel")) {
        HideControl("namepet");
        EnableControl("win_ec", true);
    }
}

// Sends the tame request for the selected card, or brings the name box back on any answer but OK.
// The entry is looked up again by position, and nothing is sent if the codex no longer has one
// there.
void CMonsterCodexPage::OnTameConfirm(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK) {
        ShowControl("namepet", true);
        return;
    }
    std::vector<CMonsterCodexEntry*> entries;
    if (m_pCodex) m_pCodex->List(entries, m_nFirst + m_nSelected, 1);
    CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
    if (!entries.empty() && hunt) {
        const auto number = static_cast<uint8_t>(entries.front()->GetNumber());
        auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"));
        // Remembers which kind of request was sent, because a redraw before the answer can change
        // m_needsName once the new pet is owned.
        m_nTameNamed = static_cast<int8_t>(m_needsName[m_nSelected]);
        if (m_needsName[m_nSelected])
            hunt->SendTameNamed(number, edit ? edit->GetText() : std::string());
        else
            hunt->SendTame(number);
    }
    EnableControl("win_ec", true);
}

void CMonsterCodexPage::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (id == kCodexUserInfoAck) {
        const CPlayerInfo* own = CodexOwn();
        ShowHuntPoints(own ? own->huntPoints : 0, kTopPoints);
    } else if (id == CMonsterHuntMgr::MSG_TAME_ACK) {
        CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
        // A value of -1 means no request was recorded, and the card's current flag decides the
        // wording instead. The record is cleared before the result is checked, so a failed attempt
        // does not affect the next answer.
        const bool named = m_nTameNamed >= 0 ? m_nTameNamed != 0 : m_needsName[m_nSelected] != 0;
        m_nTameNamed = -1;
        if (!hunt || hunt->GetLastResult() != 0) return;
        info_page::Box(1, named ? "您已成功驯服该怪兽，请去伙伴信息中查看吧！" : "该怪兽可携带时间已增加，请去伙伴栏中查看");
        // Success changes the codex data, so it is requested again; its answer redraws the cards.
        hunt->SendCodexRequest();
    } else if (id == CMonsterCodex::MSG_CODEX_ACK) {
        // Redraws the page the player is on, not the first one. After Open that is 0, and this
        // call also unlocks the waiting window.
        const int32_t first = m_nFirst;
        ShowPage(first);
    }
}
