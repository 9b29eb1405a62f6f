// The OpenGL renderer's shader programs and their uniforms: a program per shader key, and the transforms,
// material, lights, texture factor, fog and alpha reference of a draw, each set only when it changed.
#include "platform/d3d8/gl/GlRenderer.h"
#include "platform/d3d8/gl/GlRendererParts.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Where each uniform's values lie in Program::held.
constexpr size_t kHeldViewport = 0, kHeldWorldView = 4, kHeldProj = 20, kHeldTexMat = 36, kHeldMaterial = 68,
                 kHeldLights = 89, kHeldLightFloats = 200, kHeldFactor = kHeldLights + kHeldLightFloats,
                 kHeldFog = kHeldFactor + 4, kHeldAlphaRef = kHeldFog + 5, kHeldFloats = kHeldAlphaRef + 1;

// Inverse transpose of the upper 3 x 3 of m, row-major (identity when m is singular there).
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    // Cofactors of the first row; the determinant is expanded along that row.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-20f) {
        const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, id, sizeof(id));
        return;
    }
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    // inverse = adjugate / det, adjugate = cofactor transposed; its transpose is the cofactor matrix.
    const float cof[9] = {A, B, C, D, E, F, G, H, I};
    // Dividing each cofactor by det gives the inverse transpose; for a uniform scale of 2 the
    // diagonal cofactors are 4 and det is 8, so normals are scaled by 0.5.
    for (int k = 0; k < 9; ++k)
        out[k] = cof[k] / det;
}

// Row vector times matrix, the Direct3D order; the fourth row adds the translation.
void TransformPoint(const D3DVECTOR& v, const D3DMATRIX& m, float out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + m.m[3][j];
}

// Directions leave out the translation row.
void TransformDirection(const D3DVECTOR& v, const D3DMATRIX& m, float out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j];
}

// On failure the log and source go to stderr, but the shader is still returned, so linking fails
// next and is logged as well.
GLuint Compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "OpenGL shader failed to compile:\n%s\n%s\n", log, text);
    }
    return shader;
}

} // namespace

// The world-view matrix of a state, and its normal matrix.
void GlWorldMatrices(const D3D8StateSnapshot& st, D3DXMATRIX* worldView, float normal[9]) {
    // With row vectors, world comes first and then view, so world-view is world times view.
    const D3DXMATRIX world(st.transforms[D3DTS_WORLD]), view(st.transforms[D3DTS_VIEW]);
    D3DXMatrixMultiply(worldView, &world, &view);
    NormalMatrix(*worldView, normal);
}

// Programs are cached by the key's bytes, so each distinct key is compiled and linked once; the
// vertex source takes perDrawWorld_ as it stands at build time.
GlRenderer::Program& GlRenderer::ProgramFor(const GlShaderKey& key) {
    std::string bytes = key.Bytes();
    auto it = programs_.find(bytes);
    if (it != programs_.end()) return it->second;
    Program p;
    GLuint vs = Compile(GL_VERTEX_SHADER, VertexShaderSource(key, perDrawWorld_));
    GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(key));
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // The program keeps the attached shaders, so deleting them here only lets GL free them
    // together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof(log), nullptr, log);
        std::fprintf(stderr, "OpenGL program failed to link: %s\n", log);
    }
    // Uniforms the program lacks come back as -1, and GL ignores glUniform calls at -1, so setting
    // them later needs no checks.
    auto loc = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.worldView = loc("uWorldView");
    p.proj = loc("uProj");
    p.normalMat = loc("uNormalMat");
    p.viewport = loc("uViewport");
    p.texMat = loc("uTexMat");
    p.matDiffuse = loc("uMatDiffuse");
    p.matAmbient = loc("uMatAmbient");
    p.matSpecular = loc("uMatSpecular");
    p.matEmissive = loc("uMatEmissive");
    p.matPower = loc("uMatPower");
    p.ambient = loc("uAmbient");
    p.lightDiffuse = loc("uLightDiffuse");
    p.lightSpecular = loc("uLightSpecular");
    p.lightAmbient = loc("uLightAmbient");
    p.lightPos = loc("uLightPos");
    p.lightDir = loc("uLightDir");
    p.lightAtt = loc("uLightAtt");
    p.lightSpot = loc("uLightSpot");
    p.tfactor = loc("uTFactor");
    p.fogColor = loc("uFogColor");
    p.fogDensity = loc("uFogDensity");
    p.alphaRef = loc("uAlphaRef");
    // The program is made current so the sampler uniforms can be set, and currentProgram_ is
    // updated so the renderer's record matches GL.
    glUseProgram(p.id);
    currentProgram_ = p.id;
    // Each uSamplerN is tied to texture unit N once at build; samplers the key does not use are
    // absent and skipped.
    for (int i = 0; i < int(D3DTSS_STAGE_COUNT); ++i) {
        std::string name = "uSampler" + std::to_string(i);
        GLint l = glGetUniformLocation(p.id, name.c_str());
        if (l >= 0) glUniform1i(l, i);
    }
    ++frame_.programsBuilt;
    return programs_.emplace(std::move(bytes), p).first->second;
}

void GlRenderer::SetUniforms(Program& p, const D3D8StateSnapshot& st, const GlShaderKey& key) {
    // held starts filled with all-ones bits, so the first comparison in each slot differs from
    // ordinary values and every uniform is sent once.
    if (p.held.empty()) p.held.assign(kHeldFloats, std::bit_cast<float>(~0u));
    // Whether the values differ from what the uniform at `slot` holds (and remembers them).
    auto fresh = [&p](size_t slot, const float* values, size_t count) {
        float* held = p.held.data() + slot;
        // The comparison is bitwise, so -0 against 0 counts as a change.
        if (std::memcmp(held, values, count * sizeof(float)) == 0) return false;
        std::memcpy(held, values, count * sizeof(float));
        return true;
    };
    const D3DVIEWPORT8& vp = st.viewport;
    // A zero width or height is sent as 1, so the shader never gets a zero extent.
    const float viewport[4] = {float(vp.X), float(vp.Y), float(vp.Width ? vp.Width : 1),
                               float(vp.Height ? vp.Height : 1)};
    if (fresh(kHeldViewport, viewport, 4)) glUniform4fv(p.viewport, 1, viewport);
    // Pre-transformed vertices need no matrices, so none are sent or compared.
    if (!key.transformed) {
        D3DXMATRIX wv;
        float nm[9];
        GlWorldMatrices(st, &wv, nm);
        // The normal matrix derives from world-view, so it is sent only when world-view changed.
        if (fresh(kHeldWorldView, &wv.m[0][0], 16)) {
            glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &wv.m[0][0]);
            glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm);
        }
        const float* proj = &st.transforms[D3DTS_PROJECTION].m[0][0];
        if (fresh(kHeldProj, proj, 16)) glUniformMatrix4fv(p.proj, 1, GL_FALSE, proj);
        const float* tex = &st.transforms[D3DTS_TEXTURE0].m[0][0];
        // 32 floats starting at the TEXTURE0 transform go out as an array of two matrices, and
        // only when the program has uTexMat.
        if (p.texMat >= 0 && fresh(kHeldTexMat, tex, 32)) glUniformMatrix4fv(p.texMat, 2, GL_FALSE, tex);
    }
    if (key.lighting) {
        const D3DMATERIAL8& m = st.material;
        // 21 floats: diffuse, ambient, specular and emissive at 4 each, the power, then the
        // ambient render state as a colour.
        float material[21];
        std::memcpy(material, &m.Diffuse.r, 16);
        std::memcpy(material + 4, &m.Ambient.r, 16);
        std::memcpy(material + 8, &m.Specular.r, 16);
        std::memcpy(material + 12, &m.Emissive.r, 16);
        material[16] = m.Power;
        GlColour(st.RenderState(D3DRS_AMBIENT), material + 17);
        if (fresh(kHeldMaterial, material, 21)) {
            glUniform4fv(p.matDiffuse, 1, material);
            glUniform4fv(p.matAmbient, 1, material + 4);
            glUniform4fv(p.matSpecular, 1, material + 8);
            glUniform4fv(p.matEmissive, 1, material + 12);
            glUniform1f(p.matPower, material[16]);
            glUniform4fv(p.ambient, 1, material + 17);
        }
        // Diffuse, specular, ambient, position, direction, attenuation and spot of up to 8 lights.
        float lights[kHeldLightFloats] = {};
        // The blocks follow one another: three colours at 8 × 4 floats, position and direction at
        // 8 × 3, attenuation at 8 × 4 and spot at 8 × 3, which totals the 200 floats held per
        // program.
        float *diffuse = lights, *specular = lights + 32, *amb = lights + 64, *pos = lights + 96,
              *dir = lights + 120, *att = lights + 144, *spot = lights + 176;
        const D3DMATRIX& view = st.transforms[D3DTS_VIEW];
        int n = 0;
        // Enabled lights are packed in slot order, and disabled slots leave no gap; lights after
        // the eighth enabled one are ignored.
        for (const D3D8LightSlot& slot : st.lights) {
            if (!slot.enabled || n >= 8) continue;
            const D3DLIGHT8& l = slot.light;
            std::memcpy(diffuse + n * 4, &l.Diffuse, 16);
            std::memcpy(specular + n * 4, &l.Specular, 16);
            std::memcpy(amb + n * 4, &l.Ambient, 16);
            // Positions and directions go through the view matrix into eye space, where world-view
            // puts the vertices.
            TransformPoint(l.Position, view, pos + n * 3);
            TransformDirection(l.Direction, view, dir + n * 3);
            att[n * 4] = l.Attenuation0;
            att[n * 4 + 1] = l.Attenuation1;
            att[n * 4 + 2] = l.Attenuation2;
            // A range of 0 or below is treated as unlimited.
            att[n * 4 + 3] = l.Range > 0 ? l.Range : 3.4e38f;
            // Theta and Phi are full cone angles, stored as cosines of their halves; a Phi of pi/2
            // gives about 0.707.
            spot[n * 3] = std::cos(l.Theta * 0.5f);
            spot[n * 3 + 1] = std::cos(l.Phi * 0.5f);
            spot[n * 3 + 2] = l.Falloff;
            ++n;
        }
        // With no light enabled nothing is sent; with n lights only the first n array elements are
        // updated.
        if (n && fresh(kHeldLights, lights, kHeldLightFloats)) {
            glUniform4fv(p.lightDiffuse, n, diffuse);
            glUniform4fv(p.lightSpecular, n, specular);
            glUniform4fv(p.lightAmbient, n, amb);
            glUniform3fv(p.lightPos, n, pos);
            glUniform3fv(p.lightDir, n, dir);
            glUniform4fv(p.lightAtt, n, att);
            glUniform3fv(p.lightSpot, n, spot);
        }
    }
    float c[4];
    GlColour(st.RenderState(D3DRS_TEXTUREFACTOR), c);
    if (fresh(kHeldFactor, c, 4)) glUniform4fv(p.tfactor, 1, c);
    if (key.fogMode) {
        float fog[5];
        GlColour(st.RenderState(D3DRS_FOGCOLOR), fog);
        // The density render state holds the bits of a float, and bit_cast reads them back
        // unchanged.
        fog[4] = std::bit_cast<float>(st.RenderState(D3DRS_FOGDENSITY));
        if (fresh(kHeldFog, fog, 5)) {
            glUniform4fv(p.fogColor, 1, fog);
            glUniform1f(p.fogDensity, fog[4]);
        }
    }
    if (key.alphaFunc) {
        // The reference is the low byte as 0 to 255, not normalised; 0x80 gives 128.
        const float ref = float(st.RenderState(D3DRS_ALPHAREF) & 0xFF);
        if (fresh(kHeldAlphaRef, &ref, 1)) glUniform1f(p.alphaRef, ref);
    }
}
