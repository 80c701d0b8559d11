#pragma once
// TBlockPool<T>: equal-sized blocks for a class whose many small objects are
// made and freed in bulk (the entries of an event list, the notated bars of
// a layout pass), carved from 64 KiB slabs. Freed blocks go on a free list
// and are reused; slabs live until the program ends. A general-purpose
// allocator would add its per-block header to every object and, freeing
// tens of thousands of them at once, walk and merge their neighbours.
//
// A class takes its objects from the pool through its own operator new and
// delete (New, Delete); a derived class of another size, or an array, goes
// to the global allocator. The address sanitizer build allocates every
// object on its own, so a use after free is caught there.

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
    struct Node {
        Node* next;
    };
    static constexpr std::size_t Align = alignof(T) > alignof(Node) ? alignof(T) : alignof(Node);
    static constexpr std::size_t BlockSize = (sizeof(T) + Align - 1) / Align * Align;
    static_assert(sizeof(T) >= sizeof(Node));
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned classes need their own slabs");

    static TBlockPool& instance()
    {
        static TBlockPool* pool = new TBlockPool(); // outlives every static object
        return *pool;
    }
    void* allocate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free) {
            auto* bytes = static_cast<unsigned char*>(::operator new(SlabSize));
            m_slabs.push_back(bytes);
            // Handed out from the slab's start on.
            for (std::size_t off = SlabSize / BlockSize * BlockSize; off >= BlockSize; off -= BlockSize) {
                auto* node = reinterpret_cast<Node*>(bytes + off - BlockSize);
                node->next = m_free;
                m_free = node;
            }
        }
        Node* n = m_free;
        m_free = n->next;
        return n;
    }
    void release(void* p) noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto* n = static_cast<Node*>(p);
        n->next = m_free;
        m_free = n;
    }

    std::mutex m_mutex;
    Node* m_free = nullptr;
    std::vector<unsigned char*> m_slabs;
};

} // namespace zor
