/*
 * Checks that D3D8LayoutFromFVF gives the byte offsets, stride, texture sets and second-set
 * dimension for each FVF in the table, and refuses the malformed codes listed. It also checks that
 * a vertex declaration and its matching FVF give the same layout, and that declarations are
 * refused when their end token lies beyond the limit or a register has a type the layout cannot
 * use.
 */
#include "platform/d3d8/D3D8VertexLayout.h"
#include <gtest/gtest.h>

namespace {

TEST(D3D8VertexLayoutTest, GameVertexFormats) {
    struct Case {
        DWORD fvf;
        UINT stride;
        bool transformed;
        // An offset of -1 means the element is absent; tex1Dim is the component count of the
        // second texture set, or 0 when there is no such set.
        int normal, diffuse, specular, texSets, tex0, tex1, tex1Dim;
    };
    const Case cases[] = {
        {0x1C4, 32, true, -1, 16, 20, 1, 24, -1, 0},    // overlay
        {0x2C4, 40, true, -1, 16, 20, 2, 24, 32, 2},    // water bump quad
        {0x40242, 36, false, -1, 12, -1, 2, 16, 24, 3}, // world vertex, second set 3-component
        {0x42, 16, false, -1, 12, -1, 0, -1, -1, 0},    {0x112, 32, false, 12, -1, -1, 1, 24, -1, 0},
        {0x1D2, 40, false, 12, 24, 28, 1, 32, -1, 0}, // scenery
        {0x142, 24, false, -1, 12, -1, 1, 16, -1, 0},   {0x144, 28, true, -1, 16, -1, 1, 20, -1, 0},
    };
    for (const Case& c : cases) {
        // Tags each failure with the FVF in hex, because one loop covers every case.
        SCOPED_TRACE(testing::Message() << std::hex << c.fvf);
        D3D8VertexLayout layout;
        ASSERT_TRUE(D3D8LayoutFromFVF(c.fvf, &layout));
        EXPECT_EQ(layout.stride, c.stride);
        // Position always comes first, at offset 0, whatever else the format holds.
        EXPECT_EQ(layout.position, 0);
        EXPECT_EQ(layout.transformed, c.transformed);
        EXPECT_EQ(layout.normal, c.normal);
        EXPECT_EQ(layout.diffuse, c.diffuse);
        EXPECT_EQ(layout.specular, c.specular);
        EXPECT_EQ(layout.texSets, c.texSets);
        EXPECT_EQ(layout.texOffset[0], c.tex0);
        EXPECT_EQ(layout.texOffset[1], c.tex1);
        EXPECT_EQ(layout.texDimension[1], c.tex1Dim);
    }
    D3D8VertexLayout layout;
    EXPECT_FALSE(D3D8LayoutFromFVF(0x40, &layout));      // no position
    EXPECT_FALSE(D3D8LayoutFromFVF(0x40142, &layout));   // size bits for a set that is not there
    EXPECT_FALSE(D3D8LayoutFromFVF(0x1C4 | 1, &layout)); // unknown bit
}

TEST(D3D8VertexLayoutTest, WorldDeclarationMatchesItsFVF) {
    const DWORD decl[] = {D3DVSD_STREAM(0),
                          D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
                          D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR),
                          D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_FLOAT2),
                          D3DVSD_REG(D3DVSDE_TEXCOORD1, D3DVSDT_FLOAT3),
                          D3DVSD_END()};
    D3D8VertexLayout fromDecl, fromFvf;
    // 16 is the most tokens the parser may read; this declaration ends within six.
    ASSERT_TRUE(D3D8LayoutFromDeclaration(decl, 16, &fromDecl));
    ASSERT_TRUE(D3D8LayoutFromFVF(0x40242, &fromFvf));
    EXPECT_EQ(fromDecl.stride, 36u);
    EXPECT_EQ(fromDecl.diffuse, fromFvf.diffuse);
    EXPECT_EQ(fromDecl.texOffset[1], fromFvf.texOffset[1]);
    EXPECT_EQ(fromDecl.texDimension[1], 3);
    // No end token within the limit, or a register the fixed pipeline has no use for: refused.
    EXPECT_FALSE(D3D8LayoutFromDeclaration(decl, 5, &fromDecl));
    const DWORD odd[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
                         D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_FLOAT3), D3DVSD_END()};
    // A diffuse register given as three floats instead of a D3DCOLOR is refused.
    EXPECT_FALSE(D3D8LayoutFromDeclaration(odd, 16, &fromDecl));
}

} // namespace
