#pragma once
// MIDI messages: TMidiMsg (one message with its flag word and optional
// attribute list), TMidiList (the messages of one tick), and the flat
// records TNoteMsg (a whole note) and TCtrlMsg (one controller value).
//
// A note is a note-on (kind 144) and the first note-off (kind 128) of the same
// key at a later tick in the same event list; channels are not compared.
// Status 16 is the tempo pseudo-status: the tempo in beats per minute sits in
// the flag word.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "model/u_NotenAttribute.h"
#include "model/u_TaktArt.h" // TickSentinel, the tick of "no tick" or "the end of the song"

class TReader;
class TWriter;

// The last tick a recording may reach.
inline constexpr std::int32_t LastRecordableTick = 1658879999;

// ---------------------------------------------------------------- TMidiMsg

class TMidiMsg {
public:
    // CreateEmpty: Status 0, both data bytes 255, no flags, no attributes.
    TMidiMsg() = default;
    // Create: a given attribute list is deep-copied.
    TMidiMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint16_t flags = 0,
             const TAttributeList* attributes = nullptr);
    // CreateCopy: deep, attribute list included.
    TMidiMsg(const TMidiMsg& other);
    TMidiMsg& operator=(const TMidiMsg& other);
    TMidiMsg(TMidiMsg&&) noexcept = default;
    TMidiMsg& operator=(TMidiMsg&&) noexcept = default;
    ~TMidiMsg() = default;

    [[nodiscard]] bool SameBytes(const TMidiMsg& other) const
    {
        return Status == other.Status && Data1 == other.Data1 && Data2 == other.Data2;
    }
    // Status 128 or more and both data bytes below 128.
    [[nodiscard]] bool IsValid() const { return Status >= 128 && Data1 < 128 && Data2 < 128; }
    // Bit n of the flag word equals state.
    [[nodiscard]] bool FlagBit(int n, bool state) const { return (((Flags >> n) & 1u) != 0) == state; }
    [[nodiscard]] std::uint16_t GetFlags() const { return Flags; }
    void SetFlags(std::uint16_t flags) { Flags = flags; }
    // 0-15 for channel messages, -1 below 128, Status - 224 for 240-255.
    [[nodiscard]] int GetChannel() const;

    TAttributeList& EnsureAttributes();
    [[nodiscard]] int GetVoice(std::int32_t part) const;
    void SetVoice(std::int32_t part, int voice, bool keepGroup);
    [[nodiscard]] int GetChgPress(std::int32_t part) const;
    void SetChgPress(std::int32_t part, int value);
    void SetArtik(std::int32_t part, int code);
    void SetTab(std::int32_t part, int value);

    // Binary record: tag 202, status, data 1, data 2, flag word, attribute
    // word (1 and the list, or 0). Reading follows the reader's loaded object
    // versions (older forms have no attribute word or an ignored word).
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static TMidiMsg CreateFromReader(TReader& r);
    // One line "<Msg=tick,status,d1,d2,flags/>", or a "<Msg>" block when
    // the message has attributes; ind is the full indent of the message.
    void WriteToText(TTextLines& lines, const std::string& ind, std::int32_t tick) const;
    // Reads the message that starts at lines[index] (a "<Msg=" line or a
    // "<Msg>" block, whose end line is left in index). The message starts as
    // status 144, data 60, 0, flags 0. A block without "</Msg>" raises
    // EReadError.
    static void ReadFromText(const TTextLines& lines, int& index, TMidiMsg& msg, std::int32_t& tick);

    std::uint8_t Status = 0;
    std::uint8_t Data1 = 255;
    std::uint8_t Data2 = 255;
    std::uint16_t Flags = 0;
    std::unique_ptr<TAttributeList> Attributes;
};

// The message kind: the status without channel bits; 128 for a note-on of
// velocity 0; controllers 0-31 give 32, 32-63 give 0, 64-94 give 64, from 95
// on the controller number; 240-255 the status itself.
[[nodiscard]] int GetMsgKind(const TMidiMsg& msg);
[[nodiscard]] int GetMsgKind(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

// ---------------------------------------------------------------- TMidiList

// The messages of one tick, ordered by data 1 descending, never two equal in
// status, data 1 and data 2 (InsertMsg keeps both rules; Add appends).
//
// Every message keeps its address for as long as it is in the list: inserts
// and deletes at the tick move only the list's order of pointers, never a
// message, so editors may hold message pointers across edits. One message
// lives inside the list object itself (most ticks hold a single message, and
// that keeps a stored note small); further ones are allocated on their own.
// Moving the whole list object moves that inner message.
class TMidiList {
    template <class M>
    class TIter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TMidiMsg;
        using difference_type = std::ptrdiff_t;
        using pointer = M*;
        using reference = M&;
        TIter() = default;
        explicit TIter(TMidiMsg* const* slot) : m_slot(slot) {}
        M& operator*() const { return **m_slot; }
        M* operator->() const { return *m_slot; }
        TIter& operator++()
        {
            ++m_slot;
            return *this;
        }
        TIter operator++(int)
        {
            TIter old = *this;
            ++m_slot;
            return old;
        }
        bool operator==(const TIter& other) const { return m_slot == other.m_slot; }

    private:
        TMidiMsg* const* m_slot = nullptr;
    };

public:
    using iterator = TIter<TMidiMsg>;
    using const_iterator = TIter<const TMidiMsg>;

    TMidiList() = default;
    TMidiList(const TMidiList& other); // CreateCopy: deep
    TMidiList& operator=(const TMidiList& other);
    TMidiList(TMidiList&& other) noexcept;
    TMidiList& operator=(TMidiList&& other) noexcept;
    ~TMidiList();

    [[nodiscard]] int Count() const { return static_cast<int>(m_count); }
    [[nodiscard]] bool Empty() const { return m_count == 0; }
    // Checked access.
    [[nodiscard]] TMidiMsg* Items(int index);
    [[nodiscard]] const TMidiMsg* Items(int index) const;
    [[nodiscard]] TMidiMsg* operator[](int index) { return Items(index); }
    [[nodiscard]] const TMidiMsg* operator[](int index) const { return Items(index); }
    iterator begin() { return iterator(slots()); }
    iterator end() { return iterator(slots() + m_count); }
    const_iterator begin() const { return const_iterator(slots()); }
    const_iterator end() const { return const_iterator(slots() + m_count); }

    TMidiMsg* Add(TMidiMsg msg);
    TMidiMsg* Insert(int index, TMidiMsg msg);
    void DeleteAndFree(int index);
    [[nodiscard]] TMidiMsg Extract(int index);
    void ClearAndFree();
    [[nodiscard]] int IndexOf(const TMidiMsg* msg) const;

    // Inserts by the order rule; a message equal in status, data 1 and data 2
    // already there keeps its place and the new one is dropped. Answers the
    // inserted message or nullptr.
    TMidiMsg* InsertMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint16_t flags,
                        const TAttributeList* attributes);
    // The same with a message handed over (its attribute list moves along).
    TMidiMsg* InsertMsg(TMidiMsg msg);
    // As InsertMsg, but after the messages of the same data 1: a tick read
    // back message by message comes back in its stored order, so a key's
    // note-off stays before the note-on that strikes the key again there.
    TMidiMsg* InsertStoredMsg(TMidiMsg msg);
    // 1 with the index of the first message matching every argument that is
    // not -1, else -1 (index 2147483647).
    int FindMsg(int status, int data1, int data2, int& index) const;
    [[nodiscard]] int IndexOfMsg(const TMidiMsg* msg) const { return IndexOf(msg); }
    // Back to the order rule after data 1 was changed in place: the places
    // are sorted by data 1 descending, equal data 1 keeping their order (a
    // key's note-off stays before its note-on). No message moves.
    void RestoreOrder();
    // After data 1 of the message at the index was changed in place: moves
    // its place to where InsertMsg (afterEqual false) or InsertStoredMsg
    // (true) would insert it; the message keeps its address. Answers the
    // new index.
    int Reposition(int index, bool afterEqual);
    // Moves the place at `from` to `to` (the places between shift by one);
    // no message moves.
    void MovePlace(int from, int to);

    // TZorList header, then the records.
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static TMidiList CreateFromReader(TReader& r);

private:
    // The message pointers in list order: the one inner pointer while the
    // list has no pointer block (m_cap 1), else the block.
    TMidiMsg** slots() { return m_cap <= 1 ? &m_one : m_block; }
    TMidiMsg* const* slots() const { return m_cap <= 1 ? &m_one : m_block; }
    // The address of the inner slot (compare only; a live message there is
    // reached through the pointer its construction answered).
    TMidiMsg* innerMsg() { return reinterpret_cast<TMidiMsg*>(m_inner); }
    [[nodiscard]] bool innerInUse() const;
    // A new message in the inner slot when free, else on the heap.
    TMidiMsg* placeMsg(TMidiMsg&& msg);
    void freeMsg(TMidiMsg* msg) noexcept;
    void reserveFor(std::uint32_t n);
    void destroyAll() noexcept;
    void takeFrom(TMidiList& other) noexcept;
    // Where a message goes by the order rule: after the messages of a higher
    // data 1 (and of the same one too with afterEqual); -1 when a message
    // equal in status, data 1 and data 2 is there.
    [[nodiscard]] int orderIndex(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, bool afterEqual) const;

    std::uint32_t m_count = 0;
    std::uint32_t m_cap = 1; // 1: no pointer block, the message (if any) is the inner one
    union {
        TMidiMsg* m_one = nullptr;
        TMidiMsg** m_block;
    };
    alignas(TMidiMsg) unsigned char m_inner[sizeof(TMidiMsg)];
};

// ---------------------------------------------------------------- TNoteMsg

class TNoteMsg {
public:
    TNoteMsg() = default;
    // Create: the attribute list is deep-copied.
    TNoteMsg(std::uint8_t key, std::uint8_t velocity, std::uint8_t release, std::int32_t start, std::int32_t second,
             std::uint16_t flags, const TAttributeList* attributes, std::int32_t extra = -1);
    TNoteMsg(const TNoteMsg& other); // CreateCopy
    TNoteMsg& operator=(const TNoteMsg& other);
    TNoteMsg(TNoteMsg&&) noexcept = default;
    TNoteMsg& operator=(TNoteMsg&&) noexcept = default;

    [[nodiscard]] int GetVoice(std::int32_t part) const { return Attributes ? Attributes->GetVoice(part) : 0; }
    // The bow start (start true) or bow end of exactly that score part.
    [[nodiscard]] TBogenAttribut* FindBow(std::int32_t part, bool start) const;
    void DeleteBow(std::int32_t part, bool start);

    std::uint8_t Key = 0;
    std::uint8_t Velocity = 0;
    std::uint8_t Release = 0;
    std::int32_t Start = 0;
    // The length in ticks or the absolute tick of the note-off, as each
    // producing operation says.
    std::int32_t Second = 0;
    std::unique_ptr<TAttributeList> Attributes;
    std::uint16_t Flags = 0;
    std::int32_t Extra = -1;
};

using TNoteMsgList = TZorList<TNoteMsg>;

// ---------------------------------------------------------------- TCtrlMsg

class TCtrlMsg {
public:
    TCtrlMsg() = default; // CreateEmpty
    TCtrlMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint8_t spare1, std::uint8_t spare2,
             std::int32_t tick, std::uint8_t mode)
        : Status(status), Data1(data1), Data2(data2), Spare1(spare1), Spare2(spare2), Tick(tick), Mode(mode)
    {
    }

    std::uint8_t Status = 255, Data1 = 255, Data2 = 255, Spare1 = 255, Spare2 = 255;
    std::int32_t Tick = 0;
    std::uint8_t Mode = 0;
};

// Track type of a track header line: the number after " TrackType=", 1-4,
// anything else gives 2.
[[nodiscard]] int ReadTrackType(const std::string& line);
// 1-4 as "1" to "4", anything else "0".
[[nodiscard]] std::string TrackTypeText(int type);
