// The own pet's (or pet child's) preview beside the arrow board: made with the screen, shown when
// the song starts, cheering the own judgements.
#include <algorithm>

#include "2DControl/CtlAvtShow.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"
#include "state/PetViewLook.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/PackTable.h"

namespace {

// Puts the own player's pet, or failing that the pet child, into the PetShow control and later
// changes its motion as judgements arrive. SetUpPetPreview chooses between the two and leaves the
// outcome in m_petPreview: 1 for the pet, 2 for the child, 0 for neither. PetCheer acts on that
// value, so the setup has to come first. Both look up the control and the own player afresh and do
// nothing more when either is absent.
constexpr int32_t kQkPetCheerChild = 100;

CPlayerInfo* QkPreviewOwner() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

}  // namespace

QkPetLook CStateGamePlay_QK::PetPreviewLook(int32_t petItem, uint8_t level) {
    const PetViewLook shared = PetViewLookFor(petItem, level);
    QkPetLook look;
    for (int axis = 0; axis < 3; ++axis) look.offset[axis] = shared.offset[axis];
    look.distance = shared.zoom;
    look.scale = shared.scale;
    return look;
}

void CStateGamePlay_QK::ApplyPetScale(Ctl2D::CCtlAvtShow* view, const CPetInfo* pet) {
    if (view == nullptr || pet == nullptr) return;
    const QkPetLook look = PetPreviewLook(pet->petValueA, pet->petByteB);
    view->SetModelOffset(look.offset[0], look.offset[1], look.offset[2]);
    // The view has no distance of its own: its scale frames the pet.
    view->SetRootScale(look.scale);
}

void CStateGamePlay_QK::SetUpPetPreview() {
    // Cleared before the lookups, so an early return leaves PetCheer switched off.
    m_petPreview = 0;
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(m_screen.Control("PetShow"));
    CPlayerInfo* own = QkPreviewOwner();
    if (view == nullptr || own == nullptr) return;
    if (own->currentPet) {
        CPetInfo& pet = *own->currentPet;
        // The pack must be selected before the model is created from it; ResetPack ends the
        // selection once the motion is set too.
        SelectPack("Datas\\PetAvatar.bin");
        view->SetViewMode(5);
        if (CAvatar* model = CreatePetAvatar(pet, true, 0)) view->SetModel(model, own->gender);
        ApplyPetScale(view, &pet);
        // A nonzero petByteB needs the Ex call, which also takes that byte. With zero the plain
        // motion 6 loops, the same one PetCheer uses as its small cheer.
        if (pet.petByteB != 0) view->SetMotionByItemEx(22, pet.petValueA, true, true, pet.petByteB);
        else view->SetMotionByItem(6, pet.petValueA, true, true);
        ResetPack();
        m_petPreview = 1;
    } else if (own->petChild && own->petChild->childId != -1) {
        SelectPack("Datas\\Baby\\BabyAvatar.bin");
        view->SetViewMode(5);
        if (CAvatar* model = CreateBabyAvatar(*own->petChild)) {
            view->SetModel(model, own->gender);
            // The child is drawn larger than the view's own scale frames it.
            model->SetScale(plat::D3DXVECTOR3(2.5f, 2.5f, 2.5f));
        }
        view->SetModelOffset(0, 0, 0);
        view->SetRootScale(2.0f);
        SelectPack("Datas\\Baby\\BabyMotion.bin");
        view->SetMotionParams(1, own->petChild->childId, true, true);
        ResetPack();
        m_petPreview = 2;
    }
    view->Show(false);
}

// Only kinds 0 and 4 cause a reaction, and combo matters for kind 0 alone. With petByteB 0, kind 0
// at combo 3 loops motion 6, while combo 1 leaves the running motion as it is.
void CStateGamePlay_QK::PetCheer(int32_t kind, uint8_t combo) {
    if (m_petPreview == 0 || m_subMode == 7 || m_subMode == 8) return;
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(m_screen.Control("PetShow"));
    const CPlayerInfo* own = QkPreviewOwner();
    if (view == nullptr || own == nullptr) return;
    if (m_petPreview == 1 && own->currentPet) {
        const CPetInfo& pet = *own->currentPet;
        const auto cheer = [&](int32_t motion, bool loop) {
            if (motion == 14) view->SetMotionByItemEx(motion, pet.petValueA, loop, true, pet.petByteB);
            else view->SetMotionByItem(motion, pet.petValueA, loop, true);
            m_petCheer = motion;
        };
        // From two to five the small cheer, from five the big one: five ends on the big one.
        if (kind == 0 && pet.petByteB == 0 && combo >= 2 && combo <= 5) cheer(6, true);
        if (kind == 0 && pet.petByteB == 0 && combo > 4) cheer(5, true);
        // A pet with a nonzero petByteB has this one cheer: no small one below combo 5 and no
        // answer to kind 4.
        if (kind == 0 && pet.petByteB != 0 && combo > 4) cheer(14, true);
        if (kind == 4 && pet.petByteB == 0) cheer(4, false);
    } else if (m_petPreview == 2 && own->petChild) {
        const int32_t child = own->petChild->childId;
        const auto cheer = [&](int32_t motion, bool loop) {
            view->SetMotionParams(motion, child, loop, true);
            // Child motions are stored 100 higher, so the child's motion 4 is kept as 104 and
            // stays distinct from the pet's 4.
            m_petCheer = kQkPetCheerChild + motion;
        };
        if (kind == 0 && combo >= 2 && combo <= 5) cheer(1, true);
        if (kind == 0 && combo > 4) cheer(3, true);
        if (kind == 4) cheer(4, false);
    }
}
