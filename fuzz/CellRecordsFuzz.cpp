// Binary cell, column and table records as the data-set file stores them, each read from the input.
#include "QUIMCommon/NVQ/CF_NDTabelle.h"
#include "QUIMCommon/NVQ/CellValue.h"
#include "QUIMCommon/NVQ/TableColumn.h"
#include "fuzz/FuzzSupport.h"

#include <sstream>

using namespace NVQ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::AsText(data, size);
    {
        std::istringstream in(input);
        CellValue cell;
        for (int i = 0; i < 256 && cell.Read(in); ++i) {
        }
    }
    {
        std::istringstream in(input);
        TableColumn column;
        column.Read(in);
    }
    {
        std::istringstream in(input);
        CF_NDTabelle table;
        table.Read(in);
    }
    return 0;
}
