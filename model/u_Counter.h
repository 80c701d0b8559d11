#pragma once
// Timed events: TCounter (an event with a tick and a kind code) and the
// events of this unit: TMidiCounter (the messages of one tick in a MIDI event
// list), TMetaStrCounter (a MIDI meta event), TSysexMsg and TSysexCounter.
// Text events and score symbol events derive from TCounter elsewhere.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/u_MidiMsg.h"

class TReader;
class TWriter;

class TCounter {
public:
    explicit TCounter(std::int32_t tick = 0) : Tick(tick) {}
    virtual ~TCounter() = default;
    TCounter(const TCounter&) = default;
    TCounter& operator=(const TCounter&) = default;
    // The kind code of the event (32 for MIDI, meta and SysEx events).
    [[nodiscard]] virtual int GetKind() const = 0;

    std::int32_t Tick = 0;
};

// ---------------------------------------------------------------- TMidiCounter

class TMidiCounter final : public TCounter {
public:
    // CreateAt: an empty message list.
    explicit TMidiCounter(std::int32_t tick = 0) : TCounter(tick) {}
    // Create: one new message (attributes deep-copied).
    TMidiCounter(std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                 std::uint16_t flags = 0, const TAttributeList* attributes = nullptr);
    TMidiCounter(const TMidiCounter&) = default; // CreateCopy: deep
    TMidiCounter& operator=(const TMidiCounter&) = default;
    int GetKind() const override { return 32; }

    // Tag 205, tick, then the message list.
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TMidiCounter> CreateFromReader(TReader& r);
    // Every message as a line or block with this tick; ind is the messages'
    // own indent.
    void WriteToText(TTextLines& lines, const std::string& ind) const;

    // Entries are allocated from a shared pool of equal-sized blocks: an
    // event list holds one entry per tick, and a general-purpose allocator's
    // per-block overhead would nearly double the memory of a stored note.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    TMidiList Messages;
};

// ---------------------------------------------------------------- TMetaStrCounter

class TMetaStrCounter : public TCounter {
public:
    // TCounter.Create: an empty meta event of type 0.
    explicit TMetaStrCounter(std::int32_t tick = 0) : TCounter(tick) {}
    // Create: copies length bytes (none when length is 0 or less).
    TMetaStrCounter(std::int32_t tick, std::int32_t length, const std::uint8_t* bytes, std::uint8_t type);
    TMetaStrCounter(const TMetaStrCounter&) = default; // CreateCopy
    int GetKind() const override { return 32; }

    [[nodiscard]] std::int32_t Length() const { return static_cast<std::int32_t>(Data.size()); }
    void SetData(const std::uint8_t* bytes, std::int32_t length);
    // Equal lengths and bytes (tick and type are not compared).
    [[nodiscard]] bool SameData(const TMetaStrCounter& other) const { return Data == other.Data; }
    // The bytes as text (Windows-1252 bytes, UTF-8 in memory).
    [[nodiscard]] std::string GetText() const;
    // Stores the text as bytes: up to 255 whole, a longer one cut to 253.
    void SetText(const std::string& text);
    // The text before the first "@", or the whole text.
    [[nodiscard]] std::string GetPlainText() const;

    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TMetaStrCounter> CreateFromReader(TReader& r);
    void WriteToText(TTextLines& lines, const std::string& ind) const;
    // Called on the "<MetaMsg>" line; reads up to the end marker and leaves
    // index there. The data is read whole, whatever its length. A missing
    // end marker raises EReadError.
    void ReadFromText(const TTextLines& lines, int& index, const std::string& endMarker = "</MetaMsg>");

    std::vector<std::uint8_t> Data;
    std::uint8_t Type = 0;
};

// ---------------------------------------------------------------- TSysexMsg

class TSysexMsg {
public:
    TSysexMsg(); // CreateEmpty: one byte held
    TSysexMsg(const std::uint8_t* bytes, std::uint16_t size); // Create
    // CreateFromBody: the bytes that follow a 240 in a Standard MIDI File.
    [[nodiscard]] static std::unique_ptr<TSysexMsg> CreateFromBody(const std::uint8_t* bytes, std::size_t n);

    // The position of the first 247 plus one; Size when there is none.
    [[nodiscard]] std::uint16_t CalcLength() const;
    // Compares positions 0 to m - 2, m the smaller Length.
    [[nodiscard]] bool SameMsg(const TSysexMsg& other) const;
    // "F0 43 10 F7": "F0 ", the bytes after the first up to the first 247,
    // each as two upper-case hex digits and a blank, then "F7".
    [[nodiscard]] std::string ToText() const;
    // Replaces the bytes by those SysExTextToBytes makes of a hex text (240
    // added in front and 247 at the end when missing); a text beyond 65535
    // bytes raises ZorError and changes nothing.
    void SetFromText(const std::string& hex);
    // Hex groups of the text form: byte i from the three characters at 3i.
    void SetFromHexGroups(const std::string& value);
    // 240, Length - 1, the bytes after the first; answers the bytes written.
    [[nodiscard]] int ToSendBuffer(std::uint8_t* buffer, int capacity) const;

    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TSysexMsg> CreateFromReader(TReader& r);
    // The line ind + " data='F0 .. F7'", only when Length is not 0.
    void WriteToText(TTextLines& lines, const std::string& ind) const;

    [[nodiscard]] std::uint16_t Size() const { return static_cast<std::uint16_t>(Data.size()); }

    std::vector<std::uint8_t> Data;
    std::uint16_t Length = 1;
};

// ---------------------------------------------------------------- TSysexCounter

class TSysexCounter : public TCounter {
public:
    TSysexCounter() : Message(std::make_unique<TSysexMsg>()) {} // CreateEmpty
    TSysexCounter(std::int32_t tick, std::unique_ptr<TSysexMsg> message); // takes ownership
    TSysexCounter(const TSysexCounter& other);                            // CreateCopy: deep
    int GetKind() const override { return 32; }

    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TSysexCounter> CreateFromReader(TReader& r);
    void WriteToText(TTextLines& lines, const std::string& ind) const;
    void ReadFromText(const TTextLines& lines, int& index, const std::string& endMarker = "</SysexMsg>");

    std::unique_ptr<TSysexMsg> Message;
};
