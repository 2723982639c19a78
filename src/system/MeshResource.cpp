/*
 * Reads a mesh from memory into parts, loads their textures, builds device buffers and picking
 * copies, and then draws and picks them. Parse checks ranges and indices as it goes and throws on
 * damage, handing the parts over to the resource once the whole loop has succeeded. Finish is
 * meant to follow Parse: it collects transparent subsets and materials as pointers into the parts,
 * so those lists live no longer than the parts do. Pick turns a screen point into a ray in each
 * part's own space and tests it against that part's picking copy.
 */
#include "system/MeshResource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DXMesh.h"
#include "system/ByteReader.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/MeshTextures.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

using plat::D3DXMATRIX;
using plat::D3DXVECTOR3;

namespace {

constexpr uint32_t INDEX16_FORMAT = 101;
// Long notes reach a few hundred vertices; this keeps 16-bit indices and sizes far from overflow.
constexpr int32_t MAX_STRETCH_STEPS = 30000;

// Being noreturn lets MakePart end its switch without a return value for unknown kinds.
[[noreturn]] void Damaged(const char* what) { throw CVogException((std::string("damaged mesh: ") + what + " ").c_str()); }

// Parses the decimal number at `p` ended by the next '_' (searched first) or '.'.
bool ParseNumber(const char*& p, int32_t* value) {
    // On success `p` moves past the terminator, so calls can be chained: "12_1." gives 12, then 1.
    // Without a terminator both `p` and `value` stay as they were. Text with no leading digits
    // counts as 0.
    const char* end = std::strchr(p, '_');
    if (!end) end = std::strchr(p, '.');
    if (!end) return false;
    *value = std::atoi(std::string(p, end).c_str());
    p = end + 1;
    return true;
}

// Lengthens a note by n quads. The template is expected to hold 9 indices and 7 vertices, with
// vertices 5 and 6 forming its last row. Each step adds a row of two vertices and the two
// triangles that join it to the row before.
void Stretch(std::vector<uint8_t>& indices, std::vector<uint8_t>& vertices, uint32_t stride, int32_t n) {
    if (indices.size() < 9 * 2 || vertices.size() < 7 * static_cast<size_t>(stride) || stride < 12)
        Damaged("long-note part too small");
    // One step is six 16-bit indices, hence 12 bytes.
    indices.resize(indices.size() + 12 * static_cast<size_t>(n), 0);
    for (int32_t g = 1; g <= n; ++g) {
        // Step 1 gives triangles 6, 5, 7 and 7, 8, 6, joining row 5/6 to row 7/8. At the limit of
        // 30000 steps the largest index is 60006, which still fits 16 bits.
        const uint16_t group[6] = {uint16_t(2 * g + 4), uint16_t(2 * g + 3), uint16_t(2 * g + 5),
                                   uint16_t(2 * g + 5), uint16_t(2 * g + 6), uint16_t(2 * g + 4)};
        for (int k = 0; k < 6; ++k) std::memcpy(&indices[(9 + 6 * (g - 1) + k) * 2], &group[k], 2);
    }
    vertices.resize(vertices.size() + 2 * static_cast<size_t>(n) * stride, 0);
    // New vertices are whole copies of 5 and 6 in turn, so both sides keep their other attributes;
    // the loop below changes just two floats in them.
    for (int32_t j = 0; j < 2 * n; ++j)
        std::memcpy(&vertices[(7 + j) * static_cast<size_t>(stride)], &vertices[(j % 2 ? 6 : 5) * size_t(stride)],
                    stride);
    // Starts at 5 so that the template's last row is placed by the same rule. Vertices 5 and 6 get
    // z = 5, 7 and 8 get z = 10, and the end row gets 5 * (n + 1). The last float of the vertex
    // falls with z, from about 0.84 at 5 to 0.68 at 10.
    for (int32_t k = 5; k <= 2 * n + 6; ++k) {
        float d = static_cast<float>(((k + 1) / 2 - 2) * 5);
        float v = 1 - d * 0.03205128f;
        uint8_t* vertex = &vertices[k * static_cast<size_t>(stride)];
        std::memcpy(vertex + 8, &d, 4);
        std::memcpy(vertex + stride - 4, &v, 4);
    }
}

void ReadMaterial(CByteReader& reader, MeshMaterial& material) {
    plat::D3DMATERIAL9& m = material.m_material;
    for (plat::D3DCOLORVALUE* c : {&m.Diffuse, &m.Ambient, &m.Specular, &m.Emissive}) {
        c->r = reader.F32();
        c->g = reader.F32();
        c->b = reader.F32();
        c->a = reader.F32();
    }
    m.Power = reader.F32();
    // The whole 336-byte field is consumed but just the start is kept. The terminator must lie
    // within the kept part, or later string calls on m_szTexture would run past the array.
    const uint8_t* name = reader.Take(336);
    if (!std::memchr(name, 0, sizeof material.m_szTexture)) Damaged("texture name too long");
    std::memcpy(material.m_szTexture, name, sizeof material.m_szTexture);
    material.m_nFlags = reader.U32();
}

// A name starting with "_TexAnimEx" loads a frame list, other names starting with an underscore
// and empty names get no texture, and the rest are loaded as files. The animation test must come
// first, since its names also start with an underscore.
void LoadMaterialTexture(MeshMaterial& material) {
    const char* name = material.m_szTexture;
    if (strncasecmp(name, "_TexAnimEx", 10) == 0) {
        TexAnimName parsed;
        if (!ParseTexAnimName(name, &parsed)) return;
        auto animation = std::make_unique<MeshTexAnim>();
        animation->m_nInterval = parsed.interval;
        animation->m_bLoop = parsed.loop;
        LoadMeshTextureAnimation(GetResourceFolder() + parsed.list + ".an", &animation->m_frames);
        if (!animation->m_frames.empty()) {
            // The first frame is shown at the start. It needs a reference of its own because
            // ~MeshMaterial releases m_hTexture as well as the frames.
            material.m_hTexture = animation->m_frames[0];
            AddMeshTextureRef(material.m_hTexture);
        }
        // Stored even when no frame was loaded; the material then keeps handle 0.
        material.m_texAnims.push_back(std::move(animation));
        return;
    }
    // The texture manager refuses names that would leave the game folder.
    if (name[0] == '_' || name[0] == '\0') return;
    material.m_hTexture = LoadMeshTexture(GetResourceFolder() + name);
}

// Parse casts the part to a concrete class by this same kind value, so the mapping here and those
// casts must agree.
std::unique_ptr<CMeshPart> MakePart(uint32_t kind) {
    switch (kind) {
    case MPK_SKINNED: return std::make_unique<CSkinnedMeshPart>();
    case MPK_RIGID: return std::make_unique<CMeshPart>();
    case MPK_OCTREE: return std::make_unique<COctreeMeshPart>();
    default: Damaged("unknown part kind");
    }
}

// Returns null when the mesh cannot be created with these arguments; Pick skips such parts.
plat::CD3DXMesh* MakePickMesh(const CMeshPart& part) {
    plat::CD3DXMesh* mesh = nullptr;
    uint32_t options = plat::D3DXMESH_MANAGED | (part.m_b16BitIndices ? 0 : plat::D3DXMESH_32BIT);
    plat::CD3DDevice* device = g_pRenderSys ? g_pRenderSys->GetDevice() : nullptr;
    if (plat::D3DXCreateMeshFVF(part.m_nFaceCount, part.GetVertexCount(), options, part.m_nFVF, device, &mesh) ==
        plat::D3DERR_INVALIDCALL)
        return nullptr;
    uint32_t stride = mesh->GetNumBytesPerVertex();
    // The mesh derives its stride from the vertex format, which may differ from the file's stride,
    // so the smaller of the two is copied to stay inside both blocks.
    uint32_t copy = stride < part.m_nStride ? stride : part.m_nStride;
    void* data = nullptr;
    if (mesh->LockVertexBuffer(0, &data) == plat::D3D_OK && data) {
        for (uint32_t v = 0; v < part.GetVertexCount(); ++v)
            std::memcpy(static_cast<uint8_t*>(data) + size_t(v) * stride,
                        part.m_vertexData.data() + size_t(v) * part.m_nStride, copy);
        mesh->UnlockVertexBuffer();
    }
    // The picking copy holds the faces the subsets draw, in subset order.
    uint32_t element = part.m_b16BitIndices ? 2 : 4;
    // The mesh was created with m_nFaceCount faces, the sum over the subsets, so the ranges laid
    // end to end fill it exactly. Subsets of 10 and 4 faces with 16-bit indices write 60 and then
    // 24 bytes.
    if (mesh->LockIndexBuffer(0, &data) == plat::D3D_OK && data) {
        auto* out = static_cast<uint8_t*>(data);
        for (const MeshSubset& subset : part.m_subsets) {
            size_t bytes = size_t(subset.m_nFaceCount) * 3 * element;
            std::memcpy(out, part.m_indexData.data() + size_t(subset.m_nFirstFace) * 3 * element, bytes);
            out += bytes;
        }
        mesh->UnlockIndexBuffer();
    }
    return mesh;
}

// A skinned part is drawn with every vertex blended by its own bones, so no single bone's matrix
// places the whole part: its picking copy takes the positions as drawn, which are already in the
// world (the part's pick matrix is the identity).
void PoseSkinnedPickCopy(CSkinnedMeshPart& part, CHierarchyResource* hierarchy, plat::CD3DXMesh* mesh) {
    // Both strides must hold at least three position floats, 12 bytes. The vertex count is the
    // smaller of the mesh's and the blended block's, which bounds the copy on both sides.
    const uint32_t to = mesh->GetNumBytesPerVertex(), from = part.GetBlendedStride();
    void* data = nullptr;
    if (to < 12 || from < 12 || mesh->LockVertexBuffer(0, &data) != plat::D3D_OK || !data) return;
    const std::vector<uint8_t>& blended = part.GetBlendedVertices();
    const uint32_t count = std::min(mesh->GetNumVertices(), static_cast<uint32_t>(blended.size() / from));
    for (uint32_t s = 0; s < part.m_subsets.size(); ++s) {
        // Blending uses the subset's own palette, so it has to run before that subset's vertices
        // are copied. A vertex shared by two subsets ends with the position from the later one.
        part.BlendSubset(hierarchy, s);
        const MeshSubset& subset = part.m_subsets[s];
        for (uint32_t v = subset.m_nFirstVertex; v < subset.m_nFirstVertex + subset.m_nVertexCount && v < count; ++v)
            std::memcpy(static_cast<uint8_t*>(data) + size_t(v) * to, blended.data() + size_t(v) * from, 12);
    }
    mesh->UnlockVertexBuffer();
}

}  // namespace

// Reads "(list)interval_loop." from the name: "_TexAnimEx(fire)100_1.x" gives list "fire",
// interval 100 and loop true. Just the value 1 means looping. On false `out` may already hold the
// list name, so callers should ignore it.
bool ParseTexAnimName(const char* name, TexAnimName* out) {
    const char* open = std::strchr(name, '(');
    const char* close = open ? std::strchr(open, ')') : nullptr;
    if (!open || !close) return false;
    out->list.assign(open + 1, close);
    const char* p = close + 1;
    int32_t b = 0;
    if (!ParseNumber(p, &out->interval) || !ParseNumber(p, &b)) return false;
    out->loop = b == 1;
    return true;
}

CMeshResource::~CMeshResource() { Clear(); }

// The two lists point into the parts, so they are emptied first. Picking meshes are
// reference-counted and are released, not deleted.
void CMeshResource::Clear() {
    m_transparent.clear();
    m_materialList.clear();
    for (plat::CD3DXMesh* mesh : m_pickMeshes)
        if (mesh) mesh->Release();
    m_pickMeshes.clear();
    m_parts.clear();
}

// Clears the old content first and builds into a local list, so damage found inside the loop
// leaves the resource empty rather than half filled.
void CMeshResource::Parse(const uint8_t* data, uint32_t size, uint8_t mode, float parameter) {
    Clear();
    CByteReader reader(data, size);
    reader.Skip(12);
    uint32_t partCount = ReadCount(reader, 64);
    int32_t stretch = 0;
    if (mode == 1) {
        float steps = parameter * 0.2f;
        // One step covers 5 units of `parameter`, matching the row spacing in Stretch: 100 gives
        // 20 steps and anything below 5 gives none. The limits are tested before the cast because
        // converting an out-of-range float to an integer is undefined; a NaN fails the first test
        // and gives 0.
        stretch = steps >= 1 ? (steps < MAX_STRETCH_STEPS ? static_cast<int32_t>(steps) : MAX_STRETCH_STEPS) : 0;
    }
    const RenderCaps* caps = g_pRenderSys ? g_pRenderSys->GetCaps() : nullptr;
    std::vector<std::unique_ptr<CMeshPart>> parts;
    for (uint32_t p = 0; p < partCount; ++p) {
        uint32_t fvf = reader.U32();
        uint32_t indexBytes = reader.U32();
        // Any other format value is treated as 32-bit indices.
        bool sixteen = reader.U32() == INDEX16_FORMAT;
        const uint8_t* indexData = reader.Take(indexBytes);
        uint32_t vertexBytes = reader.U32();
        uint32_t stride = reader.U32();
        const uint8_t* vertexData = reader.Take(vertexBytes);
        // Guarantees room for a position and also keeps the division by stride below from dividing
        // by zero.
        if (stride < 12) Damaged("vertex stride too small");
        uint32_t element = sixteen ? 2 : 4;
        // A trailing partial element is dropped: 7 bytes of 16-bit indices keep 6. Vertices are
        // cut to whole strides in the same way.
        std::vector<uint8_t> indices(indexData, indexData + (indexBytes / element) * element);
        std::vector<uint8_t> vertices(vertexData, vertexData + (vertexBytes / stride) * size_t(stride));
        if (stretch > 0) {
            // Stretch writes two-byte indices, so it cannot extend a 32-bit block.
            if (!sixteen) Damaged("long-note part with 32-bit indices");
            Stretch(indices, vertices, stride, stretch);
        }

        D3DXVECTOR3 bounds[2];
        reader.Floats(&bounds[0].x, 3);
        reader.Floats(&bounds[1].x, 3);
        uint32_t materialCount = ReadCount(reader, MATERIAL_RECORD_SIZE);
        std::vector<MeshMaterial> materials(materialCount);
        for (MeshMaterial& material : materials) ReadMaterial(reader, material);
        // No texture is loaded before the part is known to be whole.
        uint32_t kind = reader.U32();
        std::unique_ptr<CMeshPart> part = MakePart(kind);
        part->m_nKind = kind;
        part->m_nInfluenceCount = reader.U32();
        part->m_nFVF = fvf;
        part->m_nStride = stride;
        part->m_b16BitIndices = sixteen;
        part->m_vertexData = std::move(vertices);
        part->m_indexData = std::move(indices);
        part->m_nMaterialCount = materialCount;
        part->m_vBounds[0] = bounds[0];
        part->m_vBounds[1] = bounds[1];

        uint32_t blockBytes = reader.U32();
        uint32_t subsetCount = ReadCount(reader, 24);
        // A subset takes 24 fixed bytes plus 4 for each palette slot, and the palette size is
        // derived from that. With 2 subsets in 80 bytes, each has 40, which leaves 4 slots. Zero
        // subsets must come with an empty block.
        uint32_t recordBytes = subsetCount ? blockBytes / subsetCount : 0;
        if (subsetCount ? (blockBytes % subsetCount || recordBytes < 24 || (recordBytes - 24) % 4) : blockBytes != 0)
            Damaged("subset block size");
        uint32_t paletteSize = subsetCount ? (recordBytes - 24) / 4 : 0;
        part->m_nSubsetCount = subsetCount;
        part->m_nPaletteSize = paletteSize;
        part->m_subsets.resize(subsetCount);
        uint32_t indexCount = part->GetIndexCount();
        uint32_t vertexCount = part->GetVertexCount();
        // The fixed fields of all subsets come first and the palettes follow together, hence two
        // passes.
        for (MeshSubset& subset : part->m_subsets) {
            subset.m_nMaterial = reader.U32();
            subset.m_nFirstFace = reader.U32();
            subset.m_nFaceCount = reader.U32();
            subset.m_nFirstVertex = reader.U32();
            subset.m_nVertexCount = reader.U32();
            reader.Skip(4);
        }
        // Each step added two triangles and two vertices, and they belong to the last subset. This
        // has to precede the range checks so that the enlarged counts are checked too.
        if (stretch > 0 && subsetCount > 0) {
            part->m_subsets.back().m_nFaceCount += 2 * stretch;
            part->m_subsets.back().m_nVertexCount += 2 * stretch;
        }
        reader.Need(uint64_t(subsetCount) * paletteSize, 4);
        for (MeshSubset& subset : part->m_subsets) {
            if (subset.m_nMaterial >= materialCount) Damaged("subset material out of range");
            // Adding in 64 bits keeps a huge start or count from wrapping round and passing the
            // test. Faces are counted in triples of indices.
            if (uint64_t(subset.m_nFirstFace) + subset.m_nFaceCount > indexCount / 3)
                Damaged("subset faces out of range");
            if (uint64_t(subset.m_nFirstVertex) + subset.m_nVertexCount > vertexCount)
                Damaged("subset vertices out of range");
            // This total sizes the picking mesh, so it must equal the number of faces the subsets
            // draw.
            part->m_nFaceCount += subset.m_nFaceCount;
            subset.m_palette.resize(paletteSize);
            for (uint32_t& bone : subset.m_palette) bone = reader.U32();
        }
        // Covers the whole index block, including triangles that no subset refers to, because
        // octree leaves may name any triangle in it.
        for (uint32_t i = 0; i < indexCount; ++i)
            if (part->GetIndex(i) >= vertexCount) Damaged("index out of range");

        // Skinned parts store no centre points, and their GetSubsetCenter returns false.
        if (kind != MPK_SKINNED) {
            reader.Need(subsetCount, 12);
            part->m_subsetPoints.resize(subsetCount);
            for (D3DXVECTOR3& point : part->m_subsetPoints) {
                point.x = reader.F32();
                point.y = reader.F32();
                point.z = reader.F32();
            }
        }
        part->m_nBoneCount = reader.U32();
        if (kind == MPK_SKINNED) {
            auto* skinned = static_cast<CSkinnedMeshPart*>(part.get());
            uint32_t offsetCount = ReadCount(reader, 64);
            skinned->m_offsets.resize(offsetCount);
            for (D3DXMATRIX& m : skinned->m_offsets) reader.Floats(&m.m[0][0], 16);
            reader.Need(part->m_nBoneCount, 4);
            skinned->m_boneToOffset.resize(part->m_nBoneCount);
            for (uint32_t& entry : skinned->m_boneToOffset) {
                entry = reader.U32();
                // Each bone maps to an entry in the offset matrices, so the entry has to be a
                // valid position there.
                if (entry >= offsetCount) Damaged("bone offset out of range");
            }
            // Unused slots carry EMPTY_PALETTE_SLOT and are let through; other values must name
            // one of the part's bones.
            for (const MeshSubset& subset : part->m_subsets)
                for (uint32_t bone : subset.m_palette)
                    if (bone != EMPTY_PALETTE_SLOT && bone >= part->m_nBoneCount) Damaged("palette bone out of range");
            // Comes after the vertex format, stride and blocks are set on the part. A format that
            // cannot be blended rejects the whole mesh.
            if (!skinned->PrepareBlending()) Damaged("vertex format cannot be blended");
        } else if (kind == MPK_OCTREE) {
            // OctreeTriangle keeps its vertex indices in 16 bits, so wider ones would be cut.
            if (!sixteen) Damaged("octree part with 32-bit indices");
            auto* octree = static_cast<COctreeMeshPart*>(part.get());
            uint32_t leafCount = ReadCount(reader, 2);
            octree->m_leafTriangles.resize(leafCount);
            for (uint16_t& triangle : octree->m_leafTriangles) {
                triangle = reader.U16();
                if (triangle >= indexCount / 3) Damaged("leaf triangle out of range");
            }
            uint32_t nodeCount = ReadCount(reader, 64);
            octree->m_nodes.resize(nodeCount);
            for (OctreeNode& node : octree->m_nodes) {
                reader.Floats(&node.m_vBox[0].x, 3);
                reader.Floats(&node.m_vBox[1].x, 3);
                for (uint32_t& child : node.m_children) {
                    child = reader.U32();
                    if (child >= nodeCount) Damaged("octree child out of range");
                }
                node.m_nFirstLeaf = reader.U32();
                node.m_nLeafCount = reader.U32();
                // A node's leaves are a run within m_leafTriangles, so its end is checked as well
                // as its start.
                if (uint64_t(node.m_nFirstLeaf) + node.m_nLeafCount > leafCount) Damaged("octree leaf out of range");
            }
            // OctreeTriangle also stores the subset number in 16 bits, so 65536 subsets, numbered
            // up to 65535, are the most it can tell apart.
            if (subsetCount > 0x10000) Damaged("octree subset count");
        }

        part->m_materials = std::move(materials);
        // The material now belongs to the part, so if a later part proves damaged, the destructors
        // give these texture references back.
        for (MeshMaterial& material : part->m_materials) LoadMaterialTexture(material);
        // The limit of hardware blend matrices is never read from the device: any blending
        // part goes to software processing on hardware that transforms vertices itself.
        bool software = caps && caps->m_bHwTransformAndLight && caps->m_nMaxBlendMatrices < part->m_nInfluenceCount;
        // Without capabilities the flag is false. It is also false for a part with no influences,
        // since an unsigned limit cannot be below 0.
        part->CreateBuffers(software);
        parts.push_back(std::move(part));
    }
    m_parts = std::move(parts);
    // A failed mesh is stored as null, not left out, because Pick uses one index for both lists.
    for (const auto& part : m_parts) m_pickMeshes.push_back(MakePickMesh(*part));
}

// Meant to run once after a successful Parse, since a second call would append the same entries
// again. The pointers it stores stay valid until Clear. A listed subset is one that DrawOpaque
// passes over, so it has to be drawn through its reference.
void CMeshResource::Finish() {
    for (const auto& part : m_parts)
        for (uint32_t s = 0; s < part->m_subsets.size(); ++s)
            if (part->m_materials[part->m_subsets[s].m_nMaterial].m_nFlags & MMF_TRANSPARENT) {
                auto ref = std::make_unique<MeshSubsetRef>();
                ref->m_pPart = part.get();
                ref->m_nSubset = s;
                m_transparent.push_back(std::move(ref));
            }
    for (const auto& part : m_parts)
        for (MeshMaterial& material : part->m_materials) m_materialList.push_back(&material);
    for (const auto& part : m_parts) part->Prepare();
}

void CMeshResource::Draw(CHierarchyResource* hierarchy) {
    for (const auto& part : m_parts) part->DrawOpaque(hierarchy);
}

bool CMeshResource::UpdateVisibility() {
    bool any = false;
    // The call stands to the left of the || so that it runs for each part; the other way round,
    // the first visible part would stop the rest from being updated.
    for (const auto& part : m_parts) any = part->UpdateVisibility() || any;
    return any;
}

// Reports whether some part is hit, stopping at the first in part order, which need not be the
// nearest.
bool CMeshResource::Pick(int32_t x, int32_t y, CHierarchyResource* hierarchy, const D3DXMATRIX* extra) {
    uint32_t width = 0, height = 0;
    D3DXMATRIX view, projection;
    GetPickView(&width, &height, &view, &projection);
    if (width == 0 || height == 0) return false;
    // Maps pixels to the range -1 to 1: x = 600 on a width of 800 gives 0.5. Screen y grows
    // downwards, so ny is positive in the lower half, which is why its term is subtracted in the
    // direction below.
    float nx = 2.0f * x / width - 1;
    float ny = 2.0f * y / height - 1;
    for (size_t p = 0; p < m_parts.size(); ++p) {
        if (!m_pickMeshes[p]) continue;
        // Bones may have moved since the last pick, so the copy is posed afresh each time.
        if (m_parts[p]->m_nKind == MPK_SKINNED)
            PoseSkinnedPickCopy(static_cast<CSkinnedMeshPart&>(*m_parts[p]), hierarchy, m_pickMeshes[p]);
        D3DXMATRIX world = m_parts[p]->GetPickMatrix(hierarchy);
        D3DXMATRIX v = view, proj = projection;
        if (extra) {
            world = world * *extra;
            v = v * *extra;
            proj = proj * *extra;
        }
        D3DXMATRIX worldView = world * v, q;
        // The inverse carries the ray from camera space into the part's space, which leaves the
        // mesh vertices untouched. A matrix with no inverse, such as one with zero scale, or a
        // zero projection factor gives no usable ray, so the part is skipped.
        if (!plat::D3DXMatrixInverse(&q, nullptr, &worldView) || proj._11 == 0 || proj._22 == 0) continue;
        // The camera sits at the origin of its own space, so its place in the part's space is the
        // inverse's translation row.
        D3DXVECTOR3 origin(q._41, q._42, q._43);
        // In camera space the ray is (nx / _11, -ny / _22, 1); the inverse's first three rows turn
        // it into the part's axes. It is not normalised, which does not matter because just the
        // hit flag is used.
        D3DXVECTOR3 direction = D3DXVECTOR3(q._11, q._12, q._13) * (nx / proj._11) -
                                D3DXVECTOR3(q._21, q._22, q._23) * (ny / proj._22) + D3DXVECTOR3(q._31, q._32, q._33);
        bool hit = false;
        plat::D3DXIntersect(m_pickMeshes[p], &origin, &direction, &hit, nullptr, nullptr, nullptr, nullptr);
        if (hit) return true;
    }
    return false;
}

// User settings take precedence even when they hold no usable size; non-positive values become 0.
// The back buffer size is consulted when there are no settings, and with neither source both
// results are 0, which makes Pick return false.
void GetDisplaySize(uint32_t* width, uint32_t* height) {
    *width = *height = 0;
    if (CUserSettings* settings = CUserSettings::Instance()) {
        *width = settings->m_nScreenWidth > 0 ? static_cast<uint32_t>(settings->m_nScreenWidth) : 0;
        *height = settings->m_nScreenHeight > 0 ? static_cast<uint32_t>(settings->m_nScreenHeight) : 0;
    } else if (auto* renderSys = dynamic_cast<CRenderSysD3D*>(g_pRenderSys)) {
        *width = renderSys->GetPresentParameters().BackBufferWidth;
        *height = renderSys->GetPresentParameters().BackBufferHeight;
    }
}

// The matrices start as identities so that they are defined even without a renderer or device. The
// camera manager's matrices are preferred, with the device's current transforms as the fallback.
// The size is filled in either way.
void GetPickView(uint32_t* width, uint32_t* height, D3DXMATRIX* view, D3DXMATRIX* projection) {
    plat::D3DXMatrixIdentity(view);
    plat::D3DXMatrixIdentity(projection);
    GetDisplaySize(width, height);
    auto* renderSys = dynamic_cast<CRenderSysD3D*>(g_pRenderSys);
    if (!renderSys || !renderSys->GetDevice()) return;
    if (g_pCameraMgr) {
        *view = g_pCameraMgr->GetView();
        *projection = g_pCameraMgr->GetProjection();
        return;
    }
    renderSys->GetDevice()->GetTransform(plat::D3DTS_VIEW, view);
    renderSys->GetDevice()->GetTransform(plat::D3DTS_PROJECTION, projection);
}
