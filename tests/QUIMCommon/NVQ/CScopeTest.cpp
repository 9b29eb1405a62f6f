/*
 * Checks a scope holding a stack of object pointers and a map of named variables. On an empty
 * stack, top gives null and pop does nothing, and a null push is dropped. A copy clones the
 * stacked objects and the variables, so it can be changed and popped on its own. clear empties
 * both parts.
 */
#include "QUIMCommon/NVQ/CScope.h"

#include "QUIMCommon/NVQ/CF_Identifier.h"

#include <gtest/gtest.h>

using namespace NVQ;

TEST(CScope, StackVariablesAndDeepCopy) {
    CScope scope;
    EXPECT_EQ(scope.top(), nullptr);
    scope.pop(); // empty: nothing
    scope.push(nullptr);
    EXPECT_TRUE(scope.empty());
    scope.push(new CF_Identifier("", "bottom"));
    scope.push(new CF_Identifier("", "top"));
    scope.variables["v"] = new CF_Identifier("v", "1");

    CScope copy(scope);
    EXPECT_NE(copy.top(), scope.top());
    EXPECT_EQ(static_cast<CF_Identifier*>(copy.top())->value, "top");
    static_cast<CF_Identifier*>(copy.variables["v"])->value = "2";
    EXPECT_EQ(static_cast<CF_Identifier*>(scope.variables["v"])->value, "1");
    copy.pop();
    EXPECT_EQ(static_cast<CF_Identifier*>(copy.top())->value, "bottom");
    EXPECT_EQ(static_cast<CF_Identifier*>(scope.top())->value, "top");

    scope.clear();
    EXPECT_TRUE(scope.empty());
    EXPECT_TRUE(scope.variables.empty());
}
