// Shader generation: the fixed-function pipeline written out in GLSL for one state combination. Matrices
// arrive as Direct3D stores them (row vectors), which GLSL reads as their transposes, so `M * v` in GLSL is
// `v * M` in Direct3D's convention. Y is flipped in clip space: row 0 of every render target is the top
// row, as Direct3D has it, and textures are sampled with their first row at t = 0.
#include "platform/d3d8/gl/GlShaderKey.h"

#include <cstring>

namespace {

void Put(std::string& s, const char* text) {
    s += text;
}

std::string N(int v) {
    return std::to_string(v);
}

std::string ArgExpr(uint8_t arg, int stage) {
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        base = "diffuse";
        break;
    case D3DTA_CURRENT:
        base = "current";
        break;
    case D3DTA_TEXTURE:
        base = "tex" + N(stage);
        break;
    case D3DTA_TFACTOR:
        base = "uTFactor";
        break;
    default:
        base = "current";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE) return "vec4(" + base + ".a)";
    return base;
}

// The combiner expression of an op over arguments already given as GLSL expressions.
std::string OpExpr(uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2,
                   int stage) {
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return "(" + a1 + " * " + a2 + ")";
    case D3DTOP_MODULATE2X:
        return "(2.0 * " + a1 + " * " + a2 + ")";
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", tex" + N(stage) + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_MULTIPLYADD:
        return "(" + a0 + " + " + a1 + " * " + a2 + ")";
    default:
        return "current";
    }
}

const char* kCompare[] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};

} // namespace

std::string GlShaderKey::Bytes() const {
    std::string s(sizeof(GlShaderKey), '\0');
    std::memcpy(s.data(), this, sizeof(GlShaderKey));
    return s;
}

GlShaderKey MakeShaderKey(const D3D8StateSnapshot& st, const D3D8VertexLayout& layout,
                          const uint8_t textureKinds[D3DTSS_STAGE_COUNT]) {
    GlShaderKey k;
    std::memset(static_cast<void*>(&k), 0, sizeof(k));
    k.transformed = layout.transformed ? 1 : 0;
    k.hasNormal = layout.normal >= 0;
    k.hasDiffuse = layout.diffuse >= 0;
    k.hasSpecular = layout.specular >= 0;
    k.specularEnable = st.RenderState(D3DRS_SPECULARENABLE) ? 1 : 0;
    if (!k.transformed && st.RenderState(D3DRS_LIGHTING)) {
        k.lighting = 1;
        k.colorVertex = st.RenderState(D3DRS_COLORVERTEX) ? 1 : 0;
        k.normalize = st.RenderState(D3DRS_NORMALIZENORMALS) ? 1 : 0;
        k.diffuseSource = uint8_t(st.RenderState(D3DRS_DIFFUSEMATERIALSOURCE) & 3);
        k.specularSource = uint8_t(st.RenderState(D3DRS_SPECULARMATERIALSOURCE) & 3);
        k.ambientSource = uint8_t(st.RenderState(D3DRS_AMBIENTMATERIALSOURCE) & 3);
        k.emissiveSource = uint8_t(st.RenderState(D3DRS_EMISSIVEMATERIALSOURCE) & 3);
        for (const D3D8LightSlot& slot : st.lights)
            if (slot.enabled && k.lightCount < 8) k.lightTypes[k.lightCount++] = uint8_t(slot.light.Type);
    }
    if (st.RenderState(D3DRS_FOGENABLE)) {
        // Pixel (table) fog works from each pixel's depth; vertex fog finds the factor per vertex, from the
        // depth or the distance (range fog), and interpolates it. Screen vertices bring their factor in the
        // specular alpha.
        DWORD table = st.RenderState(D3DRS_FOGTABLEMODE);
        DWORD mode = table != D3DFOG_NONE ? table : st.RenderState(D3DRS_FOGVERTEXMODE);
        if (k.transformed) {
            k.fogMode = k.hasSpecular ? 0xFF : 0;
            k.fogPerVertex = 1;
        } else {
            k.fogMode = uint8_t(mode <= D3DFOG_EXP2 ? mode : 0);
            k.fogPerVertex = table == D3DFOG_NONE ? 1 : 0;
            k.rangeFog = k.fogPerVertex && st.RenderState(D3DRS_RANGEFOGENABLE) ? 1 : 0;
        }
    }
    if (st.RenderState(D3DRS_ALPHATESTENABLE)) {
        DWORD f = st.RenderState(D3DRS_ALPHAFUNC);
        k.alphaFunc = uint8_t(f >= D3DCMP_NEVER && f <= D3DCMP_ALWAYS ? f : D3DCMP_ALWAYS);
    }
    for (DWORD s = 0; s < D3DTSS_STAGE_COUNT; ++s) {
        DWORD op = st.StageState(s, D3DTSS_COLOROP);
        if (op == D3DTOP_DISABLE || op < D3DTOP_DISABLE || op > D3DTOP_MULTIPLYADD) break;
        GlStageKey& g = k.stages[s];
        g.colorOp = uint8_t(op);
        DWORD aop = st.StageState(s, D3DTSS_ALPHAOP);
        g.alphaOp = uint8_t(aop >= D3DTOP_DISABLE && aop <= D3DTOP_MULTIPLYADD ? aop : D3DTOP_DISABLE);
        const D3DTEXTURESTAGESTATETYPE c[3] = {D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2};
        const D3DTEXTURESTAGESTATETYPE a[3] = {D3DTSS_COLORARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
        for (int i = 0; i < 3; ++i) {
            g.colorArg[i] = uint8_t(st.StageState(s, c[i]) & (D3DTA_SELECTMASK | D3DTA_ALPHAREPLICATE));
            g.alphaArg[i] = uint8_t(st.StageState(s, a[i]) & (D3DTA_SELECTMASK | D3DTA_ALPHAREPLICATE));
        }
        g.texKind = textureKinds[s];
        DWORD tci = st.StageState(s, D3DTSS_TEXCOORDINDEX);
        g.coordSet = uint8_t((tci & 0xFFFF) < DWORD(D3D8VertexLayout::kMaxTexSets) ? tci & 0xFFFF : 0);
        DWORD gen = tci & 0xFFFF0000u;
        g.coordGen = k.transformed                                                  ? 0
                     : gen == D3DTSS_TCI_CAMERASPACEPOSITION                        ? 1
                     : gen == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR && k.hasNormal ? 2
                                                                                    : 0;
        g.coordDim = g.coordSet < layout.texSets ? uint8_t(layout.texDimension[g.coordSet]) : 0;
        DWORD ttff = st.StageState(s, D3DTSS_TEXTURETRANSFORMFLAGS);
        if (s < 2 && !k.transformed) {
            g.transformCount = uint8_t(ttff & 0xFF) <= 4 ? uint8_t(ttff & 0xFF) : 0;
            g.projected = (ttff & D3DTTFF_PROJECTED) && g.transformCount > 1 ? 1 : 0;
        }
        k.stageCount = uint8_t(s + 1);
    }
    return k;
}

std::string VertexShaderSource(const GlShaderKey& k, int perDrawWorld) {
    const bool perDraw = perDrawWorld > 0 && !k.transformed;
    std::string s = "#version 330 core\n";
    if (perDraw) s += "#extension GL_ARB_shader_draw_parameters : require\n";
    s += "layout(location = 0) in vec3 aPos;\n"
         "layout(location = 1) in float aRhw;\n"
         "layout(location = 2) in vec3 aNormal;\n"
         "layout(location = 3) in vec4 aDiffuse;\n"
         "layout(location = 4) in vec4 aSpecular;\n";
    for (int i = 0; i < D3D8VertexLayout::kMaxTexSets; ++i)
        s += "layout(location = " + N(5 + i) + ") in vec4 aTex" + N(i) + ";\n";
    if (perDraw) {
        s += "uniform mat4 uWorldView[" + N(perDrawWorld) + "];\n";
        s += "uniform mat3 uNormalMat[" + N(perDrawWorld) + "];\n";
        s += "#define WORLD_VIEW uWorldView[gl_DrawIDARB]\n#define NORMAL_MAT uNormalMat[gl_DrawIDARB]\n";
    } else {
        s += "uniform mat4 uWorldView;\nuniform mat3 uNormalMat;\n";
        s += "#define WORLD_VIEW uWorldView\n#define NORMAL_MAT uNormalMat\n";
    }
    Put(s, "uniform mat4 uProj;\n"
           "uniform vec4 uViewport;\n"
           "uniform mat4 uTexMat[2];\n"
           "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\n"
           "uniform float uMatPower;\n"
           "uniform vec4 uAmbient;\n"
           "uniform vec4 uLightDiffuse[8], uLightSpecular[8], uLightAmbient[8];\n"
           "uniform vec3 uLightPos[8], uLightDir[8];\n"
           "uniform vec4 uLightAtt[8];\n"
           "uniform vec3 uLightSpot[8];\n"
           "uniform float uFogDensity;\n"
           "out vec4 vDiffuse;\n"
           "out vec4 vSpecular;\n"
           "out float vFog;\n");
    for (int i = 0; i < k.stageCount; ++i)
        s += "out vec4 vTex" + N(i) + ";\n";
    Put(s, "void main() {\n"
           "    vec3 viewPos = vec3(0.0);\n"
           "    vec3 normal = vec3(0.0, 0.0, 1.0);\n");
    if (k.transformed) {
        Put(s, "    float w = aRhw != 0.0 ? 1.0 / aRhw : 1.0;\n"
               "    vec2 ndc = (aPos.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;\n"
               "    gl_Position = vec4(ndc * w, aPos.z * w, w);\n");
    } else {
        Put(s, "    vec4 eye = WORLD_VIEW * vec4(aPos, 1.0);\n"
               "    viewPos = eye.xyz;\n"
               "    gl_Position = uProj * eye;\n"
               "    gl_Position.y = -gl_Position.y;\n"
               // Direct3D's pixel centres lie on whole window coordinates, OpenGL's half a pixel on.
               "    gl_Position.xy += gl_Position.w / uViewport.zw;\n");
        if (k.hasNormal) {
            s += k.normalize ? "    normal = normalize(NORMAL_MAT * aNormal);\n"
                             : "    normal = NORMAL_MAT * aNormal;\n";
        }
    }
    s += std::string("    vec4 vertDiffuse = ") + (k.hasDiffuse ? "aDiffuse" : "vec4(1.0)") + ";\n";
    s += std::string("    vec4 vertSpecular = ") + (k.hasSpecular ? "aSpecular" : "vec4(0.0)") + ";\n";
    if (k.lighting) {
        auto source = [&](uint8_t src, const char* material) -> std::string {
            if (k.colorVertex && src == D3DMCS_COLOR1 && k.hasDiffuse) return "aDiffuse";
            if (k.colorVertex && src == D3DMCS_COLOR2 && k.hasSpecular) return "aSpecular";
            return material;
        };
        s += "    vec4 mDiffuse = " + source(k.diffuseSource, "uMatDiffuse") + ";\n";
        s += "    vec4 mAmbient = " + source(k.ambientSource, "uMatAmbient") + ";\n";
        s += "    vec4 mSpecular = " + source(k.specularSource, "uMatSpecular") + ";\n";
        s += "    vec4 mEmissive = " + source(k.emissiveSource, "uMatEmissive") + ";\n";
        Put(s, "    vec3 ambientSum = uAmbient.rgb, diffuseSum = vec3(0.0), specularSum = vec3(0.0);\n"
               "    vec3 toEye = -normalize(viewPos);\n");
        for (int i = 0; i < k.lightCount; ++i) {
            std::string n = N(i);
            s += "    {\n        vec3 L; float att = 1.0;\n";
            if (k.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
                s += "        L = -normalize(uLightDir[" + n + "]);\n";
            } else {
                s += "        vec3 d = uLightPos[" + n +
                     "] - viewPos; float dist = length(d); L = d / max(dist, 1e-6);\n"
                     "        vec4 a = uLightAtt[" +
                     n +
                     "];\n"
                     "        att = dist > a.w ? 0.0 : 1.0 / max(a.x + a.y * dist + a.z * dist * dist, "
                     "1e-6);\n";
                if (k.lightTypes[i] == D3DLIGHT_SPOT) {
                    s += "        vec3 sp = uLightSpot[" + n +
                         "];\n"
                         "        float rho = dot(-L, normalize(uLightDir[" +
                         n +
                         "]));\n"
                         "        att *= rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 : pow(max((rho - sp.y) / "
                         "max(sp.x - sp.y, 1e-6), 0.0), sp.z));\n";
                }
            }
            s += "        float nl = max(dot(normal, L), 0.0);\n"
                 "        ambientSum += att * uLightAmbient[" +
                 n +
                 "].rgb;\n"
                 "        diffuseSum += att * nl * uLightDiffuse[" +
                 n + "].rgb;\n";
            if (k.specularEnable)
                s += "        if (nl > 0.0) specularSum += att * pow(max(dot(normal, normalize(L + toEye)), "
                     "0.0), uMatPower) * uLightSpecular[" +
                     n + "].rgb;\n";
            s += "    }\n";
        }
        Put(s, "    vDiffuse = vec4(clamp(mEmissive.rgb + mAmbient.rgb * ambientSum + mDiffuse.rgb * "
               "diffuseSum, 0.0, 1.0), mDiffuse.a);\n"
               "    vSpecular = vec4(clamp(mSpecular.rgb * specularSum, 0.0, 1.0), vertSpecular.a);\n");
    } else {
        Put(s, "    vDiffuse = vertDiffuse;\n"
               "    vSpecular = vertSpecular;\n");
    }
    if (k.fogMode == 0xFF) {
        Put(s, "    vFog = aSpecular.a;\n");
    } else if (k.fogMode) {
        s += k.rangeFog ? "    float fogDistance = length(viewPos);\n"
                        : "    float fogDistance = viewPos.z;\n";
        if (!k.fogPerVertex)
            Put(s, "    vFog = fogDistance;\n");
        else if (k.fogMode == D3DFOG_EXP)
            Put(s, "    vFog = exp(-abs(fogDistance) * uFogDensity);\n");
        else
            Put(s, "    vFog = exp(-(fogDistance * uFogDensity) * (fogDistance * uFogDensity));\n");
    } else {
        Put(s, "    vFog = 1.0;\n");
    }
    for (int i = 0; i < k.stageCount; ++i) {
        const GlStageKey& g = k.stages[i];
        std::string t = "vTex" + N(i);
        if (g.coordGen == 1) {
            s += "    " + t + " = vec4(viewPos, 1.0);\n";
        } else if (g.coordGen == 2) {
            s += "    " + t + " = vec4(reflect(normalize(viewPos), normal), 1.0);\n";
        } else {
            std::string a = "aTex" + N(g.coordSet);
            switch (g.coordDim) {
            case 1:
                s += "    " + t + " = vec4(" + a + ".x, 1.0, 0.0, 0.0);\n";
                break;
            case 2:
                s += "    " + t + " = vec4(" + a + ".xy, 1.0, 0.0);\n";
                break;
            case 3:
                s += "    " + t + " = vec4(" + a + ".xyz, 1.0);\n";
                break;
            case 4:
                s += "    " + t + " = " + a + ";\n";
                break;
            default:
                s += "    " + t + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
                break;
            }
        }
        if (g.transformCount) {
            s += "    " + t + " = uTexMat[" + N(i) + "] * " + t + ";\n";
            if (g.projected) {
                static const char* comp[] = {"x", "x", "y", "z", "w"};
                s += "    " + t + " = vec4(" + t + ".xyz / " + t + "." + comp[g.transformCount] + ", 1.0);\n";
            }
        }
    }
    Put(s, "}\n");
    return s;
}

std::string FragmentShaderSource(const GlShaderKey& k) {
    std::string s = "#version 330 core\n"
                    "in vec4 vDiffuse;\n"
                    "in vec4 vSpecular;\n"
                    "in float vFog;\n"
                    "uniform vec4 uTFactor;\n"
                    "uniform vec4 uFogColor;\n"
                    "uniform float uFogDensity;\n"
                    "uniform float uAlphaRef;\n"
                    "out vec4 fragColor;\n";
    for (int i = 0; i < k.stageCount; ++i) {
        s += "in vec4 vTex" + N(i) + ";\n";
        if (k.stages[i].texKind == 2)
            s += "uniform samplerCube uSampler" + N(i) + ";\n";
        else if (k.stages[i].texKind == 1)
            s += "uniform sampler2D uSampler" + N(i) + ";\n";
    }
    Put(s, "void main() {\n"
           "    vec4 diffuse = vDiffuse;\n"
           "    vec4 current = diffuse;\n");
    for (int i = 0; i < k.stageCount; ++i) {
        const GlStageKey& g = k.stages[i];
        std::string n = N(i);
        if (g.texKind == 2)
            s += "    vec4 tex" + n + " = texture(uSampler" + n + ", vTex" + n + ".xyz);\n";
        else if (g.texKind == 1)
            s += "    vec4 tex" + n + " = texture(uSampler" + n + ", vTex" + n + ".xy);\n";
        else // a stage without a texture reads white, so untextured draws show their vertex colour
            s += "    vec4 tex" + n + " = vec4(1.0);\n";
        std::string rgb = OpExpr(g.colorOp, ArgExpr(g.colorArg[0], i), ArgExpr(g.colorArg[1], i),
                                 ArgExpr(g.colorArg[2], i), i);
        std::string alpha = g.alphaOp == D3DTOP_DISABLE
                                ? std::string("current")
                                : OpExpr(g.alphaOp, ArgExpr(g.alphaArg[0], i), ArgExpr(g.alphaArg[1], i),
                                         ArgExpr(g.alphaArg[2], i), i);
        s += "    current = clamp(vec4((" + rgb + ").rgb, (" + alpha + ").a), 0.0, 1.0);\n";
    }
    if (k.specularEnable) Put(s, "    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n");
    if (k.fogMode && k.fogPerVertex) {
        Put(s, "    current.rgb = mix(uFogColor.rgb, current.rgb, clamp(vFog, 0.0, 1.0));\n");
    } else if (k.fogMode == D3DFOG_EXP) {
        Put(s, "    current.rgb = mix(uFogColor.rgb, current.rgb, exp(-abs(vFog) * uFogDensity));\n");
    } else if (k.fogMode == D3DFOG_EXP2) {
        Put(s, "    float fd = vFog * uFogDensity;\n"
               "    current.rgb = mix(uFogColor.rgb, current.rgb, exp(-fd * fd));\n");
    }
    if (k.alphaFunc && k.alphaFunc != D3DCMP_ALWAYS) {
        s += std::string("    if (!(floor(current.a * 255.0 + 0.5) ") + kCompare[k.alphaFunc] +
             " uAlphaRef)) discard;\n";
        if (k.alphaFunc == D3DCMP_NEVER) s = s.substr(0, s.rfind("    if")) + "    discard;\n";
    }
    Put(s, "    fragColor = current;\n"
           "}\n");
    return s;
}
