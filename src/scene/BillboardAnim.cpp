/*
 * Builds a billboard set from a UI picture set, hangs it under a scene node and steps it through
 * its frames by the local clock. Create makes the set and links it; repeated calls of Update then
 * advance m_nFrame and pass the picture on through ShowFrame. The set and the animation point at
 * each other, and whichever goes first clears the other's pointer. Hiding takes the set off its
 * parent, and showing links it again.
 */
#include "scene/BillboardAnim.h"

#include "platform/core/Rand.h"
#include "system/BillboardSet.h"
#include "system/Camera.h"
#include "system/InstanceMgr.h"
#include "system/SceneMgr.h"
#include "system/UIPicMngr.h"
#include "system/LocalClock.h"

using plat::D3DXVECTOR2;
using plat::D3DXVECTOR3;

// The set is a child of a scene node, so the scene may delete it with its parent (or when it
// clears the scene) before the animation goes: it then tells its animation, which forgets it.
class CAnimBillboardSet : public CBillboardSet {
public:
    explicit CAnimBillboardSet(CBillboardAnim* owner) : m_pOwner(owner) {}
    ~CAnimBillboardSet() override {
        if (!m_pOwner) return;
        m_pOwner->m_pSet = nullptr;
        m_pOwner->m_pParent = nullptr;
    }

    CBillboardAnim* m_pOwner;
};

namespace {

bool IsBillboardChildOf(const CSceneNode* node, const CSceneNode* parent) { return node->m_pParent == parent; }

}  // namespace

CBillboardAnim::CBillboardAnim() = default;

CBillboardAnim::~CBillboardAnim() {
    if (!m_pSet) return;
    // The link is cut before the delete, or the set's destructor would write into this object
    // while it is being destroyed.
    static_cast<CAnimBillboardSet*>(m_pSet)->m_pOwner = nullptr;
    delete m_pSet;
}

void CBillboardAnim::Create(const std::string& animation, const float size[2], float x, float y, float z, float scale,
                            CSceneNode* parent) {
    if (m_pSet) {
        static_cast<CAnimBillboardSet*>(m_pSet)->m_pOwner = nullptr;
        delete m_pSet;
        m_pSet = nullptr;
    }
    m_frames.clear();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(animation, &m_frames);
    if (m_frames.empty()) return;
    m_nFrame = 0;
    m_pSet = new CAnimBillboardSet(this);
    // Under a parent the coordinates become the quad's offset inside the set, and the set itself
    // sits at (0, 0, -1). Without one the quad stays at the set's origin and the set is moved to
    // x, y, z. GetPosition reads the set, so it does not return the offset of a parented
    // animation.
    const D3DXVECTOR3 inside = parent ? D3DXVECTOR3(x, y, z) : D3DXVECTOR3(0, 0, 0);
    m_pSet->CreateBillboard(inside, D3DXVECTOR2(size[0], size[1]));
    m_pSet->SetFrame(m_frames[0]);
    // Drawn with the blended models.
    m_pSet->m_nQueueIndex = 2;
    m_pSet->m_eBlendSrc = RBF_SRCALPHA;
    m_pSet->m_eBlendDst = RBF_INVSRCALPHA;
    m_pSet->SetScale(D3DXVECTOR3(scale, scale, scale));
    if (parent) {
        m_pParent = parent;
        m_pSet->SetPositionXYZ(0, 0, -1);
        // The offset inside the set runs along the camera's axes: it stays over the node.
        m_pSet->m_nMode = 1;
    } else {
        m_pParent = g_pSceneMgr ? g_pSceneMgr->GetRoot() : nullptr;
        m_pSet->SetPositionXYZ(x, y, z);
    }
    Link();
}

void CBillboardAnim::Link() {
    // The parent test prevents a second attach when the set already hangs there.
    if (m_pSet && m_pParent && !IsBillboardChildOf(m_pSet, m_pParent)) m_pParent->AttachChild(m_pSet);
}

void CBillboardAnim::SetVisible(bool visible) {
    if (visible == m_bVisible) return;
    m_bVisible = visible;
    if (visible)
        Link();
    else if (m_pSet && m_pParent)
        m_pParent->RemoveChild(m_pSet);
}

void CBillboardAnim::SetLoop(bool loop) {
    m_bLoop = loop;
    // A finished run leaves m_nFrame at the frame count, which is no valid frame, so looping again
    // starts from 0.
    if (loop) m_nFrame = 0;
}

D3DXVECTOR3 CBillboardAnim::GetPosition() const { return m_pSet ? m_pSet->m_vLocalPosition : D3DXVECTOR3(0, 0, 0); }

void CBillboardAnim::SetPosition(const D3DXVECTOR3& position) {
    if (m_pSet) m_pSet->SetPosition(position);
}

void CBillboardAnim::SetSingleFrame(const PicRecord& frame) {
    m_frames.assign(1, frame);
    m_nFrame = 0;
    ShowFrame();
}

void CBillboardAnim::ShowFrame() {
    if (m_pSet && m_nFrame < m_frames.size()) m_pSet->SetFrame(m_frames[m_nFrame]);
}

uint32_t CBillboardAnim::Update(uint32_t delayMs, bool skipHold, bool holdOnce) {
    if (!m_bVisible || m_frames.empty() || !m_pSet) return 0;
    if (m_nFrame != 0) {
        if (!LocalIntervalPassed(&m_nStamp, delayMs)) return 0;
    } else if (m_nStamp == 0) {
        // The very first cycle starts at once.
        m_nStamp = LocalTimeNow();
    } else if (!skipHold) {
        // Frame 0 is held in whole seconds, the other frames by delayMs: a hold of 3 waits 3000
        // ms.
        if (!LocalIntervalPassed(&m_nStamp, m_nHoldSeconds * 1000)) return 0;
        m_nHoldSeconds = 0;
        if (holdOnce && !m_bRandomHold) return 1;
        // Draws the hold for the next time frame 0 comes round, below 8 seconds; the current step
        // goes on at once.
        m_nHoldSeconds = static_cast<uint32_t>(plat::rand() % 8);
    }
    const uint32_t count = static_cast<uint32_t>(m_frames.size());
    // With 4 frames and no loop, frame 3 leads to m_nFrame 4 and the answer 4, and later calls
    // repeat that.
    if (m_nFrame + 1 >= count && !m_bLoop) {
        // Stays on the last frame shown.
        m_nFrame = count;
        return count;
    }
    m_nFrame = m_nFrame + 1 >= count ? 0 : m_nFrame + 1;
    ShowFrame();
    return m_frames[m_nFrame].handle;
}
