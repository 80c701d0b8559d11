#pragma once
// TWave: an entry of a wave family (kind 6) of an output device: a sample
// file and the key it sounds on. The binary library reader creates wave
// entries from the stream and the family creates one for a new entry;
// the library writers never write them (a wave family is stored empty).
//
// Binary record (read only): record tag word (not checked), the name and
// the file name as versioned strings, the 18-byte wave format (the Windows
// WAVEFORMATEX layout) in streams of the new field widths or 16 bytes of an
// older format that are skipped, data size (4), key (1), loop start, loop
// end and the two playback values (4 each), 4 bytes that are skipped.
//
// Nothing opens the sample file or plays it; the buffer and the open flag
// only keep the entry's life cycle (free the buffer, close, destroy).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/u_Instrument.h"

class TWave : public TInstrObj {
public:
    static constexpr std::size_t FormatSize = 18, OldFormatSize = 16;
    static constexpr std::int32_t DefaultBlockSize = 2048, DefaultPlayValue = 65536;

    // A new entry: file "???.wav", format zero, loop 0, both values 65536.
    TWave(std::string name, std::uint8_t key) : Name(std::move(name)), KeyNr(key) {}
    TWave(const TWave& other);
    ~TWave() override;
    [[nodiscard]] static std::unique_ptr<TWave> CreateFromReader(TReader& r);

    const std::string& EntryName() const override { return Name; }
    void SetEntryName(const std::string& name) override { Name = name; }
    std::unique_ptr<TInstrObj> CreateCopyObj() const override { return std::make_unique<TWave>(*this); }
    int EntryKey() const override { return KeyNr; }

    // Releases the sample buffer when present.
    void FreeBuffer();
    // Closes the sample file when open.
    void Close();
    [[nodiscard]] bool HasBuffer() const { return !m_buffer.empty(); }

    std::string Name;
    std::uint8_t KeyNr = 0;
    std::string FileName = "???.wav";
    std::array<std::uint8_t, FormatSize> Format{};
    std::int32_t LoopStart = 0;
    std::int32_t LoopEnd = 0;
    std::int32_t PlayValue1 = DefaultPlayValue;
    std::int32_t PlayValue2 = DefaultPlayValue;
    std::int32_t DataSize = 0;
    std::int32_t BlockSize = DefaultBlockSize;

private:
    std::vector<std::uint8_t> m_buffer;
    bool m_open = false;
};
