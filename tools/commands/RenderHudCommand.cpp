// dravo-tool render hud <state file> [--dataset <file>] [--size <W>x<H>] [--backend gl|headless]
//   [--out <file.bmp>]
// Sets up a race state from a state file (scenario, cars, fields, globals, passing times) and draws one
// race frame of it without simulation: shades and fades, the views and cameras, the cars, their shadows,
// the scenery, the cockpit and the in-race display. Prints the views, each car's drawing, every display
// call and every device draw.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/ObjectRender.h"
#include "engine/Overlay.h"
#include "engine/PairSort.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/SceneMatrices.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryFrame.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/scenery/ScenePreload.h"
#include "engine/shell/EngineConfig.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/gl/GlDevice.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "player/QUIMPlayer.h"
#include "race/car/CarDraw.h"
#include "race/hud/Cockpit.h"
#include "race/state/Options.h"
#include "race/state/CameraModeKind.h"
#include "race/hud/Hud.h"
#include "race/hud/HudOverlay.h"
#include "race/rules/RaceControlTables.h"
#include "race/RaceServices.h"
#include "race/frame/CameraChoice.h"
#include "race/frame/RaceViews.h"
#include "race/hud/TachoTextures.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/RenderHudState.h"
#include "tools/commands/ScenarioCommand.h"
#include "tools/harness/SceneryRender.h"
#include "tools/common/FileReason.h"
#include "tools/common/SizeArgument.h"
#include "tools/common/ToolArgs.h"
#include "tools/common/WholeFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

namespace render_hud_command {
namespace {

// Draws one race frame from a state file and prints what it drew. RenderHud parses the arguments,
// reads the state file, loads an optional data set and opens an OpenGL or headless device. It then
// resets the race globals, applies the state with ApplyHudState, sets each car's chase trail and
// wheel contacts in SettleCars, draws the frame with DrawFrame and prints every recorded device
// draw with PrintDraws. DrawFrame lays out the views and runs DrawPass for each one. While a pass
// runs, HudOverlay points at kPrinter, so each display call is printed under the view number in
// g_hudView and then forwarded to the default overlay. Once the device is open, RenderHud frees
// textures, car objects, the scenario, every pool slot and the device before it returns the
// status.
constexpr const char* kUsage =
    "<state file> [--dataset <file>] [--size <W>x<H>] [--backend gl|headless] [--out <file.bmp>]";

// Without --size the picture is 640x480. openGl stays true unless --backend headless is given. An
// empty out means no picture is written.
struct Options {
    std::string state;
    std::string dataSet;
    unsigned width = 640;
    unsigned height = 480;
    bool openGl = true;
    std::string out;
};

// 0, or the exit status for wrong arguments.
int ParseOptions(const std::vector<std::string>& args, Options* o) {
    // Stays empty when --backend is absent, so openGl keeps its default.
    std::string backend;
    ToolArgs parser;
    parser.Text("--dataset", &o->dataSet)
        .Value("--size", [o](const std::string& v) { return ParseSizeArgument(v, &o->width, &o->height); })
        .Choice("--backend", {"gl", "headless"}, &backend)
        .Text("--out", &o->out);
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    // Exactly one positional argument, the state file, is accepted; none or several print the
    // usage.
    if (parser.Positional().size() != 1) return ToolUsage();
    if (!backend.empty()) o->openGl = backend == "gl";
    o->state = parser.Positional()[0];
    return 0;
}

// ---- The display recorder: prints each overlay call and forwards it. ----

int32_t g_hudView = 0;

// Each Printed* function prints one "hud <view> ..." line and then calls the same operation on
// DefaultHudOverlay, so the picture is still drawn. The sprite's texture pointer is not printed.
void PrintedSprite(float x, float y, float w, float h, float l, float t, float r, float b, uint8_t mirror,
                   uint32_t colour, IDirect3DTexture8* texture) {
    std::printf("hud %d sprite %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %d 0x%08X\n", g_hudView, double(x),
                double(y), double(w), double(h), double(l), double(t), double(r), double(b), mirror, colour);
    DefaultHudOverlay().Sprite(x, y, w, h, l, t, r, b, mirror, colour, texture);
}
void PrintedTextColor(const char* text, int32_t x, int32_t y, uint32_t colour) {
    // Only the low 24 bits of the colour are printed, so 0xFF00FF00 prints as 0x00FF00.
    std::printf("hud %d text \"%s\" %d %d 0x%06X\n", g_hudView, text, x, y, colour & 0xFFFFFFu);
    DefaultHudOverlay().TextColor(text, x, y, colour);
}
void PrintedText(const char* text, int32_t x, int32_t y) {
    // Plain text prints as white 0xFFFFFF, so its line has the same shape as a coloured text line.
    std::printf("hud %d text \"%s\" %d %d 0x%06X\n", g_hudView, text, x, y, 0xFFFFFFu);
    DefaultHudOverlay().Text(text, x, y);
}
void PrintedDigits(const char* text, int32_t x, int32_t y) {
    std::printf("hud %d digits \"%s\" %d %d\n", g_hudView, text, x, y);
    DefaultHudOverlay().Digits(text, x, y);
}
void PrintedRadar(int32_t x, int32_t y) {
    std::printf("hud %d radar %d %d\n", g_hudView, x, y);
    DefaultHudOverlay().Radar(x, y);
}
void PrintedArc(float value, int32_t x, int32_t y) {
    std::printf("hud %d arc %.4f %d %d\n", g_hudView, double(value), x, y);
    DefaultHudOverlay().Arc(value, x, y);
}
void PrintedNeedle(int32_t x, int32_t y, float angle, int32_t shape) {
    std::printf("hud %d needle %d %d %.4f %d\n", g_hudView, x, y, double(angle), shape);
    DefaultHudOverlay().Needle(x, y, angle, shape);
}

// The entries follow the field order of HudOverlayOps. BigFontTextWidth is passed unwrapped, so
// width queries print nothing.
const HudOverlayOps kPrinter{PrintedSprite,    PrintedText,  PrintedTextColor, PrintedDigits,
                             BigFontTextWidth, PrintedRadar, PrintedArc,       PrintedNeedle};

// ---- One frame. ----

// Draws what the cars queued, farthest first, as the menu viewer does without a scenario.
void DrawQueuedObjects() {
    // The count is clamped to [0, kRenderQueueSize], so it stays within both RenderQueue and the
    // local order array.
    const int32_t count = std::clamp(QueuedDrawCount, 0, kRenderQueueSize);
    SortPair order[kRenderQueueSize];
    for (int32_t i = 0; i < count; ++i)
        order[i] = {RenderQueue[i].distanceKey, i};
    // Each pair keeps the queue index in Value, so the sorted pairs still point back at their
    // RenderQueue entries.
    QuickSortPairs(order, count);
    BeginObjectRender();
    // Walks the sorted pairs from the last to the first.
    for (int32_t i = count; i-- > 0;) {
        const QueuedDraw& q = RenderQueue[order[i].Value];
        DrawObject(q.position[0], q.position[1], q.position[2], q.scale, q.orientation, q.object, q.shade,
                   q.eighth, q.lampPosition);
    }
    EndObjectRender();
}

// Scans the render queue in queue order and returns "full" or "low" for the first entry whose
// object matches one of the two ids. A negative id is never matched. "none" means neither id was
// queued. In DrawPass the queue is emptied only before the car loop, so a car's scan also sees
// entries queued by earlier cars in the same pass.
const char* QueuedLevel(int32_t full, int32_t low) {
    const int32_t count = std::clamp(QueuedDrawCount, 0, kRenderQueueSize);
    for (int32_t i = 0; i < count; ++i) {
        if (full >= 0 && RenderQueue[i].object == full) return "full";
        if (low >= 0 && RenderQueue[i].object == low) return "low";
    }
    return "none";
}

// The colour of the body's first brake-light material (0 without one).
uint32_t BrakeColour(const CarRecord& car) {
    // Returns 0 when the pool has no object for the body slot.
    const MoxObject* body = PoolObject(car.BodyObject);
    if (!body) return 0;
    // ModelShortSet holds 1-based material numbers. The first number that fits both materialCount
    // and the materials vector wins; for example, n = 3 reads materials[2].
    for (const int16_t n : car.TypeData.ModelShortSet)
        if (n >= 1 && n <= body->materialCount && size_t(n) <= body->materials.size())
            return body->materials[size_t(n - 1)].diffuse & 0xFFFFFFu;
    return 0;
}

// The device's draws of the frame so far (the OpenGL device keeps them in its headless core).
std::vector<D3D8DrawRecord> FrameDraws() {
    // Devices of other kinds give an empty list, so no draw lines are printed and no shadows are
    // matched.
    if (HeadlessDevice* headless = AsHeadlessDevice(g_Device)) return headless->FrameDraws();
    if (GlDevice* gl = AsGlDevice(g_Device)) return gl->Inner().FrameDraws();
    return {};
}

// A car shadow (the shadow texture, 4 triangles) marks the drawn car nearest to its centre vertex.
void MatchShadow(const D3D8DrawRecord& draw, bool* shadow) {
    // Only a draw that uses the car shadow texture on stage 0, has exactly 4 primitives and holds
    // at least three floats of vertex data is counted as a shadow.
    if (!g_TexCarShadow || draw.state.textures[0] != g_TexCarShadow || draw.primitiveCount != 4 ||
        draw.vertices.size() < sizeof(float) * 3)
        return;
    float centre[3];
    // The first three floats of vertex 0 are used as the shadow's centre.
    std::memcpy(centre, draw.Vertex(0), sizeof centre);
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < CarCount; ++i) {
        // Cars that this pass did not draw (DrawnFlag < 0) cannot receive a shadow.
        if (Cars[i].DrawnFlag < 0) continue;
        const float dx = Cars[i].Position[0] - centre[0], dz = Cars[i].Position[2] - centre[2];
        // The distance is squared and measured in the x-z plane only, so height is ignored.
        const float d = dx * dx + dz * dz;
        // The comparison is strict, so on a tie the lower car index keeps the match.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // Several shadows may mark the same car; a car that no shadow matched stays false.
    if (best >= 0) shadow[best] = true;
}

// Holds each car's result, taken right after that car was tested and drawn, for the per-car lines
// printed after the scenery step. body and wheels point at the string literals returned by
// QueuedLevel.
struct PassCars {
    bool drawn[kMaxCars] = {};
    const char* body[kMaxCars] = {};
    const char* wheels[kMaxCars] = {};
};

// The view pass of the race frame: camera, cars, scenery or queue with shadows, cockpit, display.
void DrawPass(int32_t v, bool scenario) {
    // The current view, viewport, camera car, camera, projection, frustum and camera matrices are
    // all set before any car of this view is tested or drawn.
    RenderView& view = g_RenderViews[v];
    g_CurrentView = &view;
    g_Device->SetViewport(&view.Viewport);
    CameraCar = view.CameraCar;
    UpdateCamera(view);
    SetupProjection(ProjectionMatrix, view, 0);
    ComputeFrustumPlanes(view);
    SetCameraMatrices(view);
    std::printf("view %d car %d rect %d %d %d %d\n", v, view.CameraCar, view.ClipRect.Left, view.ClipRect.Top,
                view.ClipRect.Right, view.ClipRect.Bottom);

    // Clears queue entries left over from the previous pass.
    EmptyRenderQueue();
    PassCars cars;
    for (int32_t i = 0; i < CarCount; ++i) {
        CarRecord& car = Cars[i];
        // A car the view does not show gets DrawnFlag -1, so it is reported as not drawn and
        // MatchShadow skips it.
        if (ViewShowsCar(view, i, car))
            DrawCar(car);
        else
            car.DrawnFlag = -1;
        cars.drawn[i] = car.DrawnFlag >= 0;
        cars.body[i] = QueuedLevel(car.BodyObject, car.BodyLowObject);
        // Only wheel 0's full and low objects are checked.
        cars.wheels[i] = QueuedLevel(car.WheelObjects[0], car.WheelLowObjects[0]);
    }
    // Only draws recorded after this point are searched for shadows.
    const size_t drawsBefore = FrameDraws().size();
    if (scenario) {
        // Passes 1 for views 0 and 1 and 0 for the split views numbered 2 and up.
        DrawScenery(v <= 1 ? 1 : 0);
    } else {
        // Without a scenario, back-face culling and depth testing are set here before the car
        // shadows and the queued objects are drawn.
        g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
        DrawCarShadows();
        DrawQueuedObjects();
    }
    const std::vector<D3D8DrawRecord> draws = FrameDraws();
    bool shadow[kMaxCars] = {};
    for (size_t d = drawsBefore; d < draws.size(); ++d)
        MatchShadow(draws[d], shadow);
    for (int32_t i = 0; i < CarCount; ++i)
        std::printf("car %d view %d drawn %d body %s wheels %s brake 0x%06X shadow %d\n", i, v,
                    cars.drawn[i] ? 1 : 0, cars.body[i], cars.wheels[i], BrakeColour(Cars[i]),
                    shadow[i] ? 1 : 0);

    const int32_t index = view.CameraCar;
    // The cockpit is drawn only in a non-mirror view whose camera car is in range, has not
    // finished and has Cockpit as its chosen camera mode. The way-point arrow below is also drawn
    // in mirror views.
    if (!view.Mirror && index >= 0 && index < CarCount) {
        const CarRecord& car = Cars[index];
        if (!(car.Flags & kCarFinished) && ChosenCameraMode(index) == CameraModeKind::Cockpit)
            DrawCockpit(car);
    }
    if (index >= 0 && index < CarCount) DrawWayPointArrow(view, Cars[index]);
    EmptyRenderQueue();
    if (!view.Mirror) {
        // Printed display calls carry this view's number. Mirror views draw no display at all.
        g_hudView = v;
        SetOverlayCommonState();
        DrawHud();
    }
}

const char* PrimitiveName(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return "pointlist";
    case D3DPT_LINELIST:
        return "linelist";
    case D3DPT_LINESTRIP:
        return "linestrip";
    case D3DPT_TRIANGLELIST:
        return "trianglelist";
    case D3DPT_TRIANGLESTRIP:
        return "trianglestrip";
    case D3DPT_TRIANGLEFAN:
        return "trianglefan";
    default:
        return "unknown";
    }
}

// One line per draw of the frame, then the summary. Blending off prints as one / zero.
void PrintDraws() {
    // Covers every draw of the frame, from all passes.
    const std::vector<D3D8DrawRecord> draws = FrameDraws();
    uint64_t primitives = 0;
    for (const D3D8DrawRecord& d : draws) {
        char texture[32] = "none";
        IDirect3DBaseTexture8* base = d.state.textures[0];
        // Only a plain 2D texture prints its top-level size. A null or non-2D texture, or a failed
        // GetLevelDesc, prints "none".
        if (auto* plain = dynamic_cast<IDirect3DTexture8*>(base)) {
            D3DSURFACE_DESC desc{};
            if (SUCCEEDED(plain->GetLevelDesc(0, &desc)))
                std::snprintf(texture, sizeof texture, "%ux%u", desc.Width, desc.Height);
        }
        const bool blend = d.state.RenderState(D3DRS_ALPHABLENDENABLE) != 0;
        std::printf(
            "draw %s %u stride %u texture %s blend %u %u zwrite %d tfactor 0x%08X\n", PrimitiveName(d.type),
            d.primitiveCount, d.stride, texture, blend ? d.state.RenderState(D3DRS_SRCBLEND) : D3DBLEND_ONE,
            blend ? d.state.RenderState(D3DRS_DESTBLEND) : D3DBLEND_ZERO,
            d.state.RenderState(D3DRS_ZWRITEENABLE) ? 1 : 0, d.state.RenderState(D3DRS_TEXTUREFACTOR));
        primitives += d.primitiveCount;
    }
    std::printf("summary draws %zu primitives %llu\n", draws.size(),
                static_cast<unsigned long long>(primitives));
}

// Reads the back buffer and writes it as a BMP. The surface is released whether or not the save
// succeeded.
bool SavePicture(const std::string& path) {
    IDirect3DSurface8* back = nullptr;
    if (FAILED(g_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) return false;
    const HRESULT saved = D3DXSaveSurfaceToFile(path.c_str(), D3DXIFF_BMP, back, nullptr, nullptr);
    back->Release();
    return SUCCEEDED(saved);
}

// The chase trail from each car's final pose, and its wheels' ground contacts under the mounts (unless the
// state gave them).
void SettleCars(const HudStateResult& state) {
    // Places every chase point 40 units back along the orientation's third column and takes the
    // chase up vector from its second column. For example, an identity orientation with the car at
    // (0, 0, 100) puts every chase point at (0, 0, 60).
    for (int32_t i = 0; i < CarCount; ++i) {
        CarRecord& car = Cars[i];
        const float* o = car.Orientation;
        for (auto& point : car.ChaseCameraPoints)
            for (int k = 0; k < 3; ++k)
                point[k] = car.Position[k] - 40.0f * o[3 * k + 2];
        for (int k = 0; k < 3; ++k)
            car.ChaseCameraUp[k] = o[3 * k + 1];
        // A car whose contacts came from the state file keeps them.
        if (state.contacts[i]) continue;
        for (int wheel = 0; wheel < 4; ++wheel) {
            // Wheels 0 and 1 use the first mount triple and the front tyre radius; wheels 2 and 3
            // use the second triple and the rear radius.
            const float* mount = car.WheelMounts + (wheel < 2 ? 0 : 3);
            const float tyre = wheel < 2 ? car.FrontTyreRadius : car.RearTyreRadius;
            // Even-numbered wheels mirror the mount's x. The height is the mount height minus the
            // tyre radius plus that wheel's travel. For example, mount (0.8, 0.3, 1.4), tyre 0.3
            // and travel 0 give wheel 0 the local point (-0.8, 0, 1.4).
            const float local[3] = {wheel % 2 == 0 ? -mount[0] : mount[0],
                                    mount[1] - tyre + car.WheelTravel[wheel], mount[2]};
            // Rotates the local point by the orientation and adds the car position to get the
            // world contact point.
            for (int k = 0; k < 3; ++k)
                car.ContactPoints[wheel][k] =
                    o[3 * k] * local[0] + o[3 * k + 1] * local[1] + o[3 * k + 2] * local[2] + car.Position[k];
        }
    }
}

// Steps 4..9 of the race frame for every view pass, without simulation.
void DrawFrame(bool scenario, int32_t viewCount) {
    // A single view follows the camera car the state asked for; split views their own cars.
    const int32_t cameraCar = CameraCar;
    SetupViews(RaceSetup);
    if (ViewCount == 1) g_RenderViews[0].CameraCar = g_RenderViews[1].CameraCar = CameraCar = cameraCar;
    const int32_t laidOut = ViewCount;
    // A positive view count from the state caps ViewCount: in split screen at the laid-out count,
    // otherwise at 1. For example, 2 of 4 laid-out split views gives 2, while asking for 3 without
    // split screen gives 1.
    if (viewCount > 0) ViewCount = std::min(viewCount, RaceSetup.SplitScreen ? laidOut : 1);
    UpdateCarGroundShade();
    UpdateCarFades();
    if (scenario) PreloadSceneResources();
    BeginSceneOnce();
    // Clears to opaque dark grey with depth 1.0 before the first pass.
    g_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF303030u, 1.0f, 0);
    // The printer is installed only for the passes and restored afterwards, so later overlay calls
    // are not printed.
    HudOverlay = kPrinter;
    // A single view draws pass 0, plus the mirror pass 1 when the mirror option is on, the race is
    // not a way-point race and the game is not paused. Split screen draws views 1 through
    // ViewCount.
    if (!RaceSetup.SplitScreen || RaceSetup.NumCars <= 1) {
        DrawPass(0, scenario);
        if (MirrorOption && CurrentRaceMode() != RaceModeKind::WayPoint && !Paused) DrawPass(1, scenario);
    } else {
        for (int32_t v = 1; v <= ViewCount; ++v)
            DrawPass(v, scenario);
    }
    HudOverlay = DefaultHudOverlay();
    g_Device->EndScene();
    g_InScene = 0;
}

int RenderHud(const std::vector<std::string>& args) {
    Options o;
    // A nonzero status from ParseOptions is the exit status for wrong arguments.
    if (int status = ParseOptions(args, &o)) return status;
    std::string text, reason;
    if (!ReadWholeFile(o.state, &text, &reason)) {
        WriteMessage(stderr, "render hud: cannot read %s: %s\n", o.state.c_str(), reason.c_str());
        return 1;
    }
    // A data set is loaded only when --dataset is given. A failed load stops before the device is
    // opened.
    if (!o.dataSet.empty() && !g_Player.GetDataSet().ClearAndLoad(o.dataSet)) {
        WriteMessage(stderr, "render hud: cannot load %s: %s\n", o.dataSet.c_str(),
                     DataSetFaultReason(o.dataSet).c_str());
        return 1;
    }
    g_Config.Xres = int32_t(o.width);
    g_Config.Yres = int32_t(o.height);
    // The clamp rectangle is the screen inset by 4 pixels; 640x480 gives {4, 4, 636, 476}.
    g_ViewClamp = {4, 4, g_Config.Xres - 4, g_Config.Yres - 4};
    UseManualClock(1);
    // The white texture is required as well as the device. On failure the device is closed before
    // returning.
    if (!OpenSceneryDevice(o.width, o.height, o.openGl) || !EnsureWhiteTexture()) {
        WriteMessage(stderr, "render hud: no %s device\n", o.openGl ? "OpenGL" : "headless");
        CloseSceneryDevice();
        return 1;
    }
    MeasureBigFont();
    CreateWorldVertexShader();
    // Resets the race setup so that only port 0 has a car; every other port is set to -1.
    RaceSetup = RaceSetupRecord{};
    RaceSetup.CarPort[0] = 0;
    for (int32_t i = 1; i < kMaxCars; ++i)
        RaceSetup.CarPort[i] = -1;
    // Every port starts in the chase view.
    for (int32_t& mode : CameraMode)
        mode = int32_t(CameraModeKind::NearChase);
    // Car count, player car, camera car and frame time are reset before the state file is applied.
    CarCount = 0;
    PlayerCar = CameraCar = 0;
    FrameTime = 0.0f;
    const HudStateResult state = ApplyHudState(text);
    int status = state.status;
    // Status 2 is reported as a bad state and any other nonzero status as a setup failure, with
    // the state's line number. Nothing is drawn in either case.
    if (status != 0) {
        WriteMessage(stderr, "render hud: %s line %d\n", status == 2 ? "bad state" : "cannot set up",
                     state.line);
    } else {
        // The label, plate and tacho textures are created only when the state has cars.
        if (state.cars) {
            CreateCarLabelTexture();
            CreatePlateTexture();
            LoadTachoTextures();
        }
        // A way-point race shows its arrow, loaded as the race's loading does.
        if (CurrentRaceMode() == RaceModeKind::WayPoint)
            ArrowObject = LoadObject("stdstuff\\Pfeil1.mox", "stdstuff", false);
        SettleCars(state);
        DrawFrame(state.scenario, state.viewCount);
        PrintDraws();
        // A picture is written only with the OpenGL backend and only when --out was given. A
        // failed write turns the exit status into 1.
        if (o.openGl && !o.out.empty() && !SavePicture(o.out)) {
            WriteMessage(stderr, "render hud: cannot write %s\n", o.out.c_str());
            status = 1;
        }
    }
    // The cleanup also runs after a failed state. It frees the objects of all kMaxCars cars and
    // every pool slot, unloads the scenario only if the state loaded one, and puts the game mode
    // back to Race.
    ReleaseTachoTextures();
    for (int32_t i = 0; i < kMaxCars; ++i)
        FreeCarObjects(Cars[i]);
    CarCount = 0;
    MakePassingTimes(0);
    if (state.scenario) UnloadScenario();
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        FreeObject(slot);
    ArrowObject = -1;
    WayPointList.clear();
    GameMode = int32_t(RaceModeKind::Race);
    CloseSceneryDevice();
    return status;
}

const ToolSubcommandRegistration kRegistration("render", "hud", kUsage, RenderHud);

} // namespace
} // namespace render_hud_command
