// The pet dialog's actions on the selected pet: rest, carry, adventure and recall, abandon, buying an
// expired pet for ever, and evolving the two-stage kinds with its effect.
#include <cstdio>
#include <optional>
#include <string>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "dialog/DialogControls.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/info/PetInfoParts.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int kPetEvolveSound = 150;

// An inclusive range of pet kinds sharing one price. A single kind has first equal to last.
struct ForeverPrice {
    int32_t first, last, price;
};
// The rows are not in order of kind, so the lookup has to walk them all. No two ranges overlap, so
// the place of a row does not matter; a new row must keep it that way, or the earlier one wins.
constexpr ForeverPrice kForeverPrices[] = {
    {1000000, 1000001, 6300}, {1000002, 1000002, 5100}, {1000005, 1000005, 5100}, {1000008, 1000008, 5100},
    {1000003, 1000003, 5300}, {1000004, 1000004, 4900}, {1000006, 1000007, 8800}, {1000011, 1000013, 5200},
    {1000016, 1000016, 5200}, {1000018, 1000018, 5200}, {1000207, 1000209, 5200}, {1000229, 1000230, 5200},
    {1000014, 1000014, 5800}, {1000017, 1000017, 5800}, {1000124, 1000124, 5800}, {1000127, 1000127, 5800},
    {1000015, 1000015, 8500}, {1000123, 1000123, 8500}, {1000135, 1000136, 8500}, {1000122, 1000122, 7600},
    {1000134, 1000134, 7600}, {1000125, 1000126, 6700}, {1000128, 1000131, 7180}, {1000173, 1000173, 7180},
    {1000202, 1000203, 7180}, {1000206, 1000206, 7180}, {1000213, 1000214, 7180}, {1000223, 1000223, 7180},
    {1000231, 1000236, 7180}, {1000238, 1000238, 7180}, {1000132, 1000132, 9800}, {1000133, 1000133, 7000},
    {1000137, 1000137, 5380}, {1000140, 1000140, 5380}, {1000138, 1000139, 5980}, {1000200, 1000201, 5980},
    {1000204, 1000205, 5980}, {1000224, 1000225, 5980}, {1000168, 1000168, 1},    {1000172, 1000172, 1},
    {1000169, 1000171, 4180}, {1000210, 1000212, 4180}, {1000216, 1000216, 5280}, {1000222, 1000222, 5280},
    {1000237, 1000237, 18000}, {1000310, 1000310, 18000}};

// Level, price and permission to evolve all go through this test, so a new evolving kind must be
// let in here first. Both ends belong to the range.
bool PetEvolves(int32_t kind) { return kind >= 1000120 && kind <= 1000123; }

// Refusals run from -1 to -9 and map to index -result - 1, so -3 picks kTexts[2]. Anything else
// gets the general text, which keeps the index inside the table.
const char* PetExploreRefusal(int32_t result) {
    static const char* const kTexts[] = {"状态切换错误",       "已有伙伴在探险，不能再携带其他伙伴", "已有伙伴在探险，不能再探险",
                                         "未满足探险条件",     "没有这样的伙伴",                     "伙伴过期",
                                         "只有携带状态的伙伴才能探险", "行动力全满时才可探险",       "处于饥饿的伙伴不能探险"};
    return result <= -1 && result >= -9 ? kTexts[-result - 1] : "未知错误。";
}

}  // namespace

// Takes the first row whose range holds the kind: 1000012 lies between 1000011 and 1000013 and
// costs 5200. A kind in no row, such as 1000009, gives 0. The price only fills the question on the
// "xufei" button; the request itself carries the pet id alone.
int32_t CPetInfoDlg::BuyForeverPrice(int32_t kind) {
    for (const ForeverPrice& row : kForeverPrices)
        if (kind >= row.first && kind <= row.last) return row.price;
    return 0;
}

// Zero comes back for a kind that does not evolve and for a stage other than 1 or 2, so it does
// not mean that any level will do. CanEvolve therefore checks kind and stage itself before
// comparing levels.
int32_t CPetInfoDlg::EvolveLevel(int32_t kind, uint8_t stage) {
    if (!PetEvolves(kind)) return 0;
    return stage == 1 ? 20 : stage == 2 ? 40 : 0;
}

// Kinds 1000120 and 1000121 cost 100 at either stage; 1000122 and 1000123 cost 500 at stage 1 and
// 1000 at stage 2.
int32_t CPetInfoDlg::EvolvePrice(int32_t kind, uint8_t stage) {
    if (!PetEvolves(kind) || (stage != 1 && stage != 2)) return 0;
    if (kind <= 1000121) return 100;
    return stage == 1 ? 500 : 1000;
}

// At stage 2 an evolving pet of level 39 fails against 40 and one of level 40 passes. The stage
// test must stay: for stage 3 EvolveLevel gives 0, which every level would meet.
bool CPetInfoDlg::CanEvolve(int32_t kind, uint8_t stage, uint8_t level) {
    return PetEvolves(kind) && (stage == 1 || stage == 2) && level >= EvolveLevel(kind, stage);
}

// The buttons share one handler per group, and the handler tells them apart by control name. A
// name changed here must change in OnActionClick or OnEvolveClick too, or the press matches no
// branch.
void CPetInfoDlg::CreateActions() {
    for (const char* name : {"gorest", "takeon", "goRisk", "callback", "yiqi", "xufei", "claim"})
        BindClick(name, this, &CPetInfoDlg::OnActionClick);
    for (const char* name : {"elevel1", "evolutionok", "evolutioncancel"}) BindClick(name, this, &CPetInfoDlg::OnEvolveClick);
    EnableControl("gorest", true);
    ShowControl("takeon", true);
    EnableControl("takeon", true);
    ShowControl("goRisk", true);
    EnableControl("goRisk", true);
    for (const char* hidden : {"callback", "xufei", "claim", "maonv2", "maonv3", "girl2", "girl3"}) HideControl(hidden);
    for (const char* disabled : {"elevel1", "elevel", "labelelevel1"}) DisableControl(disabled);
    // The evolution window stays out of sight and out of reach until "elevel1" is pressed.
    HideControl("Petevolution");
    DisableControl("Petevolution");
}

// The button is switched off first, so a pet whose petByteB is 0 leaves it off; for others
// CanEvolve decides from kind, stage and level.
void CPetInfoDlg::RefreshEvolveButton(const CPetInfo& pet) {
    DisableControl("elevel1");
    HideControl("labelelevel1");
    if (pet.petByteB != 0) EnableControl("elevel1", CanEvolve(pet.petValueA, pet.petByteB, pet.petLevel));
}

// Shared by rest (0), carry (1) and adventure (3). With no pet selected nothing is sent and the
// screen stays usable.
void CPetInfoDlg::SendPetState(bool adventure, uint8_t state) {
    const CPetInfo* pet = Selected();
    if (!pet) return;
    plat::CMsg msg(MSG_PET_STATE_REQ);
    msg << static_cast<uint32_t>(pet->petId);
    // The same message number has two layouts: an adventure writes the state in four bytes, rest
    // and carry in one. The cast and the plain uint8_t choose the width on the wire, so they must
    // not be merged into one type.
    if (adventure) msg << uint32_t{state};
    else msg << state;
    SendToServer(msg, 1);
    // Input is held back once the request is out; OnExploreAck gives it back on a refusal or a
    // damaged answer.
    pet_info::EnableScreen(false);
}

void CPetInfoDlg::OnActionClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    const CPetInfo* pet = Selected();
    if (name == "gorest") {
        SendPetState(false, 0);
    } else if (name == "takeon") {
        SendPetState(false, 1);
    } else if (name == "goRisk") {
        if (pet) Confirm("确定要让伙伴外出探宝吗？（每次探宝需耗费30分钟） ", [this] { SendPetState(true, 3); });
    } else if (name == "callback") {
        Confirm("您的伙伴正在探险,确定召回吗?  ", [] { pet_info::Send(MSG_PET_RECALL_REQ); });
    } else if (name == "yiqi") {
        if (!pet) return;
        char text[96];
        std::snprintf(text, sizeof text, "确定要遗弃伙伴%s吗?", pet->petName);
        CNoticeDlg* box = OpenNoticeBox(3, text);
        // The id is copied now because the answer comes later, when the pet pointer may no longer
        // be good. The alive guard likewise covers a dialog that goes before its box is answered.
        const auto petId = static_cast<uint32_t>(pet->petId);
        // Any answer gives the window back; only OK abandons.
        if (box)
            box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, petId](int answer) {
                EnableControl("PetInfo", true);
                if (answer != CNoticeDlg::ANSWER_OK) return;
                m_abandon.Send(petId, plat::CMsg(MSG_PET_ABANDON_REQ) << petId, 1);
            }));
    } else if (name == "xufei") {
        if (!pet) return;
        char text[160];
        std::snprintf(text, sizeof text, "您的伙伴已到期，花费%dM币，就能永久拥有伙伴%s!", BuyForeverPrice(pet->petValueA),
                      pet->petName);
        // As with abandoning, the question keeps the id rather than the pointer, so the pet named
        // in the text is the one paid for.
        const auto petId = static_cast<uint32_t>(pet->petId);
        Confirm(text, [this, petId] { m_keepForever.Send(petId, plat::CMsg(MSG_PET_BUY_FOREVER_REQ) << petId, 1); });
    } else if (name == "claim") {
        DisableControl("PetInfo");
    }
}

void CPetInfoDlg::OnExploreAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    // A damaged answer must still give the screen back, since SendPetState took it away.
    if (msg.IsBad()) return pet_info::EnableScreen(true);
    if (result == 0) {
        pet_info::Send(MSG_PET_LIST_REQ);
        // The pet child does not go along on an adventure.
        if (CPlayerInfo* own = pet_info::Own(); own && own->petChild) {
            // The object is freed, and pointer and id are reset with it: a pointer left behind
            // would be used or deleted a second time.
            delete own->petChild;
            own->petChild = nullptr;
            own->petChildId = -1;
        }
        return;
    }
    pet_info::Notice(PetExploreRefusal(result));
    pet_info::EnableScreen(true);
}

// Only a readable result of 0 asks for the list again, which brings the pet's new state. Any other
// answer ends here without a notice.
void CPetInfoDlg::OnRecallAck(plat::CMsg& msg) {
    int32_t result = -1;
    msg >> result;
    if (!msg.IsBad() && result == 0) pet_info::Send(MSG_PET_LIST_REQ);
}

void CPetInfoDlg::OnAbandonAck(plat::CMsg& msg) {
    // Gives the dialog screen back; an answer no abandon of ours is out for changes nothing.
    if (!m_abandon.TakeAnswer()) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        pet_info::Send(MSG_PET_LIST_REQ);
        // The list is about to lose a pet, so the old index could point past its end or at another
        // pet; the selection goes back to the first.
        m_nSelected = 0;
        return;
    }
    static const char* const kTexts[] = {"没有这样的伙伴", "伙伴状态不对", "数据库错误"};
    // Codes -1 to -3 map to indexes 0 to 2, with the general text for the rest.
    pet_info::Notice(result <= -1 && result >= -3 ? kTexts[-result - 1] : "未知错误。");
}

// The answer to keeping an expired pet for good: it gives the button back.
void CPetInfoDlg::OnPetRenewAck(plat::CMsg& msg) {
    // An answer with no request out is dropped before any field is read.
    if (!m_keepForever.TakeAnswer()) return;
    uint32_t unused = 0;
    int32_t result = 0;
    // The first field is read only to reach the result behind it.
    msg >> unused >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        // This field is read only after a result of 0, so the read has to stay inside this branch.
        uint32_t fame = 0;
        msg >> fame;
        pet_info::Send(MSG_PET_LIST_REQ);
        pet_info::Send(MSG_USER_INFO_REQ);
        pet_info::Notice("续费成功\n(本次续费使您获得" + std::to_string(fame) + "知名度)");
        return;
    }
    static const char* const kTexts[] = {"续费失败!", "没有这个伙伴", "没有过期!", "钱不够! ", "没有这种伙伴", "币种不对"};
    // The refusals here are positive, unlike those of abandoning: 1 to 6 map to indexes 0 to 5, so
    // 4 picks kTexts[3].
    pet_info::Notice(result >= 1 && result <= 6 ? kTexts[result - 1] : "");
}

// A pet bought: the server's balance stands, whatever the answer says was spent.
void CPetInfoDlg::OnBuyAck(plat::CMsg& msg) {
    int32_t result = 0;
    uint32_t unused = 0, spent = 0;
    // All three fields are taken in wire order before the check, so an answer cut short anywhere
    // is dropped whole.
    msg >> result >> unused >> spent;
    if (msg.IsBad()) return;
    if (result == 0) pet_info::Send(MSG_PET_LIST_REQ);
    static const char* const kTexts[] = {"M币不够", "没有这样的伙伴", "伙伴状态不对", "数据库错误"};
    if (result <= -1 && result >= -4) pet_info::Notice(kTexts[-result - 1]);
    pet_info::Send(MSG_BALANCE_REQ);
}

// One press handler for two steps: "elevel1" fills and opens the evolution window, and the
// window's own two buttons close it, with only "evolutionok" going on to send.
void CPetInfoDlg::OnEvolveClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    const CPetInfo* pet = Selected();
    if (name == "elevel1") {
        if (!pet) return;
        // A preview from an earlier opening, perhaps for another pet, could still be visible, so
        // all four are hidden before one is chosen.
        for (const char* preview : {"maonv2", "maonv3", "girl2", "girl3"}) HideControl(preview);
        char text[96];
        std::snprintf(text, sizeof text, "伙伴进化需要%dM币，确定要进化吗？", EvolvePrice(pet->petValueA, pet->petByteB));
        SetLabelText("labelevolution", text);
        // The preview shows the stage to come: at stage 1 "maonv2", at stage 2 "maonv3". Above 2
        // the second argument is false and the picture stays hidden. Kinds 1000120 and 1000121
        // have no preview.
        if (pet->petValueA == 1000122) ShowControl(pet->petByteB == 1 ? "maonv2" : "maonv3", pet->petByteB <= 2);
        if (pet->petValueA == 1000123) ShowControl(pet->petByteB == 1 ? "girl2" : "girl3", pet->petByteB <= 2);
        ShowControl("Petevolution", true);
        EnableControl("Petevolution", true);
        DisableControl("PetInfo");
        return;
    }
    // Both answers close the window and free the dialog before anything else is checked, so losing
    // the selected pet meanwhile cannot leave the dialog locked.
    HideControl("Petevolution");
    DisableControl("Petevolution");
    EnableControl("PetInfo", true);
    if (name != "evolutionok" || !pet) return;
    const auto petId = static_cast<uint32_t>(pet->petId);
    // When the request is not accepted there is nothing to wait for, so no wait box may be opened.
    if (!m_evolve.Send(petId, plat::CMsg(MSG_PET_EVOLVE_REQ) << petId, 1)) return;
    // The wait box stands for the request on its way; a password box asks first and its cancel
    // must leave nothing to wait for.
    if (m_evolve.IsPending() && !CSecurityPassword::GetInstance()->HasHeldRequest()) OpenNoticeBox(0, "请稍候……");
}

void CPetInfoDlg::OnEvolveAck(plat::CMsg& msg) {
    // The id is that of the pet the request was made for, which need not be the selected one any
    // more.
    const std::optional<uint32_t> petId = m_evolve.TakeAnswer();
    if (!petId) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
        return LOG_WARNING("CPetInfoDlg::OnEvolveAck", "damaged evolution answer");
    }
    if (result != 0) {
        static const char* const kTexts[] = {"没有这个伙伴", "伙伴已过期，请续费后再进化", "未满足进化条件", "您的余额不足"};
        if (result >= 1 && result <= 4) return pet_info::Notice(kTexts[result - 1]);
        // A refusal without a text of its own still ends the wait: the wait box has no button.
        if (CVogUIMgr* ui = CVogUIMgr::Instance(); ui && ui->GetMessageBox() && ui->GetMessageBox()->GetKind() == 0)
            ui->CloseMessageBox();
        return;
    }
    uint32_t unused = 0;
    uint8_t stage = 0;
    msg >> unused >> stage;
    // The wait ends before the rest is checked: even a success whose last fields are damaged
    // closes the box and asks for the balance.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
    pet_info::Send(MSG_BALANCE_REQ);
    // The pet that was confirmed evolves; the screen changes only while it is still the one shown.
    CPetInfo* pet = OwnPet(*petId);
    if (msg.IsBad() || !pet) return;
    // The stored stage changes even when another pet is on show; only the sound, viewer and effect
    // below are for the selected one. The write comes before RebuildViewer, so the viewer is
    // rebuilt from the new stage.
    pet->petByteB = stage;
    if (pet != Selected()) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kPetEvolveSound);
    RebuildViewer(m_nSelected);
    PlayEvolveEffect();
    // Off until RefreshEvolveButton judges the pet again at its new stage.
    DisableControl("elevel1");
}

// The effect is drawn in a screen-sized space of its own in front of the dialog; the transforms
// the frame had are put back for whatever draws next.
void CPetInfoDlg::PlayEvolveEffect() {
    plat::D3DXMATRIX world, view, projection;
    plat::D3DXMatrixIdentity(&world);
    // The eye stands 1000 in front of the origin, so the effect lies at a depth of about 1000,
    // well inside the near and far planes of 100 and 10000. The orthographic view of 800 by 600
    // keeps its size independent of depth.
    const plat::D3DXVECTOR3 eye(0, 0, -1000), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    plat::D3DXMatrixOrthoLH(&projection, 800, 600, 100, 10000);
    plat::CD3DDevice* device = CurrentRenderDevice();
    plat::D3DMATRIX saved[3];
    const plat::D3DTRANSFORMSTATETYPE kinds[3] = {plat::D3DTS_WORLD, plat::D3DTS_VIEW, plat::D3DTS_PROJECTION};
    // Restoring is allowed only if there is a device and all three reads succeed. The loop stops
    // at the first failure, so a partly filled array is never written back.
    bool restore = device != nullptr;
    for (int i = 0; restore && i < 3; ++i) restore = device->GetTransform(kinds[i], &saved[i]) == plat::D3D_OK;
    if (g_pRenderSys) {
        g_pRenderSys->SetWorldTransform(&world);
        g_pRenderSys->SetViewTransform(&view);
        g_pRenderSys->SetProjectionTransform(&projection);
    }
    // A run still playing from an earlier evolution is ended before the new one starts.
    m_evolveEffect.Stop();
    m_evolveEffect.Play(kEvolveEffect, 2, 2, 1, &view, &projection);
    m_evolveEffect.SetTransform(-35, 10, 0, 0, 0, 0, 50, 50, 50);
    // This must come after Play and SetTransform, which run under the effect's own matrices.
    for (int i = 0; restore && i < 3; ++i) device->SetTransform(kinds[i], &saved[i]);
}
