/*
 * Keeps the single installed reader in an atomic function pointer, so installing it and reading
 * cells from other threads need no lock. A missing reader or context yields 0.
 */
#include "QUIMCommon/NVQ/ContextCellReader.h"

#include <atomic>

namespace NVQ {

namespace {
std::atomic<ContextCellReader> g_reader{nullptr};
} // namespace

ContextCellReader SetContextCellReader(ContextCellReader reader) {
    return g_reader.exchange(reader, std::memory_order_acq_rel);
}

float ReadContextCell(IContext* context, const CellAddress& address) {
    const ContextCellReader reader = g_reader.load(std::memory_order_acquire);
    if (!reader || !context) return 0.0f;
    return reader(context, address);
}

} // namespace NVQ
