#include "EftFixture.h"

C3DEftCurve Curve(float x0, float y0, float x1, float y1, float minimum, float maximum) {
    C3DEftCurve curve;
    curve.m_nPoints = 2;
    curve.m_points[0][0] = x0;
    curve.m_points[0][1] = y0;
    curve.m_points[1][0] = x1;
    curve.m_points[1][1] = y1;
    curve.m_fMin = minimum;
    curve.m_fMax = maximum;
    return curve;
}

C3DEftElement QuadTemplate(int32_t life) {
    C3DEftElement e;
    e.m_nFlags = EFT_TWO_POINT;
    e.m_nBlend = 1;
    e.m_nInstances = 1;
    e.m_nLife = life;
    e.m_vSize = plat::D3DXVECTOR3(1, 1, 1);
    // y 231 is the middle of the graph: the factor mapping gives 1.
    const C3DEftCurve unit = Curve(0, 231, 480, 231, 0, 2);
    e.m_curves[0] = unit;
    for (int ch = 14; ch <= 16; ++ch) e.m_curves[ch] = unit;
    e.m_curves[1] = Curve(0, 0, 480, 0, 0, 255);
    for (int ch = 2; ch <= 7; ++ch) e.m_curves[ch] = Curve(0, 0, 480, 0, 0, 255);
    e.m_nFrameCount = 1;
    e.m_nStepsPerFrame = 1;
    e.m_texRect[0][2] = e.m_texRect[0][3] = 1;
    return e;
}

std::unique_ptr<C3DEftDef> DefOf(std::initializer_list<C3DEftElement> templates) {
    auto def = std::make_unique<C3DEftDef>();
    int32_t k = 0;
    for (const C3DEftElement& e : templates) {
        def->m_templates[k] = e;
        def->m_header.m_roots[k] = k;
        ++k;
    }
    def->m_header.m_nRoots = k;
    return def;
}

void Link(C3DEftDef& def, int32_t parent, int32_t child) {
    C3DEftDefHeader& h = def.m_header;
    h.m_linkParents[h.m_nLinks] = parent;
    h.m_linkChildren[h.m_nLinks] = child;
    ++h.m_nLinks;
}

EffectWorld::EffectWorld() : m_mgr(std::make_unique<C3DEftMgr>()) {
    m_mgr->ClearAll();
    // The clock starts where the manager takes its first stamp.
    m_clock.Step(0);
    m_mgr->Update();
}

EffectWorld::~EffectWorld() = default;

void EffectWorld::Define(int32_t id, const C3DEftDef& def) { m_mgr->GetLib().TakeDef(id) = def; }

void EffectWorld::Frame(uint32_t ms) {
    m_clock.Step(ms);
    m_mgr->Update();
}

void EffectWorld::Advance(uint32_t ms) { m_clock.Step(ms); }

void EffectWorld::Ticks(int32_t count) {
    for (int32_t k = 0; k < count; ++k) m_mgr->Tick(nullptr);
}
