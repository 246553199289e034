// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace saffrel {
namespace {

struct Problem {
    int code = 0;
};

// The value type can only be moved, so Result must work without copying it. Digits too large for
// an int make std::stoi throw instead of giving a Problem, so callers pass small numbers.
Result<std::unique_ptr<int>, Problem> Parse(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return Unexpected(Problem{22});
    return std::make_unique<int>(std::stoi(text));
}

Result<void, Problem> Check(bool ok) {
    if (!ok) return Unexpected(Problem{5});
    // For a void Result, empty braces mean success.
    return {};
}

TEST(Result, HoldsTheValueOrTheError) {
    auto parsed = Parse("42");
    ASSERT_TRUE(parsed.HasValue());
    // The first star reaches the pointer inside the Result, the second the int.
    EXPECT_EQ(**parsed, 42);
    // Value() on an rvalue moves the pointer out, so parsed is not read again after this.
    const std::unique_ptr<int> taken = std::move(parsed).Value();
    EXPECT_EQ(*taken, 42);

    const auto refused = Parse("4x");
    ASSERT_FALSE(refused.HasValue());
    EXPECT_EQ(refused.Error().code, 22);
}

TEST(Result, VoidResultIsASuccessUnlessAnErrorWasGiven) {
    EXPECT_TRUE(Check(true).HasValue());
    const auto failed = Check(false);
    ASSERT_FALSE(failed.HasValue());
    EXPECT_EQ(failed.Error().code, 5);
}

// The wrong side is never read silently, in a release build too.
TEST(Result, AskingForTheWrongSideThrows) {
    EXPECT_THROW(static_cast<void>(Parse("x").Value()), std::bad_variant_access);
    EXPECT_THROW(static_cast<void>(Parse("1").Error()), std::bad_variant_access);
    // The void form throws a different exception type from the two above.
    EXPECT_THROW(static_cast<void>(Check(true).Error()), std::bad_optional_access);
}

TEST(Result, ValueOrFallsBackOnlyOnAnError) {
    const Result<std::string, Problem> good = std::string("kept");
    const Result<std::string, Problem> bad = Unexpected(Problem{1});
    EXPECT_EQ(good.ValueOr("fallback"), "kept");
    EXPECT_EQ(bad.ValueOr("fallback"), "fallback");
    // A value and an error of the same type stay apart.
    const Result<int, int> same = Unexpected(7);
    EXPECT_FALSE(same.HasValue());
    EXPECT_EQ(same.Error(), 7);
}

}  // namespace
}  // namespace saffrel
