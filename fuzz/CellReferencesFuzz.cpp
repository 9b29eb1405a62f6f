// Cell references: the input's first four lines become the text cells (1:1:0) to (1:1:3), the standard
// address is (1:1:0), and each cell is read with its bracketed references expanded. The input as script
// tokens is then read as cell addresses at every position.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "fuzz/FuzzSupport.h"

#include <string>

using namespace NVQ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::AsText(data, size);
    CF_NDDataSet set;
    set.SetStandardAddress(CellAddress(1, 1, 0));
    TableColumn column;
    column.SetId(1);
    size_t start = 0;
    for (int row = 0; row < 4; ++row) {
        size_t end = row < 3 ? input.find('\n', start) : std::string::npos;
        if (end == std::string::npos) end = input.size();
        CellValue cell;
        cell.SetText(input.substr(start, end - start).c_str());
        column.InsertCell(-1, cell);
        start = end < input.size() ? end + 1 : input.size();
    }
    CF_NDTabelle table;
    table.SetColumn(1, column);
    set.SetTable(1, table);
    for (int row = 0; row < 4; ++row)
        set.GetCellText(CellAddress(1, 1, row));

    ResetTokenizerForTests();
    const TokenSequence tokens = CF_Tokenizer(true).TokenizeToSequence(input);
    for (size_t i = 0; i < tokens.size(); ++i) {
        TokenPtr pos = tokens.data() + i;
        CellAddress address;
        CF_NDDataSet::ParseCellRef(address, &pos, tokens.data() + tokens.size());
        pos = tokens.data() + i;
        set.ExtractCellAddress(address, &pos, tokens.data() + tokens.size());
    }
    return 0;
}
