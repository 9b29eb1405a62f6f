#pragma once
// Builds a program from a vertex and a fragment shader text (the small fixed programs of text and video).
#include <epoxy/gl.h>

GLuint LinkGlProgram(const char* vertexText, const char* fragmentText);
