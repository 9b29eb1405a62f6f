// The play-list check behind "CheckPlayList": which titles of the play list (table 84) the music database
// (table 85) still holds. Column 5 of the play list receives 1 for a title to remove, 0 to keep.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/SharedCells.h"
#include "engine/EngineDebugPrint.h"
#include "race/audio/Music.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// (id, row) pairs ordered by the id as an unsigned number; equal ids keep their row order.
using IdRows = std::vector<std::pair<uint32_t, int32_t>>;

void SortById(IdRows& pairs) {
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

} // namespace

void CheckPlayList(NVQ::CF_NDDataSet& ds) {
    DataSetLock::Guard hold(ds.GetLock());
    const int32_t databaseRows =
        ds.GetColumn(cells::kMusicDatabaseTable, cells::kMusicAlbumColumn).GetRowCount() - 1;
    const int32_t playListRows =
        ds.GetColumn(cells::kPlayListTable, cells::kPlayListIdColumn).GetRowCount() - 1;
    if (playListRows <= 0) return;
    // A row whose column 2 is set is fixed: it stays whatever the database holds.
    const auto fixed = [&](int32_t r) {
        return ds.GetCellAt(cells::kPlayListTable, cells::kPlayListFixedColumn, r).GetLong() != 0;
    };
    if (databaseRows < 1) {
        for (int32_t r = 1; r <= playListRows; ++r)
            ds.GetCellAt(cells::kPlayListTable, cells::kPlayListRemoveColumn, r).SetLong(fixed(r) ? 0 : 1);
        return;
    }
    IdRows titles;
    for (int32_t r = 1; r <= playListRows; ++r) {
        if (fixed(r))
            ds.GetCellAt(cells::kPlayListTable, cells::kPlayListRemoveColumn, r).SetLong(0);
        else
            titles.emplace_back(
                uint32_t(ds.GetCellAt(cells::kPlayListTable, cells::kPlayListIdColumn, r).GetLong()), r);
    }
    IdRows database;
    for (int32_t q = 1; q <= databaseRows; ++q)
        if (ds.GetCellAt(cells::kMusicDatabaseTable, cells::kMusicTitleFlagColumn, q).GetLong() == 0)
            database.emplace_back(
                uint32_t(ds.GetCellAt(cells::kMusicDatabaseTable, cells::kMusicIdColumn, q).GetLong()), q);
    SortById(titles);
    SortById(database);
    size_t cursor = 0;
    for (const auto& [id, row] : titles) {
        while (!database.empty() && cursor + 1 < database.size() && database[cursor].first < id)
            ++cursor;
        const bool keep = !database.empty() && database[cursor].first == id;
        const char* artist = ds.GetCellAt(cells::kPlayListTable, cells::kPlayListAlbumColumn, row).GetText();
        const char* title = ds.GetCellAt(cells::kPlayListTable, cells::kPlayListTitleColumn, row).GetText();
        EngineDebugPrint("%s:%s [0x%08x,0x%08x] -> ", artist ? artist : "", title ? title : "", id,
                         database.empty() ? 0u : database[cursor].first);
        EngineDebugPrint(keep ? "Keeping Title\n" : "Removing Title\n");
        ds.GetCellAt(cells::kPlayListTable, cells::kPlayListRemoveColumn, row).SetLong(keep ? 0 : 1);
    }
}
