#pragma once
// The front end's viewer on a headless tool device, for the texture and font inspectors.
#include "platform/d3d8/D3D8Types.h"
#include "player/D3DViewer.h"

#include <string>
#include <vector>

// The texture formats the tool device offers unless told otherwise.
std::vector<D3DFORMAT> DefaultToolTextureFormats();
// Parses "21,23,25" into formats; false for anything else.
bool ParseFormatList(const std::string& text, std::vector<D3DFORMAT>* formats);

// A headless device that supports exactly these texture formats, with plenty of video memory, and the
// viewer initialised on it; Close (or destruction) takes both down.
class ToolViewer {
public:
    ToolViewer() = default;
    ~ToolViewer() { Close(); }
    ToolViewer(const ToolViewer&) = delete;
    ToolViewer& operator=(const ToolViewer&) = delete;

    bool Open(const std::vector<D3DFORMAT>& textureFormats);
    void Close();
    CD3DViewer& Viewer() { return viewer_; }

private:
    CD3DViewer viewer_;
    bool open_ = false;
};
