#pragma once
// TZorList: the owning list from which nearly every collection derives.
// It owns its items (removing, clearing and destroying free them) and has a
// fixed three-word header in binary streams:
//   u16 count, u16 count again (capacity to reserve), u16 item version (8).
// Items follow in their own class's stream form.
//
// Extract() and Remove() hand ownership back to the caller (the platform
// list's Delete/Remove that do not free); DeleteAndFree() and ClearAndFree()
// free. Pointers handed out by Items() never own.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_checked.h"

struct TZorListHeader {
    int Count = 0;
    int Capacity = 0;
};

// Reads the three header words (the item version is read and dropped).
[[nodiscard]] TZorListHeader ReadZorListHeader(TReader& r);
// Writes count twice and the word 8. A list of more than 65535 items cannot
// be stored in the 16-bit count: raises EWriteError rather than writing a
// file that reads back wrong.
void WriteZorListHeader(TWriter& w, std::size_t count);

template <class T>
class TZorList {
public:
    using value_type = T;

    TZorList() = default;
    virtual ~TZorList() { ClearAndFree(); }
    TZorList(TZorList&&) noexcept = default;
    TZorList& operator=(TZorList&&) noexcept = default;
    TZorList(const TZorList&) = delete;            // copies are deep and explicit
    TZorList& operator=(const TZorList&) = delete;

    // Item count found in the stream header by the last ReadHeader().
    int StoredCount = 0;

    [[nodiscard]] int Count() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] bool Empty() const { return m_items.empty(); }
    [[nodiscard]] T* Items(int index) const { return zor::checkedAt(m_items, index).get(); }
    [[nodiscard]] T* operator[](int index) const { return Items(index); }
    [[nodiscard]] T* First() const { return Items(0); }
    [[nodiscard]] T* Last() const { return Items(Count() - 1); }

    T* Add(std::unique_ptr<T> item)
    {
        T* p = item.get();
        m_items.push_back(std::move(item));
        return p;
    }
    T* Insert(int index, std::unique_ptr<T> item)
    {
        if (index < 0 || index > Count())
            zor::throwIndex(static_cast<std::size_t>(index), m_items.size());
        T* p = item.get();
        m_items.insert(m_items.begin() + index, std::move(item));
        return p;
    }
    // Replaces the pointer at an index; the old item is handed back, not freed.
    std::unique_ptr<T> PutItem(int index, std::unique_ptr<T> item)
    {
        auto& slot = zor::checkedAt(m_items, index);
        std::swap(slot, item);
        return item;
    }
    // Removes the slot and hands the item back (not freed).
    [[nodiscard]] std::unique_ptr<T> Extract(int index)
    {
        zor::checkIndex(static_cast<std::int64_t>(index), m_items.size());
        std::unique_ptr<T> p = std::move(m_items[static_cast<std::size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        return p;
    }
    // Removes the item's slot and hands it back; nullptr when not held.
    std::unique_ptr<T> Remove(const T* item)
    {
        int i = IndexOf(item);
        return i < 0 ? nullptr : Extract(i);
    }
    void DeleteAndFree(int index) { (void)Extract(index); }
    // Frees every item, last first; the list stays usable.
    void ClearAndFree()
    {
        while (!m_items.empty())
            m_items.pop_back();
    }
    [[nodiscard]] int IndexOf(const T* item) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }
    void Exchange(int a, int b)
    {
        zor::checkIndex(static_cast<std::int64_t>(a), m_items.size());
        zor::checkIndex(static_cast<std::int64_t>(b), m_items.size());
        std::swap(m_items[static_cast<std::size_t>(a)], m_items[static_cast<std::size_t>(b)]);
    }
    void Move(int from, int to)
    {
        auto p = Extract(from);
        Insert(to, std::move(p));
    }
    // Stable sort by a "less" predicate on item pointers.
    template <class Less>
    void Sort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return less(a.get(), b.get()); });
    }
    void Reserve(int n)
    {
        if (n > 0)
            m_items.reserve(static_cast<std::size_t>(n));
    }

    // Stream header. ReadHeader sets StoredCount and reserves no more than
    // the bytes left in the stream can hold, so a damaged count cannot make
    // the list allocate absurdly.
    void ReadHeader(TReader& r)
    {
        TZorListHeader h = ReadZorListHeader(r);
        StoredCount = h.Count;
        std::int64_t cap = std::min<std::int64_t>(h.Capacity, r.Remaining());
        Reserve(static_cast<int>(std::max<std::int64_t>(cap, 0)));
    }
    void WriteHeader(TWriter& w)
    {
        StoredCount = Count();
        WriteZorListHeader(w, m_items.size());
    }

    // Iteration over the raw items (non-owning pointers).
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    [[nodiscard]] std::vector<std::unique_ptr<T>>& Raw() { return m_items; }
    [[nodiscard]] const std::vector<std::unique_ptr<T>>& Raw() const { return m_items; }

private:
    std::vector<std::unique_ptr<T>> m_items;
};
