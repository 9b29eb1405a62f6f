#pragma once
// The live channel to the external log window (window class "#32770", title "DebugHost"): the text goes as
// one WM_COPYDATA message to the window found by class and title at each send.
#include <cstdint>
#include <string>

namespace NVQ {

// Sends the text unchanged (callers wrap it as "--luadh:log_style(<style>,[[<text>]])") with the given
// wParam. False when title or class is null or no such window exists; the message is then lost silently.
bool SendToDebugHost(const std::string& text, uint32_t wParam, const char* title, const char* windowClass);

// The wrapping the log window expects: "--luadh:log_style(" + style + ",[[" + text + "]])".
std::string WrapForDebugHost(int32_t style, const std::string& text);

} // namespace NVQ
