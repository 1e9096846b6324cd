#include "ByteBuffer.h"
#include "CoreResult.h"

#include <gtest/gtest.h>

TEST(ByteBuffer, AllocateReserveAndEmpty)
{
    CByteBuffer buffer;
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_EQ(buffer.Data(), nullptr);

    ASSERT_EQ(buffer.Allocate(200), CORE_OK);
    EXPECT_EQ(buffer.Size(), 200);
    BYTE* data = buffer.Data();
    ASSERT_NE(data, nullptr);
    data[199] = 7; // the whole size is usable

    // A smaller or equal reservation keeps the buffer as it is.
    EXPECT_EQ(buffer.Reserve(100), CORE_OK);
    EXPECT_EQ(buffer.Reserve(200), CORE_OK);
    EXPECT_EQ(buffer.Data(), data);
    EXPECT_EQ(buffer.Size(), 200);

    // A larger one replaces it.
    EXPECT_EQ(buffer.Reserve(300), CORE_OK);
    EXPECT_EQ(buffer.Size(), 300);
    ASSERT_NE(buffer.Data(), nullptr);

    EXPECT_EQ(buffer.Allocate(0), CORE_OK);
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_EQ(buffer.Data(), nullptr);
}

TEST(ByteBuffer, FailedAllocationLeavesItEmpty)
{
    CByteBuffer buffer;
    ASSERT_EQ(buffer.Allocate(64), CORE_OK);
    FailNextBufferAllocations(1);
    EXPECT_EQ(buffer.Allocate(128), CORE_OUT_OF_MEMORY);
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_EQ(buffer.Data(), nullptr);

    ASSERT_EQ(buffer.Allocate(64), CORE_OK);
    FailNextBufferAllocations(1);
    EXPECT_EQ(buffer.Reserve(65), CORE_OUT_OF_MEMORY);
    EXPECT_EQ(buffer.Size(), 0);

    EXPECT_EQ(buffer.Allocate(-1), CORE_INVALID);
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_EQ(buffer.Data(), nullptr);
}

TEST(ByteBuffer, InjectedFailuresSkipThenFail)
{
    FailNextBufferAllocations(2, 1);
    BYTE* first = AllocBuffer(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(AllocBuffer(8), nullptr);
    EXPECT_EQ(AllocBuffer(8), nullptr);
    BYTE* fourth = AllocBuffer(8);
    EXPECT_NE(fourth, nullptr);
    DeleteArray(first);
    DeleteArray(fourth);
    DeleteArray(nullptr);
}
