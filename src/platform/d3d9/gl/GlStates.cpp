// The device's fixed-function states mapped onto GL's: depth, blending, alpha test, culling with
// the left-handed winding, transforms with Direct3D 9's half-pixel and depth conventions,
// lights and material sources, clip planes, and texture stages as GL combiners.
#include <cmath>
#include <cstring>

#include "platform/d3d9/gl/GlBackend.h"

namespace plat::gl {

namespace {

// Both APIs list the eight comparisons in the same order, Direct3D's starting at 1:
// D3DCMP_LESSEQUAL is 4 and gives GL_NEVER + 3, which is GL_LEQUAL. Values outside the range
// always pass.
GLenum CompareFunc(uint32_t d3d) { return d3d >= D3DCMP_NEVER && d3d <= D3DCMP_ALWAYS ? GL_NEVER + (d3d - 1) : GL_ALWAYS; }

// Unknown factors take the caller's fallback. ApplyStates passes GL_ONE for the source and GL_ZERO
// for the destination, which together with addition write the source unblended.
GLenum BlendFactor(uint32_t d3d, GLenum fallback) {
    switch (d3d) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return fallback;
    }
}

GLenum BlendEquation(uint32_t d3d) {
    switch (d3d) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLint WrapMode(uint32_t d3d) {
    switch (d3d) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    // Clamping to the edge repeats the outermost texels; plain GL_CLAMP would mix in the border
    // colour under linear filtering.
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

void ColorOf(uint32_t argb, float out[4]) {
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

// The product applies a first and b second, as vectors are rows here. It is built in a local, so
// out may be the same matrix as a or b.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& out) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    out = r;
}

// The GL names of one half of a combiner. Colour and alpha have separate sets of the same shape,
// which lets SetCombiner serve both.
struct CombinerSlots {
    GLenum combine, scale;
    GLenum source[3], operand[3];
};

const CombinerSlots kColorSlots = {GL_COMBINE_RGB, GL_RGB_SCALE, {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB},
                                   {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB}};
const CombinerSlots kAlphaSlots = {GL_COMBINE_ALPHA, GL_ALPHA_SCALE, {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA},
                                   {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}};

}  // namespace

// Sets the GL state for one batch anew from s, with no memory of what was set before; that is why
// nearly every feature has a branch that turns it off. The target should be bound already.
void CGlBackend::ApplyStates(const DeviceState& s, bool pretransformed, bool blended) {
    const D3DVIEWPORT9& vp = s.viewport;
    m_gl.Viewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
    // Pre-transformed vertices carry their final depth, so it must not be squeezed into MinZ to
    // MaxZ a second time.
    if (pretransformed)
        m_gl.DepthRange(0.0, 1.0);
    else
        m_gl.DepthRange(vp.MinZ, vp.MaxZ);

    const uint32_t* rs = s.rs;
    m_gl.PolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == 1 ? GL_POINT : rs[D3DRS_FILLMODE] == 2 ? GL_LINE : GL_FILL);
    m_gl.ShadeModel(rs[D3DRS_SHADEMODE] == 1 ? GL_FLAT : GL_SMOOTH);

    // Without a depth surface there is nothing to test against. Turning the test off also stops
    // depth writes in GL, whatever the mask says.
    if (rs[D3DRS_ZENABLE] && s.depthStencil) {
        m_gl.Enable(GL_DEPTH_TEST);
        m_gl.DepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    } else {
        m_gl.Disable(GL_DEPTH_TEST);
    }
    m_gl.DepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);

    if (rs[D3DRS_ALPHATESTENABLE]) {
        m_gl.Enable(GL_ALPHA_TEST);
        // Only the low 8 bits of the reference count: 128 becomes about 0.502, on the same scale
        // as the fragment's alpha.
        m_gl.AlphaFunc(CompareFunc(rs[D3DRS_ALPHAFUNC]), float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        m_gl.Disable(GL_ALPHA_TEST);
    }

    if (rs[D3DRS_ALPHABLENDENABLE]) {
        m_gl.Enable(GL_BLEND);
        m_gl.BlendFunc(BlendFactor(rs[D3DRS_SRCBLEND], GL_ONE), BlendFactor(rs[D3DRS_DESTBLEND], GL_ZERO));
        m_gl.BlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
    } else {
        m_gl.Disable(GL_BLEND);
    }
    uint32_t mask = rs[D3DRS_COLORWRITEENABLE];
    m_gl.ColorMask(mask & 4 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 1 ? GL_TRUE : GL_FALSE,
                   mask & 8 ? GL_TRUE : GL_FALSE);

    // Our targets keep Direct3D 9's screen y, so its clockwise is GL's counter-clockwise.
    uint32_t cull = rs[D3DRS_CULLMODE];
    if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
        m_gl.Enable(GL_CULL_FACE);
        m_gl.FrontFace(GL_CCW);
        // With GL_CCW as front, Direct3D's clockwise triangles are GL's front faces, so culling
        // clockwise ones means culling the front.
        m_gl.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    } else {
        m_gl.Disable(GL_CULL_FACE);
    }

    float bias = 0, slope = 0;
    // Render states are integers that hold the float's bits, so they are copied and not converted.
    // Bits that form no finite number count as no bias.
    std::memcpy(&bias, &rs[D3DRS_DEPTHBIAS], 4);
    std::memcpy(&slope, &rs[D3DRS_SLOPESCALEDEPTHBIAS], 4);
    if ((bias != 0 || slope != 0) && std::isfinite(bias) && std::isfinite(slope)) {
        m_gl.Enable(GL_POLYGON_OFFSET_FILL);
        // Direct3D 9 adds the bias to depth in [0, 1]; GL counts in steps of the 24-bit buffer.
        m_gl.PolygonOffset(slope, bias * 16777216.0f);
    } else {
        m_gl.Disable(GL_POLYGON_OFFSET_FILL);
    }

    ApplyTransforms(s, pretransformed, blended);
    ApplyTextureStages(s);
}

// Loads the matrices and, on the way, clip planes and lights, which GL transforms by the modelview
// matrix current at the time of the call. The order view, planes and lights, then world times view
// is therefore fixed.
void CGlBackend::ApplyTransforms(const DeviceState& s, bool pretransformed, bool blended) {
    m_gl.MatrixMode(GL_PROJECTION);
    if (pretransformed) {
        // The positions are already in clip space, so both matrices are identity. User clip planes
        // and lighting do not apply to them, and leftovers from an earlier draw are turned off.
        m_gl.LoadIdentity();
        m_gl.MatrixMode(GL_MODELVIEW);
        m_gl.LoadIdentity();
        for (int i = 0; i < 6; ++i)
            m_gl.Disable(GL_CLIP_PLANE0 + i);
        m_gl.Disable(GL_LIGHTING);
        return;
    }
    // Clip space of Direct3D 9: y up with pixel centres on integers, depth 0..1. GL wants
    // y flipped (our row 0 is the top), centres half a pixel on, and depth -1..1.
    const D3DVIEWPORT9& vp = s.viewport;
    D3DMATRIX adjust{};
    adjust._11 = 1;
    adjust._22 = -1;
    adjust._33 = 2;
    // Row 3 is multiplied by w, so the shift survives the division. One pixel is 2 / Width wide in
    // clip space, so 1 / Width is half of one. In a 480 high viewport, y = 1 becomes -1 + 1/480,
    // the centre of row 0. An empty viewport gets no shift, which avoids dividing by zero.
    adjust._41 = vp.Width ? 1.0f / float(vp.Width) : 0.0f;
    adjust._42 = vp.Height ? 1.0f / float(vp.Height) : 0.0f;
    // Depth becomes 2z - w: 0 goes to -1 and z = w goes to 1 after the division.
    adjust._43 = -1;
    adjust._44 = 1;
    D3DMATRIX projection;
    Multiply(s.projection, adjust, projection);
    // No transpose is needed: row vectors stored by rows have the same memory layout as GL's
    // column vectors stored by columns.
    m_gl.LoadMatrixf(&projection._11);

    // Lights and clip planes are given in world space: specify them under the view alone.
    m_gl.MatrixMode(GL_MODELVIEW);
    m_gl.LoadMatrixf(&s.view._11);
    uint32_t planes = s.rs[D3DRS_CLIPPLANEENABLE];
    for (int i = 0; i < 6; ++i) {
        if (planes & (1u << i)) {
            const GLdouble eq[4] = {s.clipPlanes[i][0], s.clipPlanes[i][1], s.clipPlanes[i][2], s.clipPlanes[i][3]};
            m_gl.ClipPlane(GL_CLIP_PLANE0 + i, eq);
            m_gl.Enable(GL_CLIP_PLANE0 + i);
        } else {
            m_gl.Disable(GL_CLIP_PLANE0 + i);
        }
    }
    bool hasDiffuse = (s.fvf & D3DFVF_DIFFUSE) != 0;
    ApplyLighting(s, hasDiffuse);
    // Blended vertices reached world space in Draw, so the view stays loaded for them; the others
    // still need world matrix 0.
    if (!blended) {
        D3DMATRIX modelView;
        Multiply(s.world[0], s.view, modelView);
        m_gl.LoadMatrixf(&modelView._11);
    }
}

// Expects the view alone in the modelview matrix, since GL transforms light positions and spot
// directions when they are set. ApplyTransforms calls it at that point.
void CGlBackend::ApplyLighting(const DeviceState& s, bool hasDiffuse) {
    const uint32_t* rs = s.rs;
    // With lighting off the vertex colour is used directly, and colour tracking is turned off with
    // it.
    if (!rs[D3DRS_LIGHTING]) {
        m_gl.Disable(GL_LIGHTING);
        m_gl.Disable(GL_COLOR_MATERIAL);
        return;
    }
    m_gl.Enable(GL_LIGHTING);
    float ambient[4];
    ColorOf(rs[D3DRS_AMBIENT], ambient);
    m_gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    m_gl.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
    m_gl.LightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, rs[D3DRS_SPECULARENABLE] ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);

    GLenum unit = GL_LIGHT0;
    // Enabled lights are packed into GL's units in the order of the container: if just 3 and 7 are
    // enabled they become GL_LIGHT0 and GL_LIGHT1. After eight, further lights are left out.
    for (const auto& [index, slot] : s.lights) {
        if (!slot.enabled || unit > GL_LIGHT7)
            continue;
        const D3DLIGHT9& l = slot.light;
        const float diffuse[4] = {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b, l.Diffuse.a};
        const float specular[4] = {l.Specular.r, l.Specular.g, l.Specular.b, l.Specular.a};
        const float amb[4] = {l.Ambient.r, l.Ambient.g, l.Ambient.b, l.Ambient.a};
        m_gl.Lightfv(unit, GL_DIFFUSE, diffuse);
        m_gl.Lightfv(unit, GL_SPECULAR, specular);
        m_gl.Lightfv(unit, GL_AMBIENT, amb);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // Direct3D 9 gives the direction the light travels; GL the way to the light.
            const float position[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0};
            m_gl.Lightfv(unit, GL_POSITION, position);
            // The unit may have held a spot or point light before, so cone and attenuation are
            // reset: 180 means no cone, and 1, 0, 0 no fading.
            m_gl.Lightf(unit, GL_SPOT_CUTOFF, 180);
            m_gl.Lightf(unit, GL_CONSTANT_ATTENUATION, 1);
            m_gl.Lightf(unit, GL_LINEAR_ATTENUATION, 0);
            m_gl.Lightf(unit, GL_QUADRATIC_ATTENUATION, 0);
        } else {
            const float position[4] = {l.Position.x, l.Position.y, l.Position.z, 1};
            m_gl.Lightfv(unit, GL_POSITION, position);
            // GL divides by the attenuation sum, so three zeros would divide by zero; a constant
            // of 1 gives a light that does not fade.
            bool none = l.Attenuation0 == 0 && l.Attenuation1 == 0 && l.Attenuation2 == 0;
            m_gl.Lightf(unit, GL_CONSTANT_ATTENUATION, none ? 1.0f : l.Attenuation0);
            m_gl.Lightf(unit, GL_LINEAR_ATTENUATION, l.Attenuation1);
            m_gl.Lightf(unit, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
            if (l.Type == D3DLIGHT_SPOT) {
                const float direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                m_gl.Lightfv(unit, GL_SPOT_DIRECTION, direction);
                // Phi is the whole cone in radians, GL wants half of it in degrees: a Phi of pi /
                // 2 gives 45. GL accepts 0 to 90 besides the special 180, hence the clamp.
                float cutoff = std::fmin(90.0f, std::fmax(0.0f, l.Phi * 0.5f * 180.0f / 3.14159265f));
                m_gl.Lightf(unit, GL_SPOT_CUTOFF, cutoff);
                m_gl.Lightf(unit, GL_SPOT_EXPONENT, std::fmin(128.0f, std::fmax(0.0f, l.Falloff)));
            } else {
                m_gl.Lightf(unit, GL_SPOT_CUTOFF, 180);
            }
        }
        m_gl.Enable(unit);
        ++unit;
    }
    // Units not used this time may still be on from an earlier draw.
    for (; unit <= GL_LIGHT7; ++unit)
        m_gl.Disable(unit);

    const D3DMATERIAL9& m = s.material;
    const float diffuse[4] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a};
    const float amb[4] = {m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a};
    const float zero[4] = {0, 0, 0, 1};
    const float specular[4] = {m.Specular.r, m.Specular.g, m.Specular.b, m.Specular.a};
    const float emissive[4] = {m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a};
    m_gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    m_gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, amb);
    // With specular disabled the material reflects none, so the lights' specular colours add
    // nothing.
    m_gl.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rs[D3DRS_SPECULARENABLE] ? specular : zero);
    m_gl.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissive);
    // GL refuses a shininess outside 0 to 128 and would keep the previous one.
    m_gl.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, std::fmin(128.0f, std::fmax(0.0f, m.Power)));

    // Material sources: the vertex colour stands in where a source names it and the vertex has one.
    bool vertexColour = rs[D3DRS_COLORVERTEX] && hasDiffuse;
    bool diffuseFromVertex = vertexColour && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    bool ambientFromVertex = vertexColour && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    bool emissiveFromVertex = vertexColour && rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
    GLenum mode = 0;
    // GL tracks the vertex colour with one mode at a time, so the sources are tried in order:
    // diffuse and ambient together, then either alone, then emissive.
    if (diffuseFromVertex && ambientFromVertex)
        mode = GL_AMBIENT_AND_DIFFUSE;
    else if (diffuseFromVertex)
        mode = GL_DIFFUSE;
    else if (ambientFromVertex)
        mode = GL_AMBIENT;
    else if (emissiveFromVertex)
        mode = GL_EMISSION;
    if (mode) {
        // The mode is set before tracking is enabled, because enabling at once copies the current
        // colour into whatever the mode names.
        m_gl.ColorMaterial(GL_FRONT_AND_BACK, mode);
        m_gl.Enable(GL_COLOR_MATERIAL);
    } else {
        m_gl.Disable(GL_COLOR_MATERIAL);
    }
}

namespace {

// Diffuse and specular both read the primary colour. Other arguments, D3DTA_CURRENT among them,
// read the previous unit's result, which on unit 0 is the primary colour as well.
GLenum SourceOf(uint32_t arg) {
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_SPECULAR: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PREVIOUS;
    }
}

GLenum OperandOf(uint32_t arg, bool alpha, bool invert = false) {
    // The two flags cancel out: an argument that is already complemented and is then inverted is
    // read plainly.
    bool complement = ((arg & D3DTA_COMPLEMENT) != 0) != invert;
    // Alpha combiners accept alpha operands only; for colour, an alpha operand spreads alpha over
    // the three channels.
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

}  // namespace

// Sets one half of the active unit's combiner: the operation, the slots it reads and the output
// scale. ApplyTextureStages calls it once for colour and once for alpha, after selecting the unit.
static void SetCombiner(const Api& gl, const CombinerSlots& slots, bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2) {
    auto source = [&](int slot, uint32_t arg, bool invert = false, bool alphaOf = false) {
        gl.TexEnvi(GL_TEXTURE_ENV, slots.source[slot], GLint(SourceOf(arg)));
        gl.TexEnvi(GL_TEXTURE_ENV, slots.operand[slot], GLint(OperandOf(arg, alpha || alphaOf, invert)));
    };
    float scale = 1;
    switch (op) {
    case D3DTOP_SELECTARG1:
        gl.TexEnvi(GL_TEXTURE_ENV, slots.combine, GL_REPLACE);
        source(0, arg1);
        break;
    case D3DTOP_SELECTARG2:
        gl.TexEnvi(GL_TEXTURE_ENV, slots.combine, GL_REPLACE);
        source(0, arg2);
        break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_SUBTRACT:
        gl.TexEnvi(GL_TEXTURE_ENV, slots.combine, op == D3DTOP_ADD ? GL_ADD : op == D3DTOP_ADDSIGNED ? GL_ADD_SIGNED : GL_SUBTRACT);
        source(0, arg1);
        source(1, arg2);
        break;
    case D3DTOP_ADDSMOOTH:
        // arg1 + arg2 - arg1 * arg2 = arg2 * (1 - arg1) + arg1
        gl.TexEnvi(GL_TEXTURE_ENV, slots.combine, GL_MODULATE_ADD_ATI);
        source(0, arg2);
        source(2, arg1, true);
        source(1, arg1);
        break;
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        // arg1 + arg1.alpha * arg2
        gl.TexEnvi(GL_TEXTURE_ENV, slots.combine, GL_MODULATE_ADD_ATI);
        // The last flag makes the colour combiner read the alpha of arg1 here, while slot 1 below
        // takes its colour.
        source(0, arg1, false, true);
        source(2, arg2);
        source(1, arg1);
        break;
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
        // GL multiplies by the scale and then clamps to 1: 0.5 * 0.8 at 2x gives 0.8, at 4x it
        // gives 1.
        scale = op == D3DTOP_MODULATE2X ? 2.0f : 4.0f;
        [[fallthrough]];
    // Plain modulation and any operation without a case of its own end up here, with a scale of 1.
    default:
        gl.TexEnvi(GL_TEXTURE_ENV, slots.combine, GL_MODULATE);
        source(0, arg1);
        source(1, arg2);
        break;
    }
    // The scale stays with the unit, so it is written even when it is 1; otherwise an earlier 2x
    // would carry over.
    gl.TexEnvf(GL_TEXTURE_ENV, slots.scale, scale);
}

// Turns up to four texture stages into GL units, each feeding the next. It may create and upload
// textures through TextureName.
void CGlBackend::ApplyTextureStages(const DeviceState& s) {
    float factor[4];
    ColorOf(s.rs[D3DRS_TEXTUREFACTOR], factor);
    bool chainEnded = false;
    for (uint32_t stage = 0; stage < 4; ++stage) {
        m_gl.ActiveTexture(GL_TEXTURE0 + stage);
        const uint32_t* t = s.tss[stage];
        // The first disabled stage ends the chain: later units are switched off even if their own
        // operation is set, as in Direct3D 9.
        if (chainEnded || t[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
            chainEnded = true;
            m_gl.Disable(GL_TEXTURE_2D);
            continue;
        }
        // A unit with texturing off skips its combiner altogether, so it is on even when the stage
        // has no texture, with the white one standing in.
        m_gl.Enable(GL_TEXTURE_2D);
        CD3DTexture* texture = s.textures[stage];
        GLuint name = texture ? TextureName(*texture) : WhiteTexture();
        m_gl.BindTexture(GL_TEXTURE_2D, name);
        // GL keeps wrapping and filters in the texture object, not in the unit, so they are
        // written again at each use. The shared white texture keeps the filters it was made with.
        if (texture) {
            const uint32_t* sm = s.samp[stage];
            m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(sm[D3DSAMP_ADDRESSU]));
            m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(sm[D3DSAMP_ADDRESSV]));
            // Filters above linear, such as anisotropic, are treated as linear.
            bool linearMin = sm[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
            GLint min = linearMin ? GL_LINEAR : GL_NEAREST;
            // Mipmapping filters are chosen only if there are several levels and a mip filter is
            // set; otherwise level 0 alone is sampled.
            if (texture->GetLevelCount() > 1 && sm[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
                min = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (texture->GetLevelCount() > 1 && sm[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
                min = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
            m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                               sm[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        }
        m_gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The constant colour belongs to the unit, so every active stage gets the texture factor
        // that D3DTA_TFACTOR refers to.
        m_gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        SetCombiner(m_gl, kColorSlots, false, t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]);
        // A disabled alpha operation passes the previous alpha through unchanged, since GL has no
        // way to turn off just that half.
        if (t[D3DTSS_ALPHAOP] == D3DTOP_DISABLE)
            SetCombiner(m_gl, kAlphaSlots, true, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT);
        else
            SetCombiner(m_gl, kAlphaSlots, true, t[D3DTSS_ALPHAOP], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]);
    }
    // Unit 0 is left active, so textures bound later outside this loop, by Upload or Target for
    // instance, do not land on a higher unit.
    m_gl.ActiveTexture(GL_TEXTURE0);
}

}  // namespace plat::gl
