/*
 * Runs the synthesis dialog as a chain of requests and answers. Create loads the layout and asks
 * for the info; OnInfoAck stores the answer in m_info and sets pictures and buttons from it. The
 * prices in m_info feed the questions of OnGetItem and OnCompose. A yes to a purchase only sets a
 * mark in m_marks, while a yes to the synthesis sends the three marks through m_synthesis.
 * OnSynthesisAck then shows the outcome and, on success, clears the marks.
 */
#include "dialog/refine/RefineExDlg.h"

#include <cstdio>
#include <vector>

#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlElement;

namespace {

// Must equal the size of SynthesisInfo::items and m_marks, which are indexed with k - 1 for the
// control numbers 1 to 3.
constexpr int kRxItems = 3;

std::string RxN(const char* prefix, int n) { return prefix + std::to_string(n); }

// 1..3 from "ButtonGetItem1".."ButtonGetItem3"; 0 for anything else.
int RxItemButton(const CCtlElement* source) {
    if (source == nullptr) return 0;
    for (int k = 1; k <= kRxItems; ++k)
        if (source->GetName() == RxN("ButtonGetItem", k)) return k;
    return 0;
}

// The format must hold exactly one %d, which is why the price is cast to int. Text beyond 95 bytes
// is cut off.
std::string RxPrice(const char* format, uint32_t price) {
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<int>(price));
    return text;
}

}  // namespace

bool SynthesisInfo::Read(plat::CMsg& msg, SynthesisInfo& info) {
    SynthesisInfo read;
    uint32_t unused = 0;
    // The fifth value is read only to move on to the items; without it every item field would be
    // taken one place too early.
    msg >> read.synthesisPrice >> read.purchasePrice >> read.finalItem >> read.finalDone >> unused;
    for (SynthesisItem& item : read.items) msg >> item.itemId >> item.have >> item.special;
    if (msg.IsBad()) return false;
    info = read;
    return true;
}

CRefineExDlg::CRefineExDlg() = default;

CRefineExDlg::~CRefineExDlg() {
    m_effect.Stop();
    // The coins and items may have changed: the own record is fetched again.
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// OnSynthesisAck shows nothing for an empty text, so a further result code needs its text here
// before the player sees a notice.
std::string CRefineExDlg::SynthesisResultText(uint32_t result) {
    switch (result) {
    case 0: return "合成成功！";
    case 1: return "很抱歉合成失败了，数据库错误！";
    case 2: return "很抱歉合成失败了，G币不足！";
    case 3: return "很抱歉合成失败了，缺少所需物品！";
    case 4: return "很抱歉合成失败了，该物品已经合成！";
    default: return "";
    }
}

std::string CRefineExDlg::HavePicture(uint32_t itemId) {
    return "RefineExDlg\\item_have_" + std::to_string(itemId) + ".an";
}

std::string CRefineExDlg::NonePicture(uint32_t itemId) {
    return "RefineExDlg\\item_none_" + std::to_string(itemId) + ".an";
}

const std::string& CRefineExDlg::ShownPicture(const std::string& control) const {
    // Static, so that the returned reference stays valid when the control has no entry.
    static const std::string none;
    auto found = m_shown.find(control);
    return found == m_shown.end() ? none : found->second;
}

// The screen is created before the clicks are bound, since the controls are addressed by name. The
// special buttons stay hidden until OnInfoAck knows which items need them.
void CRefineExDlg::Create() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, true);
    BindClick("ButtonHelp", this, &CRefineExDlg::OnHelp);
    BindClick("ButtonRefine", this, &CRefineExDlg::OnRefine);
    BindClick("ButtonCompose", this, &CRefineExDlg::OnCompose);
    BindClick("ButtonClose", this, &CRefineExDlg::OnCloseButton);
    for (int k = 1; k <= kRxItems; ++k) {
        BindClick(RxN("ButtonGetItem", k), this, &CRefineExDlg::OnGetItem);
        HideControl(RxN("ButtonSpecialItem", k));
    }
    SendToServer(plat::CMsg(MSG_INFO_REQ), 0);
}

void CRefineExDlg::Update() {
    m_synthesis.Update();
    m_effect.SetTransform(0, 0, 0, 0, 0, 0, 3, 3, 3);
}

void CRefineExDlg::RequestClose() {
    m_effect.Stop();
    Close();
}

void CRefineExDlg::OnHelp(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenNoticeBox(1, kHelpText);
}

void CRefineExDlg::OnRefine(uint32_t code, CCtlElement*, uint32_t) {
    // The owner swaps this dialog for the refine dialog when the server's notice comes.
    if (IsPress(code)) SendToServer(plat::CMsg(MSG_OPEN_REFINE_REQ), 0);
}

void CRefineExDlg::OnCloseButton(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) RequestClose();
}

void CRefineExDlg::OnGetItem(uint32_t code, CCtlElement* source, uint32_t) {
    const int k = RxItemButton(source);
    if (!IsPress(code) || k == 0) return;
    // Zero-based and set before the answer, so it names the last item asked about even if the
    // player says no.
    m_nAsked = k - 1;
    CNoticeDlg* box = OpenNoticeBox(6, RxPrice("你是否花费%dM币购买道具？", m_info.purchasePrice));
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, k](int answer) {
            // Nothing is sent here. Button 2 sets m_marks[1], and the purchase goes out with the
            // next synthesis request.
            if (answer == CNoticeDlg::ANSWER_YES) m_marks[static_cast<size_t>(k - 1)] = 1;
        }));
}

void CRefineExDlg::OnCompose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CNoticeDlg* box = OpenNoticeBox(6, RxPrice("你是否花费%dG币合成道具？", m_info.synthesisPrice));
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) {
            // Any other answer leaves the marks as they are, so the player can press the button
            // again.
            if (answer != CNoticeDlg::ANSWER_YES) return;
            plat::CMsg request(MSG_SYNTHESIS_REQ);
            // The position tells the server which item is meant: marking only item 2 sends 0, 1,
            // 0.
            request << m_marks[0] << m_marks[1] << m_marks[2];
            // It spends coins, and M coins for every marked item: the password guard sees it first.
            m_synthesis.Send(m_marks, request, 0);
        }));
}

void CRefineExDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_INFO_ACK: OnInfoAck(msg); break;
    case MSG_SYNTHESIS_ACK: OnSynthesisAck(msg); break;
    default: break;
    }
}

void CRefineExDlg::ShowPicture(const std::string& control, const std::string& animation) {
    // Recorded before the control is looked up, so ShownPicture reports the name even when the
    // control or the picture manager is absent.
    m_shown[control] = animation;
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(control));
    if (target == nullptr || g_pUIPicMgr == nullptr) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic(animation, &frames);
    target->SetFrames(frames);
}

void CRefineExDlg::OnInfoAck(plat::CMsg& msg) {
    uint32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    // Result 1 gets a notice and then leaves through the next line, as other non-zero results do
    // silently. The info fields are read only after a 0.
    if (result == 1) OpenNoticeBox(1, "数据库错误！");
    if (result != 0) return;
    SynthesisInfo info;
    if (!SynthesisInfo::Read(msg, info)) return;
    m_info = info;
    if (m_info.finalDone != 0) {
        ShowPicture("LabelFinalItem", HavePicture(m_info.finalItem));
        for (int k = 1; k <= kRxItems; ++k) DisableControl(RxN("ButtonGetItem", k));
    } else {
        ShowPicture("LabelFinalItem", NonePicture(m_info.finalItem));
    }
    for (int k = 1; k <= kRxItems; ++k) {
        const SynthesisItem& item = m_info.items[static_cast<size_t>(k - 1)];
        // An empty place keeps the look it already has.
        if (item.itemId == 0) continue;
        const std::string get = RxN("ButtonGetItem", k), special = RxN("ButtonSpecialItem", k);
        // A held item needs no purchase; one not held is bought with a mark unless only the event
        // gives it (special).
        if (item.have != 0) {
            ShowPicture(RxN("LabelItem", k), HavePicture(item.itemId));
            HideControl(special);
            DisableControl(get);
            continue;
        }
        ShowPicture(RxN("LabelItem", k), NonePicture(item.itemId));
        if (item.special == 1) {
            HideControl(get);
            ShowControl(special, true);
            // The special button is shown as a sign only and cannot be pressed.
            DisableControl(special);
        } else {
            HideControl(special);
            ShowControl(get, true);
            // With the final item already made the button is visible but disabled, which keeps the
            // state set before this loop.
            EnableControl(get, m_info.finalDone == 0);
        }
    }
}

void CRefineExDlg::OnSynthesisAck(plat::CMsg& msg) {
    // Comes before any parsing, so even a short answer ends the wait for this request. An answer
    // nobody waits for is ignored.
    if (!m_synthesis.TakeAnswer()) return;
    uint32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    const std::string text = SynthesisResultText(result);
    if (text.empty()) return;
    OpenNoticeBox(1, text);
    if (result != 0) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kSuccessSound);
    ShowPicture("LabelFinalItem", HavePicture(m_info.finalItem));
    m_effect.Stop();
    m_effect.Play(kSuccessEffect, 2, 2);
    // Cleared only on success, so the same items are not bought again by a later synthesis. After
    // a refusal the marks remain for the next try.
    m_marks = {};
    m_nAsked = -1;
}
