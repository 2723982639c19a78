#include "EftWriter.h"

#include "scene/3DEftFile.h"
#include "system/ByteFields.h"

namespace {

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
