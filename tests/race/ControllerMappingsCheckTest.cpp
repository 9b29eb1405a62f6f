// CtrlMappings.ini cut short is named once on standard error with what the devices lose; a whole file, or
// none, says nothing.
#include "engine/UserMessage.h"
#include "race/input/ControllerMappings.h"
#include "tests/support/TempDir.h"
#include "tools/formats/CtrlMappingsWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Told(const std::string& fileText, bool write = true) {
    TempDir dir(true);
    if (write) dir.write("CtrlMappings.ini", fileText);
    ForgetReportedFiles();
    testing::internal::CaptureStderr();
    ReportDamagedControllerMappings();
    return testing::internal::GetCapturedStderr();
}

TEST(ControllerMappingsCheck, AnEntryCutShortIsNamedWithWhatItsDeviceLoses) {
    std::vector<CtrlMappingsBinding> actions(kStoredActionCount);
    actions[4] = {0, 1, 7};
    const std::string pad = CtrlMappingsSectionText("{11111111-2222-3333-4444-555555555555}",
                                                    CtrlMappingsDeviceEntries("Pad", 1, 2, 1, 0, actions));
    const std::string stick =
        CtrlMappingsSectionText("{66666666-2222-3333-4444-555555555555}",
                                CtrlMappingsDeviceEntries("Stick\x1b[2J", 0, 2, 1, 0, actions));
    EXPECT_EQ(Told("", false), "");
    EXPECT_EQ(Told(pad + stick), "");

    const size_t bound = stick.find("Action04_Index");
    const struct {
        std::string text, told;
    } cases[] = {
        {pad + stick.substr(0, bound),
         "is damaged: its entry [{66666666-2222-3333-4444-555555555555}] is cut short (no Action04_Index): "
         "that "
         "device's missing settings take their defaults and its missing bindings stay unbound\n"},
        {pad + stick.substr(0, 20),
         "is damaged: its entry [{66666666-2222-3333] is cut short (no Exist): that device keeps its default "
         "bindings\n"},
        {"[\x1b[31mred\x07\r\n",
         "is damaged: its entry [\\x1B[31mred\\x07] is cut short (no Exist): that device keeps its "
         "default bindings\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Told(c.text), "dravosprint: CtrlMappings.ini: " + c.told);
}

} // namespace
