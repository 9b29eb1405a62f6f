#pragma once
// The table commands' keywords with their handlers, in the order the keywords are registered.
#include "QUIMCommon/NVQ/TableCommandRun.h"

#include <cstddef>

namespace NVQ {

struct TableCommandEntry {
    const char* keyword;
    TableCommandHandler handler;
};

constexpr size_t kTableCommandCount = 75;
extern const TableCommandEntry kTableCommands[kTableCommandCount];

} // namespace NVQ
