#include "AvatarWriter.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <mutex>
#include <utility>

#include "PictureWriter.h"
#include "scene/CompanionAvatars.h"

using plat::D3DXMATRIX;
using plat::D3DXQUATERNION;
using plat::D3DXVECTOR3;

namespace {

// How a bone's own axes lie in the figure's bind pose. Offsets in a bone's frame (the worn items'
// effects, the followers' holds) are given in the axes of a biped's bones, so the bones that carry
// them are turned that way; the others keep the figure's axes.
enum class BoneAxes {
    Figure,     // x to the figure's right, y up, z to its back
    BipedSpine  // x up the spine, y to the figure's right, z to its front
};

struct AvatarBoneSpec {
    const char* name;
    int parent;
    float x, y, z;  // where the bone sits from its parent's origin, in the figure's axes
    BoneAxes axes = BoneAxes::Figure;
};

const AvatarBoneSpec kAvatarBipedBones[] = {
    {"Bip01", -1, 0, 46, 0},          {"Bip01_Pelvis", 0, 0, 0, 0},       {"Bip01_Spine", 1, 0, 4, 0},
    {"Bip01_Spine1", 2, 0, 10, 0, BoneAxes::BipedSpine}, {"Bip01_Neck", 3, 0, 12, 0}, {"Bip01_Head", 4, 0, 3, 0},
    {"Bip01_L_Clavicle", 4, -2, -1, 0}, {"Bip01_L_UpperArm", 6, -5, 0, 0}, {"Bip01_L_Forearm", 7, 0, -12, 0},
    {"Bip01_L_Hand", 8, 0, -11, 0},   {"Bip01_R_Clavicle", 4, 2, -1, 0},  {"Bip01_R_UpperArm", 10, 5, 0, 0},
    {"Bip01_R_Forearm", 11, 0, -12, 0}, {"Bip01_R_Hand", 12, 0, -11, 0},  {"Bip01_L_Thigh", 1, -4.5f, -2, 0},
    {"Bip01_L_Calf", 14, 0, -20, 0},  {"Bip01_L_Foot", 15, 0, -20, 0},   {"Bip01_R_Thigh", 1, 4.5f, -2, 0},
    {"Bip01_R_Calf", 17, 0, -20, 0},  {"Bip01_R_Foot", 18, 0, -20, 0},
    // Finger bones last, so the bones the parts are skinned on keep their numbers; the dancers'
    // hand trails run from the finger tips to the hands.
    {"Bip01_L_Finger2", 9, 0, -3, 0}, {"Bip01_L_Finger21", 20, 0, -2, 0}, {"Bip01_R_Finger2", 13, 0, -3, 0},
    {"Bip01_R_Finger21", 22, 0, -2, 0},
};
enum AvatarBipedBone {
    BB_ROOT, BB_PELVIS, BB_SPINE, BB_SPINE1, BB_NECK, BB_HEAD, BB_L_CLAVICLE, BB_L_UPPERARM, BB_L_FOREARM, BB_L_HAND,
    BB_R_CLAVICLE, BB_R_UPPERARM, BB_R_FOREARM, BB_R_HAND, BB_L_THIGH, BB_L_CALF, BB_L_FOOT, BB_R_THIGH, BB_R_CALF, BB_R_FOOT,
};

const AvatarBoneSpec kAvatarWingsBones[] = {{"Bip01", -1, 0, 0, 0}, {"wing_L", 0, -2, 0, 0}, {"wing_R", 0, 2, 0, 0}};

const AvatarBoneSpec kAvatarPetBones[] = {
    {"Bip01", -1, 0, 12, 0},     {"Bip01_Pelvis", 0, 0, 0, 4}, {"Bip01_Spine", 0, 0, 0, -4},
    {"Bip01_Head", 2, 0, 3, -5}, {"Bip01_L_Thigh", 1, -3, -2, 0}, {"Bip01_R_Thigh", 1, 3, -2, 0},
    {"Bip01_L_UpperArm", 2, -3, -2, 0}, {"Bip01_R_UpperArm", 2, 3, -2, 0}, {"Bip01_Tail", 1, 0, 1, 2},
};

// The bone's axes as rows in the figure's axes (row-vector convention).
D3DXMATRIX BoneAxesMatrix(BoneAxes axes) {
    D3DXMATRIX m;
    plat::D3DXMatrixIdentity(&m);
    if (axes == BoneAxes::BipedSpine) {
        m._11 = 0, m._12 = 1, m._13 = 0;
        m._21 = 1, m._22 = 0, m._23 = 0;
        m._31 = 0, m._32 = 0, m._33 = -1;
    }
    return m;
}

// The matrix keeps the figure's axes (its upper 3 x 3 part is the identity).
bool KeepsFigureAxes(const D3DXMATRIX& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

// A bone's local matrix: its axes against its parent's, and its place in the parent's axes.
template <size_t N>
std::vector<HrcBone> BuildAvatarSkeleton(const AvatarBoneSpec (&specs)[N], float scale) {
    std::vector<HrcBone> bones(N);
    for (size_t k = 0; k < N; ++k) {
        const D3DXMATRIX axes = BoneAxesMatrix(specs[k].axes);
        D3DXMATRIX parentAxes;
        plat::D3DXMatrixIdentity(&parentAxes);
        if (specs[k].parent >= 0) parentAxes = BoneAxesMatrix(specs[static_cast<size_t>(specs[k].parent)].axes);
        D3DXMATRIX toParent;
        plat::D3DXMatrixTranspose(&toParent, &parentAxes);
        D3DXVECTOR3 at(specs[k].x * scale, specs[k].y * scale, specs[k].z * scale);
        plat::D3DXVec3TransformNormal(&at, &at, &toParent);
        bones[k].local = axes * toParent;
        bones[k].local._41 = at.x;
        bones[k].local._42 = at.y;
        bones[k].local._43 = at.z;
        bones[k].name = specs[k].name;
    }
    // Children in list order: a parent's first child, then each child's next sibling.
    for (size_t k = N; k-- > 1;) {
        HrcBone& parent = bones[static_cast<size_t>(specs[k].parent)];
        bones[k].nextSibling = parent.firstChild;
        parent.firstChild = static_cast<uint32_t>(k);
    }
    return bones;
}

// Each bone's parent, -1 for the root.
std::vector<int> AvatarBoneParents(const std::vector<HrcBone>& bones) {
    std::vector<int> parents(bones.size(), -1);
    for (uint32_t bone = 0; bone < bones.size(); ++bone)
        for (uint32_t child = bones[bone].firstChild; child != 0; child = bones[child].nextSibling)
            parents[child] = static_cast<int>(bone);
    return parents;
}

// Each bone's matrix in the bind pose: the local matrices multiplied from the root.
std::vector<D3DXMATRIX> AvatarBindMatrices(const std::vector<HrcBone>& bones) {
    std::vector<D3DXMATRIX> world(bones.size());
    std::vector<uint32_t> pending{0};
    world[0] = bones[0].local;
    while (!pending.empty()) {
        uint32_t bone = pending.back();
        pending.pop_back();
        for (uint32_t child = bones[bone].firstChild; child != 0; child = bones[child].nextSibling) {
            world[child] = bones[child].local * world[bone];
            pending.push_back(child);
        }
    }
    return world;
}

// Where each bone sits in the bind pose.
std::vector<D3DXVECTOR3> AvatarBindPositions(const std::vector<HrcBone>& bones) {
    std::vector<D3DXVECTOR3> at;
    for (const D3DXMATRIX& m : AvatarBindMatrices(bones)) at.emplace_back(m._41, m._42, m._43);
    return at;
}

// A box skinned wholly on one bone; `front` maps the whole texture onto its -z side only (a face
// looking at the camera) and a corner of it onto the other sides.
struct AvatarBox {
    uint32_t bone;
    D3DXVECTOR3 center, half;
    bool front = false;
};

constexpr uint32_t kAvatarSkinnedFvf = 0x8 | 0x1000 | 0x10 | 0x100;  // XYZB2 | LASTBETA_UBYTE4 | NORMAL | TEX1

MshPart AvatarBoxesPart(const std::vector<HrcBone>& skeleton, const std::vector<AvatarBox>& boxes, const std::string& texture) {
    MshPart part;
    part.kind = 0;
    part.fvf = kAvatarSkinnedFvf;
    part.stride = 40;
    part.influences = 2;
    std::vector<uint32_t> palette;
    for (const AvatarBox& box : boxes) {
        bool known = false;
        for (uint32_t bone : palette) known = known || bone == box.bone;
        if (!known) palette.push_back(box.bone);
    }
    // The six sides by the way they face.
    const D3DXVECTOR3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    D3DXVECTOR3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const AvatarBox& box : boxes) {
        uint32_t slot = 0;
        while (palette[slot] != box.bone) ++slot;
        for (int side = 0; side < 6; ++side) {
            const D3DXVECTOR3& n = normals[side];
            // Two axes across the side, chosen so the corners wind the same way on every side.
            D3DXVECTOR3 u = std::fabs(n.y) > 0 ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
            D3DXVECTOR3 v;
            plat::D3DXVec3Cross(&v, &n, &u);
            const uint32_t base = static_cast<uint32_t>(part.vertexWords.size() / 10);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            const bool full = !box.front || side == 0;
            for (const auto& c : corners) {
                D3DXVECTOR3 p = box.center + D3DXVECTOR3(n.x * box.half.x, n.y * box.half.y, n.z * box.half.z) +
                                D3DXVECTOR3(u.x * box.half.x, u.y * box.half.y, u.z * box.half.z) * c[0] +
                                D3DXVECTOR3(v.x * box.half.x, v.y * box.half.y, v.z * box.half.z) * c[1];
                low = D3DXVECTOR3(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
                high = D3DXVECTOR3(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
                const float tu = full ? (c[1] + 1) / 2 : 0.05f, tv = full ? (1 - c[0]) / 2 : 0.05f;
                for (float f : {p.x, p.y, p.z, 1.0f}) part.vertexWords.push_back(FloatWord(f));
                part.vertexWords.push_back(slot);
                for (float f : {n.x, n.y, n.z, tu, tv}) part.vertexWords.push_back(FloatWord(f));
            }
            part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
    }
    part.bounds[0] = low;
    part.bounds[1] = high;
    part.materials.resize(1);
    part.materials[0].texture = texture;
    part.materials[0].material.Diffuse = {1, 1, 1, 1};
    part.materials[0].material.Ambient = {1, 1, 1, 1};
    const uint32_t vertices = static_cast<uint32_t>(part.vertexWords.size() / 10);
    part.subsets = {{0, 0, static_cast<uint32_t>(part.indices.size() / 3), 0, vertices, palette}};
    part.boneCount = static_cast<uint32_t>(skeleton.size());
    const std::vector<D3DXMATRIX> bind = AvatarBindMatrices(skeleton);
    for (uint32_t b = 0; b < skeleton.size(); ++b) {
        D3DXMATRIX offset;
        if (KeepsFigureAxes(bind[b]))
            plat::D3DXMatrixTranslation(&offset, -bind[b]._41, -bind[b]._42, -bind[b]._43);
        else
            plat::D3DXMatrixInverse(&offset, nullptr, &bind[b]);
        part.offsets.push_back(offset);
        part.boneToOffset.push_back(b);
    }
    return part;
}

// One bone swinging about an axis: bias + amplitude x sin(turns x 2 pi t / duration + phase).
struct AvatarSwing {
    uint32_t bone;
    D3DXVECTOR3 axis;
    float amplitude, phase, bias = 0, turns = 1;
};

// Every bone gets a track: its bind translation, turned by the swings that name it. Swing axes
// are the figure's; a bone whose own axes are turned (or whose parent's are) takes the swing
// between its axes and its parent's, so it moves as it would with the figure's axes.
std::string AvatarSwingMotion(const std::vector<HrcBone>& skeleton, const std::vector<AvatarSwing>& swings, float duration,
                        float bob = 0) {
    const int keys = 16;
    const std::vector<D3DXMATRIX> bind = AvatarBindMatrices(skeleton);
    const std::vector<int> parents = AvatarBoneParents(skeleton);
    std::vector<MotTrack> tracks;
    for (uint32_t bone = 0; bone < skeleton.size(); ++bone) {
        MotTrack track;
        track.bone = bone;
        const D3DXMATRIX& local = skeleton[bone].local;
        D3DXMATRIX axes = bind[bone], toParent;
        axes._41 = axes._42 = axes._43 = 0;
        plat::D3DXMatrixIdentity(&toParent);
        if (parents[bone] >= 0) {
            plat::D3DXMatrixTranspose(&toParent, &bind[static_cast<size_t>(parents[bone])]);
            toParent._14 = toParent._24 = toParent._34 = 0;
        }
        const bool turned = !KeepsFigureAxes(axes) || !KeepsFigureAxes(toParent);
        for (int k = 0; k <= keys; ++k) {
            const float t = duration * static_cast<float>(k) / keys;
            const float cycle = 2 * plat::D3DX_PI * t / duration;
            D3DXQUATERNION rotation(0, 0, 0, 1);
            for (const AvatarSwing& swing : swings) {
                if (swing.bone != bone) continue;
                D3DXQUATERNION step;
                plat::D3DXQuaternionRotationAxis(
                    &step, &swing.axis, swing.bias + swing.amplitude * std::sin(swing.turns * cycle + swing.phase));
                plat::D3DXQuaternionMultiply(&rotation, &rotation, &step);
            }
            if (turned) {
                D3DXMATRIX swung;
                plat::D3DXMatrixRotationQuaternion(&swung, &rotation);
                const D3DXMATRIX between = axes * swung * toParent;
                plat::D3DXQuaternionRotationMatrix(&rotation, &between);
                // The same side of the sphere as the key before, so the keys blend the short way.
                if (!track.rotations.empty()) {
                    const D3DXQUATERNION& last = track.rotations.back().value;
                    if (rotation.x * last.x + rotation.y * last.y + rotation.z * last.z - rotation.w * last.w < 0)
                        rotation = D3DXQUATERNION(-rotation.x, -rotation.y, -rotation.z, -rotation.w);
                }
            }
            rotation.w = -rotation.w;
            track.rotations.push_back({rotation, t});
            const float lift = bone == 0 ? bob * std::sin(2 * cycle) : 0.0f;
            track.translations.push_back({D3DXVECTOR3(local._41, local._42 + lift, local._43), t});
        }
        tracks.push_back(track);
    }
    return WriteMotionFile(tracks, duration);
}

const D3DXVECTOR3 kAvatarAxisX(1, 0, 0), kAvatarAxisY(0, 1, 0), kAvatarAxisZ(0, 0, 1);

std::string AvatarDds(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    DdsOptions options;
    options.format = plat::D3DFMT_A8R8G8B8;
    return EncodeDds(pixels, width, height, options);
}

// A 16 x 16 face: skin with eyes open (0), half shut (1) or shut (2), and a mouth.
std::string AvatarFaceTexture(uint32_t skin, int lids) {
    std::vector<uint32_t> pixels = SolidPixels(16, 16, skin);
    auto put = [&](uint32_t x, uint32_t y, uint32_t c) { pixels[y * 16 + x] = c; };
    const uint32_t eye = 0xFF201810;
    for (uint32_t x : {4u, 5u, 10u, 11u}) {
        if (lids == 0) put(x, 6, eye);
        if (lids <= 1) put(x, 7, eye);
        put(x, 8, lids == 2 ? eye : pixels[8 * 16 + x]);
    }
    for (uint32_t x = 6; x < 10; ++x) put(x, 12, 0xFFC04040);
    return AvatarDds(16, 16, pixels);
}

std::string AvatarSolid(uint32_t argb) { return AvatarDds(8, 8, SolidPixels(8, 8, argb)); }

// A colour a little darker for each skin tone.
uint32_t AvatarToned(uint32_t argb, int tone) {
    uint32_t out = argb & 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        uint32_t c = (argb >> shift) & 0xFF;
        out |= (c - c * static_cast<uint32_t>(tone) / 8) << shift;
    }
    return out;
}

const uint32_t kAvatarSkin = 0xFFF0C8A0, kAvatarCoat = 0xFFD03040, kAvatarPants = 0xFF3050B0;

// The biped's bone table is laid out large; the dancers stand about 65 (woman) and 70 (man) units
// tall on their feet, with the face near 60, the size the avatar views and room cameras frame.
constexpr float kAvatarBodyScale = 0.75f;
constexpr float kAvatarManScale = kAvatarBodyScale * 1.08f;
float AvatarGenderScale(bool male) { return male ? kAvatarManScale : kAvatarBodyScale; }
// The shop figures' and the pet child's size against the dancers'.
constexpr float kAvatarShopScale = 0.72f * kAvatarBodyScale;
constexpr float kBabyScale = 0.6f * kAvatarBodyScale;

// Followers hang on their wearer's pelvis (wings) or upper spine (tail) through a fixed turn and
// offset made for a biped's bone axes. The upper spine has them, so the tail is laid out in the
// figure's own axes: its root is where the hold puts the point 10.5 below the upper spine and 3.75
// behind it. The pelvis keeps the figure's axes, so the wings' root undoes the hold's offset and
// their pieces are laid out turned the other way, spread across the back (the root 7.5 above the
// pelvis, 3.75 behind). The pieces below the roots are sized by kAvatarBodyScale.
const AvatarBoneSpec kAvatarFollowerWingsBones[] = {{"Bip01", -1, -7.5f, 35, 7.25f}, {"wing_L", 0, 0, -1.5f, 0},
                                                    {"wing_R", 0, 0, 1.5f, 0}};
const AvatarBoneSpec kAvatarTailBones[] = {{"Bip01", -1, 0, 36.411f, 2.658f}};
// The item views' stand: one bone.
const AvatarBoneSpec kAvatarStandBones[] = {{"Bip01", -1, -10.5f, 46.911f, -4.842f}};
const AvatarBoneSpec kAvatarOrnamentBones[] = {{"Bip01", -1, 0, 0, 0}};
const AvatarBoneSpec kAvatarAngelBones[] = {{"Bip01", -1, 0, 8, 0}, {"wing_L", 0, -3, 2, 2}, {"wing_R", 0, 3, 2, 2}};

}  // namespace

std::vector<HrcBone> AvatarSkeleton(bool male) { return BuildAvatarSkeleton(kAvatarBipedBones, AvatarGenderScale(male)); }

std::string AvatarPartFile(int slot, bool male) {
    static const char* const kMen[AVATAR_DEMO_PARTS] = {"900001_man_face.msh",  "900002_man_hair.msh",
                                                        "900003_man_coat.msh",  "900004_man_pants.msh",
                                                        "900005_man_hand.msh",  "900006_man_shoes.msh"};
    static const char* const kWomen[AVATAR_DEMO_PARTS] = {"900007_woman_face.msh", "900008_woman_hair.msh",
                                                          "900009_woman_coat.msh", "900010_woman_pants.msh",
                                                          "900011_woman_hand.msh", "900012_woman_shoes.msh"};
    return (male ? kMen : kWomen)[slot];
}

std::string AvatarMallCoatFile(int index, bool male) {
    char name[32];
    std::snprintf(name, sizeof name, "shop%02d_%s_coat.msh", index + 2, male ? "man" : "woman");
    return name;
}

std::string AvatarOnePieceFile(bool male) { return male ? "shop10_man_one.msh" : "shop10_woman_one.msh"; }

std::string AvatarPartMesh(int slot, bool male) { return AvatarPartMeshScaled(slot, male, AvatarGenderScale(male)); }

std::string AvatarPartMeshScaled(int slot, bool male, float s, const std::string& ownTexture) {
    const std::vector<HrcBone> skeleton = BuildAvatarSkeleton(kAvatarBipedBones, s);
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    auto box = [&](uint32_t bone, float dx, float dy, float dz, float hx, float hy, float hz, bool front = false) {
        return AvatarBox{bone, at[bone] + D3DXVECTOR3(dx, dy, dz) * s, D3DXVECTOR3(hx, hy, hz) * s, front};
    };
    auto both = [&](uint32_t left, uint32_t right, float dy, float hx, float hy, float hz) {
        return std::vector<AvatarBox>{box(left, 0, dy, 0, hx, hy, hz), box(right, 0, dy, 0, hx, hy, hz)};
    };
    auto join = [](std::vector<AvatarBox> a, const std::vector<AvatarBox>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<AvatarBox> boxes;
    std::string texture;
    switch (slot) {
        case 0:
            boxes = {box(BB_HEAD, 0, 5, 0, 4.5f, 5.5f, 4.5f, true)};
            texture = male ? "900001_man_face.dds" : "W_Basic_face.dds";
            break;
        case 1:
            // The cap reaches a little past the face, so its front never shares the face's plane.
            boxes = {box(BB_HEAD, 0, 10, 0.3f, 5, 1.5f, 5), box(BB_HEAD, 0, 6, 4, 5, 4.5f, 1)};
            texture = male ? "900002_man_hair.dds" : "900008_woman_hair.dds";
            break;
        case 2:
            boxes = join(join({box(BB_SPINE1, 0, 2, 0, 6.5f, 9, 3.5f)}, both(BB_L_UPPERARM, BB_R_UPPERARM, -6, 2, 6, 2)),
                         both(BB_L_FOREARM, BB_R_FOREARM, -5.5f, 1.7f, 5.5f, 1.7f));
            texture = male ? "M_Basic_Coat.dds" : "W_Basic_Coat2.dds";
            break;
        case 3:
            boxes = join(join({box(BB_PELVIS, 0, 1, 0, 6.5f, 4, 3.5f)}, both(BB_L_THIGH, BB_R_THIGH, -10, 2.8f, 10, 2.8f)),
                         both(BB_L_CALF, BB_R_CALF, -9, 2.3f, 9, 2.3f));
            texture = male ? "M_Basic_Pants.dds" : "W_Basic_Pants.dds";
            break;
        case 50:
            // A one-piece: the upper garment's boxes and the lower's, as it empties the lower slot.
            boxes = join(join(join({box(BB_SPINE1, 0, 2, 0, 6.5f, 9, 3.5f)}, both(BB_L_UPPERARM, BB_R_UPPERARM, -6, 2, 6, 2)),
                              both(BB_L_FOREARM, BB_R_FOREARM, -5.5f, 1.7f, 5.5f, 1.7f)),
                         join(join({box(BB_PELVIS, 0, 1, 0, 6.5f, 4, 3.5f)}, both(BB_L_THIGH, BB_R_THIGH, -10, 2.8f, 10, 2.8f)),
                              both(BB_L_CALF, BB_R_CALF, -9, 2.3f, 9, 2.3f)));
            texture = male ? "M_Basic_Coat.dds" : "W_Basic_Coat2.dds";
            break;
        case 4:
            boxes = both(BB_L_HAND, BB_R_HAND, -2, 1.5f, 2, 1.5f);
            texture = male ? "M_Basic_Coat.dds" : "W_Basic_Coat2.dds";
            break;
        default:
            boxes = {box(BB_L_FOOT, 0, -2, -1.5f, 2.5f, 2, 4), box(BB_R_FOOT, 0, -2, -1.5f, 2.5f, 2, 4)};
            texture = male ? "900006_man_shoes.dds" : "900012_woman_shoes.dds";
            break;
    }
    return WriteMeshFile({AvatarBoxesPart(skeleton, boxes, ownTexture.empty() ? texture : ownTexture)});
}

namespace {

// A box of an item's part on the wearer's body: its bone, and its centre offset and half sizes in
// body units.
struct BodyItemBox {
    uint32_t bone;
    float dx, dy, dz, hx, hy, hz;
};

std::string BodyItemMesh(bool male, std::initializer_list<BodyItemBox> boxes, const std::string& texture) {
    const float s = AvatarGenderScale(male);
    const std::vector<HrcBone> skeleton = BuildAvatarSkeleton(kAvatarBipedBones, s);
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    std::vector<AvatarBox> placed;
    for (const BodyItemBox& b : boxes)
        placed.push_back(AvatarBox{b.bone, at[b.bone] + D3DXVECTOR3(b.dx, b.dy, b.dz) * s, D3DXVECTOR3(b.hx, b.hy, b.hz) * s});
    return WriteMeshFile({AvatarBoxesPart(skeleton, placed, texture)});
}

}  // namespace

std::string FollowerItemPartMesh(bool tail, bool male) {
    // Where the follower hangs: the tail's root on the back of the hips, the wings spread flat
    // across the back.
    if (tail) return BodyItemMesh(male, {{BB_PELVIS, 0, -0.6f, 4.0f, 1, 1, 0.5f}}, "900008_woman_hair.dds");
    return BodyItemMesh(male, {{BB_SPINE1, -8.5f, -3.5f, 4.6f, 7.5f, 7.5f, 0.5f}, {BB_SPINE1, 8.5f, -3.5f, 4.6f, 7.5f, 7.5f, 0.5f}},
                        "wings.dds");
}

std::string EffectItemPartMesh(bool bangle, bool male) {
    // A ring round the right wrist, or the plate on the back that the wings' glow hangs from.
    if (bangle) return BodyItemMesh(male, {{BB_R_HAND, 0, 0.4f, 0, 1.9f, 0.5f, 1.9f}}, "wings.dds");
    return BodyItemMesh(male, {{BB_SPINE1, 0, 3, 3.9f, 4, 4, 0.5f}}, "wings.dds");
}

namespace {

// The moves on any biped skeleton; `body` sizes the bob of the root.
std::string BipedMotion(const std::vector<HrcBone>& skeleton, AvatarMove move, float body) {
    // Arms hang from the shoulders; z turns them sideways, x forwards and back.
    switch (move) {
        case AvatarMove::Idle:
            return AvatarSwingMotion(skeleton,
                               {{BB_SPINE, kAvatarAxisZ, 0.04f, 0}, {BB_HEAD, kAvatarAxisY, 0.15f, 1}, {BB_L_UPPERARM, kAvatarAxisZ, 0.05f, 0, -0.15f},
                                {BB_R_UPPERARM, kAvatarAxisZ, 0.05f, 0, 0.15f}},
                               60, 0.3f * body);
        case AvatarMove::Walk:
            return AvatarSwingMotion(skeleton,
                               {{BB_L_THIGH, kAvatarAxisX, 0.5f, 0}, {BB_R_THIGH, kAvatarAxisX, 0.5f, plat::D3DX_PI},
                                {BB_L_CALF, kAvatarAxisX, 0.3f, -1.2f, -0.3f}, {BB_R_CALF, kAvatarAxisX, 0.3f, plat::D3DX_PI - 1.2f, -0.3f},
                                {BB_L_UPPERARM, kAvatarAxisX, 0.4f, plat::D3DX_PI, 0}, {BB_R_UPPERARM, kAvatarAxisX, 0.4f, 0}},
                               30, 0.8f * body);
        case AvatarMove::Dance:
            return AvatarSwingMotion(skeleton,
                               {{BB_PELVIS, kAvatarAxisY, 0.4f, 0}, {BB_SPINE, kAvatarAxisZ, 0.15f, 0, 0, 2},
                                {BB_L_UPPERARM, kAvatarAxisZ, 0.6f, 0, -1.6f, 2}, {BB_R_UPPERARM, kAvatarAxisZ, 0.6f, 0, 1.6f, 2},
                                {BB_L_FOREARM, kAvatarAxisZ, 0.5f, 1, -0.5f, 2}, {BB_R_FOREARM, kAvatarAxisZ, 0.5f, 1, 0.5f, 2},
                                {BB_L_THIGH, kAvatarAxisZ, 0.15f, 0, -0.1f, 2}, {BB_R_THIGH, kAvatarAxisZ, 0.15f, 0, 0.1f, 2}},
                               60, 1.5f * body);
        case AvatarMove::Wave:
            return AvatarSwingMotion(skeleton,
                               {{BB_R_UPPERARM, kAvatarAxisZ, 0.1f, 0, 2.6f}, {BB_R_FOREARM, kAvatarAxisZ, 0.5f, 0, 0, 3},
                                {BB_HEAD, kAvatarAxisZ, 0.1f, 0}},
                               45);
        case AvatarMove::Win:
            return AvatarSwingMotion(skeleton,
                               {{BB_L_UPPERARM, kAvatarAxisZ, 0.2f, 0, -2.7f, 2}, {BB_R_UPPERARM, kAvatarAxisZ, 0.2f, 0, 2.7f, 2},
                                {BB_HEAD, kAvatarAxisX, 0.1f, 0, -0.2f}},
                               30, 2 * body);
        case AvatarMove::Lose:
            return AvatarSwingMotion(skeleton,
                               {{BB_SPINE, kAvatarAxisX, 0.05f, 0, 0.35f}, {BB_HEAD, kAvatarAxisX, 0.05f, 0, 0.5f},
                                {BB_L_UPPERARM, kAvatarAxisZ, 0.02f, 0, -0.05f}, {BB_R_UPPERARM, kAvatarAxisZ, 0.02f, 0, 0.05f}},
                               60);
        case AvatarMove::Sit:
            // Thighs forward, calves down, hands on the knees, a slow breath in the spine.
            return AvatarSwingMotion(skeleton,
                               {{BB_L_THIGH, kAvatarAxisX, 0.01f, 0, -1.4f}, {BB_R_THIGH, kAvatarAxisX, 0.01f, 0, -1.4f},
                                {BB_L_CALF, kAvatarAxisX, 0.01f, 0, 1.4f}, {BB_R_CALF, kAvatarAxisX, 0.01f, 0, 1.4f},
                                {BB_L_UPPERARM, kAvatarAxisX, 0.02f, 0, -0.5f}, {BB_R_UPPERARM, kAvatarAxisX, 0.02f, 0, -0.5f},
                                {BB_SPINE, kAvatarAxisX, 0.03f, 0}},
                               60);
    }
    return {};
}

}  // namespace

// Made once a process for each move: the fixtures of many tests ask for the same ones.
std::string AvatarMotion(AvatarMove move, bool male) {
    static std::mutex madeLock;
    static std::map<std::pair<AvatarMove, bool>, std::string> made;
    std::lock_guard<std::mutex> guard(madeLock);
    auto [motion, fresh] = made.try_emplace({move, male});
    if (fresh) motion->second = BipedMotion(AvatarSkeleton(male), move, kAvatarBodyScale);
    return motion->second;
}

std::vector<HrcBone> WingsSkeleton() { return BuildAvatarSkeleton(kAvatarWingsBones, 1); }

std::string WingsMesh() {
    const std::vector<HrcBone> skeleton = WingsSkeleton();
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    return WriteMeshFile({AvatarBoxesPart(skeleton,
                                    {AvatarBox{1, at[1] + D3DXVECTOR3(-8, 4, 0), D3DXVECTOR3(8, 10, 0.5f)},
                                     AvatarBox{2, at[2] + D3DXVECTOR3(8, 4, 0), D3DXVECTOR3(8, 10, 0.5f)}},
                                    "wings.dds")});
}

std::string WingsMotion() {
    return AvatarSwingMotion(WingsSkeleton(), {{1, kAvatarAxisY, 0.5f, 0, -0.3f, 2}, {2, kAvatarAxisY, 0.5f, 0, 0.3f, 2}}, 30);
}

std::vector<HrcBone> PetSkeleton() { return BuildAvatarSkeleton(kAvatarPetBones, 1); }

namespace {

// The four-legged figure at a size, in the texture given.
std::string PetBodyMesh(float s, const std::string& texture) {
    const std::vector<HrcBone> skeleton = BuildAvatarSkeleton(kAvatarPetBones, s);
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    auto box = [&](uint32_t bone, D3DXVECTOR3 d, D3DXVECTOR3 half, bool front = false) {
        return AvatarBox{bone, at[bone] + d * s, half * s, front};
    };
    const D3DXVECTOR3 leg(0, -4.5f, 0), legHalf(1.2f, 4.5f, 1.2f);
    return WriteMeshFile({AvatarBoxesPart(skeleton,
                                    {box(0, {0, 0, 0}, {4, 3.5f, 7}), box(3, {0, 1, -2}, {3.5f, 3.5f, 3.5f}, true),
                                     box(4, leg, legHalf), box(5, leg, legHalf), box(6, leg, legHalf),
                                     box(7, leg, legHalf), box(8, {0, 1, 3}, {0.8f, 0.8f, 3})},
                                    texture)});
}

std::string PetMoveMotion(PetMove move, float s) {
    const std::vector<HrcBone> skeleton = BuildAvatarSkeleton(kAvatarPetBones, s);
    switch (move) {
        case PetMove::Wait: return AvatarSwingMotion(skeleton, {{8, kAvatarAxisY, 0.5f, 0, 0, 2}, {3, kAvatarAxisY, 0.2f, 0}}, 60, 0.2f * s);
        case PetMove::Walk:
        case PetMove::Run: {
            const float a = move == PetMove::Run ? 0.7f : 0.4f;
            return AvatarSwingMotion(skeleton,
                               {{4, kAvatarAxisX, a, 0}, {7, kAvatarAxisX, a, 0}, {5, kAvatarAxisX, a, plat::D3DX_PI},
                                {6, kAvatarAxisX, a, plat::D3DX_PI}, {8, kAvatarAxisY, 0.4f, 0, 0, 2}},
                               move == PetMove::Run ? 15.0f : 30.0f, a * s);
        }
        case PetMove::Win: return AvatarSwingMotion(skeleton, {{8, kAvatarAxisY, 0.8f, 0, 0, 4}, {3, kAvatarAxisX, 0.3f, 0, 0, 2}}, 30, 3 * s);
        case PetMove::Lose: return AvatarSwingMotion(skeleton, {{3, kAvatarAxisX, 0.05f, 0, 0.5f}, {8, kAvatarAxisX, 0.05f, 0, 0.6f}}, 60);
    }
    return {};
}

}  // namespace

std::string PetMesh() { return PetBodyMesh(1, "1000000_laoshu.dds"); }

std::string PetMotion(PetMove move) { return PetMoveMotion(move, 1); }

std::vector<PackEntry> PropPackFiles() {
    return {{"Daoju\\daoju.hrc", WriteHierarchyFile(BuildAvatarSkeleton(kAvatarStandBones, 1))}};
}

namespace {

std::vector<PackEntry> MakeAvatarPackFiles() {
    std::vector<PackEntry> files;
    auto add = [&](const std::string& name, const std::string& bytes) { files.push_back({"Avatar\\" + name, bytes}); };
    add("male.hrc", WriteHierarchyFile(AvatarSkeleton(true)));
    add("female.hrc", WriteHierarchyFile(AvatarSkeleton(false)));
    for (bool male : {true, false})
        for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) add(AvatarPartFile(slot, male), AvatarPartMesh(slot, male));
    add("wings.hrc", WriteHierarchyFile(WingsSkeleton()));
    add("wings.msh", WingsMesh());
    // The avatar views' shop figures: smaller, so the views' part placements frame the parts.
    for (const char* name : {"wshop0001.hrc", "wshop0002.hrc"})
        add(name, WriteHierarchyFile(BuildAvatarSkeleton(kAvatarBipedBones, kAvatarShopScale)));
    for (const char* name : {"mshop0001.hrc", "mshop0002.hrc", "mshop0003.hrc"})
        add(name, WriteHierarchyFile(BuildAvatarSkeleton(kAvatarBipedBones, kAvatarShopScale * 1.08f)));
    // Follower items: wings 21089 (man) and 21090 (woman), tail 7006.
    for (const char* stem : {"021089_man_chibang_g", "021090_woman_chibang_g"}) {
        add(std::string(stem) + ".hrc", WriteHierarchyFile(FollowerWingsSkeleton()));
        add(std::string(stem) + ".msh", FollowerWingsMesh());
    }
    add("007006_man_tail_g.hrc", WriteHierarchyFile(BuildAvatarSkeleton(kAvatarTailBones, 1)));
    add("007006_man_tail_g.msh", TailMesh());
    // What the dress table puts on the wearer's own skeleton for those items.
    add("021089_man_chibang.msh", FollowerItemPartMesh(false, true));
    add("021090_woman_chibang.msh", FollowerItemPartMesh(false, false));
    add("007006_man_tail.msh", FollowerItemPartMesh(true, true));
    // The effect-carrying wings (15100, 15120) and trail bangles (102050, 102046).
    add("015100_man_chibang.msh", EffectItemPartMesh(false, true));
    add("015120_woman_chibang.msh", EffectItemPartMesh(false, false));
    add("102050_man_Bangle.msh", EffectItemPartMesh(true, true));
    add("102046_woman_Bangle.msh", EffectItemPartMesh(true, false));
    add("wings.dds", AvatarSolid(0xC0E0F0FF));
    // A made-up face (dress row 10006): the man's face mesh, with its five own textures in rosy
    // tones; the worn one goes over the mesh's texture.
    add("010006_man_face_huan.msh", AvatarPartMesh(0, true));
    for (int k = 0; k < 5; ++k)
        add("010006_man_face_huan" + std::to_string(k) + ".dds", AvatarFaceTexture(0xFFF0A0B0u - uint32_t(k) * 0x00100800u, 0));
    // The shop's clothes (the dress table's "shop01_" items) in their own colours on the dancers'
    // parts, so a player who changes into them keeps a whole body.
    static constexpr struct {
        const char* part;
        int slot;
        uint32_t colour;
    } kShopClothes[] = {{"hair", 1, 0xFFE0B040}, {"coat", 2, 0xFF30A060}, {"pant", 3, 0xFFE8E8E8}, {"shoes", 5, 0xFFB02020}};
    for (bool male : {true, false})
        for (const auto& c : kShopClothes) {
            const std::string stem = std::string("shop01_") + (male ? "man_" : "woman_") + c.part;
            add(stem + ".msh", AvatarPartMeshScaled(c.slot, male, AvatarGenderScale(male), stem + ".dds"));
            add(stem + ".dds", AvatarSolid(c.colour));
        }
    static constexpr uint32_t kMallCoatColours[AVATAR_MALL_COATS] = {0xFFD04040, 0xFF40A0D0, 0xFFE0C020, 0xFF8040C0,
                                                                     0xFF20B080, 0xFFF08030, 0xFFE060A0, 0xFF506070};
    for (bool male : {true, false})
        for (int n = 0; n < AVATAR_MALL_COATS; ++n) {
            const std::string mesh = AvatarMallCoatFile(n, male);
            const std::string texture = mesh.substr(0, mesh.size() - 4) + ".dds";
            add(mesh, AvatarPartMeshScaled(2, male, AvatarGenderScale(male), texture));
            add(texture, AvatarSolid(kMallCoatColours[n]));
        }
    for (bool male : {true, false}) {
        const std::string mesh = AvatarOnePieceFile(male);
        const std::string texture = mesh.substr(0, mesh.size() - 4) + ".dds";
        add(mesh, AvatarPartMeshScaled(50, male, AvatarGenderScale(male), texture));
        add(texture, AvatarSolid(0xFFF06080));
    }
    add("900002_man_hair.dds", AvatarSolid(0xFF202020));
    add("900008_woman_hair.dds", AvatarSolid(0xFF603018));
    add("900006_man_shoes.dds", AvatarSolid(0xFF303030));
    add("900012_woman_shoes.dds", AvatarSolid(0xFFF0F0F0));
    for (int tone = 0; tone <= 4; ++tone) {
        const std::string t = tone ? "_" + std::to_string(tone) : "";
        const std::string digit = std::to_string(tone);
        const uint32_t skin = AvatarToned(kAvatarSkin, tone);
        // Tone 0 names are the meshes' own textures; the man's face has its item's name there.
        add(tone ? "M_Basic_face" + t + ".dds" : "900001_man_face.dds", AvatarFaceTexture(skin, 0));
        add("M_Basic_Coat" + t + ".dds", AvatarSolid(AvatarToned(kAvatarCoat, tone)));
        add("M_Basic_Pants" + t + ".dds", AvatarSolid(AvatarToned(kAvatarPants, tone)));
        add("W_Basic_face" + t + ".dds", AvatarFaceTexture(skin, 0));
        add("W_Basic_Coat2" + t + ".dds", AvatarSolid(AvatarToned(kAvatarCoat, tone)));
        add("W_Basic_Pants" + t + ".dds", AvatarSolid(AvatarToned(kAvatarPants, tone)));
        add("W_Basic_Pants2" + t + ".dds", AvatarSolid(AvatarToned(kAvatarPants, tone)));
        if (tone == 0) {
            add("W_Basic_Coat2 .dds", AvatarSolid(kAvatarCoat));
            add("M_Basic_face.dds", AvatarFaceTexture(skin, 0));
        }
        for (const char* g : {"M", "W"}) {
            add(std::string(g) + "_Blink_" + digit + "_0.dds", AvatarFaceTexture(skin, 1));
            add(std::string(g) + "_Blink_" + digit + "_1.dds", AvatarFaceTexture(skin, 2));
        }
    }
    return files;
}

}  // namespace

// Made once a process: every test's world asks for the same files.
std::vector<PackEntry> AvatarPackFiles() {
    static const std::vector<PackEntry> files = MakeAvatarPackFiles();
    return files;
}

namespace {

std::vector<PackEntry> MakeMotionPackFiles() {
    struct Row {
        const char* man;
        const char* woman;
        AvatarMove move;
    };
    // Idle (groups 0, 3, 21), walk (6, 29), dance (1, 26), emote (36), win (5) and lose (4).
    const Row rows[] = {
        {"mrest0067", "wrest0056", AvatarMove::Idle},    {"mrest0002_01", "wrest0011", AvatarMove::Idle},
        {"mrest0002_02", "wrest0013", AvatarMove::Idle}, {"mrest0082", "wrest0072", AvatarMove::Idle},
        {"mwalk0001", "wwalk0001", AvatarMove::Walk},    {"mwalk0002", "wwalk0002", AvatarMove::Walk},
        {"mrest0036", "wrest0026", AvatarMove::Dance},   {"gui_nan", "gui_nv", AvatarMove::Wave},
        {"mwin0001", "wwin0002", AvatarMove::Win},       {"mrest0004", "wlost0003", AvatarMove::Lose},
    };
    std::vector<PackEntry> files;
    for (const Row& row : rows) {
        files.push_back({std::string("Motion\\") + row.man + ".mot", AvatarMotion(row.move, true)});
        files.push_back({std::string("Motion\\") + row.woman + ".mot", AvatarMotion(row.move, false)});
    }
    // Both genders dance the same routine file.
    files.push_back({"Motion\\dance0001_fox.mot", AvatarMotion(AvatarMove::Dance, false)});
    files.push_back({"Motion\\wings.mot", WingsMotion()});
    for (const char* name : {"021089_man_chibang.mot", "021090_woman_chibang.mot"})
        files.push_back({std::string("Motion\\") + name, AvatarFollowerMotion(false)});
    files.push_back({"Motion\\007006_man_tail_g.mot", AvatarFollowerMotion(true)});
    return files;
}

}  // namespace

// Made once a process: every test's world asks for the same files.
std::vector<PackEntry> MotionPackFiles() {
    static const std::vector<PackEntry> files = MakeMotionPackFiles();
    return files;
}


std::vector<HrcBone> FollowerWingsSkeleton() { return BuildAvatarSkeleton(kAvatarFollowerWingsBones, 1); }

std::string FollowerWingsMesh() {
    const std::vector<HrcBone> skeleton = FollowerWingsSkeleton();
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    const float s = kAvatarBodyScale;
    return WriteMeshFile({AvatarBoxesPart(skeleton,
                                          {AvatarBox{1, at[1] + D3DXVECTOR3(-4, -8, 0) * s, D3DXVECTOR3(10, 8, 0.5f) * s},
                                           AvatarBox{2, at[2] + D3DXVECTOR3(-4, 8, 0) * s, D3DXVECTOR3(10, 8, 0.5f) * s}},
                                          "wings.dds")});
}

std::string FollowerWingsMotion() {
    return AvatarSwingMotion(FollowerWingsSkeleton(), {{1, kAvatarAxisX, 0.3f, 0, 0, 2}, {2, kAvatarAxisX, 0.3f, 0, 0, 2}}, 30);
}

std::string TailMesh() {
    const std::vector<HrcBone> skeleton = BuildAvatarSkeleton(kAvatarTailBones, 1);
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    return WriteMeshFile(
        {AvatarBoxesPart(skeleton, {AvatarBox{0, at[0] + D3DXVECTOR3(0, -3, 4) * kAvatarBodyScale,
                                              D3DXVECTOR3(0.8f, 0.8f, 4) * kAvatarBodyScale}},
                         "900008_woman_hair.dds")});
}

namespace {

std::string AvatarTailMotion() {
    return AvatarSwingMotion(BuildAvatarSkeleton(kAvatarTailBones, 1), {{0, kAvatarAxisZ, -0.2f, 0}}, 40);
}

// The cat girl of the evolving pets: a small biped figure that grows at each stage, with cat ears.
constexpr float kCatGirlScales[3] = {0.42f * kAvatarBodyScale, 0.5f * kAvatarBodyScale, 0.58f * kAvatarBodyScale};

std::vector<HrcBone> CatGirlSkeleton(int stage) { return BuildAvatarSkeleton(kAvatarBipedBones, kCatGirlScales[stage - 1]); }

enum class CatGirlPart { Ears, Face, Coat, Hands, Shoes };

std::string CatGirlMesh(CatGirlPart part, int stage, const std::string& texture) {
    const float s = kCatGirlScales[stage - 1];
    const std::vector<HrcBone> skeleton = CatGirlSkeleton(stage);
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    auto box = [&](uint32_t bone, float dx, float dy, float dz, float hx, float hy, float hz, bool front = false) {
        return AvatarBox{bone, at[bone] + D3DXVECTOR3(dx, dy, dz) * s, D3DXVECTOR3(hx, hy, hz) * s, front};
    };
    std::vector<AvatarBox> boxes;
    switch (part) {
        case CatGirlPart::Ears:
            boxes = {box(BB_HEAD, 0, 10, 0.3f, 5, 1.5f, 5), box(BB_HEAD, 0, 5, 4, 5, 6, 1),
                     box(BB_HEAD, -3.5f, 13.5f, 0, 1.3f, 2.5f, 1), box(BB_HEAD, 3.5f, 13.5f, 0, 1.3f, 2.5f, 1)};
            break;
        case CatGirlPart::Face: boxes = {box(BB_HEAD, 0, 5, 0, 4.5f, 5.5f, 4.5f, true)}; break;
        case CatGirlPart::Coat:
            // The coat is the whole dress: body, sleeves, a wide skirt and the legs below it.
            boxes = {box(BB_SPINE1, 0, 2, 0, 6, 9, 3.5f),        box(BB_L_UPPERARM, 0, -6, 0, 1.8f, 6, 1.8f),
                     box(BB_R_UPPERARM, 0, -6, 0, 1.8f, 6, 1.8f), box(BB_L_FOREARM, 0, -5.5f, 0, 1.5f, 5.5f, 1.5f),
                     box(BB_R_FOREARM, 0, -5.5f, 0, 1.5f, 5.5f, 1.5f), box(BB_PELVIS, 0, -3, 0, 9, 7, 6),
                     box(BB_L_THIGH, 0, -12, 0, 2.2f, 10, 2.2f), box(BB_R_THIGH, 0, -12, 0, 2.2f, 10, 2.2f),
                     box(BB_L_CALF, 0, -9, 0, 2, 9, 2),          box(BB_R_CALF, 0, -9, 0, 2, 9, 2)};
            break;
        case CatGirlPart::Hands: boxes = {box(BB_L_HAND, 0, -2, 0, 1.5f, 2, 1.5f), box(BB_R_HAND, 0, -2, 0, 1.5f, 2, 1.5f)}; break;
        case CatGirlPart::Shoes:
            boxes = {box(BB_L_FOOT, 0, -2, -1.5f, 2.5f, 2, 4), box(BB_R_FOOT, 0, -2, -1.5f, 2.5f, 2, 4)};
            break;
    }
    return WriteMeshFile({AvatarBoxesPart(skeleton, boxes, texture)});
}

// The cat girl (kind 1000122, motion prefix "003") at each stage: her figure, parts and the two
// dresses of the demo wardrobe, the waits her viewer plays and the motions the motion page shows.
void AddCatGirlFiles(std::vector<PackEntry>& files) {
    struct Piece {
        const char* stem;
        CatGirlPart part;
        const char* texture;
    };
    static const Piece kPieces[] = {{"1051001_maonv_headear_", CatGirlPart::Ears, "maonv_hair.dds"},
                                    {"1051002_maonv_face_", CatGirlPart::Face, "maonv_face.dds"},
                                    {"1051003_maonv_coat_", CatGirlPart::Coat, "maonv_coat.dds"},
                                    {"1051004_maonv_hand_", CatGirlPart::Hands, "maonv_face.dds"},
                                    {"1051005_maonv_shoes_", CatGirlPart::Shoes, "maonv_shoes.dds"},
                                    {"1051050_maonv_coat_", CatGirlPart::Coat, "maonv_dress.dds"},
                                    {"1052001_maonv_coat_", CatGirlPart::Coat, "maonv_oldress.dds"}};
    for (int stage = 1; stage <= 3; ++stage) {
        const std::string level = std::to_string(stage);
        files.push_back({"PetAvatar\\maonv_bone_" + level + ".hrc", WriteHierarchyFile(CatGirlSkeleton(stage))});
        for (const Piece& piece : kPieces)
            files.push_back({std::string("PetAvatar\\") + piece.stem + level + ".msh", CatGirlMesh(piece.part, stage, piece.texture)});
        const std::vector<HrcBone> skeleton = CatGirlSkeleton(stage);
        const float body = kCatGirlScales[stage - 1];
        const std::pair<std::string, AvatarMove> moves[] = {
            {"003_" + level + "_wait", AvatarMove::Idle},  {"003_" + level + "_person", AvatarMove::Idle},
            {"003_" + level + "_mo_001", AvatarMove::Win}, {"003_" + level + "_mo_002", AvatarMove::Win},
            {"003_" + level + "_mo_006", AvatarMove::Wave}, {"003_" + level + "_mo_008_w", AvatarMove::Dance},
            {"003_" + level + "_mo_009_w", AvatarMove::Lose}};
        for (const auto& [name, move] : moves)
            files.push_back({"petmotion\\" + name + ".mot", BipedMotion(skeleton, move, body)});
    }
    files.push_back({"petmotion\\003_1_Game_mo_open_w.mot", BipedMotion(CatGirlSkeleton(1), AvatarMove::Dance, kCatGirlScales[0])});
    files.push_back({"PetAvatar\\maonv_face.dds", AvatarFaceTexture(0xFFF8D8C0, 0)});
    files.push_back({"PetAvatar\\maonv_hair.dds", AvatarSolid(0xFF402060)});
    files.push_back({"PetAvatar\\maonv_coat.dds", AvatarSolid(0xFF302838)});
    files.push_back({"PetAvatar\\maonv_shoes.dds", AvatarSolid(0xFFA02040)});
    files.push_back({"PetAvatar\\maonv_dress.dds", AvatarSolid(0xFFF070B0)});
    files.push_back({"PetAvatar\\maonv_oldress.dds", AvatarSolid(0xFF8090A0)});
}

// The monster pet 1000145: a small four-legged figure in a stage-1 body, and its wait.
void AddMonsterPetFiles(std::vector<PackEntry>& files) {
    constexpr float kMonsterScale = 0.4f;
    files.push_back({"PetAvatar\\1000145_aijiaotuo_one_1.hrc", WriteHierarchyFile(BuildAvatarSkeleton(kAvatarPetBones, kMonsterScale))});
    files.push_back({"PetAvatar\\1051036_aijiaotuo_one_1.msh", PetBodyMesh(kMonsterScale, "aijiaotuo.dds")});
    files.push_back({"PetAvatar\\aijiaotuo.dds", AvatarSolid(0xFFD8A860)});
    files.push_back({"petmotion\\1000145_wait.mot", PetMoveMotion(PetMove::Wait, kMonsterScale)});
    // The codex's other kinds: the crab and the piglet in bodies of their own colour, the rest in
    // the first one's.
    const std::string skeleton = WriteHierarchyFile(BuildAvatarSkeleton(kAvatarPetBones, kMonsterScale));
    const std::string wait = PetMoveMotion(PetMove::Wait, kMonsterScale);
    for (int32_t kind = 1000146; kind <= 1000167; ++kind) {
        files.push_back({"PetAvatar\\" + PetSkeletonFile(kind, 1), skeleton});
        files.push_back({"petmotion\\" + std::to_string(kind) + "_wait.mot", wait});
    }
    files.push_back({"PetAvatar\\1051037_shitoupangxie_one_1.msh", PetBodyMesh(kMonsterScale, "shitoupangxie.dds")});
    files.push_back({"PetAvatar\\shitoupangxie.dds", AvatarSolid(0xFFC04030)});
    files.push_back({"PetAvatar\\1051038_xiaozhu_one_1.msh", PetBodyMesh(kMonsterScale, "xiaozhu.dds")});
    files.push_back({"PetAvatar\\xiaozhu.dds", AvatarSolid(0xFFF0A0B0)});
}

std::string PetFaceMesh() {
    const std::vector<HrcBone> skeleton = PetSkeleton();
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    return WriteMeshFile({AvatarBoxesPart(
        skeleton, {AvatarBox{3, at[3] + D3DXVECTOR3(0, 1.5f, -5.6f), D3DXVECTOR3(2.5f, 1, 0.2f)}}, "petface.dds")});
}

std::string PetOrnamentMesh() {
    const std::vector<HrcBone> skeleton = BuildAvatarSkeleton(kAvatarOrnamentBones, 1);
    return WriteMeshFile({AvatarBoxesPart(skeleton, {AvatarBox{0, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2.5f, 1.5f, 2.5f)}},
                                          "petorn.dds")});
}

std::string AngelMesh() {
    const std::vector<HrcBone> skeleton = BuildAvatarSkeleton(kAvatarAngelBones, 1);
    const std::vector<D3DXVECTOR3> at = AvatarBindPositions(skeleton);
    return WriteMeshFile({AvatarBoxesPart(skeleton,
                                          {AvatarBox{0, at[0], D3DXVECTOR3(3, 4, 3), true},
                                           AvatarBox{1, at[1] + D3DXVECTOR3(-4, 2, 0), D3DXVECTOR3(4, 5, 0.4f)},
                                           AvatarBox{2, at[2] + D3DXVECTOR3(4, 2, 0), D3DXVECTOR3(4, 5, 0.4f)}},
                                          "jingling.dds")});
}

// The textures the generated part meshes name, for a pack of their own.
void AddAvatarPartTextures(std::vector<PackEntry>& files, const std::string& folder) {
    const uint32_t skin = kAvatarSkin;
    files.push_back({folder + "900001_man_face.dds", AvatarFaceTexture(skin, 0)});
    files.push_back({folder + "W_Basic_face.dds", AvatarFaceTexture(skin, 0)});
    for (const char* name : {"M_Basic_Coat.dds", "W_Basic_Coat2.dds"})
        files.push_back({folder + name, AvatarSolid(kAvatarCoat)});
    for (const char* name : {"M_Basic_Pants.dds", "W_Basic_Pants.dds"})
        files.push_back({folder + name, AvatarSolid(kAvatarPants)});
    files.push_back({folder + "900002_man_hair.dds", AvatarSolid(0xFF202020)});
    files.push_back({folder + "900008_woman_hair.dds", AvatarSolid(0xFF603018)});
    files.push_back({folder + "900006_man_shoes.dds", AvatarSolid(0xFF303030)});
    files.push_back({folder + "900012_woman_shoes.dds", AvatarSolid(0xFFF0F0F0)});
}

}  // namespace

std::string AvatarFollowerMotion(bool tail) { return tail ? AvatarTailMotion() : FollowerWingsMotion(); }

namespace {

std::vector<PackEntry> MakeCompanionPackFiles() {
    std::vector<PackEntry> files;
    // The girl of the pet children: a small figure in the dancers' parts.
    const std::string baby = "Baby\\BabyAvatar\\";
    files.push_back({baby + "1100001_baobaowoman.hrc", WriteHierarchyFile(BuildAvatarSkeleton(kAvatarBipedBones, kBabyScale))});
    const std::pair<const char*, int> babyParts[] = {{"1110006_baobaowoman_face.msh", 0}, {"1110009_baobaowoman_hair.msh", 1},
                                                     {"1110011_baobaowoman_coat.msh", 2}, {"1110008_baobaowoman_hand.msh", 4},
                                                     {"1110010_baobaowoman_shoes.msh", 5}, {"1110007_baobaowoman_pant.msh", 3}};
    for (const auto& [name, slot] : babyParts) files.push_back({baby + name, AvatarPartMeshScaled(slot, false, kBabyScale)});
    AddAvatarPartTextures(files, baby);
    // A zodiac angel.
    const std::string angel = "Baby\\ZodiacAngel\\Avatar\\";
    files.push_back({angel + "1051102_jingling_one_1.hrc", WriteHierarchyFile(BuildAvatarSkeleton(kAvatarAngelBones, 1))});
    files.push_back({angel + "1051102_jingling_one_1.msh", AngelMesh()});
    files.push_back({angel + "jingling.dds", AvatarSolid(0xFFF0D040)});
    // Stars wear the dancers' parts under their own names.
    const std::string star = "DodozStarAvatar\\";
    files.push_back({star + "male.hrc", WriteHierarchyFile(AvatarSkeleton(true))});
    files.push_back({star + "female.hrc", WriteHierarchyFile(AvatarSkeleton(false))});
    // The skeleton the item viewers build a star costume's figure on.
    files.push_back({star + "1130002_manstar_hair.hrc", WriteHierarchyFile(AvatarSkeleton(true))});
    // The five parts of the agency's stars, then the mall's second hair, coat and pant.
    static const char* const kStarParts[8] = {"face", "hair", "coat", "pant", "shoes", "hair", "coat", "pant"};
    static const int kStarSlots[8] = {0, 1, 2, 3, 5, 1, 2, 3};
    // The mall's pieces have colours of their own.
    static const char* const kStarTextures[8] = {"", "", "", "", "", "star_hair2.dds", "star_coat2.dds", "star_pant2.dds"};
    for (int part = 0; part < 8; ++part) {
        const std::string man = part == 0 ? "_man_" : "_manstar_", woman = part == 0 ? "_woman_" : "_womanstar_";
        for (bool male : {true, false})
            files.push_back({star + std::to_string((male ? 1130001 : 1130101) + part) + (male ? man : woman) +
                                 kStarParts[part] + ".msh",
                             AvatarPartMeshScaled(kStarSlots[part], male, AvatarGenderScale(male), kStarTextures[part])});
    }
    files.push_back({star + "star_hair2.dds", AvatarSolid(0xFFE0B040)});
    files.push_back({star + "star_coat2.dds", AvatarSolid(0xFFF0C020)});
    files.push_back({star + "star_pant2.dds", AvatarSolid(0xFFF0F0F0)});
    AddAvatarPartTextures(files, star);
    // The star agency's first four customers (one of every level in the demo): one coat-like body
    // part each, on the men's and the women's skeletons in turn.
    const std::string customer = "customeravatar\\";
    for (int n = 0; n < 4; ++n) {
        const std::string stem = customer + "02267" + std::to_string(n) + "_star";
        files.push_back({stem + ".hrc", WriteHierarchyFile(AvatarSkeleton(n % 2 == 0))});
        files.push_back({stem + ".msh", AvatarPartMesh(2, n % 2 == 0)});
    }
    AddAvatarPartTextures(files, customer);
    return files;
}

}  // namespace

// Made once a process: every test's world asks for the same files.
std::vector<PackEntry> CompanionPackFiles() {
    static const std::vector<PackEntry> files = MakeCompanionPackFiles();
    return files;
}

namespace {

std::vector<PackEntry> MakePetPackFiles() {
    std::vector<PackEntry> files = {
        {"PetAvatar\\1000000_laoshu.hrc", WriteHierarchyFile(PetSkeleton())},
        {"PetAvatar\\1000000_laoshu.msh", PetMesh()},
        {"PetAvatar\\1000000_laoshu.dds", AvatarSolid(0xFFA0A0A8)},
    };
    const std::pair<const char*, PetMove> motions[] = {
        {"pwait001_all", PetMove::Wait},    {"pwait002_all", PetMove::Wait},   {"pwait001_laoshu", PetMove::Wait},
        {"pwalk001_all", PetMove::Walk},    {"pwalk001_laoshu", PetMove::Walk}, {"prun001_all", PetMove::Run},
        {"plose001_all", PetMove::Lose},    {"pwin001_all", PetMove::Win},     {"pshop001_laoshu", PetMove::Win},
        {"pshop002_laoshu", PetMove::Wait},
    };
    for (const auto& [name, move] : motions)
        files.push_back({std::string("petmotion\\") + name + ".mot", PetMotion(move)});
    // The plain pets' figure, its body and face parts, and a head ornament.
    files.push_back({"PetAvatar\\chongwu.hrc", WriteHierarchyFile(PetSkeleton())});
    // The plain figure the wardrobe's and the worn slots' viewers dress a piece on.
    files.push_back({"PetAvatar\\chongwu_shop.hrc", WriteHierarchyFile(PetSkeleton())});
    files.push_back({"PetAvatar\\1020001_xiaomao_coat.msh", PetMesh()});
    files.push_back({"PetAvatar\\1010001_xiaomao_face.msh", PetFaceMesh()});
    files.push_back({"PetAvatar\\petface.dds", AvatarSolid(0xFF201810)});
    files.push_back({"PetAvatar\\1030000_all_headear.hrc", WriteHierarchyFile(BuildAvatarSkeleton(kAvatarOrnamentBones, 1))});
    files.push_back({"PetAvatar\\1030001_xiaomao_headear.msh", PetOrnamentMesh()});
    files.push_back({"PetAvatar\\petorn.dds", AvatarSolid(0xFFE02060)});
    AddCatGirlFiles(files);
    AddMonsterPetFiles(files);
    // The catalogue names the levelled pets' first-level motions.
    files.push_back({"petmotion.txt",
                     "1000120 001_1_wait.mot\r\n1000120 001_1_run.mot\r\n1000121 002_1_wait.mot\r\n"
                     "1000121 002_1_Game_pe_win_m.mot\r\n"});
    return files;
}

}  // namespace

// Made once a process: every test's world asks for the same files.
std::vector<PackEntry> PetPackFiles() {
    static const std::vector<PackEntry> files = MakePetPackFiles();
    return files;
}
