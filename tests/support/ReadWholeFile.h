#pragma once
// The bytes of a host file, "" when it cannot be opened.
#include <filesystem>
#include <string>

namespace test_support {

std::string ReadWholeFile(const std::filesystem::path& path);

} // namespace test_support
