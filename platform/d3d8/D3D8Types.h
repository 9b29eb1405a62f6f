/*
 * Declares the value types, enumerations, flag constants and small constexpr helpers shared by the
 * Direct3D 8 shaped layer and game code. The helpers pack colours, four-character codes, result
 * codes and vertex declaration tokens into DWORDs, and count the vertices a draw reads. The state
 * enumerations run from 0 and have companion counts, so they index directly into the fixed state
 * arrays kept for each draw.
 */
#pragma once
// Types, enumerations and constants of the Direct3D 8 shaped graphics layer. Numbers that configuration
// files and game data store (formats, vertex format codes, swap effects, presentation intervals, depth
// formats) carry their established values; every other enumeration is this layer's own numbering.
#include "platform/WinTypes.h"
#include "platform/WinUser.h"
#include <cstddef>

using D3DCOLOR = DWORD;

// Each component is masked to its low byte before shifting, so an out-of-range value cannot spill
// into another channel. D3DCOLOR_ARGB(0x80, 0x12, 0x34, 0x56) is 0x80123456, and a red of 0x1FF
// becomes 0xFF.
constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
// Opaque colour: alpha is fixed at 0xFF.
constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b) {
    return D3DCOLOR_ARGB(0xFF, r, g, b);
}

constexpr DWORD D3D_SDK_VERSION = 220;

// ---- Result codes ----
constexpr HRESULT MAKE_D3DHRESULT(DWORD code) {
    return static_cast<HRESULT>(0x88760000u | code);
}
// D3D_OK is S_OK. Each error below ORs its small code into a fixed high word whose top bit is set,
// so the errors differ only in their low bits and none can equal D3D_OK.
constexpr HRESULT D3D_OK = S_OK;
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MAKE_D3DHRESULT(1);
constexpr HRESULT D3DERR_NOTFOUND = MAKE_D3DHRESULT(2);
constexpr HRESULT D3DERR_DEVICELOST = MAKE_D3DHRESULT(3);
constexpr HRESULT D3DERR_DEVICENOTRESET = MAKE_D3DHRESULT(4);
constexpr HRESULT D3DERR_NOTAVAILABLE = MAKE_D3DHRESULT(5);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MAKE_D3DHRESULT(6);
constexpr HRESULT D3DERR_INVALIDDEVICE = MAKE_D3DHRESULT(7);
constexpr HRESULT D3DERR_INVALIDCALL = MAKE_D3DHRESULT(8);

// ---- Formats (Direct3D numbers; configuration files and texture data use them) ----
constexpr DWORD MAKEFOURCC(char a, char b, char c, char d) {
    // The first character lands in the lowest byte and the last in the highest. Each char passes
    // through BYTE first, so a negative char cannot sign-extend into the upper bytes.
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

// The DWORD base lets numbers read from files be cast straight in, and values not listed here stay
// representable. INDEX16, INDEX32 and any unlisted value are absent from GetD3D8FormatInfo's
// switch, so the size helpers give 0 for them.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_A8 = 28,
    D3DFMT_D32 = 71,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
};

// ---- Device types, creation flags, resource kinds ----
enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };

// Creation flags are separate bits that combine with OR. The three vertex-processing flags are
// distinct bits, not values of one field.
constexpr DWORD D3DCREATE_MULTITHREADED = 0x4;
constexpr DWORD D3DCREATE_PUREDEVICE = 0x10;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };

// Usage and lock flags are bit masks combined with OR; zero means none.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;

constexpr DWORD D3DLOCK_READONLY = 0x10;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;

// Face numbers run from 0 to 5, so they can index a six-entry array of faces.
enum D3DCUBEMAP_FACES : DWORD {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

enum D3DBACKBUFFER_TYPE : DWORD { D3DBACKBUFFER_TYPE_MONO = 0 };

// ---- Presentation ----
enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
};

// Each multisample value equals its sample count, and NONE is 0.
enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_4_SAMPLES = 4,
};

// Intervals 0 and 1 are small counts. IMMEDIATE uses only the top bit, so it cannot be mistaken
// for either.
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 1;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr UINT D3DPRESENT_RATE_DEFAULT = 0;

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

// Driver and Description are fixed char arrays of this size, so any string copied into them must
// fit along with its terminating null.
constexpr DWORD MAX_DEVICE_IDENTIFIER_STRING = 512;

struct D3DADAPTER_IDENTIFIER8 {
    char Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char Description[MAX_DEVICE_IDENTIFIER_STRING];
    uint64_t DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
};

// ---- Caps (only the bits the game reads) ----
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
// Each cap constant is a single bit, tested with AND against a D3DCAPS8 field: the POW2,
// NONPOW2CONDITIONAL and MIPCUBEMAP bits against TextureCaps, DEVCAPS bits against DevCaps, CAPS2
// bits against Caps2.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
constexpr DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
constexpr DWORD D3DPTEXTURECAPS_MIPCUBEMAP = 0x10000;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x100000;
constexpr DWORD D3DCAPS2_CANRENDERWINDOWED = 0x80000;
// Texture filtering a device offers (TextureFilterCaps).
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x00000200;
constexpr DWORD D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400;
// Filter caps form three groups: minification at bits 8 to 10, mip at bits 16 and 17, and
// magnification at bits 24 to 26.
constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x00010000;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000;

// MaxAnisotropy is the device cap that samplers are clamped to, together with the limit set
// through D3D8SetAnisotropyLimit.
struct D3DCAPS8 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps2;
    DWORD DevCaps;
    DWORD TextureCaps;
    DWORD TextureFilterCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxAnisotropy;
    DWORD MaxSimultaneousTextures;
    DWORD MaxTextureBlendStages;
    DWORD MaxActiveLights;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
};

// ---- Surfaces and locks ----
struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

struct D3DLOCKED_RECT {
    // Pitch is the byte step from one row to the next. Walk rows by Pitch rather than by width
    // times pixel size. For compressed formats a row is one row of 4x4 blocks.
    INT Pitch;
    void* pBits;
};

// Corners are signed LONGs. Clear takes lists of these rectangles, as kept in
// D3D8ClearRecord::rects.
struct D3DRECT {
    LONG x1, y1, x2, y2;
};

// Clear flags are bits that combine with OR to choose which of colour, depth and stencil a Clear
// touches.
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// ---- Geometry ----
struct D3DVECTOR {
    float x, y, z;
};

struct D3DCOLORVALUE {
    float r, g, b, a;
};

// Row-major 4x4 matrix in the row-vector convention: translation in the last row.
struct D3DMATRIX {
    // The named fields and m alias the same sixteen floats: _ij is m[i-1][j-1]. So the translation
    // row _41, _42, _43 is m[3][0], m[3][1], m[3][2].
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

struct D3DVIEWPORT8 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

// Light types start at 1, so a zero-filled D3DLIGHT8 has no valid type.
enum D3DLIGHTTYPE : DWORD { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

struct D3DLIGHT8 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Vertices a draw of `count` primitives of `type` reads.
constexpr UINT D3DPrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT count) {
    // Lists use a fixed number of vertices per primitive, while strips and fans share all but the
    // first one or two vertices. Three triangles read 9 vertices as a list and 5 as a strip or
    // fan; four lines read 5 vertices as a strip. Zero primitives read zero vertices for every
    // type, and an unlisted type value also gives 0.
    switch (type) {
    case D3DPT_POINTLIST:
        return count;
    case D3DPT_LINELIST:
        return count * 2;
    case D3DPT_LINESTRIP:
        return count == 0 ? 0 : count + 1;
    case D3DPT_TRIANGLELIST:
        return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return count == 0 ? 0 : count + 2;
    }
    return 0;
}

// Transform slots are numbered from 0, so they index D3D8StateSnapshot::transforms directly.
enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTS_WORLD = 0,
    D3DTS_VIEW = 1,
    D3DTS_PROJECTION = 2,
    D3DTS_TEXTURE0 = 3,
    D3DTS_TEXTURE1 = 4,
};
// Sizes the transform array, so it must stay one past the last transform enumerator; a new
// transform slot needs this count raised.
constexpr UINT D3DTS_STATE_COUNT = 5;

// ---- Flexible vertex format codes (bit layout stored in the game's vertex data) ----
constexpr DWORD D3DFVF_POSITION_MASK = 0x00E;
// XYZ and XYZRHW are values within the three bits of D3DFVF_POSITION_MASK, not independent flags.
// D3D8LayoutFromFVF compares the masked field against them and rejects any other value.
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
// The texture set count is a 4-bit number in bits 8 to 11, so TEX2 means a count of 2, not a
// separate flag.
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr DWORD D3DFVF_TEX0 = 0x000;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
// Per-set coordinate sizes sit in two bits each from bit 16: 0 two floats, 1 three, 2 four, 3 one.

// ---- Vertex shader declarations (fixed-function input mapping only) ----
// Tokens: stream selection, register binding and the end marker. Shader handles are odd numbers so that
// SetVertexShader tells them from FVF codes, which are always even.
enum D3DVSDT_TYPE : DWORD {
    // D3D8LayoutFromDeclaration decodes these type codes. FLOAT1 to FLOAT4 take 4 to 16 bytes with
    // 1 to 4 dimensions, and D3DCOLOR takes 4 bytes with one dimension.
    D3DVSDT_FLOAT1 = 0,
    D3DVSDT_FLOAT2 = 1,
    D3DVSDT_FLOAT3 = 2,
    D3DVSDT_FLOAT4 = 3,
    D3DVSDT_D3DCOLOR = 4,
};
// These are register numbers of vertex elements. Texture sets use consecutive registers from
// TEXCOORD0, so set n is register 7 + n.
constexpr DWORD D3DVSDE_POSITION = 0;
constexpr DWORD D3DVSDE_NORMAL = 3;
constexpr DWORD D3DVSDE_DIFFUSE = 5;
constexpr DWORD D3DVSDE_SPECULAR = 6;
constexpr DWORD D3DVSDE_TEXCOORD0 = 7;
constexpr DWORD D3DVSDE_TEXCOORD1 = 8;

// The token kind sits in the top four bits of each declaration DWORD.
constexpr DWORD D3DVSD_TOKEN_STREAM = 1;
constexpr DWORD D3DVSD_TOKEN_REG = 2;
constexpr DWORD D3DVSD_TOKEN_END = 0xF;
// Puts the stream number in the low 16 bits. D3D8LayoutFromDeclaration accepts only stream 0.
constexpr DWORD D3DVSD_STREAM(DWORD stream) {
    return (D3DVSD_TOKEN_STREAM << 28) | (stream & 0xFFFF);
}
// The type goes in bits 16 to 23 and the register in the low 16 bits. D3DVSD_REG(D3DVSDE_NORMAL,
// D3DVSDT_FLOAT3) is 0x20020003.
constexpr DWORD D3DVSD_REG(DWORD reg, DWORD type) {
    return (D3DVSD_TOKEN_REG << 28) | ((type & 0xFF) << 16) | (reg & 0xFFFF);
}
// The end marker is all ones, and the parser compares whole tokens against it. A token whose top
// nibble alone is 0xF is therefore not an end; it is rejected as an unknown kind.
constexpr DWORD D3DVSD_END() {
    return 0xFFFFFFFFu;
}

// ---- Render states ----
enum D3DRENDERSTATETYPE : DWORD {
    // Render states are numbered from 0 in declaration order, so they index
    // D3D8StateSnapshot::renderStates. Inserting a state in the middle shifts every later value.
    D3DRS_ZENABLE,
    D3DRS_FILLMODE,
    D3DRS_ZWRITEENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_CULLMODE,
    D3DRS_ZFUNC,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_FOGENABLE,
    D3DRS_SPECULARENABLE,
    D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE,
    D3DRS_FOGDENSITY,
    D3DRS_EDGEANTIALIAS,
    D3DRS_RANGEFOGENABLE,
    D3DRS_STENCILENABLE,
    D3DRS_TEXTUREFACTOR,
    D3DRS_LIGHTING,
    D3DRS_AMBIENT,
    D3DRS_FOGVERTEXMODE,
    D3DRS_COLORVERTEX,
    D3DRS_NORMALIZENORMALS,
    D3DRS_DIFFUSEMATERIALSOURCE,
    D3DRS_SPECULARMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE,
    D3DRS_EMISSIVEMATERIALSOURCE,
    D3DRS_MULTISAMPLEANTIALIAS,
};
// Derived from the last enumerator. A state appended after MULTISAMPLEANTIALIAS falls outside
// every state array unless this count is changed to name it.
constexpr UINT D3DRS_STATE_COUNT = D3DRS_MULTISAMPLEANTIALIAS + 1;

enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
// The fill, cull, compare and blend values start at 1, so 0 matches none of them.
enum D3DFILLMODE : DWORD { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// Unnumbered enumerators count up from the first one: D3DCMP_LESSEQUAL is 4 and
// D3DBLEND_INVSRCALPHA is 6.
enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS,
    D3DCMP_EQUAL,
    D3DCMP_LESSEQUAL,
    D3DCMP_GREATER,
    D3DCMP_NOTEQUAL,
    D3DCMP_GREATEREQUAL,
    D3DCMP_ALWAYS,
};
enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE,
    D3DBLEND_SRCCOLOR,
    D3DBLEND_INVSRCCOLOR,
    D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA,
    D3DBLEND_DESTALPHA,
    D3DBLEND_INVDESTALPHA,
    D3DBLEND_DESTCOLOR,
    D3DBLEND_INVDESTCOLOR,
};
enum D3DFOGMODE : DWORD { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DMATERIALCOLORSOURCE : DWORD { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

// ---- Texture stage states ----
constexpr UINT D3DTSS_STAGE_COUNT = 8;

// Stage states are numbered from 0 and index the inner arrays of D3D8StateSnapshot::stageStates.
// The outer arrays hold D3DTSS_STAGE_COUNT stages.
enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP,
    D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,
    D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,
    D3DTSS_ALPHAARG2,
    D3DTSS_TEXCOORDINDEX,
    D3DTSS_ADDRESSU,
    D3DTSS_ADDRESSV,
    D3DTSS_ADDRESSW,
    D3DTSS_MAGFILTER,
    D3DTSS_MINFILTER,
    D3DTSS_MIPFILTER,
    D3DTSS_MAXANISOTROPY,
    D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_COLORARG0,
    D3DTSS_RESULTARG,
};
// Like the render-state count, this follows the last enumerator, here RESULTARG.
constexpr UINT D3DTSS_STATE_COUNT = D3DTSS_RESULTARG + 1;

// Texture ops start at 1, so DISABLE is 1 and MULTIPLYADD is 10.
enum D3DTEXTUREOP : DWORD {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1,
    D3DTOP_SELECTARG2,
    D3DTOP_MODULATE,
    D3DTOP_MODULATE2X,
    D3DTOP_BLENDDIFFUSEALPHA,
    D3DTOP_BLENDTEXTUREALPHA,
    D3DTOP_BLENDFACTORALPHA,
    D3DTOP_BLENDCURRENTALPHA,
    D3DTOP_MULTIPLYADD,
};

// Stage arguments: a source in the low bits, modifier flags above.
constexpr DWORD D3DTA_SELECTMASK = 0x0F;
// A source from 0 to 3 fills the bits of D3DTA_SELECTMASK, and ALPHAREPLICATE can be ORed on top.
// D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE is 0x22, and ANDing that with D3DTA_SELECTMASK gives back
// D3DTA_TEXTURE.
constexpr DWORD D3DTA_DIFFUSE = 0x00;
constexpr DWORD D3DTA_CURRENT = 0x01;
constexpr DWORD D3DTA_TEXTURE = 0x02;
constexpr DWORD D3DTA_TFACTOR = 0x03;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x20;

// Address modes start at 1. Filter types start at 0 with NONE, so a zeroed filter state selects
// NONE.
enum D3DTEXTUREADDRESS : DWORD { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };
enum D3DTEXTUREFILTERTYPE : DWORD {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

// Texture coordinate index: the set number in the low bits, optionally a generated source above.
constexpr DWORD D3DTSS_TCI_PASSTHRU = 0x00000;
// Generation modes are multiples of 0x10000 and stay clear of the set number, which tci & 0xFFFF
// recovers.
constexpr DWORD D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;
constexpr DWORD D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000;

// The count values 0 to 4 sit in the low bits, and PROJECTED is bit 8 ORed onto one of them:
// COUNT3 | PROJECTED is 259.
enum D3DTEXTURETRANSFORMFLAGS : DWORD {
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    D3DTTFF_PROJECTED = 256,
};
