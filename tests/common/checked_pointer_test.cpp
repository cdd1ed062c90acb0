/*
 * Checks the two pointer holders when empty, in use and at the end of their lives. checked_pointer
 * lends access without owning, checked_autoclean_pointer deletes what it holds, and dereferencing
 * either one while empty throws an error that names a source position. Ownership is observed
 * through Counted, whose destructor increments an int of the test, so a missing or repeated delete
 * shows as a wrong count.
 */
#include "common/checked_pointer.h"

#include "common/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The counter is held by reference and belongs to the test, so it can be read after the object is
// gone.
struct Counted {
    explicit Counted(int& destroyed, int value = 0) : destroyed_(destroyed), value(value) {}
    virtual ~Counted() { ++destroyed_; }
    int& destroyed_;
    int value;
};

struct DerivedCounted : Counted {
    using Counted::Counted;
};

int valueOf(const Counted& c) { return c.value; }

}  // namespace

TEST(CheckedPointerTest, EmptyHolderThrowsOnlyWhenUsed) {
    // Building, copying and testing an empty holder is fine.
    checked_pointer<Counted> empty = nullptr;
    checked_pointer<Counted> copy = empty;
    checked_autoclean_pointer<Counted> owner;
    checked_pointer<Counted> lent = owner;
    EXPECT_TRUE(empty.isNull());
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(owner.isNull());
    EXPECT_TRUE(lent.isNull());
    EXPECT_FALSE(empty);
    EXPECT_TRUE(!owner);

    const struct {
        const char* access;
        std::function<void()> use;
        const char* text;
    } cases[] = {
        {"checked_pointer ->", [&] { (void)copy->value; },
         "Try of use NULL pointer: ../common/checked_pointer.h:20\n"},
        {"checked_pointer *", [&] { valueOf(*copy); }, "Try of use NULL pointer: ../common/checked_pointer.h:47\n"},
        {"checked_autoclean_pointer ->", [&] { (void)owner->value; },
         "Try of use NULL pointer: ../common/checked_pointer.h:107\n"},
        {"checked_autoclean_pointer *", [&] { valueOf(*owner); },
         "Try of use NULL pointer: ../common/checked_pointer.h:47\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.access);
        try {
            c.use();
            ADD_FAILURE() << "no error thrown";
        } catch (const error& e) {
            EXPECT_EQ(e.text(), c.text);
            EXPECT_EQ(e.cls, 3);
            EXPECT_EQ(e.repeat, 1);
            EXPECT_EQ(e.sysState, 0);
            EXPECT_EQ(e.support, 3);
            EXPECT_TRUE(e.marks.empty());
        }
    }
}

TEST(CheckedPointerTest, AccessReachesTheObject) {
    int destroyed = 0;
    DerivedCounted object(destroyed, 7);
    checked_pointer<DerivedCounted> derived = &object;
    checked_pointer<Counted> base = derived;
    EXPECT_FALSE(base.isNull());
    EXPECT_TRUE(static_cast<bool>(base));
    EXPECT_EQ(base->value, 7);
    EXPECT_EQ(&*base, &object);
    EXPECT_EQ(dynamic_cast<DerivedCounted*>(&*base), &object);
    base->value = 8;
    EXPECT_EQ(object.value, 8);
    EXPECT_EQ(destroyed, 0);
}

TEST(CheckedPointerTest, AutocleanOwnsItsObject) {
    int first = 0;
    int second = 0;
    {
        checked_autoclean_pointer<Counted> owner;
        owner = new Counted(first, 1);
        EXPECT_EQ(owner->value, 1);

        // Lending it out does not hand over ownership.
        { checked_pointer<Counted> lent = owner; EXPECT_EQ(lent->value, 1); }
        EXPECT_EQ(first, 0);

        // The very pointer assigned again stays alive.
        Counted* same = owner.unchecked();
        // Old and new pointer are equal here; a holder that deleted the old one unconditionally
        // would keep a dangling pointer.
        owner = same;
        EXPECT_EQ(first, 0);
        EXPECT_EQ(owner->value, 1);

        // The replaced object dies during the assignment, not at the end of the scope: first is
        // already 1 while second is still 0.
        owner = new Counted(second, 2);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 0);
        EXPECT_EQ(owner->value, 2);
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // Emptying destroys the object; an empty holder destroys nothing.
    int third = 0;
    {
        checked_autoclean_pointer<Counted> owner(new Counted(third));
        owner = nullptr;
        EXPECT_EQ(third, 1);
        EXPECT_TRUE(owner.isNull());
    }
    EXPECT_EQ(third, 1);
}
