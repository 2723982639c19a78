/*
 * Plays a timed script on the pet page's bubble, expression picture, text and sound, one Step call
 * per frame. Flags mark the steps still to run: the four intro flags are spent once, while the six
 * cycle flags are set again when the cycle restarts its clock. Steps stand in order of their marks
 * within each sequence, so a late frame can run several in one call and the last one decides what
 * is seen. Hunger and mood are read afresh on each frame, so they may change between a picture and
 * its text.
 */
#include "state/shop/ShopPetCompanion.h"

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "data/PlayerInfo.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr const char* kCompanionMoney = "PetExpr\\money.an";
constexpr const char* kCompanionHungry = "PetExpr\\expr10.an";
constexpr const char* kCompanionFull = "PetExpr\\expr9.an";
constexpr const char* kCompanionUnhappy = "PetExpr\\expr6.an";
constexpr const char* kCompanionHappy = "PetExpr\\expr4.an";
constexpr int kCompanionHappySound = 140, kCompanionUnhappySound = 141;

bool CompanionBargainPet(const CPetInfo* pet) {
    return pet && (pet->petValueA == 1000006 || pet->petValueA == 1000007);
}

void CompanionSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

// A step runs once while its flag is set, when its mark has passed, whether its test held or not.
bool CompanionDue(uint8_t& flag, uint32_t elapsed, uint32_t mark) {
    // The mark itself is not enough: at exactly 5500 ms the first step still waits.
    if (!flag || elapsed <= mark) return false;
    flag = 0;
    return true;
}

}  // namespace

void CShopPetCompanion::ShowBubble() {
    ShowControl("Bubble", true);
    if (auto* bubble = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("Bubble"))) bubble->RestartAnimation();
}

void CShopPetCompanion::ShowExpression(const char* picture) {
    SetControlPicture("expre", picture);
    ShowControl("expre", true);
    m_expression = picture;
}

void CShopPetCompanion::SetText(const char* text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("labeltext"))) label->SetText(text);
}

void CShopPetCompanion::Step(uint32_t now, uint32_t entryTime, const CPetInfo* pet) {
    // Unsigned subtraction keeps both spans right when the 32-bit clock wraps past zero.
    const uint32_t sinceClock = now - m_clock;
    const uint32_t sinceEntry = now - entryTime;
    const bool bargain = CompanionBargainPet(pet);
    // CompanionDue stands first in the test so that the flag is spent even for other pets; a
    // bargain pet brought out later does not get the missed step.
    if (CompanionDue(m_intro[0], sinceClock, 5500) && bargain) ShowBubble();
    if (CompanionDue(m_intro[1], sinceEntry, 6000) && bargain) {
        ShowExpression(kCompanionMoney);
        SetText("");
    }
    if (CompanionDue(m_intro[2], sinceEntry, 10000) && bargain) {
        HideControl("expre");
        SetText("买东西一定要带上我！砍价是我的强项哦！ ");
    }
    if (CompanionDue(m_intro[3], sinceEntry, 13000)) {
        SetText("");
        HideControl("Bubble");
    }

    const int16_t satiety = pet ? pet->petShorts[0] : 0;
    const int16_t mood = pet ? pet->petShorts[1] : 0;
    // Satiety 41 to 90 and negative values count as neither hungry nor full; mood 30 to 70 is
    // neutral in the same way.
    const bool hungry = pet && satiety >= 0 && satiety <= 40;
    const bool full = pet && satiety > 90;
    const bool unhappy = pet && mood >= 0 && mood < 30;
    const bool happy = pet && mood > 70;
    if (CompanionDue(m_cycle[0], sinceClock, 59500) && (hungry || full)) ShowBubble();
    if (CompanionDue(m_cycle[1], sinceClock, 60000)) {
        if (hungry)
            ShowExpression(kCompanionHungry);
        else if (full)
            ShowExpression(kCompanionFull);
    }
    if (CompanionDue(m_cycle[2], sinceClock, 65000)) {
        HideControl("expre");
        if (hungry)
            SetText("主人，我好饿啊!\n去商城给我买点吃的好吗~ ");
        else if (full)
            SetText("吃的好撑，好满足啊！\n主人你真好~");
    }
    // No flag guards this, so the bubble is held hidden on each frame in the gap. The gap closes
    // before 89500, when the mood part may show the bubble again.
    if (sinceClock > 68000 && sinceClock < 89000) {
        SetText("");
        HideControl("Bubble");
    }
    if (CompanionDue(m_cycle[3], sinceClock, 89500) && (unhappy || happy)) ShowBubble();
    if (CompanionDue(m_cycle[4], sinceClock, 90000)) {
        if (unhappy) {
            ShowExpression(kCompanionUnhappy);
            CompanionSound(kCompanionUnhappySound);
            SetText("");
        } else if (happy) {
            ShowExpression(kCompanionHappy);
            CompanionSound(kCompanionHappySound);
            SetText("");
        }
    }
    if (CompanionDue(m_cycle[5], sinceClock, 95000)) {
        HideControl("expre");
        if (unhappy)
            SetText("不开心！\n我要跳宠舞模式啦~ ");
        else if (happy)
            SetText("心情真好，\n亲爱的主人，么么~");
    }
    if (sinceClock > kCycleMs) {
        HideControl("Bubble");
        for (uint8_t& flag : m_cycle) flag = 1;
        SetText("");
        // The new cycle starts from now and not from the old start plus 98000, so a long pause is
        // not made up by rushed cycles. The intro flags stay spent.
        m_clock = now;
    }
}
