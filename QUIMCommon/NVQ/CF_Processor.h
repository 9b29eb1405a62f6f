#pragma once
// The front end's scheduler. It is the project's parent and owns the running animators: at most one per
// animated property, keyed by the property's address, stepped in key order.
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/IAnimator.h"

#include <cstdint>
#include <map>

namespace NVQ {

class CF_Processor : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_Processor)

public:
    using AnimatorMap = std::map<uintptr_t, IAnimator*>;

    CF_Processor() = default;
    // A copy holds no animators: each animator writes into one object's property.
    CF_Processor(const CF_Processor& other) : CF_NamedObject(other) {}
    CF_Processor& operator=(const CF_Processor&) = delete;
    // Deletes every animator.
    ~CF_Processor() override;

    // Deletes every animator, then resets the name part.
    void Reset() override;
    // The class token "Processor", once.
    void RegisterKeywords() override;

    // Takes an animator (null is ignored). An animator already registered for the same property is deleted
    // first: the later animation replaces the earlier one.
    void AddAnimator(IAnimator* animator);
    // Steps every animator by the seconds, in key order; one that has finished is deleted and removed.
    void StepAnimators(float seconds);
    // Deletes every animator.
    void ClearAnimators();
    const AnimatorMap& GetAnimators() const { return m_animators; }
    // The animator of a property, or null.
    IAnimator* FindAnimator(const void* target) const;

    static uint16_t ClassToken() { return s_classToken; }

private:
    AnimatorMap m_animators; // owned

    static uint16_t s_classToken;
};

} // namespace NVQ
