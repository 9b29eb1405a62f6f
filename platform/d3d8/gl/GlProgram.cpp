/*
 * Compiles a vertex and a fragment shader and links them into one program. The shader objects are
 * deleted once linked, so the caller owns only the returned program name.
 */
#include "platform/d3d8/gl/GlProgram.h"

namespace {

GLuint Shader(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

} // namespace

GLuint LinkGlProgram(const char* vertexText, const char* fragmentText) {
    const GLuint vs = Shader(GL_VERTEX_SHADER, vertexText), fs = Shader(GL_FRAGMENT_SHADER, fragmentText);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}
