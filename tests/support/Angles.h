#pragma once
// Angles in radians as the tests write them.

namespace test_support {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;

} // namespace test_support
