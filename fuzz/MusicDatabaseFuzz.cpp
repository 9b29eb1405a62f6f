// The music database's number files (the input as the album file and as each album's song file) read and
// extended by a scan of a small music folder, whose names include ones written as quoted keys and case twins.
#include "QUIMCommon/NVQ/CF_NDTabelle.h"
#include "QUIMCommon/NVQ/MusicDatabase.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    // The scan writes new numbers into the files: each input starts from its own bytes.
    for (const char* file : {"MyMusic/AlbUid_DB.ini", "MyMusic/MyMusic_SongUid_DB.ini",
                             "MyMusic/Rock_SongUid_DB.ini", "MyMusic/Jazz_SongUid_DB.ini"})
        if (!fuzz::WriteScratchFile(file, data, size)) return 0;
    static const bool songs = [] {
        for (const char* song : {"MyMusic/one.mp3", "MyMusic/Two.OGG", "MyMusic/ONE.mp3", "MyMusic/AC=DC.ogg",
                                 "MyMusic/[Live] x.wav", "MyMusic/Rock/a.wav",
                                 "MyMusic/Rock/a very long song title of many words.mp3",
                                 "MyMusic/Jazz/b.aiff", "MyMusic/Jazz/notes.txt"})
            if (!fuzz::WriteScratchFile(song, nullptr, 0)) return false;
        return true;
    }();
    if (!songs) return 0;
    NVQ::CF_NDTabelle table;
    TableColumn column;
    column.SetId(5);
    table.SetColumn(5, column);
    NVQ::MusicDatabase::ScanAlbums(table);
    return 0;
}
