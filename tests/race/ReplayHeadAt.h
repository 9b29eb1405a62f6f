#pragma once
// Play heads of a replay recorded at 15 frames per second.
#include <cmath>
#include <cstdint>

namespace test_support {

// The play head at which frame k shows with weight t on frame k + 1.
inline float HeadAt(uint32_t k, float t = 0.0f) {
    float head = (float(k) + t) / 15.0f;
    while (std::floor(head * 15.0f) < float(k))
        head = std::nextafter(head, 1e9f);
    return head;
}

} // namespace test_support
