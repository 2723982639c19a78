/*
 * Runs the family shop screen, where the catalogue is browsed by section and page, looks are
 * previewed and several ways out start. Initialize copies the catalogue, draws the first section
 * and asks the server what the family owns; the two ownership answers mark rows in that copy and
 * redraw. Drawing goes from ShowSection or ShowPage through ClearSlots and FillSlot to
 * RefreshPictures and ApplyBuyRules, and that order matters because the later steps only switch
 * buy buttons off. The ways out go through LeaveFor, which starts the closing effects, and
 * OnTransitionEnd then requests the next state.
 */
#include "state/family/StateFamilyShop.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/ActiveDegree.h"
#include "dialog/DialogControls.h"
#include "dialog/global/EventInquiresDlg.h"
#include "state/family/FamilyCenterControls.h"
#include "state/social/SocialHost.h"
#include "state/social/SocialHouseReplies.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"

namespace {

// Prepare loads these sets and Leave unloads them by their literal names, so a set added here
// needs its own unload there.
constexpr const char* kFsPictureSets[] = {"FamilyShop\\", "DodozCallDlg\\"};
// The arrays sized kSections are indexed from 0 while m_nSection counts from 1, so lookups by the
// current section subtract one.
constexpr const char* kFsTabs[CStateFamilyShop::kSections] = {"CBSignIn_InFS",  "CBMessageBoard_InFS", "CBAffiche_InFS",
                                                              "CBClock_InFS",   "CBCashBox_InFS",      "CBProp_InFS"};
constexpr const char* kFsMarks[CStateFamilyShop::kSections] = {"LBSnSignIn_", "LBSnMesBd_",   "LBSnAffiche_",
                                                               "LBSnClock_",  "LBSnCashBox_", "LBSnProp_"};
// The last section, the props, has no label here and no preview, which is why ChooseItem leaves
// section 6 out.
constexpr const char* kFsChosenLabels[5] = {"LBSignIn", "LBMessageBoard", "LBAffiche", "LBClock", "LBCashBox"};
// The preview's labels of sections 1 to 5 and how many looks each has.
constexpr const char* kFsPreview[5] = {"LBFamCheckIn", "LBFamBBS", "LBAffiche", "LBClock", "LBFamFortune"};
// The picture labels are numbered from 1, so a chosen item index i shows label i + 1 and must stay
// below this limit.
constexpr int kFsPreviewLooks[5] = {4, 4, 2, 2, 2};
constexpr const char* kFsEntry[] = {"tranwinComeUp", "tranwinComeLeft", "tranwinComeRight"};
constexpr const char* kFsExit[] = {"tranwinLeaveUp", "tranwinLeaveLeft", "tranwinLeaveRight"};
// OnMessage takes the matching answers under the next higher ids: 7588, 7590 and 7546.
constexpr uint16_t kFsShopSetReq = 7587, kFsShopInfoReq = 7589, kFsDetailReq = 7545;
// Upper limit for an entry count read from a message, checked before the reading loop starts: 4096
// is accepted, 4097 drops the whole list.
constexpr int32_t kFsMaxEntries = 4096;

// Deleting null does nothing in C++, so callers pass the dialog pointer without testing it.
void FsDeleteDialog(CDlgBase* dialog) { delete dialog; }

std::string FsName(const char* prefix, int i) { return prefix + std::to_string(i); }

// Looked up by name on each call instead of being kept; the result is null when the control is
// missing or of another type, and callers must test for that.
Ctl2D::CCtlScrollBar* FsScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("FamilyShop_scroll")); }

void FsNumber(const char* name, int64_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) {
        label->SetText(std::to_string(value));
        label->SetColor(0xFF000000u);
    }
}

// The buttons' sounds by role: a hover sound on the ways out, the preview and the pay and mail
// buttons; no click sound on the buy buttons and the hall buttons; the tabs, the choose buttons and
// the payer buttons keep the sounds a button is built with (no hover sound, a click sound).
void FsButtonSounds() {
    static constexpr const char* kHover[] = {"leaveFamilyShopBn", "previewBn",     "Go2FamCenter",  "Go2MyFam",
                                             "sawPre",            "familyhouse",   "familyrank",    "familywedding",
                                             "confirmPay",        "cancelPay",     "confirmSendFM", "cancelSendFM",
                                             "leaveSendFM"};
    static constexpr const char* kSilent[] = {"familyhouse", "familyrank", "familywedding"};
    std::vector<std::string> buttons(std::begin(kHover), std::end(kHover));
    buttons.insert(buttons.end(), std::begin(kFsTabs), std::end(kFsTabs));
    for (int slot = 1; slot <= CStateFamilyShop::kSlots; ++slot) {
        buttons.push_back(FsName("CBChoseElem_", slot));
        buttons.push_back(FsName("buynormal_", slot));
    }
    buttons.insert(buttons.end(), {"payment", "payClose"});
    auto listed = [](const auto& names, const std::string& name) {
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    };
    for (const std::string& name : buttons) {
        auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name));
        if (!button) continue;
        // A button named in both tables, such as "familyhouse", gets the hover sound but no click
        // sound.
        button->m_bHoverSoundOn = listed(kHover, name) ? 1 : 0;
        // The || binds tighter than the ?:, so either condition alone silences the click. rfind
        // with position 0 tests only the start of the name, which makes it a prefix check covering
        // every buy button.
        button->m_bCommandSoundOn = listed(kSilent, name) || name.rfind("buynormal_", 0) == 0 ? 0 : 1;
    }
}

// The leave handler of the love-house replies: the shop lends no lists.
class CFamilyShopSocialHost final : public ISocialHost {
public:
    // Only a reference is stored, so the host can be built while the shop itself is still under
    // construction; the shop must outlive it, which holds because the shop owns the host.
    explicit CFamilyShopSocialHost(CStateFamilyShop& shop) : m_shop(shop) {}
    SocialForm Form() const override { return SocialForm::Lobby; }
    Ctl2D::CCtlReportList* PlayerList(SocialList) const override { return nullptr; }
    void LeaveForLoveHouse(bool) override { m_shop.LeaveForLoveHouse(); }
    // The hall the way leads through asks for the guide task itself.
    bool GuidesAfterHouseEntry() const override { return false; }

private:
    CStateFamilyShop& m_shop;
};

}  // namespace

// The replies object is built from *m_socialHost, so the host has to be initialised first. Members
// initialise in the order of their declaration in the class, not in the order of this list.
CStateFamilyShop::CStateFamilyShop()
    : m_socialHost(std::make_unique<CFamilyShopSocialHost>(*this)),
      m_houseReplies(std::make_unique<CSocialHouseReplies>(*m_socialHost)) {
    ShowSmallLoadingPicture();
}

CStateFamilyShop::~CStateFamilyShop() {
    // Counterpart of SetReplyFlag(false) in Initialize; without it the flag would stay cleared
    // after this screen is gone.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(true);
    FsDeleteDialog(m_pStateDlg);
    m_pStateDlg = nullptr;
}

const CPlayerInfo* CStateFamilyShop::Own() const { return FcOwnPlayer(); }

bool CStateFamilyShop::OwnIsFormal() const { return FcOwnIsFormal(); }

uint8_t CStateFamilyShop::OwnDuty() const {
    const CPlayerInfo* own = Own();
    return own ? own->familyByteA : 0;
}

// UINT32_MAX in m_dwExtra stands for no amount and reads as 0, so it is not shown as 4294967295
// coins.
uint32_t CStateFamilyShop::Vault() const {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    if (!family || family->m_ownFamily.m_dwExtra == UINT32_MAX) return 0;
    return family->m_ownFamily.m_dwExtra;
}

// The scroll bar's position is the page number itself, not an item index. Without a scroll bar, or
// with a negative position, the first page counts as shown.
int CStateFamilyShop::Page() const {
    const Ctl2D::CCtlScrollBar* scroll = FsScroll();
    return scroll ? std::max(0, scroll->GetPos()) : 0;
}

// The index runs through the whole section, not the page, and anything outside gives null. The
// pointer leads into the vector, so it must not be kept across a new assignment of m_vecCatalogue.
const CFamilyShopItem* CStateFamilyShop::CurrentItem(int index) const {
    const std::vector<CFamilyShopItem>& items = m_vecCatalogue[m_nSection - 1];
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return &items[static_cast<size_t>(index)];
}

void CStateFamilyShop::Prepare() {
    if (!g_pUIPicMgr) return;
    for (const char* set : kFsPictureSets) g_pUIPicMgr->LoadPics(set, 0);
}

// Only the layout and its bindings: the loader thread runs this, so nothing of the family data.
void CStateFamilyShop::Load2DInterface() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen("FamilyShop\\FamilyShop.xml");
    ResetPack();
    // Binding looks controls up by name, so it can only follow the creation of the layout.
    BindControls();
}

// Besides binding, this sets the state the screen starts from: tabs and choose buttons up, slot
// decorations, marks, previews and pop-up windows hidden. Initialize fills in the contents later.
void CStateFamilyShop::BindControls() {
    FcBind("leaveFamilyShopBn", this, &CStateFamilyShop::OnLeaveClick);
    SetControlTipText("leaveFamilyShopBn", "返回");
    FcBind("Go2FamCenter", this, &CStateFamilyShop::OnGoFamilyCentre);
    FcBind("Go2MyFam", this, &CStateFamilyShop::OnGoMyFamily);
    FcBind("previewBn", this, &CStateFamilyShop::OnPreviewClick);
    FcBind("sawPre", this, &CStateFamilyShop::OnClosePreview);
    for (int s = 0; s < kSections; ++s) {
        FcBind(kFsTabs[s], this, &CStateFamilyShop::OnSectionTab);
        FcPress(kFsTabs[s], false);
    }
    for (int slot = 1; slot <= kSlots; ++slot) {
        FcBind(FsName("CBChoseElem_", slot), this, &CStateFamilyShop::OnChooseItem);
        FcPress(FsName("CBChoseElem_", slot), false);
        for (const char* hidden : {"normal_", "popularity_", "LabelGoodsNormal_", "LBOwn_", "LabelEffect_", "LabelSnOwnFor_"})
            HideControl(FsName(hidden, slot));
        for (const char* mark : kFsMarks) HideControl(FsName(mark, slot));
    }
    if (Ctl2D::CCtlScrollBar* scroll = FsScroll()) {
        scroll->SetLineStep(1);
        scroll->SetPageSize(kSlots);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CStateFamilyShop::OnPageScroll));
    }
    for (const char* hidden : {"WinSawPre", "WinPay", "WinFamMessage", "familyrank", "CBSignIn", "CBMessageBoard",
                               "CBAffiche", "CBClock", "CBCashBox"})
        HideControl(hidden);
    for (int k = 0; k < 5; ++k)
        for (int look = 1; look <= kFsPreviewLooks[k]; ++look) HideControl(FsName(kFsPreview[k], look));
    // Stays off until ChooseItem picks something in a section other than 6.
    DisableControl("previewBn");
    DisableControl("AvtShowPreview");
    SetControlTipText("familyfamily", "消息盒子");
    DisableControl("familyfamily");
    FcBind("familyhouse", this, &CStateFamilyShop::OnEntertainmentMenu);
    SetControlTipText("familyhouse", "娱乐场所");
    SetControlTipText("familyrank", "赛事查询");
    FcBind("familywedding", this, &CStateFamilyShop::OnInformationMenu);
    SetControlTipText("familywedding", "信息咨询");
    BindPurchase();
    FsButtonSounds();
}

// The flag keeps a second call from adding the listeners again, which would run OnTransitionEnd
// more than once for one effect.
void CStateFamilyShop::BindEffects() {
    if (m_bEffectsBound) return;
    m_bEffectsBound = true;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // Both arrays decay to plain pointers in this list and lose their length, so the 3 below must
    // match the number of names in each. Entry effects are bound too, and OnTransitionEnd filters
    // them out.
    for (const char* const* names : {kFsEntry, kFsExit})
        for (int i = 0; i < 3; ++i)
            if (CUIEffect* effect = ui->FindAnimation(names[i]))
                effect->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyShop::OnTransitionEnd));
}

void CStateFamilyShop::Initialize() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->CloseMessageBox();
    // Past the login, the fame announcement that follows it is not due any more.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->fameAnnounceEnabled = 0;
    BindEffects();
    if (auto* address = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EditFMailAddress"))) address->SetText("家族全体成员");
    // The catalogue and the family data belong to the main thread: read here, not while loading.
    CFamilyShopData* family = CFamilyShopData::Instance();
    if (family) {
        family->ReadCatalogue(CFamilyShopData::kCatalogueFile);
        for (int s = 0; s < kSections; ++s) {
            m_vecCatalogue[s] = family->m_sections[s];
            // 255 means not owned. Each row starts that way, and the server's answers change it
            // through SetItemState. The marks are made in this screen's copy, so the shared
            // catalogue keeps its own values.
            for (CFamilyShopItem& item : m_vecCatalogue[s]) item.state = 255;
        }
    }
    // Has to come before ShowSection: that call ends in ApplyBuyRules, which overwrites this label
    // with 0 for a player who is no formal member.
    FsNumber("FamilyMMoney", Vault());
    ShowSection(1);
    m_msgSend = CMsg(kFsShopSetReq);
    // Without family data the request still goes out, with family id 0.
    CMsgWriteU32(m_msgSend, family ? family->m_ownFamily.m_dwFamilyId : 0);
    SendToServer(m_msgSend, 1);
    // Input stays blocked while the ownership requests are under way; OnShopSetAck and
    // OnShopInfoAck switch the screen on again.
    if (ui) ui->EnableMainScreen(false);
    m_msgSend = CMsg(kFsShopInfoReq);
    SendToServer(m_msgSend, 1);
    if (ui) ui->EnableMainScreen(false);
    const CPlayerInfo* own = Own();
    m_msgSend = CMsg(kFsDetailReq);
    m_msgSend << std::string(own ? own->familyName : "");
    SendToServer(m_msgSend, 1);
    if (ui) ui->SetReplyFlag(false);
    for (const char* entry : kFsEntry) FcRestart(entry);
    m_nMyMoney = own ? own->mCoins : 0;
    FsNumber("MyMMoney", m_nMyMoney);
}

void CStateFamilyShop::Leave() {
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics("FamilyShop\\");
    // The state manager's dialog pointer is cleared before the second picture set is unloaded;
    // keep this order.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetCallCardDialog(nullptr);
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics("DodozCallDlg\\");
}

// Runs each frame. It drives the purchase and mail parts, then the one dialog the state owns, and
// last looks for a request left in the overlay panel.
void CStateFamilyShop::MainStep() {
    m_buy.Update();
    m_mail.Update();
    if (m_pStateDlg) {
        m_pStateDlg->Process();
        // A closed dialog is deleted here, after its Process has returned, so it is not destroyed
        // in the middle of its own step.
        if (m_pStateDlg->IsClosed()) {
            FsDeleteDialog(m_pStateDlg);
            m_pStateDlg = nullptr;
        }
    }
    CStateMgr* states = CStateMgr::Instance();
    if (auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr) {
        // This is a reference into the panel, so clearing it below uses the request up; otherwise
        // a new dialog would be built each frame.
        uint8_t& flag = panel->RequestFlag(CActiveDegreeDlg::REQ_MATCH);
        if (flag) {
            flag = 0;
            // There is room for one owned dialog, so one still open is deleted before the pointer
            // is overwritten.
            FsDeleteDialog(m_pStateDlg);
            m_pStateDlg = new CEventInquiresDlg();
            panel->SetFinished();
        }
    }
}

// --- browsing ----------------------------------------------------------------------------------

void CStateFamilyShop::ClearSlots() {
    for (int slot = 1; slot <= kSlots; ++slot) {
        HideControl(FsName("normal_", slot));
        HideControl(FsName("LBOwn_", slot));
        for (const char* text : {"namenormal_", "pricenormal_", "popularity_", "Intro_"}) SetLabelText(FsName(text, slot), "");
        // Every buy button is switched on here as the starting point. RefreshPictures and
        // ApplyBuyRules only switch buttons off, so without this reset a button disabled on one
        // page would stay off on the next.
        EnableControl(FsName("buynormal_", slot), true);
    }
}

// Slot 0 to 3 with item `item` of the current section.
void CStateFamilyShop::FillSlot(int slot, int item) {
    const CFamilyShopItem* row = CurrentItem(item);
    // An index past the end leaves the slot as ClearSlots left it, hidden and without text.
    if (!row) return;
    // Slots count from 0 in the code and from 1 in the control names.
    const int n = slot + 1;
    SetLabelText(FsName("namenormal_", n), row->name);
    SetLabelText(FsName("pricenormal_", n), "M币：" + std::to_string(row->price));
    SetLabelText(FsName("Intro_", n), row->intro);
    Ctl2D::CCtlBase* buy = FindControl(FsName("buynormal_", n));
    // Only section 1 shows popularity. The same buttons serve all the sections, so the tip has to
    // be switched off explicitly for the others.
    if (m_nSection == 1) {
        const std::string popularity = "人气：" + std::to_string(row->popularity);
        SetLabelText(FsName("popularity_", n), popularity);
        SetControlTipText(FsName("buynormal_", n), popularity);
        if (buy) buy->ShowTip(true);
    } else if (buy) {
        buy->ShowTip(false);
    }
    ShowControl(FsName("normal_", n), true);
}

// The section must lie between 1 and kSections, as section - 1 indexes arrays unchecked. The
// choice made in another section survives in m_nChosen; only m_nCurItem starts again at 0.
void CStateFamilyShop::ShowSection(int section) {
    m_nCurItem = 0;
    for (int slot = 1; slot <= kSlots; ++slot) {
        FcPress(FsName("CBChoseElem_", slot), false);
        for (const char* mark : kFsMarks) HideControl(FsName(mark, slot));
    }
    for (int s = 0; s < kSections; ++s) FcPress(kFsTabs[s], s + 1 == section);
    // Set before the slots are filled, because CurrentItem, FillSlot and RefreshPictures read the
    // section from this member.
    m_nSection = section;
    const int count = static_cast<int>(m_vecCatalogue[section - 1].size());
    if (Ctl2D::CCtlScrollBar* scroll = FsScroll()) {
        // The highest position is the page count, rounded up, minus one. With four slots, 11 items
        // give (11 + 3) / 4 - 1 = 2, so pages 0 to 2; an empty section would give -1 and is held
        // at 0.
        scroll->SetRange(0, std::max(0, (count + kSlots - 1) / kSlots - 1));
        scroll->SetPos(0);
    }
    ClearSlots();
    for (int slot = 0; slot < std::min(count, kSlots); ++slot) {
        FillSlot(slot, slot);
        ShowControl(FsName(kFsMarks[section - 1], slot + 1), true);
    }
    RefreshPictures();
}

void CStateFamilyShop::OnSectionTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int s = 0; s < kSections; ++s)
        if (FcIs(source, kFsTabs[s])) return ShowSection(s + 1);
}

void CStateFamilyShop::ShowPage(int page) {
    for (int slot = 1; slot <= kSlots; ++slot) FcPress(FsName("CBChoseElem_", slot), false);
    ClearSlots();
    // A negative position leaves the slots cleared rather than computing a negative item index.
    if (page < 0) return;
    const int count = static_cast<int>(m_vecCatalogue[m_nSection - 1].size());
    // The second condition ends a short last page: with 11 items and four slots, page 2 fills
    // slots 0 to 2 with items 8 to 10 and stops at 11.
    for (int slot = 0; slot < kSlots && page * kSlots + slot < count; ++slot) FillSlot(slot, page * kSlots + slot);
    RefreshPictures();
}

void CStateFamilyShop::OnPageScroll(Ctl2D::CCtlElement*, int32_t position) { ShowPage(position); }

void CStateFamilyShop::RefreshPictures() {
    static constexpr const char* kPictures[kSections] = {"SignIn_small\\check",   "Message_small\\message",
                                                         "Affiche_small\\affiche", "Clock_small\\clock",
                                                         "CashBox_small\\bank",    "Prop_small\\prop"};
    // The pack stays selected while the loop loads pictures. The loop uses continue and never
    // returns, so ResetPack below is always reached.
    SelectPack("Datas\\UI.bin");
    const int page = Page();
    const int count = static_cast<int>(m_vecCatalogue[m_nSection - 1].size());
    for (int slot = 0; slot < kSlots; ++slot) {
        const int n = slot + 1, item = page * kSlots + slot;
        HideControl(FsName("LabelGoodsNormal_", n));
        // An empty slot has nothing to buy.
        if (item >= count) {
            EnableControl(FsName("buynormal_", n), false);
            continue;
        }
        // Files are numbered from 1 through the whole section, not per page: with four slots, slot
        // 1 on page 1 is item 5, whose file number is 6.
        const std::string file = std::string("FamilyShop\\") + kPictures[m_nSection - 1] + std::to_string(item + 1) + ".png";
        if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(FsName("LabelGoodsNormal_", n)));
            picture && g_pTextureMgr) {
            picture->SetFrame(g_pTextureMgr->LoadPic(file, 1, true, false));
            picture->Show(true);
        }
        // Any state other than 255 counts as owned, whichever value the server sent.
        if (m_vecCatalogue[m_nSection - 1][static_cast<size_t>(item)].state != 255) {
            ShowControl(FsName("LBOwn_", n), true);
            EnableControl(FsName("buynormal_", n), false);
        }
    }
    ResetPack();
    ApplyBuyRules();
}

// Runs last in a redraw and only takes buy buttons away, so its rules can be applied in any order.
void CStateFamilyShop::ApplyBuyRules() {
    const int page = Page();
    const CFamilyShopData* family = CFamilyShopData::Instance();
    // Looks below the family's level cannot be bought: level 3 switches off slots 1 and 2, level 1
    // none, and level 5 or more all four. The size test ensures that the slots line up with the
    // four expected rows.
    if (m_nSection == 1 && m_vecCatalogue[0].size() == 4 && family) {
        const int level = family->m_ownFamily.m_byLevel;
        for (int slot = 0; slot < std::min(4, level - 1); ++slot) EnableControl(FsName("buynormal_", slot + 1), false);
    }
    // The rules turn an id into an index by subtracting 601, which needs the rows in id order from
    // 601 on. The size test keeps ids up to 611 inside the vector.
    if (m_nSection == 6 && m_vecCatalogue[5].size() == 11) {
        auto owned = [this](int id) { return m_vecCatalogue[5][static_cast<size_t>(id - 601)].state != 255; };
        // An owned later prop takes the place of the earlier one: its buy button goes off on its page.
        struct Rule {
            int owned, earlier;
        };
        for (const Rule& rule : {Rule{606, 602}, Rule{607, 603}, Rule{608, 604}, Rule{609, 603}, Rule{609, 608},
                                 Rule{610, 604}, Rule{610, 609}}) {
            const int index = rule.earlier - 601;
            // The rule acts only while the earlier prop is on the shown page. With four slots,
            // owning 609 blocks 608: index 7, page 1, slot 4.
            if (owned(rule.owned) && index / kSlots == page) EnableControl(FsName("buynormal_", index % kSlots + 1), false);
        }
    }
    // Someone who is no formal member can browse, but gets every buy button switched off and a
    // vault of 0.
    if (!OwnIsFormal()) {
        for (int slot = 1; slot <= kSlots; ++slot) EnableControl(FsName("buynormal_", slot), false);
        FsNumber("FamilyMMoney", 0);
    }
}

// The const_cast is legal because the row lies in this object's own non-const vector; the lookup
// merely returns it as const. Callers redraw afterwards, as this changes only the data.
void CStateFamilyShop::SetItemState(int64_t id, uint8_t value) {
    // Ids the catalogue does not hold are ignored.
    if (auto* row = const_cast<CFamilyShopItem*>(FamilyShopRow(m_vecCatalogue, id))) row->state = value;
}

// Sections 1 to 5 each remember their own choice in m_nChosen, so the preview can combine looks
// picked under different tabs. A slot without an item leaves the earlier choice in place.
void CStateFamilyShop::ChooseItem(int slot) {
    if (m_nSection != 6) EnableControl("previewBn", true);
    m_nCurItem = Page() * kSlots + slot;
    if (m_nSection <= 5)
        if (const CFamilyShopItem* row = CurrentItem(m_nCurItem)) {
            SetLabelText(kFsChosenLabels[m_nSection - 1], row->name);
            m_nChosen[m_nSection - 1] = m_nCurItem;
        }
    // Pressing the chosen button and releasing the others makes the choose buttons act as one
    // group.
    for (int s = 1; s <= kSlots; ++s) FcPress(FsName("CBChoseElem_", s), s == slot + 1);
}

void CStateFamilyShop::OnChooseItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int slot = 0; slot < kSlots; ++slot)
        if (FcIs(source, FsName("CBChoseElem_", slot + 1))) return ChooseItem(slot);
}

// Used around the preview window: the windows behind it take no input while it is open and get it
// back on closing.
void CStateFamilyShop::EnableShopWindows(bool enable) {
    for (const char* window : {"WinFamilyShop", "WinPreview", "WinLeave"}) EnableControl(window, enable);
}

void CStateFamilyShop::OnPreviewClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int k = 0; k < 5; ++k) {
        // Labels of the previous preview are hidden first, so only one look per kind can show.
        for (int look = 1; look <= kFsPreviewLooks[k]; ++look) HideControl(FsName(kFsPreview[k], look));
        const int chosen = m_nChosen[k];
        // A negative, outdated or undrawn choice shows nothing for its kind. In section 1, index 3
        // shows label 4; in section 3, index 2 shows none, as only two looks exist.
        if (chosen >= 0 && chosen < static_cast<int>(m_vecCatalogue[k].size()) && chosen < kFsPreviewLooks[k])
            ShowControl(FsName(kFsPreview[k], chosen + 1), true);
    }
    ShowControl("WinSawPre", true);
    EnableShopWindows(false);
}

void CStateFamilyShop::OnClosePreview(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int k = 0; k < 5; ++k)
        for (int look = 1; look <= kFsPreviewLooks[k]; ++look) HideControl(FsName(kFsPreview[k], look));
    HideControl("WinSawPre");
    EnableShopWindows(true);
}

// --- ways out --------------------------------------------------------------------------------------

void CStateFamilyShop::LeaveFor(int nextState, int hallDestination, bool hallFirst) {
    // A second way out is ignored once leaving has begun, so the target and the hall values of the
    // first one stand.
    if (m_bLeaving) return;
    CStateMgr* states = CStateMgr::Instance();
    // A negative destination leaves the hall action as it was; the ways to the family centre pass
    // -1 for this.
    if (states && hallDestination >= 0) states->m_nHallAction = hallDestination;
    if (states && hallFirst) states->m_nRouteViaHall = 1;
    m_nNextState = nextState;
    m_bLeaving = 1;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
    bool fading = false;
    // FcRestart stands on the left of the || on purpose: the other way round, the first success
    // would keep the remaining effects from starting.
    for (const char* exit : kFsExit) fading = FcRestart(exit) || fading;
    // A layout without the closing effects switches at once.
    if (!fading && states) {
        if (CBackgroundMgr* background = CBackgroundMgr::Instance()) background->Request(m_nNextState);
        states->RequestState(m_nNextState);
    }
}

void CStateFamilyShop::OnTransitionEnd(CUIEffect* effect) {
    if (!effect || !m_bLeaving) return;
    bool exit = false;
    // Entry effects report here as well. If the player leaves while one is still running, its end
    // must not switch the state, so only the exit names count.
    for (const char* name : kFsExit) exit = exit || effect->GetName() == name;
    if (!exit) return;
    // The first exit effect to end switches; the background goes with the state.
    m_bLeaving = 2;
    if (CBackgroundMgr* background = CBackgroundMgr::Instance()) background->Request(m_nNextState);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
}

// Goes to state 26 with hall action 32 and the flag for the route through the hall set.
void CStateFamilyShop::LeaveForLoveHouse() { LeaveFor(26, 32, true); }

void CStateFamilyShop::OnBack() {
    // An open dialog takes the back key for itself. It is only asked to close here; MainStep
    // deletes it once it reports being closed.
    if (m_pStateDlg) return m_pStateDlg->RequestClose();
    OnLeaveClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
}

void CStateFamilyShop::OnLeaveClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    // Pop-up windows are hidden first, so none stays on screen during the closing effects.
    for (const char* window : {"WinSawPre", "WinPay", "WinFamMessage"}) HideControl(window);
    LeaveFor(HALL_STATE, 11);
}

void CStateFamilyShop::OnGoFamilyCentre(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    // This value tells the family centre which page to open: 1 from here, 2 from OnGoMyFamily.
    if (CFamilyShopData* family = CFamilyShopData::Instance()) family->m_nPageAfterShop = 1;
    LeaveFor(CENTRE_STATE, -1);
}

void CStateFamilyShop::OnGoMyFamily(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    // The check comes before the page value is set, so a refused click changes nothing and the
    // player stays in the shop.
    if (!OwnIsFormal()) return FcBox("对不起，您还没有家族！");
    if (CFamilyShopData* family = CFamilyShopData::Instance()) family->m_nPageAfterShop = 2;
    LeaveFor(CENTRE_STATE, -1);
}

void CStateFamilyShop::OnEntertainmentMenu(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_bLeaving) FcShowHallMenu(true, this, &CStateFamilyShop::OnHallMenuChoice);
}

void CStateFamilyShop::OnInformationMenu(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_bLeaving) FcShowHallMenu(false, this, &CStateFamilyShop::OnHallMenuChoice);
}

void CStateFamilyShop::OnHallMenuChoice(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    FcMenuTarget target{};
    // The target is read only after the lookup has succeeded; a click it cannot resolve leaves the
    // screen open.
    if (code == Ctl2D::CTL_CMD_CLICK && FcHallMenuTarget(source, target))
        LeaveFor(target.state, target.hallDestination, target.hallFirst);
}

// --- ownership answers ---------------------------------------------------------------------------

void CStateFamilyShop::OnShopSetAck(CMsg& msg) {
    // Input comes back before the answer is read, so a refused or damaged one cannot leave the
    // screen blocked.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
    int32_t result = 0, count = 0;
    msg >> result;
    // Entries are collected first and applied only after the whole message has been read without
    // error, so a list cut off halfway marks nothing.
    std::vector<std::pair<uint32_t, uint8_t>> entries;
    if (result == 0) {
        msg >> count;
        if (!msg.IsBad() && count >= 0 && count <= kFsMaxEntries)
            for (int32_t i = 0; i < count && !msg.IsBad(); ++i) {
                std::pair<uint32_t, uint8_t> entry;
                msg >> entry.first >> entry.second;
                entries.push_back(entry);
            }
    }
    // Reached with count 0 when the result is not 0, so a plain refusal is not logged as damage;
    // it returns just below.
    if (msg.IsBad() || count < 0 || count > kFsMaxEntries)
        return LOG_WARNING("CStateFamilyShop::OnMessage", "damaged furniture list dropped");
    if (result != 0) return;
    for (const auto& [id, flag] : entries) SetItemState(id, flag);
    RefreshPictures();
}

void CStateFamilyShop::OnShopInfoAck(CMsg& msg) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
    // The family data read the same answer first (its bought-item list); the marks are this screen's.
    int32_t result = 0, count = 0;
    msg >> result;
    std::vector<uint32_t> ids;
    if (result == 0) {
        msg >> count;
        if (!msg.IsBad() && count >= 0 && count <= kFsMaxEntries)
            for (int32_t i = 0; i < count && !msg.IsBad(); ++i) {
                uint32_t id = 0;
                msg >> id;
                ids.push_back(id);
            }
    }
    if (msg.IsBad() || count < 0 || count > kFsMaxEntries)
        return LOG_WARNING("CStateFamilyShop::OnMessage", "damaged bought-item list dropped");
    if (result != 0) return;
    // This answer carries ids without flags, so each gets 1, which differs from 255 and so counts
    // as owned.
    for (uint32_t id : ids) SetItemState(id, 1);
    RefreshPictures();
}

void CStateFamilyShop::OnMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    msg.Clear();
    switch (id) {
        case 7521: OnXGFamilyMailAck(msg); return;
        case 7546: OnXGFamilyDetailAck(msg); return;
        case 7588: OnShopSetAck(msg); return;
        case 7590: OnShopInfoAck(msg); return;
        case 7596: OnXGFamilyShopBuyAck(msg); return;
        // Love-house replies go to the shared handler; when it lets the player in, its host calls
        // back into LeaveForLoveHouse.
        case 13001: case 13002: case 13006: case 13056: m_houseReplies->OnMessage(msg); return;
        default: break;
    }
    // Only ids not handled above get here, as each of those cases returns; the open dialog
    // therefore never sees the shop's own answers.
    if (m_pStateDlg) {
        msg.Clear();
        m_pStateDlg->OnMessage(msg);
    }
}
