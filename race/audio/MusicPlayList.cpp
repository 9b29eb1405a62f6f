// The play list and its shuffle: every title waits its turn, and a title that played goes behind at least
// half of the others. The menus may force one title of the music database first.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/SharedCells.h"
#include "engine/EngineDebugPrint.h"
#include "engine/Random.h"
#include "race/FrontEnd.h"
#include "race/state/Options.h"
#include "race/audio/Music.h"
#include "race/audio/SoundOutput.h"

int32_t PlayListSize = 0;
std::vector<PlayListPair> PlayListSchedule;
uint8_t PlayListChanged = 1;
int32_t ForcedMusicTitle = 0;
std::atomic<int32_t> MusicVolumeDb{-600};
std::atomic<uint8_t> MusicVolumeChanged{0};

namespace {

using cells::kMusicDatabaseTable;
using cells::kMusicPathColumn;
using cells::kPlayListTable;

// Insertion sort by wait; equal waits keep their order.
void SortByWait(std::vector<PlayListPair>& pairs) {
    for (size_t i = 1; i < pairs.size(); ++i) {
        const PlayListPair p = pairs[i];
        size_t j = i;
        for (; j > 0 && pairs[j - 1].wait > p.wait; --j)
            pairs[j] = pairs[j - 1];
        pairs[j] = p;
    }
}

int32_t PickFromSchedule() {
    const int32_t size = PlayListSize;
    if (size == 1) return PlayListSchedule[0].index;
    SortByWait(PlayListSchedule);
    const int32_t first = PlayListSchedule[0].wait;
    for (PlayListPair& p : PlayListSchedule)
        p.wait -= first;
    PlayListPair& chosen = PlayListSchedule[0];
    chosen.wait += GetRandom() % size + 1;
    chosen.wait += PlayListSchedule[size_t(size / 2)].wait;
    return chosen.index;
}

} // namespace

void InitPlayList(NVQ::CF_NDDataSet& ds) {
    EngineDebugPrint("Initializing PlayList...\n");
    const int32_t size = ds.CopyRowCount(kPlayListTable, cells::kPlayListIdColumn) - 1;
    if (size == PlayListSize) {
        EngineDebugPrint("  -> No change ?\n");
        return;
    }
    std::vector<PlayListPair>().swap(PlayListSchedule);
    PlayListSize = size;
    if (size < 1) return;
    EngineDebugPrint("  PlayListSize: %i\n", size);
    PlayListSchedule.resize(size_t(size));
    for (int32_t i = 0; i < size; ++i)
        PlayListSchedule[size_t(i)] = {GetRandom() % size, i};
}

MusicTitle NextMusicTitle() {
    NVQ::CF_NDDataSet& ds = FrontEndDataSet();
    MusicTitle title;
    if (ForcedMusicTitle != 0) {
        const int32_t row = ForcedMusicTitle;
        ForcedMusicTitle = 0;
        // A row the music database does not hold counts as none.
        if (row > 0 && row < ds.CopyRowCount(kMusicDatabaseTable, kMusicPathColumn)) {
            title.path = ds.CopyCellText(CellAddress(kMusicDatabaseTable, kMusicPathColumn, uint32_t(row)));
            title.forced = row;
            title.listed = true;
            EngineDebugPrint("Force playing: %s (Index: %i)\n", title.path.c_str(), row);
            return title;
        }
    }
    if (PlayListChanged) {
        PlayListChanged = 0;
        InitPlayList(ds);
    }
    if (PlayListSize < 1) {
        title.path = "XXX";
        return title;
    }
    const int32_t index = PickFromSchedule();
    title.index = index;
    // A title whose row the play list no longer holds names no file: the table shrank under the schedule,
    // or the front end's data set is gone (the game's shutdown unloads it before the music stops). It
    // counts as a title that gives no sound and is not named to the player.
    if (index + 1 >= ds.CopyRowCount(kPlayListTable, kMusicPathColumn)) {
        title.path = "XXX";
        return title;
    }
    title.path = ds.CopyCellText(CellAddress(kPlayListTable, kMusicPathColumn, uint32_t(index + 1)));
    title.listed = true;
    EngineDebugPrint("Now playing: %s (Index: %i)\n", title.path.c_str(), index + 1);
    return title;
}

float MusicOptionVolume() {
    if (SoundOptionsMuted.load()) return 0.0f;
    NVQ::CF_NDDataSet& ds = FrontEndDataSet();
    DataSetLock::Guard hold(ds.GetLock());
    return float(ds.GetCell(cells::kMusicVolume).GetLong()) * 0.01f;
}

int32_t MusicOptionDecibels() {
    return VolumeToDecibels(MusicOptionVolume() * 0.66f);
}

void UpdateMusicVolume() {
    const int32_t db = MusicOptionDecibels();
    if (MusicVolumeDb.exchange(db) != db) MusicVolumeChanged.store(1);
}
