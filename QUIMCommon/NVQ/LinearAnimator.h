#pragma once
// The two linear animators: an integer property (alpha, gradient direction) and a triple property
// (position, colours, sizes, scalings). Each starts at elapsed time 0 from the start value it is given.
#include "QUIMCommon/NVQ/IAnimator.h"
#include "QUIMCommon/NVQ/tCTriple.h"

#include <cstdint>

namespace anim {

template <class T> class exclusive_linear_animator : public NVQ::IAnimator {
public:
    exclusive_linear_animator(T* target, const T& start, const T& end, float duration)
        : m_target(target), m_start(start), m_end(end) {
        SetDuration(duration);
    }

    bool Step(float dt) override {
        m_elapsed += dt;
        *m_target = ValueAt(m_elapsed);
        if (m_elapsed < m_duration) return true;
        *m_target = m_end;
        return false;
    }
    float GetElapsed() const override { return m_elapsed; }
    bool IsDone() const override { return m_elapsed >= m_duration; }
    void SetDuration(float seconds) override { m_duration = seconds > 0.0f ? seconds : 1.0f; }
    void* GetTarget() const override { return m_target; }

    float GetDuration() const { return m_duration; }
    const T& GetStart() const { return m_start; }
    const T& GetEnd() const { return m_end; }

private:
    // The value after the given time (linear, not clamped: Step writes the end value at the end).
    T ValueAt(float elapsed) const;

    T* m_target;
    float m_elapsed = 0.0f;
    float m_duration = 1.0f;
    T m_start;
    T m_end;
};

template <> int32_t exclusive_linear_animator<int32_t>::ValueAt(float elapsed) const;
template <>
NVQ::tCTriple<float> exclusive_linear_animator<NVQ::tCTriple<float>>::ValueAt(float elapsed) const;

using IntAnimator = exclusive_linear_animator<int32_t>;
using TripleAnimator = exclusive_linear_animator<NVQ::tCTriple<float>>;

} // namespace anim
