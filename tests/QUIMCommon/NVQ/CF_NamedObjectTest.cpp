/*
 * Tests the named-object base class. It covers how the class writes its head and printed block,
 * how it describes itself, what its default queries return and how it walks parents to find a
 * project. It also covers copying, assignment and reset, the single backup object, and extracting
 * its class keyword from tokens. Three local subclasses fill in what the base leaves open: a
 * dialog type name, an assignment that copies one field so backups can be seen, and a top object
 * that returns a fixed project pointer.
 */
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>

using namespace NVQ;

namespace {

// A dialog stand-in: a named object whose class keyword is "Dialog".
class TestDialog : public CF_NamedObject {
public:
    // GetClassName trims this type name to "Dialog", so the head starts with that word.
    const char* GetTypeName() const override { return "class NVQ::CF_Dialog"; }
    bool IsDialog() const override { return true; }
};

// A named object with one value that its assignment copies.
class Counter : public CF_NamedObject {
    // The macro gives this class the type name "class NVQ::Counter" and makes clones and backups
    // come out as Counter, as the clone and backup checks show.
    NVQ_OBJECT_CLASS(Counter)

public:
    int value = 0;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override {
        // Only a Counter source copies value, and any other named object leaves it unchanged; the
        // backup test makes value's round trip through StoreBackup and RecallBackup visible.
        if (auto* o = dynamic_cast<const Counter*>(&other)) value = o->value;
        return *this;
    }
};

// The top of a parent chain that answers the project lookup itself.
class Top : public CF_NamedObject {
public:
    explicit Top(CF_Project* project) : m_project(project) {}
    CF_Project* GetProject() override { return m_project; }

private:
    CF_Project* m_project;
};

} // namespace

// Print at indent 1 puts two spaces before each line and adds the closing brace and a blank line.
// An unnamed base still writes the space after its keyword, so the name slot is empty.
TEST(CF_NamedObject, WriteHeadAndPrint) {
    TestDialog dialog;
    dialog.SetName("3::Start");
    std::ostringstream head;
    dialog.WriteHead(head, 0);
    EXPECT_EQ(head.str(), "Dialog 3::Start\n{\n");

    std::ostringstream printed;
    dialog.Print(printed, 1);
    EXPECT_EQ(printed.str(), "  Dialog 3::Start\n  {\n  }\n\n");

    CF_NamedObject unnamed;
    std::ostringstream plain;
    unnamed.Print(plain, 0);
    EXPECT_EQ(plain.str(), "NamedObject \n{\n}\n\n");
}

TEST(CF_NamedObject, DescribeNamesTheObject) {
    TestDialog dialog;
    dialog.SetName("3::Start");
    // Describe joins the type name, the quoted name and this pointer as 16 uppercase hex digits.
    EXPECT_TRUE(std::regex_match(
        dialog.Describe(), std::regex(R"(class NVQ::CF_Dialog, Objekt '3::Start' \(this==0x[0-9A-F]{16}\))")))
        << dialog.Describe();
}

TEST(CF_NamedObject, DefaultQueriesAndProjectLookup) {
    CF_NamedObject object;
    std::vector<int32_t> ids;
    object.CollectUsedIds(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_FALSE(object.IsProject() || object.IsDialog() || object.IsElement());
    EXPECT_FALSE(object.RenameReferences("a", "b"));
    EXPECT_FALSE(object.IsNameUsed(""));
    EXPECT_FALSE(object.IsIdUsed(0));
    EXPECT_EQ(object.GetProject(), nullptr);

    // The lookup walks the parents up to the top, which answers.
    int marker = 0;
    // The test only compares this pointer with what the lookup returns.
    auto* project = reinterpret_cast<CF_Project*>(&marker);
    Top top(project);
    CF_NamedObject middle, leaf;
    middle.SetParent(&top);
    leaf.SetParent(&middle);
    // Leaf asks middle, and middle asks top, whose override gives the answer two levels up.
    EXPECT_EQ(leaf.GetProject(), project);
    EXPECT_EQ(leaf.GetParent(), &middle);
}

TEST(CF_NamedObject, ResetCopyAndAssignment) {
    CF_NamedObject parent;
    Counter object;
    object.SetName("1::A");
    object.SetParent(&parent);
    object.StoreBackup();

    // The copy constructor takes the name and parent but not the backup, so the copy's backup is
    // null although the source has one.
    Counter copy(object);
    EXPECT_EQ(copy.GetName(), "1::A");
    EXPECT_EQ(copy.GetParent(), &parent);
    EXPECT_EQ(copy.GetBackup(), nullptr);

    Counter other;
    other.StoreBackup();
    CF_NamedObject* backup = other.GetBackup();
    other = object;
    EXPECT_EQ(other.GetName(), "1::A");
    EXPECT_EQ(other.GetBackup(), backup); // assignment leaves the backup

    // Reset clears both the name and the parent link.
    object.Reset();
    EXPECT_EQ(object.GetName(), "");
    EXPECT_EQ(object.GetParent(), nullptr);

    std::unique_ptr<CF_NamedObject> clone(copy.Clone());
    EXPECT_EQ(clone->GetName(), "1::A");
    EXPECT_STREQ(clone->GetTypeName(), "class NVQ::Counter");
}

TEST(CF_NamedObject, BackupStoreAndRecall) {
    Counter object;
    object.RecallBackup(); // no backup: nothing happens
    EXPECT_EQ(object.GetBackup(), nullptr);

    object.value = 1;
    object.StoreBackup();
    CF_NamedObject* backup = object.GetBackup();
    ASSERT_NE(backup, nullptr);
    EXPECT_STREQ(backup->GetTypeName(), "class NVQ::Counter");

    object.value = 2;
    object.RecallBackup();
    EXPECT_EQ(object.value, 1);
    object.value = 3;
    // Recall copies from the backup without dropping it, so a second recall brings back 1 again.
    object.RecallBackup(); // the backup stays until it is released
    EXPECT_EQ(object.value, 1);

    object.value = 4;
    object.StoreBackup(); // overwrites the same backup object
    EXPECT_EQ(object.GetBackup(), backup);
    object.value = 5;
    object.RecallBackup();
    EXPECT_EQ(object.value, 4);

    // ReleaseOwned drops the backup, and after that recall has nothing to copy, so value stays 6.
    object.ReleaseOwned();
    EXPECT_EQ(object.GetBackup(), nullptr);
    object.value = 6;
    object.RecallBackup();
    EXPECT_EQ(object.value, 6);
}

TEST(CF_NamedObject, ExtractAndClassToken) {
    ResetTokenizerForTests();
    CF_NamedObject object;
    object.RegisterKeywords();
    EXPECT_EQ(CF_NamedObject::ClassToken(), CF_Tokenizer::FindKeyword("NamedObject")->type);
    TokenSequence ids = CF_Tokenizer(true).TokenizeToSequence("NamedObject\n");
    std::string log;
    g_ObjectLog.SetCapture(&log);
    TokenPtr pos = ids.data(), end = ids.data() + ids.size();
    // The base has no rule for its own class keyword, so it logs the token under the empty name
    // ''. It returns the position one past the token, which lets parsing go on.
    EXPECT_EQ(object.Extract(ids, &pos, &end, nullptr),
              ids.data() + 1); // unknown here: reported, stepped over
    EXPECT_NE(log.find("Objekt ''"), std::string::npos);
    TokenPtr atEnd = end;
    // Starting at the end gives back the end.
    EXPECT_EQ(object.Extract(ids, &atEnd, &end, nullptr), end);
    g_ObjectLog.SetCapture(nullptr);
}
