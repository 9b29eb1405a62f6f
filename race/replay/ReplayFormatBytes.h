/*
 * Stores and loads 16- and 32-bit integers and 32-bit floats as little-endian bytes, so the replay
 * layout does not depend on the host; a float travels as its raw bit pattern.
 */
#pragma once
// Little-endian stores and loads for the replay encoders.
#include <cstdint>
#include <cstring>

namespace replay_bytes {

inline void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void PutF32(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put32(p, bits);
}
inline uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline int16_t GetI16(const uint8_t* p) {
    // Bytes FE FF read as 65534 from Get16 and as -2 here.
    return int16_t(Get16(p));
}
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline float GetF32(const uint8_t* p) {
    const uint32_t bits = Get32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

} // namespace replay_bytes
