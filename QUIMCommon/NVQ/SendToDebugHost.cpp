#include "QUIMCommon/NVQ/SendToDebugHost.h"

#include "platform/DebugHostSink.h"

namespace NVQ {

bool SendToDebugHost(const std::string& text, uint32_t wParam, const char* title, const char* windowClass) {
    if (!title || !windowClass) return false;
    // COPYDATASTRUCT: dwData 0, cbData the text's length without a terminating NUL, lpData its characters.
    return SendDebugHostCopyData(windowClass, title, wParam, 0, text.data(),
                                 static_cast<uint32_t>(text.size()));
}

std::string WrapForDebugHost(int32_t style, const std::string& text) {
    return "--luadh:log_style(" + std::to_string(style) + ",[[" + text + "]])";
}

} // namespace NVQ
