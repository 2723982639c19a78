// Writes bone hierarchies (".hrc"), motions (".mot"), meshes (".msh"), camera paths (".cdt") and
// camera lists field by field, little-endian, as the client reads them. Used by the test fixtures
// and the demo-folder maker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "platform/d3dx/D3DX.h"

struct HrcBone {
    plat::D3DXMATRIX local;
    uint32_t firstChild = 0;
    uint32_t nextSibling = 0;
    std::string name;
};

std::string WriteHierarchyFile(const std::vector<HrcBone>& bones);

template <class T>
struct TimedKey {
    T value;
    float time;
};

struct MotTrack {
    uint32_t bone = 0;
    std::vector<TimedKey<plat::D3DXMATRIX>> matrices;
    // Stored as the file holds them: the inverse of the bone's rotation.
    std::vector<TimedKey<plat::D3DXQUATERNION>> rotations;
    std::vector<TimedKey<plat::D3DXVECTOR3>> scales;
    std::vector<TimedKey<plat::D3DXVECTOR3>> translations;
};

std::string WriteMotionFile(const std::vector<MotTrack>& tracks, float duration);

// The bits of a float, for vertex blocks written as 32-bit words.
uint32_t FloatWord(float value);

struct MshMaterial {
    plat::D3DMATERIAL9 material;
    std::string texture;
    uint32_t flags = 0;
};

struct MshSubset {
    uint32_t material = 0, firstFace = 0, faceCount = 0, firstVertex = 0, vertexCount = 0;
    std::vector<uint32_t> palette;  // every subset of a part has the same number of slots
};

struct MshOctreeNode {
    plat::D3DXVECTOR3 low, high;
    uint32_t children[8] = {};
    uint32_t firstLeaf = 0, leafCount = 0;
};

struct MshPart {
    uint32_t fvf = 0x002;  // XYZ
    bool index16 = true;
    std::vector<uint32_t> indices;
    uint32_t stride = 12;
    std::vector<uint32_t> vertexWords;  // stride / 4 words per vertex
    plat::D3DXVECTOR3 bounds[2];
    std::vector<MshMaterial> materials;
    uint32_t kind = 1;  // 0 skinned, 1 rigid, 2 octree
    uint32_t influences = 0;
    std::vector<MshSubset> subsets;
    std::vector<plat::D3DXVECTOR3> points;  // kinds 1 and 2: one per subset
    uint32_t boneCount = 0;
    std::vector<plat::D3DXMATRIX> offsets;  // kind 0
    std::vector<uint32_t> boneToOffset;     // kind 0: boneCount entries
    std::vector<uint16_t> leafTriangles;    // kind 2
    std::vector<MshOctreeNode> nodes;       // kind 2
};

std::string WriteMeshFile(const std::vector<MshPart>& parts);

// A camera path (".cdt"). Version 2 has no eye-fixed byte and no duration of its own; the key
// lists hold one key where their channel is fixed.
struct CdtPath {
    int version = 4;
    uint32_t duration = 1000;
    bool eyeFixed = false;
    bool atFixed = false;
    uint32_t keyCount = 0;
    std::vector<plat::D3DXVECTOR3> eyes, ups, ats;
};
std::string WriteCameraPathFile(const CdtPath& path);
// A camera list: the count, then each "name.cdt:mode" with its terminator.
std::string WriteCameraListFile(const std::vector<std::string>& descriptions);
