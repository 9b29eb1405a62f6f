#pragma once
// An animator moves one property of an element from a start value to an end value over a duration in
// seconds. The scheduler owns the running animators, keyed by the address of the property they animate
// (GetTarget), and steps them every frame.
namespace NVQ {

class IAnimator {
public:
    virtual ~IAnimator() = default;
    // Advances by dt seconds and writes the new value into the property. True while running; false once the
    // duration is reached, with the end value written exactly.
    virtual bool Step(float dt) = 0;
    virtual float GetElapsed() const = 0;
    // Elapsed time >= duration.
    virtual bool IsDone() const = 0;
    // A duration of 0 or less becomes 1 second.
    virtual void SetDuration(float seconds) = 0;
    // The address of the animated property.
    virtual void* GetTarget() const = 0;
};

} // namespace NVQ
