#pragma once
// Writes the packed archive of a folder in the layout the engine's file layer reads.
#include <string>
#include <vector>

struct VdrSourceFile {
    std::string name; // file name without folder, at most 47 characters
    std::string bytes;
};

// Builds the archive bytes: header, directory in the given order, LZSS-packed data. False with a message
// for an empty name or one with a backslash, a name too long for the entry field, more files than an
// archive holds, or data past the 4 GiB offsets.
bool BuildVdrArchive(const std::vector<VdrSourceFile>& files, std::string* archive, std::string* error);
bool WriteVdrArchive(const std::string& path, const std::vector<VdrSourceFile>& files, std::string* error);
