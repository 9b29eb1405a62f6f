#pragma once
// Packs bytes into the LZSS stream that UnpackLzss reads: literals and references into the 4096-byte
// ring, including its initial spaces, never to ring positions the unpacker has not written.
#include <string>

std::string PackLzss(const std::string& data);
