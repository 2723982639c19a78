// The profile's zodiac page: the twelve sign tabs, the stars of the open sign, the sign's trial,
// and summoning a guardian or an angel. Another player's page shows the same lit stars with no
// action left on it.
#include <cstring>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/EftAlphaBlend.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "MsgMapDlg.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/info/InfoPageControls.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/info/ZodiacSigns.h"
#include "platform/net/Msg.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Shown when AskTrial finds unlit stars, and again when the server refuses an accepted trial with
// result 2.
constexpr const char* kZodiacUnlit = "本星座的星星没有被全部点亮，无法接受星座考验，请继续收集星座精灵点亮星星！";
constexpr const char* kZodiacNoTrial = "你还没有通过本星座的考验，无法召唤本星座的守护神！";
// Whoever updates these hides all four first and then shows at most one, so a call button and a
// hide button do not stand together.
constexpr const char* kZodiacAngels[4] = {"ZoCallAngelD", "ZoCallAngelX", "ZoHideAngelD", "ZoHideAngelX"};

// Sign and star are joined without a separator: sign 1, star 1 gives "Star11", and sign 11, star 0
// gives "Star110". The names stay distinct because a sign has at most ten stars, so the star is
// one digit, the last one.
std::string ZodiacStarName(const char* kind, int sign, int star) {
    return kind + std::to_string(sign) + std::to_string(star);
}

void ZodiacBox(const std::string& text) { info_page::Box(1, text); }

// Writes to whichever of the two control kinds carries the name. A name that is not found casts to
// null twice and nothing is written.
void ZodiacNumber(const char* name, uint32_t value) {
    Ctl2D::CCtlBase* control = FindControl(name);
    if (auto* digits = dynamic_cast<Ctl2D::CCtlNumLabel*>(control))
        digits->SetUnsignedNumber(value);
    else if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(control))
        label->SetNumber(static_cast<int32_t>(value));
}


// Bytes 12 to 23 of the record hold one passed flag per sign, after the twelve progress bytes. The
// sum is the number of passed signs as long as each flag is 0 or 1.
int ZodiacPassed(const CPlayerInfo& record) {
    int n = 0;
    for (int i = 0; i < kZodiacSigns; ++i) n += record.tailBytes24[12 + i];
    return n;
}

void ZodiacSendByte(uint16_t id, uint8_t value) {
    plat::CMsg msg(id);
    CMsgWriteU8(msg, value);
    SendToServer(msg, 1);
}

void ZodiacDamaged() { LOG_WARNING("CPlayerInformationDlg::OnZodiacAnswer", "a damaged zodiac answer was dropped"); }

// Asks the server for a player's zodiac record. The answer handlers use it after a change, as they
// do not edit the stored records themselves.
void ZodiacSendName(const std::string& name) {
    plat::CMsg msg(CPlayerInformationDlg::MSG_CONSTELLATION_REQ);
    msg << name;
    SendToServer(msg, 1);
}

}  // namespace

// Binds the page's buttons and starts it hidden or disabled; RefreshConstellation and RefreshSign
// then show what a record allows. Tabs, stars and actions share one click handler, which tells
// them apart by control.
void CPlayerInformationDlg::CreateZodiacPage() {
    for (int s = 0; s < kZodiacSigns; ++s) {
        const std::string n = std::to_string(s);
        for (const char* kind : {"ZoTabCheck", "ZoTabGrayCheck"}) {
            BindClick(kind + n, this, &CPlayerInformationDlg::OnZodiacButton);
            ShowControl(kind + n, false);
        }
        ShowControl("ZoTabWindow" + n, false);
        ShowControl("Detail" + n, false);
        for (int i = 0; i < ZodiacStars(s); ++i) {
            ShowControl(ZodiacStarName("Stararrow", s, i), false);
            info_page::ShowEnable(ZodiacStarName("Star", s, i), false, false);
            BindClick(ZodiacStarName("Star", s, i), this, &CPlayerInformationDlg::OnZodiacButton);
            SetControlTipText(ZodiacStarName("Star", s, i),
                              "点亮这颗星星需要" + std::to_string(ZodiacSpiritsPerStar(s)) + "个星座精灵！");
            ShowControl(ZodiacStarName("StarBG", s, i), false);
            if (Ctl2D::CCtlBase* star = FindControl(ZodiacStarName("Star", s, i)))
                star->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnStarHover));
            Ctl2D::CCtlBase* background = FindControl(ZodiacStarName("StarBG", s, i));
            // StarPulse checks the same slot limit, so the pulse arrays are written and read
            // within the same bounds.
            if (!background || i >= kZodiacStarSlots) continue;
            // Both run back and forth without end, one step every 50 ms.
            AlphaBlendParam pulse;
            pulse.target = background;
            pulse.interval = 50;
            pulse.backForth = true;
            pulse.repeat = -1;
            pulse.startAlpha = 1.0f;
            pulse.endAlpha = 0.0f;
            pulse.period = 2000;
            m_litPulse[s][i] = new CEftAlphaBlend(pulse);
            // The same block is refilled for the hover pulse: target, interval, back-and-forth and
            // endless repeat carry over. It rises only to half alpha and has half the lit pulse's
            // period.
            pulse.startAlpha = 0.0f;
            pulse.endAlpha = 0.5f;
            pulse.period = 1000;
            m_hoverPulse[s][i] = new CEftAlphaBlend(pulse);
        }
    }
    ShowControl("ZoStar", false);
    ZodiacNumber("starelfNum", 0);
    ZodiacNumber("elfNum", 0);
    for (const char* name : {"StarCall", "StarHide", "ZoCallAngelX", "ZoCallAngelD", "ZoHideAngelX", "ZoHideAngelD"}) {
        BindClick(name, this, &CPlayerInformationDlg::OnZodiacButton);
        ShowControl(name, false);
    }
    for (const char* name : {"ZoCallAngelX", "ZoCallAngelD"})
        SetControlTipText(name, "通过6个星座考验,可以召唤星座小天使;通过全部12个星座考验，可以召唤星座大天使！");
    for (const char* name : {"StarTask", "ZoZodiacClose", "ZoWenhao", "ZoTaskClose", "ZoTaskAccept", "ZoTaskOK"})
        BindClick(name, this, &CPlayerInformationDlg::OnZodiacButton);
    info_page::ShowEnable("StarTask", true, true);
    EnableControl("ZoZodiacClose", true);
    ShowControl("ZoTask", false);
    for (const char* name : {"taskinfo", "taskcurstate", "taskTotalState"}) SetLabelText(name, "");
    // Both trial buttons wait for OnConstellationTrialAck, which sets them from the trial's state.
    EnableControl("ZoTaskAccept", false);
    EnableControl("ZoTaskOK", false);
    ShowControl("ZoTaskClose", true);
}

// Picks the angel button first and then refreshes the signs. The order matters: for another
// player's record RefreshSign ends in HideZodiacActions, which also has to remove the angel button
// shown here.
void CPlayerInformationDlg::RefreshConstellation(const CPlayerInfo& record) {
    const int n = ZodiacPassed(record);
    const uint8_t guardian = record.guardianKind;
    for (const char* b : kZodiacAngels) ShowControl(b, false);
    // With 7 signs passed, guardian kind 12 shows ZoHideAngelX and kind 3 shows ZoCallAngelX. With
    // all 12 passed, kind 13 shows ZoHideAngelD and everything else ZoCallAngelD. The call button
    // also shows below 6 passed signs, where a click only explains the condition.
    if (n > 5 && n < 12 && guardian == 12)
        ShowControl("ZoHideAngelX", true);
    else if (n < 12 && guardian != 12)
        ShowControl("ZoCallAngelX", true);
    else if (n == 12)
        ShowControl(guardian == 13 ? "ZoHideAngelD" : "ZoCallAngelD", true);
    for (int i = 0; i < kZodiacSigns; ++i) {
        const bool passed = record.tailBytes24[12 + i] == 1;
        ShowControl("ZoTabCheck" + std::to_string(i), passed);
        ShowControl("ZoTabGrayCheck" + std::to_string(i), !passed);
        RefreshSign(record, i);
    }
    ZodiacNumber("elfNum", static_cast<uint32_t>(record.tailValueI));
}

// Redraws one sign from its progress byte. StarTask, StarCall, StarHide and starelfNum are shared
// by all signs, so the last call decides what they show.
void CPlayerInformationDlg::RefreshSign(const CPlayerInfo& record, int sign) {
    if (sign < 0 || sign >= kZodiacSigns) {
        LOG_WARNING("CPlayerInformationDlg::RefreshSign", "a sign outside the twelve was skipped");
        return;
    }
    const uint8_t progress = record.tailBytes24[sign];
    ZodiacNumber("starelfNum", static_cast<uint32_t>(record.tailValueI));
    ShowControl("StarTask", true);
    // Kinds 0 to 11 name a sign's guardian. 12, 13 and 255 match no sign, so StarCall is shown for
    // them.
    const bool summoned = record.guardianKind == sign;
    ShowControl("StarCall", !summoned);
    ShowControl("StarHide", summoned);
    const int stars = ZodiacStars(sign);
    for (int i = 0; i < stars; ++i) {
        // Stops a pulse left from an earlier record, because only a fully lit sign starts its
        // pulses again below.
        if (CEftAlphaBlend* pulse = StarPulse(sign, i, false)) pulse->Stop();
        const StarLook look = ZodiacStarLook(progress, i, stars);
        ShowControl(ZodiacStarName("Stararrow", sign, i), look == StarLook::Next);
        // Lit stars are visible but disabled. Only the next star takes a click, so stars are lit
        // in order.
        info_page::ShowEnable(ZodiacStarName("Star", sign, i), look != StarLook::Hidden, look == StarLook::Next);
        ShowControl(ZodiacStarName("StarBG", sign, i), look == StarLook::Lit);
    }
    // A sign with every star lit pulses.
    if (progress != kZodiacNoStar && progress + 1 >= stars)
        for (int i = 0; i < stars; ++i)
            if (CEftAlphaBlend* pulse = StarPulse(sign, i, false)) pulse->Start();
    // Has to stay last, since the lines above show buttons and enable the next star whoever owns
    // the record. Without an own player OwnName is empty, so a named record counts as another
    // player's.
    if (std::strcmp(record.name, OwnName()) != 0) HideZodiacActions();
}

// Null outside the twelve signs or the ten slots. Callers test the result before they use it.
CEftAlphaBlend* CPlayerInformationDlg::StarPulse(int sign, int star, bool hover) const {
    if (sign < 0 || sign >= kZodiacSigns || star < 0 || star >= kZodiacStarSlots) return nullptr;
    return hover ? m_hoverPulse[sign][star] : m_litPulse[sign][star];
}

// Looks for the star among those of the open sign only; a source that is none of them is ignored.
void CPlayerInformationDlg::OnStarHover(Ctl2D::CCtlElement* source, uint32_t state) {
    const int sign = m_bySign;
    int star = -1;
    for (int i = 0; i < ZodiacStars(sign) && i < kZodiacStarSlots; ++i)
        if (source && source == FindControl(ZodiacStarName("Star", sign, i))) star = i;
    if (star < 0) return;
    // Only the next star of the ticked side pulses; 255 (none lit) makes star 0 the next.
    auto isNext = [&](const CPlayerInfo& record) { return static_cast<uint8_t>(star - record.tailBytes24[sign]) == 1; };
    // The difference is taken as one byte: with progress 3, star 4 gives 1 and pulses. With
    // progress 255, star 0 gives 0 - 255 = -255, which is also 1 as a byte.
    const bool next = (info_page::IsChecked("checkme") && isNext(m_shown)) ||
                      (info_page::IsChecked("checkcouple") && isNext(m_partner));
    CEftAlphaBlend* pulse = StarPulse(sign, star, true);
    if (!next || !pulse) return;
    const std::string background = ZodiacStarName("StarBG", sign, star);
    // State 0 shows the background and runs the pulse, state 1 undoes both. Hiding it again
    // restores what RefreshSign set, as the next star's background is not shown there.
    if (state == 0) {
        ShowControl(background, true);
        pulse->SetPaused(0);
        pulse->SetRunning(true);
    } else if (state == 1) {
        pulse->Stop();
        ShowControl(background, false);
    }
}

// Empty when there is no own player, so callers can compare without a null test. Otherwise it
// points into the player's record and is meant for use at once, not for keeping.
const char* CPlayerInformationDlg::OwnName() const {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own ? own->name : "";
}

// Takes the actions off every sign, not just the open one. Star pictures stay as they are, so
// another player's progress can still be read.
void CPlayerInformationDlg::HideZodiacActions() {
    for (const char* name : {"StarTask", "StarCall", "StarHide"}) ShowControl(name, false);
    for (const char* name : kZodiacAngels) ShowControl(name, false);
    for (int s = 0; s < kZodiacSigns; ++s)
        for (int i = 0; i < ZodiacStars(s); ++i) {
            ShowControl(ZodiacStarName("Stararrow", s, i), false);
            EnableControl(ZodiacStarName("Star", s, i), false);
        }
}

// Falls back to the partner when "checkme" is not ticked, even if "checkcouple" is not ticked
// either. It is never null, which is why callers dereference it directly.
CPlayerInfo* CPlayerInformationDlg::ZodiacSide() { return info_page::IsChecked("checkme") ? &m_shown : &m_partner; }

// Compares the source with each control by name, and the first match returns. The four angel
// buttons have no test of their own and are handled by the code at the end.
void CPlayerInformationDlg::OnZodiacButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    auto is = [source](const std::string& name) { return source == FindControl(name); };
    for (int s = 0; s < kZodiacSigns; ++s) {
        // A sign has two tab buttons, one for passed and one for not passed. Either opens it.
        if (is("ZoTabCheck" + std::to_string(s)) || is("ZoTabGrayCheck" + std::to_string(s))) return OpenSign(s);
        for (int i = 0; i < ZodiacStars(s); ++i)
            if (s == m_bySign && is(ZodiacStarName("Star", s, i))) return AskLightStar(i);
    }
    if (is("StarTask")) return AskTrial();
    if (is("ZoTaskAccept")) {
        CNoticeDlg* box = info_page::Box(3, "你只能同时进行1个星座考验，接受新的考验将会清空当前考验的进度！是否继续？");
        if (!box) return;
        // The sign is read from m_bySign when the answer arrives, not when the box opens.
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) {
            if (answer == CNoticeDlg::ANSWER_OK) ZodiacSendByte(MSG_CONSTELLATION_TRIAL_REQ, m_bySign);
        }));
        return;
    }
    if (is("ZoTaskOK")) return ZodiacSendByte(MSG_CONSTELLATION_TRIAL_DONE_REQ, m_bySign);
    if (is("ZoWenhao"))
        return ZodiacBox("星座精灵获得方式：在线即可获得、为植物美容及捉虫、完成每日任务、进行多人游戏、种植特殊植物、许愿。");
    if (is("ZoTaskClose")) {
        // Gives back the star window that OnConstellationTrialAck disabled when it opened the
        // trial window.
        ShowControl("ZoTask", false);
        EnableControl("ZoStar", true);
        return;
    }
    if (is("ZoZodiacClose")) return CloseSign();
    const CPlayerInfo& side = *ZodiacSide();
    if (is("StarCall")) {
        if (side.tailBytes24[12 + m_bySign] == 0) return ZodiacBox(kZodiacNoTrial);
        return ZodiacSendByte(MSG_GUARDIAN_SUMMON_REQ, m_bySign);
    }
    // Hiding uses the summon message too, with 255 standing for no guardian.
    if (is("StarHide")) return ZodiacSendByte(MSG_GUARDIAN_SUMMON_REQ, kZodiacNoStar);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // An angel already summoned is put away, whichever angel button was pressed.
    if (own && (own->guardianKind == 12 || own->guardianKind == 13))
        return ZodiacSendByte(MSG_GUARDIAN_SUMMON_REQ, kZodiacNoStar);
    const int n = ZodiacPassed(side);
    // From 6 to 11 passed signs the request below asks for kind 12, and with all 12 for kind 13. A
    // sum above 12 can only come from flags other than 0 and 1, and is refused as well.
    if (n < 6 || n > 12) return ZodiacBox("你还没有累计通过6个星座的考验，无法召唤星座小天使！");
    plat::CMsg msg(MSG_GUARDIAN_SUMMON_REQ);
    CMsgWriteU32(msg, n == 12 ? 13 : 12);
    SendToServer(msg, 1);
}

// Sets m_bySign first, because the star, trial and summon handlers all work on that sign. The
// detail picture is loaded here, when the sign is opened, and not in CreateZodiacPage.
void CPlayerInformationDlg::OpenSign(int sign) {
    m_bySign = static_cast<uint8_t>(sign);
    const std::string n = std::to_string(sign);
    SelectPack("Datas.bin");
    // SwapPicFolder hands back the folder that was set before. It is restored after the picture is
    // set, so later pictures are not looked up under Item2D.
    const std::string folder = SwapPicFolder("Datas\\Item2D\\");
    SetControlPicture("Detail" + n, "Detail" + n + ".an");
    SwapPicFolder(folder);
    ResetPack();
    ShowControl("Detail" + n, true);
    ShowControl("ZoStar", true);
    ShowControl("ZoTabWindow" + n, true);
    // The tabs and the profile window behind are disabled while a sign is open; CloseSign enables
    // both again.
    EnableControl("playerTab", false);
    EnableControl("WinPlayerInfo", false);
    // RefreshConstellation leaves the shared buttons as sign 11, the last it walks, needs them.
    // This sets them for the opened sign.
    if (info_page::IsChecked("checkme")) RefreshSign(m_shown, sign);
}

void CPlayerInformationDlg::CloseSign() {
    for (int s = 0; s < kZodiacSigns; ++s) {
        ShowControl("ZoTabWindow" + std::to_string(s), false);
        ShowControl("Detail" + std::to_string(s), false);
    }
    ShowControl("ZoStar", false);
    // Unticks the tab that opened the sign, which is the coloured or the gray one depending on the
    // passed flag. Both lines need m_bySign, so they come before its reset to 0.
    const bool passed = ZodiacSide()->tailBytes24[12 + m_bySign] != 0;
    info_page::SetChecked((passed ? "ZoTabCheck" : "ZoTabGrayCheck") + std::to_string(m_bySign), false);
    m_bySign = 0;
    EnableControl("playerTab", true);
    EnableControl("WinPlayerInfo", true);
}

// Keeps the star in m_byStar for the answer. The question names the price, for example 220 / 8 =
// 27 spirits for a sign with 8 stars. Nothing is lit here; the server's answer leads to a fresh
// record.
void CPlayerInformationDlg::AskLightStar(int star) {
    m_byStar = static_cast<uint8_t>(star);
    CNoticeDlg* box =
        info_page::Box(3, "你确定要点亮这颗星星吗？需要消耗" + std::to_string(ZodiacSpiritsPerStar(m_bySign)) + "星座精灵。");
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) {
        if (answer != CNoticeDlg::ANSWER_OK) return;
        plat::CMsg msg(MSG_CONSTELLATION_LIGHT_REQ);
        CMsgWriteU8(msg, m_bySign);
        CMsgWriteU8(msg, m_byStar);
        SendToServer(msg, 1);
    }));
}

void CPlayerInformationDlg::AskTrial() {
    // With neither side ticked there is no record to check, and the request goes straight to the
    // server.
    const CPlayerInfo* side = info_page::IsChecked("checkme") ? &m_shown : info_page::IsChecked("checkcouple") ? &m_partner : nullptr;
    const uint8_t progress = side ? side->tailBytes24[m_bySign] : 0;
    // Progress is the index of the last lit star, so 8 stars need progress 7: 7 + 1 is not below
    // 8. The value 255 needs its own test, since 255 + 1 = 256 would pass as complete.
    if (side && (progress == kZodiacNoStar || progress + 1 < ZodiacStars(m_bySign))) {
        ZodiacBox(kZodiacUnlit);
        info_page::ShowEnable("ZoTaskAccept", true, false);
        info_page::ShowEnable("ZoTaskOK", false, false);
        return;
    }
    // The trial window opens only when OnConstellationTrialAck receives the answer.
    ZodiacSendByte(MSG_CONSTELLATION_TRIAL_INFO_REQ, m_bySign);
}

void CPlayerInformationDlg::OnConstellationTrialAck(plat::CMsg& msg) {
    ZodiacTrial trial;
    // A failed result or a damaged message leaves the page as it was.
    if (!ReadZodiacTrial(msg, trial)) return;
    if (trial.sign < kZodiacSigns) {
        SetLabelText("taskinfo", ZodiacTrialText(trial.sign));
        SetLabelText("taskTotalState", ZodiacTrialProgress(trial));
    } else {
        LOG_WARNING("CPlayerInformationDlg::OnConstellationTrialAck", "a sign outside the twelve was skipped");
    }
    if (trial.state < 4) {
        // Accept is offered before the trial is taken, hand-in once it is done and not yet passed.
        info_page::ShowEnable("ZoTaskAccept", trial.state < 2, trial.state == 0);
        // State 0 enables accept and state 1 shows it disabled; state 2 enables hand-in and state
        // 3 shows it disabled. Only one of the two buttons is visible at a time.
        info_page::ShowEnable("ZoTaskOK", trial.state >= 2, trial.state == 2);
        SetLabelText("taskcurstate", ZodiacTrialState(trial.state));
    }
    ShowControl("ZoTask", true);
    // The star window stays disabled behind the trial until ZoTaskClose.
    EnableControl("ZoStar", false);
}

// Handles the answers that begin with a 32-bit result. Fields after it are read only on success,
// and the message is checked again before they are used.
void CPlayerInformationDlg::OnZodiacAnswer(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return ZodiacDamaged();
    switch (msg.GetID()) {
    case MSG_CONSTELLATION_TRIAL_ACCEPT_ACK:
        if (result != 0 && result != 2) return;
        ZodiacBox(result == 0 ? "你接受了考验，赶快去努力完成吧！" : kZodiacUnlit);
        info_page::ShowEnable("ZoTaskAccept", true, false);
        info_page::ShowEnable("ZoTaskOK", false, false);
        // Asks for the trial again so that the window shows its new state.
        if (result == 0) ZodiacSendByte(MSG_CONSTELLATION_TRIAL_INFO_REQ, m_bySign);
        return;
    case MSG_CONSTELLATION_TRIAL_DONE_ACK: {
        if (result != 0) return;
        uint8_t count = 0;
        msg >> count;
        if (msg.IsBad()) return ZodiacDamaged();
        std::string text = "恭喜你通过了本星座的考验！你获得了10个星座精灵，你现在可以召唤本星座的守护神了！";
        // The extra sentence appears only when the count reaches exactly 6 or 12.
        if (count == 6 || count == 12) text += "你累计通过了6个星座考验，可以召唤星座小天使！";
        ZodiacBox(text);
        ZodiacSendByte(MSG_CONSTELLATION_TRIAL_INFO_REQ, m_bySign);
        // Passing changes a flag in the record, so the shown player's record is asked for again,
        // and the partner's if there is one.
        ZodiacSendName(m_shown.name);
        if (m_partner.name[0]) ZodiacSendName(m_partner.name);
        return;
    }
    case MSG_CONSTELLATION_LIGHT_ACK: {
        if (result != 0) return ZodiacBox("对不起，您剩余星座精灵不足以点亮这颗星星！");
        uint8_t sign = 0, star = 0;
        // Sign and star are read only to check that the message is whole. The new progress comes
        // with the record requested below.
        msg >> sign >> star;
        if (msg.IsBad()) return ZodiacDamaged();
        ZodiacSendName(m_strOpened);
        return;
    }
    case MSG_GUARDIAN_SUMMON_ACK: {
        if (result != 0) return ZodiacBox(kZodiacNoTrial);
        uint8_t g = 0;
        msg >> g;
        if (msg.IsBad()) return ZodiacDamaged();
        const int n = ZodiacPassed(*ZodiacSide());
        for (const char* b : kZodiacAngels) ShowControl(b, false);
        // Kinds 14 to 254 are unknown: the angel buttons stay hidden and no notice appears.
        if (g > 13 && g != kZodiacNoStar) return;
        // With a sign's guardian or nothing summoned, an angel can still be called. All 12 passed
        // signs select ZoCallAngelD, fewer ZoCallAngelX.
        if (g == kZodiacNoStar || g < 12) ShowControl(n == 12 ? "ZoCallAngelD" : "ZoCallAngelX", true);
        if (g == 12) ShowControl("ZoHideAngelX", true);
        if (g == 13) ShowControl("ZoHideAngelD", true);
        const bool guardian = g < 12;
        ShowControl("StarCall", !guardian);
        ShowControl("StarHide", guardian);
        static constexpr const char* kSummoned[] = {"成功召唤星座守护神！", "成功召唤星座小天使！", "成功召唤星座大天使！"};
        if (g == kZodiacNoStar) return ZodiacBox("隐藏成功！");
        // A sign's guardian takes text 0, kind 12 text 12 - 11 = 1 and kind 13 text 2. The return
        // for 255 has to come first, or the index would leave the array.
        ZodiacBox(std::string(kSummoned[guardian ? 0 : g - 11]) + "你同时只能召唤1个星座守护神或星座天使。");
        return;
    }
    default: return;
    }
}
