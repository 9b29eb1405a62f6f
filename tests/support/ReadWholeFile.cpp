/*
 * Reads the file in binary mode through stream iterators, so line endings are not translated; a
 * file that cannot be opened gives an empty string, since the iterators then begin at the end.
 */
#include "tests/support/ReadWholeFile.h"

#include <fstream>
#include <iterator>

namespace test_support {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace test_support
