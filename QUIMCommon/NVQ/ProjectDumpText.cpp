/*
 * Builds the whole dump in one string. It starts with a name heading, then lists the rebuilt used
 * ids one per indented line. It then lists each project object that is a CF_Ressource as its
 * quoted path followed by its name. The id and resource sections are each wrapped in braces.
 */
#include "QUIMCommon/NVQ/ProjectDumpText.h"

#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Ressource.h"

namespace NVQ {

std::string ProjectDumpText(CF_Project& project) {
    std::string text = "Projekt " + project.GetName() + "\r\n\r\n";
    project.RebuildUsedIds();
    text += "Used IDs:\r\n{\r\n";
    for (int32_t id : project.GetUsedIds())
        text += "  " + std::to_string(id) + "\r\n";
    text += "}\r\n\r\n";
    text += "Used ressourcefiles:\r\n{\r\n";
    for (const auto& [name, object] : project.GetObjects())
        if (auto* resource = dynamic_cast<const CF_Ressource*>(object))
            text += "  \"" + resource->GetPfad() + "\" by " + resource->GetName() + "\r\n";
    text += "}\r\n\r\n";
    return text;
}

} // namespace NVQ
