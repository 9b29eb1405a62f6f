#include "engine/Random.h"
#include "race/rules/RaceResults.h"

#include <utility>

namespace {
// The weather numbers to draw from; the pick moves the one returned out of the front place.
int16_t g_WeatherTable[6] = {0, 0, 0, 1, 2, 3};
} // namespace

int32_t PickRandomWeather() {
    const int32_t r = (GetRandom() >> 3) % 5;
    const int32_t weather = g_WeatherTable[0];
    std::swap(g_WeatherTable[0], g_WeatherTable[r + 1]);
    return weather;
}
