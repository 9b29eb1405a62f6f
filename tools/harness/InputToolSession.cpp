/*
 * Builds the input session the tools share. The option callbacks fill in the script path and the
 * backend. OpenInputToolSession then selects that backend, loads the script, makes a device target
 * that suits the backend and installs the script's devices on it, and last creates DirectInput.
 * The destructor undoes these steps in reverse.
 */
#include "tools/harness/InputToolSession.h"

#include "platform/PrintableText.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/SdlInputScript.h"
#include "tools/common/FileReason.h"

#include <cstdio>
#include <filesystem>
#include <string>

// DirectInput is released before the script target goes, and the backend selection goes back to
// Default last.
InputToolSession::~InputToolSession() {
    if (input) input->Release();
    target.reset();
    InputSelectBackend(InputBackendKind::Default);
}

void AddInputToolOptions(ToolArgs& parser, InputToolSession* session) {
    // The flag is shared by both callbacks, so --script switches to headless only if --backend has
    // not already named a backend. With "--backend sdl --script a" the backend stays Sdl, and with
    // "--script a" alone it becomes Headless.
    auto backendGiven = std::make_shared<bool>(false);
    parser
        .Value("--script",
               [session, backendGiven](const std::string& v) {
                   session->scriptPath = v;
                   if (!*backendGiven) session->backend = InputBackendKind::Headless;
                   return true;
               })
        .Value("--backend", [session, backendGiven](const std::string& v) {
            // Any name other than these two returns false, so the value is refused.
            if (v != "headless" && v != "sdl") return false;
            session->backend = v == "sdl" ? InputBackendKind::Sdl : InputBackendKind::Headless;
            *backendGiven = true;
            return true;
        });
}

int LoadToolInputScript(const std::string& path, InputScript* script) {
    // A folder would read as an empty script.
    std::error_code ec;
    std::string error;
    // The error_code form keeps a missing path from throwing. When UnreadableFileReason finds
    // nothing wrong with the file, the failure was the script's text, which LoadInputScript
    // described in error.
    if (!std::filesystem::is_directory(path, ec) && LoadInputScript(path, script, &error)) return 0;
    const std::string reason = UnreadableFileReason(path);
    if (!reason.empty()) {
        WriteMessage(stderr, "%s:0: cannot read the script: %s\n", path.c_str(), reason.c_str());
        return 1;
    }
    WriteMessage(stderr, "%s\n", error.c_str());
    return 2;
}

int OpenInputToolSession(InputToolSession* session) {
    InputSelectBackend(session->backend);
    // Without a script, target stays null and only DirectInput is created.
    if (!session->scriptPath.empty()) {
        if (int status = LoadToolInputScript(session->scriptPath, &session->script)) return status;
        if (session->backend == InputBackendKind::Sdl) {
            session->target = SdlInputScriptTarget::Create(nullptr);
        } else {
            // The headless devices start from a reset state before the new target installs the
            // script's devices.
            GetHeadlessInput().Reset();
            session->target = std::make_unique<HeadlessInputScriptTarget>();
        }
        // A null target covers Create failing on the SDL backend.
        if (!session->target || !InstallInputScriptDevices(session->script, *session->target)) {
            WriteMessage(stderr, "input: the script's devices cannot be made on this backend\n");
            return 1;
        }
    }
    void* object = nullptr;
    HRESULT hr = DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8, &object, nullptr);
    if (FAILED(hr)) {
        WriteMessage(stderr, "DirectInput8Create(): %s\n", DXGetErrorString8(hr));
        return 1;
    }
    session->input = static_cast<IDirectInput8*>(object);
    return 0;
}
