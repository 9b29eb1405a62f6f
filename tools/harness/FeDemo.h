#pragma once
// dravo-tool fe demo: the bundled menu written into a folder.
#include <string>

// Writes "runtime.qvx", the data set "runtime.nds", the font, the logo and the two click sounds into the
// folder (made when missing), and the race the menu starts beside it, into the folder's parent (the game
// folder, as "FrontEnd" lies in it): the race content, "stdstuff" and "SampleVolumes.ini". 0 on success,
// 1 when a file cannot be made or written.
int WriteDemoFrontEnd(const std::string& folder);
