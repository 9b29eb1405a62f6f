#pragma once
// Fixtures of the music tests: tone files written by the media layer's encoders under "MyMusic", and the
// text of a data set with the play list (table 84), the music database (table 85), the forced title (3,1,10)
// and the music volume (64,1,14).
#include "platform/media/MediaEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct MusicFixtureFile {
    const char* path; // game path under the current directory
    MusicFormat format;
    int32_t tone;
    int32_t rate = 44100;
    int32_t channels = 2;
    double seconds = 2.0;
};

inline void WriteMusicFixture(const MusicFixtureFile& f) {
    std::string host = f.path;
    for (char& c : host)
        if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    MusicSpec spec;
    spec.seconds = f.seconds;
    spec.rate = f.rate;
    spec.channels = f.channels;
    spec.toneHz = f.tone;
    std::string error;
    ASSERT_TRUE(WriteMusicFile(host, f.format, spec, &error)) << error;
}

inline std::string NddsQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One column of a table in the data set's text form; values already formatted, row 0 the header.
inline std::string NddsColumn(uint32_t id, const std::vector<std::string>& values) {
    std::string s = "Spalte C" + std::to_string(id) + "\n{\nID( " + std::to_string(id) + " );\nGroesse( " +
                    std::to_string(values.size()) + " );\nData\n{\n";
    for (size_t r = 0; r < values.size(); ++r)
        s += std::to_string(r) + ", " + values[r] + (r + 1 < values.size() ? ",\n" : "\n");
    return s + "}\n}\n";
}

inline std::string NddsTable(uint32_t id,
                             const std::vector<std::pair<uint32_t, std::vector<std::string>>>& cols) {
    std::string s = "NDTabelle T" + std::to_string(id) + "\n{\nID( " + std::to_string(id) + " );\nGroesse( " +
                    std::to_string(cols.size()) + " );\n";
    for (const auto& [column, values] : cols)
        s += NddsColumn(column, values);
    return s + "}\n";
}

// Play list and database list the same paths (ids album 1 << 16 | song i); the database may hold more.
inline std::string MusicDataSetText(const std::vector<std::string>& playList,
                                    const std::vector<std::string>& database, int32_t forcedRow = 0,
                                    int32_t musicVolume = 100) {
    const auto ids = [](size_t n) {
        std::vector<std::string> v{"0"};
        for (size_t i = 1; i <= n; ++i)
            v.push_back(std::to_string((1 << 16) | int32_t(i)));
        return v;
    };
    const auto texts = [](const std::vector<std::string>& paths) {
        std::vector<std::string> v{"\"Path\""};
        for (const std::string& p : paths)
            v.push_back(NddsQuoted(p));
        return v;
    };
    std::vector<std::string> mailbox(11, "0"), options(15, "0");
    mailbox[10] = std::to_string(forcedRow);
    options[14] = std::to_string(musicVolume);
    return "NDDataSet m\n{\n" + NddsTable(3, {{1, mailbox}}) + NddsTable(64, {{1, options}}) +
           NddsTable(84, {{1, ids(playList.size())}, {6, texts(playList)}}) +
           NddsTable(85, {{4, ids(database.size())}, {6, texts(database)}}) + "}\n";
}

// Frequency of the tone in interleaved stereo frames [first, first + count) from the zero crossings of the
// left channel.
inline double ToneHz(const std::vector<int16_t>& stereo, size_t first, size_t count, int32_t rate = 44100) {
    int32_t crossings = 0;
    for (size_t i = first + 1; i < first + count && 2 * i < stereo.size(); ++i)
        if ((stereo[2 * (i - 1)] < 0) != (stereo[2 * i] < 0)) ++crossings;
    return crossings / 2.0 * rate / double(count);
}
