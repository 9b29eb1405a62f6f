#pragma once
// The process's current directory (the game folder), as the Windows calls report and change it.
#include "platform/WinTypes.h"

// Copies the current directory (a host path, as Windows-1252) into buffer and returns its length. When it
// does not fit in bufferLength characters including the terminating zero, the buffer is left alone and the
// size needed (with the zero) is returned; 0 on failure (ERROR_NO_UNICODE_TRANSLATION when the folder's name
// has no Windows-1252 form).
DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer);
