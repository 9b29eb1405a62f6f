#include "QUIMCommon/NVQ/ContextCellReader.h"

#include <atomic>

namespace NVQ {

namespace {
std::atomic<ContextCellReader> g_reader{nullptr};
} // namespace

void SetContextCellReader(ContextCellReader reader) {
    g_reader.store(reader, std::memory_order_release);
}

float ReadContextCell(IContext* context, const CellAddress& address) {
    const ContextCellReader reader = g_reader.load(std::memory_order_acquire);
    if (!reader || !context) return 0.0f;
    return reader(context, address);
}

} // namespace NVQ
