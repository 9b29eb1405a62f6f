#include "QUIMCommon/NVQ/LinearAnimator.h"

#include "QUIMCommon/NVQ/TextNumbers.h"

namespace anim {

template <> int32_t exclusive_linear_animator<int32_t>::ValueAt(float elapsed) const {
    // The difference in 64 bits, so that extreme ends cannot overflow; the result saturates.
    const float span = static_cast<float>(static_cast<int64_t>(m_end) - static_cast<int64_t>(m_start));
    return FloatToLong(static_cast<double>(span / m_duration * elapsed) + static_cast<double>(m_start));
}

template <>
NVQ::tCTriple<float> exclusive_linear_animator<NVQ::tCTriple<float>>::ValueAt(float elapsed) const {
    const float k = 1.0f / m_duration;
    return {k * (m_end.x - m_start.x) * elapsed + m_start.x, k * (m_end.y - m_start.y) * elapsed + m_start.y,
            k * (m_end.z - m_start.z) * elapsed + m_start.z};
}

} // namespace anim
