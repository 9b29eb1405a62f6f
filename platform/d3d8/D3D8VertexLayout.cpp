/*
 * Builds a D3D8VertexLayout, meaning the byte offset of each element plus the stride, from either
 * an FVF code or a declaration token array. Both functions fill a local layout and copy it out
 * only on success, so a false return leaves *layout unchanged. FVF elements are packed in a fixed
 * order: position, normal, diffuse, specular, then texture sets. Declaration elements take offsets
 * in token order.
 */
#include "platform/d3d8/D3D8VertexLayout.h"

bool D3D8LayoutFromFVF(DWORD fvf, D3D8VertexLayout* layout) {
    // Any bit outside the position field, normal, the two colours, the texture count and the
    // texture size bits in the upper half makes the code invalid.
    constexpr DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                            D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
    if (!layout || (fvf & ~known) != 0) return false;
    D3D8VertexLayout out;
    UINT offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        out.position = 0;
        offset = 12;
        break;
    case D3DFVF_XYZRHW:
        out.position = 0;
        out.transformed = true;
        offset = 16;
        break;
    default:
        return false;
    }
    if (fvf & D3DFVF_NORMAL) {
        // A pre-transformed XYZRHW position cannot be combined with a normal.
        if (out.transformed) return false;
        out.normal = int(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        out.diffuse = int(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        out.specular = int(offset);
        offset += 4;
    }
    // For example, XYZ | DIFFUSE | TEX1 puts the position at 0, diffuse at 12 and set 0 at 16 with
    // two floats, giving a stride of 24.
    DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > D3D8VertexLayout::kMaxTexSets) return false;
    for (DWORD i = 0; i < D3D8VertexLayout::kMaxTexSets; ++i) {
        DWORD code = (fvf >> (16 + 2 * i)) & 3;
        if (i >= sets) {
            if (code != 0) return false; // size bits for a set that is not there
            continue;
        }
        static constexpr int dims[4] = {2, 3, 4, 1};
        out.texOffset[i] = int(offset);
        out.texDimension[i] = dims[code];
        offset += 4 * UINT(dims[code]);
    }
    out.texSets = int(sets);
    out.stride = offset;
    *layout = out;
    return true;
}

bool D3D8LayoutFromDeclaration(const DWORD* declaration, size_t maxTokens, D3D8VertexLayout* layout) {
    if (!declaration || !layout) return false;
    D3D8VertexLayout out;
    UINT offset = 0;
    DWORD stream = 0;
    bool ended = false;
    for (size_t i = 0; i < maxTokens; ++i) {
        DWORD token = declaration[i];
        if (token == D3DVSD_END()) {
            ended = true;
            break;
        }
        DWORD kind = token >> 28;
        if (kind == D3DVSD_TOKEN_STREAM) {
            stream = token & 0xFFFF;
            // Only stream 0 is accepted; a token selecting any other stream fails the whole
            // declaration.
            if (stream != 0) return false;
            continue;
        }
        if (kind != D3DVSD_TOKEN_REG) return false;
        DWORD type = (token >> 16) & 0xFF;
        DWORD reg = token & 0xFFFF;
        UINT size = 0;
        int dims = 0;
        switch (type) {
        case D3DVSDT_FLOAT1:
            size = 4, dims = 1;
            break;
        case D3DVSDT_FLOAT2:
            size = 8, dims = 2;
            break;
        case D3DVSDT_FLOAT3:
            size = 12, dims = 3;
            break;
        case D3DVSDT_FLOAT4:
            size = 16, dims = 4;
            break;
        case D3DVSDT_D3DCOLOR:
            size = 4, dims = 1;
            break;
        default:
            return false;
        }
        // Each register is accepted only with its expected type: position and normal as FLOAT3,
        // the colours as D3DCOLOR, and texture sets as any float type. Any other pairing fails.
        // Repeating a register overwrites its earlier offset, while the stride still grows.
        if (reg == D3DVSDE_POSITION && type == D3DVSDT_FLOAT3) {
            out.position = int(offset);
        } else if (reg == D3DVSDE_NORMAL && type == D3DVSDT_FLOAT3) {
            out.normal = int(offset);
        } else if (reg == D3DVSDE_DIFFUSE && type == D3DVSDT_D3DCOLOR) {
            out.diffuse = int(offset);
        } else if (reg == D3DVSDE_SPECULAR && type == D3DVSDT_D3DCOLOR) {
            out.specular = int(offset);
        } else if (reg >= D3DVSDE_TEXCOORD0 && reg < D3DVSDE_TEXCOORD0 + D3D8VertexLayout::kMaxTexSets &&
                   type != D3DVSDT_D3DCOLOR) {
            int set = int(reg - D3DVSDE_TEXCOORD0);
            out.texOffset[set] = int(offset);
            out.texDimension[set] = dims;
            // texSets is one past the highest set seen, so declaring only set 1 still counts two
            // sets.
            if (set + 1 > out.texSets) out.texSets = set + 1;
        } else {
            return false;
        }
        offset += size;
    }
    // The declaration must reach its end token within maxTokens and must bind a position;
    // otherwise it fails.
    if (!ended || out.position < 0) return false;
    out.stride = offset;
    *layout = out;
    return true;
}
