// Leak-check suppressions of the test program, compiled in so that every way of running the tests uses
// them. Only the OpenGL driver stack (Mesa's llvmpipe and LLVM, the EGL/GLX loaders) is exempt: it keeps
// allocations for the life of the process that the leak checker cannot see freed. Our own code is never
// suppressed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:swrast_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libdrm\n";
}
