// How meshes obtain their textures: one small seam in front of the texture manager's loaders, so
// the mesh reader does not depend on how pictures are decoded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MeshTextureLoader {
    // A texture by its path; 0 when it cannot be loaded.
    std::function<uint32_t(const std::string& path)> load;
    // The frames of a ".an" list; returns the last frame's handle.
    std::function<uint32_t(const std::string& path, std::vector<uint32_t>* frames)> loadAnimation;
};

// Replaces the loader (an empty one gives every material no texture).
void SetMeshTextureLoader(MeshTextureLoader loader);
uint32_t LoadMeshTexture(const std::string& path);
uint32_t LoadMeshTextureAnimation(const std::string& path, std::vector<uint32_t>* frames);
// References go to the texture manager when there is one.
void AddMeshTextureRef(uint32_t picture);
void ReleaseMeshTexture(uint32_t picture);
