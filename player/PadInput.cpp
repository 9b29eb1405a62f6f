#include "player/PadInput.h"

namespace PadInput {

std::array<uintptr_t, 4> g_PreviousActive{};
std::array<uintptr_t, 4> g_CurrentActive{};
std::array<PadState, 4> g_PreviousStates{};
std::array<PadState, 4> g_CurrentStates{};
bool g_PadLost = false;
uint8_t g_PortsFiltered = 0;
uint8_t g_ClearRepeaters = 0;

void SetPadStates(const uintptr_t active[4], const PadState states[4]) {
    g_PreviousActive = g_CurrentActive;
    g_PreviousStates = g_CurrentStates;
    for (int i = 0; i < 4; ++i) {
        g_CurrentActive[i] = active ? active[i] : 0;
        g_CurrentStates[i] = states ? states[i] : PadState();
        if (g_PreviousActive[i] && !g_CurrentActive[i]) g_PadLost = true;
    }
}

} // namespace PadInput
