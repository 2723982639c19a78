/*
 * Runs effects on two levels: a fixed pool of elements threaded on a circular live list, and
 * numbered records that hold the transform, owner and render mode shared by the elements of one
 * started effect. Starting takes a record number and spawns the root templates of the effect's
 * definition. A tick steps the live elements, returns dead ones to the pool, then gives back
 * records that no live element points to. Drawing walks the same list and picks elements by their
 * record's mode. Record numbers become available only through a clear, so loading or clearing must
 * come before the first start.
 */
#include "scene/3DEftMgr.h"

#include <algorithm>
#include <exception>

#include "scene/3DEftFile.h"
#include "scene/3DEftMath.h"
#include "scene/3DEftTable.h"
#include "system/InstanceMgr.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"

C3DEftMgr* g_p3DEftMgr = nullptr;

namespace {

// Gives 0 when the instance manager or its clock does not exist yet.
uint32_t EftLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* local = instances ? instances->GetLocalTime() : nullptr;
    return local ? local->GetTime() : 0;
}

// Null becomes the zero vector, which suits position and rotation; Start handles a null scale
// itself, because zero would collapse the effect.
plat::D3DXVECTOR3 EftVector(const float* v) { return v ? plat::D3DXVECTOR3(v[0], v[1], v[2]) : plat::D3DXVECTOR3(0, 0, 0); }

}  // namespace

void C3DEftRecord::SetTransform(const plat::D3DXVECTOR3& position, const plat::D3DXVECTOR3& rotation,
                                const plat::D3DXVECTOR3& scale) {
    m_vPosition = position;
    m_vRotation = rotation;
    m_vScale = scale;
    plat::D3DXMATRIX scaling, turning, translation;
    plat::D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
    plat::D3DXMatrixRotationYawPitchRoll(&turning, rotation.y * eftmath::DEG_TO_RAD, rotation.x * eftmath::DEG_TO_RAD,
                                         rotation.z * eftmath::DEG_TO_RAD);
    plat::D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // Vectors are rows, so the order is scale, turn, move, and the position itself is neither
    // scaled nor turned. With scale 2, no rotation and position (10, 0, 0), the point (1, 0, 0)
    // lands on x = 12; moving first would give 22.
    plat::D3DXMatrixMultiply(&m_matWorld, &scaling, &turning);
    plat::D3DXMatrixMultiply(&m_matWorld, &m_matWorld, &translation);
}

// The pool gets its full size here and is not resized afterwards, so pointers to elements stay
// valid. The two number lists only reserve memory: Start returns -1 until ClearLocked has filled
// the free list.
C3DEftMgr::C3DEftMgr() : m_pool(MAX_ELEMENTS) {
    g_p3DEftMgr = this;
    for (int32_t n = 0; n < MAX_RECORDS; ++n) {
        plat::D3DXMatrixIdentity(&m_records[n].m_matWorld);
        m_records[n].m_nIndex = n;
    }
    ResetPool();
    m_freeRecords.reserve(MAX_RECORDS);
    m_usedRecords.reserve(MAX_RECORDS);
}

C3DEftMgr::~C3DEftMgr() {
    if (g_pSceneMgr) g_pSceneMgr->m_effectPass = nullptr;
    // Cleared only while it still names this manager, so one constructed later keeps its place.
    if (g_p3DEftMgr == this) g_p3DEftMgr = nullptr;
}

// A sentinel linked to itself is the empty live list. Free elements form a stack linked through
// m_pPrev, with m_pNext null. Walking the pool backwards leaves its first element on top. Serials
// are not reset, so they go on counting across clears.
void C3DEftMgr::ResetPool() {
    m_head.m_pPrev = m_head.m_pNext = &m_head;
    m_pFree = nullptr;
    for (auto it = m_pool.rbegin(); it != m_pool.rend(); ++it) {
        it->m_vertices.clear();
        it->m_pNext = nullptr;
        it->m_pPrev = m_pFree;
        m_pFree = &*it;
    }
    m_nLive = 0;
}

void C3DEftMgr::ResetRecordNumbers() {
    m_usedRecords.clear();
    m_freeRecords.clear();
    // Pushed from 255 down to 0, because Start takes from the back and so hands out 0 first.
    for (int32_t n = MAX_RECORDS - 1; n >= 0; --n) m_freeRecords.push_back(n);
}

// Live elements are dropped before the definitions they may point into are overwritten. If the
// lists fail to load, no effect file is read, but the clear, the clock and the draw hook are still
// set up.
void C3DEftMgr::LoadAll() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    SelectPack("Datas\\3DEft.bin");
    const bool lists = plat::SUCCEEDED(m_lib.LoadLists(g_pRenderSys ? g_pRenderSys->GetDevice() : nullptr));
    ClearLocked();
    if (lists) {
        for (const C3DEftTableRow& row : g_3DEftTable)
            if (row.name[0] != 0) LoadEft(row.name, row.id);
    }
    // Taken after the files are read, so that the loading time is not made up as steps by the
    // first Update.
    m_nLastUpdate = EftLocalNow();
    // The scene manager draws modes 1 and 4 around its blended queue.
    if (g_pSceneMgr)
        g_pSceneMgr->m_effectPass = [](int mode) {
            if (g_p3DEftMgr) g_p3DEftMgr->Render(mode, nullptr);
        };
}

bool C3DEftMgr::LoadEft(const std::string& fileName, int32_t effectId) {
    if (effectId < 0 || effectId >= C3DEftLib::EFFECTS) return false;
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes(fileName, bytes)) {
        // Logged rather than shown: a pack without its effects would stop start-up with a box per file.
        LOG_WARNING("C3DEftMgr::LoadEft", "Load Eft File Failed! " + fileName);
        return false;
    }
    // Parsed into a temporary, so a broken file leaves both the library slot and the preview as
    // they were.
    auto def = std::make_unique<C3DEftDef>();
    C3DEftPreview preview;
    std::string error;
    if (!eftfile::ParseEftFile(bytes.data(), bytes.size(), *def, preview, &error)) {
        LOG_WARNING("C3DEftMgr::LoadEft", "Load Eft File Failed! " + fileName + ": " + error);
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Copied into the slot that live elements may point into, never replacing it.
    m_lib.TakeDef(effectId) = *def;
    // Each successful load overwrites this, so StartPreview uses the transform of the file loaded
    // last.
    m_preview = preview;
    return true;
}

// A null position or rotation means zero, a null scale means 1. An id without a definition still
// takes a record and returns its number; with no element pointing to it, the next Tick gives that
// number back.
int32_t C3DEftMgr::Start(int32_t effectId, const float* position, const float* rotation, const float* scale,
                         uint32_t owner, int32_t renderMode, int32_t viewProjFlag, const plat::D3DMATRIX* view,
                         const plat::D3DMATRIX* projection, const IRenderable* follow) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_freeRecords.empty()) return -1;
    const int32_t n = m_freeRecords.back();
    m_freeRecords.pop_back();
    m_usedRecords.push_back(n);
    C3DEftRecord& record = m_records[n];
    record.m_nRenderMode = static_cast<uint8_t>(renderMode);
    record.m_nIndex = n;
    record.m_nOwner = owner;
    record.m_bViewProj = viewProjFlag;
    record.m_pFollow = follow;
    // Undoes a viewport that SetRecordViewport may have set during an earlier use of this record.
    record.m_bFullScreen = 1;
    if (viewProjFlag != 0) {
        if (view) record.m_matView = *view;
        if (projection) record.m_matProj = *projection;
    }
    SpawnDefinition(&record, effectId);
    const plat::D3DXVECTOR3 unit(1, 1, 1);
    record.SetTransform(EftVector(position), EftVector(rotation), scale ? EftVector(scale) : unit);
    return n;
}

void C3DEftMgr::SpawnDefinition(C3DEftRecord* record, int32_t effectId) {
    C3DEftDef* def = m_lib.GetDef(effectId);
    if (!def) return;
    // Templates are shared by all starts of the effect and their child lists are rebuilt each
    // time. Without this reset a second start would append the same children again. Links past
    // MAX_CHILDREN are dropped.
    for (C3DEftElement& tmpl : def->m_templates) tmpl.m_nChildCount = 0;
    const C3DEftDefHeader& header = def->m_header;
    for (int32_t i = 0; i < header.m_nLinks; ++i) {
        C3DEftElement& parent = def->m_templates[header.m_linkParents[i]];
        if (parent.m_nChildCount >= C3DEftElement::MAX_CHILDREN) continue;
        parent.m_children[parent.m_nChildCount++] = &def->m_templates[header.m_linkChildren[i]];
    }
    for (int32_t j = 0; j < header.m_nRoots; ++j)
        SpawnElements(record, &def->m_templates[header.m_roots[j]], header.m_rootDelays[j], nullptr);
}

// New elements go in just before the sentinel, at the tail. List order is therefore spawn order,
// and a Tick already under way still reaches elements spawned during it.
void C3DEftMgr::SpawnElements(C3DEftRecord* record, C3DEftElement* tmpl, int32_t delay, C3DEftElement* parent) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // No instance of a template with an unknown blend mode is ever spawned.
    if (tmpl->m_nBlend < 0 || tmpl->m_nBlend > 2) return;
    for (int32_t k = 0; k < tmpl->m_nInstances; ++k) {
        if (m_nLive >= MAX_ELEMENTS) return;
        if (!m_pFree) continue;
        C3DEftElement* element = m_pFree;
        m_pFree = element->m_pPrev;
        element->m_pPrev = m_head.m_pPrev;
        element->m_pNext = &m_head;
        m_head.m_pPrev->m_pNext = element;
        m_head.m_pPrev = element;
        ++m_nLive;
        // A child stores its parent's pointer together with this number. Once the parent's slot is
        // reused the numbers differ, which tells the old parent from the new one.
        ++element->m_nSerial;

        element->Init(*tmpl, record);
        element->m_nDelay = delay;
        if (parent) {
            element->m_pParent = parent;
            element->m_nParentSerial = parent->m_nSerial;
            // World position implies inheriting position. The flag is written to the template
            // itself, so it stays set for later spawns. The position then comes from the
            // translation row of the parent's world matrix instead of m_vPosition.
            if (tmpl->m_bParentWorldPosition) tmpl->m_bInheritPosition = 1;
            const plat::D3DXVECTOR3 parentPosition =
                tmpl->m_bParentWorldPosition
                    ? plat::D3DXVECTOR3(parent->m_matWorld._41, parent->m_matWorld._42, parent->m_matWorld._43)
                    : parent->m_vPosition;
            element->InheritFromParent(tmpl->m_bInheritPosition != 0, tmpl->m_bInheritVelocity != 0, parentPosition,
                                       parent->m_vVelocity, tmpl->m_bRotateByParent != 0,
                                       eftmath::Orientation(parent->m_matWorld));
        }
    }
}

// The sentinel gives every live element two neighbours, so the first and last need no special
// case. This sets m_pNext to null, so a loop must read the next element before calling it.
void C3DEftMgr::Free(C3DEftElement* element) {
    element->m_vertices.clear();
    element->m_pPrev->m_pNext = element->m_pNext;
    element->m_pNext->m_pPrev = element->m_pPrev;
    element->m_pNext = nullptr;
    element->m_pPrev = m_pFree;
    m_pFree = element;
    --m_nLive;
}

void C3DEftMgr::Tick(plat::CD3DDevice* device) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int32_t budget = MAX_STEPS_PER_TICK;
    for (C3DEftElement* element = m_head.m_pNext; element != &m_head && budget > 0; --budget) {
        C3DEftElement* next;
        element->Step(device);
        // Read after Step, which may append children: if the last element spawns one, a pointer
        // read earlier would be the sentinel and the child would miss this tick. It must also
        // precede Free.
        next = element->m_pNext;
        if (element->m_nLife == 0) Free(element);
        element = next;
    }
    // Records without a live element go back, in the order they were taken.
    bool live[MAX_RECORDS] = {};
    for (C3DEftElement* element = m_head.m_pNext; element != &m_head; element = element->m_pNext)
        if (element->m_pRecord) live[element->m_pRecord->m_nIndex] = true;
    for (size_t i = 0; i < m_usedRecords.size();) {
        const int32_t n = m_usedRecords[i];
        if (live[n]) {
            ++i;
            continue;
        }
        m_freeRecords.push_back(n);
        // Erasing moves the following number into place i, so i advances only when a record is
        // kept.
        m_usedRecords.erase(m_usedRecords.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void C3DEftMgr::Update() {
    const uint32_t now = EftLocalNow();
    // The unsigned difference stays right when the clock wraps past 32 bits. Below 20 ms the
    // function returns without moving m_nLastUpdate, so short frames add up until a step is due. A
    // 5000 ms stall gives 250 steps, cut to 100.
    uint32_t steps = (now - m_nLastUpdate) / STEP_MS;
    if (steps == 0) return;
    if (steps > MAX_CATCH_UP_STEPS) steps = MAX_CATCH_UP_STEPS;
    plat::CD3DDevice* device = g_pRenderSys ? g_pRenderSys->GetDevice() : nullptr;
    for (uint32_t k = 0; k < steps; ++k) Tick(device);
    m_nLastUpdate = now;
}

// Frees every element of the owner but returns only the record seen last. Any others of this owner
// now have no element, so the next Tick returns them.
void C3DEftMgr::StopOwner(uint32_t owner) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int32_t noted = -1;
    for (C3DEftElement* element = m_head.m_pNext; element != &m_head;) {
        C3DEftElement* next = element->m_pNext;
        if (element->m_pRecord && element->m_pRecord->m_nOwner == owner) {
            noted = element->m_pRecord->m_nIndex;
            Free(element);
        }
        element = next;
    }
    if (noted < 0) return;
    auto used = std::find(m_usedRecords.begin(), m_usedRecords.end(), noted);
    if (used == m_usedRecords.end()) return;
    m_usedRecords.erase(used);
    m_freeRecords.push_back(noted);
}

// The caller must hold m_lock. Both resets belong together: an element left alive would point to a
// record that Start could hand to another effect.
void C3DEftMgr::ClearLocked() {
    ResetPool();
    ResetRecordNumbers();
}

void C3DEftMgr::ClearAll() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ClearLocked();
}

// Mode 3 draws only effects that follow the given object, mode 5 those that follow any object.
// Other modes compare the mode alone and ignore the object.
void C3DEftMgr::Render(int32_t mode, const IRenderable* object) {
    if (!g_pRenderSys || !g_pRenderSys->GetDevice()) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    plat::CD3DDevice* device = g_pRenderSys->GetDevice();
    g_pRenderSys->SetTextureWrap(static_cast<uint32_t>(m_nTexStage), m_nTexMode);
    g_pRenderSys->SetZBuffer(1, 1);
    for (C3DEftElement* element = m_head.m_pNext; element != &m_head; element = element->m_pNext) {
        const C3DEftRecord* record = element->m_pRecord;
        if (!record) continue;
        bool match;
        if (mode == 3)
            match = record->m_nRenderMode == 3 && record->m_pFollow == object;
        else if (mode == 5)
            match = record->m_nRenderMode == 5 && record->m_pFollow != nullptr;
        else
            match = record->m_nRenderMode == mode;
        if (!match) continue;
        // An exception from one element is logged and the remaining elements are still drawn.
        try {
            element->Draw(device);
        } catch (const std::exception& error) {
            LOG_WARNING("C3DEftMgr::Render", error.what());
        }
    }
    // Puts the default render states back after the elements have set their own.
    if (g_pRenderStateBatchMgr && g_pRenderStateBatchMgr->GetDefaultBlock())
        g_pRenderStateBatchMgr->GetDefaultBlock()->Apply();
}

bool C3DEftMgr::SetRecordTransform(int32_t record, uint32_t owner, plat::D3DXVECTOR3 position,
                                   plat::D3DXVECTOR3 rotation, plat::D3DXVECTOR3 scale) {
    if (record < 0 || record >= MAX_RECORDS) return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    C3DEftRecord& r = m_records[record];
    // Numbers are reused, so a handle whose effect has ended may hold one that now belongs to
    // another owner; the token comparison turns it away.
    if (r.m_nOwner != owner) return false;
    r.SetTransform(position, rotation, scale);
    return true;
}

bool C3DEftMgr::SetRecordViewport(int32_t record, uint32_t owner, const int32_t* rect) {
    if (record < 0 || record >= MAX_RECORDS || !rect) return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    C3DEftRecord& r = m_records[record];
    if (r.m_nOwner != owner) return false;
    std::copy(rect, rect + 4, r.m_rect);
    // The rectangle stays in force until the next Start of this record sets full screen again.
    r.m_bFullScreen = 0;
    return true;
}

bool C3DEftMgr::HasNoElements(uint32_t owner) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (C3DEftElement* element = m_head.m_pNext; element != &m_head; element = element->m_pNext)
        if (element->m_pRecord && element->m_pRecord->m_nOwner == owner) return false;
    return true;
}

// Only stored here; Render passes both values on before it draws.
void C3DEftMgr::SetTexAddress(int32_t stage, int32_t mode) {
    m_nTexStage = stage;
    m_nTexMode = mode;
}

int32_t C3DEftMgr::StartPreview() {
    const C3DEftPreview preview = m_preview;
    const float position[3] = {preview.position.x, preview.position.y, preview.position.z};
    const float rotation[3] = {preview.rotation.x, preview.rotation.y, preview.rotation.z};
    const float scale[3] = {preview.scale.x, preview.scale.y, preview.scale.z};
    // Plays effect 1 in mode 0 with owner 0, so the record belongs to no handle.
    return Start(1, position, rotation, scale, 0, 0, 0, nullptr, nullptr, nullptr);
}

void C3DEftMgr::ReleaseResources() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_lib.ReleaseMeshes();
}

std::vector<const C3DEftElement*> C3DEftMgr::GetLiveElements() const {
    std::vector<const C3DEftElement*> elements;
    for (const C3DEftElement* element = m_head.m_pNext; element != &m_head; element = element->m_pNext)
        elements.push_back(element);
    return elements;
}
