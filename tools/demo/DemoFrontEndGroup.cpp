// Group "frontend": the menu FrontEnd\runtime.qvx, generated from the fragments of demo/frontend.
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoEmbeddedSources.h"
#include "tools/demo/DemoFrontEndText.h"

bool BuildFrontEndGroup(DemoGroupOutput* out, std::string* error) {
    std::string text;
    if (!ExpandFrontEndText(DemoFrontEndSources(), &text, error)) return false;
    out->files.push_back({"FrontEnd/runtime.qvx", std::move(text)});
    return true;
}
