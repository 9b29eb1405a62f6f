/*
 * Writes bit-exact media files through the loaded FFmpeg functions. Output owns the container, its
 * encoders and one reusable frame and packet, and its calls go in order: Create, then AddStream
 * for every stream, then Begin, then Encode per frame, and Finish. Tone turns a per-sample sound
 * function into encoder-sized audio frames and uses its sample count as their timestamps.
 * WriteVideoFile interleaves WMV2 pictures, converted from BGRA to YUV420P, with the sound up to
 * each picture's end; WriteMusicFile encodes only a sine tone.
 */
#include "platform/media/MediaEncoder.h"
#include "platform/media/FfmpegLibrary.h"
#include "platform/media/MediaFile.h"
#include "platform/media/TestPattern.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Sample rate of every video's sound track; soundSamples in VideoFileSpec counts samples at this
// rate.
constexpr int32_t kVideoSoundRate = 44100;

// Turns an FFmpeg error code into its text for the error messages below.
std::string AvError(const FfmpegFunctions& ff, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff.av_strerror(code, text, sizeof text);
    return text;
}

// One output file with its encoders; everything is freed with it.
class Output {
public:
    explicit Output(const FfmpegFunctions& ff) : ff_(ff) {}
    // Frees every encoder that AddStream created, including one whose open failed, then closes the
    // file if Begin opened it; the FFmpeg free calls accept the nulls left by a failed or skipped
    // step.
    ~Output() {
        for (AVCodecContext*& c : codecs_)
            ff_.avcodec_free_context(&c);
        if (format_) {
            if (format_->pb) ff_.avio_closep(&format_->pb);
            ff_.avformat_free_context(format_);
        }
        ff_.av_frame_free(&frame_);
        ff_.av_packet_free(&packet_);
    }

    // Must come first: it allocates the frame and packet reused by every Encode call and the
    // container for the named format.
    bool Create(const std::string& hostPath, const char* container, std::string* error) {
        frame_ = ff_.av_frame_alloc();
        packet_ = ff_.av_packet_alloc();
        if (!frame_ || !packet_ ||
            ff_.avformat_alloc_output_context2(&format_, nullptr, container, nullptr) < 0) {
            *error = std::string("no ") + container + " writer";
            return false;
        }
        // No version or time stamps: the same content gives the same bytes.
        format_->flags |= AVFMT_FLAG_BITEXACT;
        path_ = hostPath;
        return true;
    }

    // Opens an encoder by name for a new stream; configure fills in its settings.
    template <class Configure>
    AVCodecContext* AddStream(const char* encoderName, Configure configure, std::string* error) {
        const AVCodec* codec = ff_.avcodec_find_encoder_by_name(encoderName);
        if (!codec) {
            *error = std::string("the encoder ") + encoderName + " is missing";
            return nullptr;
        }
        AVCodecContext* c = ff_.avcodec_alloc_context3(codec);
        AVStream* stream = c ? ff_.avformat_new_stream(format_, nullptr) : nullptr;
        if (!stream) {
            ff_.avcodec_free_context(&c);
            *error = "out of memory";
            return nullptr;
        }
        // Recorded before configuring and opening, so the destructor frees the context even when
        // avcodec_open2 below fails; the position in codecs_ is the stream number that Encode
        // takes.
        codecs_.push_back(c);
        streams_.push_back(stream);
        configure(c, codec);
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        // Containers that keep codec headers globally need them in extradata rather than in each
        // packet.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int r = ff_.avcodec_open2(c, codec, nullptr);
        if (r < 0) {
            *error = std::string("the encoder ") + encoderName + " refuses the settings: " + AvError(ff_, r);
            return nullptr;
        }
        ff_.avcodec_parameters_from_context(stream->codecpar, c);
        // Writing the header may change the stream's time base, which is why Encode rescales
        // packet times from the encoder's.
        stream->time_base = c->time_base;
        return c;
    }

    bool Begin(std::string* error) {
        // Opened only after every stream is added, because the header lists the streams.
        const std::string url = "file:" + path_;
        int r = ff_.avio_open(&format_->pb, url.c_str(), AVIO_FLAG_WRITE);
        if (r < 0) {
            *error = "cannot write " + path_ + ": " + AvError(ff_, r);
            return false;
        }
        r = ff_.avformat_write_header(format_, nullptr);
        if (r < 0) {
            *error = "cannot write the header: " + AvError(ff_, r);
            return false;
        }
        return true;
    }

    // Encodes a frame (null: the end) of stream i and writes what comes out.
    bool Encode(size_t i, AVFrame* frame, std::string* error) {
        AVCodecContext* c = codecs_[i];
        // One frame may yield zero or several packets: the loop drains them until the encoder asks
        // for more input (EAGAIN) or is fully flushed (EOF).
        int r = ff_.avcodec_send_frame(c, frame);
        while (r >= 0) {
            r = ff_.avcodec_receive_packet(c, packet_);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) break;
            ff_.av_packet_rescale_ts(packet_, c->time_base, streams_[i]->time_base);
            packet_->stream_index = streams_[i]->index;
            r = ff_.av_interleaved_write_frame(format_, packet_);
        }
        *error = "encoding failed: " + AvError(ff_, r);
        return false;
    }

    bool Finish(std::string* error) {
        // A null frame flushes each encoder in turn; the trailer is written only after all streams
        // are drained.
        for (size_t i = 0; i < codecs_.size(); ++i)
            if (!Encode(i, nullptr, error)) return false;
        const int r = ff_.av_write_trailer(format_);
        if (r < 0) {
            *error = "cannot finish the file: " + AvError(ff_, r);
            return false;
        }
        return true;
    }

    AVFrame* Frame() { return frame_; }

private:
    const FfmpegFunctions& ff_;
    std::string path_;
    AVFormatContext* format_ = nullptr;
    std::vector<AVCodecContext*> codecs_;
    std::vector<AVStream*> streams_;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

void ConfigureAudio(const FfmpegFunctions& ff, AVCodecContext* c, const AVCodec* codec, int32_t rate,
                    int32_t channels) {
    // The encoder's first listed sample format is taken; FLTP is assumed when it lists none.
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    c->sample_rate = rate;
    ff.av_channel_layout_default(&c->ch_layout, channels);
    // For example, stereo gives 128000 bits a second.
    c->bit_rate = channels * 64000;
    c->time_base = AVRational{1, rate};
}

// Sound from a sample source for one encoder, frame by frame.
class Tone {
public:
    Tone(const FfmpegFunctions& ff, AVCodecContext* c, VideoSoundFn source, int64_t totalSamples)
        : ff_(ff), c_(c), source_(std::move(source)), total_(totalSamples) {}

    int64_t Written() const { return written_; }
    bool Done() const { return written_ >= total_; }

    // Fills the next frame; false when the tone is complete.
    bool Next(AVFrame* f) {
        if (Done()) return false;
        // A frame_size of zero means the encoder takes any length; 1024 samples are then used per
        // frame.
        const int frameSize = c_->frame_size > 0 ? c_->frame_size : 1024;
        // n is the sound left for this frame: with 88200 samples in all and 88064 written, n is
        // 136.
        const int n = int(std::min<int64_t>(frameSize, total_ - written_));
        ff_.av_frame_unref(f);
        f->format = c_->sample_fmt;
        f->sample_rate = c_->sample_rate;
        ff_.av_channel_layout_copy(&f->ch_layout, &c_->ch_layout);
        // Encoders with a fixed frame size take the last frame short only when they say so.
        f->nb_samples =
            (c_->codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME)) ||
                    c_->frame_size == 0
                ? n
                : frameSize;
        // On allocation failure Next returns false with Done still false, which WriteMusicFile
        // reports as out of memory.
        if (ff_.av_frame_get_buffer(f, 0) < 0) return false;
        const int channels = c_->ch_layout.nb_channels;
        const auto fmt = AVSampleFormat(c_->sample_fmt);
        // Planar formats keep one channel per plane, so sample i of channel ch is at index i;
        // packed formats interleave channels at i * channels + ch.
        const bool planar = ff_.av_sample_fmt_is_planar(fmt);
        for (int i = 0; i < f->nb_samples; ++i) {
            const int64_t t = written_ + i;
            for (int ch = 0; ch < channels; ++ch) {
                // Samples past n pad a fixed-size last frame with silence.
                const double v = i < n ? source_(t, ch) : 0.0;
                const int plane = planar ? ch : 0;
                const int index = planar ? i : i * channels + ch;
                // Only float, 16-bit and 32-bit integer samples, packed or planar, are written;
                // any other format ends the tone.
                switch (ff_.av_get_packed_sample_fmt(fmt)) {
                case AV_SAMPLE_FMT_FLT:
                    reinterpret_cast<float*>(f->data[plane])[index] = float(v);
                    break;
                case AV_SAMPLE_FMT_S16:
                    reinterpret_cast<int16_t*>(f->data[plane])[index] = int16_t(v * 32767.0);
                    break;
                case AV_SAMPLE_FMT_S32:
                    reinterpret_cast<int32_t*>(f->data[plane])[index] = int32_t(v * 2147483647.0);
                    break;
                default:
                    return false;
                }
            }
        }
        // The time base is one over the sample rate, so the count of samples written so far is the
        // timestamp.
        f->pts = written_;
        // Only real samples advance the count; padding does not.
        written_ += n;
        return true;
    }

private:
    const FfmpegFunctions& ff_;
    AVCodecContext* c_;
    VideoSoundFn source_;
    int64_t total_;
    int64_t written_ = 0;
};

// A sine at half amplitude.
VideoSoundFn SineAtHalf(int32_t hz, int32_t rate) {
    // The channel is ignored, so every channel carries the same sine.
    return [hz, rate](int64_t t, int32_t) {
        return 0.5 * std::sin(2.0 * std::numbers::pi * hz * double(t) / rate);
    };
}

} // namespace

bool WriteTestVideo(const std::string& hostPath, const TestVideoSpec& spec, std::string* error) {
    // A null error pointer is allowed; messages then go to a local string.
    std::string dummy;
    if (!error) error = &dummy;
    if (spec.frames <= 0 || spec.fps <= 0 || spec.toneHz < 0) {
        *error = "size, frame count or rate out of range";
        return false;
    }
    VideoFileSpec file;
    file.width = spec.width;
    file.height = spec.height;
    file.frames = spec.frames;
    file.fps = spec.fps;
    // Sound lasts as long as the pictures: 50 frames at 25 fps give 50 * 44100 / 25 = 88200
    // samples; no tone means no sound track.
    file.soundSamples = spec.toneHz > 0 ? int64_t(spec.frames) * kVideoSoundRate / spec.fps : 0;
    const int32_t width = spec.width;
    return WriteVideoFile(
        hostPath, file,
        [width, height = spec.height](int32_t k, uint32_t* pixels) {
            DrawTestFrame(pixels, width, height, width, uint32_t(k));
        },
        SineAtHalf(spec.toneHz, kVideoSoundRate), error);
}

bool WriteVideoFile(const std::string& hostPath, const VideoFileSpec& spec, const VideoPictureFn& drawPicture,
                    const VideoSoundFn& sound, std::string* error) {
    std::string dummy;
    if (!error) error = &dummy;
    // Sound samples without a sound function are refused, as are edges beyond kMediaMaxEdge.
    if (spec.width <= 0 || spec.height <= 0 || spec.width > kMediaMaxEdge || spec.height > kMediaMaxEdge ||
        spec.frames <= 0 || spec.fps <= 0 || spec.soundSamples < 0 || spec.bitRate < 0 || (spec.soundSamples > 0 && !sound)) {
        *error = "size, frame count or rate out of range";
        return false;
    }
    const FfmpegLibrary& library = Ffmpeg();
    if (!library.Loaded()) {
        *error = library.Failure();
        return false;
    }
    const FfmpegFunctions& ff = library.Functions();
    Output out(ff);
    if (!out.Create(hostPath, "asf", error)) return false;
    AVCodecContext* video = out.AddStream(
        "wmv2",
        [&](AVCodecContext* c, const AVCodec*) {
            c->width = spec.width;
            c->height = spec.height;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = AVRational{1, spec.fps};
            c->framerate = AVRational{spec.fps, 1};
            c->gop_size = 12;
            // The default is two bits per pixel per frame: 320 x 240 at 25 fps gives 3840000 bits
            // a second.
            c->bit_rate = spec.bitRate > 0 ? spec.bitRate : int64_t(spec.width) * spec.height * spec.fps * 2;
        },
        error);
    if (!video) return false;
    AVCodecContext* audio = nullptr;
    if (spec.soundSamples > 0) {
        audio = out.AddStream(
            "wmav2",
            [&](AVCodecContext* c, const AVCodec* codec) {
                ConfigureAudio(ff, c, codec, kVideoSoundRate, 2);
            },
            error);
        if (!audio) return false;
    }
    if (!out.Begin(error)) return false;

    // The pixels are 0x00RRGGBB words, whose bytes on a little-endian host are in BGRA order;
    // SWS_BITEXACT keeps the conversion reproducible.
    SwsContext* sws =
        ff.sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGRA, spec.width, spec.height,
                          AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
    AVFrame* picture = ff.av_frame_alloc();
    bool ok = sws && picture;
    if (ok) {
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = spec.width;
        picture->height = spec.height;
        ok = ff.av_frame_get_buffer(picture, 0) >= 0;
    }
    std::vector<uint32_t> rgb(size_t(spec.width) * size_t(spec.height));
    // With no audio stream the tone gets zero samples and is done at once.
    Tone tone(ff, audio, sound, audio ? spec.soundSamples : 0);
    // Each pass draws, converts and encodes one picture, then the sound up to that picture's end:
    // at 25 fps, after frame 0 sound is written while fewer than 1764 samples are out, so
    // 1024-sample frames bring it to 2048; after the last picture the sound loop runs until the
    // tone is done.
    for (int32_t k = 0; ok && k < spec.frames; ++k) {
        drawPicture(k, rgb.data());
        // The encoder may still hold a reference to the previous picture, so the buffer is made
        // writable before it is overwritten.
        ok = ff.av_frame_make_writable(picture) >= 0;
        const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(rgb.data()), nullptr, nullptr, nullptr};
        const int srcStride[4] = {spec.width * 4, 0, 0, 0};
        if (ok) ff.sws_scale(sws, src, srcStride, 0, spec.height, picture->data, picture->linesize);
        // With a time base of 1/fps the frame number is the timestamp.
        picture->pts = k;
        ok = ok && out.Encode(0, picture, error);
        // The sound up to the end of this frame, and all of it after the last.
        while (ok && audio &&
               (k + 1 == spec.frames || tone.Written() * spec.fps < int64_t(k + 1) * kVideoSoundRate) &&
               tone.Next(out.Frame()))
            ok = out.Encode(1, out.Frame(), error);
    }
    ff.av_frame_free(&picture);
    ff.sws_freeContext(sws);
    if (!ok) {
        // Encode fills in its own message; an empty one means a frame, scaler or buffer step
        // failed.
        if (error->empty()) *error = "out of memory";
        return false;
    }
    return out.Finish(error);
}

bool WriteMusicFile(const std::string& hostPath, MusicFormat format, const MusicSpec& spec,
                    std::string* error) {
    std::string dummy;
    if (!error) error = &dummy;
    // Up to an hour, 8000 to 192000 Hz, mono or stereo.
    if (!(spec.seconds > 0 && spec.seconds <= 3600) || spec.rate < 8000 || spec.rate > 192000 ||
        spec.channels < 1 || spec.channels > 2 || spec.toneHz < 0) {
        *error = "length, rate or channels out of range";
        return false;
    }
    const char* container = format == MusicFormat::Mp3 ? "mp3" : format == MusicFormat::Ogg ? "ogg" : "asf";
    const char* encoder = format == MusicFormat::Mp3   ? "libmp3lame"
                          : format == MusicFormat::Ogg ? "libvorbis"
                                                       : "wmav2";
    const FfmpegLibrary& library = Ffmpeg();
    if (!library.Loaded()) {
        *error = library.Failure();
        return false;
    }
    const FfmpegFunctions& ff = library.Functions();
    Output out(ff);
    if (!out.Create(hostPath, container, error)) return false;
    AVCodecContext* audio = out.AddStream(
        encoder,
        [&](AVCodecContext* c, const AVCodec* codec) {
            ConfigureAudio(ff, c, codec, spec.rate, spec.channels);
        },
        error);
    if (!audio || !out.Begin(error)) return false;
    // The sample count is rounded: 2.0 seconds at 44100 Hz is 88200 samples.
    Tone tone(ff, audio, SineAtHalf(spec.toneHz, spec.rate), std::llround(spec.seconds * spec.rate));
    while (tone.Next(out.Frame()))
        if (!out.Encode(0, out.Frame(), error)) return false;
    // Next also stops on a buffer failure; Done tells that apart from the end of the tone.
    if (!tone.Done()) {
        *error = "out of memory";
        return false;
    }
    return out.Finish(error);
}
