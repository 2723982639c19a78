// The love-house room's photo of its two residents: two avatar viewers posed from the house's
// photo record, drawn once into a 408 x 280 picture that the house's photo frame shows, kept as a
// copy in memory and written back after the device was lost.
#pragma once

#include <cstdint>
#include <vector>

#include "system/TextureMgr.h"

class CScene;
struct HousePhoto;

namespace plat {
class CD3DSurface;
}
namespace Ctl2D {
class CCtlAvtShow;
class CCtlLabel;
}  // namespace Ctl2D

namespace room_photo {

constexpr uint32_t kWidth = 408;
constexpr uint32_t kHeight = 280;
constexpr int kPoseGroup = 79;
constexpr int kViewMode = 10;

struct State {
    PicRecord picture;
    plat::CD3DSurface* surface = nullptr;      // the picture's first level
    plat::CD3DSurface* copySurface = nullptr;  // the system-memory copy it was read into
    std::vector<uint8_t> pixels;               // the copy's pixels, pitch x height bytes
    uint8_t done = 0;
    uint8_t lost = 0;  // the device was lost: the surface is given back until it is restored
    Ctl2D::CCtlAvtShow* viewers[2] = {};  // "Avt_Host", "Avt_Partner"
    Ctl2D::CCtlLabel* label = nullptr;    // "lbl_Avt_photo"
};

// The photo record keeps its 32-bit floats (offsets, turns, zoom) in integer slots, bit for bit.
float RecordFloat(int32_t bits);

// The two figures built from the photo record into the state's viewers, posed and turned.
void PoseFigures(State& state, const HousePhoto& photo);
// The render-target picture of that name with its first level as the surface (once).
void CreatePicture(State& state, const char* name);
// The photo's background picture drawn over the whole target.
void DrawBackground(uint32_t background);
// Once a frame: gives the surface back while the device is lost and writes the kept pixels back
// after it; true while the figures still wait to be drawn.
bool Step(State& state);
// Draws background and figures into the picture, hands it to the scene's photo frame, keeps the
// pixels and frees the viewers for other use.
void Render(State& state, uint32_t background, CScene* scene);
// One viewer's figure drawn where the viewer places it (offsets and two turns) at that size, into
// whatever target is set.
void DrawFigure(Ctl2D::CCtlAvtShow& viewer, float scale);
void Save(State& state);
void ResetViewers(State& state);
void Release(State& state);

}  // namespace room_photo
