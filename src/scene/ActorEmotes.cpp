// Emotes, pet emotes and cheers called by words, voices, the pair-action wait and the effects
// at the right hand: the prop effect, two sparkle trails and the cloud puffs of the cloud ride.
#include "scene/AvatarActor.h"

#include <iterator>

#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "platform/core/Gbk.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"

using plat::D3DXMATRIX;
using plat::D3DXQUATERNION;
using plat::D3DXVECTOR3;

namespace {

struct EmoteWordRow {
    const char* word;
    int action;
};

constexpr EmoteWordRow kMaleCheers[] = {
    {"快点", 0}, {"hurry up", 0}, {"赶紧的", 0}, {"快快快", 0}, {"速度", 0}, {"赶紧", 0}, {"准备", 0},
    {"走", 0},   {"开", 0},       {"KKK", 0},    {"GO", 0},     {"READY", 0}, {"哈哈", 1}, {"挖哈哈", 1},
    {"嗬嗬", 1}, {"挖咔咔", 1},   {"么么", 2},   {"生气", 3},   {"怒了", 3},  {"发火", 3}, {"讨厌", 3},
    {":(", 3},   {"欠扁", 3},     {"HI", 4},     {"你好", 4},   {"hello", 4}, {"哈喽", 4}, {"嘿", 4},
    {"嗨", 4},   {"昏", 5},       {"ft", 5},     {"晕", 5},     {"服了", 5},  {"orz", 5},  {"倒", 5},
    {"OTL", 5},  {"@ @", 5},      {"再见", 6},   {"拜拜", 6},   {"88", 6},    {"bye", 6},  {"走了", 6},
    {"打", 7},   {"扁人", 7},     {"我打", 7},   {"踢", 7},     {"T", 7},     {"T人", 7},  {"飞", 7},
    {"拍砖", 7}, {"打PP", 7},     {"kick", 7},   {"874", 7},
};

constexpr EmoteWordRow kFemaleCheers[] = {
    {"呵呵", 0},   {"嘻嘻", 0}, {"嘿嘿", 0},  {":)", 0},    {"^_^", 0},   {"横横", 0},  {"西西", 0},
    {"袄袄", 0},   {"henhen", 0}, {"xixi", 0}, {"aoao", 0}, {"哈哈", 1},  {"挖哈哈", 1}, {"嗬嗬", 1},
    {"挖卡卡", 1}, {"活活", 1}, {"么么", 2},  {"生气", 3},  {"怒了", 3},  {"发火", 3},  {"讨厌", 3},
    {":(", 3},     {"死开", 3}, {"去死", 3},  {"滚", 3},    {"HI", 4},    {"你好", 4},  {"hello", 4},
    {"哈啰", 4},   {"好", 4},   {"再见", 5},  {"拜拜", 5},  {"88", 5},    {"bye", 5},   {"北北", 5},
    {"BEI", 5},    {"难过", 6}, {"55", 6},    {"伤心", 6},  {"呜呜", 6},  {"死了", 6},  {"-_-||", 6},
    {"|||", 6},    {"55555", 6}, {"T_T", 6},  {"打", 7},    {"扁人", 7},  {"我打", 7},  {"踢", 7},
    {"T", 7},      {"T人", 7},  {"飞", 7},    {"拍砖", 7},  {"打PP", 7},  {"kick", 7},  {"874", 7},
};

// Words without an action index end the table (-1).
constexpr EmoteWordRow kEmotePetWords[] = {
    {"问候", 0},  {"问好", 0},   {"招呼", 0},  {"走", 1},    {"走路", 1},  {"行走", 1}, {"walk", 1},
    {"跑", 2},    {"跑步", 2},   {"奔", 2},    {"奔跑", 2},  {"飞奔", 2},  {"run", 2},  {"胜利", 3},
    {"欢呼", 4},  {"V", 5},      {"灰心", 6},  {"败了", 7},  {"失败", 8},  {"做动作", 9}, {"做动作2", 10},
    {"悲伤", 11}, {"再见", 12},  {"加油", 13}, {"求爱", 14}, {"倒", 15},   {"OTL", 16}, {"抱", 0},
    {"胜利", -1}, {"失败", -1},  {"欢庆", -1}, {"高兴", -1}, {"怒", -1},
};

struct NamedPetRow {
    const char* word;
    uint8_t action;
    int sound;  // -1 none
    bool withOwner;
};

constexpr NamedPetRow kNamedPetRows[] = {
    {"悲伤", 7, 2, false}, {"再见", 4, -1, false}, {"加油", 8, -1, false}, {"求爱", 3, 6, false},
    {"倒", 16, 3, false},  {"OTL", 10, 0, false},  {"高兴", 20, 4, false}, {"怒", 21, 5, false},
    {"胜利", 14, -1, true}, {"抱", 9, 1, true},    {"失败", 15, -1, true}, {"欢庆", 11, -1, true},
};

template <size_t N>
const EmoteWordRow* FindEmoteWordRow(const EmoteWordRow (&rows)[N], const std::string& text) {
    const std::string upper = plat::GbkUpper(text);
    for (const EmoteWordRow& row : rows)
        if (upper == plat::GbkUpper(row.word)) return &row;
    return nullptr;
}

void PlayEmoteSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index, 1, 0);
}

// The translation of a point given in a bone's frame.
D3DXVECTOR3 EmotePointOnBone(const BoneRecord* bone, const D3DXVECTOR3& local) {
    D3DXMATRIX offset, at;
    plat::D3DXMatrixTranslation(&offset, local.x, local.y, local.z);
    plat::D3DXMatrixMultiply(&at, &offset, &bone->m_matWorld);
    return D3DXVECTOR3(at._41, at._42, at._43);
}

}  // namespace

void CAvatarActor::PlayEmote(int32_t kind, uint8_t isMale) {
    if (pairActionRunning || posing || held || uiLocked) return;
    walking = 0;
    posing = 1;
    CMotionResource* motion =
        g_pMotionLib ? g_pMotionLib->GetMotion(37, static_cast<uint32_t>(kind < 26 ? kind : kind - 1), isMale) : nullptr;
    auto once = [&](CMotionResource* m, bool restart) {
        if (avatar) avatar->PlayMotion(m, 0, restart ? 1 : 0, 0, 0, -1, -1);
    };
    auto prop = [&](int effectId) {
        effects[1].Stop();
        effects[1].Play(effectId, 2, 1);
        StartPropEffectTimer(kind);
    };
    switch (kind) {
    case 16: once(motion, true); PlayEmoteSound(254); prop(197); break;
    case 17: once(motion, true); PlayEmoteSound(254); break;
    case 18: once(motion, true); PlayEmoteSound(338); break;
    case 19: PlayEmoteSound(254); StartPropEffectTimer(19); break;
    case 20: once(motion, true); PlayEmoteSound(254); prop(200); break;
    case 21: once(motion, true); prop(207); break;
    case 22: once(motion, true); prop(205); break;
    case 23:
    case 24: once(motion, true); PlayEmoteSound(339); break;
    case 25: once(motion, true); PlayEmoteSound(341); break;
    case 26: once(motion, true); PlayEmoteSound(342); break;
    case 27: once(motion, true); prop(232); break;
    case 3: once(motion, true); PlayEmoteSound(isMale ? 191 : 192); break;
    case 4: once(motion, false); StartHandTrail(); break;
    case 5: once(motion, true); PlayEmoteSound(isMale ? 269 : 270); break;
    case 13:
        once(motion, false);
        effects[1].Stop();
        effects[1].Play(257, 2, 1);
        effects[1].Stop();
        effects[1].Play(258, 2, 1);
        StartHandTrailB();
        break;
    case 34:
        once(g_pMotionLib ? g_pMotionLib->GetMotion(37, 13, isMale) : nullptr, false);
        effects[1].Stop();
        effects[1].Play(585, 2, 1);
        StartHandTrailB();
        break;
    case 48: once(g_pMotionLib ? g_pMotionLib->GetMotion(150, 0, isMale) : nullptr, true); break;
    default: once(motion, true); break;
    }
}

void CAvatarActor::PlayCheerByWord(const std::string& text) {
    if (pairActionRunning || posing || held || uiLocked) return;
    const EmoteWordRow* row = male ? FindEmoteWordRow(kMaleCheers, text) : FindEmoteWordRow(kFemaleCheers, text);
    if (!row) return;
    walking = 0;
    posing = 1;
    static constexpr int kVariantCheerGroups[5] = {24, 25, 25, 24, 25};
    const int v = VariantByte();
    const int group = v < 0 ? 24 : kVariantCheerGroups[v < 5 ? v : 0];
    if (avatar && g_pMotionLib)
        avatar->PlayMotion(g_pMotionLib->GetMotion(group, static_cast<uint32_t>(row->action), male), 0, 1, 0, 0, -1, -1);
    PlayVoice(row->action, male == 1 ? 1 : 0);
}

void CAvatarActor::PlayVoice(int32_t kind, uint8_t isMale) {
    std::string file;
    if (kind >= 0 && kind <= 6) file = std::string(isMale ? "SE\\MAN_" : "SE\\WOMAN_") + std::to_string(kind) + ".wav";
    voice.Play(std::u16string(file.begin(), file.end()), 0, false, true);
}

void CAvatarActor::PlayPetWordMotion(uint8_t action, bool withOwner) {
    const uint32_t id = PetId();
    const uint8_t level = PetLevel();
    if (!withOwner) {
        pet->PlayPetMotion(action, id, level, 0, 1, male);
        return;
    }
    flyingAllowed = 0;
    if (avatar) {
        const D3DXVECTOR3 at = position + bodyOffset;
        avatar->SetPosition(at);
        avatar->m_bDirty = 1;
        D3DXVECTOR3 beside;
        QuatRotateVector(&beside, D3DXVECTOR3(-30, 0, -10), avatar->m_qLocalOrientation);
        pet->SetPosition(at + beside);
        pet->SetOrientation(avatar->m_qLocalOrientation);
        pet->m_bDirty = 1;
    }
    pet->PlayPetMotion(action, id, level, 0, 1, male);
    if (avatar) avatar->PlayPetGameMotion(action, id, level, 0, 1, male);
}

void CAvatarActor::PlayEmoteByName(const std::string& text) {
    if (!player || !player->currentPet || petBusy) return;
    const EmoteWordRow* row = FindEmoteWordRow(kEmotePetWords, text);
    if (!row) return;
    const uint32_t id = PetId();
    const int i = row->action;
    if (id < kPlainPetLimit) {
        if (i < 0 || i >= 11) return;
        walking = 0;
        if (pet && g_pMotionLib) pet->PlayMotion(g_pMotionLib->GetPetMotion(7, id, static_cast<uint32_t>(i)), 0, 1, 0, 0, -1, -1);
        petBusy = 1;
        petFollowing = 0;
        return;
    }
    walking = 0;
    posing = 1;
    if (id >= 1000137 && id <= 1000142) {
        SelectPack("Datas\\petmotion.bin");
        uint8_t a = 0;
        if (i == 0) a = 20;
        else if (i == 1 || i == 2) a = 2;
        else if (i >= 3 && i <= 5) a = 14;
        else if (i >= 6 && i <= 8) a = 15;
        else if (i == 9) a = 19;
        else if (i == 10) a = 9;
        if (pet) pet->PlayPetMotion(a, id, PetLevel(), 0, 1, male);
        petBusy = 1;
        petFollowing = 0;
        return;
    }
    if (id < kNamedPetFirst) return;
    SelectPack("Datas\\petmotion.bin");
    const std::string upper = plat::GbkUpper(text);
    for (const NamedPetRow& named : kNamedPetRows) {
        if (upper != plat::GbkUpper(named.word)) continue;
        if (pet) PlayPetWordMotion(named.action, named.withOwner);
        if (named.sound >= 0)
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEmoteVoice(named.sound, id, PetLevel());
        petFollowing = 0;
        petBusy = 1;
        break;
    }
}

void CAvatarActor::HoldForPairAction() {
    if (pairActionRunning || posing || held) return;
    held = 1;
    walking = 0;
}

void CAvatarActor::StartPropEffectTimer(int32_t kind) {
    propEffectKind = kind;
    propEffectStart = LocalTimeNow();
}

void CAvatarActor::UpdatePropEffect() {
    if (!avatar) return;
    const uint32_t now = LocalTimeNow();
    const uint32_t age = now - propEffectStart;
    const bool running = propEffectKind == 216 ? age < 7000 : age < 5000;
    switch (propEffectKind) {
    case 16:
    case 20:
    case 21:
    case 22:
    case 27:
    case 216: break;
    default: return;
    }
    if (!running) {
        if (!effects[1].IsStopped()) {
            effects[1].Stop();
            propEffectKind = 0;
        }
        return;
    }
    if (propEffectKind == 216) return;
    if (propEffectKind == 16 || propEffectKind == 20) {
        if (!rootBone) return;
        const float scale = propEffectKind == 16 ? 12.0f : 20.0f;
        effects[1].SetTransform(rootBone->m_matWorld._41, 50, rootBone->m_matWorld._43, 0, 0, 0, scale, scale, scale);
        return;
    }
    if (!handBone) return;
    D3DXVECTOR3 local(18, 11, 2.5f);
    float scale = 7;
    if (propEffectKind == 22) {
        local = D3DXVECTOR3(22, 15, 2.5f);
        scale = 10;
    } else if (propEffectKind == 27) {
        local = D3DXVECTOR3(19.5f, 9.5f, 2.5f);
        scale = 16.5f;
    }
    const D3DXVECTOR3 at = EmotePointOnBone(handBone, local);
    effects[1].SetTransform(at.x, at.y, at.z, 0, 0, 0, scale, scale, scale);
}

void CAvatarActor::StartHandTrail() {
    if (avatar && avatar->GetSkeleton()) handBone = avatar->GetSkeleton()->FindBone("Bip01_R_Hand");
    trailAOn = 1;
    trailAFading = 0;
    if (avatar) avatar->m_bHandHold = true;
}

void CAvatarActor::StartHandTrailB() {
    if (avatar && avatar->GetSkeleton()) handBone = avatar->GetSkeleton()->FindBone("Bip01_R_Hand");
    trailBOn = 1;
    trailBFading = 0;
    trailBIndex = 0;
    if (avatar) avatar->m_bHandHold2 = true;
}

void CAvatarActor::StepTrail(std::unique_ptr<C3DEft[]>& handles, int32_t& index, uint8_t& on, uint8_t& fading,
                             uint32_t& fadeStart, bool avatarFlag, bool onlyUnfinished, uint32_t fadeMs,
                             uint32_t intervalMs, int32_t firstUsed, int32_t effectId, const D3DXVECTOR3& local) {
    auto stopAll = [&] {
        for (int i = 0; i < kTrailHandles; ++i)
            if (!onlyUnfinished || !handles[i].IsFinished()) handles[i].Stop();
    };
    if (!avatarFlag && on && !fading) {
        stopAll();
        on = 0;
        fading = 0;
    }
    CAnimPlayer* anim = avatar->GetAnimPlayer();
    if (anim && anim->m_nFlags == 0 && on) {
        on = 0;
        index = 0;
        fading = 1;
        fadeStart = LocalTimeNow();
    }
    if (fading && LocalTimeNow() - fadeStart >= fadeMs) {
        stopAll();
        fading = 0;
    }
    if (!on || !LocalIntervalPassed(&trailTimer, intervalMs)) return;
    // The first few emissions would sit inside the hand: they are skipped.
    if (index > firstUsed && handBone) {
        const D3DXVECTOR3 at = EmotePointOnBone(handBone, local);
        C3DEft& handle = handles[index];
        handle.Stop();
        handle.Play(effectId, 2, 1);
        handle.SetTransform(at.x, at.y, at.z, 0, 0, 0, 5, 5, 5);
    }
    index = (index + 1) % kTrailHandles;
}

void CAvatarActor::UpdateHandTrail() {
    if (!avatar) return;
    StepTrail(trailA, trailAIndex, trailAOn, trailAFading, trailAFadeStart, avatar->m_bHandHold, false, 1000, 70, 2,
              91, D3DXVECTOR3(5.187f, 10.011f, 1.312f));
}

void CAvatarActor::UpdateStepEffects() {
    if (!avatar) return;
    const int32_t worn = player ? player->wornItems[4] : 0;
    const int32_t effectId = worn == 28489 || worn == 28490 ? 585 : 168;
    StepTrail(trailB, trailBIndex, trailBOn, trailBFading, trailBFadeStart, avatar->m_bHandHold2, true, 600, 80, 9,
              effectId, D3DXVECTOR3(5.187f, 10.011f, 1.312f));
}

void CAvatarActor::UpdateCloudPuffs(int32_t rate) {
    // Rates outside 1 to 20 would divide by zero or run past the puffs: nothing is drawn.
    if (!avatar || !rideFlags[1] || rate < 1 || rate > kPuffs) return;
    if (avatar->GetSkeleton()) pelvisBone = avatar->GetSkeleton()->FindBone("Bip01_Pelvis");
    if (!LocalIntervalPassed(&trailTimer, static_cast<uint32_t>(1000 / rate))) return;
    if (puffIndex > 2 && pelvisBone) {
        C3DEft& puff = puffs[puffIndex];
        puff.Stop();
        puff.Play(195, 2, 1);
        const int d = plat::rand() % 10 + 1;
        const int e = d - plat::rand() % d + 25;
        const D3DXVECTOR3 at = EmotePointOnBone(pelvisBone, D3DXVECTOR3(static_cast<float>(-e), static_cast<float>(d - 10), 0));
        const float rx = static_cast<float>(plat::rand() % 360);
        const float ry = static_cast<float>(plat::rand() % 360);
        const float rz = static_cast<float>(plat::rand() % 360);
        const float scale = static_cast<float>(plat::rand() % 10 + 1);
        puff.SetTransform(at.x, at.y, at.z, rx, ry, rz, scale, scale, scale);
    }
    puffIndex = (puffIndex + 1) % rate;
}

void CAvatarActor::StartItemUseEffect(uint32_t itemId, int32_t) {
    effects[5].Stop();
    effects[6].Stop();
    effects[6].SetAutoRotate(0, 0, 0);
    effects[7].Stop();
    effects[8].Stop();
    itemEffectStage[0] = itemEffectStage[1] = itemEffectStage[2] = 0;
    itemEffectId = 0;
    if (itemId == 101198) {
        walking = 0;
        posing = 1;
        const uint8_t ownGender = ActorOwnGender();
        if (avatar && g_pMotionLib) avatar->PlayMotion(g_pMotionLib->GetMotion(37, 15, ownGender), 0, 1, 0, 0, -1, -1);
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
        uiLocked = 1;
    } else {
        PlayEmoteSound(254);
        itemEffectStage[0] = 1;
        effects[5].Play(itemId == 101150 || itemId == 101151 ? 181 : 70, 2, 0);
    }
    itemEffectStage[1] = 1;
    itemEffectStart = LocalTimeNow();
    itemEffectId = itemId;
}
