// Notes every sprite operation the playfield makes, with its arguments, instead of drawing, and
// answers picture sizes from a table (64 x 32 for pictures it does not know).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "note/NotePlayfield.h"
#include "platform/timer/Timer.h"

// One record shape serves all seven operations; `op` tells which of the later fields carry
// meaning.
struct NoteQuadCall {
    enum Op { Quad, QuadColors, QuadTransformed, Strips, StripsFade, StripsSine, StripsWindow } op;
    float x, y;
    uint32_t picture;
    // The rectangle passed in, or the full picture size when the caller gave none.
    plat::RECT rect;
    uint32_t c0, c1, c2, c3;
    // True for QuadTransformed and Strips, and for StripsWindow only when it was given a matrix.
    // Read `m` only when this is set.
    bool hasMatrix;
    plat::D3DXMATRIX m;
    float a, b;  // fade from/to, window low/high, sine amplitude/phase
};

// Stands in for the drawing operations. A test fills `sizes` first, lets the playfield run, then
// reads `calls` or Of. Nothing here empties the record, so a test that wants only later operations
// clears `calls` itself.
class NoteQuadRecorder : public INoteQuadOps {
public:
    void Quad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour) override;
    void QuadColors(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1, uint32_t c2,
                    uint32_t c3) override;
    void QuadTransformed(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                         uint32_t c2, uint32_t c3, const plat::D3DXMATRIX& m) override;
    void Strips(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                uint32_t c2, uint32_t c3, const plat::D3DXMATRIX& m) override;
    void StripsFade(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour,
                    float from, float to) override;
    void StripsSine(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour,
                    float amplitude, float phase, float period) override;
    void StripsWindow(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour,
                      float low, float high, const plat::D3DXMATRIX* m) override;
    void PictureSize(uint32_t picture, int32_t* width, int32_t* height) override;
    // Only the latest value is kept. The switch adds no entry to `calls`, so its place among the
    // drawing operations cannot be read back.
    void SetOwnSize(bool on) override { ownSize = on; }

    // Calls of one picture, in order.
    std::vector<NoteQuadCall> Of(uint32_t picture) const;

    std::vector<NoteQuadCall> calls;
    // Picture to width and height. A change affects later calls only, because a missing rectangle
    // is resolved when the call is recorded.
    std::map<uint32_t, std::pair<int32_t, int32_t>> sizes;
    bool ownSize = false;

private:
    NoteQuadCall& Add(NoteQuadCall::Op op, float x, float y, uint32_t picture, const plat::RECT* rect);
};

// A local clock the test sets by hand.
class NoteTestClock {
public:
    explicit NoteTestClock(uint32_t start = 10000);
    // The clock keeps ownership, so the pointer must not be used after this object is gone.
    plat::ILocalTime* Get() { return m_local.get(); }
    void Set(uint32_t ms) { m_local->SetTime(ms); }
    uint32_t Now() const { return m_local->GetTime(); }

private:
    std::unique_ptr<plat::ILocalTime> m_local;
};
