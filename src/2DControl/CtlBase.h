// A control: a sprite (how it looks) and an element (how it behaves), linked into a tree. Each
// layer window of the UI manager is the root of one tree, updated, drawn and fed input through
// the operations here.
#pragma once

#include <cstdint>
#include <vector>

#include "2DControl/CtlElement.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx/D3DX.h"
#include "system/Sprite2D.h"

namespace Ctl2D {

class CCtlBase : public CSprite2D, public CCtlElement {
public:
    // Inheritance flags: what a child takes from its parent when drawn.
    static constexpr uint32_t kInheritTransform = 0x1;
    static constexpr uint32_t kInheritColour = 0x2;
    static constexpr uint32_t kInheritAlpha = 0x4;
    // Render-system blend codes of the usual pair: source alpha, inverse source alpha.
    static constexpr uint32_t kBlendSrcAlpha = 4;
    static constexpr uint32_t kBlendInvSrcAlpha = 5;

    CCtlBase() = default;
    // Deletes the child list, then the rest of the sibling list this control heads.
    ~CCtlBase() override;

    // The tree's per-frame step: element, sprite effects, then children in list order.
    void Update() override;
    bool Render() override { return Render(nullptr); }
    virtual bool Render(CCtlBase* parent);
    virtual void OnParentShow(bool visible);
    virtual bool IsShown() const { return m_bVisible != 0; }
    virtual void OnParentEnable(bool enabled);

    void Show(bool visible) override;
    void Enable(bool enabled) override;

    CCtlBase* AddChild(CCtlBase* child);
    void Detach();
    void DetachAllChildren();
    void SetDepth(uint32_t depth);

    plat::D3DXVECTOR2 ToScreen(plat::D3DXVECTOR2 point) const;
    plat::D3DXVECTOR2 ToLocal(plat::D3DXVECTOR2 point) const;
    plat::RECT LocalRectToScreen(plat::RECT rect) const;
    bool HitTest(plat::D3DXVECTOR2 point) const;
    bool ContainsPoint(plat::D3DXVECTOR2 point) const;

    // Offers the record to this control, its later siblings and their subtrees, oldest sibling
    // first; true when any took it.
    bool DispatchInput(const InputEvent& input);
    // Calls `offer` for every control DispatchInput offers a record to, in the same order: the
    // sibling list from its oldest member, each control before its children; one that takes no
    // input (hidden or disabled, itself or through a parent) is passed over with its subtree, and
    // a layer's root (depth 0) offers only its children. True when any call returned true. The
    // list is read before the first call, as a handler may change it.
    template <class Offer>
    bool OfferInInputOrder(Offer&& offer);
    // While the capture flag is set: whether the focus element is this control or an ancestor.
    // Otherwise this control becomes the focus element.
    bool CheckFocus();

    CCtlBase* GetFirstChild() const { return m_pFirstChild; }
    CCtlBase* GetNextSibling() const { return m_pNext; }
    CCtlBase* GetParent() const { return m_pParent; }
    int32_t GetTreeDepth() const { return m_nTreeDepth; }
    void SetInherit(uint32_t flags) { m_nInherit = flags; }
    uint32_t GetInherit() const { return m_nInherit; }
    void SetBlend(uint32_t source, uint32_t dest) {
        m_nBlendSrc = source;
        m_nBlendDst = dest;
    }
    uint32_t GetBlendSource() const { return m_nBlendSrc; }
    uint32_t GetBlendDest() const { return m_nBlendDst; }

protected:
    CCtlBase* m_pFirstChild = nullptr;
    CCtlBase* m_pNext = nullptr;
    CCtlBase* m_pParent = nullptr;
    uint32_t m_nInherit = kInheritTransform | kInheritAlpha;
    int32_t m_nTreeDepth = 0;
    uint32_t m_nBlendSrc = kBlendSrcAlpha;
    uint32_t m_nBlendDst = kBlendInvSrcAlpha;

private:
    bool TakesNoInput() const;
    void DrawClipped();
    // Position of this control and all its ancestors added up.
    plat::D3DXVECTOR2 ScreenOrigin() const;
};

template <class Offer>
bool CCtlBase::OfferInInputOrder(Offer&& offer) {
    std::vector<CCtlBase*> chain;
    for (CCtlBase* c = this; c != nullptr; c = c->m_pNext) chain.push_back(c);
    bool taken = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CCtlBase* c = *it;
        if (c->TakesNoInput()) continue;
        if (c->m_nTreeDepth != 0 && offer(c)) taken = true;
        if (c->m_pFirstChild != nullptr && c->m_pFirstChild->OfferInInputOrder(offer)) taken = true;
    }
    return taken;
}

}  // namespace Ctl2D
