/*
 * Serialises a picture set into three binary strings: names go into fixed-width fields, and an
 * animation record finds its frames in the shared frame table by byte offset and count.
 */
#include "PicSetWriter.h"

#include "ByteAppend.h"

#include <algorithm>

namespace {

constexpr size_t kNameBytes = 260;

void PutName(std::string& out, const std::string& name) {
    // Cutting at 259 bytes leaves room for at least one terminating zero.
    std::string field = name.substr(0, kNameBytes - 1);
    field.resize(kNameBytes, '\0');
    out += field;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

PicSetTables WritePicSet(const std::vector<std::string>& pictures, const std::vector<PicSetAnimation>& animations) {
    PicSetTables tables;
    for (const std::string& picture : pictures)
        PutName(tables.pid, picture);
    for (const PicSetAnimation& animation : animations) {
        PutName(tables.ani, Lower(animation.name));
        // Taken before this animation's frames are appended, so it is the offset of the first one:
        // after two 21-byte frames the next animation stores 42.
        AppendLe32(tables.ani, uint32_t(tables.ann.size()));
        AppendLe32(tables.ani, uint32_t(animation.frames.size()));
        for (const PicSetFrame& frame : animation.frames) {
            AppendLe32(tables.ann, frame.picture);
            AppendLe32(tables.ann, uint32_t(frame.left));
            AppendLe32(tables.ann, uint32_t(frame.top));
            AppendLe32(tables.ann, uint32_t(frame.right));
            AppendLe32(tables.ann, uint32_t(frame.bottom));
            tables.ann.push_back(char(frame.flag));
        }
    }
    return tables;
}
