// The own house's avatar and the head panel that follows it: the panel is the seat tag the love
// house's residents wear (name, level, title or worn icons, family, showcase, VIP badge, arrow),
// filled from the own record; the avatar walks in the house scene.
#include <string>

#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/house/HouseAvatarRules.h"
#include "state/house/StateMyHouse.h"
#include "state/room/RoomSeatTag.h"
#include "system/AnimPlayer.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "platform/core/Time.h"

namespace {

constexpr float kOwnSpawn[3] = {125, 1, -168};
constexpr float kOwnScale = 1.1f;

CPlayerInfo* OwnHouseRecord() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void OwnHouseAttach(CSceneNode* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

}  // namespace

void CStateMyHouse::BuildHeadPanel() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    m_pHeadPanel = std::make_unique<CRoomSeatTag>(ui ? ui->GetSlotWindow(0) : nullptr, CRoomSeatTag::Layout::House);
}

void CStateMyHouse::BuildOwnAvatar() {
    SelectPack("Datas\\Avatar.bin");
    CPlayerInfo* record = OwnHouseRecord();
    if (!record) return;
    CAvatar* avatar = CreateAvatarFromPlayer(*record, true, true, false);
    if (avatar) {
        m_pAvatar = avatar;
        m_pActor = new CAvatarActor(record, avatar, m_pScene ? &m_pScene->GetWalkMask() : nullptr, SCENE_ID);
        m_pActor->SetScale(kOwnScale, kOwnScale, kOwnScale);
        house_rules::CopyPoseFlagsToActor(*record, m_pActor->rideFlags, house_rules::kPoseFlags);
        OwnHouseAttach(avatar);
        OwnHouseAttach(m_pActor->GetPetAvatar());
        OwnHouseAttach(m_pActor->GetBabyAvatar());
        m_pActor->SetPosition(kOwnSpawn[0], kOwnSpawn[1], kOwnSpawn[2]);
        CAnimPlayer* anim = avatar->GetAnimPlayer();
        if ((!anim || (anim->m_nFlags & ANIM_PLAYING) == 0) && g_pMotionLib) {
            const int group = house_rules::IdleGroup(m_pActor->rideFlags, house_rules::House::Own, 0);
            int32_t index = 0;
            avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, record->gender != 0 ? 1 : 0, &index), 1, 0, 0, 0,
                               -1, -1);
        }
        m_pActor->ownActor = 1;
        const int halo = house_rules::ChooseHalo(*record, house_rules::HaloRule::OwnRefresh);
        if (halo != house_rules::kNoHalo) m_pActor->ShowHaloEffect(halo, 0);
        // The angel value sits in the step byte; the actor shows every level it knows (1 to 15).
        m_pActor->ShowAngelEffect(record->stepIndex);
    }
    if (!m_pHeadPanel) return;
    m_pHeadPanel->DrawResident(*record, true);
    // Without a character the panel has nothing to float over.
    if (!m_pActor) m_pHeadPanel->Show(false);
}

void CStateMyHouse::ShowHeadItems(const CPlayerInfo* record) {
    if (m_pHeadPanel && record) m_pHeadPanel->DrawShowcase(*record);
}

void CStateMyHouse::ShowWornIcons(const CPlayerInfo* record) {
    // A title table's first entry only says that nothing is shown.
    if (m_pHeadPanel && record) m_pHeadPanel->DrawResidentHeads(*record);
}

void CStateMyHouse::ShowLevel(const CPlayerInfo* record) {
    if (m_pHeadPanel && record) m_pHeadPanel->DrawLevel(*record, false);
}

void CStateMyHouse::AlternateHeadPanel() {
    // Each turn is measured to the previous step's time, and what a reply showed under the effect
    // is covered again.
    if (m_pHeadPanel) m_pHeadPanel->StepItemPackLate(plat::timeGetTime());
}
