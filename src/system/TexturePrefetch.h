// Pictures of a set decoded ahead on worker threads (built in TextureMgr.cpp): loading a set one
// file after another left the other cores idle while the start-up decoded its common pictures.
// The texture manager takes a prefetched texture when it is asked for that name, so handles are
// still given in the order the set asks for them and every table change stays on the asking thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTextureD3D;
class CTextureMgr;

// Loads `names` (as `CTextureMgr::Load` would, under `pack`) on a few worker threads and keeps
// each result until it is taken; names outside the game folder are left to the manager.
void PrefetchTextures(CTextureMgr& manager, const std::string& pack, const std::vector<std::string>& names,
                      uint32_t mipLevels, bool managed);

// What was prefetched for `key` with these settings, taken out of the store. `found` is false
// when nothing was; a null texture with `found` true is a picture that did not load.
std::unique_ptr<CTextureD3D> TakePrefetchedTexture(const CTextureMgr& manager, const std::string& key,
                                                   uint32_t mipLevels, bool managed, bool& found);

// Drops what nobody took (a set whose loading stopped early).
void DiscardPrefetchedTextures(const CTextureMgr& manager);
