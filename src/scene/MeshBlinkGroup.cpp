/*
 * Finds the parts of a model by their texture file names and makes them blink by swapping textures
 * and render state. The constructor resolves each name pair to a material, a subset node and a
 * loaded off texture; after that SetState makes the visible changes. Update is a small state
 * machine driven by repeated calls: one call picks a pattern, the next starts it, and later calls
 * step it until it reports 0 and a new pick follows. Both patterns share the timer and step
 * fields, so their start methods reset them.
 */
#include "scene/MeshBlinkGroup.h"

#include <strings.h>

#include "GlobalRandom.h"
#include "scene/SceneAnimState.h"
#include "scene/SceneLoader.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"

namespace {

constexpr uint32_t kFlashMs = 700;
constexpr uint32_t kChaseMs = 500;

// The file part of a material's texture name.
const char* BlinkTextureFile(const char* name) {
    const char* file = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/') file = p + 1;
    return file;
}

}  // namespace

CMeshBlinkGroup::CMeshBlinkGroup(CModelNode* model, const char* const* names, uint32_t n) : m_pModel(model) {
    // An entry whose texture name matches no material stays in the row with material -1, so it
    // still takes its turn in the chase without showing anything.
    m_entries.resize(n / 2);
    CMeshResource* mesh = model ? model->m_pMesh : nullptr;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        const char* partName = names[2 * i];
        for (uint32_t m = 0; mesh && m < mesh->GetSubsetCount(); ++m) {
            const MeshMaterial* material = mesh->GetSubset(m);
            // The whole file name is compared, ignoring case and folders, and the first matching
            // material wins.
            if (strcasecmp(BlinkTextureFile(material->m_szTexture), partName) != 0) continue;
            entry.material = static_cast<int32_t>(m);
            entry.own = material->m_hTexture;
            for (uint32_t k = 0; k < model->GetSubsetNodeCount(); ++k)
                if (model->GetSubsetNode(k)->GetMaterial() == material) entry.node = model->GetSubsetNode(k);
            break;
        }
        if (entry.material >= 0) entry.off = SceneLoader().LoadTexture(names[2 * i + 1]);
    }
}

CMeshBlinkGroup::~CMeshBlinkGroup() {
    // The parts go back to their own look before the off textures go.
    for (Entry& entry : m_entries) {
        SetState(entry, 1);
        SceneLoader().ReleaseTexture(entry.off);
    }
}

uint32_t CMeshBlinkGroup::GetShownTexture(uint32_t entry) const {
    const Entry& e = m_entries[entry];
    return e.state == 1 ? e.own : e.off;
}

uint32_t CMeshBlinkGroup::GetSavedTexture(uint32_t entry) const {
    const Entry& e = m_entries[entry];
    return e.state == 1 ? e.off : e.own;
}

void CMeshBlinkGroup::SetState(Entry& entry, int32_t state) {
    // Entries begin in state 1, the look the model already has, so nothing is touched until a part
    // first goes off. The destructor's SetState(entry, 1) likewise changes only parts that are
    // off.
    if (entry.state == state) return;
    entry.state = state;
    if (entry.material < 0) return;
    m_pModel->SetSubsetTexture(static_cast<uint32_t>(entry.material), state == 1 ? entry.own : entry.off);
    if (!entry.node) return;
    if (state == 1) {
        entry.node->m_nQueueIndex = 2;
        entry.node->m_eBlendSrc = RBF_SRCALPHA;
        entry.node->m_eBlendDst = RBF_INVSRCALPHA;
        entry.node->m_eAlphaFunc = RCF_ALWAYS;
        entry.node->m_nAlphaRef = 0;
    } else {
        // Off parts are drawn opaque, and the alpha test drops texels with alpha of 160 or less.
        entry.node->m_nQueueIndex = 1;
        entry.node->m_eBlendSrc = RBF_ONE;
        entry.node->m_eBlendDst = RBF_ZERO;
        entry.node->m_eAlphaFunc = RCF_GREATER;
        entry.node->m_nAlphaRef = 160;
    }
}

void CMeshBlinkGroup::SetAll(int32_t state) {
    for (Entry& entry : m_entries) SetState(entry, state);
}

void CMeshBlinkGroup::Update() {
    if (m_nMode == MODE_CHOOSE) {
        // One random bit chooses the mode: a value of 6 gives (6 >> 1) & 1 = 1, so mode 2, the
        // chase.
        if (m_bEnabled) m_nMode = 1 + static_cast<int32_t>((GlobalRandom() >> 1) & 1);
        m_nPhase = 0;
        return;
    }
    if (m_nPhase == 0) {
        if (m_nMode == MODE_FLASH)
            StartFlash();
        else
            StartChase();
        m_nPhase = 1;
        return;
    }
    m_nPhase = m_nMode == MODE_FLASH ? StepFlash() : StepChase();
    if (m_nPhase == 0) m_nMode = MODE_CHOOSE;
}

void CMeshBlinkGroup::StartFlash() {
    m_nTimer = SceneNow();
    m_nStep = 0;
    SetAll(1);
}

int32_t CMeshBlinkGroup::StepFlash() {
    if (!SceneInterval(m_nTimer, kFlashMs)) return 1;
    // The first elapsed interval turns all parts off; the next one ends the pattern.
    if (m_nStep == 0) {
        SetAll(0);
        m_nStep = 1;
        return 1;
    }
    return 0;
}

void CMeshBlinkGroup::StartChase() {
    m_nTimer = SceneNow();
    m_nLitCount = 0;
    m_nStep = 0;
    SetAll(0);
}

int32_t CMeshBlinkGroup::StepChase() {
    if (!SceneInterval(m_nTimer, kChaseMs)) return 1;
    int32_t result = 1;
    const int32_t count = static_cast<int32_t>(m_entries.size());
    if (m_nStep == 0) {
        // With three parts the lit count runs 1, 2, 3, then 2, 1, 0, and one more interval ends
        // the pattern: seven intervals in all.
        if (++m_nLitCount >= count) m_nStep = 1;
    } else if (m_nStep == 1) {
        if (--m_nLitCount <= 0) m_nStep = 2;
    } else {
        result = 0;
    }
    for (int32_t i = 0; i < count; ++i) SetState(m_entries[static_cast<size_t>(i)], i < m_nLitCount ? 1 : 0);
    return result;
}
