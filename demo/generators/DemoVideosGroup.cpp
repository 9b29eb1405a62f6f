// Group "videos": the front end's two videos, drawn and sounded here and written with the game's own video
// writer. "FrontEnd\Videos\Intro.wmv" opens the game (a car rolls in at dusk, the name comes up over it, an
// engine and a chord); "FrontEnd\Videos\Loading.wmv" plays while a race loads (the circuit's map on the
// menus' background with a car going round it, a quiet chord). Each is read back with the game's reader:
// every frame there, of its size, with sound, and its last picture as drawn.
#include "platform/media/MediaEncoder.h"
#include "platform/media/MediaFile.h"
#include "tools/formats/RgbaImage.h"
#include "tools/formats/StrokeFont.h"
#include "tools/common/WholeFile.h"
#include "demo/generators/DemoContent.h"
#include "demo/generators/DemoSynth.h"
#include "demo/generators/DemoTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Frame k of a video is shown at k / 25 s, and each frame carries 44100 / 25 = 1764 sound samples
// per channel.
constexpr int32_t kVideoWidth = 320, kVideoHeight = 240, kFps = 25;
constexpr int32_t kSoundRate = 44100;
constexpr int64_t kBitRate = 800000;
// The largest mean difference per colour channel between a drawn picture and the one read back.
constexpr double kPictureTolerance = 12.0;

// Channels run 0..255 as doubles and stay unclamped until Pack.
struct Colour {
    double r, g, b;
};

// Pack rounds and clamps each channel, puts red in bits 16..23, green in 8..15 and blue in 0..7,
// and sets the top byte to 0xFF. For example, {300, 127.6, -4} packs to 0xFFFF8000.
uint32_t Pack(const Colour& c) {
    const auto channel = [](double v) { return uint32_t(std::clamp(std::lround(v), 0l, 255l)); };
    return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Mix interpolates linearly: t = 0 gives a and t = 1 gives b. It does not clamp t, so callers keep
// t in 0..1 themselves.
Colour Mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Ease is a smoothstep on a clamped t, so a fade window needs no range checks: Ease((t - 2) / 1)
// stays 0 until 2 s and stays 1 after 3 s. For example, t = 0.25 gives 0.15625.
double Ease(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Paints coverage at a strength of 0..1.
void Paint(RgbaImage& image, CoverageImage coverage, uint32_t rgb, double strength = 1.0) {
    // A fade that has not started, with strength 0 or below, paints nothing.
    if (strength <= 0.0) return;
    // Below full strength, each coverage value is scaled first; at 0.35, full coverage of 255
    // becomes 89.
    if (strength < 1.0)
        for (uint8_t& v : coverage.values)
            v = uint8_t(std::lround(v * strength));
    // Every coverage image here spans the whole picture, so it is laid on at offset 0, 0.
    PaintCoverage(image, coverage, 0, 0, rgb);
}

// Coverage of a shape inside a box of the picture (x0 <= x < x1, y0 <= y < y1), 4 x 4 samples a pixel.
CoverageImage Shape(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                    const std::function<bool(float, float)>& inside) {
    // Each pixel is sampled on a 4 x 4 grid at offsets 0.125, 0.375, 0.625 and 0.875.
    constexpr int kSamples = 4;
    CoverageImage image(kVideoWidth, kVideoHeight);
    // The box is clipped to the picture, so a shape partly off screen, such as the car entering at
    // x = -70, is cut at the border.
    for (int32_t py = std::max(0, y0); py < std::min(kVideoHeight, y1); ++py)
        for (int32_t px = std::max(0, x0); px < std::min(kVideoWidth, x1); ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(float(px) + (float(sx) + 0.5f) / kSamples,
                                   float(py) + (float(sy) + 0.5f) / kSamples);
            // The 16 hits are mapped to 0..255 with rounding; 8 hits give (2040 + 8) / 16 = 128.
            image.at(px, py) = uint8_t((hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    return image;
}

// A text centred on the picture's width with its capital top at row top.
CoverageImage CentredText(const std::string& text, float top, const StrokeScale& scale, int32_t gap) {
    CoverageImage ink(kVideoWidth, kVideoHeight);
    // The width of a space is 9 of the scale's x units.
    const int32_t blank = int32_t(scale.unitX * 9);
    DrawStrokeText(ink, text, float(kVideoWidth - StrokeTextWidth(text, scale, gap, blank)) / 2, top, scale,
                   gap, blank);
    return ink;
}

// Darken mixes every pixel towards black by the amount by, capped at 1. Pack sets the top byte
// back to 0xFF, and a by of 0 or below changes nothing.
void Darken(RgbaImage& image, double by) {
    if (by <= 0.0) return;
    for (uint32_t& p : image.pixels) {
        const Colour c{double(p >> 16 & 0xFF), double(p >> 8 & 0xFF), double(p & 0xFF)};
        p = Pack(Mix(c, {0, 0, 0}, std::min(by, 1.0)));
    }
}

// ---- Intro: 5 s ----

constexpr int32_t kIntroFrames = 5 * kFps;
// The sky lies above row 150 and the ground below it; the sun's shape is cut at this row.
constexpr int32_t kHorizon = 150;

// What stays: the sky with the sun and the road with its edges.
RgbaImage IntroBackground() {
    RgbaImage image(kVideoWidth, kVideoHeight);
    const Colour top{18, 22, 62}, glow{236, 128, 64}, ground{36, 42, 38};
    // An exponent of 1.8 keeps the upper sky dark for longer: half way down to the horizon, the
    // mix towards the glow is only 0.5^1.8 ≈ 0.29.
    for (int32_t y = 0; y < kVideoHeight; ++y)
        for (int32_t x = 0; x < kVideoWidth; ++x)
            image.at(x, y) = y < kHorizon ? Pack(Mix(top, glow, std::pow(double(y) / kHorizon, 1.8)))
                                          : Pack(Mix(ground, {20, 22, 24}, double(y - kHorizon) / 90));
    // The sun, setting behind the hills: nothing of it below the horizon.
    Paint(image,
          Shape(210, 112, 262, 164,
                [](float x, float y) { return y < kHorizon && std::hypot(x - 236.0f, y - 138.0f) < 22.0f; }),
          0xF8B050);
    // The road band covers rows 172..207, with light edge lines on rows 172..173 and 206..207 and
    // dark asphalt between them.
    for (int32_t y = 172; y < 208; ++y)
        for (int32_t x = 0; x < kVideoWidth; ++x)
            image.at(x, y) = y < 174 || y >= 206 ? 0xFFD8D8D8u : 0xFF46464Cu;
    return image;
}

// The name and the line under it.
struct IntroTitles {
    // The shadow is the same name drawn two rows lower (top 42 against 40), so it peeks out
    // beneath the white name.
    CoverageImage shadow, name, line;
};

IntroTitles MakeIntroTitles() {
    const StrokeScale big{2.4f, 3.0f, 4.0f}, small{1.1f, 1.3f, 2.0f};
    return {CentredText("DRAVOSPRINT", 42, big, 5), CentredText("DRAVOSPRINT", 40, big, 5),
            CentredText("READY TO RACE", 92, small, 3)};
}

// The picture for frame k is built on a copy of a background and titles that are made once, on the
// first call, and shared by every frame. Layers are painted back to front, so the order of the
// Paint calls decides what covers what.
RgbaImage IntroPicture(int32_t k) {
    static const RgbaImage background = IntroBackground();
    static const IntroTitles titles = MakeIntroTitles();
    const double t = double(k) / kFps;
    RgbaImage image = background;
    // The hills passing slowly, the dashes and the posts running past.
    const double hills = t * 8.0, run = t * 300.0;
    Paint(image,
          Shape(0, 118, kVideoWidth, kHorizon + 1,
                [hills](float x, float y) {
                    // Two sines keep the ridge between rows 118 and 146, inside the box of rows
                    // 118..150.
                    const double ridge =
                        132 + 9 * std::sin((x + hills) * 0.021) + 5 * std::sin((x + hills) * 0.057);
                    return y > ridge;
                }),
          0x2A2440);
    // The centre dashes fill rows 189..190, 24 px painted and then 24 px skipped in each 48 px
    // period.
    for (int32_t y = 189; y < 191; ++y)
        for (int32_t x = 0; x < kVideoWidth; ++x)
            if (std::fmod(x + run, 48.0) < 24.0) image.at(x, y) = 0xFFE8E8E8u;
    // The posts are 3 px wide and 80 px apart, and move at 0.8 of the road's speed.
    Paint(image,
          Shape(0, 156, kVideoWidth, 171,
                [run](float x, float) { return std::fmod(x + run * 0.8, 80.0) < 3.0; }),
          0xB0B0B8);
    // The car rolls in from the left and keeps its place while the road runs.
    const double cx = -70.0 + 230.0 * Ease(t / 1.6);
    // The car's centre cx eases from -70 to 160 over 1.6 s (at 0.8 s it is at 45). Its box of ±48
    // px holds the body's ±42 px and the wheels.
    const int32_t left = int32_t(cx) - 48, right = int32_t(cx) + 48;
    // The shadow is a band 88 px wide under the car, painted at 35 % black.
    Paint(image, Shape(left, 184, right, 200, [cx](float x, float) { return std::fabs(x - cx) < 44; }),
          0x000000, 0.35);
    Paint(image,
          Shape(left, 162, right, 196,
                [cx](float x, float y) {
                    const double dx = x - cx;
                    // The hypot term is 0 where |dx| < 36 or at row 184 and below, so only the
                    // body's upper corners are rounded, with a radius of 6.
                    const bool body =
                        std::fabs(dx) < 42 && y >= 178 && y < 194 &&
                        std::hypot(std::max(0.0, std::fabs(dx) - 36), std::max(0.0, 184.0 - y)) < 6;
                    // The cabin is a trapezoid that narrows upwards; at row 165 it spans dx from
                    // -13.6 to 5.4.
                    const bool cabin =
                        y >= 165 && y < 179 && dx > -22 + (179 - y) * 0.6 && dx < 18 - (179 - y) * 0.9;
                    return body || cabin;
                }),
          0xC82828);
    Paint(image,
          Shape(left, 166, right, 180,
                [cx](float x, float y) {
                    const double dx = x - cx;
                    // The window is the cabin's shape set 4 px in at the sides, on rows 168..177.
                    return y >= 168 && y < 178 && dx > -18 + (179 - y) * 0.6 && dx < 14 - (179 - y) * 0.9;
                }),
          0x9CC8F0);
    // There are two wheels, 25 px either side of the centre, each a tyre of radius 8 with a hub of
    // radius 3.5 on row 195.
    for (const double wheel : {cx - 25, cx + 25}) {
        const int32_t wx = int32_t(wheel);
        Paint(image,
              Shape(wx - 10, 185, wx + 11, 205,
                    [wheel](float x, float y) { return std::hypot(x - wheel, y - 195.0) < 8; }),
              0x141414);
        Paint(image,
              Shape(wx - 5, 190, wx + 6, 201,
                    [wheel](float x, float y) { return std::hypot(x - wheel, y - 195.0) < 3.5; }),
              0xA0A0A8);
    }
    // The name comes up over the sky, then the line under it.
    const double title = Ease((t - 2.0) / 1.0);
    // The name eases in between 2 s and 3 s, with its shadow reaching 60 %; the line under it
    // follows between 3 s and 3.8 s.
    Paint(image, titles.shadow, 0x000000, 0.6 * title);
    Paint(image, titles.name, 0xFFFFFF, title);
    Paint(image, titles.line, 0xF0E0C0, Ease((t - 3.0) / 0.8));
    // The picture fades up from black: fully black at 0 s, half dark at 0.2 s, and untouched from
    // 0.4 s on.
    Darken(image, 1.0 - t / 0.4);
    return image;
}

// An engine passing from the left into the middle and settling, then a chord under the name.
std::vector<double> IntroSound(int32_t channel) {
    // There are 125 frames × 44100 / 25 = 220500 samples per channel.
    const size_t count = size_t(kIntroFrames) * kSoundRate / kFps;
    std::vector<double> out(count);
    // The noise seed is fixed, so each build makes the same rumble; it is low-passed at 300 Hz.
    SynthNoise noise(51);
    Biquad rumble = Biquad::LowPass(kSoundRate, 300.0, 0.7);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSoundRate;
        // The pitch rises from 52 to 110 Hz over 1.4 s, then falls by 14 Hz to 96 Hz between 1.6 s
        // and 2.4 s.
        const double f0 = 52.0 + 58.0 * Ease(t / 1.4) - 14.0 * Ease((t - 1.6) / 0.8);
        // The phase is accumulated, not computed as f0 × t, so a changing pitch never makes the
        // waveform jump.
        phase += f0 / kSoundRate;
        double engine = 0.0;
        // Eight harmonics at amplitudes of 1/h give a buzzy, saw-like tone.
        for (int h = 1; h <= 8; ++h)
            engine += std::sin(2.0 * kSynthPi * h * phase) / h;
        engine += 0.5 * rumble.Step(noise.Next());
        const double pan = Ease(t / 1.6); // 0 left .. 1 middle
        // The left channel falls from 1 to 0.5 while the right rises from 0.5 to 1, so they meet
        // at the middle as pan reaches 1.
        const double side = channel == 0 ? 1.0 - 0.5 * pan : 0.5 + 0.5 * pan;
        // The level rises over the first 0.4 s, then drops to 40 % between 2.4 s and 3.9 s.
        const double level = Ease(t / 0.4) * (1.0 - 0.6 * Ease((t - 2.4) / 1.5));
        double chord = 0.0;
        // Four sines start together at 2 s, each decaying by a factor of e^-1.2 every second.
        if (t >= 2.0)
            for (const double f : {220.0, 277.18, 329.63, 440.0})
                chord += std::sin(2.0 * kSynthPi * f * (t - 2.0)) * std::exp(-(t - 2.0) * 1.2);
        // The last 0.4 s fade out to silence, so the sound ends at zero.
        const double fadeOut = 1.0 - Ease((t - 4.6) / 0.4);
        out[i] = (0.35 * engine * level * side + 0.22 * chord) * fadeOut;
    }
    return out;
}

// ---- Loading: 4 s ----

constexpr int32_t kLoadingFrames = 4 * kFps;

struct TrackMap {
    std::vector<std::pair<float, float>> points; // picture coordinates, one per metre or so
};

// If the track text fails to parse, the map comes back empty; BuildVideosGroup treats fewer than 3
// points as a failure. The centre line is sampled every 2 m.
TrackMap MapOfTheCircuit(std::string* error) {
    TrackMap map;
    DemoTrackDescription track;
    if (!ParseDemoTrack(kDemoTrackText, &track, error)) return map;
    const double lap = DemoLapLength(track);
    std::vector<DemoCentrePoint> centre;
    for (double s = 0; s < lap; s += 2.0)
        centre.push_back(DemoCentreAt(track, s));
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (const DemoCentrePoint& p : centre) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    // Fitted into the box below the title, north up.
    const double boxW = 240, boxH = 140, scale = std::min(boxW / (maxX - minX), boxH / (maxZ - minZ));
    // The scale is the same on both axes, so the shape keeps its proportions. For a circuit 800 m
    // by 400 m, scale = min(0.3, 0.35) = 0.3, giving 240 × 120 px at left 40 and top 90.
    const double left = (kVideoWidth - (maxX - minX) * scale) / 2,
                 top = 80 + (boxH - (maxZ - minZ) * scale) / 2;
    for (const DemoCentrePoint& p : centre)
        map.points.emplace_back(float(left + (p.x - minX) * scale), float(top + (maxZ - p.z) * scale));
    return map;
}

// What stays: the menus' background (their gradient from left to right), the circuit and the titles.
RgbaImage LoadingBackground(const TrackMap& map) {
    RgbaImage image(kVideoWidth, kVideoHeight);
    for (int32_t y = 0; y < kVideoHeight; ++y)
        for (int32_t x = 0; x < kVideoWidth; ++x)
            image.at(x, y) = Pack(Mix({16, 24, 48}, {48, 20, 72}, double(x) / (kVideoWidth - 1)));
    CoverageImage road(kVideoWidth, kVideoHeight);
    const size_t n = map.points.size();
    // The modulo joins the last point back to the first, closing the loop; each segment is 7 px
    // wide.
    for (size_t i = 0; i < n; ++i) {
        const auto& [ax, ay] = map.points[i];
        const auto& [bx, by] = map.points[(i + 1) % n];
        DrawStrokeSegment(road, ax, ay, bx, by, 7.0f);
    }
    Paint(image, road, 0x5A6EA0);
    const StrokeScale big{1.6f, 2.0f, 3.0f}, small{1.0f, 1.2f, 2.0f};
    Paint(image, CentredText("LOADING", 18, big, 4), 0xFFD200);
    Paint(image, CentredText("THE RING", 50, small, 3), 0xBEC8DC);
    return image;
}

// Across the 100 frames, the car's index moves through all n points once. Seven dots are drawn
// oldest first, each 3 points apart, so the car's own dot lies on top; their radii run from 2 to 5
// and their strengths from 0.22 to 1.
RgbaImage LoadingPicture(const RgbaImage& background, const TrackMap& map, int32_t k) {
    RgbaImage image = background;
    // The car goes round once, with a short trail behind it.
    const size_t n = map.points.size();
    const double lapShare = double(k) / kLoadingFrames;
    for (int trail = 6; trail >= 0; --trail) {
        // Adding n before the fmod wraps trail dots that fall behind point 0 onto the end of the
        // lap.
        const double at = std::fmod(lapShare * double(n) - trail * 3.0 + double(n), double(n));
        const auto& point = map.points[size_t(at) % n];
        const auto px = point.first, py = point.second;
        const float radius = 5.0f - float(trail) * 0.5f;
        Paint(image,
              Shape(int32_t(px) - 6, int32_t(py) - 6, int32_t(px) + 7, int32_t(py) + 7,
                    [px, py, radius](float x, float y) { return std::hypot(x - px, y - py) < radius; }),
              0xFFFFFF, 1.0 - trail * 0.13);
    }
    return image;
}

// This gives 100 frames of sound, 176400 samples per channel. The right channel's three sines are
// 0.7 Hz higher, so the two sides beat slowly against each other.
std::vector<double> LoadingSound(int32_t channel) {
    const size_t count = size_t(kLoadingFrames) * kSoundRate / kFps;
    std::vector<double> out(count);
    const double detune = channel == 0 ? 0.0 : 0.7;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSoundRate;
        double pad = 0.0;
        for (const double f : {146.83, 220.0, 277.18})
            pad += std::sin(2.0 * kSynthPi * (f + detune) * t);
        // The swell cycles every 2 s between 0.5 and 1, and the sound fades in over the first 0.5
        // s and out over the last 0.5 s.
        const double swell = 0.75 + 0.25 * std::sin(2.0 * kSynthPi * 0.5 * t);
        out[i] = 0.12 * pad * swell * Ease(t / 0.5) * (1.0 - Ease((t - 3.5) / 0.5));
    }
    return out;
}

// ---- Writing and reading back ----

struct Video {
    const char* path;
    int32_t frames;
    std::function<RgbaImage(int32_t)> picture;
    // Left and right samples are interleaved, so sample t of channel c sits at index 2t + c.
    std::vector<int16_t> sound; // stereo
};

// This is the mean absolute difference over red, green and blue, with the top byte ignored; read
// must hold at least as many pixels as drawn.
double MeanDifference(const RgbaImage& drawn, const std::vector<uint32_t>& read) {
    double sum = 0.0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int(drawn.pixels[i] >> shift & 0xFF) - int(read[i] >> shift & 0xFF));
    return sum / (3.0 * double(drawn.pixels.size()));
}

// The file as the game reads it: its size, every frame, its sound and its last picture.
bool CheckVideo(const std::string& hostPath, const Video& video, std::string* error) {
    HRESULT hr = S_OK;
    std::unique_ptr<MediaFile> file = MediaFile::Open(hostPath, &hr);
    if (!file) {
        *error = std::string(video.path) + ": the game's reader cannot open it";
        return false;
    }
    const MediaFileInfo& info = file->Info();
    if (!info.hasVideo || !info.hasAudio || info.width != kVideoWidth || info.height != kVideoHeight) {
        *error = std::string(video.path) + ": no picture of 320 x 240 with sound";
        return false;
    }
    file->UseStreams(true, false);
    std::vector<uint32_t> pixels, last;
    int64_t pts = 0;
    int32_t frames = 0;
    // Frames are read until the reader stops returning Ok. Only the last frame is kept, by
    // swapping buffers, while the frames are counted.
    while (file->NextVideoFrame(&pixels, &pts) == MediaRead::Ok) {
        ++frames;
        last.swap(pixels);
    }
    if (frames != video.frames) {
        *error = std::string(video.path) + ": " + std::to_string(frames) + " frames read back of " +
                 std::to_string(video.frames);
        return false;
    }
    // The last frame is drawn again from the same picture function. The encoding is lossy, so a
    // mean difference of up to kPictureTolerance is accepted.
    const double difference = MeanDifference(video.picture(video.frames - 1), last);
    if (difference > kPictureTolerance) {
        *error = std::string(video.path) + ": the last picture reads back " + std::to_string(difference) +
                 " off in the mean";
        return false;
    }
    return true;
}

bool WriteVideo(const Video& video, DemoGroupOutput* out, std::string* error) {
    // The process id and the file name keep the temporary file apart from other runs and from the
    // other video.
    const fs::path temp = fs::temp_directory_path() / ("dravo-demo-" + std::to_string(getpid()) + "-" +
                                                       fs::path(video.path).filename().string());
    VideoFileSpec spec;
    spec.width = kVideoWidth;
    spec.height = kVideoHeight;
    spec.frames = video.frames;
    spec.fps = kFps;
    // The sound sample count is per channel, half the interleaved length.
    spec.soundSamples = int64_t(video.sound.size() / 2);
    spec.bitRate = kBitRate;
    std::string message, bytes;
    // Writing, checking and reading the bytes back are chained with &&, so each step runs only if
    // the one before it succeeded.
    const bool ok = WriteVideoFile(
                        temp.string(), spec,
                        [&video](int32_t k, uint32_t* pixels) {
                            const RgbaImage image = video.picture(k);
                            for (size_t i = 0; i < image.pixels.size(); ++i)
                                pixels[i] = image.pixels[i] & 0xFFFFFFu;
                        },
                        [&video](int64_t t, int32_t channel) {
                            // 16-bit samples are scaled to about -1..1 by dividing by 32768.
                            return video.sound[size_t(t) * 2 + size_t(channel)] / 32768.0;
                        },
                        &message) &&
                    CheckVideo(temp.string(), video, &message) && ReadWholeFile(temp.string(), &bytes);
    std::error_code ec;
    // The temporary file is removed whatever the outcome; the error_code form keeps a failed
    // removal from throwing.
    fs::remove(temp, ec);
    if (!ok) {
        *error = message.empty() ? std::string(video.path) + ": cannot be written" : message;
        return false;
    }
    out->files.push_back({video.path, std::move(bytes)});
    return true;
}

} // namespace

// The map is made once and feeds the loading video. The videos are written in order and the first
// failure stops, so out may already hold the intro when the loading video fails.
bool BuildVideosGroup(DemoGroupOutput* out, std::string* error) {
    const TrackMap map = MapOfTheCircuit(error);
    if (map.points.size() < 3) {
        if (error->empty()) *error = "the circuit has no centre line";
        return false;
    }
    // The loading picture captures its background by value, made once, and the map by reference;
    // the map outlives videos in this function. Each sound is converted with its own factor, 0.7 ×
    // 32767 for the intro and 0.35 × 32767 for the loading video.
    const Video videos[] = {
        {"FrontEnd/Videos/Intro.wmv", kIntroFrames, IntroPicture,
         ToPcm16Stereo(IntroSound(0), IntroSound(1), 0.7 * 32767)},
        {"FrontEnd/Videos/Loading.wmv", kLoadingFrames,
         [&map, background = LoadingBackground(map)](int32_t k) {
             return LoadingPicture(background, map, k);
         },
         ToPcm16Stereo(LoadingSound(0), LoadingSound(1), 0.35 * 32767)},
    };
    for (const Video& video : videos)
        if (!WriteVideo(video, out, error)) return false;
    return true;
}
