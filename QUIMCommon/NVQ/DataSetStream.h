#pragma once
// The little-endian fields of the binary data-set file: four-character tags, u8 and u32 numbers and text
// fields (u32 length without the NUL, then the characters and a NUL when the length is above 0).
//
// The readers fail (and leave the stream failed) instead of trusting a length or count that the rest of
// the stream cannot hold, so a damaged file never makes the reader allocate or loop beyond its size.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace DataSetStream {

// Longest text of a table or column record that the file format reads back; the field is read through a
// buffer of 500 bytes, the NUL included.
constexpr uint32_t kMaxRecordText = 499;

void WriteTag(std::ostream& out, const char* tag);
void WriteU8(std::ostream& out, uint8_t value);
void WriteU32(std::ostream& out, uint32_t value);
// The whole text, whatever its length.
void WriteTextField(std::ostream& out, const std::string& text);

// Each returns false (and leaves the stream failed) when the bytes are not all there.
bool ReadTag(std::istream& in, char (&tag)[4]);
bool ReadU8(std::istream& in, uint8_t& value);
bool ReadU32(std::istream& in, uint32_t& value);
// A text field of a table or column record: at most kMaxRecordText characters are kept, the text ends at
// its first NUL, and the rest of a longer field is skipped so that the next field is read in its place.
bool ReadTextField(std::istream& in, std::string& text);

// False when the stream can tell its size and fewer than count bytes remain from the read position. A
// stream that cannot tell (not seekable) is given the benefit of the doubt; its reads fail on their own.
// The size is learned on the first call and kept with the stream: the stream must not grow while read.
bool Holds(std::istream& in, uint64_t count);
// Holds(count * recordSize), computed without overflow.
bool HoldsRecords(std::istream& in, uint32_t count, uint32_t recordSize);

} // namespace DataSetStream
