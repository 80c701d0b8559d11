#pragma once
// TBlockPool<T>: equal-sized blocks for a class whose many small objects are
// made and freed in bulk (the entries of an event list, the notated bars of
// a layout pass), carved from 64 KiB slabs. Freed blocks go on a free stack
// and are reused, the last freed first; slabs live until the program ends.
// A general-purpose allocator would add its per-block header to every object
// and, freeing tens of thousands of them at once, walk and merge their
// neighbours.
//
// The free stack is an array of addresses beside the blocks, not a list
// linked through them: freeing an object whose destructor reads nothing (a
// note item, a bar's marks) then writes nothing into its block either. When
// a large layout is freed, most of its blocks are no longer in the cache,
// and a link written into each would fetch every one of them from memory.
//
// A class takes its objects from the pool through its own operator new and
// delete (New, Delete); a derived class of another size, or an array, goes
// to the global allocator. The address sanitizer build allocates every
// object on its own, so a use after free is caught there.

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace zor {

template <class T>
class TBlockPool {
public:
    static void* New(std::size_t size)
    {
        if (!Pooled || size != sizeof(T))
            return ::operator new(size);
        return instance().allocate();
    }
    static void Delete(void* p, std::size_t size) noexcept
    {
        if (!p)
            return;
        if (!Pooled || size != sizeof(T)) {
            ::operator delete(p);
            return;
        }
        instance().release(p);
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool Pooled = false;
#else
    static constexpr bool Pooled = true;
#endif
    static constexpr std::size_t SlabSize = 64 * 1024;
    static constexpr std::size_t Align = alignof(T);
    static constexpr std::size_t BlockSize = (sizeof(T) + Align - 1) / Align * Align;
    static constexpr std::size_t BlocksPerSlab = SlabSize / BlockSize;
    static_assert(BlocksPerSlab > 0, "a block larger than a slab");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned classes need their own slabs");

    static TBlockPool& instance()
    {
        static TBlockPool* pool = new TBlockPool(); // outlives every static object
        return *pool;
    }
    void* allocate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty()) {
            // The stack keeps room for every block there is, so a release
            // never allocates.
            const std::size_t blocks = (m_slabs.size() + 1) * BlocksPerSlab;
            if (blocks > m_free.capacity())
                m_free.reserve(std::max(blocks, 2 * m_free.capacity()));
            m_slabs.reserve(m_slabs.size() + 1);
            auto* bytes = static_cast<unsigned char*>(::operator new(SlabSize));
            m_slabs.push_back(bytes);
            // Handed out from the slab's start on.
            for (std::size_t i = BlocksPerSlab; i > 0; --i)
                m_free.push_back(bytes + (i - 1) * BlockSize);
        }
        void* p = m_free.back();
        m_free.pop_back();
        return p;
    }
    void release(void* p) noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(p); // within the reserved room
    }

    std::mutex m_mutex;
    std::vector<void*> m_free;
    std::vector<unsigned char*> m_slabs;
};

} // namespace zor
