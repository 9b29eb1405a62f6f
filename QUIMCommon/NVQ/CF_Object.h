#pragma once
// The root of every front-end class: cloning and creation, resetting, and writing an object back as text
// in the description language (head, properties, tail).
#include <new>
#include <ostream>
#include <string>

namespace NVQ {

class CF_Object {
public:
    CF_Object() = default;
    CF_Object(const CF_Object&) = default;
    CF_Object& operator=(const CF_Object&) = default;
    virtual ~CF_Object() = default;

    // A new copy of this object (copy-constructed), or null when memory runs out.
    virtual CF_Object* Clone() const;
    // A new default object of the same class, or null when memory runs out.
    virtual CF_Object* Create() const;
    // Clears the object's members. Derived classes clear their own, then call their base's Reset.
    virtual void Reset() {}
    // Indent, class name, "\n", indent, "{", "\n".
    virtual std::ostream& WriteHead(std::ostream& os, int indent);
    // The object's properties as statements; nothing in the root.
    virtual std::ostream& WriteProperties(std::ostream& os, int indent);
    // Indent, "}", "\n", "\n".
    virtual std::ostream& WriteTail(std::ostream& os, int indent);
    // The class keyword of the description language: GetTypeName without its longest common prefix with
    // "class NVQ::CF_" ("class NVQ::CF_Project" gives "Project").
    virtual std::string GetClassName() const;
    virtual CF_Object* GetThis() { return this; }

    // The full type name of the class, e.g. "class NVQ::CF_Project". Every class declares its own (see
    // NVQ_OBJECT_CLASS) rather than relying on the compiler's type names.
    virtual const char* GetTypeName() const { return "class NVQ::CF_Object"; }

    // WriteHead, WriteProperties and WriteTail with the same stream and indent: the object as text.
    std::ostream& Print(std::ostream& os, int indent);

    // Two blanks per level; a level of 0 or less writes none.
    static std::ostream& WriteIndent(std::ostream& os, int indent);
};

} // namespace NVQ

// Declares the members that every front-end class in namespace NVQ defines alike: its full type name, Clone
// and Create. Put it at the top of the class body; it leaves the access at public.
#define NVQ_OBJECT_CLASS(Class)                                                                              \
public:                                                                                                      \
    const char* GetTypeName() const override {                                                               \
        return "class NVQ::" #Class;                                                                         \
    }                                                                                                        \
    Class* Clone() const override {                                                                          \
        return new (std::nothrow) Class(*this);                                                              \
    }                                                                                                        \
    Class* Create() const override {                                                                         \
        return new (std::nothrow) Class();                                                                   \
    }
