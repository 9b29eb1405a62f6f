#pragma once
// What the `race play` tests write into their folder: the demo menu with a data set for one race, and the
// straight open line "Line"; and the lines of a run's output that hold a text.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "player/QUIMPlayer.h"
#include "tools/harness/FeDemo.h"
#include "tools/formats/ScenarioWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::string> Lines(const std::string& out, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

// The demo written into the test's folder, with a data set for the race asked for: the track, the cars
// (the player's first) and the laps.
inline void WriteRace(const char* track, int32_t cars, int32_t laps, const char* dataSet) {
    ASSERT_EQ(WriteDemoFrontEnd("FrontEnd"), 0);
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    ASSERT_TRUE(ds.ClearAndLoad("FrontEnd/runtime.nds"));
    ds.GetCellAt(3, 2, 3).SetText(track);
    ds.GetCellAt(3, 1, 5).SetLong(cars);
    ds.GetCellAt(3, 1, 4).SetLong(laps);
    for (int32_t r = 1; r <= cars; ++r) {
        ds.GetCellAt(7, 1, r).SetLong(r == 1 ? 1 : 0);
        ds.GetCellAt(7, 2, r).SetLong(r);
    }
    ASSERT_TRUE(ds.SaveFile(dataSet));
}

// A straight open line "Line" along +z, in the three variants the loader picks from.
inline void WriteLine() {
    for (int32_t variant = 1; variant <= 3; ++variant) {
        ScenarioOptions o;
        o.name = "Line";
        o.variant = variant;
        o.oval = false;
        ASSERT_TRUE(WriteScenario(".", MakeScenarioContent(o)));
    }
}

} // namespace test_support
