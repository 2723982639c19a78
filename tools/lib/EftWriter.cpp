/*
 * Builds effect definitions in memory and stores them as little-endian records at fixed offsets.
 * Templates made by QuadTemplate can be recoloured with SetFlatColour before DefOf copies them
 * into a definition; Link then adds parent and child pairs, and WriteEftFile stores the result
 * through field visitors. WriteEftList stands apart and produces plain text.
 */
#include "EftWriter.h"

#include "scene/3DEftFile.h"
#include "system/ByteFields.h"

namespace {

// The field's type picks the overload and so the encoding, while base selects the record that the
// offsets count from.
struct EftFieldStorer {
    uint8_t* base;
    void operator()(uint32_t offset, const int32_t& field) const { StoreLe32(base + offset, static_cast<uint32_t>(field)); }
    void operator()(uint32_t offset, const uint32_t& field) const { StoreLe32(base + offset, field); }
    void operator()(uint32_t offset, const float& field) const { bytes::SetF32(base + offset, field); }
};

}  // namespace

std::string WriteEftFile(const C3DEftDef& def, int32_t version, uint32_t nameCount, const C3DEftPreview& preview) {
    using namespace eftfile;
    const size_t afterNames = NAME_COUNT_OFFSET + 4 + size_t{nameCount} * NAME_SIZE;
    // The zero fill is what makes the names blank, and it leaves any byte that no visitor stores
    // at zero.
    std::string file(afterNames + (version >= 3 ? PREVIEW_SIZE : 0), '\0');
    uint8_t* data = reinterpret_cast<uint8_t*>(file.data());
    StoreLe32(data, static_cast<uint32_t>(version));
    for (uint32_t k = 0; k < C3DEftDef::TEMPLATES; ++k)
        VisitElementFields(def.m_templates[k], EftFieldStorer{data + TEMPLATES_OFFSET + k * C3DEftElement::RECORD_SIZE});
    VisitHeaderFields(def.m_header, EftFieldStorer{data + HEADER_OFFSET});
    StoreLe32(data + NAME_COUNT_OFFSET, nameCount);
    if (version >= 3) VisitPreviewFields(preview, EftFieldStorer{data + afterNames});
    return file;
}

std::string WriteEftList(const std::vector<std::string>& names) {
    std::string text;
    for (size_t k = 0; k < names.size(); ++k) text += std::to_string(k) + " " + names[k] + " 0\r\n";
    return text;
}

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

// Each template becomes a root under its own index, so the list must fit both the template and the
// root arrays.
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

// Appends a pair and leaves the roots alone, so a child that came in through DefOf stays a root as
// well.
void Link(C3DEftDef& def, int32_t parent, int32_t child) {
    C3DEftDefHeader& h = def.m_header;
    h.m_linkParents[h.m_nLinks] = parent;
    h.m_linkChildren[h.m_nLinks] = child;
    ++h.m_nLinks;
}

void SetFlatColour(C3DEftElement& element, uint32_t argb) {
    for (int k = 0; k < 4; ++k) {
        const float value = static_cast<float>((argb >> (24 - 8 * k)) & 0xFF);
        // Height 0 is the top of the graph and gives the curve's maximum, so the wanted value is
        // passed as the maximum. For 0x80FF4000, channels 1 to 4 get 128, 255, 64 and 0.
        element.m_curves[1 + k] = Curve(0, 0, 480, 0, 0, value);
    }
    for (int ch = 5; ch <= 7; ++ch) element.m_curves[ch] = Curve(0, 0, 480, 0, 0, 0);
}
