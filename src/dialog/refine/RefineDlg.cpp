/*
 * Runs the alchemy dialog: a scrolling grid of recipes, tabs of owned materials and stones, and a
 * compose panel for one recipe. Create builds the screen hidden and asks the server for the list;
 * OnListAck loads it into m_book and shows the window. Picking a recipe unlocks the compose panel,
 * whose settings live in m_compose. Confirming a compose starts two timed animation phases driven
 * by Update, and the request goes out only when the second ends. OnAlchemyAck then adjusts the
 * counts in m_book and redraws from them. Buying stones is a separate exchange tracked by
 * m_stoneBuy.
 */
#include "dialog/refine/RefineDlg.h"

#include <algorithm>
#include <cstdio>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTipWindow.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/UIEffect.h"
#include "VogUIMgr.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/PurchaseRefusals.h"
#include "dialog/global/BannerPost.h"
#include "sound/SoundPlayer.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

constexpr uint32_t kRdEnoughColour = 0xFFFFFEC9, kRdEnoughShadow = 0xFF956301;
constexpr uint32_t kRdShortColour = 0xFFFFFFFF, kRdNoneColour = 0xFFB8B8B8, kRdGreyShadow = 0xFF858585;
constexpr uint32_t kRdEmptyRowColour = 0xFF929292;
// Each pair is text colour then shadow colour, indexed by material grade. FillRows clamps the
// grade to 2, so higher grades share the last pair.
const uint32_t kRdGradeColours[3][2] = {{0xFF7A902D, 0xFFE9FAC8}, {0xFFD54167, 0xFFFEFFB6}, {0xFF5836AE, 0xFFFFD0EE}};
const char* const kRdGroupFrames[3] = {"shicai", "peijian", "teshu"};
const char* const kRdProtectPictures[4] = {"wanbishi", "wanbishitou", "wanbishi2", "wanbishitou2"};
const char* const kRdNotEnough = "对不起您现有的素材量不够您所选的倍数，请继续收集";
// Limits the percentage shown to the player. CRefineCompose returns the figure uncapped, so code
// that displays it has to apply this limit itself.
constexpr int kRdCapShown = 99;

std::string RdN(const char* prefix, int n) { return prefix + std::to_string(n); }

std::string RdFormat(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The stone texts double their percent signs for a printf setter; shown plainly here.
std::string RdPlain(const char* text) {
    // Copies a character, then steps over the second sign of a pair, so "5%%" comes out as "5%".
    // Looking at p[1] stays in bounds because the loop stops at the terminator and p[0] is never
    // past it.
    std::string out;
    for (const char* p = text; *p; ++p) {
        out += *p;
        if (p[0] == '%' && p[1] == '%') ++p;
    }
    return out;
}

Ctl2D::CCtlLabel* RdLabel(const std::string& name) { return dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name)); }
Ctl2D::CCtl3StateButton* RdCheck(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
}

// A negative mode changes only the text and its colour; whatever shadow the label already had
// stays in force. A missing control, or one that is not a label, is skipped.
void RdColourLabel(const std::string& name, const std::string& text, uint32_t colour, uint32_t shadow, int mode) {
    if (Ctl2D::CCtlLabel* label = RdLabel(name)) {
        label->SetText(text);
        label->SetColor(colour);
        if (mode >= 0) {
            label->SetShadowMode(static_cast<uint32_t>(mode));
            label->m_dwShadowColor = shadow;
        }
    }
}

// The number at the end of the control's name within first..last, or -1.
int RdIndex(const CCtlElement* source, const char* prefix, int first, int last) {
    // Compares whole names, so "check12" is not mistaken for "check1". Callers rely on -1 for a
    // foreign or null source, and use ranges starting at 1 so that a result above 0 means a match.
    if (source == nullptr) return -1;
    for (int i = first; i <= last; ++i)
        if (source->GetName() == RdN(prefix, i)) return i;
    return -1;
}

// One frame of a picture set; nothing while the set is not loaded or too short.
void RdSetPicture(const std::string& name, const char* set, int frame) {
    // On an early return or a frame past the end the control keeps its old picture. Callers that
    // need a blank therefore set the empty picture first, as FillStonePanels does.
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(name));
    if (target == nullptr || g_pUIPicMgr == nullptr || frame < 0) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic(set, &frames);
    if (static_cast<size_t>(frame) < frames.size()) target->SetFrames({frames[static_cast<size_t>(frame)]});
}

// Slots 1-2, 3-4 and 5 draw from three different picture sets, so the same stone kind can look
// different from slot to slot.
const char* RdSlotSet(int slot) {
    return slot <= 2 ? "RefineDlg\\stonepic1.an" : slot <= 4 ? "RefineDlg\\stonepic2.an" : "RefineDlg\\stonepic3.an";
}

// A grid control's tooltip: the recipe item's name, its text shown only when there is one.
void RdItemTip(const std::string& name, const std::string& text) {
    Ctl2D::CCtlBase* control = FindControl(name);
    auto* tip = control ? dynamic_cast<Ctl2D::CCtlTipWindow*>(control->GetTip()) : nullptr;
    Ctl2D::CCtlLabel* label = tip ? tip->GetTextLabel() : nullptr;
    if (!label) return;
    label->SetText(text);
    label->Show(!text.empty());
}

// Gives an empty string when the catalogue is absent or does not list the item; RdItemTip then
// hides the tooltip's text.
std::string RdCatalogueName(uint32_t item) {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    CatalogStarItem found;
    return catalog && catalog->FindStarItem(item, found) ? std::string(found.name) : std::string();
}

// A damaged answer is dropped whole, with one log entry.
void RdDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CRefineDlg::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: too short or damaged");
}

void RdSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

}  // namespace

CRefineDlg::CRefineDlg() = default;

// The effects are started by this dialog in StartAnimation and Update, and closing can happen in
// the middle of either phase, so both are stopped here.
CRefineDlg::~CRefineDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    m_vortexEffect.Stop();
    m_flashEffect.Stop();
}

// With no own player yet the answer is false, so the female items are used. The result decides
// which gender's items ReadList builds into the recipes.
bool CRefineDlg::Male() const {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own != nullptr && own->gender == 1;
}

// Worn items are looked up on every call rather than remembered, so a change of equipment counts
// the next time a percentage is calculated.
bool CRefineDlg::Bonus() const {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own != nullptr && RefineBonusWorn(own->wornItems, CPlayerInfo::PART_SLOTS);
}

// Puts the controls into their starting state, binds the handlers and asks for the list. The
// window stays hidden until OnListAck has read a good list, so the player does not see empty
// counts meanwhile.
void CRefineDlg::Create() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, true);
    HideControl("win_refine");
    RdColourLabel("daojuname", "", 0xFFFF5858, 0xFFFFE4DA, 2);
    for (int i = 0; i < 4; ++i)
        if (CCtlBase* label = FindControl(RdN("cailiao_", i))) label->SetShadowMode(2);
    BindClick("dohecheng", this, &CRefineDlg::OnOpenCompose);
    DisableControl("dohecheng");
    BindClick("help", this, &CRefineDlg::OnHelp);
    HideControl("WinRefineHelp");
    BindClick("ButtonOK", this, &CRefineDlg::OnHelpOk);
    BindClick("closes", this, &CRefineDlg::OnClose);
    for (int t = 1; t <= 4; ++t) {
        BindClick(RdN("cailiao", t), this, &CRefineDlg::OnMaterialTab);
        if (auto* tab = RdCheck(RdN("cailiao", t))) tab->SetChecked(t == 1);
    }
    for (const char* frame : kRdGroupFrames) HideControl(frame);
    for (int r = 1; r <= kRows; ++r)
        if (Ctl2D::CCtlLabel* row = RdLabel(RdN("text", r))) {
            row->SetBold();
            row->SetText("");
        }
    for (int j = 1; j <= 3; ++j) {
        RdColourLabel(RdN("stonename", j), "", 0xFFDB6D3D, 0xFFFEFF99, 3);
        RdColourLabel(RdN("stonedes", j), "", 0xFF876200, 0, -1);
        RdColourLabel(RdN("stonemany", j), "", 0xFFFFFEC9, 0xFF956301, 2);
        RdColourLabel(RdN("stoneprice", j), "", 0xFFFFFEC9, 0xFF956301, 2);
        for (const char* bold : {"stonename", "stonedes"})
            if (Ctl2D::CCtlLabel* label = RdLabel(RdN(bold, j))) label->SetBold();
        BindClick(RdN("buy", j), this, &CRefineDlg::OnBuyStone);
    }
    if (auto* right = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollR"))) {
        // The dialog starts on tab 1, which OnListScroll does not scroll, so the bar begins with
        // no range.
        right->SetRange(0, 0);
        right->SetPageSize(10);
        right->AddPosListener(Ctl2D::MakeDelegate(this, &CRefineDlg::OnListScroll));
    }
    for (int i = 1; i <= kGridSlots; ++i) {
        BindClick(RdN("check", i), this, &CRefineDlg::OnRecipePick);
        for (const char* hidden : {"upBoard", "wenhao", "refineNew", "emptyBoard"}) HideControl(RdN(hidden, i));
    }
    if (auto* left = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollL"))) {
        // The last position still fills the whole grid: the top slot can go no further than
        // kRecipes - kGridSlots. The listener is added after the position is set, so this setup
        // cannot call OnRecipeScroll.
        left->SetRange(0, CRefineBook::kRecipes - kGridSlots);
        left->SetPageSize(kGridSlots);
        left->SetPos(0);
        left->AddPosListener(Ctl2D::MakeDelegate(this, &CRefineDlg::OnRecipeScroll));
    }
    HideControl("NoticeDlg");
    HideControl("win_refineWay");
    BindClick("refineClose", this, &CRefineDlg::OnCloseCompose);
    for (int s = 1; s <= CRefineBook::kSlots; ++s) {
        BindClick(RdN("lgou", s), this, &CRefineDlg::OnStoneArrow);
        BindClick(RdN("rgou", s), this, &CRefineDlg::OnStoneArrow);
    }
    BindClick("lgou6", this, &CRefineDlg::OnProtectArrow);
    BindClick("rgou6", this, &CRefineDlg::OnProtectArrow);
    for (const char* picture : kRdProtectPictures) HideControl(picture);
    ShowControl("wanbishiguan", true);
    BindClick("time2", this, &CRefineDlg::OnMultiplier);
    BindClick("time3", this, &CRefineDlg::OnMultiplier);
    BindClick("hhecheng", this, &CRefineDlg::OnCompose);
    HideControl("xuanwo");
    m_vortexEffect.Stop();
    m_flashEffect.Stop();
    for (int i = 1; i <= kGridSlots; ++i)
        if (auto* check = RdCheck(RdN("check", i))) check->SetChecked(false);
    m_nGridOffset = 0;
    SendToServer(plat::CMsg(MSG_OPEN_REQ), 0);
}

void CRefineDlg::OnClose(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}
void CRefineDlg::OnHelp(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) ShowControl("WinRefineHelp", true);
}
void CRefineDlg::OnHelpOk(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) HideControl("WinRefineHelp");
}

void CRefineDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_LIST_ACK: OnListAck(msg); break;
        case MSG_ALCHEMY_ACK: OnAlchemyAck(msg); break;
        case MSG_BUY_ACK: OnBuyAck(msg); break;
        default: break;
    }
}

// Turns a count out of 49 into a percentage and drops the fraction: 7 gives 14.28, so the bar
// stands at 14.
void CRefineDlg::SetProgressBar(uint8_t value) {
    const float step = 1.0f / 49.0f;
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("progress")))
        bar->SetPos(static_cast<int32_t>(static_cast<float>(value) * step * 100.0f));
}

// Gives 1-3 for the material groups, 4 for the stones, and 0 when no tab is ticked. The tick boxes
// themselves are the only record of the open tab.
int CRefineDlg::TickedTab() const {
    for (int t = 1; t <= 4; ++t)
        if (auto* tab = RdCheck(RdN("cailiao", t)); tab && tab->IsChecked()) return t;
    return 0;
}

// Draws one material group starting at its entry `from`: with from = 5, row 1 shows the sixth kind
// of the group. Rows are emptied first, so those past the end of the group stay blank, and a group
// outside 1-3 just clears the list, which the stone tab uses.
void CRefineDlg::FillRows(int group, int from) {
    for (int r = 1; r <= kRows; ++r) SetLabelText(RdN("text", r), "");
    if (group < 1 || group > 3) return;
    const std::vector<int>& kinds = m_book.Group(group);
    for (int r = 0; r < kRows && from + r < static_cast<int>(kinds.size()); ++r) {
        if (from + r < 0) continue;
        const CRefineMaterial& m = m_book.Material(kinds[static_cast<size_t>(from + r)]);
        const std::string text = m.name + "    X" + std::to_string(m.count);
        const auto& colours = kRdGradeColours[std::min<int>(m.grade, 2)];
        // Materials the player has none of are still listed, but in grey instead of their grade
        // colour.
        if (m.count == 0)
            RdColourLabel(RdN("text", r + 1), text, kRdEmptyRowColour, 0, -1);
        else
            RdColourLabel(RdN("text", r + 1), text, colours[0], colours[1], 2);
    }
}

void CRefineDlg::ShowStonePanels(bool show) {
    for (int j = 1; j <= 3; ++j)
        for (const char* name : {"stonedi", "stonename", "stonedes", "stonemany", "stoneprice", "showstone", "buy"})
            ShowControl(RdN(name, j), show);
}

// Fills three panels from the five stones, starting at m_nListOffset. The panels are blanked
// first, and those with no stone behind them stay blank: offset 2 shows stones 2, 3 and 4, while
// offset 4 would leave only the first panel filled. It sets contents only; ShowStonePanels decides
// whether they are visible.
void CRefineDlg::FillStonePanels() {
    for (int j = 0; j < 3; ++j) {
        const int n = j + 1;
        for (const char* name : {"stonename", "stonedes", "stonemany", "stoneprice"}) SetLabelText(RdN(name, n), "");
        RdSetPicture(RdN("showstone", n), "RefineDlg\\empty2.an", 0);
        if (j >= std::min(3, CRefineBook::kStones - m_nListOffset)) continue;
        const int stone = m_nListOffset + j;
        const RefineStone& info = CRefineBook::StoneInfo(stone);
        SetLabelText(RdN("stonename", n), m_book.StoneRecord(stone).name);
        SetLabelText(RdN("stonedes", n), RdPlain(info.description));
        SetLabelText(RdN("stonemany", n), std::to_string(m_book.StoneRecord(stone).count));
        RdSetPicture(RdN("showstone", n), "RefineDlg\\stonetype.an", stone);
        SetLabelText(RdN("stoneprice", n), std::to_string(info.price) + "M");
    }
}

void CRefineDlg::SetGridNames() {
    for (int i = 1; i <= kGridSlots; ++i) SetLabelText(RdN("daojuname", i), "");
    for (int i = 0; i < std::min(kGridSlots, CRefineBook::kRecipes - m_nGridOffset); ++i)
        SetLabelText(RdN("daojuname", i + 1), m_book.Recipe(m_nGridOffset + i).name);
}

// Slot 0 is the large preview of the picked recipe, and slots from 1 up are the grid. The function
// only shows controls, so callers must first hide both the viewer and its placeholder, or the two
// could overlap. The recipe's flags must be up to date, because they decide which one appears.
void CRefineDlg::ShowItem(const std::string& viewer, int slot, int recipe) {
    const CRefineRecipe& r = m_book.Recipe(recipe);
    const uint32_t male = CRefineBook::MaleItem(recipe);
    const bool owned = r.someOwned || r.allEnough;
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(viewer));
    // A male item number above 100000 is shown as the male version whatever the player's gender;
    // otherwise the item built for the player's own gender is used.
    if (owned && male > 100000) {
        if (view) view->ShowItem(static_cast<int32_t>(male), 1);
        ShowControl(viewer, true);
        m_shownItems[static_cast<size_t>(slot)] = static_cast<int32_t>(male);
    } else if (owned) {
        if (view) view->ShowItem(static_cast<int32_t>(r.item), Male() ? 1 : 0);
        ShowControl(viewer, true);
        m_shownItems[static_cast<size_t>(slot)] = static_cast<int32_t>(r.item);
    } else {
        // Nothing is owned towards this recipe, so its item is not revealed: 0 is recorded for the
        // slot and the placeholder is shown.
        m_shownItems[static_cast<size_t>(slot)] = 0;
        ShowControl(slot == 0 ? std::string("showpicwenhao") : RdN("wenhao", slot), true);
    }
}

void CRefineDlg::RefreshGrid() {
    for (int i = 0; i < std::min(kGridSlots, CRefineBook::kRecipes - m_nGridOffset); ++i) {
        const int n = i + 1, recipe = m_nGridOffset + i;
        for (const char* hidden : {"picshow", "wenhao", "refineNew"}) HideControl(RdN(hidden, n));
        ShowItem(RdN("picshow", n), n, recipe);
        const CRefineRecipe& r = m_book.Recipe(recipe);
        // Marks a recipe that is started but not complete. With 2 of 5 needed pieces it gets
        // upBoard; a recipe with nothing owned and one with everything both get emptyBoard.
        const bool some = r.someOwned && !r.allEnough;
        ShowControl(RdN("upBoard", n), some);
        ShowControl(RdN("emptyBoard", n), !some);
        const std::string name = RdCatalogueName(r.item);
        for (const char* control : {"picshow", "wenhao", "upBoard", "emptyBoard"}) RdItemTip(RdN(control, n), name);
    }
}

// Resets the view to tab 1 and redraws everything from the new list. A short list leaves m_book
// untouched, so the early return keeps the old contents consistent with what is on screen.
void CRefineDlg::OnListAck(plat::CMsg& msg) {
    if (!m_book.ReadList(msg, Male())) return RdDamaged(msg);
    m_bHaveList = true;
    // The recipes may have changed, so composing stays locked until OnRecipePick has checked one
    // against the new counts.
    DisableControl("dohecheng");
    for (const char* frame : kRdGroupFrames) HideControl(frame);
    ShowControl("shicai", true);
    for (int t = 1; t <= 4; ++t)
        if (auto* tab = RdCheck(RdN("cailiao", t))) tab->SetChecked(t == 1);
    SetProgressBar(m_book.GetProgress());
    ShowControlRange("text", 1, kRows, true);
    ShowControlRange("dikuang", 1, kRows, true);
    FillRows(1, 0);
    SetGridNames();
    ShowControl("win_refine", true);
    ShowStonePanels(false);
    for (const char* picture : kRdProtectPictures) HideControl(picture);
    FillStonePanels();
    RefreshGrid();
    HideControl("showpic");
    HideControl("showpicwenhao");
}

// Makes the four tick boxes behave as one choice and swaps the right-hand side between text rows
// for tabs 1-3 and stone panels for tab 4.
void CRefineDlg::OnMaterialTab(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int tab = RdIndex(source, "cailiao", 1, 4);
    if (tab < 0) return;
    auto* right = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollR"));
    if (right) {
        right->SetRange(0, 0);
        right->SetPageSize(10);
        right->SetPos(0);
    }
    ShowControlRange("text", 1, kRows, true);
    ShowControlRange("dikuang", 1, kRows, true);
    ShowStonePanels(false);
    for (const char* picture : kRdProtectPictures) HideControl(picture);
    for (int t = 1; t <= 4; ++t)
        if (auto* check = RdCheck(RdN("cailiao", t))) check->SetChecked(t == tab);
    for (const char* frame : kRdGroupFrames) HideControl(frame);
    if (tab <= 3) {
        ShowControl(kRdGroupFrames[tab - 1], true);
        FillRows(tab, 0);
        return;
    }
    FillRows(0, 0);
    if (right) {
        // Five stones in three panels leave two further positions, so the range is 0 to 2. A
        // change to kStones or to the number of panels must be matched here.
        right->SetRange(0, 2);
        right->SetPageSize(3);
        right->SetPos(0);
    }
    HideControlRange("text", 1, kRows);
    HideControlRange("dikuang", 1, kRows);
    ShowStonePanels(true);
    FillStonePanels();
}

// m_nListOffset serves both the material rows and the stone panels, and OnBuyStone uses it to work
// out which stone a button means. Tab 1 ignores scrolling, and tab 2 redraws only when it has more
// kinds than rows.
void CRefineDlg::OnListScroll(CCtlElement*, int32_t position) {
    m_nListOffset = std::clamp(position, 0, 43);
    const int tab = TickedTab();
    if (tab == 2 && m_book.Group(2).size() > kRows) FillRows(2, m_nListOffset);
    if (tab == 3) FillRows(3, m_nListOffset);
    if (tab == 4) FillStonePanels();
}

void CRefineDlg::OnRecipeScroll(CCtlElement*, int32_t position) {
    // The clamp keeps each grid slot on an existing recipe. When the position has not changed,
    // returning here keeps the player's tick and the details shown.
    const int p = std::clamp(position, 0, CRefineBook::kRecipes - kGridSlots);
    if (p == m_nGridOffset) return;
    // A tick belongs to a slot, not to a recipe, so after scrolling it would point at a different
    // one. The tick, the details and the compose button are all cleared, and the player has to
    // pick again.
    DisableControl("dohecheng");
    m_nGridOffset = p;
    SetGridNames();
    for (int i = 1; i <= kGridSlots; ++i)
        if (auto* check = RdCheck(RdN("check", i))) check->SetChecked(false);
    SetLabelText("daojuname", "");
    for (int i = 0; i < 4; ++i) SetLabelText(RdN("cailiao_", i), "");
    for (int i = 1; i <= kGridSlots; ++i) RdSetPicture(RdN("picshow", i), "RefineDlg\\empty2.an", 0);
    RefreshGrid();
    HideControl("showpic");
    HideControl("showpicwenhao");
}

// Lists up to four materials as owned/needed, one per label. For a need of 3, owning 3 uses the
// "enough" colours, owning 1 shows "1/3" in white, and owning none is grey. It reads counts
// directly from the book, not the recipe flags.
void CRefineDlg::ShowRecipeDetail(int recipe) {
    for (int i = 0; i < 4; ++i) SetLabelText(RdN("cailiao_", i), "");
    const CRefineRecipe& r = m_book.Recipe(recipe);
    SetLabelText("daojuname", r.name);
    for (size_t j = 0; j < r.requirements.size() && j < 4; ++j) {
        const CRefineMaterial& need = r.requirements[j];
        const int owned = m_book.Material(need.kind).count;
        const std::string name = RdN("cailiao_", static_cast<int>(j));
        const std::string text = need.name + RdFormat("%d/%d", owned, need.count);
        if (owned >= need.count)
            RdColourLabel(name, text, kRdEnoughColour, kRdEnoughShadow, 2);
        else
            RdColourLabel(name, text, owned == 0 ? kRdNoneColour : kRdShortColour, kRdGreyShadow, 2);
    }
}

void CRefineDlg::OnRecipePick(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int slot = RdIndex(source, "check", 1, kGridSlots);
    // Slot 1 stands for the recipe at m_nGridOffset, hence the minus one: offset 10 and slot 3
    // mean recipe 12.
    if (slot < 0 || m_nGridOffset + slot - 1 >= CRefineBook::kRecipes) return;
    for (int i = 1; i <= kGridSlots; ++i)
        if (auto* check = RdCheck(RdN("check", i))) check->SetChecked(i == slot);
    m_nSelectedSlot = slot - 1;
    const int recipe = SelectedRecipe();
    ShowRecipeDetail(recipe);
    // Must come before the button and the preview are set, since both read the flags this
    // refreshes.
    m_book.UpdateRecipeFlags(recipe);
    EnableControl("dohecheng", m_book.Recipe(recipe).allEnough != 0);
    HideControl("showpic");
    HideControl("showpicwenhao");
    ShowItem("showpic", 0, recipe);
}

// Only the displayed number is capped. m_nPercent keeps the full value here because OnCompose
// derives its second figure from it.
void CRefineDlg::ShowPercentage(int32_t percent) {
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("numper")))
        number->SetNumber(std::min(percent, kRdCapShown));
    else
        SetLabelText("numper", std::to_string(std::min(percent, kRdCapShown)));
}

void CRefineDlg::SetStonePictures(int slot) {
    // The slot's kind is used directly as the frame number, so the order of frames in both picture
    // sets has to follow the stone kinds.
    const int kind = m_compose.SlotKind(slot);
    RdSetPicture(RdN("stone", slot), "RefineDlg\\baoshilevel.an", kind);
    RdSetPicture(RdN("baoshi", slot), RdSlotSet(slot), kind);
}

// Opens the compose panel for the ticked recipe with a fresh state. m_compose.Open has to run
// before the slots are drawn, because SetStonePictures reads their kinds from it.
void CRefineDlg::OnOpenCompose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    for (int i = 1; i <= kGridSlots; ++i)
        if (auto* check = RdCheck(RdN("check", i)); check && check->IsChecked()) m_nSelectedSlot = i - 1;
    const int recipe = SelectedRecipe();
    m_compose.Open(recipe);
    m_nProtectToggle = 0;
    for (const char* picture : kRdProtectPictures) HideControl(picture);
    ShowControl("wanbishiguan", true);
    // While the compose panel is up the main window is locked, so the recipe cannot be changed
    // underneath it. OnCloseCompose and OnAlchemyAck unlock it again.
    DisableControl("win_refine");
    ShowControl("win_refineWay", true);
    EnableControl("win_refineWay", true);
    const CRefineRecipe& r = m_book.Recipe(recipe);
    for (int i = 1; i <= 4; ++i) SetLabelText(RdN("ditem", i), "");
    for (size_t j = 0; j < r.requirements.size() && j < 4; ++j)
        SetLabelText(RdN("ditem", static_cast<int>(j) + 1),
                     r.requirements[j].name + " X" + std::to_string(r.requirements[j].count));
    // Open goes back to single materials, so both boxes are unticked to agree with it.
    for (const char* name : {"time2", "time3"})
        if (auto* check = RdCheck(name)) check->SetChecked(false);
    for (int s = 1; s <= CRefineBook::kSlots; ++s) SetStonePictures(s);
    m_nPercent = CRefineCompose::OpeningPercentage(CRefineBook::BaseRate(recipe), Bonus());
    ShowPercentage(m_nPercent);
    OpenNoticeBox(1, "目前" + r.name + "合成成功率为" + std::to_string(std::min(m_nPercent, kRdCapShown)) + "%," +
                         "使用界面下方炼金石可提高合成成功率");
}

void CRefineDlg::OnCloseCompose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("win_refineWay");
    EnableControl("win_refine", true);
}

void CRefineDlg::OnStoneArrow(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int left = RdIndex(source, "lgou", 1, CRefineBook::kSlots);
    const int right = RdIndex(source, "rgou", 1, CRefineBook::kSlots);
    const int slot = left > 0 ? left : right;
    if (slot < 0) return;
    // When no stone can go into the slot, the player gets a notice and the pictures and percentage
    // are left as they were.
    if (m_compose.StepSlot(slot, right > 0, m_book) == CRefineCompose::STEP_NO_STONE) {
        OpenNoticeBox(1, CRefineCompose::NoStoneText(slot));
        return;
    }
    SetStonePictures(slot);
    // The percentage is worked out afresh from the recipe's base rate each time, so stepping a
    // slot back and forth cannot build up an error.
    m_nPercent = m_compose.Percentage(CRefineBook::BaseRate(m_compose.Recipe()), Bonus());
    ShowPercentage(m_nPercent);
}

void CRefineDlg::OnProtectArrow(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    std::string refusal;
    if (!m_compose.StepProtection(source->GetName() == "rgou6", m_book, refusal)) {
        OpenNoticeBox(1, refusal);
        return;
    }
    // Clears the pictures of all protection states before showing those of the new one: 1 and 2
    // have a pair each, and any other value shows the empty holder.
    for (const char* picture : kRdProtectPictures) HideControl(picture);
    HideControl("wanbishiguan");
    switch (m_compose.Protection()) {
        case 1:
            ShowControl("wanbishi", true);
            ShowControl("wanbishitou", true);
            OpenNoticeBox(1, "装备完璧石后，您的所有炼金石在炼金失败后都将被保留");
            break;
        case 2:
            ShowControl("wanbishi2", true);
            ShowControl("wanbishitou2", true);
            OpenNoticeBox(1, "装备保留石后，合成失败将不扣除相关素材");
            break;
        default: ShowControl("wanbishiguan", true); break;
    }
}

void CRefineDlg::OnMultiplier(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    auto* two = RdCheck("time2");
    auto* three = RdCheck("time3");
    const bool clickedTwo = source->GetName() == "time2";
    Ctl2D::CCtl3StateButton* clicked = clickedTwo ? two : three;
    Ctl2D::CCtl3StateButton* other = clickedTwo ? three : two;
    // The other box is cleared only if the clicked one is now ticked, so at most one of the two
    // stays on. Clicking a ticked box off leaves neither, which means single materials.
    if (clicked && clicked->IsChecked() && other) other->SetChecked(false);
    // The stored value is one less than the real factor: time2 gives 1, time3 gives 2, neither
    // gives 0. Code that needs the factor adds 1, so with time3 a requirement of 4 is shown as
    // X12.
    const uint8_t multiplier = two && two->IsChecked() ? 1 : three && three->IsChecked() ? 2 : 0;
    m_compose.SetMultiplier(multiplier);
    if (multiplier != 0)
        OpenNoticeBox(1, "您将使用" + std::to_string(multiplier + 1) + "倍素材来提高合成成功率");
    const CRefineRecipe& r = m_book.Recipe(m_compose.Recipe());
    for (int i = 1; i <= 4; ++i) SetLabelText(RdN("ditem", i), "");
    for (size_t j = 0; j < r.requirements.size() && j < 4; ++j)
        SetLabelText(RdN("ditem", static_cast<int>(j) + 1),
                     r.requirements[j].name + " X" + std::to_string(r.requirements[j].count * (multiplier + 1)));
    m_nPercent = m_compose.Percentage(CRefineBook::BaseRate(m_compose.Recipe()), Bonus());
    ShowPercentage(m_nPercent);
}

void CRefineDlg::OnCompose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const int recipe = m_compose.Recipe();
    // Checked before asking, so the player is not offered a confirmation for materials that are
    // not there.
    if (!m_book.EnoughForMultiple(recipe, m_compose.Multiplier() + 1)) {
        OpenNoticeBox(1, kRdNotEnough);
        return;
    }
    // Taken before the cap, because the second figure is a fifth of the full value: 120 gives 99%
    // for the smaller reward and 24% for the larger, where a fifth of 99 would give only 19%.
    const int32_t uncapped = m_nPercent;
    m_nPercent = std::min(m_nPercent, kRdCapShown);
    const bool pieces = CRefineBook::CountsPieces(recipe);
    char first[128], second[128];
    std::snprintf(first, sizeof first, pieces ? "该道具您拥有5个的成功率为%d%%,\n" : "该道具您拥有7天的成功率为%d%%,\n",
                  m_nPercent);
    std::snprintf(second, sizeof second,
                  pieces ? "该道具您拥有10个的成功率为%d%%,\n" : "该道具您拥有30天的成功率为%d%%,\n", uncapped / 5);
    CNoticeDlg* box = OpenNoticeBox(6, std::string(first) + second + "您确定合成吗？");
    // The callback holds a plain pointer to this dialog and runs later, so it is wrapped with
    // m_alive instead of being added bare.
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnComposeAnswer(answer); }));
}

// Stones are first checked here, and materials are checked again because time has passed while the
// box was open. Passing both starts the animation; nothing is sent to the server yet.
void CRefineDlg::OnComposeAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_YES) return;
    const int missing = m_compose.MissingStone(m_book);
    if (missing >= 0) {
        OpenNoticeBox(1, "你的" + m_book.StoneRecord(missing).name + "不够");
        return;
    }
    if (!m_book.EnoughForMultiple(m_compose.Recipe(), m_compose.Multiplier() + 1)) {
        OpenNoticeBox(1, kRdNotEnough);
        return;
    }
    StartAnimation();
}

void CRefineDlg::StartAnimation() {
    RdSound(335);
    ShowControl("xuanwo", true);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        if (CUIEffect* fade = ui->FindAnimation("AlphaShowTimeLean")) fade->Restart();
        if (auto* spin = dynamic_cast<CEftCircumgyrate*>(ui->FindAnimation("Cirwin"))) spin->Start();
    }
    const float position[3] = {8, 55, 20}, rotation[3] = {0, 0, 0}, scale[3] = {50, 50, 50};
    m_vortexEffect.PlayAt(196, position, rotation, scale, 2, 2);
    m_dwPhaseOne = LocalTimeNow();
    m_bPhaseOne = true;
    // The request is built from m_compose only when the animation ends, so the panel is locked to
    // keep stones, protection and multiplier as they were checked. OnAlchemyAck unlocks it.
    DisableControl("win_refineWay");
}

// Moves the compose sequence along: when phase one has run its time the vortex gives way to the
// flash, and when phase two has run its time the request is sent. Each flag is cleared as its
// phase ends, so a confirmed compose sends one request.
void CRefineDlg::Update() {
    m_stoneBuy.Update();
    const uint32_t now = LocalTimeNow();
    if (m_bPhaseOne && now - m_dwPhaseOne >= kPhaseOneMs) {
        HideControl("xuanwo");
        if (CVogUIMgr* ui = CVogUIMgr::Instance())
            if (CUIEffect* spin = ui->FindAnimation("Cirwin")) spin->Stop();
        m_vortexEffect.Stop();
        const float position[3] = {10, 45, 20}, rotation[3] = {0, 0, 0}, scale[3] = {40, 40, 40};
        m_flashEffect.PlayAt(186, position, rotation, scale, 2, 2);
        m_dwPhaseTwo = now;
        m_bPhaseTwo = true;
        RdSound(333);
        m_bPhaseOne = false;
    }
    if (m_bPhaseTwo && now - m_dwPhaseTwo >= kPhaseTwoMs) {
        m_flashEffect.Stop();
        const int recipe = m_compose.Recipe();
        plat::CMsg msg(MSG_ALCHEMY_REQ);
        // The types fix the layout: a 32-bit item, then six single bytes for three stone counts,
        // protection, multiplier and recipe. The recipe needs its cast to go out as one byte, and
        // the multiplier is sent as 0-2, not as the factor.
        msg << m_book.Recipe(recipe).item << m_compose.StoneCount(0) << m_compose.StoneCount(1)
            << m_compose.StoneCount(2) << m_compose.Protection() << m_compose.Multiplier()
            << static_cast<uint8_t>(recipe);
        SendToServer(msg, 0);
        m_bPhaseTwo = false;
    }
}

// Handles the server's verdict. Results 0 and 5 change the counts and redraw; 6, 10 and 11 only
// explain what was short. Local counts are not touched until this answer arrives.
void CRefineDlg::OnAlchemyAck(plat::CMsg& msg) {
    int32_t result = -1;
    uint8_t recipe = 0, outcome = 0, progress = 0;
    // The four fields are read in the order sent and tested once afterwards, so nothing is acted
    // on from a partly read message.
    CMsgReadU32(msg, result);
    CMsgReadU8(msg, recipe);
    CMsgReadU8(msg, outcome);
    CMsgReadU8(msg, progress);
    if (msg.IsBad()) return RdDamaged(msg);
    // A recipe the book does not have is the server's fault: the counts are left alone.
    const bool known = recipe < CRefineBook::kRecipes;
    if (result == 0 && known) {
        RdSound(333);
        // 255 keeps the bar as it is; the value itself is kept as the server sent it.
        m_book.SetProgress(progress);
        if (progress != 255) SetProgressBar(progress);
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            if (CNoticeDlg* box = ui->MessageBox(19, 0, 0, false)) {
                box->SetLianjinAward(static_cast<int32_t>(m_book.Recipe(recipe).item), m_book.Recipe(recipe).name, outcome,
                                     recipe);
                box->AddResultCallback(MakeGuardedAnswer(m_alive, [](int) {
                    HideControl("win_refineWay");
                    ShowControl("win_refine", true);
                }));
            }
        }
        SendToServer(plat::CMsg(MSG_BALANCE_REQ), 1);
    } else if (result == 5 && known) {
        // Indexed by the protection in use: 0 for none, 1 when the stones are kept, 2 when the
        // materials are kept.
        static const char* const kFailures[] = {"很抱歉炼金失败了，请您继续努力哦",
                                                "很抱歉您合成失败，但您装备了完璧石故不扣除您装备的炼金石",
                                                "很抱歉您合成失败，但您装备了保留石故不扣除您的素材"};
        RdSound(334);
        CNoticeDlg* box = OpenNoticeBox(1, kFailures[std::min<int>(m_compose.Protection(), 2)]);
        if (box)
            box->AddResultCallback(MakeGuardedAnswer(m_alive, [](int) {
                HideControl("win_refineWay");
                ShowControl("win_refine", true);
            }));
    } else if (result == 6) {
        OpenNoticeBox(1, "材料不够");
    } else if (result == 10) {
        OpenNoticeBox(1, "所选石头不够");
    } else if (result == 11) {
        OpenNoticeBox(1, "神奇石头不够");
    }
    if ((result == 0 || result == 5) && known) {
        // The order matters: the counts change first, the flags are recalculated from them, and
        // only then does RefreshGrid read the flags. Drawing earlier would show the state before
        // the compose.
        m_compose.ApplyAnswer(result, recipe, m_book);
        m_book.UpdateAllFlags();
        RefreshGrid();
        // The materials just used may no longer be enough, so the recipe must be picked again
        // before the panel can be reopened.
        DisableControl("dohecheng");
        ShowRecipeDetail(recipe);
        // Short rows are grey-shadowed like the picked recipe's, never white.
        const CRefineRecipe& r = m_book.Recipe(recipe);
        for (size_t j = 0; j < r.requirements.size() && j < 4; ++j) {
            const int owned = m_book.Material(r.requirements[j].kind).count;
            if (owned < r.requirements[j].count)
                if (Ctl2D::CCtlLabel* label = RdLabel(RdN("cailiao_", static_cast<int>(j)))) label->SetColor(kRdNoneColour);
        }
        const int tab = TickedTab();
        // Tab 1 does not scroll and is redrawn from its start; tabs 2 and 3 keep the player's
        // position.
        if (tab >= 1 && tab <= 3) FillRows(tab, tab == 1 ? 0 : m_nListOffset);
        if (tab == 4) FillStonePanels();
    }
    // Runs for refusals and unknown results as well, because StartAnimation and OnOpenCompose
    // locked these windows and the player must be able to go on.
    EnableControl("win_refineWay", true);
    EnableControl("win_refine", true);
}

void CRefineDlg::OnBuyStone(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int panel = RdIndex(source, "buy", 1, 3);
    if (panel < 0) return;
    // Follows the same mapping as FillStonePanels: at offset 2 the button of panel 2 means stone
    // 3. The check below ignores a panel with no stone behind it.
    const int stone = m_nListOffset + panel - 1;
    if (stone >= CRefineBook::kStones) return;
    m_nPurchasePanel = panel - 1;
    CNoticeDlg* box = OpenNoticeBox(6, "您确定要购买" + m_book.StoneRecord(stone).name + "吗？");
    if (box == nullptr) return;
    // Copied now and captured by value, so scrolling the list before answering cannot change which
    // stone is bought.
    const uint32_t shopItem = CRefineBook::StoneInfo(stone).shopItem;
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, shopItem](int answer) {
        if (answer != CNoticeDlg::ANSWER_YES) return;
        plat::CMsg msg(MSG_BUY_REQ);
        msg << shopItem << uint8_t{0} << uint8_t{0} << uint32_t{0};
        // Sending through m_stoneBuy is what lets OnBuyAck tell this purchase from one made on
        // another screen.
        m_stoneBuy.Send(shopItem, msg, 1);
    }));
}

void CRefineDlg::OnBuyAck(plat::CMsg& msg) {
    // Other screens buy too: only the answer to this dialog's own purchase is taken.
    if (!m_stoneBuy.TakeAnswer()) return;
    int32_t result = -1;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return RdDamaged(msg);
    if (result != 0) {
        const std::string text = PurchaseRefusalText(result);
        OpenNoticeBox(1, text.empty() ? "未知错误" : text);
        return;
    }
    // These two fields are read only after a result of 0, which is why damage is tested a second
    // time. The first is of no use here but has to be read to reach the item.
    uint32_t skipped = 0, item = 0;
    CMsgReadU32(msg, skipped);
    CMsgReadU32(msg, item);
    if (msg.IsBad()) return RdDamaged(msg);
    // Finds the stone by the item the server names, not by the panel that was clicked, so the list
    // may have scrolled in the meantime. An item that is none of the five stones changes nothing.
    for (int stone = 0; stone < CRefineBook::kStones; ++stone) {
        if (CRefineBook::StoneInfo(stone).shopItem != item) continue;
        CRefineMaterial& record = m_book.StoneRecord(stone);
        OpenNoticeBox(1, "购买 " + record.name + "成功");
        SendToServer(plat::CMsg(MSG_BALANCE_REQ), 1);
        // The count is a single byte, so adding to 255 would wrap to 0 and the player would seem
        // to own none.
        if (record.count < 255) ++record.count;
        FillStonePanels();
        return;
    }
}
