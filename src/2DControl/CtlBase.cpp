/*
 * Runs a tree of controls joined by first-child and next-sibling links. Update and Render go from
 * parent to children, so a child can combine its matrix and colour with values its parent has
 * already worked out. New children enter at the head of the list, which makes drawing run from
 * newest to oldest, while input is offered from oldest to newest. Show and Enable set a control's
 * own state and push a separate inherited flag down the tree. Screen positions come from adding up
 * offsets along the parent links.
 */
#include "2DControl/CtlBase.h"

#include "2DControl/CtlHost.h"

#include "system/RenderSysD3D.h"

namespace Ctl2D {

namespace {

// Scales a colour byte, drops the fraction and keeps it within 0 to 255: 200 at 0.5 gives 100, 200
// at 1.5 gives 255. The negated test also turns NaN into 0.
uint32_t ScaledChannel(uint32_t channel, float factor) {
    float v = static_cast<float>(channel) * factor;
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

}  // namespace

// Siblings are deleted in a loop rather than through each other's destructors, so a long child
// list does not nest one destructor call per control.
CCtlBase::~CCtlBase() {
    if (ICtlHost* host = GetCtlHost()) host->OnControlDeleted(this);
    CCtlBase* child = m_pFirstChild;
    m_pFirstChild = nullptr;
    // The first child's destructor deletes its own siblings, so this one call frees the whole
    // child list.
    delete child;
    // Deleting a control that is still linked takes its later siblings with it; call Detach first
    // to delete just one.
    CCtlBase* next = m_pNext;
    m_pNext = nullptr;
    while (next != nullptr) {
        CCtlBase* after = next->m_pNext;
        // Cut before the delete, so that sibling's destructor frees its own children and not the
        // rest of this list.
        next->m_pNext = nullptr;
        delete next;
        next = after;
    }
}

void CCtlBase::Update() {
    // A hidden control stops the walk, so its whole subtree is not updated either.
    if (!m_bVisible) return;
    UpdateElement();
    CSprite2D::Update();
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->m_pNext) child->Update();
}

// Returns false for a hidden control, whose children are then not drawn; true does not promise
// that a clipped picture was visible.
bool CCtlBase::Render(CCtlBase* parent) {
    if (!m_bVisible) return false;
    UpdateTransform();
    if (parent != nullptr) {
        if (m_nInherit & kInheritTransform) {
            plat::D3DXMATRIX own(*m_pMatrix);
            plat::D3DXMATRIX theirs(*parent->m_pMatrix);
            plat::D3DXMATRIX product;
            // Own matrix first, then the parent's: in D3DX order the control's transform applies
            // inside the parent's space.
            plat::D3DXMatrixMultiply(&product, &own, &theirs);
            *m_pMatrix = product;
        }
        // The parent has already mixed in its own parent's colour here, as it renders before its
        // children.
        const uint32_t pc = parent->m_dwColor;
        if (m_nInherit & kInheritColour) {
            m_dwColor = (pc & 0xFF000000u) | ScaledChannel((pc >> 16) & 0xFF, m_fR) << 16 |
                        ScaledChannel((pc >> 8) & 0xFF, m_fG) << 8 | ScaledChannel(pc & 0xFF, m_fB);
        }
        if (m_nInherit & kInheritAlpha) {
            m_dwColor = ScaledChannel(pc >> 24, m_fA) << 24 | (pc & 0x00FFFFFFu);
        }
    }
    const bool ownBlend = m_nBlendSrc != kBlendSrcAlpha || m_nBlendDst != kBlendInvSrcAlpha;
    if (ownBlend && g_pRenderSys != nullptr)
        g_pRenderSys->SetBlendMode(static_cast<int32_t>(m_nBlendSrc), static_cast<int32_t>(m_nBlendDst));
    if (m_bClip)
        DrawClipped();
    else
        DrawQuad(0.0f, 0.0f, m_hPicture, &m_rcSource, m_dwColor);
    // The usual pair is put back before the children draw, so they do not inherit this control's
    // blend mode.
    if (ownBlend && g_pRenderSys != nullptr)
        g_pRenderSys->SetBlendMode(static_cast<int32_t>(kBlendSrcAlpha), static_cast<int32_t>(kBlendInvSrcAlpha));
    // Children are drawn over their parent, and older siblings over newer ones, because the list
    // starts with the newest.
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->m_pNext) child->Render(this);
    return true;
}

// The drawn part is the unclipped source rectangle with each edge that crosses the clip
// rectangle moved in by its overhang.
void CCtlBase::DrawClipped() {
    // Only the translation is used, so overhangs are measured in source pixels, without scale or
    // rotation.
    const float x = m_pMatrix->_41;
    const float y = m_pMatrix->_42;
    const float w = static_cast<float>(m_rcUnclipped.right - m_rcUnclipped.left);
    const float h = static_cast<float>(m_rcUnclipped.bottom - m_rcUnclipped.top);
    const plat::RECT& clip = m_rcClip;
    if (x > static_cast<float>(clip.right) || y > static_cast<float>(clip.bottom) ||
        x + w < static_cast<float>(clip.left) || y + h < static_cast<float>(clip.top))
        return;
    plat::RECT drawn = m_rcUnclipped;
    float leftOver = 0.0f, topOver = 0.0f;
    if (x < static_cast<float>(clip.left)) {
        // With x 90 and the clip edge at 100, ten pixels leave the source rectangle and the quad
        // starts ten further right, so the visible part stays in place.
        leftOver = static_cast<float>(clip.left) - x;
        drawn.left += static_cast<int32_t>(leftOver);
    }
    if (x + w > static_cast<float>(clip.right)) drawn.right -= static_cast<int32_t>(x + w - static_cast<float>(clip.right));
    if (y < static_cast<float>(clip.top)) {
        topOver = static_cast<float>(clip.top) - y;
        drawn.top += static_cast<int32_t>(topOver);
    }
    if (y + h > static_cast<float>(clip.bottom))
        drawn.bottom -= static_cast<int32_t>(y + h - static_cast<float>(clip.bottom));
    // Overwritten on each clipped draw, which is why the trimming starts from m_rcUnclipped;
    // starting from m_rcSource would shrink the picture again and again.
    m_rcSource = drawn;
    DrawQuad(leftOver, topOver, m_hPicture, &m_rcSource, m_dwColor);
}

void CCtlBase::Show(bool visible) {
    CCtlElement::Show(visible);
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->m_pNext) child->OnParentShow(visible);
}

void CCtlBase::OnParentShow(bool visible) {
    if (!visible) ReleaseCaptureIfFocus();
    // The control's own m_bVisible is untouched, so a child hidden by itself stays hidden when its
    // parent is shown again.
    m_bInhVisible = visible ? 1 : 0;
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->m_pNext) child->OnParentShow(visible);
}

void CCtlBase::Enable(bool enabled) {
    CCtlElement::Enable(enabled);
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->m_pNext) child->OnParentEnable(enabled);
}

void CCtlBase::OnParentEnable(bool enabled) {
    if (!enabled) ReleaseCaptureIfFocus();
    // Kept apart from m_bDisabled, so enabling the parent does not enable a child that was
    // disabled by itself.
    m_bInhDisabled = enabled ? 0 : 1;
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->m_pNext) child->OnParentEnable(enabled);
}

// A control already in some child list is unlinked from it first, so no list ever holds a
// control twice.
CCtlBase* CCtlBase::AddChild(CCtlBase* child) {
    if (child == nullptr || child == m_pFirstChild) return child;
    if (child->m_pParent != nullptr) child->Detach();
    // Linking at the head makes the newest child first; Render and OfferInInputOrder rely on this
    // order.
    child->m_pNext = m_pFirstChild;
    m_pFirstChild = child;
    child->m_pParent = this;
    // Depth 0 marks a layer's root, which OfferInInputOrder does not offer input to.
    child->m_nTreeDepth = m_nTreeDepth + 1;
    return child;
}

// The links into the old list are cleared, so deleting a detached control never reaches into
// its old parent's list and a later AddChild never looks at a parent that may be gone.
void CCtlBase::Detach() {
    if (m_pParent == nullptr) return;
    // Walks the links rather than the controls, so removing the head and removing a later sibling
    // are the same step.
    CCtlBase** link = &m_pParent->m_pFirstChild;
    while (*link != nullptr && *link != this) link = &(*link)->m_pNext;
    if (*link == nullptr) return;
    *link = m_pNext;
    m_pNext = nullptr;
    m_pParent = nullptr;
}

// Deletes nothing: the children become separate roots that the caller must keep track of, as this
// control no longer frees them.
void CCtlBase::DetachAllChildren() {
    CCtlBase* child = m_pFirstChild;
    m_pFirstChild = nullptr;
    while (child != nullptr) {
        CCtlBase* next = child->m_pNext;
        child->m_pNext = nullptr;
        child->m_pParent = nullptr;
        child = next;
    }
}

// Siblings share a depth and each level adds one: a call with 10 gives children 11 and
// grandchildren 12.
void CCtlBase::SetDepth(uint32_t depth) {
    m_nDepth = depth;
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->m_pNext) child->SetDepth(depth + 1);
}

// A parent at (100, 50) with a child at (10, 5) gives the child (110, 55).
plat::D3DXVECTOR2 CCtlBase::ScreenOrigin() const {
    plat::D3DXVECTOR2 origin;
    for (const CCtlBase* c = this; c != nullptr; c = c->m_pParent) {
        origin.x += c->m_fX;
        origin.y += c->m_fY;
    }
    return origin;
}

plat::D3DXVECTOR2 CCtlBase::ToScreen(plat::D3DXVECTOR2 point) const {
    plat::D3DXVECTOR2 origin = ScreenOrigin();
    return plat::D3DXVECTOR2(point.x + origin.x, point.y + origin.y);
}

plat::D3DXVECTOR2 CCtlBase::ToLocal(plat::D3DXVECTOR2 point) const {
    plat::D3DXVECTOR2 origin = ScreenOrigin();
    return plat::D3DXVECTOR2(point.x - origin.x, point.y - origin.y);
}

plat::RECT CCtlBase::LocalRectToScreen(plat::RECT rect) const {
    plat::D3DXVECTOR2 origin = ScreenOrigin();
    // The fraction is dropped, so an origin of 10.7 shifts the rectangle by 10.
    const int32_t dx = static_cast<int32_t>(origin.x);
    const int32_t dy = static_cast<int32_t>(origin.y);
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

bool CCtlBase::HitTest(plat::D3DXVECTOR2 point) const {
    plat::D3DXVECTOR2 origin = ScreenOrigin();
    const float w = static_cast<float>(m_rcDisplay.right - m_rcDisplay.left);
    const float h = static_cast<float>(m_rcDisplay.bottom - m_rcDisplay.top);
    // Left and top edges count, right and bottom do not: a control 50 wide at 100 covers 100 up to
    // but not including 150, so neighbours never share a point.
    return origin.x <= point.x && point.x < origin.x + w && origin.y <= point.y && point.y < origin.y + h;
}

bool CCtlBase::ContainsPoint(plat::D3DXVECTOR2 point) const {
    if (!m_bVisible) return false;
    if (HitTest(point)) return true;
    // Children are tried even when the control itself is missed, since they may lie outside its
    // rectangle.
    for (const CCtlBase* child = m_pFirstChild; child != nullptr; child = child->m_pNext) {
        if (child->ContainsPoint(point)) return true;
    }
    return false;
}

bool CCtlBase::TakesNoInput() const { return m_bInhDisabled || !m_bInhVisible || m_bDisabled || !m_bVisible; }

// Each control is offered the record after every later sibling (oldest first), and before its
// own children.
bool CCtlBase::DispatchInput(const InputEvent& input) {
    return OfferInInputOrder([&input](CCtlBase* c) { return c->HandleInput(input); });
}

bool CCtlBase::CheckFocus() {
    if (!GetCaptureFlag()) {
        SetFocusElement(this);
        return true;
    }
    const CCtlElement* focus = GetFocusElement();
    for (const CCtlBase* c = this; c != nullptr; c = c->m_pParent) {
        // CCtlElement is the second base class, so the cast is needed to get an address comparable
        // with the focus pointer.
        if (focus == static_cast<const CCtlElement*>(c)) return true;
    }
    return false;
}

}  // namespace Ctl2D
