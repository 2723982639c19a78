// The cabinet's motion tab: the twelve motions the evolving pets learn, a preview on the pet's
// model, and learning one for a fee.
#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "dialog/DialogControls.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/info/PetInfoParts.h"
#include "scene/Avatar.h"
#include "system/PackTable.h"

namespace {

// Fills the cabinet's motion tab from one constant table, and previews or buys a motion picked
// there. A slot plus the tab's scroll offset gives the table row, and that row number is also the
// bit tested in the pet's petValueC and the motion number sent to the server. Drawing, preview and
// learning each work the row out again from the selected pet and the offset. A lesson passes a
// confirmation, goes out through m_learn and ends in OnLearnAck, which changes no pet itself but
// asks for a new pet list and balance.
struct PetMotionRow {
    const char* catGirlName;  // kind 1000120
    const char* name;         // kinds 1000121 to 1000123
    int32_t level;
    int32_t fee122, fee123;
    uint8_t preview;
    bool catGirlWarm, warm;  // the second colour class
};

// Row order is fixed by the learned bits and the learn request, so a row can't be moved or
// inserted without changing what both mean. The colour flags follow the name, not the row: “胜利” is
// warm in row 7 for kind 1000120 and in row 6 for the other kinds.
constexpr PetMotionRow kPetMotions[CPetInfoDlg::kMotions] = {
    {"高兴", "高兴", 1, 0, 0, 19, false, false},        {"悲伤", "悲伤", 1, 0, 0, 6, false, false},
    {"再见", "再见", 5, 20, 20, 3, false, false},       {"加油", "加油", 5, 20, 20, 7, false, false},
    {"示好", "求爱", 21, 50, 50, 2, false, false},      {"抱", "抱", 25, 100, 100, 8, true, true},
    {"不屑", "胜利", 30, 120, 150, 13, false, true},    {"胜利", "怒", 30, 80, 80, 20, true, false},
    {"倒", "失败", 35, 150, 180, 14, false, true},      {"失败", "倒", 35, 120, 120, 15, true, false},
    {"OTL", "OTL", 41, 250, 250, 9, false, false},      {"欢庆", "欢庆", 45, 500, 500, 10, true, true}};

bool PetLearnsMotions(int32_t kind) { return kind >= 1000120 && kind <= 1000123; }

std::string MotionSlotName(const char* prefix, int slot) { return prefix + std::to_string(slot); }

// Colour and weight need a real label and are skipped for another control type. Passing false for
// bold leaves the weight as it is; it does not clear it.
void MotionLabel(const std::string& name, const std::string& text, uint32_t colour, uint32_t shadow, bool bold) {
    ShowControl(name, true);
    SetLabelText(name, text);
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) {
        label->SetColor(colour);
        if (bold) label->SetBold();
    }
    SetControlShadow(name, shadow);
}

}  // namespace

const char* CPetInfoDlg::MotionName(int32_t kind, int motion) {
    if (motion < 0 || motion >= kMotions || !PetLearnsMotions(kind)) return "";
    return kind == 1000120 ? kPetMotions[motion].catGirlName : kPetMotions[motion].name;
}

int32_t CPetInfoDlg::MotionLevel(int motion) { return motion >= 0 && motion < kMotions ? kPetMotions[motion].level : 0; }

// Only two kinds have a fee column: motion 6 costs 120 for 1000122 and 150 for 1000123. A 0 for
// another kind means no fee is listed here, not that the lesson is free.
int32_t CPetInfoDlg::MotionFee(int32_t kind, int motion) {
    if (motion < 0 || motion >= kMotions) return 0;
    if (kind == 1000122) return kPetMotions[motion].fee122;
    if (kind == 1000123) return kPetMotions[motion].fee123;
    return 0;
}

void CPetInfoDlg::CreateMotions() {
    // The layout numbers its slots from 1, while the slot arguments of PreviewMotion and
    // LearnMotion count from 0.
    for (int n = 1; n <= kCabinetSlots; ++n)
        for (const char* hidden : {"motion", "yuanquan", "zhuazi", "gou", "levelL"}) HideControl(MotionSlotName(hidden, n));
    HideControl("motionstudy");
    for (const char* name : {"dian1", "dian2", "motioncancel"}) BindClick(name, this, &CPetInfoDlg::OnStudyClick);
}

// The study window is never opened from here; its cancel and option pair still behave.
void CPetInfoDlg::OnStudyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "motioncancel") {
        HideControl("motionstudy");
        EnableControl("PetInfo", true);
        return;
    }
    // One comparison keeps the two options exclusive: the pressed one is checked and the other
    // cleared.
    for (const char* option : {"dian1", "dian2"})
        if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(option))) button->SetChecked(name == option);
}

void CPetInfoDlg::ShowMotionPage() {
    // Each slot is blanked and disabled first because the second loop touches only slots that have
    // a motion. At offset 8 rows 8 to 11 fill four slots, and the other four must not keep old
    // text or stay clickable. A missing pet or a kind without motions leaves the whole page in
    // this state.
    for (int n = 1; n <= kCabinetSlots; ++n) {
        SetLabelText(MotionSlotName("motion", n), "");
        for (const char* hidden : {"yuanquan", "zhuazi", "levelL"}) HideControl(MotionSlotName(hidden, n));
        DisableControl(MotionSlotName("CabinetButton", n));
        SetControlTipText(MotionSlotName("CabinetButton", n), "在等待房间中输入“动作名”触发动作，或右键伙伴在动作菜单中选择播放");
    }
    const CPetInfo* pet = Selected();
    if (!pet || !PetLearnsMotions(pet->petValueA)) return;
    const int32_t kind = pet->petValueA;
    const bool named = kind == 1000122 || kind == 1000123;
    // A negative offset counts as 0, as it does in PreviewMotion and LearnMotion, so the row drawn
    // in a slot is the row a click there acts on.
    const int offset = std::clamp(m_nOffsets[TAB_MOTION], 0, kMotions);
    for (int i = 0; i < kCabinetSlots && offset + i < kMotions; ++i) {
        const int k = offset + i, n = i + 1;
        const PetMotionRow& row = kPetMotions[k];
        const std::string button = MotionSlotName("CabinetButton", n);
        if (named) {
            char tip[200];
            std::snprintf(tip, sizeof tip,
                          kind == 1000123 ? "在等待房间中输入“%s”触发动作，或右键宠物在动作菜单中选择播放"
                                          : "在等待房间中输入“%s”触发动作，或右键伙伴在动作菜单中选择播放",
                          row.name);
            SetControlTipText(button, tip);
        }
        EnableControl(button, true);
        ShowControl(button, true);
        const bool warm = kind == 1000120 ? row.catGirlWarm : row.warm;
        MotionLabel(MotionSlotName("motion", n), MotionName(kind, k), warm ? 0xFFFFF2AD : 0xFFACEBFF,
                    warm ? 0xFFA4420C : 0xFF006AAD, true);
        const std::string hint = MotionSlotName("levelL", n);
        // Too low a level settles the slot before the learned bit is looked at: a level 20 pet
        // sees the limit of 21 on row 4 and no offer to learn.
        if (pet->petLevel < row.level) {
            MotionLabel(hint, std::string(named ? " 限制" : "限制") + std::to_string(row.level) + "LV ", 0xFFFF0000,
                        0xFFFFEDFB, false);
            ShowControl(MotionSlotName("yuanquan", n), true);
            HideControl(MotionSlotName("zhuazi", n));
            continue;
        }
        HideControl(MotionSlotName("yuanquan", n));
        ShowControl(MotionSlotName("zhuazi", n), true);
        EnableControl(MotionSlotName("zhuazi", n), true);
        if (named) MotionLabel(hint, "双击可学习", 0xFFFF0000, 0xFFFFEDFB, false);
        // Bit k stands for motion k: a petValueC of 5 is binary 101, so motions 0 and 2 count as
        // learned. This must come after the learnable state above, whose mark and hint it
        // replaces.
        if ((static_cast<uint32_t>(pet->petValueC) >> k & 1u) != 0) {
            HideControl(MotionSlotName("zhuazi", n));
            ShowControl(MotionSlotName("gou", n), true);
            if (named) MotionLabel(hint, "已学习", 0xFFFFFFFF, 0xFF50A28E, false);
        }
    }
}

// Only the level is checked, not the learned bit, so a motion can be watched before it is paid
// for.
void CPetInfoDlg::PreviewMotion(int slot) {
    const int k = std::max(m_nOffsets[TAB_MOTION], 0) + slot;
    const CPetInfo* pet = Selected();
    if (!pet || k >= kMotions || pet->petLevel < kPetMotions[k].level) return;
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("PetShow" + std::to_string(m_nSelected + 1)));
    CAvatar* model = view ? view->GetAvatar() : nullptr;
    if (!model) return;
    // The pack is switched for this one call. The early returns all lie above, so ResetPack is
    // reached whenever a pack was selected; keep it that way when adding checks.
    SelectPack("Datas\\petmotion.bin");
    model->PlayPetMotion(kPetMotions[k].preview, static_cast<uint32_t>(pet->petValueA), pet->petByteB, 0, 1, 0);
    ResetPack();
}

// Level and learned bit are checked locally to spare a pointless request; the server judges them
// again, and OnLearnAck has texts for the same refusals.
void CPetInfoDlg::LearnMotion(int slot) {
    const int k = std::max(m_nOffsets[TAB_MOTION], 0) + slot;
    const CPetInfo* pet = Selected();
    if (!pet || k >= kMotions) return;
    if (pet->petLevel < kPetMotions[k].level) return pet_info::Notice("您的伙伴等级不足，尚不能学习该动作");
    if ((static_cast<uint32_t>(pet->petValueC) >> k & 1u) != 0)
        return pet_info::Notice("伙伴已学会该动作，动作可在等待舞台播放");
    m_nMotionSlot = static_cast<uint8_t>(slot);
    char text[256];
    std::snprintf(text, sizeof text, "使您的伙伴在等待舞台中做出各种可爱动作\n确定要给“%s”学习“%s”动作吗？", pet->petName,
                  kPetMotions[k].name);
    std::string question = text;
    // Only the kinds with a fee table name the fee; for the others the server charges what it charges.
    if (pet->petValueA == 1000122 || pet->petValueA == 1000123)
        question += "\n学费为" + std::to_string(MotionFee(pet->petValueA, k)) + " M币";
    // One paid lesson at a time: nothing is asked while one is out.
    if (m_learn.IsPending()) return;
    // Both values are copied before the question is shown. By the time it is answered another pet
    // may be selected, the tab scrolled or the record replaced, so the callback must not use pet
    // or the offset.
    const auto petId = static_cast<uint32_t>(pet->petId);
    const auto motion = static_cast<uint8_t>(k);
    Confirm(question, [this, petId, motion] { m_learn.Send(petId, plat::CMsg(MSG_PET_LEARN_REQ) << petId << motion, 1); });
}

void CPetInfoDlg::OnLearnAck(plat::CMsg& msg) {
    if (!m_learn.TakeAnswer()) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result != 0) {
        static const char* const kTexts[] = {"没有这个伙伴", "您的伙伴已过期，请续费", "您的伙伴等级不足，尚不能学习该动作",
                                             "您的余额不足，学习失败", "", "伙伴已学会该动作，动作可在等待舞台播放"};
        // Results count from 1, so 4 picks the fourth text, the one about the balance. Result 5
        // has only an empty placeholder and shows nothing, like results outside the table.
        if (result >= 1 && result <= 6 && result != 5) pet_info::Notice(kTexts[result - 1]);
        return;
    }
    uint32_t petId = 0;
    uint8_t motion = 0;
    msg >> petId >> motion;
    if (msg.IsBad()) return;
    const CPetInfo* pet = Selected();
    std::string text = "您的伙伴：";
    // The name is added only while the taught pet is still the selected one; otherwise the notice
    // goes without it instead of naming the wrong pet.
    if (pet && static_cast<uint32_t>(pet->petId) == petId) text += pet->petName;
    text += "已经学会了动作：";
    if (motion < kMotions) text += kPetMotions[motion].name;
    pet_info::Notice(text);
    pet_info::Send(MSG_PET_LIST_REQ);
    pet_info::Send(MSG_BALANCE_REQ);
}
