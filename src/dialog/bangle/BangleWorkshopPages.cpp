// The workshop's letter page (engraving a short text) and forge page (paid steps of 20 percent
// with a hammering effect, then the rewards of a finished bangle).
#include <cstdio>
#include <optional>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "MsgHelpers.h"
#include "chat/WordFilter.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/bangle/BangleSystemDlg.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Gbk.h"
#include "platform/core/Time.h"
#include "platform/net/Msg.h"
#include "sound/SoundPlayer.h"
#include "system/UIPicMngr.h"

namespace {

// Entry i belongs to button i of kBwkPhraseButtons, so the two arrays must keep the same order and
// length. OnPhrase takes a phrase over without cutting it; each has four characters, which is what
// an engraving holds.
constexpr const char* kBwkPhrases[4] = {"天生一对", "亲密爱人", "情谊无价", "相伴永远"};
constexpr const char* kBwkPhraseButtons[4] = {"LetterBtnText01", "LetterBtnText02", "LetterBtnText03", "LetterBtnText04"};

// Screen places by kind: the letter pictures and texts, and the forge pictures (also moved by the
// letter page). Other kinds move nothing.
struct BwkPlace {
    // The key compared by BwkPlaceOf; the tables below it are indexed first by the control's
    // number, 0 or 1, then by x and y.
    uint32_t bangleId;
    int letter[2][2];
    int letterText[2][2];
    int forge[2][2];
};
// Read a row as in this example: for 102027 LetterType0 goes to (265, 134), LetterType1 to (501,
// 132), and SmithingType1 to (488, 126).
constexpr BwkPlace kBwkPlaces[] = {
    {102005, {{252, 192}, {488, 192}}, {{298, 195}, {535, 195}}, {{251, 186}, {488, 186}}},
    {102006, {{252, 192}, {488, 192}}, {{298, 199}, {535, 199}}, {{251, 186}, {488, 186}}},
    {102046, {{252, 192}, {488, 192}}, {{298, 199}, {535, 199}}, {{251, 186}, {488, 186}}},
    {102027, {{265, 134}, {501, 132}}, {{297, 257}, {532, 257}}, {{251, 126}, {488, 126}}},
    {102080, {{265, 134}, {501, 132}}, {{297, 257}, {532, 257}}, {{259, 136}, {496, 136}}},
};

// The result points into the constant table and stays valid. On nullptr the callers return at
// once, so the controls keep the place they had before.
const BwkPlace* BwkPlaceOf(uint32_t bangleId) {
    for (const BwkPlace& place : kBwkPlaces)
        if (place.bangleId == bangleId) return &place;
    return nullptr;
}

// The pages hold their controls in pairs numbered 0 and 1: BwkPair("LetterType", 1) gives
// "LetterType1".
std::string BwkPair(const char* prefix, int i) { return prefix + std::to_string(i); }

void BwkEditText(const std::string& text) {
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("LetterEditTex"))) edit->SetText(text.c_str());
}

// A code outside the list gives nullptr, and OnEngraveAck then opens no box.
const char* BwkEngraveText(uint32_t result) {
    switch (result) {
    case 0: return "刻字成功";
    case 1: return "数据错误";
    case 2: return "金钱不足";
    case 3: return "该手镯已经赠送,无法刻字";
    default: return nullptr;
    }
}

// There is no text for 0: a forging step that went through is shown by OnSmithAck as a picture,
// and nullptr keeps the box closed.
const char* BwkSmithText(uint32_t result) {
    switch (result) {
    case 1: return "数据库错误";
    case 2: return "打造次数已用完";
    case 3: return "金钱不足";
    case 4: return "已经打造完成";
    case 5: return "需要刻字以后才可以打造";
    default: return nullptr;
    }
}

const char* BwkClaimText(uint32_t result) {
    switch (result) {
    case 0: return "领取成功";
    case 1: return "数据库错误";
    case 2: return "该手镯已经领取过了";
    case 3: return "该手镯还未完成";
    default: return nullptr;
    }
}

}  // namespace

// Binds every button of both pages in one go. Handlers that serve several buttons tell them apart
// by the control's name, so a renamed control must be changed here and in its handler.
void CBangleSystemDlg::CreateWorkshopPages() {
    for (int i = 0; i < 2; ++i) bangle_parts::StyleBangleText(BwkPair("LetterTypeTex", i));
    for (const char* button : kBwkPhraseButtons) {
        BindClick(button, this, &CBangleSystemDlg::OnPhrase);
        EnableControl(button, true);
    }
    BindClick("LettersBtnEdit", this, &CBangleSystemDlg::OnTakeEditText);
    BindClick("LettersBtnOK", this, &CBangleSystemDlg::OnEngrave);
    for (const char* step : {"LetterBtnNext", "LettersBtnBack"}) BindClick(step, this, &CBangleSystemDlg::OnLetterStep);
    for (const char* step : {"SmithingBtnNext", "SmithingBtnBack"}) BindClick(step, this, &CBangleSystemDlg::OnForgeStep);
    for (const char* forge : {"GBtnSmithing", "MBtnSmithing", "WBtnSmithing"}) BindClick(forge, this, &CBangleSystemDlg::OnForgeButton);
    BindClick("SmithingTypeEnc", this, &CBangleSystemDlg::OnRewardWindow);
    for (const char* draw : {"EncouragementDraw0", "EncouragementDraw1"}) BindClick(draw, this, &CBangleSystemDlg::OnClaim);
    for (const char* button : {"EncouragementClose", "SmithingHelp", "HelpClose"}) BindClick(button, this, &CBangleSystemDlg::OnWindowButton);
    for (const char* button : {"LettersBtnEdit", "LettersBtnOK", "LetterBtnNext", "LettersBtnBack", "GBtnSmithing", "MBtnSmithing",
                               "WBtnSmithing", "SmithingBtnNext", "SmithingBtnBack", "SmithingTypeEnc", "EncouragementClose",
                               "EncouragementDraw0", "EncouragementDraw1", "SmithingHelp", "HelpClose"})
        EnableControl(button, true);
    ShowControl("Smithingresult", true);
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("experienceSmithing"))) {
        // The range is in percent, which lets ShowForgeState set the forging progress as the
        // position without converting it.
        bar->SetRange(0, 100);
        bar->SetPos(0);
    }
    HideControl("WinEncouragement");
    HideControl("WinHelp");
}

// Starts over at the first bangle. The target is set here because OnWorkshopAck compares with it:
// forge records still on their way are dropped from now on.
void CBangleSystemDlg::EnterLetterPage() {
    m_nLetterIndex = 0;
    m_nWorkshopTarget = 0;
    AskWorkshop(0, 0);
}

void CBangleSystemDlg::EnterForgePage() {
    m_nForgeIndex = 0;
    m_nWorkshopTarget = 1;
    AskWorkshop(1, 0);
}

// Requests for a workshop bangle have to go through here. The message carries just the index and
// its answer neither page nor index, so the pair is queued to be matched with the answers in the
// order they were asked.
void CBangleSystemDlg::AskWorkshop(int32_t target, int32_t index) {
    m_workshopAsked.emplace_back(target, index);
    plat::CMsg request(MSG_WORKSHOP_REQ);
    request << static_cast<uint32_t>(index);
    SendToServer(request, 0);
}

void CBangleSystemDlg::OnWorkshopAck(plat::CMsg& msg) {
    // The record answers the oldest request out; it is shown only while its page and index are:
    // a record asked for by another page (or for another bangle) must not stand under the letter
    // page's OK or the forge buttons. One that answers nothing asked goes to the page shown.
    if (!m_workshopAsked.empty()) {
        // The pair is copied out before the pop, so both values stay usable afterwards. The entry
        // is used up even when the record then proves damaged; otherwise later answers would be
        // matched with the wrong request.
        const auto [target, index] = m_workshopAsked.front();
        m_workshopAsked.pop_front();
        // Pressing Next twice from index 0 queues (0, 1) and (0, 2). The first answer finds
        // m_nLetterIndex at 2 and is dropped, the second is shown.
        if (target != m_nWorkshopTarget || index != (target == 0 ? m_nLetterIndex : m_nForgeIndex))
            return LogDropped(msg, "a record asked for a bangle no longer shown");
    }
    bangle_parts::WorkshopBangle record;
    std::string notes;
    if (!bangle_parts::ReadWorkshopBangle(msg, record, notes)) return LogDropped(msg, "damaged workshop bangle");
    LogNotes(msg, notes);
    if (m_nWorkshopTarget == 0) ShowLetterRecord(record.result, record);
    else if (m_nWorkshopTarget == 1) ShowForgeRecord(record.result, record);
}

// Makes both labels and the edit box follow m_strEngraving. Call it after each change of that
// text; whatever was typed but not yet taken over is replaced.
void CBangleSystemDlg::ShowEngraving() {
    for (int i = 0; i < 2; ++i) SetLabelText(BwkPair("LetterTypeTex", i), m_strEngraving);
    BwkEditText(m_strEngraving);
}

// Empties the page first and fills it only for a result of 0, so a refused record leaves no text
// or picture of the previous bangle. The step buttons are set before that test, so the player can
// still move on from a refused record.
void CBangleSystemDlg::ShowLetterRecord(uint32_t result, const bangle_parts::WorkshopBangle& record) {
    m_strEngraving.clear();
    ShowEngraving();
    // While an engraving is out its page stays where it was confirmed.
    const bool engraving = m_engrave.IsPending();
    // Both sides are widened to 64 bits so that the addition cannot overflow. With 3 bangles,
    // index 1 gives 2 < 3 and Next stays on; index 2 gives 3 < 3 and Next goes off.
    EnableControl("LetterBtnNext", !engraving && int64_t{m_nLetterIndex} + 1 < int64_t{m_counts.workshop});
    EnableControl("LettersBtnBack", !engraving && m_nLetterIndex > 0);
    for (int i = 0; i < 2; ++i) PutPicture(BwkPair("LetterType", i), "");
    if (result != 0) return;
    m_strEngraving = record.engraving;
    // A progress without a forge step has no picture suffix, so the pictures stay empty while the
    // engraving is still shown.
    const ForgeStep* step = ForgeStepOf(record.progress);
    const std::string picture = step ? bangle_parts::BanglePicture(record.bangleId, step->suffix) : std::string();
    for (int i = 0; i < 2; ++i) PutPicture(BwkPair("LetterType", i), picture);
    PlaceLetterControls(record.bangleId);
    ShowEngraving();
}

// Moves the pictures and their texts together, as the texts lie over places that differ by kind,
// and then the forge page's pictures for the same kind.
void CBangleSystemDlg::PlaceLetterControls(uint32_t bangleId) {
    const BwkPlace* place = BwkPlaceOf(bangleId);
    if (place == nullptr) return;
    for (int i = 0; i < 2; ++i) {
        bangle_parts::PlaceBangleControl(BwkPair("LetterType", i), place->letter[i][0], place->letter[i][1]);
        bangle_parts::PlaceBangleControl(BwkPair("LetterTypeTex", i), place->letterText[i][0], place->letterText[i][1]);
    }
    PlaceForgePictures(bangleId);
}

void CBangleSystemDlg::PlaceForgePictures(uint32_t bangleId) {
    const BwkPlace* place = BwkPlaceOf(bangleId);
    if (place == nullptr) return;
    for (int i = 0; i < 2; ++i) bangle_parts::PlaceBangleControl(BwkPair("SmithingType", i), place->forge[i][0], place->forge[i][1]);
}

// The phrase replaces the current text entirely. Nothing is sent here; that takes the OK button
// and a confirmed question.
void CBangleSystemDlg::OnPhrase(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    for (int i = 0; i < 4; ++i)
        if (source->GetName() == kBwkPhraseButtons[i]) {
            m_strEngraving = kBwkPhrases[i];
            ShowEngraving();
            return;
        }
}

void CBangleSystemDlg::OnTakeEditText(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("LetterEditTex"));
    // Without the edit control the text counts as empty, which also clears the engraving shown.
    // The filter runs before the cut so that it sees everything typed and the cut still limits
    // what the filter returns.
    const std::string typed = edit ? edit->GetText() : std::string();
    // Masked, and cut to the engraving's four characters without splitting one.
    m_strEngraving = plat::CutGbk(CWordFilter().FilterText(typed.c_str()), bangle_parts::kEngravingBytes);
    ShowEngraving();
}

void CBangleSystemDlg::OnEngrave(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Index and text are fixed when the question opens and captured by value, so the answer
    // engraves what the player was asked about, even if the page has changed by then.
    const int32_t index = m_nLetterIndex;
    // A text the filter would change never leaves the client unmasked.
    const std::string text = plat::CutGbk(CWordFilter().FilterText(m_strEngraving.c_str()), bangle_parts::kEngravingBytes);
    if (CNoticeDlg* box = OpenNoticeBox(3, "是否花费2000M币进行刻字"))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, index, text](int answer) {
            if (answer != CNoticeDlg::ANSWER_OK) return;
            plat::CMsg request(MSG_ENGRAVE_REQ);
            request << static_cast<uint32_t>(index) << text;
            // Sending through m_engrave marks the engraving as out. ShowLetterRecord reads that
            // state to lock the step buttons, and OnEngraveAck needs it to accept the answer.
            m_engrave.Send(index, request, 0);
        }));
}

void CBangleSystemDlg::OnEngraveAck(plat::CMsg& msg) {
    // The pending engraving is taken before the message is read, so a damaged answer ends the wait
    // as well and cannot block the page.
    if (!m_engrave.TakeAnswer()) return LogDropped(msg, "answers no engraving of ours");
    uint32_t result = 0;
    if (!bangle_parts::ReadResultCode(msg, result)) return LogDropped(msg, "damaged engraving answer");
    if (const char* text = BwkEngraveText(result)) OpenNoticeBox(1, text);
}

// Back stops at index 0 here, while the upper end is kept by ShowLetterRecord switching Next off
// at the last bangle. The page changes only when the record asked for arrives.
void CBangleSystemDlg::OnLetterStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    if (source->GetName() == "LetterBtnNext") ++m_nLetterIndex;
    else if (m_nLetterIndex > 0) --m_nLetterIndex;
    AskWorkshop(0, m_nLetterIndex);
}

// Works like OnLetterStep but with its own index, so each page keeps its position apart from the
// other; the target 1 marks the request as the forge page's.
void CBangleSystemDlg::OnForgeStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    if (source->GetName() == "SmithingBtnNext") ++m_nForgeIndex;
    else if (m_nForgeIndex > 0) --m_nForgeIndex;
    AskWorkshop(1, m_nForgeIndex);
}

// Clears the pictures and the bar before looking at the result, then stores what later clicks
// need, because the record itself is gone once this returns.
void CBangleSystemDlg::ShowForgeRecord(uint32_t result, const bangle_parts::WorkshopBangle& record) {
    // While a forging step is out its page stays on the bangle it was confirmed for.
    const bool forging = m_forge.IsPending();
    EnableControl("SmithingBtnNext", !forging && int64_t{m_nForgeIndex} + 1 < int64_t{m_counts.workshop});
    EnableControl("SmithingBtnBack", !forging && m_nForgeIndex > 0);
    for (int i = 0; i < 2; ++i) PutPicture(BwkPair("SmithingType", i), "");
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("experienceSmithing"))) bar->SetPos(0);
    if (result != 0) return;
    // Kept for OnRewardWindow, which opens without asking the server again and decides from these
    // three values which rewards can be drawn.
    m_nReward0Claimed = static_cast<int32_t>(record.reward0Claimed);
    m_nReward1Claimed = static_cast<int32_t>(record.reward1Claimed);
    m_nSecondReward = static_cast<int32_t>(record.secondReward);
    ShowForgeState(record.bangleId, record.progress);
}

// Translates the progress through ForgeStepOf into the two prices, the finished flag and the
// picture. The forge buttons and the reward window work from these members later on.
void CBangleSystemDlg::ShowForgeState(uint32_t bangleId, uint32_t progress) {
    std::string picture;
    if (const ForgeStep* step = ForgeStepOf(progress)) {
        m_nMPrice = step->mPrice;
        m_nGPrice = step->gPrice;
        m_bFinished = step->finished;
        // Unlocks OnForgeButton, which ignores clicks until a step has supplied real prices.
        m_bPricesKnown = true;
        picture = bangle_parts::BanglePicture(bangleId, step->suffix);
    }
    EnableControl("SmithingTypeEnc", m_bFinished);
    for (int i = 0; i < 2; ++i) PutPicture(BwkPair("SmithingType", i), picture);
    PlaceForgePictures(bangleId);
    // The limit is applied while the value is still unsigned: 40 stays 40, 120 becomes 100, and a
    // value too large for int32_t becomes 100 instead of a negative position.
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("experienceSmithing")))
        bar->SetPos(static_cast<int32_t>(progress > 100 ? 100 : progress));
}

void CBangleSystemDlg::OnForgeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    // The prices come with the page's first bangle.
    if (!IsPress(code) || source == nullptr || !m_bPricesKnown) return;
    // Two prices of 0 mean that no step is left to pay for, so the player is told the bangle is
    // finished and no question opens.
    if (m_nMPrice == 0 && m_nGPrice == 0) {
        OpenNoticeBox(1, "该手镯已经打造完成");
        return;
    }
    // These defaults are the ones for WBtnSmithing, the one bound button not named below:
    // kOnePrice in M coins with pay kind 0. The other two replace them with the price of the
    // current step and pay kind 1 or 2.
    int32_t price = kOnePrice, payKind = 0;
    const char* unit = "M币完打造该手镯";
    if (source->GetName() == "GBtnSmithing") {
        price = m_nGPrice;
        payKind = 1;
        unit = "g币完打造该手镯";
    } else if (source->GetName() == "MBtnSmithing") {
        price = m_nMPrice;
        payKind = 2;
    }
    char question[96];
    std::snprintf(question, sizeof question, "是否花费%d%s", price, unit);
    // The pay kind is the confirmed button's: a question cancelled meanwhile changes nothing.
    if (CNoticeDlg* box = OpenNoticeBox(3, question))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, payKind](int answer) {
            if (answer == CNoticeDlg::ANSWER_OK) StartForging(payKind);
        }));
}

// Starts the hammering effect and its clock but sends nothing. The request leaves from
// UpdateForging once the effect has run its time, and OnSmithAck closes the step.
void CBangleSystemDlg::StartForging(int32_t payKind) {
    // The step is bound to the bangle shown now; the page cannot turn until its answer.
    if (!m_forge.Confirm(ForgeOrder{m_nForgeIndex, payKind})) return;
    m_nPayKind = payKind;
    m_forgeEffect.Stop();
    m_forgeEffect.Play(kForgeEffect, 2, 2);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kForgeSound);
    m_forgeStart = plat::timeGetTime();
    m_bForging = true;
}

// Drives both timers of the forge page and must be called repeatedly: without it a confirmed step
// would never be sent and an outcome picture would never go away.
void CBangleSystemDlg::UpdateForging() {
    m_forgeEffect.SetTransform(2.0f, 50.5f, 0, 0, 0, 0, 1, 1, 1);
    const uint32_t now = plat::timeGetTime();
    // The unsigned difference stays right when the millisecond counter wraps: a start at
    // 0xFFFFFF00 and a now of 0x100 give 0x200, that is 512 ms.
    if (m_bForging && now - m_forgeStart > kForgeMs) {
        m_forgeEffect.Stop();
        m_bForging = false;
        // Index and pay kind come from the order confirmed, not from the page's current members,
        // so the step paid for is the one the player agreed to.
        if (const ForgeOrder* order = m_forge.Pending()) {
            plat::CMsg request(MSG_SMITH2_REQ);
            request << static_cast<uint32_t>(order->index) << static_cast<uint32_t>(order->payKind);
            m_forge.Send(request, 0);
        }
    }
    if (m_bResultShown && now - m_resultTime > kResultMs) {
        PutPicture("Smithingresult", "");
        m_bResultShown = false;
    }
}

void CBangleSystemDlg::OnSmithAck(plat::CMsg& msg) {
    // The order taken back tells which bangle the answer is about, as the answer itself carries
    // only a result and an outcome. Taking it first ends the step even if the message is damaged.
    const std::optional<ForgeOrder> order = m_forge.TakeAnswer();
    if (!order) return LogDropped(msg, "answers no forging step of ours");
    bangle_parts::ForgeAnswer answer;
    if (!bangle_parts::ReadForgeAnswer(msg, answer)) return LogDropped(msg, "damaged forging answer");
    // The outcome and the new progress belong to the forged bangle: shown only while the forge
    // page still shows it.
    const bool shown = m_nShownPage == PAGE_FORGE && m_nWorkshopTarget == 1 && m_nForgeIndex == order->index;
    // A successful answer for a bangle no longer shown falls through to the text branch, where
    // result 0 has no text, so it passes silently. Refusals are reported whatever page is open.
    if (answer.result == 0 && answer.outcome <= 1 && shown) {
        const char* picture = answer.outcome == 0 ? "BangleSystem\\SmithingOK.an" : "BangleSystem\\SmithingN.an";
        PutPicture("Smithingresult", picture);
        // The outcome shows its first frame only.
        std::vector<PicRecord> frames;
        if (g_pUIPicMgr) g_pUIPicMgr->GetPic(picture, &frames);
        // A picture of one frame is left as it is. Without the picture manager the list stays
        // empty and the control keeps what PutPicture gave it.
        if (auto* result = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("Smithingresult")); result && frames.size() > 1)
            result->SetFrames({frames.front()});
        // Starts the time after which UpdateForging removes the outcome picture.
        m_resultTime = plat::timeGetTime();
        m_bResultShown = true;
    } else if (const char* text = BwkSmithText(answer.result)) {
        OpenNoticeBox(1, text);
    }
    // The answer has no progress or prices, so the bangle's record is asked for again. This
    // happens after a refusal too, which brings an outdated page up to date.
    if (shown) AskWorkshop(1, order->index);
}

// Works from the values of the last record shown. For a bangle not finished it only switches the
// button off and opens nothing.
void CBangleSystemDlg::OnRewardWindow(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (!m_bFinished) {
        EnableControl("SmithingTypeEnc", false);
        return;
    }
    ShowControl("WinEncouragement", true);
    // 0 offers the first reward alone, 1 offers both; whether an offered one can still be drawn is
    // decided separately below.
    if (m_nSecondReward == 0) {
        ShowControl("EncouragementDraw0", true);
        HideControl("EncouragementDraw1");
    } else if (m_nSecondReward == 1) {
        ShowControl("EncouragementDraw0", true);
        ShowControl("EncouragementDraw1", true);
    }
    EnableControl("EncouragementDraw0", m_nReward0Claimed != 1);
    EnableControl("EncouragementDraw1", m_nReward1Claimed != 1);
}

// The answer to a claim is a bare result code, so the bangle's index and the reward are queued
// here for OnClaimAck. Several claims may be out at once: claiming both rewards of bangle 2 queues
// (2, 0) and (2, 1).
void CBangleSystemDlg::OnClaim(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    m_nClaimed = source->GetName() == "EncouragementDraw1" ? 1 : 0;
    m_claimsAsked.emplace_back(m_nForgeIndex, m_nClaimed);
    plat::CMsg request(MSG_CLAIM_REQ);
    request << static_cast<uint32_t>(m_nForgeIndex) << static_cast<uint32_t>(m_nClaimed);
    SendToServer(request, 0);
}

void CBangleSystemDlg::OnClaimAck(plat::CMsg& msg) {
    if (m_claimsAsked.empty()) return LogDropped(msg, "answers no claim of ours");
    const auto [index, reward] = m_claimsAsked.front();
    // Removed before the message is read: a damaged answer must use up its claim too, or the next
    // answer would mark the wrong reward.
    m_claimsAsked.pop_front();
    uint32_t result = 0;
    if (!bangle_parts::ReadResultCode(msg, result)) return LogDropped(msg, "damaged claim answer");
    if (const char* text = BwkClaimText(result)) OpenNoticeBox(1, text);
    // The claimed reward is marked on the bangle it was claimed for, and only while the forge
    // page still shows that bangle: another bangle's rewards stay as its record says.
    if (result != 0 || m_nWorkshopTarget != 1 || index != m_nForgeIndex) return;
    // The button is switched off for the window now open, and the member is set so that
    // OnRewardWindow keeps it off when the window is opened again.
    if (reward == 0) {
        EnableControl("EncouragementDraw0", false);
        m_nReward0Claimed = 1;
    } else {
        EnableControl("EncouragementDraw1", false);
        m_nReward1Claimed = 1;
    }
}

void CBangleSystemDlg::OnWindowButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    if (source->GetName() == "EncouragementClose") HideControl("WinEncouragement");
    else if (source->GetName() == "SmithingHelp") ShowControl("WinHelp", true);
    else if (source->GetName() == "HelpClose") HideControl("WinHelp");
}
