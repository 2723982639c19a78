// One item in the avatar view: the dispatch by id range and the part-equipping rules, for worn
// clothing, props, pets and their clothing, babies, stars and the items shown as pictures.
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlAvtShowSkeletons.h"
#include "2DControl/CtlLabel.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/AvatarItemFlags.h"
#include "scene/CompanionAvatars.h"
#include "scene/CompanionDressTable.h"
#include "scene/DressTable.h"
#include "scene/StarDressTable.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace Ctl2D {

namespace {

// A second "no item" value beside 0; ShowItem and SetHeadPart treat the two alike.
constexpr int32_t kAvtNoItem = 0x7fffffff;
constexpr const char* kAvtPicturePack = "Item2D_Pack\\";
constexpr const char* kAvtPetPack = "Datas\\PetAvatar.bin";
constexpr const char* kAvtOrnamentSkeleton = "1030000_all_headear.hrc";

bool InIds(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// Garments tried on at part slot 8 whatever their kind.
bool AvtSlotEightGarment(int32_t id) {
    // The ids follow no range, so each one is listed. TryOnGarment asks only after kinds 50, 51
    // and 57 have been ruled out, so those kinds keep their own slot even for an id found here.
    static const int32_t kIds[] = {17365, 17368, 17379, 17380, 17537, 17538, 20074, 20075, 20112,
                                   21743, 21744, 22652, 22654, 22658, 22659, 22662, 22663};
    for (int32_t one : kIds)
        if (one == id) return true;
    return false;
}

// The shared shop figures come in pairs, female first: the first pair for most clothing, the
// second for part kind 4, the third for part kind 5.
CHierarchyResource* ShopFigure(int32_t partKind, uint8_t gender) {
    // Figures are indexed as pair * 2 plus 1 for gender 1. Part kind 4 with gender 1 gives 1 * 2 +
    // 1 = 3, and part kind 5 with gender 0 gives 4. Any other kind uses figures 0 and 1.
    const int32_t pair = partKind == 4 ? 1 : partKind == 5 ? 2 : 0;
    return GetShopHierarchy(pair * 2 + (gender == 1 ? 1 : 0));
}

// Pet accessories are shown on the skeleton of the pet type they fit.
const char* AccessorySkeleton(int32_t kind, bool secondSet) {
    // The second set has skeletons for kinds 21 and 22 only. Every other kind gives null, on which
    // ShowPetAccessory stops.
    if (secondSet) return kind == 21 ? "maonv_bone_3.hrc" : kind == 22 ? "girl_bone_3.hrc" : nullptr;
    switch (kind) {
        case 21: return "maonv_bone_1.hrc";
        case 22: return "girl_bone_1.hrc";
        case 23: return "daliumangtu_bone_1.hrc";
        case 24: return "liumangzhu_bone_1.hrc";
        case 25: return "liumanggou_bone_1.hrc";
        case 26: return "liumangyang_bone_1.hrc";
        default: return nullptr;
    }
}

// The plain pet's coat that a pet type's face items are shown on.
int32_t PetFaceBase(int32_t kind) {
    // The ids are not in running order (kind 2 gives 1010003, kind 3 gives 1010002), so the table
    // cannot be replaced by adding the kind to a base. The result 0 means there is no coat, and
    // SetPart then shows nothing.
    static const int32_t kBases[15] = {1010000, 1010001, 1010003, 1010002, 1010008, 1010006, 1010007, 1010005,
                                       1010004, 1010009, 1010010, 1010011, 1010012, 1010013, 1010014};
    if (kind >= 0 && kind < 15) return kBases[kind];
    if (kind == 21) return 1010122;
    if (kind == 22) return 1010123;
    return 0;
}

// A pet record's text by its byte column (0, 12, ... 96).
const std::string& PetText(int32_t itemId, int byteColumn) {
    // Byte columns advance by 12 and are divided by 4 to give the index CompanionColumn takes: 12
    // becomes 3, 48 becomes 12 and 96 becomes 24.
    return CompanionColumn(GetPetDressTable()[itemId], byteColumn / 4);
}

}  // namespace

// Empties the view, then picks one way of showing the item from its id range. The branches run
// from special to general, so the order of the tests matters: the effect items lie inside the
// picture range and must be caught before it.
void CCtlAvtShow::ShowItem(int32_t itemId, uint8_t gender) {
    // Dropped without a delete, because BuildHeadOrnament hands the same object to the shown
    // avatar as its follower.
    m_pHeadOrnament = nullptr;
    if (m_pAvatar) m_pAvatar->RemoveAllParts();
    if (m_pPictureLabel) m_pPictureLabel->Show(false);
    // Checked after the clearing above, so passing "no item" is the way to blank the view. The
    // remembered item and gender stay as they were.
    if (itemId == 0 || itemId == kAvtNoItem) return;
    m_nCurrentItem = itemId;
    m_nGender = gender;
    const int32_t starKind = InIds(itemId, 1130000, 1139999) ? GetStarDressTable()[itemId].slot : -1;
    const ItemRecord& record = GetDressTable()[itemId];
    // Slots from 100 up are the female variants, as TryOnGarment reads them too; 104 and 4 both
    // become part kind 4.
    const int32_t partKind = record.slot >= 100 ? record.slot - 100 : record.slot;
    m_nViewMode = 0;
    ApplyViewMode();
    if (InIds(itemId, 100986, 100998)) {
        // The first id breaks the sequence: 100986 plays effect 104, while 100987 plays 92 and the
        // rest count up to 103 for 100998. The table has one entry for each id of the range tested
        // above, so both must change together.
        static const int32_t kEffects[13] = {104, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103};
        m_nViewMode = 2;
        ApplyViewMode();
        PlayEffect(kEffects[itemId - 100986], 5.0f, true);
        return;
    }
    ResetEffectAndHideName();
    // 100400 lies in the picture range but is shown as a model, so it is let through to the
    // ShowProp branch below.
    if (InIds(itemId, 100000, 499999) && itemId != 100400) {
        m_strPictureFolder = kAvtPicturePack;
        ShowPicture(record.viewModel);
        return;
    }
    if (itemId < 100000) {
        ShowClothing(itemId, gender, partKind);
    } else if (itemId == 100400 || InIds(itemId, 600000, 639999) || InIds(itemId, 640001, 640006) ||
               InIds(itemId, 641000, 641999)) {
        ShowProp(itemId);
    } else if (InIds(itemId, 1000000, 1009999)) {
        ShowPet(itemId);
    } else if (InIds(itemId, 1030000, 1039999)) {
        SelectPack(kAvtPetPack);
        SetModelFile(kAvtOrnamentSkeleton, gender);
        m_nViewMode = 6;
        SetRotating(true);
        if (m_pAvatar) {
            CMeshResource* mesh = LoadPartMesh(PetText(itemId, 0));
            // The mesh is set even when loading gave null. Only a mesh that was really loaded is
            // released, once the part has been set; the other part setters here keep the same
            // order.
            m_pAvatar->SetPartPlain(1, mesh, false);
            if (mesh) g_pResourceMgr->Release(mesh);
        }
    } else if (InIds(itemId, 1040000, 1049999)) {
        SelectPack(kAvtPetPack);
        m_nViewMode = 4;
        SetModelFile("chongwu_shop.hrc", gender);
        // SetPart puts the shared mesh of item 1041000 in place and gives it this item's own
        // texture.
        SetPart(1, itemId, false, 0);
    } else if (InIds(itemId, 1051000, 1052000) || InIds(itemId, 1053000, 1053999)) {
        ShowPetAccessory(itemId);
    } else if (InIds(itemId, 1100000, 1109999)) {
        ShowBaby(itemId);
    } else if (InIds(itemId, 1130000, 1139999)) {
        ShowStar(itemId, gender, starKind);
    } else if (InIds(itemId, 1090000, 1099999)) {
        m_strPictureFolder = kAvtPicturePack;
        ShowPicture(GetPetDressTable()[itemId].viewModel);
    } else if (InIds(itemId, 1120000, 1129999)) {
        m_strPictureFolder = kAvtPicturePack;
        ShowPicture(GetBabyDressTable()[itemId].viewModel);
    }
}

void CCtlAvtShow::ShowClothing(int32_t itemId, uint8_t gender, int32_t partKind) {
    m_nViewMode = 0;
    ApplyViewMode();
    // The shop figures are loaded with the login screen; before that there is nothing to dress.
    SetModelResource(ShopFigure(partKind, gender), gender);
    if (!m_pAvatar) return;
    const ItemRecord& record = GetDressTable()[itemId];
    // Such items need no mesh, so the method ends before the clothing pack is chosen and the part
    // fitted.
    if (IsPictureViewId(itemId)) {
        m_strPictureFolder = kAvtPicturePack;
        ShowPicture(record.viewModel);
        if (m_pPictureLabel) m_pPictureLabel->Show(true);
        return;
    }
    SelectPack("Datas\\Avatar.bin");
    // Ids 40000 to 49999 are fitted with the highlight flag set. Passing the real item id lets
    // EquipPartModel update the avatar's item flags, from which the idle motion is chosen later.
    EquipPartModel(partKind, record.model, itemId >= 40000 && itemId < 50000, itemId);
    // These four items are shown at half size and moved, after the model has been set up above.
    if (itemId == 28321 || itemId == 28326 || itemId == 28331 || itemId == 28336) {
        m_pAvatar->SetPositionXYZ(-4, 20, 0);
        m_pAvatar->SetScale(plat::D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    }
    // Part kinds 1 and 6 without a texture of their own also need a head in slot 0: item 900001
    // for gender 1, 900007 otherwise.
    if ((partKind == 1 || partKind == 6) && !record.hasVariants)
        m_pAvatar->SetPartByItem(0, gender == 1 ? 900001 : 900007, false);
    if (record.hasVariants) m_pAvatar->SetPartTexture(partKind % 100, record.variantTextures[0]);
}

// Unlike ShowClothing, this takes no gender: it is read from the record's slot, where 100 and
// above means female. Slot 104 therefore gives the skeleton wshop0002.hrc and gender 0, slot 4
// gives mshop0002.hrc and gender 1.
void CCtlAvtShow::TryOnGarment(int32_t itemId) {
    const ItemRecord& record = GetDressTable()[itemId];
    const int32_t kind = record.slot;
    const bool female = kind >= 100;
    SelectPack("Datas\\avatar.bin");
    SetViewMode(0);
    const char* body = kind % 100 == 4 ? (female ? "wshop0002.hrc" : "mshop0002.hrc")
                                       : (female ? "wshop0001.hrc" : "mshop0001.hrc");
    SetModelFile(body, female ? 0 : 1);
    if (IsPictureViewId(itemId)) {
        SetPictureFolder(kAvtPicturePack);
        ShowPicture(record.viewModel);
        return;
    }
    // A face without a texture of its own is drawn on the default head of the gender.
    const bool ownTexture = record.hasVariants != 0;
    // Runs before the garment is fitted because EquipPartModel stores the id it is given as the
    // current item. The 0 passed here is then replaced by the call for the garment itself.
    if (kind % 100 == 6 && !ownTexture) EquipPartModel(0, GetDressTable()[kind < 100 ? 900001 : 900007].model, false, 0);
    // Kinds 50, 51 and 57 pick their slot by kind and go on without the item id.
    int32_t slot = kind % 100;
    const bool byKind = slot == 50 || slot == 51 || slot == 57;
    // Kind 51 is turned into slot 1 here, so EquipPartModel does not see 51 and does not empty
    // slots 0, 6 and 7 as it does when ShowClothing passes the kind on. Kinds 58 to 66 are left
    // alone and are mapped there.
    if (slot == 50) slot = 2;
    else if (slot == 51) slot = 1;
    else if (slot == 57) slot = 7;
    else if (AvtSlotEightGarment(itemId)) slot = 8;
    // With item id 0, kinds 50, 51 and 57 also leave the current item at 0.
    EquipPartModel(slot, record.model, InIds(itemId, 40000, 49999), byKind ? 0 : itemId);
    if (ownTexture && m_pAvatar) m_pAvatar->SetPartTexture(kind % 100, record.variantTextures[0]);
}

void CCtlAvtShow::ShowProp(int32_t itemId) {
    SelectPack("Datas\\daoju.bin");
    SetModelFile("daoju.hrc", m_nGender);
    m_bAutoRotate = 1;
    ApplyViewMode();
    int32_t source = itemId;
    if (InIds(itemId, 600000, 619999) || InIds(itemId, 640003, 640006) || InIds(itemId, 641000, 641999)) source = 100400;
    if (InIds(itemId, 620000, 629999)) source = 100796;
    if (InIds(itemId, 630000, 639999)) source = 100798;
    if (itemId == 640001 || itemId == 640002) source = 100881;
    if (m_pAvatar) m_pAvatar->SetPartByItem(1, source, false);
}

void CCtlAvtShow::ShowPet(int32_t itemId) {
    *m_pPetLook = CPetInfo();
    // The look was reset to a default CPetInfo just above, so nothing of the pet shown before
    // carries over into the new one.
    m_pPetLook->petValueA = itemId;
    // The byte is 1 from id 1000120 on and 0 below; it is later passed as the motion variant.
    m_pPetLook->petByteB = itemId > 1000119 ? 1 : 0;
    SelectPack(kAvtPetPack);
    m_nViewMode = 5;
    SetModelKeepMode(CreatePetAvatar(*m_pPetLook, false, 1));
    SetPetView(*m_pPetLook);
    // Both motions are switched off first because ids 1000120 and 1000121 match neither branch
    // below. Without this they would go on with the motion of whatever was shown before.
    m_bBabyMotionOn = 0;
    m_bItemMotionOn = 0;
    if (itemId < 1000120) {
        SetMotionByItemEx(6, itemId, true, true, 1);
    } else if (itemId >= 1000122) {
        SelectPack("Datas\\petmotion.bin");
        // Pets from 1000122 on use motion index 0, except 1000308, which uses 1. Pets below
        // 1000120 use index 6.
        SetMotionByItemEx(itemId == 1000308 ? 1 : 0, itemId, true, true, m_pPetLook->petByteB);
    }
}

void CCtlAvtShow::ShowPetAccessory(int32_t itemId) {
    const CompanionRecord& record = GetPetDressTable()[itemId];
    // The skeleton follows from the kind of pet in the record and from whether the id lies in
    // 1053000 to 1053999, the second set.
    const char* skeleton = AccessorySkeleton(record.kind, InIds(itemId, 1053000, 1053999));
    // Leaving here keeps the view empty, since ShowItem has already removed the parts.
    if (!skeleton) return;
    SelectPack(kAvtPetPack);
    m_nViewMode = 4;
    SetModelFile(skeleton, m_nGender);
    SetPart(record.slot, itemId, false, 0);
}

void CCtlAvtShow::ShowBaby(int32_t itemId) {
    *m_pEquipSet = CPetChildInfo();
    m_pEquipSet->childId = itemId;
    SelectPack("Datas\\Baby\\BabyAvatar.bin");
    m_nViewMode = 5;
    SetModelKeepMode(CreateBabyAvatar(*m_pEquipSet));
    SetBabyView(*m_pEquipSet);
    // In view mode 5 UpdateMotions tries the item motion before the baby motion, so one left on by
    // a pet would be played in place of the baby's.
    m_bItemMotionOn = 0;
    // Asks for baby motion 3 and passes the current blend setting back in, so that it stays
    // unchanged.
    SetMotionParams(3, itemId, true, m_bMotionBlend != 0);
}

void CCtlAvtShow::ShowStar(int32_t itemId, uint8_t gender, int32_t starKind) {
    SelectPack("Datas\\DodozStarAvatar.bin");
    SetModelKeepMode(CreateStarHair(itemId, starKind));
    SetModelResource(ShopFigure(0, gender), gender);
    // starKind is the slot of the star record and is used as the part index, so it has to lie
    // within the avatar's slots; -1 marks an id that is no star.
    if (m_pAvatar && starKind >= 0 && starKind < CAvatar::PART_SLOTS) {
        // Chosen again right before the mesh is loaded, so the load does not depend on which pack
        // the model calls above left selected.
        SelectPack("Datas\\DodozStarAvatar.bin");
        CMeshResource* mesh = LoadPartMesh(GetStarDressTable()[itemId].model);
        m_pAvatar->SetPart(starKind, mesh, false, itemId);
        if (mesh) g_pResourceMgr->Release(mesh);
    }
    if (m_pPictureLabel) m_pPictureLabel->Show(true);
}

// --- parts ------------------------------------------------------------------------------------------

void CCtlAvtShow::EquipPartModel(int32_t slotOrKind, const std::string& modelFile, bool highlight, int32_t itemId) {
    if (!m_pAvatar) return;
    int32_t slot = slotOrKind;
    if (slotOrKind == 50) slot = 2;
    if (slotOrKind == 51) {
        // Kind 51 goes into slot 1 and also clears slots 0, 6 and 7, so what was worn there does
        // not show together with it.
        for (int emptied : {0, 6, 7}) m_pAvatar->SetPartPlain(emptied, nullptr, false);
        slot = 1;
    }
    if (slotOrKind == 57) slot = 7;
    // Kind 58 gives 58 - 47 = 11, kind 66 gives 19.
    if (slotOrKind >= 58 && slotOrKind <= 66) slot = slotOrKind - 47;
    // Any other kind that is no valid slot ends here, before the current item or the flags change.
    if (slot < 0 || slot >= CAvatar::PART_SLOTS) return;
    m_nCurrentItem = itemId;
    CMeshResource* mesh = LoadPartMesh(modelFile);
    // UpdateIdleGroup reads these flags to choose the special idle, so a part fitted without this
    // step, as in EquipItem, does not update them here.
    UpdateItemFlags(m_pAvatar->m_itemFlags, itemId, slot, ItemFlagRule::View);
    m_pAvatar->SetPart(slot, mesh, highlight, itemId);
    if (mesh) g_pResourceMgr->Release(mesh);
}

void CCtlAvtShow::EquipItem(int slot, int32_t itemId, bool highlight) {
    if (m_pAvatar) m_pAvatar->SetPartByItem(slot, itemId, highlight);
}

void CCtlAvtShow::SetFirstPartMesh(const std::string& file) {
    if (!m_pAvatar) return;
    CMeshResource* mesh = LoadPartMesh(file);
    // Item id 0 goes with the mesh, and neither the current item nor the item flags are touched.
    m_pAvatar->SetPart(0, mesh, false, 0);
    if (mesh) g_pResourceMgr->Release(mesh);
}

void CCtlAvtShow::ResetBasicParts() {
    if (!m_pAvatar) return;
    // All twenty slots are emptied first, and only then are 0 to 5 filled again from the avatar's
    // body ids. In the other order the body would be removed as well.
    for (int slot = 0; slot <= 19; ++slot) m_pAvatar->SetPartPlain(slot, nullptr, false);
    for (int slot = 0; slot < 6; ++slot) m_pAvatar->SetPartByItem(slot, m_pAvatar->m_bodyIds[slot], false);
}

void CCtlAvtShow::PutPetColumn(int slot, int32_t itemId, int column) {
    // Uses m_pAvatar without a test: SetPart and SetHeadPart check it before they call.
    CMeshResource* mesh = LoadPartMesh(PetText(itemId, column));
    m_pAvatar->SetPartPlain(slot, mesh, false);
    if (mesh) g_pResourceMgr->Release(mesh);
}

// An ornament follower on the shown pet's head, dressed from the ornament record's item.
void CCtlAvtShow::BuildHeadOrnament(int32_t ornamentId, int32_t petId, int column) {
    // The skeleton is released as soon as the avatar has been created from it, even if creation
    // failed.
    CHierarchyResource* skeleton = LoadAvatarSkeleton(kAvtOrnamentSkeleton);
    CAvatar* ornament = CreateAvatar(skeleton);
    if (skeleton) g_pResourceMgr->Release(skeleton);
    // Nothing on the shown pet has changed yet, so after a failure the previous ornament stays in
    // place.
    if (!ornament) return;
    // The placement depends on the pair of ornament and pet. It also names the item whose text
    // gives the mesh, so that is not taken from ornamentId directly.
    const PetHeadOrnament& placement = PetHeadOrnamentFor(ornamentId, petId);
    CMeshResource* mesh = LoadPartMesh(PetText(placement.modelItemId, column));
    ornament->SetPart(0, mesh, false, 0);
    if (mesh) g_pResourceMgr->Release(mesh);
    ornament->m_nHeadAttach = 1;
    ornament->m_bDetached = 1;
    m_pAvatar->SetHeadOrnamentPlacement(placement.position[0], placement.position[1], placement.position[2],
                                        placement.rotation[0], placement.rotation[1], placement.rotation[2],
                                        placement.scale[0], placement.scale[1], placement.scale[2]);
    // The avatar has one follower, so the old one is deleted before the new one is attached.
    // m_pHeadOrnament is then set to the new follower, so it does not keep pointing at the deleted
    // one.
    delete m_pAvatar->m_pWingsFollower;
    m_pAvatar->AttachWingsFollower(ornament);
    m_pHeadOrnament = ornament;
}

// Puts a pet item on the shown pet. The kind is the slot and the id range picks the column of the
// record to use. For kinds 1 and 9, highlight means that only the texture of the part already
// there is changed; without it the base mesh is put on first.
void CCtlAvtShow::SetPart(int32_t kind, int32_t itemId, bool highlight, int32_t) {
    if (!m_pAvatar) return;
    switch (kind) {
        case 1:
            if (InIds(itemId, 1040000, 1049999)) {
                if (highlight) {
                    m_pAvatar->SetPartTexture(1, PetText(itemId, 0));
                } else {
                    // The mesh comes first, then the item's texture goes onto that same part.
                    PutPetColumn(1, 1041000, 48);
                    m_pAvatar->SetPartTexture(1, PetText(itemId, 48));
                }
            } else if (InIds(itemId, 1053000, 1053999)) {
                PutPetColumn(1, itemId, 96);
            }
            break;
        case 9: {
            if (!InIds(itemId, 1050000, 1059999)) break;
            // Face items are a texture on a pet's coat, so the coat for the record's kind of pet
            // is looked up first.
            const int32_t base = PetFaceBase(GetPetDressTable()[itemId].kind);
            if (base == 0) break;
            if (highlight) {
                // The id range decides the text column; ids 1050000 to 1050999 have none, and the
                // -1 makes the test below skip them.
                const int column = InIds(itemId, 1051000, 1051999)   ? 12
                                   : InIds(itemId, 1052000, 1052999) ? 24
                                   : InIds(itemId, 1053000, 1053999) ? 36
                                                                      : -1;
                if (column > 0) m_pAvatar->SetPartTexture(9, PetText(itemId, column));
            } else {
                PutPetColumn(9, base, 48);
                m_pAvatar->SetPartTexture(9, PetText(itemId, 48));
            }
            break;
        }
        case 0:
            // Ids below 1051000 become a follower instead of a part, placed as for pet 1000001.
            if (itemId < 1051000) BuildHeadOrnament(itemId, 1000001, 48);
            if (itemId > 1051000 && itemId < 1052000) PutPetColumn(0, itemId, 12);
            if (InIds(itemId, 1053000, 1053999)) PutPetColumn(0, itemId, 36);
            break;
        case 5:
            if (InIds(itemId, 1051000, 1051999)) PutPetColumn(5, itemId, 48);
            if (InIds(itemId, 1053000, 1053999)) PutPetColumn(5, itemId, 96);
            break;
        default: break;
    }
}

void CCtlAvtShow::SetHeadPart(int32_t kind, int32_t headItem, const CPetInfo* look) {
    // Stored before the checks, so a call with no head item or a null look still replaces the
    // remembered one.
    m_pHeadLook = look;
    if (headItem == 0 || headItem == kAvtNoItem || !m_pAvatar || !look) return;
    // Pets whose petByteB is 0 wear head items as a follower. For the two pets handled below with
    // a non-zero byte, the item becomes a part of the pet itself.
    if (kind == 0 && look->petByteB == 0) {
        const int column = InIds(headItem, 1010000, 1049999)   ? 48
                           : InIds(headItem, 1051000, 1051999) ? 12
                           : InIds(headItem, 1052000, 1052999) ? 24
                           : InIds(headItem, 1053000, 1053999) ? 36
                                                                : -1;
        if (column > 0) BuildHeadOrnament(headItem, look->petValueA, column);
    }
    if ((look->petValueA == 1000122 || look->petValueA == 1000123) && look->petByteB != 0 &&
        (kind == 0 || kind == 5 || kind == 1))
        PutPetColumn(kind, headItem, look->petByteB * 12);
}

// Shows a picture centred in the view at the largest size that keeps its proportions.
// m_strPictureFolder must be set beforehand. The old label is deleted first, so every early return
// leaves the view without a picture and m_pPictureLabel null.
void CCtlAvtShow::ShowPicture(const std::string& file) {
    delete m_pPictureLabel;
    m_pPictureLabel = nullptr;
    if (file.empty()) return;
    // The name comes from a dress table and is looked up as it stands: it must stay a plain name.
    if (!IsPlainPackName(file)) {
        LOG_ERROR("CCtlAvtShow::ShowPicture", "picture name refused: " + file);
        return;
    }
    const std::string name = m_strPictureFolder + file;
    int32_t w = 0, h = 0;
    if (g_pUIPicMgr) g_pUIPicMgr->GetPicInfo(name, w, h);
    const int32_t viewW = m_rcStored.right - m_rcStored.left, viewH = m_rcStored.bottom - m_rcStored.top;
    // Without a picture manager the sizes stay 0, so this ends that case too. It also keeps zero
    // out of the divisions below.
    if (w <= 0 || h <= 0 || viewW <= 0 || viewH <= 0) return;
    plat::RECT rect;
    // Compares the proportions by cross-multiplying, in 64 bits so that the products cannot
    // overflow. True means the view is wider in proportion than the picture.
    if (static_cast<int64_t>(viewW) * h > static_cast<int64_t>(w) * viewH) {
        // The height fills the view: a 50 x 100 picture in a 200 x 100 view keeps width 50 and
        // runs from x 75 to 125.
        const int32_t fitted = w * viewH / h;
        rect = {(viewW - fitted) / 2, 0, (viewW - fitted) / 2 + fitted, viewH};
    } else {
        // The width fills the view: a 400 x 100 picture in a 200 x 100 view gets height 50 and
        // runs from y 25 to 75.
        const int32_t fitted = h * viewW / w;
        rect = {0, (viewH - fitted) / 2, viewW, (viewH - fitted) / 2 + fitted};
    }
    auto* label = new CCtlLabel;
    if (!label->Create(name.c_str(), &rect, nullptr, -1)) {
        delete label;
        return;
    }
    label->m_bStretch = 1;
    // Stored only after Create has succeeded, so the member does not point at a half-made label.
    m_pPictureLabel = label;
}

}  // namespace Ctl2D
