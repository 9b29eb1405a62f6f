/*
 * Reads video pictures and sound from a local media file through the loaded FFmpeg functions. Open
 * picks the first decodable video and audio streams within the size and sound bounds; Impl then
 * reads packets on demand into one queue per stream, so pulling pictures with NextVideoFrame
 * leaves the sound's packets waiting for NextAudio, and the other way round. Pictures come out as
 * BGRA at the size found at open, with millisecond times that never go back. Sound is resampled to
 * the format SetAudioOutput last chose; by default that is the file's rate with at most two
 * channels, as 16-bit samples.
 */
#include "platform/media/MediaFile.h"
#include "platform/Environment.h"
#include "platform/PathResolve.h"
#include "platform/media/FfmpegLibrary.h"
#include "platform/media/MMStream.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// Per-stream limit on waiting packets; past it ReadPacket drops the oldest.
constexpr size_t kMaxQueuedPackets = 8192;

// FFmpeg's own messages go to standard error only when DRAVO_LOG asks for logs.
void QuietLibraries(const FfmpegFunctions& ff) {
    // The log level is global to the libraries, so it is set once for all files.
    static std::once_flag once;
    std::call_once(once, [&ff] { ff.av_log_set_level(DebugLogRequested() ? AV_LOG_WARNING : AV_LOG_QUIET); });
}

// True when the file opens and a one-byte read does not fail; an empty file counts as readable, a
// directory, whose read fails, does not.
bool Readable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    char byte;
    const bool ok = ::read(fd, &byte, 1) >= 0;
    ::close(fd);
    return ok;
}

AVCodecContext* OpenDecoder(const FfmpegFunctions& ff, const AVStream* stream) {
    const AVCodec* codec = ff.avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* context = ff.avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    context->thread_count = 1; // decoding is synchronous on the caller's thread
    // On failure the context is freed and the null left in it is returned, so callers see only a
    // usable decoder or null.
    if (ff.avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        ff.avcodec_open2(context, codec, nullptr) < 0)
        ff.avcodec_free_context(&context);
    return context;
}

void FreeQueue(const FfmpegFunctions& ff, std::deque<AVPacket*>& queue) {
    for (AVPacket* p : queue)
        ff.av_packet_free(&p);
    queue.clear();
}

} // namespace

// Shared by Open and NextAudio, so a stream that changes midway meets the same limits as at open;
// zero frame samples pass.
bool MediaSoundWithinBounds(int64_t rate, int64_t channels, int64_t frameSamples) {
    return rate >= kMediaMinSampleRate && rate <= kMediaMaxSampleRate && channels >= 1 &&
           channels <= kMediaMaxChannels && frameSamples >= 0 && frameSamples <= kMediaMaxFrameSamples;
}

bool MediaHostPath(LPCWSTR wideName, std::string* hostPath) {
    if (!wideName || !hostPath) return false;
    // The first call asks for the length including the terminating zero, so 1 means an empty name
    // and 0 a failed conversion.
    const int32_t n = WideCharToMultiByte(CP_ACP, 0, wideName, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return false;
    std::string bytes(size_t(n), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, wideName, -1, bytes.data(), n, nullptr, nullptr) != n) return false;
    bytes.pop_back(); // the terminating zero
    *hostPath = ResolveGamePath(bytes);
    return true;
}

struct MediaFile::Impl {
    explicit Impl(const FfmpegFunctions& functions) : ff(functions) {}

    const FfmpegFunctions& ff;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1, audioIndex = -1;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVFrame* frame = nullptr;
    std::deque<AVPacket*> videoQueue, audioQueue;
    // Streams turned off by UseStreams have their packets dropped as they are read.
    bool useVideo = true, useAudio = true;
    // fileEnded is set once av_read_frame fails; each flushed flag records that its decoder got
    // the end; swrDrained records that the final resampler drain was done.
    bool fileEnded = false, videoFlushed = false, audioFlushed = false, swrDrained = false;
    int64_t startMs = 0; // the video stream's first time: frames count from there
    // Starts at -1, so a first frame without a time gets frameMs - 1, still clamped to at least 0.
    int64_t lastVideoMs = -1;
    // 40 ms, 25 frames a second, unless Open finds a valid frame rate.
    int64_t frameMs = 40;
    int32_t outRate = 0, outChannels = 0, outBits = 16;
    // The decoded sound the resampler was made for: its sample format, rate and number of channels.
    int swrFormat = -1, swrRate = 0, swrChannels = 0;
    // Output sample frames produced since the output format was last set; AudioDecodedMs derives
    // from it.
    int64_t audioFramesOut = 0;
    MediaFileInfo info;

    ~Impl() {
        FreeQueue(ff, videoQueue);
        FreeQueue(ff, audioQueue);
        ff.av_frame_free(&frame);
        ff.sws_freeContext(sws);
        ff.swr_free(&swr);
        ff.avcodec_free_context(&video);
        ff.avcodec_free_context(&audio);
        ff.avformat_close_input(&format);
    }

    // Reads one packet into the queue of its stream; false at the end of the file (or a read error, which
    // ends a truncated or broken file the same way).
    bool ReadPacket() {
        AVPacket* packet = ff.av_packet_alloc();
        if (!packet) return false;
        // Any read failure, end of file or error, marks the file ended so that Feed flushes the
        // decoders.
        if (ff.av_read_frame(format, packet) < 0) {
            ff.av_packet_free(&packet);
            fileEnded = true;
            return false;
        }
        // Packets of a stream not selected at open or turned off are freed at once.
        std::deque<AVPacket*>* queue = packet->stream_index == videoIndex && useVideo   ? &videoQueue
                                       : packet->stream_index == audioIndex && useAudio ? &audioQueue
                                                                                        : nullptr;
        if (!queue) {
            ff.av_packet_free(&packet);
            return true;
        }
        // A stream nobody reads cannot fill the memory: its oldest packets go.
        if (queue->size() >= kMaxQueuedPackets) {
            ff.av_packet_free(&queue->front());
            queue->pop_front();
        }
        queue->push_back(packet);
        return true;
    }

    // Feeds the decoder its next packet (or the end); false when there is none without reading on.
    bool Feed(AVCodecContext* codec, std::deque<AVPacket*>& queue, bool& flushed, bool readOn, bool* failed) {
        // Queued packets go first; when the file has ended each decoder gets one null packet to
        // flush it; otherwise, if allowed, one more packet is read from the file and the loop
        // tries again.
        for (;;) {
            if (!queue.empty()) {
                AVPacket* packet = queue.front();
                queue.pop_front();
                const int r = ff.avcodec_send_packet(codec, packet);
                ff.av_packet_free(&packet);
                // A damaged packet is skipped; the decoder goes on with the next one.
                if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA) *failed = true;
                return true;
            }
            if (fileEnded) {
                if (flushed) return false;
                // After this send the decoder returns its held frames and then EOF.
                ff.avcodec_send_packet(codec, nullptr);
                flushed = true;
                return true;
            }
            if (!readOn) return false;
            ReadPacket();
        }
    }

    int64_t PtsMs(const AVStream* stream, int64_t ts) const {
        // Times are relative to the video's start, so with startMs 40 a packet at 40 ms gives 0.
        return ff.av_rescale_q(ts, stream->time_base, AVRational{1, 1000}) - startMs;
    }

    bool Convert(std::vector<uint32_t>* pixels) {
        if (frame->width <= 0 || frame->height <= 0 || frame->width > kMediaMaxEdge ||
            frame->height > kMediaMaxEdge)
            return false;
        // A stream that changes size midway is scaled to the size found at open.
        sws = ff.sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format),
                                      info.width, info.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                      nullptr, nullptr);
        if (!sws) return false;
        // The target always has the size found at open, one uint32_t per pixel.
        pixels->resize(size_t(info.width) * size_t(info.height));
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels->data()), nullptr, nullptr, nullptr};
        int dstStride[4] = {info.width * 4, 0, 0, 0};
        // Success only when every row of the target was written.
        return ff.sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride) ==
               info.height;
    }

    bool MakeResampler() {
        AVChannelLayout in{};
        // A layout without an order or channels is replaced by the default layout for its count,
        // at least one channel.
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
            ff.av_channel_layout_default(&in, std::max(frame->ch_layout.nb_channels, 1));
        else if (ff.av_channel_layout_copy(&in, &frame->ch_layout) < 0)
            return false;
        AVChannelLayout out{};
        ff.av_channel_layout_default(&out, outChannels);
        ff.swr_free(&swr);
        const int r =
            ff.swr_alloc_set_opts2(&swr, &out, outBits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, outRate,
                                   &in, AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        ff.av_channel_layout_uninit(&in);
        ff.av_channel_layout_uninit(&out);
        // The format is recorded even if setup fails, and ResamplerFitsFrame compares against it.
        swrFormat = frame->format;
        swrRate = frame->sample_rate;
        swrChannels = frame->ch_layout.nb_channels;
        return r >= 0 && ff.swr_init(swr) >= 0;
    }

    // A stream may change its sample format, rate or channels midway: the resampler made for the old
    // sound would read planes the new frame does not have.
    bool ResamplerFitsFrame() const {
        return swr && frame->format == swrFormat && frame->sample_rate == swrRate &&
               frame->ch_layout.nb_channels == swrChannels;
    }

    // Converts `count` input samples (null input drains the resampler) and appends them; false on failure.
    bool Resample(const uint8_t** input, int count, std::vector<uint8_t>* out) {
        // An upper bound on what this call can return, including what the resampler still holds;
        // zero means nothing to write.
        const int room = ff.swr_get_out_samples(swr, count);
        if (room < 0) return false;
        if (room == 0) return true;
        // Bytes per output sample frame: stereo 16-bit gives 4.
        const size_t block = size_t(outChannels) * size_t(outBits / 8);
        const size_t at = out->size();
        out->resize(at + size_t(room) * block);
        uint8_t* dst = out->data() + at;
        const int got = ff.swr_convert(swr, &dst, room, input, count);
        if (got < 0) {
            out->resize(at);
            return false;
        }
        // The buffer grown for the bound is cut back to the samples actually converted.
        out->resize(at + size_t(got) * block);
        audioFramesOut += got;
        return true;
    }
};

MediaFile::MediaFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MediaFile::~MediaFile() = default;

std::unique_ptr<MediaFile> MediaFile::Open(const std::string& hostPath, HRESULT* result) {
    HRESULT dummy;
    if (!result) result = &dummy;
    // Without the libraries no file can be read: the same result as for a file that is not there.
    if (hostPath.empty() || !Readable(hostPath) || !Ffmpeg().Loaded()) {
        *result = VFW_E_NOT_FOUND;
        return nullptr;
    }
    const FfmpegFunctions& ff = Ffmpeg().Functions();
    QuietLibraries(ff);
    auto impl = std::make_unique<Impl>(ff);
    // Only plain files: the name never selects a network protocol or another reader.
    AVDictionary* options = nullptr;
    // Limiting protocols to file, together with the file: prefix, keeps names with colons from
    // being taken as other protocols.
    ff.av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + hostPath;
    const int opened = ff.avformat_open_input(&impl->format, url.c_str(), nullptr, &options);
    ff.av_dict_free(&options);
    if (opened < 0 || ff.avformat_find_stream_info(impl->format, nullptr) < 0) {
        *result = VFW_E_UNKNOWN_FILE_TYPE;
        return nullptr;
    }
    AVFormatContext* f = impl->format;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* s = f->streams[i];
        const AVCodecParameters* p = s->codecpar;
        // Attached pictures such as cover art are not video; only the first usable video stream is
        // taken.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && impl->videoIndex < 0 &&
            !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            int64_t w = p->width, h = p->height;
            // Width is stretched by the sample aspect ratio: 720 x 576 with 16:15 becomes 768 x
            // 576.
            if (p->sample_aspect_ratio.num > 0 && p->sample_aspect_ratio.den > 0)
                w = w * p->sample_aspect_ratio.num / p->sample_aspect_ratio.den;
            // The limits keep the BGRA frame, at 4 bytes a pixel, within kMediaMaxFrameBytes; a
            // stream beyond them fails the open rather than being skipped.
            if (w <= 0 || h <= 0 || w > kMediaMaxEdge || h > kMediaMaxEdge ||
                uint64_t(w) * uint64_t(h) * 4 > kMediaMaxFrameBytes) {
                *result = VFW_E_INVALID_FILE_FORMAT;
                return nullptr;
            }
            impl->video = OpenDecoder(ff, s);
            // A stream without a usable decoder is skipped, so a later stream of the same type may
            // still be taken.
            if (!impl->video) continue;
            impl->videoIndex = int(i);
            // The sound's encoder delay may start the file before the first frame; frame 0 is at 0.
            if (s->start_time != AV_NOPTS_VALUE)
                impl->startMs = ff.av_rescale_q(s->start_time, s->time_base, AVRational{1, 1000});
            else if (f->start_time != AV_NOPTS_VALUE)
                impl->startMs = f->start_time / 1000;
            impl->info.hasVideo = true;
            impl->info.width = int32_t(w);
            impl->info.height = int32_t(h);
            const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
            // Frame length in whole milliseconds, at least 1: 25/1 gives 40, 30000/1001 gives 33.
            if (rate.num > 0 && rate.den > 0)
                impl->frameMs = std::max<int64_t>(1, 1000 * rate.den / rate.num);
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && impl->audioIndex < 0 && p->sample_rate > 0 &&
                   p->ch_layout.nb_channels > 0) {
            if (!MediaSoundWithinBounds(p->sample_rate, p->ch_layout.nb_channels, p->frame_size)) {
                *result = VFW_E_INVALID_FILE_FORMAT;
                return nullptr;
            }
            impl->audio = OpenDecoder(ff, s);
            if (!impl->audio) continue;
            impl->audioIndex = int(i);
            impl->info.hasAudio = true;
            impl->info.audioRate = p->sample_rate;
            // More channels are offered as stereo; the resampler mixes them down.
            impl->info.audioChannels = std::min(p->ch_layout.nb_channels, 2);
            impl->outRate = impl->info.audioRate;
            impl->outChannels = impl->info.audioChannels;
        }
    }
    if (!impl->info.hasVideo && !impl->info.hasAudio) {
        *result = VFW_E_UNKNOWN_FILE_TYPE;
        return nullptr;
    }
    impl->frame = ff.av_frame_alloc();
    if (!impl->frame) {
        *result = E_OUTOFMEMORY;
        return nullptr;
    }
    *result = S_OK;
    return std::unique_ptr<MediaFile>(new MediaFile(std::move(impl)));
}

const MediaFileInfo& MediaFile::Info() const {
    return impl_->info;
}

void MediaFile::UseStreams(bool video, bool audio) {
    // A stream the file lacks stays off whatever is asked.
    impl_->useVideo = video && impl_->info.hasVideo;
    impl_->useAudio = audio && impl_->info.hasAudio;
    // Waiting packets of a stream turned off are freed at once.
    if (!impl_->useVideo) FreeQueue(impl_->ff, impl_->videoQueue);
    if (!impl_->useAudio) FreeQueue(impl_->ff, impl_->audioQueue);
}

MediaRead MediaFile::NextVideoFrame(std::vector<uint32_t>* pixels, int64_t* ptsMs) {
    Impl& m = *impl_;
    const FfmpegFunctions& ff = m.ff;
    if (!m.video || !m.useVideo) return MediaRead::End;
    const AVStream* stream = m.format->streams[m.videoIndex];
    for (;;) {
        // Frames held by the decoder come out first; only on EAGAIN is another packet fed.
        const int r = ff.avcodec_receive_frame(m.video, m.frame);
        if (r == 0) {
            const int64_t ts = m.frame->best_effort_timestamp;
            int64_t ms = ts == AV_NOPTS_VALUE ? m.lastVideoMs + m.frameMs : m.PtsMs(stream, ts);
            // Times never go back and never below 0, whatever the file's timestamps.
            ms = std::max<int64_t>({ms, m.lastVideoMs, 0});
            const bool ok = m.Convert(pixels);
            ff.av_frame_unref(m.frame);
            if (!ok) return MediaRead::Error;
            m.lastVideoMs = ms;
            *ptsMs = ms;
            return MediaRead::Ok;
        }
        if (r == AVERROR_EOF) return MediaRead::End;
        if (r != AVERROR(EAGAIN)) return MediaRead::Error;
        bool failed = false;
        // No packet left and the decoder already flushed: the stream is over.
        if (!m.Feed(m.video, m.videoQueue, m.videoFlushed, true, &failed)) return MediaRead::End;
        if (failed) return MediaRead::Error;
    }
}

bool MediaFile::SetAudioOutput(int32_t rate, int32_t channels, int32_t bits) {
    // 8 or 16 bits, mono or stereo, 1000 to 192000 Hz.
    if (rate < 1000 || rate > 192000 || channels < 1 || channels > 2 || (bits != 8 && bits != 16))
        return false;
    Impl& m = *impl_;
    // Asking again for the same format keeps the resampler and the count of sound produced.
    if (rate == m.outRate && channels == m.outChannels && bits == m.outBits) return true;
    m.outRate = rate;
    m.outChannels = channels;
    m.outBits = bits;
    m.audioFramesOut = 0;
    m.ff.swr_free(&m.swr); // made again for the next decoded frame
    return true;
}

MediaRead MediaFile::NextAudio(std::vector<uint8_t>* out, bool readOn) {
    Impl& m = *impl_;
    const FfmpegFunctions& ff = m.ff;
    if (!m.audio || !m.useAudio) return MediaRead::End;
    for (;;) {
        const int r = ff.avcodec_receive_frame(m.audio, m.frame);
        if (r == 0) {
            // A stream may change its sound midway: a frame beyond the bounds fails as such a stream would
            // at open. The sound the old resampler still holds comes before the new frame's.
            if (!MediaSoundWithinBounds(m.frame->sample_rate, m.frame->ch_layout.nb_channels,
                                        m.frame->nb_samples) ||
                (!m.ResamplerFitsFrame() &&
                 ((m.swr && !m.Resample(nullptr, 0, out)) || !m.MakeResampler()))) {
                ff.av_frame_unref(m.frame);
                return MediaRead::Error;
            }
            const size_t before = out->size();
            const bool ok =
                m.Resample(const_cast<const uint8_t**>(m.frame->extended_data), m.frame->nb_samples, out);
            ff.av_frame_unref(m.frame);
            if (!ok) return MediaRead::Error;
            // The resampler may keep all of a short frame's samples; then the next frame is taken
            // instead of returning nothing.
            if (out->size() > before) return MediaRead::Ok;
            continue;
        }
        if (r == AVERROR_EOF) {
            // At the decoder's end the resampler's held samples are drained once; the next call
            // then returns End.
            if (m.swr && !m.swrDrained) {
                m.swrDrained = true;
                const size_t before = out->size();
                if (m.Resample(nullptr, 0, out) && out->size() > before) return MediaRead::Ok;
            }
            return MediaRead::End;
        }
        if (r != AVERROR(EAGAIN)) return MediaRead::Error;
        bool failed = false;
        if (!m.Feed(m.audio, m.audioQueue, m.audioFlushed, readOn, &failed))
            return m.fileEnded ? MediaRead::End : MediaRead::Starved;
        if (failed) return MediaRead::Error;
    }
}

int64_t MediaFile::AudioDecodedMs() const {
    // Produced output frames over the rate: 88200 at 44100 Hz is 2000 ms; 0 while no rate is set.
    return impl_->outRate > 0 ? impl_->audioFramesOut * 1000 / impl_->outRate : 0;
}
