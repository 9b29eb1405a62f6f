#pragma once
// Sources compiled into the tool, each with its file name, in file-name order.
#include <vector>

struct DemoEmbeddedSource {
    const char* name;
    const char* text;
};

// demo/data/*.tbl without the race test's tables: the game's data set.
const std::vector<DemoEmbeddedSource>& DemoTableSources();
// demo/frontend/*.qvt: the menu's fragments.
const std::vector<DemoEmbeddedSource>& DemoFrontEndSources();
