/*
 * Loads FFmpeg's libraries at run time and fills a table of function pointers. The constructor
 * opens each library in order and looks up its listed names. It stops at the first failure and
 * keeps the loader's reason in failure_, so the table may be only partly filled. Ffmpeg() builds
 * one instance on first use and never destroys it.
 */
#include "platform/media/FfmpegLibrary.h"

#include <cstdio>
#include <dlfcn.h>

namespace {

std::string LoaderReason() {
    const char* text = dlerror();
    return text ? text : "unknown reason";
}

// Opens one library (never closed: the table points into it). False with the reason in *failure.
bool Open(const std::string& soname, void** handle, std::string* failure) {
    *handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (*handle) return true;
    *failure = "cannot load " + soname + ": " + LoaderReason();
    return false;
}

template <class Pointer>
bool Find(void* handle, const std::string& soname, const char* name, Pointer* pointer, std::string* failure) {
    // Clears any earlier loader error, so the reason reported for a null result belongs to this
    // lookup.
    dlerror();
    *pointer = reinterpret_cast<Pointer>(dlsym(handle, name));
    if (*pointer) return true;
    *failure = "cannot load " + soname + ": " + LoaderReason();
    return false;
}

} // namespace

FfmpegLibrary::FfmpegLibrary(const FfmpegSonames& sonames) {
    FfmpegFunctions& f = functions_;
    void* library = nullptr;
    const std::string* soname = nullptr;
#define DRAVO_FFMPEG_FIND(name)                                                                              \
    if (!Find(library, *soname, #name, &f.name, &failure_)) return;
// Expands to: remember the name for messages, open the library, then look up each function in its
// list, returning on any failure.
#define DRAVO_FFMPEG_LIBRARY(lib, LIST)                                                                      \
    soname = &sonames.lib;                                                                                   \
    if (!Open(*soname, &library, &failure_)) return;                                                         \
    LIST(DRAVO_FFMPEG_FIND)
    DRAVO_FFMPEG_LIBRARY(avutil, DRAVO_FFMPEG_AVUTIL)
    DRAVO_FFMPEG_LIBRARY(swresample, DRAVO_FFMPEG_SWRESAMPLE)
    DRAVO_FFMPEG_LIBRARY(swscale, DRAVO_FFMPEG_SWSCALE)
    DRAVO_FFMPEG_LIBRARY(avcodec, DRAVO_FFMPEG_AVCODEC)
    DRAVO_FFMPEG_LIBRARY(avformat, DRAVO_FFMPEG_AVFORMAT)
#undef DRAVO_FFMPEG_LIBRARY
#undef DRAVO_FFMPEG_FIND
}

const FfmpegLibrary& Ffmpeg() {
    // The initializer runs once even when first called from several threads at once, and the load
    // failure is printed only then.
    static const FfmpegLibrary* const library = [] {
        // Never destroyed: a media object may still be in use while the statics of the process go.
        const auto* made = new FfmpegLibrary(FfmpegSonames{});
        if (!made->Loaded()) std::fprintf(stderr, "Video and music are off: %s\n", made->Failure().c_str());
        return made;
    }();
    return *library;
}
