/*
 * Runs the dialogs around login: the general message box with its award panels, the quit question,
 * a one-text notice and two extra login checks. The message box builds one layout holding every
 * panel, hides them all and then shows what its kind number asks for. A pressed button is turned
 * into a code that stays pending until DeliverAnswer hands it to the result callbacks. The
 * SetXxxAward methods fill controls by name, so the layout must already exist when they are
 * called. The two login checks read their edit fields, close, send the request and put up a
 * waiting box, which the next of these dialogs takes down once it has been built.
 */
#include "dialog/LoginDlg.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "data/PlayerMgr.h"
#include "store/AngelBadgeMgr.h"
#include "dialog/DialogControls.h"
#include "SpendingRequest.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "platform/net/Msg.h"
#include "platform/win32/Message.h"
#include "system/PackTable.h"
#include "system/WindowWnd.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;
using Ctl2D::CCtlLabel;

namespace {

constexpr const char* kNoticeLayout = "logindlg\\NoticeDlg.xml";
constexpr const char* kQuitLayout = "logindlg\\QiutDlg.xml";
constexpr const char* kLayer11Layout = "logindlg\\FangChenMiDlg.xml";
constexpr const char* kUiPack = "Datas\\UI.bin";
constexpr int kKindDegree = 14;
constexpr uint16_t MSG_BUY_SPACE = 7008;
constexpr uint16_t MSG_USER_INFO = 2000;
constexpr uint32_t SPACE_WARDROBE = 200;
constexpr uint32_t SPACE_ITEM_BAG = 400;
constexpr int HALL_ACTION_UNDER_REPAIR = 15;
constexpr uint32_t KEY_ESCAPE = 1;

const char* const kAnswerButtons[] = {"Dialog-OK",    "Dialog-Cancel", "Dialog-Yes",   "Dialog-No",
                                      "Dialog-Close", "Dialog-Accept", "Dialog-Refuse"};
// Offered by kinds 4 and 5 only: SetUpControls hides them for every box and ApplyKind brings back
// the ones its kind names.
const char* const kExtraButtons[] = {"Dialog-Open", "Dialog-Create", "Dialog-Close1"};
// The panels that hide one another in the award kinds.
const char* const kAwardPanels[] = {"awardbaoxiang", "badgeexchange", "NewYearFubi",       "openbaoxiang",
                                    "GamingNoticeDlg", "NoticeDlg",   "ClothAndItemExpend"};
const char* const kStoragePanels[] = {"windegree", "winUpgrate", "winRebate", "ClothAndItemExpend"};

struct AnswerOf {
    const char* button;
    int code;
};
// Several buttons share one code, so a callback cannot tell them apart: Dialog-Yes, Dialog-Open
// and Dialog-Create all give 3, and the close buttons of the panels all give 0.
const AnswerOf kAnswers[] = {
    {"Dialog-Close", 0},      {"Gaming-Close", 0},   {"closebaoxiang", 0},  {"closegetbaoxiang", 0},
    {"BtnClose", 0},          {"closefubi", 0},      {"Bnt_OK_Upgrate", 0}, {"Bnt_OK_Rebate", 0},
    {"closedegree", 0},       {"closebadgeexchange", 0}, {"bt_lianjin", 0}, {"Dialog-OK", 1},
    {"Dialog-Cancel", 2},     {"Dialog-Yes", 3},     {"Dialog-Open", 3},    {"Dialog-Create", 3},
    {"Dialog-No", 4},         {"Dialog-Close1", 4},  {"Dialog-Accept", 5},  {"Dialog-Refuse", 6},
};

int AnswerCode(const std::string& button) {
    for (const AnswerOf& answer : kAnswers)
        if (button == answer.button) return answer.code;
    // A button that is bound but not in the table counts as closing the box.
    return CNoticeDlg::ANSWER_CLOSE;
}

CCtlLabel* FindLabel(const char* name) { return dynamic_cast<CCtlLabel*>(FindControl(name)); }

// Hidden and disabled.
void TurnOff(const char* name) {
    ShowControl(name, false);
    EnableControl(name, false);
}

// Long texts wrap inside their label instead of running on one line.
void MakeMultiLine(const char* name) {
    if (CCtlLabel* label = FindLabel(name)) label->SetSingleLine(false);
}

void SelectUiPack() { SelectPack(kUiPack); }

// Gives 0 when there is no player manager or no own player yet, the same value as for any own
// player whose record holds 0.
uint8_t OwnGender() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own ? own->gender : 0;
}

// A fixed-gender award shows the man's variant; otherwise the own player's.
uint8_t AwardGender(uint16_t fixedGender) { return fixedGender != 0 || OwnGender() == 1 ? 1 : 0; }

void ShowAwardItem(const char* view, int32_t itemId, uint8_t gender) {
    // The cast gives null both for a missing name and for a control of another type, so a layout
    // without this view is simply left alone.
    if (auto* show = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(view))) show->ShowItem(itemId, gender);
}

}  // namespace

// --- the message box ------------------------------------------------------------------------------

CNoticeDlg::CNoticeDlg(int kind, int showWindow, int reserved, bool silent) {
    (void)reserved;
    Init(kind, 0, showWindow, silent);
}

// The second argument differs from the four-argument form: there it is the show flag, here it is
// the extra number, which only kind 11 reads. Changing the argument count of a call therefore
// shifts the meaning of the rest.
CNoticeDlg::CNoticeDlg(int kind, int extra, int showWindow, int reserved, bool silent) {
    (void)reserved;
    Init(kind, extra, showWindow, silent);
}

CNoticeDlg::~CNoticeDlg() = default;

void CNoticeDlg::Init(int kind, int extra, int showWindow, bool silent) {
    // Going through unsigned catches negative kinds with the same test: -1 becomes 4294967295,
    // which is not below 21, so it falls back to kind 0, as 21 does. ApplyKind relies on this
    // range when it indexes its button table.
    m_nKind = static_cast<uint32_t>(kind) < kKindCount ? static_cast<uint32_t>(kind) : 0;
    m_nExtra = extra;
    m_bShowWindow = showWindow != 0 ? 1 : 0;
    m_bSilent = (silent || m_nKind == 0) ? 1 : 0;
    // Kind 0 is the box without an answer: all clicks are dropped, so it stays until code takes it
    // down. The login's waiting box is of this sort.
    m_nIgnoreClicks = m_nKind == 0 ? 1 : 0;
    m_bAltSound = m_nKind == kKindDegree ? 0 : 1;
    SetEffectFlags(true, true, false);
    m_nAlphaDuration = 140;
    m_nScaleDuration = 140;
    m_fSmallScaleX = 1.0f;
    m_fSmallScaleY = 0.6f;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // Escape never reaches the box through the dialog list: only its buttons answer it.
    ui->UnregisterDialog(this);
    // Called last, because the kind, the extra number and the show flag must be in place before
    // Create and ApplyKind read them. Without a UI manager the constructor has already returned
    // and this step is left out.
    Process();
}

void CNoticeDlg::Activate() { ShowControl("Gaming-ItemAvt", true); }

void CNoticeDlg::Deactivate() { HideControl("Gaming-ItemAvt"); }

void CNoticeDlg::ClearLayer() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->OnLayerChanged(CVogUIMgr::kLayerNotice);
}

void CNoticeDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // The pack has to be chosen before the layout is created, since the layout path is looked up
    // in it.
    SelectUiPack();
    ui->CreateNoticeScreen(kNoticeLayout, true);
    m_bClosed = 0;
    // The order matters: SetUpControls binds the handlers and hides every panel, and ApplyKind
    // then shows the few its kind needs. The other way round, the chosen panel would be hidden
    // again.
    SetUpControls();
    ApplyKind();
}

void CNoticeDlg::SetUpControls() {
    MakeMultiLine("State-Label");
    for (const char* name : kAnswerButtons) {
        BindClick(name, this, &CNoticeDlg::OnButton);
        EnableControl(name, true);
    }
    for (const char* name : kExtraButtons) {
        BindClick(name, this, &CNoticeDlg::OnButton);
        HideControl(name);
        EnableControl(name, true);
    }
    // Only the refusing or closing buttons listen for the key, so Escape can give 2, 4 or 0 but
    // not an agreeing answer.
    for (const char* name : {"Dialog-Cancel", "Dialog-No", "Dialog-Close"}) {
        if (CCtlBase* control = FindControl(name))
            control->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &CNoticeDlg::OnButtonKeyUp));
    }
    HideControl("connect_time");
    for (const char* panel : {"openbaoxiang", "awardbaoxiang", "NewYearFubi", "windegree", "winUpgrate", "winRebate",
                              "badgeexchange", "ClothAndItemExpend", "GamingNoticeDlg", "winlianjin"})
        HideControl(panel);
    // These are the panels' own close buttons. They go through OnButton like the general ones, and
    // kAnswers gives each of them code 0.
    for (const char* close : {"closebaoxiang", "closegetbaoxiang", "closefubi", "closedegree", "Bnt_OK_Upgrate",
                              "Bnt_OK_Rebate", "closebadgeexchange", "BtnClose", "Gaming-Close", "bt_lianjin"})
        BindClick(close, this, &CNoticeDlg::OnButton);
    SetControlShadow("AwardText", 0xFFFFFFFF);
    MakeMultiLine("LabelAngel");
    SetLabelText("aItemName", "");
    SetControlShadow("FubiItemName", 0xFF2E1866);
    SetControlShadow("FubiAwardText", 0xFF3E074C);
    SetControlShadow("ExchangeResult", 0xFF5D1F00);
    // The two purchase buttons have handlers of their own instead of OnButton, because they send a
    // request rather than give an answer code. Both stay hidden until kind 17 or 18 shows one.
    BindClick("BtnClothExpend", this, &CNoticeDlg::OnBuyWardrobeSpace);
    HideControl("BtnClothExpend");
    BindClick("BtnItemExpend", this, &CNoticeDlg::OnBuyBagSpace);
    HideControl("BtnItemExpend");
    HideControl("Button_NULL");
    SetLabelText("Gaming-ItemName0", "成功获得道具");
    SetLabelText("Gaming-ItemName2", "请至短信收件箱查收");
}

void CNoticeDlg::ApplyKind() {
    const uint32_t kind = m_nKind;
    // The buttons each kind offers; the other answer buttons are turned off (hidden in kinds 4 and 5).
    static const char* const kOffered[kKindCount][2] = {
        {}, {"Dialog-Close"}, {"Dialog-OK"}, {"Dialog-OK", "Dialog-Cancel"}, {"Dialog-Open", "Dialog-Close1"},
        {"Dialog-Create", "Dialog-Cancel"}, {"Dialog-Yes", "Dialog-No"}, {"Dialog-Accept", "Dialog-Refuse"},
        {}, {}, {}, {}, {}, {"Dialog-No"},
    };
    // Kinds 14, 15, 16, 19 and 20 keep the answer buttons as SetUpControls left them. The others
    // are cut down to their row of kOffered; kinds 8 to 12, 17 and 18 have an empty row and rely
    // on the buttons inside their panel.
    const bool leavesAnswers = kind == 14 || kind == 15 || kind == 16 || kind >= 19;
    if (!leavesAnswers) {
        for (const char* name : kAnswerButtons) {
            if (kind == 4 || kind == 5)
                HideControl(name);
            else
                TurnOff(name);
        }
        for (const char* name : kOffered[kind]) {
            // Rows with fewer than two names are filled up with null pointers.
            if (name == nullptr) continue;
            ShowControl(name, true);
            EnableControl(name, true);
        }
        // This also hides ClothAndItemExpend, which kinds 17 and 18 need, so it has to run before
        // the switch below shows that panel again.
        for (const char* panel : kStoragePanels) HideControl(panel);
    }
    // Hides the named panels first and shows the wanted one last, so a panel named in both places
    // would end up visible.
    auto showOnly = [](const char* panel, std::initializer_list<const char*> hidden) {
        for (const char* name : hidden) HideControl(name);
        ShowControl(panel, true);
    };
    switch (kind) {
        case 0:
            ShowControl("NoticeDlg", m_bShowWindow != 0);
            HideControl("Button");
            ShowControl("Button_NULL", true);
            break;
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 13:
            ShowControl("NoticeDlg", true);
            break;
        case 8: showOnly("GamingNoticeDlg", {"NoticeDlg"}); break;
        case 9: showOnly("openbaoxiang", {"NoticeDlg"}); break;
        case 10: showOnly("awardbaoxiang", {"NoticeDlg"}); break;
        case 11: {
            showOnly("badgeexchange", {"NoticeDlg"});
            char picture[64];
            // The extra number counts from 0 in the picture's file name but from 1 in the text: 4
            // attaches Emblem\Big4.an and announces badge number 5.
            std::snprintf(picture, sizeof(picture), "Emblem\\Big%d.an", m_nExtra);
            if (auto* badge = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("BadgeExchanged")))
                badge->AttachAnimation(picture, nullptr);
            char text[64];
            std::snprintf(text, sizeof(text), "成功获得第%d种徽章", m_nExtra + 1);
            SetLabelText("ExchangeResult", text);
            break;
        }
        case 12: showOnly("NewYearFubi", {"NoticeDlg"}); break;
        case 14:
            for (const char* name : kAwardPanels) HideControl(name);
            ShowControl("windegree", true);
            if (CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance()) angels->LoadBadgePictures();
            break;
        case 15: case 16:
            for (const char* name : kAwardPanels) HideControl(name);
            HideControl("windegree");
            // The two kinds share one path and differ only in which of the pair is shown: 15 shows
            // winUpgrate and hides winRebate, 16 does the opposite. SetDiscount picks its label by
            // the same two numbers.
            HideControl(kind == 15 ? "winRebate" : "winUpgrate");
            ShowControl(kind == 15 ? "winUpgrate" : "winRebate", true);
            break;
        case 17: case 18:
            showOnly("ClothAndItemExpend", {"NoticeDlg"});
            ShowControl(kind == 17 ? "BtnClothExpend" : "BtnItemExpend", true);
            SetLabelText("ExpendExplain", kind == 17 ? "衣柜空间不足，是否扩充" : "您的道具栏已满，请扩充");
            break;
        case 19:
            for (const char* name : kAwardPanels) HideControl(name);
            for (const char* name : {"windegree", "winUpgrate", "winRebate"}) HideControl(name);
            ShowControl("winlianjin", true);
            break;
        // Kind 20 ends here: it gets the handlers and the hidden panels of SetUpControls and
        // nothing more.
        default: break;
    }
}

// Only stores the text; the label is written at the next Update, once, however many texts were set
// in between. DeliverAnswer compares the stored text too, so it matters beyond what is displayed.
void CNoticeDlg::SetText(const std::string& text) {
    m_strText = text;
    m_bTextChanged = 1;
}

void CNoticeDlg::Update() {
    if (m_bTextChanged) {
        SetLabelText("State-Label", m_strText);
        m_bTextChanged = 0;
    }
}

// Hands the answer over once. The pending code is copied and reset before the callbacks run, so a
// call of this method from inside one of them finds nothing to deliver. -1 has to stand for no
// answer, because 0 is a real one.
void CNoticeDlg::DeliverAnswer() {
    if (m_nPendingAnswer < 0) return;
    const int answer = m_nPendingAnswer;
    m_nPendingAnswer = -1;
    m_bAnswered = 1;
    // Compared before the callbacks, which may change the box or its text. After Fire only this
    // local value is used and no member is touched.
    const bool underRepair = m_strText == "装修中!";
    m_results.Fire(answer);
    if (underRepair)
        if (CStateMgr* states = CStateMgr::Instance()) states->m_nHallAction = HALL_ACTION_UNDER_REPAIR;
}

void CNoticeDlg::Answer(int code) {
    // Stored before Close, so that a closing box already reports a pending answer.
    m_nPendingAnswer = code;
    Close();
}

// Turns a press into the box's single answer. Once a code is pending or has been delivered,
// further presses are dropped, so two quick clicks on Yes and No count as the first alone.
void CNoticeDlg::OnButton(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || m_nIgnoreClicks != 0 || source == nullptr) return;
    if (m_bAnswered || m_nPendingAnswer >= 0) return;
    const std::string name = source->GetName();
    // The other buttons stay enabled; for them the check above is what stops a second answer.
    if (name == "Dialog-Yes") source->Enable(false);
    Answer(AnswerCode(name));
}

void CNoticeDlg::OnButtonKeyUp(uint32_t key, uint32_t, CCtlElement* source) {
    // Replays the key as a click on the button that received it, so the same guards apply and the
    // code is that button's own: Escape on Dialog-Cancel gives 2, on Dialog-No 4.
    if (key == KEY_ESCAPE) OnButton(Ctl2D::CTL_CMD_CLICK, source, 0);
}

// Sends the purchase and closes without storing an answer code, so the result callbacks are not
// told of it. The user information is asked for after the purchase, so that the request for fresh
// figures follows the change on the wire.
void CNoticeDlg::SendBuySpace(uint32_t which, bool refreshUser) {
    plat::CMsg request(MSG_BUY_SPACE);
    request << which;
    SendSpendingRequest(request, 1);
    if (refreshUser) SendToServer(plat::CMsg(MSG_USER_INFO), 1);
    Close();
}

void CNoticeDlg::OnBuyWardrobeSpace(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code) && m_nIgnoreClicks == 0) SendBuySpace(SPACE_WARDROBE, false);
}

void CNoticeDlg::OnBuyBagSpace(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code) && m_nIgnoreClicks == 0) SendBuySpace(SPACE_ITEM_BAG, true);
}

// --- award panels ---------------------------------------------------------------------------------

void CNoticeDlg::SetGamingAward(int32_t itemId, const std::string& name) {
    ShowAwardItem("Gaming-ItemAvt", itemId, 1);
    SetLabelText("Gaming-ItemName1", name);
}

void CNoticeDlg::SetBoxAward(int32_t itemId, const std::string& name, uint16_t fixedGender, int16_t amount) {
    ShowAwardItem("ItemAward", itemId, AwardGender(fixedGender));
    SetLabelText("ItemName", name);
    // For an item X and an amount of 500 the text is 您已获得X以及G币500; a fixed-gender award has 道具 in
    // place of 以及.
    SetLabelText("AwardText", "您已获得" + name + (fixedGender != 0 ? "道具" : "以及") + "G币" + std::to_string(amount));
}

void CNoticeDlg::SetAngelAward(int32_t itemId, const std::string& text) {
    // Uses the own player's gender as stored, without the fixed-gender rule that AwardGender
    // applies to box and new-year awards.
    ShowAwardItem("ItemAward", itemId, OwnGender());
    SetLabelText("LabelAngel", text);
}

void CNoticeDlg::SetBoxContent(int32_t itemId) {
    // This one item is drawn off centre, so its view is moved 6 left and 3 down first. The move
    // counts from where the view stands now, not from a fixed position.
    if (itemId == 100906) {
        if (CCtlBase* view = FindControl("BaoxiangShow")) {
            view->m_fX -= 6.0f;
            view->m_fY += 3.0f;
        }
        ShowAwardItem("BaoxiangShow", itemId, 1);
        return;
    }
    if (itemId == 1120001 || itemId == 1120002) SetLabelText("title", "请到宝宝页面查看");
    if (itemId == 101218 || itemId == 101219) SetLabelText("title", "请到道具包查看");
    ShowAwardItem("BaoxiangShow", itemId, 1);
}

void CNoticeDlg::SetLianjinAward(int32_t itemId, const std::string& name, uint8_t longFlag, uint8_t itemClass) {
    ShowAwardItem("lianjinshow", itemId, 1);
    // Items of these classes are given by number, all others by time. Class 31 with the flag at 0
    // reads 5个, class 20 with the flag at 1 reads 30天.
    const bool counted = itemClass == 30 || itemClass == 31 || itemClass == 32 || itemClass == 33 || itemClass == 46;
    const char* amount = counted ? (longFlag == 1 ? "10个" : "5个") : (longFlag == 1 ? "30天" : "7天");
    SetLabelText("text1", "恭喜您获得" + name + amount + "请到邮箱查收");
}

void CNoticeDlg::SetNewYearAward(int32_t itemId, const std::string& name, uint16_t fixedGender) {
    ShowAwardItem("FubiItemAward", itemId, AwardGender(fixedGender));
    SetLabelText("FubiItemName", name);
    SetLabelText("FubiAwardText", "请查看邮件保存");
}

// Levels 2 to 10 get 4.0; from 11 on each block of ten levels has its own step, 0.1 lower than the
// one before. The result is a Chinese discount figure, so a smaller number is a better offer.
float CNoticeDlg::LevelDiscount(uint16_t level) {
    if (level < 2 || level > 190) return 0.0f;
    if (level <= 10) return 4.0f;
    static const float kSteps[] = {9.5f, 9.4f, 9.3f, 9.2f, 9.1f, 9.0f, 8.9f, 8.8f, 8.7f,
                                   8.6f, 8.5f, 8.4f, 8.3f, 8.2f, 8.1f, 8.0f, 7.9f, 7.8f};
    // Level 57 gives (57 - 11) / 10 = 4, which is 9.1. Level 190 gives 17, the last of the 18
    // entries, so the upper limit tested above and the length of the table must change together.
    return kSteps[(level - 11) / 10];
}

void CNoticeDlg::SetLevelDiscount(uint16_t level) {
    const float discount = LevelDiscount(level);
    if (discount > 0.0f) SetDiscount(discount);
}

void CNoticeDlg::SetDiscount(float discount) {
    // Only kinds 15 and 16 have a label for the offer; in a box of any other kind the call does
    // nothing.
    const char* name = m_nKind == 15 ? "LB_Content_Upgrate" : m_nKind == 16 ? "LB_Content_Rebate" : nullptr;
    if (name == nullptr) return;
    char text[512];
    std::snprintf(text, sizeof(text),
                  "为答谢你的努力，云梭商城为您提供一次%1.1f折购物优惠。\r\n(≤4折用于非套装、非永久时的M币商品（道具、宠物除外）>4折用于非套装、非永久时效M币商品 )",
                  static_cast<double>(discount));
    MakeMultiLine(name);
    SetLabelText(name, text);
}

void ShowDegreeItemControl(int32_t itemId) { ShowAwardItem("degreeAvtShow", itemId, OwnGender()); }

void ShowDegreeTypeControl(uint8_t degree) {
    CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance();
    // The degree counts from 1 while the badge list counts from 0, so 0 must be refused here:
    // degree - 1 would otherwise index far outside the list.
    if (angels == nullptr || degree < 1 || degree > angels->GetBigBadges().size()) return;
    auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("LBDegreeType"));
    if (picture == nullptr) return;
    // A layout that gave the control no picture of its own gets the badge frames.
    if (picture->GetAnimation() == nullptr) picture->AttachAnimation("AngelBadge\\Angel_Badge_Big.an", nullptr);
    picture->SetFrame(angels->GetBigBadges()[degree - 1u]);
}

void CNoticeDlg::SetDegreeItem(int32_t itemId) { ShowDegreeItemControl(itemId); }

void CNoticeDlg::SetDegreeType(uint8_t degree) { ShowDegreeTypeControl(degree); }

// --- quit confirmation and layer-11 notice ---------------------------------------------------------

void OnExitGameClick() {
    CWindowWnd* window = CWindowWnd::Instance();
    if (window != nullptr && window->GetTopWindow() != nullptr) {
        plat::PostMessage(window->GetTopWindow(), plat::WM_DESTROY, 0, 0);
    } else {
        plat::PostQuitMessage(0);
    }
}

CQiutDlg::~CQiutDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseModalScreen();
}

void CQiutDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectUiPack();
    ui->CreateModalScreen(kQuitLayout);
    m_bClosed = 0;
    BindClick("Dialog-OK", this, &CQiutDlg::OnExitClick);
    // T is named because it cannot be deduced here: this is a CQiutDlg pointer, while the method
    // belongs to CDlgBase.
    BindClick<CDlgBase>("Dialog-Cancel", this, &CDlgBase::OnFinishClick);
}

void CQiutDlg::OnExitClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OnExitGameClick();
}

CFangChenMiDlg::~CFangChenMiDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseLayer11Screen();
}

void CFangChenMiDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectUiPack();
    ui->CreateLayer11Screen(kLayer11Layout);
    m_bClosed = 0;
    MakeMultiLine("FangChenMi-Label");
    // The text was fixed in the constructor, so it is written once here and needs no update step.
    if (CCtlLabel* label = FindLabel("FangChenMi-Label")) label->SetText(m_strText);
    BindClick<CDlgBase>("FangChenMi-OK", this, &CDlgBase::OnFinishClick);
}

namespace {

constexpr uint32_t kAuthShadow = 0xFF5400AAu;

std::string AuthEditText(const std::string& name) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void AuthBuildLayout(const char* layout) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(layout, true);
    // The pack is selected for this one load and reset afterwards, so later loads do not look in
    // the UI pack by accident.
    ResetPack();
}

// The answer is a new login reply: the waiting box stands until it comes.
void AuthSendAndWait(const plat::CMsg& request) {
    SendToServer(request, 0);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("登录中……");
    }
}

void AuthCloseWaitingBox() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
}

}  // namespace

CLingPaiDlg::CLingPaiDlg() { SetEffectFlags(true, true, false); }

CLingPaiDlg::~CLingPaiDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CLingPaiDlg::Create() {
    AuthBuildLayout(LAYOUT);
    m_bClosed = 0;
    BindClick("LingPai-OK", this, &CLingPaiDlg::OnOK);
    BindClick<CDlgBase>("LingPai-Cancel", this, &CDlgBase::OnCloseClick);
    SetControlShadow("EditLingPai", kAuthShadow);
    // Last, so the waiting box covers the screen until the new dialog is complete. The player
    // could not remove it himself if it ignores clicks.
    AuthCloseWaitingBox();
}

void CLingPaiDlg::OnOK(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    plat::CMsg request(MSG_TOKEN_REQ);
    // The typed code is read before Close, while the edit field still exists; the waiting box
    // comes after it, so it opens on top of a dialog that is already closing.
    request << AuthEditText("EditLingPai");
    Close();
    AuthSendAndWait(request);
}

CJuZhenKaDlg::CJuZhenKaDlg(std::string cells) : m_strCells(std::move(cells)) { SetEffectFlags(true, true, false); }

CJuZhenKaDlg::~CJuZhenKaDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Cells are packed two characters each: from A1B2C3, cell 1 starts at 2 and is B2. From A1B, cell
// 1 is B and cell 2 is empty; the test is needed because substr throws when it starts beyond the
// end.
std::string CJuZhenKaDlg::CellName(int i) const {
    const size_t at = static_cast<size_t>(i) * 2;
    return at < m_strCells.size() ? m_strCells.substr(at, 2) : std::string();
}

void CJuZhenKaDlg::Create() {
    AuthBuildLayout(LAYOUT);
    m_bClosed = 0;
    BindClick("JuZhenKa-OK", this, &CJuZhenKaDlg::OnOK);
    BindClick<CDlgBase>("JuZhenKa-Cancel", this, &CDlgBase::OnCloseClick);
    for (int i = 0; i < CELLS; ++i) {
        const std::string n = std::to_string(i);
        SetControlShadow("LabelJuZhenKa" + n, kAuthShadow);
        SetControlShadow("EditJuZhenKa" + n, kAuthShadow);
        SetLabelText("LabelJuZhenKa" + n, CellName(i));
    }
    AuthCloseWaitingBox();
}

void CJuZhenKaDlg::OnOK(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    std::string answers;
    // The three inputs are joined in cell order without separators, 12, 34 and 56 becoming 123456.
    // The cell names are sent back in front of them, so the request tells which cells the digits
    // belong to.
    for (int i = 0; i < CELLS; ++i) answers += AuthEditText("EditJuZhenKa" + std::to_string(i));
    plat::CMsg request(MSG_MATRIX_REQ);
    request << m_strCells << answers;
    Close();
    AuthSendAndWait(request);
}
