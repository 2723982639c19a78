/*
 * Turns in-memory descriptions of bones, motions, meshes and cameras into the bytes of their
 * files. Each function fills its own CByteWriter from front to back and returns the data, so the
 * order of the calls is the file format. Counts and byte sizes go out ahead of the data they
 * describe, and the writers do not check that the caller's lists agree with one another.
 */
#include "ModelWriter.h"

#include <cstring>

std::string WriteHierarchyFile(const std::vector<HrcBone>& bones) {
    CByteWriter out;
    out.Text("HRC", 12).U32(static_cast<uint32_t>(bones.size()));
    for (const HrcBone& bone : bones)
        out.Matrix(bone.local).U32(bone.firstChild).U32(bone.nextSibling).Zeros(12).Text(bone.name, 28);
    return out.Data();
}

std::string WriteMotionFile(const std::vector<MotTrack>& tracks, float duration) {
    CByteWriter out;
    out.Text("MOT", 12).U32(static_cast<uint32_t>(tracks.size()));
    for (const MotTrack& track : tracks) {
        out.U32(track.bone).U32(static_cast<uint32_t>(track.matrices.size()));
        out.U32(static_cast<uint32_t>(track.rotations.size())).U32(static_cast<uint32_t>(track.scales.size()));
        out.U32(static_cast<uint32_t>(track.translations.size()));
        // A track uses either whole matrices or the three separate channels. Its counts are
        // already written, so a track with matrix keys should leave the other lists empty: their
        // keys are not written.
        if (!track.matrices.empty()) {
            for (const auto& key : track.matrices) out.Matrix(key.value).F32(key.time);
            continue;
        }
        for (const auto& key : track.rotations)
            out.F32(key.value.x).F32(key.value.y).F32(key.value.z).F32(key.value.w).F32(key.time);
        for (const auto& key : track.scales) out.Vector(key.value).F32(key.time);
        for (const auto& key : track.translations) out.Vector(key.value).F32(key.time);
    }
    out.F32(duration);
    return out.Data();
}

uint32_t FloatWord(float value) {
    uint32_t bits;
    // Copying the bytes keeps the exact bit pattern without breaking the aliasing rules; 1.0f
    // becomes 0x3F800000.
    std::memcpy(&bits, &value, 4);
    return bits;
}

std::string WriteMeshFile(const std::vector<MshPart>& parts) {
    CByteWriter out;
    out.Text("MSH", 12).U32(static_cast<uint32_t>(parts.size()));
    for (const MshPart& part : parts) {
        uint32_t element = part.index16 ? 2 : 4;
        // The size is in bytes: three indices take 6 at 16 bits and 12 at 32. 101 and 102 are
        // Direct3D's D3DFMT_INDEX16 and D3DFMT_INDEX32. Indices above 65535 need index16 off,
        // since the cast below drops their high bits.
        out.U32(part.fvf).U32(static_cast<uint32_t>(part.indices.size() * element)).U32(part.index16 ? 101 : 102);
        for (uint32_t index : part.indices) part.index16 ? out.U16(static_cast<uint16_t>(index)) : out.U32(index);
        out.U32(static_cast<uint32_t>(part.vertexWords.size() * 4)).U32(part.stride);
        for (uint32_t word : part.vertexWords) out.U32(word);
        out.Vector(part.bounds[0]).Vector(part.bounds[1]);
        out.U32(static_cast<uint32_t>(part.materials.size()));
        for (const MshMaterial& m : part.materials) {
            for (const plat::D3DCOLORVALUE* c :
                 {&m.material.Diffuse, &m.material.Ambient, &m.material.Specular, &m.material.Emissive})
                out.F32(c->r).F32(c->g).F32(c->b).F32(c->a);
            out.F32(m.material.Power).Text(m.texture, 336).U32(m.flags);
        }
        // The first subset's palette stands for all of them. Two subsets with three slots give 2 *
        // (24 + 12) = 72 bytes, where 24 is the six words of a record; palettes of unequal length
        // would make this size wrong.
        size_t palette = part.subsets.empty() ? 0 : part.subsets[0].palette.size();
        out.U32(part.kind).U32(part.influences);
        out.U32(static_cast<uint32_t>(part.subsets.size() * (24 + 4 * palette)));
        out.U32(static_cast<uint32_t>(part.subsets.size()));
        for (const MshSubset& s : part.subsets)
            out.U32(s.material).U32(s.firstFace).U32(s.faceCount).U32(s.firstVertex).U32(s.vertexCount).U32(0);
        for (const MshSubset& s : part.subsets)
            for (uint32_t bone : s.palette) out.U32(bone);
        // No count precedes the points, so there must be one per subset.
        if (part.kind != 0)
            for (const auto& point : part.points) out.Vector(point);
        out.U32(part.boneCount);
        if (part.kind == 0) {
            out.U32(static_cast<uint32_t>(part.offsets.size()));
            for (const auto& m : part.offsets) out.Matrix(m);
            // Also written without a count: the list must hold exactly boneCount entries.
            for (uint32_t entry : part.boneToOffset) out.U32(entry);
        } else if (part.kind == 2) {
            out.U32(static_cast<uint32_t>(part.leafTriangles.size()));
            for (uint16_t t : part.leafTriangles) out.U16(t);
            out.U32(static_cast<uint32_t>(part.nodes.size()));
            for (const MshOctreeNode& node : part.nodes) {
                out.Vector(node.low).Vector(node.high);
                for (uint32_t child : node.children) out.U32(child);
                out.U32(node.firstLeaf).U32(node.leafCount);
            }
        }
    }
    return out.Data();
}

std::string WriteCameraPathFile(const CdtPath& path) {
    CByteWriter out;
    // The prefix has 11 characters, so a one-digit version fills the 12 bytes exactly; a longer
    // number would lose its last digits.
    out.Bytes(("CV000000000" + std::to_string(path.version)).data(), 12).U32(path.duration);
    uint8_t eyeFixed = path.eyeFixed ? 1 : 0, atFixed = path.atFixed ? 1 : 0;
    if (path.version != 2) out.Bytes(&eyeFixed, 1);
    out.Bytes(&atFixed, 1).U32(path.keyCount);
    // Eye and target keys carry an extra zero float after the vector; up keys do not.
    for (const auto& eye : path.eyes) out.Vector(eye).F32(0);
    for (const auto& up : path.ups) out.Vector(up);
    for (const auto& at : path.ats) out.Vector(at).F32(0);
    return out.Data();
}

std::string WriteCameraListFile(const std::vector<std::string>& descriptions) {
    CByteWriter out;
    out.U32(static_cast<uint32_t>(descriptions.size()));
    // The extra byte is the terminating null that c_str() guarantees.
    for (const std::string& description : descriptions) out.Bytes(description.c_str(), description.size() + 1);
    return out.Data();
}
