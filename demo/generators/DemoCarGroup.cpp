// Group "car": the demo car "Autos\DemoCar\" from demo/car/democar.txt and the second model
// "Autos\DemoHatch\" from demo/car/demohatch.txt: body, wheels, low detail, shadow, collision hull,
// drivers, cockpit, arms and textures, the models named after their car. Built-in checks: each hull is
// convex, wound outward and clears the ground at its description's pitch and roll.
#include "tools/formats/PtxWriter.h"
#include "demo/generators/DemoCar.h"
#include "demo/generators/DemoContent.h"

#include <cstring>

bool BuildDemoCarFolder(const std::string& name, const char* text,
                        std::vector<std::pair<std::string, std::string>>* files, std::string* error) {
    DemoCarShape shape;
    if (!ParseDemoCar(text, &shape, error)) {
        *error = name + ": " + *error;
        return false;
    }
    const CobFileHull hull = DemoCarHull(shape);
    if (!CheckDemoCarHull(hull, shape.clearance, error)) {
        *error = name + ": " + *error;
        return false;
    }
    std::vector<DemoCarModel> models = DemoCarBodyModels(shape);
    for (DemoCarModel& m : DemoCarPartModels(shape))
        models.push_back(std::move(m));
    // The models are made under the demo car's name; each file takes its own car's.
    const auto renamed = [&](std::string stem) {
        const size_t at = stem.find(kDemoCarName);
        if (at != std::string::npos) stem.replace(at, std::strlen(kDemoCarName), name);
        return stem;
    };
    for (const DemoCarModel& m : models) {
        const std::string stem = renamed(m.stem);
        files->push_back({stem + "." + m.ending, BuildMox(m.model)});
        if (m.materials.empty()) continue;
        std::string mtl;
        if (!WriteMtlText(m.materials, &mtl, error)) return false;
        files->push_back({stem + ".MTL", mtl});
    }
    files->push_back({name + "_colli.cob", BuildCob(hull)});
    for (const auto& [path, image] : DemoCarTextures())
        files->push_back({path, BuildPtx(image, PtxPixelFormat::A8R8G8B8)});
    return true;
}

bool BuildCarGroup(DemoGroupOutput* out, std::string* error) {
    for (const auto& [name, text] :
         {std::pair{kDemoCarName, kDemoCarText}, std::pair{kDemoHatchName, kDemoHatchText}}) {
        std::vector<std::pair<std::string, std::string>> files;
        if (!BuildDemoCarFolder(name, text, &files, error)) return false;
        const std::string folder = std::string("Autos/") + name;
        for (auto& [path, bytes] : files)
            out->files.push_back({folder + "/" + path, std::move(bytes)});
        out->packFolders.push_back(folder);
    }
    return true;
}
