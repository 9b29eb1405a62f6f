// Group "dataset": the game's data set FrontEnd\demo.nds, built from the sparse tables of demo/data.
#include "demo/generators/DemoContent.h"
#include "demo/generators/DemoEmbeddedSources.h"
#include "demo/generators/DemoTables.h"

bool BuildDataSetGroup(DemoGroupOutput* out, std::string* error) {
    std::vector<SparseSource> sources;
    for (const DemoEmbeddedSource& source : DemoTableSources())
        sources.push_back({source.name, source.text});
    std::string bytes, text;
    if (!BuildSparseTables(sources, &bytes, &text, error)) return false;
    out->files.push_back({"FrontEnd/demo.nds", std::move(bytes)});
    return true;
}
