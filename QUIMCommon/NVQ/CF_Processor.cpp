#include "QUIMCommon/NVQ/CF_Processor.h"

namespace NVQ {

uint16_t CF_Processor::s_classToken = 0;

namespace {
uintptr_t KeyOf(const void* target) {
    return reinterpret_cast<uintptr_t>(target);
}
} // namespace

CF_Processor::~CF_Processor() {
    ClearAnimators();
}

void CF_Processor::Reset() {
    ClearAnimators();
    CF_NamedObject::Reset();
}

void CF_Processor::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

void CF_Processor::AddAnimator(IAnimator* animator) {
    if (!animator) return;
    IAnimator*& slot = m_animators[KeyOf(animator->GetTarget())];
    if (slot != animator) delete slot;
    slot = animator;
}

void CF_Processor::StepAnimators(float seconds) {
    for (auto it = m_animators.begin(); it != m_animators.end();) {
        if (it->second && it->second->Step(seconds)) {
            ++it;
            continue;
        }
        delete it->second;
        it = m_animators.erase(it);
    }
}

void CF_Processor::ClearAnimators() {
    for (auto& [key, animator] : m_animators)
        delete animator;
    m_animators.clear();
}

IAnimator* CF_Processor::FindAnimator(const void* target) const {
    auto found = m_animators.find(KeyOf(target));
    return found != m_animators.end() ? found->second : nullptr;
}

} // namespace NVQ
