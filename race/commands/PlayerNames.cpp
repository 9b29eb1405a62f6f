/*
 * Builds the two name buffers once, from the first non-empty of the user name, the computer name
 * and a fixed default, cut to length. The plate copy is then mapped character by character, and
 * both names are logged.
 */
#include "engine/EngineDebugPrint.h"
#include "platform/SystemInfo.h"
#include "race/commands/PlayerNames.h"

#include <algorithm>
#include <cstring>

char PlayerName[kPlayerNameLength + 1] = {};
char PlateName[kPlayerNameLength + 1] = {};

void MakePlayerNames() {
    char name[64] = {};
    DWORD size = sizeof name;
    // An empty name counts as none, so the names are never empty.
    if (!GetUserNameA(name, &size) || !name[0]) {
        // The failed call may have changed size, so it is reset to the whole buffer before the
        // second call.
        size = sizeof name;
        if (!GetComputerNameA(name, &size) || !name[0]) std::strcpy(name, "MyName");
    }
    name[sizeof name - 1] = '\0';
    // The name is cut to its first kPlayerNameLength characters.
    const size_t kept = std::min(std::strlen(name), size_t(kPlayerNameLength));
    std::memcpy(PlayerName, name, kept);
    PlayerName[kept] = '\0';
    for (int32_t i = 0; i <= kPlayerNameLength; ++i) {
        unsigned char c = static_cast<unsigned char>(PlayerName[i]);
        if (c == 0) {
            PlateName[i] = '\0';
            break;
        }
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        // Example: "j doe" becomes "J?DOE".
        PlateName[i] = (c < 33 || c > 90) ? '?' : char(c);
    }
    EngineDebugPrint("PlayerName: %s\n", PlayerName);
    EngineDebugPrint("PlateName: %s\n", PlateName);
}
