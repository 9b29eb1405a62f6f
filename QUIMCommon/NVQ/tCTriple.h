#pragma once
// Three values of one type: positions, sizes, colours (0 to 255 per channel), offsets and scale factors in
// percent. Added and subtracted component by component; <= and >= hold when they hold for all three.
namespace NVQ {

template <class T> struct tCTriple {
    T x{}, y{}, z{};

    tCTriple operator+(const tCTriple& o) const { return {x + o.x, y + o.y, z + o.z}; }
    tCTriple operator-(const tCTriple& o) const { return {x - o.x, y - o.y, z - o.z}; }
    bool operator==(const tCTriple&) const = default;
    bool operator<=(const tCTriple& o) const { return x <= o.x && y <= o.y && z <= o.z; }
    bool operator>=(const tCTriple& o) const { return x >= o.x && y >= o.y && z >= o.z; }
};

using Triple = tCTriple<float>;

} // namespace NVQ
