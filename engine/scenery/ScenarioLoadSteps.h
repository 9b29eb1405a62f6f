#pragma once
// The steps of LoadScenario, each in the file of the data it reads. Each returns false only for a failure
// that fails the load; what it allocated stays for UnloadScenario.
#include "engine/GameFile.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

// The variant's folder and file names.
struct ScenarioFiles {
    std::string name;   // the scenario name
    std::string folder; // "Scenarios\<name>\V<n>"
    std::string Path(const char* relative) const { return folder + "\\" + relative; }
    // "<folder>\<name>.<extension>"
    std::string LevelFile(const char* extension) const { return folder + "\\" + name + "." + extension; }
    // "<folder>\Tracks\<name>_<track + 1>.<extension>"
    std::string TrackFile(int32_t track, const char* extension) const;
};

// The ".qad" names, kept until the textures and objects are loaded.
struct QadNames {
    std::vector<std::string> textures;
    std::vector<std::string> objects;
};

// Bytes still to read in the file, checked in 64 bits before anything is sized by a count.
inline bool FileHolds(const GameFile* file, uint64_t bytes) {
    return bytes <= file->remaining;
}
inline bool ReadExact(GameFile* file, void* out, uint64_t bytes) {
    return FileHolds(file, bytes) && StreamRead(out, uint32_t(bytes), file) == bytes;
}
template <class T> bool TryResize(std::vector<T>& v, uint64_t n) {
    try {
        v.assign(size_t(n), T());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// Slots whose vertex buffer could not be made (their vertices were skipped): nothing checks or draws them.
extern uint8_t SceneryVertexSlotFailed[64];

bool LoadSceneryVertices(const ScenarioFiles& files);
// countFitsFile: whether the file holds exactly the indices its count gives.
bool LoadSceneryIndices(const ScenarioFiles& files, bool* countFitsFile);
bool LoadQuads(const ScenarioFiles& files, QadNames* names);
// Checks the ".qad" records against each other and the vertices and indices: nullptr when they fit, else the
// extension of the file whose count or index is out of range ("qad" or "idx"). A triangle range past the
// index count blames the ".idx" unless its count fits its size (indexCountFitsFile).
const char* FaultySceneryRecords(bool indexCountFitsFile);
bool LoadSceneryTextures(const ScenarioFiles& files, const QadNames& names);
void LoadPathObjects(const ScenarioFiles& files);
void LoadSceneryObjects(const ScenarioFiles& files, const QadNames& names);
bool MeltBillboards();
bool LoadTrackObjects(const ScenarioFiles& files, int32_t track);
bool LoadTrackData(const ScenarioFiles& files, int32_t track);
void LoadShadowMap(const ScenarioFiles& files);
