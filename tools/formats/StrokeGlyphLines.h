#pragma once
// The stroke font's glyphs as polylines in grid units (see StrokeFont.h): the ASCII table and the upper half
// of Windows-1252, much of it composed of an ASCII letter and an accent.
#include <vector>

struct StrokePoint {
    float x, y;
};
using StrokeLines = std::vector<std::vector<StrokePoint>>;

// Polylines written as two grid digits per point (x, then y; "a".."g" stand for 10..16), polylines
// separated by "|". A polyline of one point is a dot.
StrokeLines ParseStrokeLines(const char* text);
// A character 32..127 (none for the blank and 127).
StrokeLines AsciiStrokeLines(int c);
// A character 128..255 of Windows-1252 (none for the no-break space and the five bytes the code page
// leaves undefined).
StrokeLines UpperStrokeLines(int c);
