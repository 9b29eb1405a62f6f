#pragma once
// The local time as a text stamp, and the front end's trace call built on it.

// "DD.MM.YYYY hh.mm.ss.mmm" of the local time, in one static buffer that every call overwrites.
const char* GetTimeStamp();
// Formats the message printf-style into a second static buffer and returns GetTimeStamp(); the message
// goes nowhere.
const char* DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
