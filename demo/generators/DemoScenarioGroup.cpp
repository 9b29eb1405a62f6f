// Group "scenario": the demo circuit DemoLand from demo/track/ring.txt. Variant 1 holds the level files
// (with the path objects), the circuit's and the stage's ideal lines, way points and track objects, the
// textures, objects, shadow map, sun and panorama; variants 2 and 3 name the same files (hard links under
// "--variants link"); the loader's variant-3 flag gives V3 its dusk sky.
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/Panorama.h"
#include "tools/formats/PtxWriter.h"
#include "demo/generators/DemoContent.h"
#include "demo/generators/DemoTrackBuild.h"

bool BuildDemoScenarioContent(ScenarioContent* c, std::string* error) {
    DemoTrackDescription track;
    if (!ParseDemoTrack(kDemoTrackText, &track, error)) {
        *error = "ring.txt " + *error;
        return false;
    }
    if (!CheckDemoTrack(track, error)) return false;
    *c = ScenarioContent{};
    c->name = kDemoScenarioName;
    if (!BuildDemoTrackGeometry(track, c, error)) return false;
    BuildDemoTrackObjects(track, c);
    BuildDemoTrackLines(track, c);
    BuildDemoTrackObjectFiles(track, c);
    BuildDemoShadowMap(track, c);
    return CheckDemoScenery(track, *c, error);
}

namespace {

// Variant 1's files, paths relative to the variant folder.
bool VariantFiles(std::vector<DemoFile>* files, std::string* error) {
    ScenarioContent c;
    if (!BuildDemoScenarioContent(&c, error)) return false;

    const std::string level = std::string(kDemoScenarioName) + ".";
    auto add = [&](const std::string& path, std::string bytes) {
        files->push_back({path, std::move(bytes)});
    };
    add(level + "lvl", BuildLvl(c));
    add(level + "vtx", BuildVtx(c));
    add(level + "idx", BuildIdx(c));
    add(level + "qad", BuildQad(c));
    add(level + "sni", BuildSni(c));
    for (size_t t = 0; t < c.tracks.size(); ++t) {
        const std::string stem =
            "Tracks/" + std::string(kDemoScenarioName) + "_0" + std::to_string(t + 1) + ".";
        add(stem + "trk", BuildTrk(c.tracks[t]));
        if (c.tracks[t].writeWtr) add(stem + "wtr", BuildWtr(c.tracks[t]));
        if (c.tracks[t].writeTob) add(stem + "tob", BuildTob(c.tracks[t]));
    }
    // The glass keeps its alpha: how much of the sky its panes reflect.
    for (const auto& [name, image] : DemoSceneryTextures())
        add("Textures/" + name + ".PTX",
            BuildPtx(image, name == "glass" ? PtxPixelFormat::A8R8G8B8 : PtxPixelFormat::X8R8G8B8));
    for (const ScenarioObjectFile& o : c.objects) {
        std::string text;
        if (!WriteMtlText(o.materials, &text, error)) return false;
        add("Objects/" + o.name + ".mox", BuildMox(o.model));
        add("Objects/" + o.name + ".mtl", text);
    }
    for (const auto& [name, image] : DemoObjectTextures())
        add("Objects/Textures/" + name.substr(0, name.rfind('.')) + ".PTX",
            BuildPtx(image, PtxPixelFormat::A8R8G8B8));
    add("Extra/sun1.PTX", BuildPtx(DemoSunGlow(), PtxPixelFormat::X8R8G8B8));
    add("Extra/ShdwMap.smp", BuildShadowMap(*c.shadowHeader, c.shadowDepths));
    add("Extra/envmap.tga", BuildPanoramaTga(105));
    return true;
}

} // namespace

bool BuildScenarioGroup(DemoGroupOutput* out, std::string* error) {
    std::vector<DemoFile> files;
    if (!VariantFiles(&files, error)) return false;
    const std::string root = std::string("Scenarios/") + kDemoScenarioName + "/V";
    for (int variant = 1; variant <= 3; ++variant)
        for (const DemoFile& f : files) {
            const std::string path = root + std::to_string(variant) + "/" + f.path;
            out->files.push_back({path, f.bytes});
            if (variant > 1) out->sameAs[path] = root + "1/" + f.path;
        }
    // Packed, each variant folder holds the same archives: V2's and V3's link to V1's. An archive lies in
    // its folder, named after it.
    const auto archive = [](const std::string& folder) {
        return folder + "/" + folder.substr(folder.rfind('/') + 1) + ".VDR";
    };
    for (int variant = 1; variant <= 3; ++variant)
        for (const std::string sub : {"", "/Textures", "/Tracks"}) {
            const std::string folder = root + std::to_string(variant) + sub;
            out->packFolders.push_back(folder);
            if (variant > 1) out->sameAs[archive(folder)] = archive(root + "1" + sub);
        }
    return true;
}
