/*
 * Implements the scope's ownership. Copying clones every variable and stack entry through
 * CloneObject, and pop, clear and the destructor delete what they remove.
 */
#include "QUIMCommon/NVQ/CScope.h"

#include "QUIMCommon/NVQ/CF_NamedObject.h"

namespace NVQ {

namespace {
CF_NamedObject* CloneObject(const CF_NamedObject* object) {
    // A null source gives null, as does a clone that dynamic_cast cannot turn into a
    // CF_NamedObject.
    return object ? dynamic_cast<CF_NamedObject*>(object->Clone()) : nullptr;
}
} // namespace

CScope::CScope(const CScope& other) {
    *this = other;
}

CScope& CScope::operator=(const CScope& other) {
    if (this == &other) return *this;
    // The old contents are deleted before copying, which is why the self check comes first.
    clear();
    for (const auto& [name, object] : other.variables)
        variables[name] = CloneObject(object);
    // Appending to the emptied list keeps the source's order, top first.
    for (CF_NamedObject* entry : other.m_stack)
        m_stack.push_back(CloneObject(entry));
    return *this;
}

CScope::~CScope() {
    clear();
}

void CScope::push(CF_NamedObject* object) {
    if (object) m_stack.push_front(object);
}

void CScope::pop() {
    if (m_stack.empty()) return;
    delete m_stack.front();
    m_stack.pop_front();
}

CF_NamedObject* CScope::top() const {
    return m_stack.empty() ? nullptr : m_stack.front();
}

void CScope::clear() {
    for (auto& [name, object] : variables)
        delete object;
    variables.clear();
    for (CF_NamedObject* entry : m_stack)
        delete entry;
    m_stack.clear();
}

} // namespace NVQ
