// Values and records of the device stand-in. The numbers are those the game's data and
// enumeration tables were written against (blend factors, compare functions, formats ...), so a
// value read from a mesh file or computed by the render system means the same thing here.
#pragma once

#include <cstdint>

#include "platform/core/HResult.h"
#include "platform/win32/Window.h"

namespace plat {

using D3DCOLOR = uint32_t;

// The base 0x88760000 has the top (severity) bit set, so the cast yields a negative HRESULT that
// FAILED recognises. The code is ORed in, so it must fit the low 16 bits: 2156 is 0x86C and gives
// 0x8876086C.
constexpr HRESULT MakeD3DError(uint32_t code) { return static_cast<HRESULT>(0x88760000u | code); }

// Success has to stay zero: Device.cpp tests injected results with a plain "if (HRESULT injected =
// ...)", which takes any nonzero value as a failure to return.
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3DError(2072);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3DError(2087);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3DError(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3DError(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeD3DError(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DError(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DError(2154);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DError(380);
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DError(2156);
constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeD3DError(540);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

constexpr uint32_t D3D_SDK_VERSION = 31;
constexpr uint32_t D3DADAPTER_DEFAULT = 0;

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };

enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_A8 = 28,
    D3DFMT_L8 = 50,
    D3DFMT_D24S8 = 75,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_DXT1 = 0x31545844,  // 'DXT1' as a little-endian four-character code
    // The codes differ in the top byte alone, which holds the last character: 0x31 is '1', 0x33 is
    // '3' and 0x35 is '5'.
    D3DFMT_DXT3 = 0x33545844,
    D3DFMT_DXT5 = 0x35545844,
};

// The pool decides what a resource may be combined with: CreateTexture takes render targets in the
// default pool alone, and the texture and buffer creators refuse a dynamic resource in the managed
// pool.
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr uint32_t D3DUSAGE_SOFTWAREPROCESSING = 0x10;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;

constexpr uint32_t D3DLOCK_READONLY = 0x10;
constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x800;
constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

// The three clear flags are separate bits that together make 7, the mask CD3DDevice::Clear uses to
// refuse a call that names no target at all.
constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;
constexpr uint32_t D3DCLEAR_STENCIL = 0x4;

constexpr uint32_t D3DCREATE_MULTITHREADED = 0x4;
constexpr uint32_t D3DCREATE_PUREDEVICE = 0x10;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// For n primitives Direct3D 9 reads n, 2n, n+1, 3n, n+2 and n+2 vertices, in the order listed
// here. Ten triangles therefore take 30 vertices as a list but 12 as a strip or fan.
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3 };

// Render states (the device keeps 256 slots; these are the ones the game touches or the back
// ends interpret).
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_DEPTHBIAS = 195,
};
// SetRenderState and GetRenderState use the state number directly as an array index and refuse
// numbers from this bound up. Unnamed slots below it can be stored too; the reset to defaults
// writes slot 16, which has no name here.
constexpr uint32_t kRenderStateCount = 256;

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
};
// This must stay above the largest type (28) and at most 256, because recorded stage states are
// keyed as stage << 8 | type and a larger type would run into the stage bits.
constexpr uint32_t kStageStateCount = 33;
// The same bound serves stages, samplers and texture transforms, so raising it moves the limits of
// all three; the texture matrices now end at D3DTS_TEXTURE0 + 7 = 23.
constexpr uint32_t kMaxTextureStages = 8;

enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
};
// An exclusive bound on the sampler state type, which also shares a key with the sampler number
// when recorded and so has to fit in eight bits.
constexpr uint32_t kSamplerStateCount = 14;

// As a colour operation, D3DTOP_DISABLE ends the chain of texture stages at that stage, so the
// defaults leave stage 0 as the one working stage.
enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_SUBTRACT = 10,
    D3DTOP_ADDSMOOTH = 11,
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18,
};

constexpr uint32_t D3DTA_DIFFUSE = 0;
constexpr uint32_t D3DTA_CURRENT = 1;
constexpr uint32_t D3DTA_TEXTURE = 2;
constexpr uint32_t D3DTA_TFACTOR = 3;
constexpr uint32_t D3DTA_SPECULAR = 4;
// The low four bits choose the source and the bits above modify it: 0x12 is the texture value
// complemented (0x10 | 2), 0x22 is its alpha copied to the colour channels. Mask before comparing
// with a source.
constexpr uint32_t D3DTA_SELECTMASK = 0xF;
constexpr uint32_t D3DTA_COMPLEMENT = 0x10;
constexpr uint32_t D3DTA_ALPHAREPLICATE = 0x20;

enum D3DTEXTUREADDRESS : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3, D3DTADDRESS_BORDER = 4 };

// Numbering starts at 1, so a zeroed state slot names no blend factor. That is why the reset to
// defaults writes ONE and ZERO after clearing the slots.
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

enum D3DBLENDOP : uint32_t { D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT = 2, D3DBLENDOP_REVSUBTRACT = 3, D3DBLENDOP_MIN = 4, D3DBLENDOP_MAX = 5 };

enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };
// With n weights a vertex stores n values and blends n+1 matrices, the last weight being one minus
// the sum of the others. D3DVBF_0WEIGHTS instead uses a single matrix at full weight.
enum D3DVERTEXBLENDFLAGS : uint32_t { D3DVBF_DISABLE = 0, D3DVBF_1WEIGHTS = 1, D3DVBF_2WEIGHTS = 2, D3DVBF_3WEIGHTS = 3, D3DVBF_0WEIGHTS = 256 };
// The count and the projection bit are combined: 256 | 3 = 259 passes three coordinates and
// divides by the third.
enum D3DTEXTURETRANSFORMFLAGS : uint32_t { D3DTTFF_DISABLE = 0, D3DTTFF_COUNT1 = 1, D3DTTFF_COUNT2 = 2, D3DTTFF_COUNT3 = 3, D3DTTFF_PROJECTED = 256 };
enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

enum D3DTRANSFORMSTATETYPE : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_TEXTURE0 = 16, D3DTS_WORLD = 256 };
// World matrix 0 is D3DTS_WORLD itself and index 3 gives 259. An index of kMaxWorldMatrices or
// more produces a number for which the device has no slot, and SetTransform refuses it.
constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(uint32_t index) { return static_cast<D3DTRANSFORMSTATETYPE>(256 + index); }
constexpr uint32_t kMaxWorldMatrices = 256;

// Flexible vertex format bits.
constexpr uint32_t D3DFVF_POSITION_MASK = 0x400E;
// The position kinds are values of one masked field, not independent bits: XYZB1 (0x6) contains
// the bits of both XYZ and XYZRHW. Apply D3DFVF_POSITION_MASK and compare the whole result.
constexpr uint32_t D3DFVF_XYZ = 0x2;
constexpr uint32_t D3DFVF_XYZRHW = 0x4;
constexpr uint32_t D3DFVF_XYZB1 = 0x6;
constexpr uint32_t D3DFVF_XYZB2 = 0x8;
constexpr uint32_t D3DFVF_XYZB3 = 0xA;
constexpr uint32_t D3DFVF_XYZB4 = 0xC;
constexpr uint32_t D3DFVF_XYZB5 = 0xE;
constexpr uint32_t D3DFVF_NORMAL = 0x10;
constexpr uint32_t D3DFVF_PSIZE = 0x20;
constexpr uint32_t D3DFVF_DIFFUSE = 0x40;
constexpr uint32_t D3DFVF_SPECULAR = 0x80;
// The number of texture coordinate sets is (fvf & mask) >> shift, so D3DFVF_TEX2 (0x200) yields 2.
// It is a count and not a set of flags: ORing TEX1 with TEX2 would mean three sets.
constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t D3DFVF_TEX1 = 0x100;
constexpr uint32_t D3DFVF_TEX2 = 0x200;
// The last blend value of the vertex then holds four byte-sized matrix indices instead of a float
// weight.
constexpr uint32_t D3DFVF_LASTBETA_UBYTE4 = 0x1000;

// Capability bits the game reads.
constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
constexpr uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
constexpr uint32_t D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES = 0x10;
constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr uint32_t D3DDEVCAPS_PUREDEVICE = 0x100000;

// RECT is the window stand-in's.

struct D3DRECT {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Both views share the same 16 floats, so _41 is m[3][0]; Direct3D multiplies row vectors, which
// puts the translation in _41 to _43. Unlike the other records it has no initial values, so write
// D3DMATRIX m{} to start from zeros.
struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DVECTOR {
    float x = 0, y = 0, z = 0;
};

struct D3DCOLORVALUE {
    float r = 0, g = 0, b = 0, a = 0;
};

struct D3DVIEWPORT9 {
    uint32_t X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0, MaxZ = 1;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power = 0;
};

// The default has a black diffuse colour and a zero direction. LightEnable recognises an unset
// light by exactly these zeros, so other defaults here would stop it from supplying its standard
// light.
struct D3DLIGHT9 {
    uint32_t Type = D3DLIGHT_DIRECTIONAL;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    float Range = 0, Falloff = 0, Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0, Theta = 0, Phi = 0;
};

struct D3DDISPLAYMODE {
    uint32_t Width = 0, Height = 0, RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DPRESENT_PARAMETERS {
    // Zero sizes and an unknown format ask the device to choose: CD3DDevice::Init takes the
    // display size and X8R8G8B8.
    uint32_t BackBufferWidth = 0, BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    uint32_t BackBufferCount = 0;
    uint32_t MultiSampleType = 0, MultiSampleQuality = 0;
    D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
    void* hDeviceWindow = nullptr;  // the window stand-in's opaque handle
    bool Windowed = true;
    bool EnableAutoDepthStencil = false;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    uint32_t Flags = 0;
    uint32_t FullScreen_RefreshRateInHz = 0;
    uint32_t PresentationInterval = 0;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    uint32_t Width = 0, Height = 0;
};

struct D3DVERTEXBUFFER_DESC {
    uint32_t Usage = 0, FVF = 0, Size = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_INDEX16;
    uint32_t Usage = 0, Size = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
};

struct D3DLOCKED_RECT {
    // Pitch is the byte distance from one row to the next (a row of 4x4 blocks for compressed
    // formats). Step rows by it, not by width times pixel size.
    int32_t Pitch = 0;
    void* pBits = nullptr;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512] = {};
    char Description[512] = {};
    char DeviceName[32] = {};
    uint32_t VendorId = 0, DeviceId = 0;
};

// The capabilities the game reads; the rest of the Direct3D 9 record has no meaning here.
struct D3DCAPS9 {
    uint32_t DeviceType = D3DDEVTYPE_HAL;
    uint32_t DevCaps = 0;
    uint32_t DevCaps2 = 0;
    uint32_t TextureCaps = 0;
    // CreateTexture compares against these directly, so a record left at zero makes it refuse
    // every texture size.
    uint32_t MaxTextureWidth = 0, MaxTextureHeight = 0;
    uint32_t MaxSimultaneousTextures = 0, MaxTextureBlendStages = 0;
    // Zero turns off the limit check in LightEnable; it does not mean that no light may be
    // enabled.
    uint32_t MaxActiveLights = 0;
    uint32_t MaxUserClipPlanes = 0;
    uint32_t MaxVertexBlendMatrices = 0, MaxVertexBlendMatrixIndex = 0;
    uint32_t MaxPrimitiveCount = 0, MaxVertexIndex = 0, MaxStreams = 0;
};

}  // namespace plat
