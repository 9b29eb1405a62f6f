#include "QUIMCommon/NVQ/CF_Vector.h"

#include "QUIMCommon/NVQ/ContextCellReader.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// A context that knows a few cells; the reader below answers for it the way the data set does.
struct CellContext : IContext {
    std::vector<CellAddress> asked;
};
struct UnrelatedContext : IContext {};

float ReadTestCell(IContext* context, const CellAddress& address) {
    auto* cells = dynamic_cast<CellContext*>(context);
    if (!cells) return 0.0f;
    cells->asked.push_back(address);
    if (address == CellAddress(3, 1, 4)) return 2.5f;
    if (address == CellAddress(0xFFFFFFFFu, 2, 3)) return -7.0f;
    return 0.0f;
}

TEST(CF_Vector, ParseAndWrite) {
    const PropertyCase cases[] = {
        {"( 848 , 480 , 0 ) ;", "848, 480, 0", "", -1},
        {"( - 1.5 , 0.5 , + 2 ) ;", "-1.5, 0.5, 2", "", -1},
        {"( 0.1 , 1e , 3 ) ;", "0.1, 1, 0", "CF_Vector::ExtractValue|,", -1},
        // Without a context a cell address is no number: x = 3, then ":" is reported as a separator.
        {"( 3 : 1 : 4 , 0 , 0 ) ;", "3, 0, 0", "CF_Vector::ExtractValue|,", -1},
        {"( 1 , x , 2 ) ;", "1, 0, 0", "CF_Vector::ExtractValue/extract_component|NUMBER", -1},
        {"( 1 , 2 ) ;", "1, 2, 0", "CF_Vector::ExtractValue|,", -1},
        {"( 1 , 2 , ) ;", "1, 2, 0", "CF_Vector::ExtractValue/extract_component|NUMBER", -1},
        {"( 1 , 2", "1, 2, 0", "", -1},
    };
    CheckPropertyTable<CF_Vector>(cases, std::size(cases));
}

TEST(CF_Vector, CellReferencesReadThroughTheContext) {
    CellContext context;
    // Without a reader installed, a cell reference reads as 0 but is consumed. The data tables' reader is
    // put back at the end.
    const ContextCellReader installed = SetContextCellReader(nullptr);
    CF_Vector vector;
    vector.SetName("N");
    PropertyRun run = RunProperty(vector, "( 3 : 1 : 4 , 1 , 2 ) ;", &context);
    EXPECT_EQ(run.written, "  N( 0, 1, 2 );\n");
    EXPECT_EQ(run.error, "");

    SetContextCellReader(&ReadTestCell);
    const PropertyCase cases[] = {
        {"( 3 : 1 : 4 , 1 , 2 ) ;", "2.5, 1, 2", "", -1},
        {"( 1 , - 1 : + 2 : 3 , 3:1:4 ) ;", "1, -7, 2.5", "", -1},
        {"( 9 : 9 : 9 , 3 : 1 , 0 ) ;", "0, 3, 0", "CF_Vector::ExtractValue|,", -1},
    };
    CheckPropertyTable<CF_Vector>(cases, std::size(cases), &context);
    const std::vector<CellAddress> asked = {CellAddress(3, 1, 4), CellAddress(0xFFFFFFFFu, 2, 3),
                                            CellAddress(3, 1, 4), CellAddress(9, 9, 9)};
    EXPECT_EQ(context.asked, asked);

    // A context without a data set gives 0 silently.
    UnrelatedContext other;
    const PropertyCase noDataSet[] = {{"( 3 : 1 : 4 , 1 , 1 ) ;", "0, 1, 1", "", -1}};
    CheckPropertyTable<CF_Vector>(noDataSet, std::size(noDataSet), &other);
    SetContextCellReader(installed);
}

} // namespace
