/*
 * Turns the image of an effect file into the 32 templates, the header and the preview transform of
 * one definition. ParseEftFile hands a loader to the shared field lists, which call it with an
 * offset and a field, and the overload for the field's type reads the value there. Each record is
 * checked right after it is read, and the first problem ends the parse with its text in error.
 */
#include "scene/3DEftFile.h"

#include "system/ByteFields.h"

namespace eftfile {

namespace {

struct EftFieldLoader {
    const uint8_t* base;
    void operator()(uint32_t offset, int32_t& field) const { field = static_cast<int32_t>(LoadLe32(base + offset)); }
    void operator()(uint32_t offset, uint32_t& field) const { field = LoadLe32(base + offset); }
    void operator()(uint32_t offset, float& field) const { field = bytes::GetF32(base + offset); }
};

bool FailEft(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
}

bool IsEftTemplateIndex(int32_t index) { return index >= 0 && index < C3DEftDef::TEMPLATES; }

// Counts and indices that later steps use to address arrays or size allocations.
const char* CheckEftTemplate(const C3DEftElement& e) {
    for (const C3DEftCurve& curve : e.m_curves)
        if (curve.m_nPoints < 0 || curve.m_nPoints > C3DEftCurve::MAX_POINTS) return "curve point count out of range";
    if (e.m_nFrameCount < 0 || e.m_nFrameCount > C3DEftElement::MAX_FRAMES) return "texture frame count out of range";
    // This is an index, so 16 is refused here although it is a valid frame count above.
    if (e.m_nFrame < 0 || e.m_nFrame >= C3DEftElement::MAX_FRAMES) return "texture frame out of range";
    if (e.m_nRingSegments > MAX_RING_SEGMENTS) return "too many ring segments";
    if (e.m_nLifeVariation < 0) return "negative life variation";
    if (e.m_nExtraDelay < 0) return "negative start delay";
    return nullptr;
}

const char* CheckEftHeader(const C3DEftDefHeader& h) {
    if (h.m_nRoots < 0 || h.m_nRoots > C3DEftDefHeader::MAX) return "root count out of range";
    if (h.m_nLinks < 0 || h.m_nLinks > C3DEftDefHeader::MAX) return "link count out of range";
    // Only entries within the counts are checked; those behind them may hold any value, so users
    // must stop at the count.
    for (int32_t j = 0; j < h.m_nRoots; ++j) {
        if (!IsEftTemplateIndex(h.m_roots[j])) return "root template index out of range";
        if (h.m_rootDelays[j] < 0) return "negative start delay";
    }
    for (int32_t i = 0; i < h.m_nLinks; ++i)
        if (!IsEftTemplateIndex(h.m_linkParents[i]) || !IsEftTemplateIndex(h.m_linkChildren[i]))
            return "link template index out of range";
    return nullptr;
}

}  // namespace

bool ParseEftFile(const uint8_t* data, size_t size, C3DEftDef& def, C3DEftPreview& preview, std::string* error) {
    // One test covers the reads at fixed offsets: the templates end at 32772 + 32 * 2248 = 104708,
    // where the header starts, and its 664 bytes end at the name count.
    if (size < NAME_COUNT_OFFSET + 4) return FailEft(error, "file too short");
    const int32_t version = static_cast<int32_t>(LoadLe32(data));
    for (uint32_t k = 0; k < C3DEftDef::TEMPLATES; ++k) {
        C3DEftElement& e = def.m_templates[k];
        // A reused slot loses its old fields first, also the runtime ones that no file offset
        // fills.
        e = C3DEftElement{};
        VisitElementFields(e, EftFieldLoader{data + TEMPLATES_OFFSET + k * C3DEftElement::RECORD_SIZE});
        if (const char* problem = CheckEftTemplate(e)) return FailEft(error, problem);
    }
    def.m_header = C3DEftDefHeader{};
    VisitHeaderFields(def.m_header, EftFieldLoader{data + HEADER_OFFSET});
    if (const char* problem = CheckEftHeader(def.m_header)) return FailEft(error, problem);

    const uint32_t names = LoadLe32(data + NAME_COUNT_OFFSET);
    // Computed in 64 bits because a huge count times 260 would wrap in 32 and pass the size test.
    // Two names give 105376 + 520 = 105896.
    const uint64_t afterNames = uint64_t{NAME_COUNT_OFFSET} + 4 + uint64_t{names} * NAME_SIZE;
    if (afterNames > size) return FailEft(error, "names run past the end");
    preview = C3DEftPreview{};
    if (version >= 3) {
        if (afterNames + PREVIEW_SIZE > size) return FailEft(error, "preview transform missing");
        VisitPreviewFields(preview, EftFieldLoader{data + afterNames});
    }
    return true;
}

}  // namespace eftfile
