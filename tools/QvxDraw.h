#pragma once
#include <string>
#include <vector>

// dravo-tool qvx draw: args from "draw" on. See QvxDraw.cpp.
int QvxDraw(const std::vector<std::string>& args);
