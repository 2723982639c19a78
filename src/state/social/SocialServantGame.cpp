/*
 * Handles the four message ids of the servant game and turns their numbers into button states and
 * notice boxes. The own values must arrive first: a target's data is judged against whatever own
 * values are stored at that moment. They start as zeros, and role 0 matches no rule, so until a
 * good 63402 arrives both buttons come out disabled.
 */
#include "state/social/SocialServantGame.h"

#include "2DControl/CtlBase.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialPlayerMenu.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t kServantCommoner = 1, kServantMaster = 2, kServantSlave = 3;
constexpr int32_t kServantCharmsPerDay = 6;

void ServantDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CSocialServantGame", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

}  // namespace

namespace social {

// For example, a commoner with own[1] = 1 and own[5] = 1 facing a commoner charmed 5 times today
// gets charm = true, and at 6 times false. A pairing of roles not named below, or a role outside 1
// to 3, leaves both buttons false.
ServantButtons ServantButtonsFor(const int32_t (&own)[11], int32_t targetRole, int32_t charmedToday,
                                 int32_t rescuedToday) {
    ServantButtons buttons;
    const int32_t role = own[0];
    // Six charms a day are the most (the server's own refusal says so): the sixth ends the day.
    const bool canCharm = own[5] >= 1 && own[1] >= 1 && charmedToday < kServantCharmsPerDay;
    const bool canRescue = own[3] > 0 && own[6] > 0 && rescuedToday < 4;
    if (role == kServantCommoner || role == kServantMaster) {
        // A master also needs own[9] to exceed own[10]. The subtraction runs in 64 bits because
        // both numbers come straight from a message and could overflow int32_t.
        if (targetRole == kServantCommoner)
            buttons.charm = canCharm && (role == kServantCommoner || int64_t{own[9]} - own[10] >= 1);
        else if (targetRole == kServantSlave)
            buttons.rescue = canRescue;
    } else if (role == kServantSlave && targetRole == kServantSlave) {
        buttons.rescue = canRescue;
    }
    return buttons;
}

const char* ServantCharmText(int32_t result) {
    switch (result) {
    case 0: return "恭喜你迷惑成功！";
    case -1:
    case -5: return "对方不是平民，无法迷惑";
    case -2: return "对方今天被迷惑了6次了，明天再试吧";
    case -3: return "你的迷惑药已经用完";
    case -4: return "侍从数量超过上限";
    case -6: return "今天迷惑次数用完，明天再试吧";
    case -7: return "对方使用金刚罩，迷魂失败";
    default: return "";
    }
}

const char* ServantRescueText(int32_t result) {
    switch (result) {
    case 0: return "恭喜你成功解救了他！";
    case -1: return "对方不是奴隶";
    case -2: return "今天已经被解救了3次，不能再被解救";
    case -3: return "清醒药个数不够";
    case -5: return "您今天的解救次数已用完";
    default: return "";
    }
}

}  // namespace social

bool CSocialServantGame::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (id == 63402) {
        OnServantInfoAck(msg);
    } else if (id == 63406) {
        OnServantNtf(msg);
    } else if (id == 63408 || id == 63410) {
        int32_t result = 0;
        msg >> result;
        if (msg.IsBad()) {
            // A damaged message still counts as handled, so the caller does not offer it to
            // another reader after part of it was consumed.
            ServantDamaged(msg);
            return true;
        }
        social::ShowBox(social::kBoxNotice, id == 63408 ? social::ServantCharmText(result) : social::ServantRescueText(result));
    } else {
        return false;
    }
    return true;
}

void CSocialServantGame::OnServantInfoAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return ServantDamaged(msg);
    if (result != 0) return;
    // Read into a local array first, so that a message cut short leaves the stored values as they
    // were.
    int32_t values[11] = {};
    for (int32_t& value : values) msg >> value;
    if (msg.IsBad()) return ServantDamaged(msg);
    for (int i = 0; i < 11; ++i) m_values[i] = values[i];
}

void CSocialServantGame::OnServantNtf(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return ServantDamaged(msg);
    if (result != 0) return;
    int32_t target[3] = {};
    for (int32_t& value : target) msg >> value;
    if (msg.IsBad()) return ServantDamaged(msg);
    // Stored before the buttons are looked up, so the target's data is kept even when the menu has
    // no buttons to update.
    for (int i = 0; i < 3; ++i) m_target[i] = target[i];
    Ctl2D::CCtlBase* charm = m_menu.Button(social::kMenuConfuse);
    Ctl2D::CCtlBase* rescue = m_menu.Button(social::kMenuRescue);
    if (charm == nullptr || rescue == nullptr) return;
    const social::ServantButtons buttons = social::ServantButtonsFor(m_values, target[0], target[1], target[2]);
    charm->Enable(buttons.charm);
    rescue->Enable(buttons.rescue);
}
