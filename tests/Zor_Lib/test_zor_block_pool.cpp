/*
 * Drives a per-type block pool through a small polymorphic class whose own operator new and delete
 * forward to it, so plain make_unique calls and smart pointer resets reach the pool. The cases
 * look at live blocks spread over several slabs, at the last-in, first-out order in which freed
 * blocks return, and at a bigger derived object released through the same operator delete. The
 * order checks rely on no other Pooled being created or freed in between.
 */
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/zor_BlockPool.h"

namespace {
namespace test_zor_block_pool {

// The virtual destructor is needed: without it, deleting a Larger through a Pooled pointer would
// be undefined.
struct Pooled {
    explicit Pooled(std::int32_t v) : Value(v) {}
    virtual ~Pooled() = default;
    static void* operator new(std::size_t size) { return zor::TBlockPool<Pooled>::New(size); }
    static void operator delete(void* p, std::size_t size) noexcept { zor::TBlockPool<Pooled>::Delete(p, size); }
    std::int32_t Value = 0;
    std::int32_t Spare[9] = {};
};

// A larger derived class goes to the global allocator through the same
// operator delete, by the size its destructor passes.
struct Larger : Pooled {
    explicit Larger(std::int32_t v) : Pooled(v) {}
    std::int64_t More[40] = {};
};

// With 8-byte pointers a Pooled takes 48 bytes, so 5000 of them need 240000 bytes against the
// 65536 of one slab.
TEST(BlockPool, ManyObjectsOverSlabsAreDistinctAndKeepTheirValues)
{
    // More than one 64 KiB slab holds.
    std::vector<std::unique_ptr<Pooled>> all;
    std::set<const void*> addresses;
    for (int i = 0; i < 5000; ++i) {
        all.push_back(std::make_unique<Pooled>(i));
        addresses.insert(all.back().get());
    }
    EXPECT_EQ(addresses.size(), all.size());
    for (int i = 0; i < 5000; ++i)
        EXPECT_EQ(all[static_cast<std::size_t>(i)]->Value, i);
    for (const auto& p : all)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.get()) % alignof(Pooled), 0u);
}

TEST(BlockPool, FreedBlocksAreHandedOutAgain)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer build allocates every object on its own";
#endif
    auto a = std::make_unique<Pooled>(1);
    const void* at = a.get();
    a.reset();
    auto b = std::make_unique<Pooled>(2);
    EXPECT_EQ(b.get(), at);
    EXPECT_EQ(b->Value, 2);
}

TEST(BlockPool, TheLastFreedBlocksAreHandedOutFirst)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer build allocates every object on its own";
#endif
    // Over a slab's edge: a freed layout is laid out again in the room it left.
    std::vector<std::unique_ptr<Pooled>> all;
    for (int i = 0; i < 3000; ++i)
        all.push_back(std::make_unique<Pooled>(i));
    std::vector<const void*> freed;
    for (auto& p : all) {
        freed.push_back(p.get());
        p.reset();
    }
    for (std::size_t i = 0; i < freed.size(); ++i) {
        all[i] = std::make_unique<Pooled>(static_cast<std::int32_t>(i));
        // Last freed, first out: i = 0 gets freed[2999] and i = 2999 gets freed[0].
        EXPECT_EQ(all[i].get(), freed[freed.size() - 1 - i]) << i;
    }
}

TEST(BlockPool, ALargerDerivedObjectTakesTheGlobalAllocator)
{
    std::unique_ptr<Pooled> p = std::make_unique<Larger>(7);
    // Index 39 is the last element, so the write touches the far end of the bigger block.
    static_cast<Larger*>(p.get())->More[39] = 5;
    EXPECT_EQ(p->Value, 7);
    p.reset();
    std::unique_ptr<Pooled> q = std::make_unique<Pooled>(8);
    EXPECT_EQ(q->Value, 8);
}

} // namespace test_zor_block_pool
} // namespace
