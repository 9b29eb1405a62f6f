#pragma once
// The 3x3 identity rotation (row-major), the orientation of an unturned object.

namespace test_support {

constexpr float kIdentity3x3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

} // namespace test_support
