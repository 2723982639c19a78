// How models and effects obtain their textures: the texture manager's loaders (one mip level,
// managed pool), or a loader a test installs in front of them.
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

// Replaces the loader; an empty one goes back to the texture manager.
void SetMeshTextureLoader(MeshTextureLoader loader);
uint32_t LoadMeshTexture(const std::string& path);
uint32_t LoadMeshTextureAnimation(const std::string& path, std::vector<uint32_t>* frames);
// References go to the texture manager when there is one.
void AddMeshTextureRef(uint32_t picture);
void ReleaseMeshTexture(uint32_t picture);
