// dravo-tool qvx draw <project.qvx> [--dataset <file>] [--open <dialog>]... [--size <W>x<H>] [--tick <ms>]
//                    [--backend headless|gl] [--bmp <out.bmp>]
// Starts the front end as the player does (the engine's device in a windowed W x H configuration, the
// renderer's Init, the project with its data set bound to the renderer and a scheduler, the StartDialog and
// each --open dialog opened) and renders one frame at a frozen tick count. On the headless backend it
// prints the frame's device calls as records; with --backend gl --bmp it writes the frame as a BMP file.
// Exit 0; 1 when the device, the renderer or the project cannot be had; 2 for wrong arguments.
#include "tools/commands/QvxDraw.h"

#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/DataSetLock.h"
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "player/CFR_3DViewer.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/DrawRecordPrinter.h"
#include "tools/harness/QvxLoad.h"
#include "tools/common/FileReason.h"
#include "tools/common/SizeArgument.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct QvxDrawOptions {
    std::string project, dataset, bmp;
    std::vector<std::string> open;
    unsigned width = 640, height = 480;
    DWORD tick = 0;
    bool gl = false;
};

bool ParseNumber(const std::string& text, unsigned long limit, unsigned long* out) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *out = std::strtoul(text.c_str(), nullptr, 10);
    return *out <= limit;
}

// 0, or the exit status for wrong arguments.
int ParseQvxDrawArgs(const std::vector<std::string>& args, QvxDrawOptions* o) {
    std::string backend;
    ToolArgs parser;
    parser.Text("--dataset", &o->dataset)
        .Texts("--open", &o->open)
        .Text("--bmp", &o->bmp)
        .Value("--size",
               [o](const std::string& value) { return ParseSizeArgument(value, &o->width, &o->height); })
        .Value("--tick",
               [o](const std::string& value) {
                   unsigned long number = 0;
                   if (!ParseNumber(value, 0xFFFFFFFFul, &number)) return false;
                   o->tick = DWORD(number);
                   return true;
               })
        .Choice("--backend", {"headless", "gl"}, &backend)
        .Once();
    if (int status = parser.ParseCommand(args, 1)) return status;
    o->project = parser.Positional()[0];
    o->gl = backend == "gl";
    return o->bmp.empty() || o->gl ? 0 : ToolUsageError("--bmp needs --backend gl");
}

// Everything the run brought up, taken down in reverse order.
struct Session {
    DrawRecordPrinter printer;
    std::unique_ptr<NVQ::CF_Project> project;
    std::unique_ptr<NVQ::CF_Processor> processor;
    std::unique_ptr<QUIM::CFR_3DViewer> viewer;

    ~Session() {
        // The processes refer to the project's scripts, the viewer's fonts to the project's resources.
        processor.reset();
        if (viewer) {
            viewer->SetProject(nullptr);
            viewer->Shutdown();
            viewer.reset();
        }
        project.reset();
        ShutdownDirect3D();
        HeadlessConfiguration().sink = nullptr;
        SetD3D8Backend(nullptr);
        UseRealClock();
    }
};

} // namespace

int QvxDraw(const std::vector<std::string>& args) {
    QvxDrawOptions options;
    if (int status = ParseQvxDrawArgs(args, &options)) return status;
    Session session;
    UseManualClock(options.tick);
    SetD3D8Backend(options.gl ? &OpenGlD3D8Backend() : nullptr);
    if (!options.gl) HeadlessConfiguration().sink = &session.printer;
    g_Config.Windowed = 1;
    g_Config.Xres = int32_t(options.width);
    g_Config.Yres = int32_t(options.height);
    if (!InitDirect3D()) {
        WriteMessage(stderr, "qvx draw: no Direct3D device\n");
        return 1;
    }
    session.viewer = std::make_unique<QUIM::CFR_3DViewer>();
    if (!session.viewer->Init()) {
        WriteMessage(stderr, "qvx draw: the renderer cannot start\n");
        return 1;
    }
    session.project = std::make_unique<NVQ::CF_Project>();
    NVQ::CF_Project& project = *session.project;
    if (!LoadQvxProject(options.project, project, "qvx")) return 1;

    NVQ::CF_NDDataSet& dataSet = project.GetDataSet();
    if (!options.dataset.empty() && !dataSet.ClearAndLoad(options.dataset)) {
        WriteMessage(stderr, "qvx draw: cannot load %s: %s\n", options.dataset.c_str(),
                     DataSetFaultReason(options.dataset).c_str());
        return 1;
    }
    dataSet.SetStandardAddress(project.GetStdTable());
    NVQ::g_MissingResourceSwitch = project.IsLoggingEnabled() ? 1 : 0;
    session.processor = std::make_unique<NVQ::CF_Processor>();
    NVQ::CF_Processor& processor = *session.processor;
    project.SetParent(&processor);
    processor.SetParent(&project);
    processor.InitializeIndex();
    processor.InitializeEvents();
    session.viewer->SetProject(&project);
    processor.SetRenderer(session.viewer.get());
    {
        DataSetLock::Guard hold(dataSet.GetLock());
        processor.RunObjectScript(project.GetStartDialog(), false);
        for (const std::string& name : options.open)
            processor.RunObjectScript(name, false);
    }

    if (!options.bmp.empty()) session.viewer->RequestScreenshot(options.bmp.c_str());
    session.printer.SetPrinting(true);
    session.viewer->RenderFrame();
    session.printer.SetPrinting(false);
    if (!options.gl) {
        const std::string& text = session.printer.Text();
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}
