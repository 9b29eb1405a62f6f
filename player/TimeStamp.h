#pragma once
// The local time as a text stamp.

// "DD.MM.YYYY hh.mm.ss.mmm" of the local time, in one static buffer that every call overwrites.
const char* GetTimeStamp();
