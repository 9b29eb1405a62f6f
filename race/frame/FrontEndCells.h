#pragma once
// The front end's data set as the race and the engine read it: cells copied under the data set's lock
// (any thread), and a scope in which the calling thread gives up the lock levels it holds, for a wait on a
// thread that reads cells.
#include <cstdint>
#include <string>

// The integer of a cell (0 when it is missing).
int32_t CopyFrontEndCellLong(uint32_t table, uint32_t column, uint32_t row);
// The text of a cell; false and an empty text when it is missing.
bool CopyFrontEndCellText(uint32_t table, uint32_t column, uint32_t row, std::string* text);
class FrontEndLockReleased {
public:
    FrontEndLockReleased();
    ~FrontEndLockReleased();
    FrontEndLockReleased(const FrontEndLockReleased&) = delete;
    FrontEndLockReleased& operator=(const FrontEndLockReleased&) = delete;

private:
    uint32_t m_Levels;
};
