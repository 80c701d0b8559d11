#pragma once
// The band song: the chord sheet the band arranger builds accompaniment
// from. A list of bars, each with four chord slots (one per beat) and the
// song-structure marks; the band clipboard holds copied bars.
//
// Sources: u_Chorddat.cpp (the classes), u_Chorddat_stream.cpp (the binary
// band song stream and the ".bsn" file reader and writer).
//
// Rule for callers: every insertion or deletion of bars is followed by
// TBandSong::Renumber, so that bar i of the list (from 1) has BarNumber i.
// Readers never trust the stream: counts and text lengths are checked
// against the data left, and a failed read leaves the caller's band song as
// it was (the file reader builds a fresh one).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;

// Bits of TBandBar::Marks.
namespace bandmark {
inline constexpr std::uint8_t Intro = 1, RepeatBegin = 2, PartStart = 4, FirstEnding = 8, Coda = 16;
}
// Bits of TBandBar::EndMarks.
namespace bandendmark {
inline constexpr std::uint8_t Fine = 1, RepeatEnd = 2, AlCoda = 4;
}

// One chord slot (a beat of a band bar).
class TChordData {
public:
    static constexpr int NameMax = 20;
    static constexpr int RootTextMax = 5;
    // Every style instrument on (bits 0 to 4).
    static constexpr std::uint16_t AllInstruments = 31;

    // Empty: kind 0, no texts, every instrument on, chord type 0.
    TChordData() = default;
    // A copy of every field; the texts cut to their stored lengths.
    [[nodiscard]] std::unique_ptr<TChordData> CreateCopy() const;
    // One slot record; the strategy tail by the band song entry of the
    // reader's object versions.
    [[nodiscard]] static std::unique_ptr<TChordData> CreateFromReader(TReader& r);
    // The slot record with the switches tail (the form of header version 4).
    void Write(TWriter& w) const;

    // The slot's beat role; stored, otherwise not interpreted.
    std::uint8_t Kind = 0;
    // The chord symbol as typed ("Am7"); empty: no chord change on the beat.
    std::string Name;
    // The transposed root spelling written by transposition.
    std::string RootText;
    // Bit i set: style instrument i + 1 plays in this bar.
    std::uint16_t InstrumentSwitches = AllInstruments;
    // Work byte of the part generator; never stored.
    std::uint8_t ChordType = 0;
};

// One band bar with its four chord slots.
class TBandBar {
public:
    // Four empty slots; slot kinds 1, 0, 1, 0 for meter kind 0 (4/4), 3, 3, 3,
    // 0 for meter kind 1 (3/4), all 0 otherwise; bar 1 carries the
    // part-start mark.
    TBandBar(int number, int meterKind);
    // Number, marks, end marks and deep copies of the slots; PartLetter 0.
    [[nodiscard]] std::unique_ptr<TBandBar> CreateCopy() const;
    [[nodiscard]] static std::unique_ptr<TBandBar> CreateFromReader(TReader& r);
    void Write(TWriter& w) const;
    // Slot 1 to 4 (a slot outside raises the project error): whether its
    // instrument switches are all on.
    [[nodiscard]] bool IsSlotDefault(int slot) const;
    // Slot 1 to 4 (checked).
    [[nodiscard]] TChordData& Slot(int slot) const;

    // Written by the arranger: 0 intro, 1 part A, 2 part B ...
    std::uint8_t PartLetter = 0;
    // 1-based position in the band song (TBandSong::Renumber).
    std::int16_t BarNumber = 0;
    std::uint8_t Marks = 0;    // bandmark bits
    std::uint8_t EndMarks = 0; // bandendmark bits
    // Chords[k - 1] is slot k, standing for beat k.
    std::array<std::unique_ptr<TChordData>, 4> Chords;

private:
    TBandBar() = default;
};

class TBandClip;

// The band song of a song: the bar list with its meter.
class TBandSong {
public:
    static constexpr int NewBarCount = 48;

    // 48 bars numbered 1 to 48 (bar 1 with the part-start mark).
    explicit TBandSong(int meterKind = 0);
    // The band song stream of files with header versions 1 and 2, and of
    // versions 3 and 4; both read one layout. A damaged stream raises
    // EReadError.
    [[nodiscard]] static std::unique_ptr<TBandSong> CreateFromReader(TReader& r);
    [[nodiscard]] static std::unique_ptr<TBandSong> CreateFromReaderV3(TReader& r);
    // The stream CreateFromReaderV3 reads.
    void Write(TWriter& w) const;

    // The bar with number n (1 to the bar count), else nullptr.
    [[nodiscard]] TBandBar* GetBar(int n) const;
    // Empties the clip, then appends copies of bars first to
    // first + count - 1 (first 1-based); a count below 1 copies nothing.
    // A range beyond the bars raises the project error.
    void CopyBarsToClip(int first, int count, TBandClip& clip) const;
    // BarNumber of every bar = its 1-based list position.
    void Renumber();

    std::array<std::uint8_t, 4> Reserved{};
    std::uint8_t MeterKind = 0; // 0 = 4/4, 1 = 3/4
    TZorList<TBandBar> Bars;

private:
    struct TEmpty {};
    explicit TBandSong(TEmpty) {}
    [[nodiscard]] static std::unique_ptr<TBandSong> readStream(TReader& r);
};

// The band clipboard: copied bars and the resolution they were copied at.
class TBandClip {
public:
    TBandClip() = default;
    // Frees the held bars; Count 0.
    void Clear();
    // Appends a copy; Count follows the list and Resolution takes the
    // current ticks per quarter note.
    void AddCopy(const TBandBar& bar);

    int Count = 0;
    // Ticks per quarter note when the bars were copied (a paste into a song
    // of another resolution is refused).
    int Resolution = 0;
    TZorList<TBandBar> Bars;
};

// Results of reading a band song file; the numbers are the loader's codes.
enum class TBandFileResult { Read = 0, UnknownVersion = 2, WrongKind = 3, Damaged = 4 };

// Reads a band song file (".bsn"): the document header, then the band song
// by the header's version (1 and 2, 3 and 4). The band song is replaced only
// when the result is Read; otherwise it stays as it was and error (when
// given) receives a message with the file's name.
// Writes a band song file: the document header (band song kind, version 4)
// and the band song stream, through a temporary file. A failed write raises
// EWriteError naming the file and leaves the old file as it was.
void WriteBandSongFile(const std::string& path, const TBandSong& band);

TBandFileResult ReadBandSongFile(const std::string& path, std::unique_ptr<TBandSong>& band,
                                 std::string* error = nullptr);
