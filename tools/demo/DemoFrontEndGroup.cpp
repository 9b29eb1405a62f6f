// Group "frontend": the bundled menu of "fe demo", so that the game opens a menu on the generated content.
// Its font is drawn with the stroke font (the same layout "font make" writes), so the folder stays the same
// on every machine; its logo and click are the media group's.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "tools/DemoSources.h"
#include "tools/RacePlayContent.h"
#include "tools/SoundFileWriter.h"
#include "tools/TgaFile.h"
#include "tools/demo/DemoArt.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoTables.h"

bool BuildFrontEndGroup(DemoGroupOutput* out, std::string* error) {
    NVQ::CF_NDDataSet dataSet;
    if (!BuildDemoDataSet(dataSet, error)) return false;
    std::string bytes;
    if (!DataSetBytes(dataSet, &bytes)) {
        *error = "cannot write the data set";
        return false;
    }
    out->files.push_back({"FrontEnd/runtime.qvx", kDemoProjectText});
    out->files.push_back({"FrontEnd/runtime.nds", bytes});
    out->files.push_back({"FrontEnd/Fonts/sans.tga", BuildTga(BuildFrontEndFont(21), 32, true)});
    out->files.push_back({"FrontEnd/Sounds/confirm.wav", WavBytes(SineSamples(3300, 1320.0, 8000))});
    return true;
}
