#pragma once
// FFmpeg's five libraries, opened with dlopen at the first use of a media function instead of being linked
// into every program: with their codecs they pull in about a hundred more shared libraries, a cost each
// process start would pay even when it never decodes or encodes. The functions platform/media calls are
// looked up into a table of pointers typed from the headers' own declarations, so a changed signature
// fails to compile. The libraries opened are those of the headers' major versions.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/macros.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// The functions of each library, in the order the libraries are opened (each after those it needs).
#define DRAVO_FFMPEG_AVUTIL(F)                                                                               \
    F(av_channel_layout_copy)                                                                                \
    F(av_channel_layout_default)                                                                             \
    F(av_channel_layout_uninit)                                                                              \
    F(av_dict_free)                                                                                          \
    F(av_dict_set)                                                                                           \
    F(av_frame_alloc)                                                                                        \
    F(av_frame_free)                                                                                         \
    F(av_frame_get_buffer)                                                                                   \
    F(av_frame_make_writable)                                                                                \
    F(av_frame_unref)                                                                                        \
    F(av_get_packed_sample_fmt)                                                                              \
    F(av_log_set_level)                                                                                      \
    F(av_rescale_q)                                                                                          \
    F(av_sample_fmt_is_planar)                                                                               \
    F(av_strerror)
#define DRAVO_FFMPEG_SWRESAMPLE(F)                                                                           \
    F(swr_alloc_set_opts2)                                                                                   \
    F(swr_convert)                                                                                           \
    F(swr_free)                                                                                              \
    F(swr_get_out_samples)                                                                                   \
    F(swr_init)
#define DRAVO_FFMPEG_SWSCALE(F)                                                                              \
    F(sws_freeContext)                                                                                       \
    F(sws_getCachedContext)                                                                                  \
    F(sws_getContext)                                                                                        \
    F(sws_scale)
#define DRAVO_FFMPEG_AVCODEC(F)                                                                              \
    F(av_packet_alloc)                                                                                       \
    F(av_packet_free)                                                                                        \
    F(av_packet_rescale_ts)                                                                                  \
    F(avcodec_alloc_context3)                                                                                \
    F(avcodec_find_decoder)                                                                                  \
    F(avcodec_find_encoder_by_name)                                                                          \
    F(avcodec_free_context)                                                                                  \
    F(avcodec_open2)                                                                                         \
    F(avcodec_parameters_from_context)                                                                       \
    F(avcodec_parameters_to_context)                                                                         \
    F(avcodec_receive_frame)                                                                                 \
    F(avcodec_receive_packet)                                                                                \
    F(avcodec_send_frame)                                                                                    \
    F(avcodec_send_packet)
#define DRAVO_FFMPEG_AVFORMAT(F)                                                                             \
    F(av_interleaved_write_frame)                                                                            \
    F(av_read_frame)                                                                                         \
    F(av_write_trailer)                                                                                      \
    F(avformat_alloc_output_context2)                                                                        \
    F(avformat_close_input)                                                                                  \
    F(avformat_find_stream_info)                                                                             \
    F(avformat_free_context)                                                                                 \
    F(avformat_new_stream)                                                                                   \
    F(avformat_open_input)                                                                                   \
    F(avformat_write_header)                                                                                 \
    F(avio_closep)                                                                                           \
    F(avio_open)

// One pointer for each function, named and typed as the function itself: ff.avcodec_open2(...).
struct FfmpegFunctions {
#define DRAVO_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    DRAVO_FFMPEG_AVUTIL(DRAVO_FFMPEG_POINTER)
    DRAVO_FFMPEG_SWRESAMPLE(DRAVO_FFMPEG_POINTER)
    DRAVO_FFMPEG_SWSCALE(DRAVO_FFMPEG_POINTER)
    DRAVO_FFMPEG_AVCODEC(DRAVO_FFMPEG_POINTER)
    DRAVO_FFMPEG_AVFORMAT(DRAVO_FFMPEG_POINTER)
#undef DRAVO_FFMPEG_POINTER
};

// The file names the libraries are opened by.
struct FfmpegSonames {
    std::string avutil = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
    std::string swresample = "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
    std::string swscale = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
    std::string avcodec = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
    std::string avformat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
};

// Opens the libraries and looks up every function. The libraries stay loaded for the life of the process.
class FfmpegLibrary {
public:
    explicit FfmpegLibrary(const FfmpegSonames& sonames);
    FfmpegLibrary(const FfmpegLibrary&) = delete;
    FfmpegLibrary& operator=(const FfmpegLibrary&) = delete;

    // True when every library opened and every function was found.
    bool Loaded() const { return failure_.empty(); }
    const FfmpegFunctions& Functions() const { return functions_; }
    // Why loading failed: the library's name and the dynamic loader's reason; empty when loaded.
    const std::string& Failure() const { return failure_; }

private:
    FfmpegFunctions functions_;
    std::string failure_;
};

// The process's libraries, loaded at the first call from any thread. When a library or a function is
// missing, the reason is written once to standard error and media files can be neither read nor written.
const FfmpegLibrary& Ffmpeg();
