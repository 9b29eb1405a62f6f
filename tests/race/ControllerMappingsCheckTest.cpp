// CtrlMappings.ini cut short, with a damaged section name, with values out of range or with no entry for a
// device attached now is named once on standard error with what the devices use instead; a whole file, or
// none, says nothing.
#include "engine/UserMessage.h"
#include "race/input/ControllerMappings.h"
#include "tests/race/InputTestSupport.h"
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

// Every value out of its range is named with what the game does instead; Device and Index of an unbound
// action, and the entries of a section without Exist, are not read and not named.
TEST(ControllerMappingsCheck, ValuesOutOfRangeAreNamedWithWhatTheGameDoesInstead) {
    const std::string id = "{11111111-2222-3333-4444-555555555555}";
    std::vector<CtrlMappingsBinding> actions(kStoredActionCount);
    actions[0] = {-1, 9, 999};
    actions[1] = {1, 1, 7};
    CtrlMappingsEntries whole = CtrlMappingsDeviceEntries("Pad", 2, 99, 0, 1, actions);
    whole.push_back({"Action00_Device", "9"}); // left by an earlier save: not read
    whole.push_back({"Action00_Index", "999"});
    EXPECT_EQ(Told(CtrlMappingsSectionText(id, whole)), "");
    const struct {
        const char* key;
        const char* value;
        const char* named;
    } cases[] = {
        {"UseMode", "3", "UseMode=3 (the device's default instead)"},
        {"DeadZone", "-100", "DeadZone=-100 (the device's default instead)"},
        {"DeadZone", "100", "DeadZone=100 (the device's default instead)"},
        {"AutoRueck", "2", "AutoRueck=2 (the device's default instead)"},
        {"UseFF", "-1", "UseFF=-1 (the device's default instead)"},
        {"Action01_Typ", "3", "Action01_Typ=3 (the action unbound)"},
        {"Action01_Typ", "-2", "Action01_Typ=-2 (the action unbound)"},
        {"Action01_Device", "2", "Action01_Device=2 (the action unbound)"},
        {"Action01_Index", "8", "Action01_Index=8 (the action unbound)"},
        {"Action01_Index", "65543", "Action01_Index=65543 (the action unbound)"},
    };
    for (const auto& c : cases) {
        CtrlMappingsEntries entries = whole;
        for (auto& [key, value] : entries)
            if (key == c.key) value = c.value;
        EXPECT_EQ(Told(CtrlMappingsSectionText(id, entries)),
                  "dravosprint: CtrlMappings.ini: is damaged: values out of range: [" + id + "] " + c.named +
                      "\n")
            << c.key << "=" << c.value;
    }
    // Several values and entries in one line, after an entry cut short; a section without Exist is not read.
    const std::string second = "{22222222-2222-3333-4444-555555555555}";
    CtrlMappingsEntries bad = whole;
    bad[2].second = "7";  // UseMode
    bad[6].second = "-5"; // Action00_Typ
    CtrlMappingsEntries unread = bad;
    unread[1].second = "0"; // Exist
    const std::string cut =
        CtrlMappingsSectionText("{33333333-2222-3333-4444-555555555555}", {{"Exist", "1"}});
    EXPECT_EQ(
        Told(cut + CtrlMappingsSectionText(id, bad) + CtrlMappingsSectionText(second, bad) +
             CtrlMappingsSectionText("{44444444-2222-3333-4444-555555555555}", unread)),
        "dravosprint: CtrlMappings.ini: is damaged: its entry [{33333333-2222-3333-4444-555555555555}] is "
        "cut "
        "short (no UseMode): that device's missing settings take their defaults and its missing bindings "
        "stay unbound; values out of range: [" +
            id + "] UseMode=7 (the device's default instead), Action00_Typ=-5 (the action unbound); [" +
            second + "] UseMode=7 (the device's default instead), Action00_Typ=-5 (the action unbound)\n");
}

// With the devices attached: an entry whose section name is no instance GUID (one byte of the header
// changed) is read by no device, and a file none of whose entries is for a device attached now gives no
// bindings; both are named once with the devices that keep their defaults. A file with an entry for an
// attached device says nothing, whatever other devices it names.
using ControllerMappingsDevicesTest = InputTestBase;

TEST_F(ControllerMappingsDevicesTest, EntriesNoDeviceReadsAreNamedWithWhatIsUsedInstead) {
    const std::string keyboard = "{4B8E0D31-7C52-4A19-8D6B-2E90C4170001}";
    const std::string pad = "{11111111-2222-3333-4444-555555555555}";
    const std::string other = "{66666666-2222-3333-4444-555555555555}";
    const std::string gone = "{77777777-2222-3333-4444-555555555555}";
    std::vector<CtrlMappingsBinding> actions(kStoredActionCount);
    actions[0] = {0, 0, 0x1E}; // steer left on A: not a default
    const CtrlMappingsEntries entries = CtrlMappingsDeviceEntries("Keyboard", 0, 10, 1, 0, actions);
    const auto section = [&](const std::string& id) { return CtrlMappingsSectionText(id, entries); };
    std::string unbracketed = section(keyboard);
    unbracketed.erase(0, 1);
    const std::string keeps = ": Keyboard keeps its default bindings";
    const struct {
        const char* what;
        std::string devices, text, told;
        bool read; // the keyboard's binding comes from the file
    } cases[] = {
        {"whole", "", section(keyboard), "", true},
        {"in lower case", "", section("{4b8e0d31-7c52-4a19-8d6b-2e90c4170001}"), "", true},
        {"another device's beside it", "", section(other) + section(keyboard), "", true},
        {"the keyboard never saved", "device gamepad name=\"Pad\" id=" + pad + "\n", section(pad), "", false},
        {"a damaged header", "", section("{-B8E0D31-7C52-4A19-8D6B-2E90C4170001}"),
         "is damaged: its entry [{-B8E0D31-7C52-4A19-8D6B-2E90C4170001}] is not named by a device's instance "
         "GUID: no device reads it" +
             keeps,
         false},
        {"two damaged headers beside an attached pad's", "device gamepad name=\"Pad\" id=" + pad + "\n",
         section("{4B8E0D31-7C52-4A19-8D6B-2E90C41700}") + section(pad) + section("4B8E0D31"),
         "is damaged: its entries [{4B8E0D31-7C52-4A19-8D6B-2E90C41700}], [4B8E0D31] are not named by a "
         "device's instance GUID: no device reads them" +
             keeps,
         false},
        {"a damaged header, every device with an entry", "", section(keyboard) + section("{x}"),
         "is damaged: its entry [{x}] is not named by a device's instance GUID: no device reads it", true},
        {"one digit changed", "", section("{5B8E0D31-7C52-4A19-8D6B-2E90C4170001}"),
         "its entry [{5B8E0D31-7C52-4A19-8D6B-2E90C4170001}] is for no device attached now" + keeps, false},
        {"only other devices", "device gamepad name=\"Pad\" id=" + pad + "\n", section(other) + section(gone),
         "its entries [" + other + "], [" + gone +
             "] are for no device attached now: Keyboard, Pad keep their default bindings",
         false},
        {"no section at all", "", unbracketed, "it holds no device's entry" + keeps, false},
        {"empty", "", "", "it holds no device's entry" + keeps, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.write("CtrlMappings.ini", c.text);
        Devices().Reset();
        AddDevices("device keyboard name=\"Keyboard\"\n" + c.devices);
        ForgetReportedFiles();
        testing::internal::CaptureStderr();
        InitInput();
        ShutdownInput();
        InitInput(); // named once in a run
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told, c.told.empty() ? "" : "dravosprint: CtrlMappings.ini: " + c.told + "\n");
        EXPECT_EQ(g_InputDevices[0].active.action[0].index, c.read ? 0x1E : 0xCB);
        ShutdownInput();
    }
}

} // namespace
