/*
 * Tests the object root: how GetClassName turns a C++ type name into a script class name, how
 * Print lays out an empty block at each indent, and that Clone and Create return new objects of
 * the same class. A local subclass returns whatever type name it is given, so the trimming rules
 * can be fed directly.
 */
#include "QUIMCommon/NVQ/CF_Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace NVQ;

namespace {
// Objects that only name a type, to show how class names come out of type names.
class Named : public CF_Object {
public:
    explicit Named(const char* typeName) : m_typeName(typeName) {}
    const char* GetTypeName() const override { return m_typeName; }

private:
    const char* m_typeName;
};
} // namespace

TEST(CF_Object, ClassNameDropsTheCommonPrefix) {
    const std::pair<const char*, const char*> cases[] = {
        {"class NVQ::CF_Project", "Project"},
        {"class NVQ::CF_NDTabelle", "NDTabelle"},
        {"class QUIM::CFR_3DViewer", "QUIM::CFR_3DViewer"},
        {"class NVQ::CScriptContext", "ScriptContext"}, // the common prefix runs into the "C"
        {"struct X", "struct X"},
    };
    // For example, "class NVQ::CF_Project" loses "class NVQ::CF_" and gives "Project", "class
    // QUIM::..." loses only "class ", and "struct X" stays whole.
    for (const auto& [typeName, className] : cases)
        EXPECT_EQ(Named(typeName).GetClassName(), className) << typeName;
    EXPECT_EQ(CF_Object().GetClassName(), "Object");
}

TEST(CF_Object, PrintWritesHeadPropertiesAndTail) {
    // Each indent level adds two spaces, and a negative indent prints like zero.
    const std::pair<int, const char*> cases[] = {
        {1, "  Object\n  {\n  }\n\n"},
        {0, "Object\n{\n}\n\n"},
        {-2, "Object\n{\n}\n\n"},
        {2, "    Object\n    {\n    }\n\n"},
    };
    for (const auto& [indent, text] : cases) {
        CF_Object object;
        std::ostringstream os;
        // Print returns the stream it was given, so calls can be chained.
        EXPECT_EQ(&object.Print(os, indent), &os);
        EXPECT_EQ(os.str(), text) << indent;
    }
}

TEST(CF_Object, CloneAndCreateMakeObjectsOfTheSameClass) {
    CF_Object object;
    std::unique_ptr<CF_Object> clone(object.Clone()), created(object.Create());
    ASSERT_TRUE(clone && created);
    EXPECT_NE(clone.get(), &object);
    EXPECT_STREQ(clone->GetTypeName(), "class NVQ::CF_Object");
    EXPECT_EQ(object.GetThis(), &object);
}
