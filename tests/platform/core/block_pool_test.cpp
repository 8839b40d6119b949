// The libraries' blocks: given back and taken again by size, so contacts and tiles that come and go reuse memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/core/block_pool.h"

namespace {

namespace bm = platform::block_pool;

TEST(BlockPool, a_block_given_back_is_the_next_one_of_its_size_and_live_blocks_never_overlap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer the pool hands every block to malloc";
#endif
    struct Case {
        size_t bytes;
    };
    // Sizes from one byte to 64 KiB; all of them must come back aligned to 16 bytes.
    for (Case c : {Case{1}, Case{24}, Case{100}, Case{4000}, Case{65536}}) {
        std::vector<char*> live;
        for (int i = 0; i < 40; ++i) {
            auto* p = static_cast<char*>(bm::Allocate(c.bytes));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << c.bytes;
            // Each block is filled with its own number, so an overlap with a later block shows up
            // as a wrong last byte below.
            std::memset(p, i, c.bytes);
            live.push_back(p);
        }
        for (size_t i = 0; i < live.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(live[i][c.bytes - 1]), i) << c.bytes << " block " << i << " was overwritten";
        // A block from the middle, not the newest one, so getting it back shows that the last
        // release is served first.
        char* back = live[7];
        bm::Release(back);
        EXPECT_EQ(bm::Allocate(c.bytes), back) << c.bytes;
        // Read while all 40 blocks are live, so a second round of 40 needs no more memory than
        // this.
        const size_t reserved = bm::ReservedBytes();
        for (char* p : live) bm::Release(p);
        for (int i = 0; i < 40; ++i) live[static_cast<size_t>(i)] = static_cast<char*>(bm::Allocate(c.bytes));
        EXPECT_EQ(bm::ReservedBytes(), reserved) << c.bytes << ": the second round reuses the first's blocks";
        // The set drops duplicates: a smaller size would mean one block was handed out twice.
        EXPECT_EQ(std::set<char*>(live.begin(), live.end()).size(), live.size());
        for (char* p : live) bm::Release(p);
    }
}

TEST(BlockPool, large_blocks_and_blocks_from_before_the_switch_go_back_to_the_c_library) {
    void* big = bm::Allocate(1 << 20);
    ASSERT_NE(big, nullptr);
    std::memset(big, 1, 1 << 20);
    bm::Release(big);
    // Release gets no size or origin, so it must tell from the pointer that this block is not the
    // pool's.
    void* before = std::malloc(48);  // what a library took before its allocator was switched
    bm::Release(before);
    // Null is accepted, as `free` accepts it.
    bm::Release(nullptr);
}

}  // namespace
