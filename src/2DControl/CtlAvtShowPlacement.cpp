// Where the avatar view puts its scene root before drawing: by view mode, by the part an item is
// worn in, by a pet part, by the special-item flags, or by the developer's tuning.
#include "2DControl/CtlAvtShow.h"

#include <initializer_list>

#include "StateMgr.h"
#include "scene/Avatar.h"
#include "scene/CompanionDressTable.h"
#include "system/InputMgrDInput.h"
#include "system/SceneNode.h"

namespace Ctl2D {

namespace {

// Root position and one scale factor, in the order PlaceRoot takes them.
struct AvtPlacement {
    float x, y, z, scale;
};

// View mode 0, by part slot: male, female.
const AvtPlacement kAvtPartPlacement[CAvatar::PART_SLOTS][2] = {
    {{0, -550, 0, 9.0f}, {0, -500, 0, 9.0f}},     {{0, -550, 0, 9.0f}, {0, -500, 0, 9.0f}},
    {{0, -240, 0, 5.5f}, {0, -220, 0, 5.5f}},     {{0, -150, 0, 5.5f}, {0, -150, 0, 5.5f}},
    {{0, -400, 0, 10.0f}, {0, -360, 0, 10.0f}},   {{20, -50, 0, 5.8f}, {15, -60, 0, 6.5f}},
    {{0, -600, 0, 10.0f}, {0, -550, 0, 10.0f}},   {{0, -600, 0, 10.0f}, {0, -550, 0, 10.0f}},
    {{0, -150, 0, 3.0f}, {0, -150, 0, 3.0f}},     {{0, -500, 0, 10.0f}, {0, -450, 0, 10.0f}},
    {{0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}},           {{0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}},
    {{0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}},           {{0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}},
    {{0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}},           {{0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}},
    {{0, -400, 0, 10.0f}, {0, -360, 0, 10.0f}},   {{0, 0, 0, 0}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}},                 {{0, 0, 0, 0}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}},                 {{0, 0, -500, 0}, {0, 0, -120, 0}},
};

// An item id matched exactly against m_nCurrentItem; its placement serves both genders, unlike the
// part table with its two columns.
struct AvtItemPlacement {
    int32_t itemId;
    AvtPlacement placement;
};
// Items of view mode 0 that sit apart from their part's row.
const AvtItemPlacement kAvtItemPlacement[] = {
    {17365, {-9, -680, 0, 9.8f}},
    {17368, {-9, -680, 0, 9.8f}},
    {17375, {0, -240, 0, 5.7f}},
};

// View mode 4, pet parts 0 to 5 (6 to 12 place nothing): base table, then variants 1 to 3.
const AvtPlacement kAvtPetPlacement[4][6] = {
    {{0, -120, 0, 7.7f}, {0, -62, 0, 13.6f}, {-15, -370, 0, 50}, {-15, -370, 0, 50}, {0, -66, 0, 15}, {0, -66, 0, 15}},
    {{0, -115, 0, 7.5f}, {0, -62, 0, 13.6f}, {-15, -370, 0, 50}, {-15, -370, 0, 50}, {0, -66, 0, 15}, {0, -66, 0, 15}},
    {{-17, -192, 0, 7.0f}, {0, -62, 0, 13.6f}, {-15, -370, 0, 50}, {-15, -370, 0, 50}, {0, -66, 0, 15}, {0, -66, 0, 15}},
    {{-5.5f, -327, 0, 7.5f}, {-10, -160, 0, 5.6f}, {-15, -370, 0, 50}, {-15, -370, 0, 50}, {-10, -25, 0, 5.5f},
     {-10, -25, 0, 5.5f}},
};

// Matters to view mode 2 alone: there it picks another placement for the first flag group and
// switches the other two groups off.
constexpr int kAvtShopState = 14;
// These two ids are placed from g_avtTuning instead of the tables, but only in the developer
// states and with no focus part set.
constexpr int32_t kAvtTunedItems[2] = {25793, 25794};

// Position x, y, z and scale; the keys 1 to 4 choose the step.
float g_avtTuning[4] = {0, 0, 0, 1};
// Index 0 to 3 into both step arrays of TuneDeveloperPlacement. Like g_avtTuning it is a file
// global, so it lasts between calls and is shared by all views.
int g_avtTuningStep = 0;

// Gives 0 without a state manager, which PlaceSceneRoot then treats as being outside the shop.
int CurrentStateId() {
    CStateMgr* states = CStateMgr::Instance();
    return states ? states->GetCurStateId() : 0;
}

// The numbers are used directly as indexes into m_itemFlags, so they must lie within that array.
bool AnyFlag(const CAvatar& avatar, std::initializer_list<int> flags) {
    for (int flag : flags)
        if (avatar.m_itemFlags[flag]) return true;
    return false;
}

}  // namespace

// Points at the live values x, y, z and scale, so a caller sees later key presses through the same
// pointer.
const float* CCtlAvtShow::GetTuning() { return g_avtTuning; }

// Records the placement in the members and does nothing else.
void CCtlAvtShow::PlaceRoot(float x, float y, float z, float scale) {
    m_rootPosition = plat::D3DXVECTOR3(x, y, z);
    m_fRootPlacedScale = scale;
}

// Reads m_fRootScale while PlaceRoot writes m_fRootPlacedScale, so the configured scale survives
// any number of placements.
void CCtlAvtShow::PlaceAtOffsets() { PlaceRoot(m_modelOffset[0], m_modelOffset[1], m_modelOffset[2], m_fRootScale); }

// The first rule that applies wins: focus part, tuned item, item table, then the lowest worn slot.
// With gender 1, no focus, an unlisted item and slot 2 as the lowest worn, row 2 column 0 gives
// (0, -240, 0) at scale 5.5.
void CCtlAvtShow::PlaceByPart() {
    const int column = m_nGender == 1 ? 0 : 1;
    if (m_nFocusPart != kNoFocus) {
        // An empty focus slot leaves the root where it was.
        if (!m_pAvatar->GetPart(m_nFocusPart)) return;
        // The focus part indexes the table directly, so any value but kNoFocus must be a valid
        // slot.
        const AvtPlacement& p = kAvtPartPlacement[m_nFocusPart][column];
        PlaceRoot(p.x, p.y, p.z, p.scale);
        return;
    }
    const bool tuned = m_nCurrentItem == kAvtTunedItems[0] || m_nCurrentItem == kAvtTunedItems[1];
    if (tuned && CurrentStateId() >= kFirstDeveloperState && CurrentStateId() <= kLastDeveloperState) {
        // Keys are read before placing, so a press moves the root in the same call.
        TuneDeveloperPlacement();
        PlaceRoot(g_avtTuning[0], g_avtTuning[1], g_avtTuning[2], g_avtTuning[3]);
        return;
    }
    // Must come before the slot scan, which would otherwise place these items by their part's row.
    for (const AvtItemPlacement& item : kAvtItemPlacement) {
        if (item.itemId != m_nCurrentItem) continue;
        PlaceRoot(item.placement.x, item.placement.y, item.placement.z, item.placement.scale);
        return;
    }
    // Stops at the lowest occupied slot. Row 21 lies outside this scan and is reached through the
    // focus branch; with no part worn the root stays where it was.
    for (int slot = 0; slot <= 20; ++slot) {
        if (!m_pAvatar->GetPart(slot)) continue;
        const AvtPlacement& p = kAvtPartPlacement[slot][column];
        PlaceRoot(p.x, p.y, p.z, p.scale);
        return;
    }
}

// Chooses a table first and a slot second. With petValueA 1000122, petByteB 2 and part 0 as the
// slot, table 2 gives (-17, -192, 0) at scale 7, unless the item rule below switches to table 3.
void CCtlAvtShow::PlaceByPetPart() {
    int table = 0;
    if (m_pHeadLook && (m_pHeadLook->petValueA == 1000122 || m_pHeadLook->petValueA == 1000123) &&
        m_pHeadLook->petByteB >= 1 && m_pHeadLook->petByteB <= 3)
        table = m_pHeadLook->petByteB;
    // Runs after the head look check so that kinds 21 and 22 override the variant chosen there.
    if (m_nCurrentItem >= 1053000 && m_nCurrentItem <= 1053999) {
        const int32_t kind = GetPetDressTable()[m_nCurrentItem].kind;
        if (kind == 21 || kind == 22) table = 3;
    }
    int slot = -1;
    if (m_nFocusPart != kNoFocus) {
        // An empty focus slot does not fall back to the scan: slot stays -1 and the root is left
        // alone.
        if (m_pAvatar->GetPart(m_nFocusPart)) slot = m_nFocusPart;
    } else {
        for (int k = 0; k <= 12 && slot < 0; ++k)
            if (m_pAvatar->GetPart(k)) slot = k;
    }
    if (slot < 0) return;
    // The table has columns for slots 0 to 5 only, so higher ones must leave before the lookup;
    // they get scale 0.
    if (slot > 5) {
        PlaceRoot(0, 0, 0, 0);
        return;
    }
    const AvtPlacement& p = kAvtPetPlacement[table][slot];
    PlaceRoot(p.x, p.y, p.z, p.scale);
}

void CCtlAvtShow::PlaceSceneRoot() {
    // Auto-rotation overrides all the placement rules below; the view mode then only chooses
    // between two fixed placements.
    if (m_bAutoRotate) {
        if (m_nViewMode == 6)
            PlaceRoot(0, 647, 0, 18);
        else
            PlaceRoot(0, 196, 0, 5.5f);
        return;
    }
    const bool shop = CurrentStateId() == kAvtShopState;
    switch (m_nViewMode) {
        case 0: PlaceByPart(); break;
        case 2:
            // The groups are tested in order, so an avatar with flags 1 and 10 is placed by flag
            // 1. In the shop, flags of the later groups end at the plain offsets.
            if (AnyFlag(*m_pAvatar, {1, 3, 4, 14, 16, 17})) {
                if (shop)
                    PlaceRoot(-47, -7.5f, 0, 0.75f);
                else
                    PlaceRoot(0, -50, 80, 2.5f);
            } else if (!shop && AnyFlag(*m_pAvatar, {5, 11, 12})) {
                PlaceRoot(0, 0, 0, 1.9f);
            } else if (!shop && AnyFlag(*m_pAvatar, {10, 13})) {
                PlaceRoot(0, -10, 0, 1.7f);
            } else {
                PlaceAtOffsets();
            }
            break;
        case 4: PlaceByPetPart(); break;
        case 5:
            if (m_nCurrentItem == 1000307)
                PlaceRoot(0, -50, 0, 3);
            else
                PlaceAtOffsets();
            break;
        case 7:
            if (m_pAvatar->m_itemFlags[1])
                PlaceRoot(2, -12.5f, 0, 2.25f);
            else
                PlaceRoot(-15, 0, 0, 2.6f);
            break;
        // Without auto-rotation this mode keeps the last recorded placement.
        case 6: break;
        default: PlaceAtOffsets(); break;
    }
}

void CCtlAvtShow::TuneDeveloperPlacement() {
    CInputMgrDInput* input = CInputMgrDInput::Instance();
    if (!input) return;
    // Scan codes: 1 to 4, the arrows, O and P, A and Z.
    for (int k = 0; k < 4; ++k)
        if (input->WasKeyPressed(0x02 + k)) g_avtTuningStep = k;
    // Both arrays share one index: key 3 selects index 2, a move of 10 and a scale change of 0.5.
    static const float kMoveSteps[4] = {0.5f, 2, 10, 50};
    static const float kScaleSteps[4] = {0.01f, 0.1f, 0.5f, 1};
    // Read after the step keys, so a step chosen in this call already applies to the moves below.
    const float move = kMoveSteps[g_avtTuningStep], grow = kScaleSteps[g_avtTuningStep];
    // The tests are independent, so several axes can change in one call and opposite keys cancel
    // out.
    if (input->WasKeyPressed(0xCB)) g_avtTuning[0] -= move;
    if (input->WasKeyPressed(0xCD)) g_avtTuning[0] += move;
    if (input->WasKeyPressed(0xC8)) g_avtTuning[1] += move;
    if (input->WasKeyPressed(0xD0)) g_avtTuning[1] -= move;
    if (input->WasKeyPressed(0x18)) g_avtTuning[2] -= move;
    if (input->WasKeyPressed(0x19)) g_avtTuning[2] += move;
    if (input->WasKeyPressed(0x1E)) g_avtTuning[3] += grow;
    if (input->WasKeyPressed(0x2C)) g_avtTuning[3] -= grow;
}

}  // namespace Ctl2D
