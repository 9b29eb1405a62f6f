#pragma once
#include <string>
#include <vector>

constexpr const char* kQvxDrawUsage =
    "<project.qvx> [--dataset <file>] [--open <dialog>]... [--size <W>x<H>] "
    "[--tick <ms>] [--backend headless|gl] [--bmp <out.bmp>]";

// dravo-tool qvx draw: the arguments after "draw". See QvxDraw.cpp.
int QvxDraw(const std::vector<std::string>& args);
