#pragma once
// The channel tables of a Yamaha style file ("CASM" chunk): TCtab_Data (one
// table of one section), TCASM_CtabList (the song's flat list of tables),
// TCSEG_Data (one group written as a "CSEG" chunk) and TCASM_CSEGList (the
// groups of one "CASM" chunk), with the writer that turns the flat list into
// grouped chunks.
//
// A table keeps its bytes in file order: 20 bytes common to both kinds
// (source channel, 8-character name, destination channel, editable, note
// mute 2, chord mute 5, chord root, chord type), then the rule bytes: 6 for
// a "Ctab", 27 for a "Ctb2". Only the rule bytes of the table's kind count.
// All chunk sizes are 32-bit big-endian.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Zor_Lib/Zor_tool.h"

class TZorStream;

inline constexpr int CtabCommonBytes = 20;
inline constexpr int CtabRuleBytes = 6;   // "Ctab"
inline constexpr int Ctb2RuleBytes = 27;  // "Ctb2"
inline constexpr int CtabBodySize = 27;   // written body of a "Ctab"
inline constexpr int Ctb2BodySize = 47;   // written body of a "Ctb2"
inline constexpr std::uint8_t UnknownSection = 15;

// The index 0-14 of a section name (exact, case-sensitive); 15 when absent.
[[nodiscard]] std::uint8_t SectionIndexOf(std::string_view name);

class TCtab_Data {
public:
    TCtab_Data() = default;
    [[nodiscard]] static std::unique_ptr<TCtab_Data> CreateCopy(const TCtab_Data& source);

    [[nodiscard]] std::uint8_t SourceChannel() const { return Bytes[0]; }
    [[nodiscard]] std::string Name() const;
    [[nodiscard]] std::uint8_t DestinationChannel() const { return Bytes[9]; }
    // The body size written for the table's kind.
    [[nodiscard]] int BodySize() const { return Kind == 1 ? Ctb2BodySize : CtabBodySize; }
    // The table chunk: id by kind, body size, body (its last byte 0).
    void WriteChunk(TZorStream& s) const;

    std::array<std::uint8_t, CtabCommonBytes + Ctb2RuleBytes> Bytes{};
    std::uint8_t Section = UnknownSection;
    std::uint8_t Cntt = 0;
    std::uint8_t Kind = 0; // 0 "Ctab", 1 "Ctb2"
};

// Equal kind, common bytes, Cntt and rule bytes; the section is not
// compared. (A table of the other kind never counts as equal: merging it
// would lose its own rule bytes.)
[[nodiscard]] bool CtabEqual(const TCtab_Data& a, const TCtab_Data& b);

class TCASM_CtabList : public TZorList<TCtab_Data> {
public:
    // A deep copy with the same kind mark; without a source an empty list.
    [[nodiscard]] static std::unique_ptr<TCASM_CtabList> CreateCopy(const TCASM_CtabList* source);
    void WriteAll(TZorStream& s) const;
    // Notes a table of a kind read: the first sets the mark, another kind
    // makes it mixed.
    void NoteKind(std::uint8_t kind) { Kind = (Kind == 127 || Kind == kind) ? kind : 255; }
    // 127 none yet, 0 all "Ctab", 1 all "Ctb2", 255 mixed.
    std::uint8_t Kind = 127;
};

// One group: its tables (not owned) and its section names.
class TCSEG_Data {
public:
    TCSEG_Data() = default;
    [[nodiscard]] bool HasEqualCtab(const TCtab_Data& table) const;
    std::int32_t Size = 0;
    std::uint8_t Section = UnknownSection;
    std::vector<TCtab_Data*> Tables;
    std::string Names;
};

class TCASM_CSEGList : public TZorList<TCSEG_Data> {
public:
    // Into the group of the table's section; a new group carries that
    // section's name.
    void AddCtab(TCtab_Data* table);
    // Groups of equal tables become one, their names joined by ",".
    void MergeEqual();
    // Each group's size and the total (checked 32-bit arithmetic).
    void ComputeSizes();
    void WriteChunks(TZorStream& s) const;
    std::int32_t Total = 0;
};

// The whole "CASM" chunk for a list of tables (nothing for an empty list);
// the tables stay the caller's.
void WriteCasmChunk(const TCASM_CtabList& tables, TZorStream& s);
