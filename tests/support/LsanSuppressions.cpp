// Leak checking around the OpenGL driver stack. Mesa (llvmpipe, LLVM, the EGL/GLX loaders) keeps
// allocations for the life of the process that the leak checker cannot see freed; those libraries are
// exempt, and so is libdbus, whose connection SDL's X11 driver opens and by design never shuts down. Our
// own code is never exempt. SDL loads and unloads the GL libraries itself, and a leak inside an
// unloaded library can no longer be told by its name, so the test program keeps them loaded.
#include <dlfcn.h>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:swrast_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libdrm\n"
           "leak:libdbus-1.so\n";
}

// The sanitizer runtimes of GCC up to 13 and LLVM up to 16 take a dynamic TLS block for one with an old
// glibc header whenever the block happens to start at a certain page offset, and the leak checker's tracer
// then crashes on the way out reading a range that is not there. Whether it strikes depends on where
// allocations land, so any change to the program can make a passing test fail. Not intercepting
// __tls_get_addr avoids the misreading; the leak check itself stays on.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// GCC names an AddressSanitizer build with a macro, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define DRAVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRAVO_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(DRAVO_ADDRESS_SANITIZER)
namespace {

struct KeepDriverLoaded {
    KeepDriverLoaded() {
        for (const char* name : {"libEGL.so.1", "libGL.so.1", "libGLX.so.0", "libOpenGL.so.0",
                                 "libglapi.so.0", "libGLX_mesa.so.0"})
            dlopen(name, RTLD_NOW | RTLD_NODELETE);
        void* mesa = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
        if (!mesa) return;
        // The software driver lies in the dri folder beside the library folder of libEGL_mesa.
        Dl_info info{};
        void* symbol = dlsym(mesa, "__egl_Main");
        if (!symbol || !dladdr(symbol, &info) || !info.dli_fname) return;
        std::string dir = info.dli_fname;
        dir = dir.substr(0, dir.rfind('/'));
        dlopen((dir + "/dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);
    }
} g_keepDriverLoaded;

} // namespace
#endif
