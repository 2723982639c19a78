// Skin tones, face make-up and blinking: textures swapped on the parts' subsets.
#include <algorithm>
#include <iterator>
#include <strings.h>

#include "GlobalRandom.h"
#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/DressTable.h"
#include "system/Camera.h"
#include "system/InstanceMgr.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/TextureMgr.h"
#include "system/LocalClock.h"

namespace {

// Tone-0 skin textures: the names the part meshes carry, and so the keys of every tone's list.
const char* const kFemaleSkinKeys[] = {"W_Basic_face.dds", "W_Basic_Coat2.dds", "W_Basic_Coat2 .dds",
                                       "W_Basic_Pants.dds", "W_Basic_Pants2.dds"};
// A key's position is also the position of its replacement in m_skinTextures, so this order must
// match the male lists built in AvatarSkinList.
const char* const kMaleSkinKeys[] = {"900001_man_face.dds", "M_Basic_Coat.dds", "M_Basic_Pants.dds"};

// The skin list of a tone, in key order.
std::vector<std::string> AvatarSkinList(uint8_t tone, uint8_t male) {
    if (tone == 0) {
        if (male) return {std::begin(kMaleSkinKeys), std::end(kMaleSkinKeys)};
        return {std::begin(kFemaleSkinKeys), std::end(kFemaleSkinKeys)};
    }
    // Tone 2 gives the suffix "_2.dds", so the male list reads M_Basic_face_2.dds,
    // M_Basic_Coat_2.dds, M_Basic_Pants_2.dds.
    const std::string t = "_" + std::to_string(tone) + ".dds";
    if (male) return {"M_Basic_face" + t, "M_Basic_Coat" + t, "M_Basic_Pants" + t};
    // The coat stands twice because the female keys hold two spellings of its name, one with a
    // space before the dot, and each key needs a texture at its own index.
    return {"W_Basic_face" + t, "W_Basic_Coat2" + t, "W_Basic_Coat2" + t, "W_Basic_Pants" + t, "W_Basic_Pants2" + t};
}

// Make-up faces by make-up number 0 to 15; 0 and 6 are the plain faces.
const char* const kAvatarMakeupStems[16] = {nullptr,        "001yanwu",      "002xuanwo",        "003pingy",
                                      "004biansu",    "005shanshuo",   nullptr,            "009bolang",
                                      "007shangyin",  "008xiayin",     "010luansu",        "011qingxie",
                                      "012jingzhongzhao", "013zhuanjia", "014fanshi",      "015shengdun"};

// The number must be below 16, since it indexes the stem table unchecked; the callers test it.
// Make-up 0 gives the tone-0 face whatever the tone, 6 the plain face of the given tone. Make-up 3
// gives "003pingy.dds" at tone 0 and "003pingy_2.dds" at tone 2.
std::string AvatarMakeupName(uint8_t tone, uint32_t makeup, uint8_t male) {
    if (makeup == 0) return AvatarSkinList(0, male)[0];
    if (makeup == 6) return AvatarSkinList(tone, male)[0];
    const std::string stem = kAvatarMakeupStems[makeup];
    return tone == 0 ? stem + ".dds" : stem + "_" + std::to_string(tone) + ".dds";
}

// Open face, blink frame 0, blink frame 1.
std::vector<std::string> AvatarBlinkList(uint8_t tone, uint8_t male) {
    const std::string g = male ? "M" : "W";
    const std::string t = std::to_string(tone);
    const std::string face = tone == 0 ? g + "_Basic_face.dds" : g + "_Basic_face_" + t + ".dds";
    // The blink frames carry the tone even when it is 0, as in W_Blink_0_0.dds, while the open
    // face drops it.
    return {face, g + "_Blink_" + t + "_0.dds", g + "_Blink_" + t + "_1.dds"};
}

// The delays are in milliseconds and are paired by index with the custom blink textures.
struct AvatarCustomBlinkRow {
    int32_t firstId;
    std::vector<int32_t> delays;
};

// Face items with a blink of their own; each row serves two ids (the item's two genders).
const AvatarCustomBlinkRow kAvatarCustomBlinks[] = {
    {31635, {2000, 2000}},       {32579, {100, 100, 1000, 1000}}, {32581, {500, 500, 2000}},
    {32773, {1000, 1500}},       {32996, {2000, 1000, 50}},       {32998, {2000, 100}},
    {33228, {200, 100, 1000, 200}},
};

// Gives 0 without a texture manager. LoadSkinTexture stores that 0 as well, so the indexes of the
// skin list still match the keys.
uint32_t LoadAvatarTexture(const std::string& name) { return g_pTextureMgr ? g_pTextureMgr->Load(name, 1, true, false) : 0; }

// Each entry stands for one reference, so a handle listed twice is released twice. The list is
// emptied afterwards, which makes a second call do nothing.
void ReleaseAvatarTextures(std::vector<uint32_t>& list) {
    if (g_pTextureMgr)
        for (uint32_t handle : list) g_pTextureMgr->Release(handle);
    list.clear();
}

}  // namespace

// Moves the references to the kept list without releasing them, because a part may still show
// these textures. ReleaseSkinTextures gives them back.
void CAvatar::KeepTextures(std::vector<uint32_t>& list) {
    m_keptTextures.insert(m_keptTextures.end(), list.begin(), list.end());
    list.clear();
}

void CAvatar::LoadSkinTexture(const std::string& name) { m_skinTextures.push_back(LoadAvatarTexture(name)); }

// Gives back the current and the kept references first, and only then has each part drop its
// expired overrides.
void CAvatar::ReleaseSkinTextures() {
    ReleaseAvatarTextures(m_skinTextures);
    ReleaseAvatarTextures(m_keptTextures);
    for (CModelNode* part : m_parts)
        if (part) part->RemoveExpiredOverrides();
}

void CAvatar::LoadSkinTone(uint8_t tone, uint8_t male) {
    if (tone == 0) return;
    for (const std::string& name : AvatarSkinList(tone, male)) LoadSkinTexture(name);
}

// Tone 0 needs no replacement textures, as the meshes already name the tone-0 ones; releasing the
// old list is all that is done for it.
void CAvatar::SetSkinTone(uint8_t tone, uint8_t male) {
    ReleaseSkinTextures();
    if (tone == 0) return;
    LoadSkinTone(tone, male);
    // Slots 0 to 16 are covered here, both ends included, whereas SetFace goes through the whole
    // of m_parts.
    for (int slot = 0; slot <= 16; ++slot) ApplySkinTextures(m_parts[slot], male);
}

// Appends to m_skinTextures, so the list has to be empty beforehand for its indexes to match the
// keys; SetFace sees to that by releasing first. A make-up number above 15 loads nothing.
void CAvatar::LoadFaceTextures(uint8_t tone, uint32_t makeup, uint8_t male) {
    if (makeup > 15) return;
    if (makeup == 0) {
        // Every make-up face of the tone stays loaded, so changing the make-up later is quick.
        for (uint32_t k = 0; k < 16; ++k) m_keptTextures.push_back(LoadAvatarTexture(AvatarMakeupName(tone, k, male)));
    }
    // The make-up face takes index 0, the place of the face key. The loop below starts at 1 and
    // adds the rest of the tone's skin behind it.
    LoadSkinTexture(AvatarMakeupName(tone, makeup, male));
    const std::vector<std::string> skin = AvatarSkinList(tone, male);
    for (size_t k = 1; k < skin.size(); ++k) LoadSkinTexture(skin[k]);
}

void CAvatar::SetFace(uint8_t tone, uint32_t makeup, uint8_t male) {
    ReleaseSkinTextures();
    LoadFaceTextures(tone, makeup, male);
    for (CModelNode* part : m_parts) ApplySkinTextures(part, male);
}

// Looks at the texture name stored in the mesh, not at what the part shows now, so it can be
// applied again after an earlier replacement. Letter case is ignored.
void CAvatar::ApplySkinTextures(CModelNode* part, uint8_t male) {
    if (!part || !part->m_pMesh) return;
    const char* const* keys = male ? kMaleSkinKeys : kFemaleSkinKeys;
    const size_t keyCount = male ? std::size(kMaleSkinKeys) : std::size(kFemaleSkinKeys);
    for (uint32_t subset = 0; subset < part->m_pMesh->GetSubsetCount(); ++subset) {
        const char* texture = part->m_pMesh->GetSubset(subset)->m_szTexture;
        for (size_t j = 0; j < keyCount; ++j) {
            if (strcasecmp(texture, keys[j]) != 0) continue;
            // A key without a loaded texture leaves its subset as it is. This happens when the
            // skin list is empty or shorter than the keys.
            if (j < m_skinTextures.size()) part->SetSubsetTexture(subset, m_skinTextures[j]);
            break;
        }
    }
}

void CAvatar::SetPartTexture(int slot, const std::string& name) {
    if (name.empty() || slot < 0 || slot >= PART_SLOTS) return;
    // Other parts may still show the old skin textures, so they are kept rather than released. The
    // list is then empty and the new texture becomes its only entry.
    KeepTextures(m_skinTextures);
    LoadSkinTexture(name);
    if (CModelNode* part = m_parts[slot]) {
        part->RemoveExpiredOverrides();
        part->SetSubsetTexture(0, m_skinTextures.back());
    }
}

// Changes only the face in slot 6; make-up 0 or an empty slot 6 leaves everything as it was.
void CAvatar::ApplyMakeup(const PlayerRecordFields& player, uint32_t makeup) {
    if (makeup == 0 || !m_parts[6]) return;
    const uint8_t tone = player.skinTone, male = player.gender;
    LoadFaceTextures(tone, makeup, male);
    if (makeup > 15) return;
    // The full set loaded above stays alive in the kept list, and the make-up face is loaded once
    // more as the single current entry, which back() picks below.
    KeepTextures(m_skinTextures);
    LoadSkinTexture(AvatarMakeupName(tone, makeup, male));
    m_parts[6]->RemoveExpiredOverrides();
    const ItemRecord* expression = GetDressTable().Find(player.wornItems[6]);
    // The face is replaced only if the worn item has variants; for other items the texture is
    // loaded but not put on the part.
    if (expression && expression->hasVariants) m_parts[6]->SetSubsetTexture(0, m_skinTextures.back());
}

void CAvatar::ReleaseBlinkTextures() { ReleaseAvatarTextures(m_blinkTextures); }

// Textures and delays are emptied together because StepBlink pairs them by index.
void CAvatar::ClearBlinkLists() {
    // A part may still show one of them until the skin textures go.
    KeepTextures(m_customBlinkTextures);
    KeepTextures(m_blinkTextures);
    m_blinkDelays.clear();
    m_customBlinkDelays.clear();
}

void CAvatar::SetupBlink(uint8_t tone, uint8_t male) {
    // Delay k is the wait before texture k is shown. Entry 0 is the wait with open eyes, 4000 ms
    // in the first cycle.
    m_blinkDelays.assign(1, 4000);
    if (m_bCustomBlink) {
        // Delays beyond the number of loaded textures are cut off. For item 31635 with textures A
        // and B the delays become 4000, 2000, 2000 and the textures A, B, A.
        const size_t n = std::min(m_customBlinkTextures.size(), m_customBlinkDelays.size());
        m_blinkDelays.insert(m_blinkDelays.end(), m_customBlinkDelays.begin(),
                             m_customBlinkDelays.begin() + static_cast<std::ptrdiff_t>(n));
        // The sequence ends on the first texture again; that entry holds a reference too.
        if (!m_customBlinkTextures.empty()) {
            const uint32_t first = m_customBlinkTextures.front();
            if (g_pTextureMgr) g_pTextureMgr->AddRef(first);
            m_customBlinkTextures.push_back(first);
        }
        return;
    }
    // With the 4000 in front, the open face comes after 4000 ms, blink frame 0 after another 1000,
    // frame 1 after 100 and the open face again after 50.
    m_blinkDelays.insert(m_blinkDelays.end(), {1000, 100, 50});
    const std::vector<std::string> names = AvatarBlinkList(tone, male);
    // The open face is loaded twice on purpose: each entry then owns a reference, as
    // ReleaseAvatarTextures expects.
    for (const std::string& name : {names[0], names[1], names[2], names[0]}) m_blinkTextures.push_back(LoadAvatarTexture(name));
}

// Takes the gender before the tone, the reverse of SetupBlink. Both are uint8_t, so a call with
// the two swapped still compiles.
void CAvatar::StartBlink(uint8_t male, uint8_t tone) {
    // The face may still show a texture of the old sequence: load the new one before the old
    // goes, so a texture both use stays alive.
    std::vector<uint32_t> previous;
    previous.swap(m_blinkTextures);
    SetupBlink(tone, male);
    ReleaseAvatarTextures(previous);
    m_bBlinkOn = true;
    m_bBlinkLoaded = true;
    m_nBlinkStep = 0;
    m_nBlinkStamp = LocalTimeNow();
}

void CAvatar::AddCustomBlinkTexture(const std::string& name) {
    const uint32_t handle = LoadAvatarTexture(name);
    // A texture that fails to load is left out, so later ones move up one place; SetupBlink trims
    // the delays to the shorter count.
    if (handle) m_customBlinkTextures.push_back(handle);
}

// Ids 31635 and 31636 both use the first row. The delays are appended to those already there, and
// an id without a row adds none.
void CAvatar::AddCustomBlinkDelays(int32_t itemId) {
    for (const AvatarCustomBlinkRow& row : kAvatarCustomBlinks) {
        if (itemId != row.firstId && itemId != row.firstId + 1) continue;
        m_customBlinkDelays.insert(m_customBlinkDelays.end(), row.delays.begin(), row.delays.end());
        return;
    }
}

// Switching off stops the blink and marks it as not loaded, but leaves the texture and delay lists
// alone.
void CAvatar::SetCustomBlink(bool on) {
    m_bCustomBlink = on;
    if (on) {
        m_nCustomBlinkStamp = LocalTimeNow();
        return;
    }
    m_bBlinkOn = false;
    m_bBlinkLoaded = false;
}

void CAvatar::StepBlink() {
    // The lists may have been cleared or shortened since the last step, so the index is brought
    // back into range before it is used below.
    if (m_nBlinkStep >= m_blinkDelays.size()) m_nBlinkStep = 0;
    if (m_blinkDelays.empty() || !LocalIntervalPassed(&m_nBlinkStamp, static_cast<uint32_t>(m_blinkDelays[m_nBlinkStep])))
        return;
    // From the second cycle on the eyes stay open 3000 to 3999 ms.
    if (m_nBlinkStep == 0) m_blinkDelays[0] = 3000 + static_cast<int32_t>((GlobalRandom() >> 1) % 1000);
    const std::vector<uint32_t>& textures = m_bCustomBlink ? m_customBlinkTextures : m_blinkTextures;
    // A custom blink is drawn on the part in slot 6, the ordinary one on the part in slot 0.
    CModelNode* part = m_parts[m_bCustomBlink ? 6 : 0];
    // Without a part or a texture for this step nothing is shown, yet the step still advances and
    // the rhythm goes on.
    if (part && m_nBlinkStep < textures.size()) part->SetSubsetTexture(0, textures[m_nBlinkStep]);
    if (++m_nBlinkStep >= m_blinkDelays.size()) m_nBlinkStep = 0;
}
