/*
 * Implements the root object's default cloning, creation and text output. Print writes the head,
 * the properties and the tail in that order; derived classes override each part.
 */
#include "QUIMCommon/NVQ/CF_Object.h"

namespace NVQ {

CF_Object* CF_Object::Clone() const {
    return new (std::nothrow) CF_Object(*this);
}

CF_Object* CF_Object::Create() const {
    return new (std::nothrow) CF_Object();
}

std::ostream& CF_Object::WriteIndent(std::ostream& os, int indent) {
    for (int i = 0; i < indent; ++i)
        os << "  ";
    return os;
}

std::ostream& CF_Object::WriteHead(std::ostream& os, int indent) {
    WriteIndent(os, indent) << GetClassName() << "\n";
    return WriteIndent(os, indent) << "{"
                                   << "\n";
}

std::ostream& CF_Object::WriteProperties(std::ostream& os, int) {
    return os;
}

std::ostream& CF_Object::WriteTail(std::ostream& os, int indent) {
    return WriteIndent(os, indent) << "}\n\n";
}

std::string CF_Object::GetClassName() const {
    static const char kPrefix[] = "class NVQ::CF_";
    const char* name = GetTypeName();
    // Counts the characters shared with the prefix: "class NVQ::Foo" stops at 'F' after "class
    // NVQ::" and gives "Foo".
    size_t common = 0;
    while (kPrefix[common] != '\0' && name[common] == kPrefix[common])
        ++common;
    return std::string(name + common);
}

std::ostream& CF_Object::Print(std::ostream& os, int indent) {
    WriteHead(os, indent);
    WriteProperties(os, indent);
    return WriteTail(os, indent);
}

} // namespace NVQ
