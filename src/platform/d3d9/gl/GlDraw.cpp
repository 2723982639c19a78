// Drawing: vertices of any flexible format are read into plain arrays (pre-transformed ones
// turned into clip space, blended ones skinned on the CPU, texture coordinates run through the
// stage's texture matrix) and drawn from client memory.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/gl/GlBackend.h"
#include "platform/d3d9/gl/LeakScope.h"

namespace plat::gl {

namespace {

// Byte offsets of the parts of one vertex, measured from its start; -1 marks a normal or diffuse
// colour the format lacks. Entries of tex from texCount onwards stay 0 and mean nothing, so check
// an index against texCount first.
struct FvfLayout {
    uint32_t betas = 0;  // floats after x, y, z
    bool rhw = false;
    int32_t normal = -1, diffuse = -1;
    uint32_t texCount = 0;
    int32_t tex[8] = {};
};

// Walks the format in the fixed order Direct3D 9 stores it, moving "at" past each part present.
// Position, normal, diffuse and one two-float texture set give normal = 12, diffuse = 24, tex[0] =
// 28. Point size and specular are stepped over without being recorded, as later offsets depend on
// their size.
FvfLayout LayoutOf(uint32_t fvf) {
    FvfLayout l;
    uint32_t at = 12;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZRHW: l.rhw = true; at = 16; break;
    case D3DFVF_XYZB1: l.betas = 1; break;
    case D3DFVF_XYZB2: l.betas = 2; break;
    case D3DFVF_XYZB3: l.betas = 3; break;
    case D3DFVF_XYZB4: l.betas = 4; break;
    case D3DFVF_XYZB5: l.betas = 5; break;
    default: break;
    }
    at += l.betas * 4;
    if (fvf & D3DFVF_NORMAL) {
        l.normal = int32_t(at);
        at += 12;
    }
    if (fvf & D3DFVF_PSIZE)
        at += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = int32_t(at);
        at += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        at += 4;
    l.texCount = std::min(8u, (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    // The two format bits per set are not in order of size: code 0 is two floats, 1 three, 2 four
    // and 3 one.
    static const uint32_t kFloats[4] = {2, 3, 4, 1};
    for (uint32_t i = 0; i < l.texCount; ++i) {
        l.tex[i] = int32_t(at);
        at += kFloats[(fvf >> (16 + i * 2)) & 3] * 4;
    }
    return l;
}

// Copies the bytes because a vertex pointer need not be aligned for float.
float ReadFloat(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Row vector times matrix, with the translation in row 3. Points pass w = 1 to be moved by it;
// normals pass w = 0 to be turned without moving.
void Transform(const float in[3], float w, const D3DMATRIX& m, float out[3]) {
    for (int c = 0; c < 3; ++c)
        out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + w * m.m[3][c];
}

GLenum PrimitiveOf(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

}  // namespace

void CGlBackend::Draw(const DeviceState& s, const DrawCall& call) {
    DriverAllocations driver;
    const FvfLayout layout = LayoutOf(call.fvf);
    uint32_t blendCount = s.rs[D3DRS_VERTEXBLEND];
    // Blending needs both weights in the vertex format and the render state; with either missing
    // the vertex goes through world matrix 0 in GL.
    bool blended = layout.betas > 0 && blendCount != D3DVBF_DISABLE;
    bool indexedBlend = blended && s.rs[D3DRS_INDEXEDVERTEXBLENDENABLE] && (call.fvf & D3DFVF_LASTBETA_UBYTE4);
    bool triangles = call.type == D3DPT_TRIANGLELIST || call.type == D3DPT_TRIANGLESTRIP || call.type == D3DPT_TRIANGLEFAN;
    BatchKey key{layout.rhw, blended, layout.normal >= 0, layout.diffuse >= 0};
    // Draws of one state join into one triangle list; anything else goes out first.
    if (m_batch.active && (!triangles || !(key == m_batch.key) || m_batch.state != &s || m_batch.vertices > 60000))
        FlushBatch();

    // The vertex range the draw touches.
    uint32_t first = call.firstVertex, last = call.firstVertex + call.elementCount - 1;
    if (call.indices) {
        auto [lo, hi] = std::minmax_element(call.indices, call.indices + call.elementCount);
        // Indexed draws convert just the span between their lowest and highest index: indices 20
        // to 23 read four vertices, however large the buffer is.
        first = *lo;
        last = *hi;
    }
    uint32_t count = last - first + 1;
    uint32_t base = m_batch.vertices;
    size_t total = size_t(base) + count;
    // Growing keeps the vertices of earlier draws in front. Draws of one batch share a key, so the
    // optional arrays are either filled for the whole batch or empty.
    m_positions.resize(total * 4);
    m_normals.resize(key.normal ? total * 3 : 0);
    m_colors.resize(key.diffuse ? total * 4 : 0);
    for (auto& t : m_texcoords)
        t.resize(total * 2);

    const D3DVIEWPORT9& vp = s.viewport;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* v = call.vertices + size_t(first + i) * call.stride;
        size_t at = size_t(base) + i;
        float pos[3] = {ReadFloat(v), ReadFloat(v + 4), ReadFloat(v + 8)};
        float* out = &m_positions[at * 4];
        float normal[3] = {0, 0, 0};
        if (layout.normal >= 0)
            for (int c = 0; c < 3; ++c)
                normal[c] = ReadFloat(v + layout.normal + c * 4);
        if (layout.rhw) {
            // Screen pixels with centres on integers; GL's centres sit half a pixel on.
            float rhw = ReadFloat(v + 12);
            // GL divides by w after this, so x, y and z are multiplied by it beforehand; the
            // screen position survives and w still gives perspective-correct texturing. A zero rhw
            // counts as w = 1.
            float w = rhw != 0 ? 1.0f / rhw : 1.0f;
            // With a 640 wide viewport at 0, pixel 0 becomes 0.5 * 2 / 640 - 1, the centre of GL's
            // first column. y has no sign change because row 0 of our targets is the top.
            float x = (pos[0] + 0.5f - float(vp.X)) * 2.0f / float(std::max(1u, vp.Width)) - 1.0f;
            float y = (pos[1] + 0.5f - float(vp.Y)) * 2.0f / float(std::max(1u, vp.Height)) - 1.0f;
            float z = pos[2] * 2.0f - 1.0f;
            out[0] = x * w, out[1] = y * w, out[2] = z * w, out[3] = w;
        } else if (blended) {
            // Indexed blending on the CPU: weights from the betas, the last one makes the sum 1.
            uint32_t weights = std::min(blendCount == D3DVBF_0WEIGHTS ? 0u : blendCount, 3u);
            // When the last beta carries matrix indices it is not a weight, so it is left out of
            // the count.
            uint32_t weightFloats = layout.betas - ((call.fvf & D3DFVF_LASTBETA_UBYTE4) ? 1 : 0);
            weights = std::min(weights, weightFloats);
            uint8_t index[4] = {0, 1, 2, 3};
            if (indexedBlend)
                std::memcpy(index, v + 12 + (layout.betas - 1) * 4, 4);
            float sum = 0, p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
            for (uint32_t k = 0; k <= weights; ++k) {
                // Stored weights 0.5 and 0.25 leave 0.25 for the third matrix. With no stored
                // weights the loop runs once with weight 1.
                float weight = k < weights ? ReadFloat(v + 12 + k * 4) : 1.0f - sum;
                sum += weight;
                const D3DMATRIX& m = s.world[indexedBlend ? index[k] : k];
                float tp[3], tn[3];
                Transform(pos, 1, m, tp);
                Transform(normal, 0, m, tn);
                for (int c = 0; c < 3; ++c) {
                    p[c] += weight * tp[c];
                    n[c] += weight * tn[c];
                }
            }
            // The result is in world space, which is why FlushBatch loads the view alone for
            // blended batches.
            out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 1;
            std::copy(n, n + 3, normal);
        } else {
            out[0] = pos[0], out[1] = pos[1], out[2] = pos[2], out[3] = 1;
        }
        if (key.normal)
            std::copy(normal, normal + 3, &m_normals[at * 3]);
        if (key.diffuse) {
            const uint8_t* c = v + layout.diffuse;  // B, G, R, A in memory
            uint8_t* o = &m_colors[at * 4];
            // GL's colour array is read as R, G, B, A, so red and blue change places.
            o[0] = c[2], o[1] = c[1], o[2] = c[0], o[3] = c[3];
        }
        for (uint32_t unit = 0; unit < 2; ++unit) {
            // The low half picks the vertex's coordinate set; the upper bits hold generation flags
            // and are masked off. A set the vertex lacks yields 0, 0.
            uint32_t set = s.tss[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            float u = 0, tv = 0;
            if (set < layout.texCount) {
                u = ReadFloat(v + layout.tex[set]);
                tv = ReadFloat(v + layout.tex[set] + 4);
            }
            if (s.tss[unit][D3DTSS_TEXTURETRANSFORMFLAGS] != D3DTTFF_DISABLE) {
                // Two coordinates enter the texture matrix as (u, v, 1, 0).
                const D3DMATRIX& m = s.texture[unit];
                float tu = u * m._11 + tv * m._21 + m._31;
                float tw = u * m._12 + tv * m._22 + m._32;
                u = tu;
                tv = tw;
            }
            m_texcoords[unit][at * 2] = u;
            m_texcoords[unit][at * 2 + 1] = tv;
        }
    }

    // Elements relative to the batch, triangles spelled out as a list.
    auto element = [&](uint32_t k) { return base + (call.indices ? call.indices[k] : call.firstVertex + k) - first; };
    std::vector<uint32_t>& out = m_batch.indices;
    uint32_t n = call.primitiveCount;
    // Points and lines never join a batch: the check at the top has flushed any pending one, so
    // base is 0 here and the draw goes out at once with its own primitive type.
    if (!triangles) {
        for (uint32_t k = 0; k < call.elementCount; ++k)
            out.push_back(element(k));
        m_batch.active = true;
        m_batch.key = key;
        m_batch.state = &s;
        m_batch.vertices = base + count;
        FlushBatch(PrimitiveOf(call.type));
        return;
    }
    for (uint32_t t = 0; t < n; ++t) {
        if (call.type == D3DPT_TRIANGLELIST) {
            out.insert(out.end(), {element(t * 3), element(t * 3 + 1), element(t * 3 + 2)});
        } else if (call.type == D3DPT_TRIANGLESTRIP) {
            // Odd triangles of a strip swap their first two corners to keep the winding.
            if (t % 2 == 0)
                out.insert(out.end(), {element(t), element(t + 1), element(t + 2)});
            else
                out.insert(out.end(), {element(t + 1), element(t), element(t + 2)});
        } else {
            // Fans share corner 0: triangle 0 is 0, 1, 2 and triangle 1 is 0, 2, 3.
            out.insert(out.end(), {element(0), element(t + 1), element(t + 2)});
        }
    }
    // The triangles stay pending until a later draw or another caller flushes them, so the state
    // pointer has to remain valid until then.
    m_batch.active = true;
    m_batch.key = key;
    m_batch.state = &s;
    m_batch.vertices = base + count;
}

// Sends the pending batch to GL and empties it; without one it does nothing, so callers may flush
// freely.
void CGlBackend::FlushBatch(GLenum mode) {
    if (!m_batch.active)
        return;
    DriverAllocations driver;
    const DeviceState& s = *m_batch.state;
    // The target comes before the states: creating one can bind a texture on the active unit, and
    // ApplyStates then binds the textures the stages need.
    BindTarget(s);
    ApplyStates(s, m_batch.key.rhw, m_batch.key.blended);
    if (m_batch.key.blended) {
        m_gl.MatrixMode(GL_MODELVIEW);
        m_gl.LoadMatrixf(&s.view._11);
    }
    m_gl.EnableClientState(GL_VERTEX_ARRAY);
    // GL keeps these pointers and reads the arrays at DrawElements, so the vectors must not be
    // resized in between.
    m_gl.VertexPointer(4, GL_FLOAT, 0, m_positions.data());
    if (m_batch.key.normal) {
        m_gl.EnableClientState(GL_NORMAL_ARRAY);
        m_gl.NormalPointer(GL_FLOAT, 0, m_normals.data());
    } else {
        m_gl.DisableClientState(GL_NORMAL_ARRAY);
        // With the array off GL uses its current normal, which would otherwise be left over from
        // earlier; the colour below is reset to white for the same reason.
        m_gl.Normal3f(0, 0, 0);
    }
    if (m_batch.key.diffuse) {
        m_gl.EnableClientState(GL_COLOR_ARRAY);
        m_gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colors.data());
    } else {
        m_gl.DisableClientState(GL_COLOR_ARRAY);
        m_gl.Color4f(1, 1, 1, 1);
    }
    for (uint32_t unit = 0; unit < 2; ++unit) {
        // TexCoordPointer acts on the selected client unit, so the unit is chosen first and put
        // back to 0 after the loop.
        m_gl.ClientActiveTexture(GL_TEXTURE0 + unit);
        m_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        m_gl.TexCoordPointer(2, GL_FLOAT, 0, m_texcoords[unit].data());
    }
    m_gl.ClientActiveTexture(GL_TEXTURE0);
    // Read once, so that the begin and end of the query match even if another thread flips the
    // flag during the draw.
    const bool counted = g_countFragments.load(std::memory_order_relaxed);
    if (counted) {
        if (!m_fragmentQuery)
            m_gl.GenQueries(1, &m_fragmentQuery);
        m_gl.BeginQuery(GL_SAMPLES_PASSED, m_fragmentQuery);
    }
    m_gl.DrawElements(mode, GLsizei(m_batch.indices.size()), GL_UNSIGNED_INT, m_batch.indices.data());
    if (counted) {
        m_gl.EndQuery(GL_SAMPLES_PASSED);
        GLuint fragments = 0;
        // Asking for the result waits until the GPU has finished the draw, so counting slows each
        // batch down.
        m_gl.GetQueryObjectuiv(m_fragmentQuery, GL_QUERY_RESULT, &fragments);
        m_frameFragments += fragments;
    }
    DiscardBatch();
}

// Drops pending vertices without drawing them. Clearing the vectors keeps their capacity, so later
// batches can fill them without allocating again.
void CGlBackend::DiscardBatch() {
    m_batch.active = false;
    m_batch.state = nullptr;
    m_batch.vertices = 0;
    m_batch.indices.clear();
    m_positions.clear();
    m_normals.clear();
    m_colors.clear();
    for (auto& t : m_texcoords)
        t.clear();
}

}  // namespace plat::gl
