/*
 * Turns elapsed time and two pet values into a list of screen actions and then carries them out.
 * Step holds the timing and touches no control; RunOnScreen reads the own pet, passes its values
 * to Step and applies the returned actions in order. The two are tied together by the cycle start
 * and the armed flags, which let a step fire once per cycle until Step arms them again. Reset has
 * to come first, because times are measured from the start it stores.
 */
#include "state/hall/HallPetChatter.h"

#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "sound/SoundPlayer.h"
#include "system/UIPicMngr.h"

namespace {

// The values index m_armed, so a new step also needs a larger array there.
enum ChatterStep { HUNGER_BUBBLE, HUNGER_FACE, HUNGER_TEXT, MOOD_BUBBLE, MOOD_FACE, MOOD_TEXT };

// Between the two limits the pet says nothing: 40 is hungry, 41 to 90 is silent and 91 is full.
// Negative values match neither test.
bool ChatterHungry(int satiety) { return satiety >= 0 && satiety <= 40; }
bool ChatterFull(int satiety) { return satiety > 90; }
bool ChatterUnhappy(int mood) { return mood >= 0 && mood <= 29; }
bool ChatterHappy(int mood) { return mood > 70; }

}  // namespace

void CHallPetChatter::Reset(uint32_t builtTime, bool armed) {
    m_nCycleStart = builtTime;
    for (bool& step : m_armed) step = armed;
}

std::vector<CHallPetChatter::Action> CHallPetChatter::Step(uint32_t now, bool hasPet, int satiety, int mood) {
    std::vector<Action> out;
    // Unsigned subtraction stays right when the millisecond clock wraps: a start of 0xFFFFFFF0 and
    // a now of 5 give 21.
    const uint32_t t = now - m_nCycleStart;
    // Disarms the step even without a pet, so a pet that arrives later does not trigger steps
    // whose time has passed.
    auto due = [&](int step, uint32_t after) {
        if (t <= after || !m_armed[step]) return false;
        m_armed[step] = false;
        return hasPet;
    };
    // due has to stand first. If the pet's values were tested before it, a quiet pet would leave
    // the step armed and the bubble could flash late, when the values change.
    if (due(HUNGER_BUBBLE, 29500) && (ChatterHungry(satiety) || ChatterFull(satiety)))
        out.push_back({Act::FLASH_BUBBLE, ""});
    if (due(HUNGER_FACE, 30000)) {
        if (ChatterHungry(satiety)) out.push_back({Act::SHOW_EXPRESSION, "PetExpr\\expr10.an"});
        if (ChatterFull(satiety)) out.push_back({Act::SHOW_EXPRESSION, "PetExpr\\expr9.an"});
    }
    if (due(HUNGER_TEXT, 35000)) {
        out.push_back({Act::HIDE_EXPRESSION, ""});
        if (ChatterHungry(satiety)) out.push_back({Act::SET_TEXT, "主人，我好饿啊!\n去商城给我买点吃的好吗~ "});
        if (ChatterFull(satiety)) out.push_back({Act::SET_TEXT, "吃的好撑，好满足啊！\n主人你真好~"});
    }
    // This window has no flag, so the clearing is repeated on each call inside it and does not
    // depend on hitting one exact frame.
    if (t > 38000 && t < 59000) {
        out.push_back({Act::SET_TEXT, ""});
        out.push_back({Act::HIDE_BUBBLE, ""});
    }
    if (due(MOOD_BUBBLE, 59500) && (ChatterUnhappy(mood) || ChatterHappy(mood))) out.push_back({Act::FLASH_BUBBLE, ""});
    if (due(MOOD_FACE, 60000)) {
        if (ChatterUnhappy(mood)) {
            out.push_back({Act::SHOW_EXPRESSION, "PetExpr\\expr6.an"});
            out.push_back({Act::PLAY_SOUND, "", 141});
            out.push_back({Act::SET_TEXT, ""});
        } else if (ChatterHappy(mood)) {
            out.push_back({Act::SHOW_EXPRESSION, "PetExpr\\expr4.an"});
            out.push_back({Act::PLAY_SOUND, "", 140});
            out.push_back({Act::SET_TEXT, ""});
        }
    }
    if (due(MOOD_TEXT, 65000)) {
        out.push_back({Act::HIDE_EXPRESSION, ""});
        if (ChatterUnhappy(mood)) out.push_back({Act::SET_TEXT, "不开心！\n我要跳宠舞模式啦~ "});
        if (ChatterHappy(mood)) out.push_back({Act::SET_TEXT, "心情真好，\n亲爱的主人，么么~"});
    }
    // The new cycle counts from now, not from the planned end, so a late frame shifts it instead
    // of shortening it. After a long stall the overdue steps fire in this same call, and the two
    // actions here then clear the screen.
    if (t > 68000) {
        out.push_back({Act::HIDE_BUBBLE, ""});
        out.push_back({Act::SET_TEXT, ""});
        for (bool& armed : m_armed) armed = true;
        m_nCycleStart = now;
    }
    return out;
}

void CHallPetChatter::RunOnScreen(uint32_t now) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->ownPlayer : nullptr;
    const CPetInfo* pet = own ? own->currentPet : nullptr;
    // Without a pet both values are 0, which would count as hungry and unhappy; hasPet keeps the
    // steps from acting on them.
    for (const Action& action : Step(now, pet != nullptr, pet ? pet->petShorts[0] : 0, pet ? pet->petShorts[1] : 0)) {
        switch (action.act) {
        case Act::FLASH_BUBBLE:
            // Shown, and its animation plays from the start each time.
            ShowControl("Bubble", true);
            if (auto* bubble = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("Bubble"))) bubble->RestartAnimation();
            break;
        case Act::HIDE_BUBBLE: HideControl("Bubble"); break;
        case Act::SHOW_EXPRESSION:
            if (auto* expression = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("expre")); expression && g_pUIPicMgr) {
                std::vector<PicRecord> frames;
                g_pUIPicMgr->GetPic(action.text, &frames);
                // If no frames are found, the control keeps its former picture and is still shown.
                if (!frames.empty()) expression->SetFrames(frames);
            }
            ShowControl("expre", true);
            break;
        case Act::HIDE_EXPRESSION: HideControl("expre"); break;
        case Act::SET_TEXT: SetLabelText("labeltext", action.text); break;
        case Act::PLAY_SOUND:
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(action.sound);
            break;
        }
    }
    // The time is stamped when the request is sent, not when a reply comes, so a slow answer does
    // not cause repeats. The signed difference keeps a stamp slightly ahead of now from counting
    // as long overdue.
    if (CPlayerMgr* manager = CPlayerMgr::Instance();
        manager && pet && static_cast<int32_t>(now - manager->petStatusTime) > 300000) {
        SendToServer(plat::CMsg(11018), 0);
        manager->petStatusTime = now;
    }
}
