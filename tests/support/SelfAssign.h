#pragma once
// Assigns a value to itself through a second name, as aliasing code does; written out directly, compilers
// warn about the self-assignment the tests mean to exercise.

namespace test_support {

template <class T> void AssignToItself(T& value) {
    T& same = value;
    value = same;
}

} // namespace test_support
