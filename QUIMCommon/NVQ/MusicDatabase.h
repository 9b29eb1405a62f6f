#pragma once
// The player's own music: the folder "MyMusic" (songs directly in it, or one sub-folder per album) turned
// into a table with one row per song. Albums and songs get numbers that stay from run to run; they live in
// "MyMusic\AlbUid_DB.ini" and one "MyMusic\<album>_SongUid_DB.ini" per album.
#include "QUIMCommon/NVQ/CF_NDTabelle.h"

#include <string>

namespace NVQ {

class MusicDatabase {
public:
    // Rebuilds the music table: columns 1 "album", 2 "titel", 3 "PlayTime", 4 "id", 6 "File" (column 5
    // is left alone), a header row, then the songs of the folder and of every album folder. False when
    // a new number could not be written to its file (a full disk): the table is filled all the same, and
    // standard error names the first file that could not be written and why; so does *failure, when given,
    // as "<file>: <why>" in the form a menu shows.
    static bool ScanAlbums(CF_NDTabelle& table, std::string* failure = nullptr);
    // Appends the songs of one album folder (null: the songs directly in "MyMusic"); false as above.
    static bool ScanSongs(CF_NDTabelle& table, const char* album);
    // The extension: from the last '.' among the last six characters, not the first character.
    static bool SplitExtension(const std::string& fileName, std::string& extension);
    // One of .WAV .WMA .MP3 .MP2 .OGG .AC3 .AIF .AIFF, in any case.
    static bool IsMusicFile(const std::string& extension);
};

} // namespace NVQ
