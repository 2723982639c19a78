// The portraits of a room's six play seats: every frame each seated character is drawn alone, head
// and shoulders, into a picture of its own (99 x 80) that the seat's portrait control shows. The
// pictures' surfaces are given up while the device is lost and taken again once it is back. The
// waiting room and both contest rooms draw them.
#pragma once

#include <array>
#include <cstdint>

#include "system/TextureMgr.h"

class CAvatar;

namespace plat {
class CD3DSurface;
}  // namespace plat

namespace Ctl2D {
class CCtlStatic;
}  // namespace Ctl2D

class CSeatPortraits {
public:
    static constexpr int SEATS = 6;
    static constexpr uint32_t WIDTH = 99, HEIGHT = 80;
    using Bodies = std::array<CAvatar*, SEATS>;
    using Views = std::array<Ctl2D::CCtlStatic*, SEATS>;

    CSeatPortraits() = default;
    ~CSeatPortraits() { Release(); }
    CSeatPortraits(const CSeatPortraits&) = delete;
    CSeatPortraits& operator=(const CSeatPortraits&) = delete;

    // The pictures "Surface<first + seat>" and their surfaces; nothing without a render system.
    void Create(int firstNumber);
    // Surfaces and pictures given back.
    void Release();
    // Once a frame: a lost device takes the surfaces back (and is restored when it can be);
    // otherwise the portraits are drawn. True when they were drawn.
    bool Step(const Bodies& bodies, const Views& views);
    // Draws each seat's body into its picture and shows it on the seat's view; a seat without a
    // body hides its view. False when there is nothing to draw into.
    bool Render(const Bodies& bodies, const Views& views);

    const PicRecord& Frame(int seat) const { return m_frames[static_cast<size_t>(seat % SEATS)]; }
    int HeldSurfaces() const;
    bool IsReacquirePending() const { return m_bReacquire != 0; }
    // After a display switch: the surfaces go back and are fetched again before the next drawing.
    void Reacquire() {
        ReleaseSurfaces();
        m_bReacquire = 1;
    }

private:
    void Acquire();
    void ReleaseSurfaces();

    std::array<PicRecord, SEATS> m_frames{};
    std::array<plat::CD3DSurface*, SEATS> m_surfaces{};
    plat::CD3DSurface* m_pMainTarget = nullptr;
    uint8_t m_bReacquire = 1;
};
