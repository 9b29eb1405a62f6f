#pragma once
// The demo content generator: groups that each produce a part of the game folder from the format writers.
// A group returns its files in memory; the build writes them, packs the archive folders it names and lists
// everything in MANIFEST.txt.
#include <functional>
#include <map>
#include <string>
#include <vector>

struct DemoFile {
    std::string path; // inside the game folder, "/" between folders, spelled as the engine forms it
    std::string bytes;
};

struct DemoGroupOutput {
    std::vector<DemoFile> files;
    std::vector<std::string> folders;     // made even when empty
    std::vector<std::string> packFolders; // folders whose files go into the folder's archive under --pack
    // Files with the bytes of a file listed before them: under "--variants link" the build makes the path
    // (key) a hard link to that file (value), and writes a copy where links are refused or it was packed.
    std::map<std::string, std::string> sameAs;
};

struct DemoGroup {
    const char* name;
    // Fills the output; false with *error ("<message>", the build puts the group's name before it) when a
    // built-in check fails.
    std::function<bool(DemoGroupOutput* out, std::string* error)> build;
};

// Every group in build order.
const std::vector<DemoGroup>& DemoGroups();

// The groups of this build.
bool BuildConfigGroup(DemoGroupOutput* out, std::string* error);
bool BuildStdStuffGroup(DemoGroupOutput* out, std::string* error);
bool BuildCloudsGroup(DemoGroupOutput* out, std::string* error);
bool BuildMediaGroup(DemoGroupOutput* out, std::string* error);
bool BuildDirsGroup(DemoGroupOutput* out, std::string* error);
bool BuildDataSetGroup(DemoGroupOutput* out, std::string* error);
bool BuildFrontEndGroup(DemoGroupOutput* out, std::string* error);
bool BuildRaceGroup(DemoGroupOutput* out, std::string* error);
bool BuildScenarioGroup(DemoGroupOutput* out, std::string* error);
bool BuildSoundsGroup(DemoGroupOutput* out, std::string* error);
bool BuildMusicGroup(DemoGroupOutput* out, std::string* error);
bool BuildVideosGroup(DemoGroupOutput* out, std::string* error);
bool BuildCarGroup(DemoGroupOutput* out, std::string* error);

// The "Sounds" files that group "sounds" writes; the race group leaves them to it.
const std::vector<std::string>& DemoSoundsGroupRacePaths();

struct DemoBuildOptions {
    std::string folder;
    std::vector<std::string> only; // empty: every group
    bool pack = false;
    std::string variants = "link"; // "copy" or "link", for groups that write scenario variants
};

// Runs the build as "demo build" does: prints a line per group and the total to standard output, failures
// as "<group>: <message>" to standard error. 0 done, 1 a file could not be written or a check failed.
int RunDemoBuild(const DemoBuildOptions& options);

// MANIFEST.txt of a folder: one line per file but the manifest itself, sorted by path,
// "<path with /> <size> <SHA-256 in lower-case hex>". False when the folder cannot be listed or read.
bool BuildManifest(const std::string& folder, std::string* text);
