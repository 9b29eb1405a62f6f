// Group "car": the demo car "Autos\DemoCar\" from demo/car/democar.txt: body, wheels, low detail, shadow,
// collision hull, drivers, cockpit, arms and textures. Built-in checks: the hull is convex, wound outward
// and clears the ground at the description's pitch and roll.
#include "tools/PtxWriter.h"
#include "tools/demo/DemoCar.h"
#include "tools/demo/DemoContent.h"

bool BuildCarGroup(DemoGroupOutput* out, std::string* error) {
    DemoCarShape shape;
    if (!ParseDemoCar(kDemoCarText, &shape, error)) {
        *error = "democar.txt " + *error;
        return false;
    }
    const CobFileHull hull = DemoCarHull(shape);
    if (!CheckDemoCarHull(hull, shape.clearance, error)) return false;

    const std::string folder = std::string("Autos/") + kDemoCarName;
    std::vector<DemoCarModel> models = DemoCarBodyModels(shape);
    for (DemoCarModel& m : DemoCarPartModels(shape))
        models.push_back(std::move(m));
    for (const DemoCarModel& m : models) {
        out->files.push_back({folder + "/" + m.stem + "." + m.ending, BuildMox(m.model)});
        if (m.materials.empty()) continue;
        std::string text;
        if (!WriteMtlText(m.materials, &text, error)) return false;
        out->files.push_back({folder + "/" + m.stem + ".MTL", text});
    }
    out->files.push_back({folder + "/" + kDemoCarName + "_colli.cob", BuildCob(hull)});
    for (const auto& [path, image] : DemoCarTextures())
        out->files.push_back({folder + "/" + path, BuildPtx(image, PtxPixelFormat::A8R8G8B8)});
    out->packFolders.push_back(folder);
    return true;
}
