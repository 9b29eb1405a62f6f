#pragma once
// One scope of running scripts: variables by name and the auto stack of the expression evaluator. A process
// keeps one scope per entered script (its locals); the scheduler keeps one for the global variables. The
// scope owns every variable and every stack entry; copying a scope copies them all.
#include <list>
#include <map>
#include <string>

namespace NVQ {

class CF_NamedObject;

class CScope {
public:
    using VariableMap = std::map<std::string, CF_NamedObject*>;

    CScope() = default;
    // A deep copy: every variable cloned under its name, every stack entry cloned in order.
    CScope(const CScope& other);
    CScope& operator=(const CScope& other);
    // Deletes every variable and every stack entry.
    virtual ~CScope();

    // The object becomes the new top and is owned by the scope; null is ignored.
    void push(CF_NamedObject* object);
    // Deletes and removes the top; nothing on an empty stack.
    void pop();
    // The top (still owned by the scope), or null when the stack is empty.
    CF_NamedObject* top() const;
    // Deletes every variable and every stack entry.
    void clear();

    bool empty() const { return m_stack.empty(); }

    VariableMap variables;

private:
    std::list<CF_NamedObject*> m_stack; // the top at the front
};

} // namespace NVQ
