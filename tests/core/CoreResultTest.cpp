#include "CoreResult.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
CCoreResult Fails(int code)
{
    CCoreResult r;
    r.Set(code);
    return r;
}

struct ThrowsWhileUnwinding
{
    ~ThrowsWhileUnwinding()
    {
        // Discarding an unread failure while another exception propagates
        // must throw nothing.
        Fails(101);
    }
};
} // namespace

TEST(CoreResult, EmptyHandleIsSuccess)
{
    CCoreResult r;
    EXPECT_EQ(r.GetCode(), 0);
    EXPECT_TRUE(r.Is(0));
    r.Set(0);
    EXPECT_EQ(r.Error(), nullptr);
}

TEST(CoreResult, SetZeroOverUnreadFailureRaisesNothing)
{
    CCoreResult r;
    r.Set(101);
    EXPECT_NO_THROW(r.Set(0));
    EXPECT_EQ(r.GetCode(), 0);
}

TEST(CoreResult, DiscardedFailureRaisesAtEndOfStatement)
{
    try
    {
        Fails(101);
        FAIL() << "an unread failure must raise";
    }
    catch (const CCoreError& e)
    {
        EXPECT_EQ(e.Code(), 101);
        EXPECT_FALSE(e.IsHeapOwned());
        EXPECT_EQ(e.RefCount(), 0);
    }
    EXPECT_NO_THROW((void)Fails(101).GetCode());
}

TEST(CoreResult, DiscardDuringUnwindingIsSilent)
{
    try
    {
        ThrowsWhileUnwinding guard;
        throw std::runtime_error("first");
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "first");
    }
}

TEST(CoreResult, SharedFailureRaisesAtLastHandle)
{
    auto* a = new CCoreResult(Fails(100));
    auto* b = new CCoreResult(*a);
    EXPECT_NO_THROW(delete a);
    EXPECT_THROW(delete b, CCoreError);

    // Reading through either share disarms both.
    a = new CCoreResult(Fails(100));
    b = new CCoreResult(*a);
    EXPECT_EQ(b->GetCode(), 100);
    EXPECT_NO_THROW(delete a);
    EXPECT_NO_THROW(delete b);
}

TEST(CoreResult, AssignmentRearmsTheReceiver)
{
    auto* source = new CCoreResult(Fails(101));
    EXPECT_EQ(source->GetCode(), 101); // read once
    auto* target = new CCoreResult;
    *target = *source; // the receiver must read it again
    EXPECT_NO_THROW(delete source);
    EXPECT_THROW(delete target, CCoreError);
}

TEST(CoreResult, AllocationFailureGivesOutOfMemory)
{
    CCoreResult r;
    CCoreResult::FailNextAllocations(1);
    r.Set(101);
    EXPECT_EQ(r.Error(), &OutOfMemoryError());
    EXPECT_EQ(r.GetCode(), 102);
    r.Set(0);
    EXPECT_EQ(OutOfMemoryError().RefCount(), 0);

    CCoreResult::FailNextAllocations(1);
    CCoreError caught(110);
    r.FromError(caught);
    EXPECT_EQ(r.GetCode(), 102);
}

TEST(CoreResult, IsDisarms)
{
    auto* r = new CCoreResult(Fails(100));
    EXPECT_FALSE(r->Is(0));
    EXPECT_NO_THROW(delete r);
}

TEST(CoreResult, FromErrorTurnsAnExceptionBackIntoAResult)
{
    CCoreResult r;
    try
    {
        throw CCoreError(110);
    }
    catch (const CCoreError& e)
    {
        r.FromError(e);
    }
    ASSERT_NE(r.Error(), nullptr);
    EXPECT_TRUE(r.Error()->IsHeapOwned());
    EXPECT_TRUE(r.Error()->IsUnchecked());
    EXPECT_EQ(r.GetCode(), 110);
}

TEST(CoreError, MessageBufferLimits)
{
    CCoreError e(101);
    e.SetText(std::string(511, 'a').c_str());
    EXPECT_FALSE(e.HasHeapMessage());
    EXPECT_EQ(std::string(e.what()).size(), 511u);
    e.SetText(std::string(512, 'b').c_str());
    EXPECT_TRUE(e.HasHeapMessage());
    EXPECT_EQ(std::string(e.what()), std::string(512, 'b'));
    CCoreError copy(e);
    EXPECT_EQ(std::string(copy.what()), std::string(512, 'b'));
    e.SetText("short");
    EXPECT_FALSE(e.HasHeapMessage());
}

TEST(CoreError, BuiltInTextWhenNoModuleHoldsOne)
{
    CCoreError e(110);
    EXPECT_STREQ(e.what(), "An undefined error has occured - 110");
    try
    {
        e.Raise();
    }
    catch (const std::exception& thrown)
    {
        EXPECT_STREQ(thrown.what(), "An undefined error has occured - 110");
    }
}
