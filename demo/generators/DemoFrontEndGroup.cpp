// Group "frontend": the menu FrontEnd\runtime.qvx, generated from the fragments of demo/frontend.
#include "demo/generators/DemoContent.h"
#include "demo/generators/DemoEmbeddedSources.h"
#include "demo/generators/DemoFrontEndText.h"

bool BuildFrontEndGroup(DemoGroupOutput* out, std::string* error) {
    std::string text;
    if (!ExpandFrontEndText(DemoFrontEndSources(), &text, error)) return false;
    out->files.push_back({"FrontEnd/runtime.qvx", std::move(text)});
    return true;
}
