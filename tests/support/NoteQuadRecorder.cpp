/*
 * Turns each sprite operation into a NoteQuadCall and answers picture sizes from a table. Every
 * drawing override goes through Add, which appends a call with the operation, position, picture
 * and rectangle, and then fills in its colours, matrix or parameters through the returned
 * reference. Strip counts and the sine period are not recorded.
 */
#include "NoteQuadRecorder.h"

NoteQuadCall& NoteQuadRecorder::Add(NoteQuadCall::Op op, float x, float y, uint32_t picture, const plat::RECT* rect) {
    // Empty braces clear the whole call, so a field the operation does not set reads as its zero
    // value, such as hasMatrix being false.
    NoteQuadCall call{};
    call.op = op;
    call.x = x, call.y = y;
    call.picture = picture;
    if (rect) {
        call.rect = *rect;
    } else {
        // No rectangle means the whole picture. It is resolved now, so a nonzero picture missing
        // from `sizes` is recorded as {0, 0, 64, 32}.
        int32_t w = 0, h = 0;
        PictureSize(picture, &w, &h);
        call.rect = {0, 0, w, h};
    }
    calls.push_back(call);
    // The reference points into the vector and holds only until the next push_back, which may move
    // the elements. The overrides finish with it before returning.
    return calls.back();
}

void NoteQuadRecorder::Quad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour) {
    NoteQuadCall& c = Add(NoteQuadCall::Quad, x, y, picture, rect);
    // A single colour fills all four fields, so tests can compare the same fields whichever
    // operation was used.
    c.c0 = c.c1 = c.c2 = c.c3 = colour;
}

void NoteQuadRecorder::QuadColors(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                                  uint32_t c2, uint32_t c3) {
    NoteQuadCall& c = Add(NoteQuadCall::QuadColors, x, y, picture, rect);
    c.c0 = c0, c.c1 = c1, c.c2 = c2, c.c3 = c3;
}

void NoteQuadRecorder::QuadTransformed(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0,
                                       uint32_t c1, uint32_t c2, uint32_t c3, const plat::D3DXMATRIX& m) {
    NoteQuadCall& c = Add(NoteQuadCall::QuadTransformed, x, y, picture, rect);
    c.c0 = c0, c.c1 = c1, c.c2 = c2, c.c3 = c3;
    c.hasMatrix = true, c.m = m;
}

void NoteQuadRecorder::Strips(uint32_t, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0,
                              uint32_t c1, uint32_t c2, uint32_t c3, const plat::D3DXMATRIX& m) {
    NoteQuadCall& c = Add(NoteQuadCall::Strips, x, y, picture, rect);
    c.c0 = c0, c.c1 = c1, c.c2 = c2, c.c3 = c3;
    c.hasMatrix = true, c.m = m;
}

void NoteQuadRecorder::StripsFade(uint32_t, float x, float y, uint32_t picture, const plat::RECT* rect,
                                  uint32_t colour, float from, float to) {
    NoteQuadCall& c = Add(NoteQuadCall::StripsFade, x, y, picture, rect);
    c.c0 = c.c1 = c.c2 = c.c3 = colour;
    c.a = from, c.b = to;
}

void NoteQuadRecorder::StripsSine(uint32_t, float x, float y, uint32_t picture, const plat::RECT* rect,
                                  uint32_t colour, float amplitude, float phase, float) {
    NoteQuadCall& c = Add(NoteQuadCall::StripsSine, x, y, picture, rect);
    c.c0 = c.c1 = c.c2 = c.c3 = colour;
    c.a = amplitude, c.b = phase;
}

void NoteQuadRecorder::StripsWindow(uint32_t, float x, float y, uint32_t picture, const plat::RECT* rect,
                                    uint32_t colour, float low, float high, const plat::D3DXMATRIX* m) {
    NoteQuadCall& c = Add(NoteQuadCall::StripsWindow, x, y, picture, rect);
    c.c0 = c.c1 = c.c2 = c.c3 = colour;
    c.a = low, c.b = high;
    // The matrix is optional for this operation; a null pointer leaves hasMatrix false.
    if (m) c.hasMatrix = true, c.m = *m;
}

void NoteQuadRecorder::PictureSize(uint32_t picture, int32_t* width, int32_t* height) {
    // A table entry wins, even for picture 0. Without one, picture 0 measures 0 x 0 and others get
    // the default size.
    auto it = sizes.find(picture);
    *width = it == sizes.end() ? (picture ? 64 : 0) : it->second.first;
    *height = it == sizes.end() ? (picture ? 32 : 0) : it->second.second;
}

// Returns copies, so the result stays valid when `calls` grows or is cleared.
std::vector<NoteQuadCall> NoteQuadRecorder::Of(uint32_t picture) const {
    std::vector<NoteQuadCall> out;
    for (const NoteQuadCall& c : calls)
        if (c.picture == picture) out.push_back(c);
    return out;
}

// The time is set during construction, so a test begins at a known value.
NoteTestClock::NoteTestClock(uint32_t start) : m_local(plat::CreateLocalTime()) { m_local->SetTime(start); }
