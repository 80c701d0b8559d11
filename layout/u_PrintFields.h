#pragma once
// Printed-bar fields of a score layout: the stretches of song bars that are
// printed, in printed order. The notation view walks them to find the song
// bar that comes next on the page; song edits (bars inserted, deleted,
// excluded from print) adjust them.
//
// Bars are counted from 0 unless an operation says otherwise. Fields are
// kept in ascending BarStart; RelStartBar (the printed index of a field's
// first bar) is only right after Renumber. All arithmetic is checked: an
// overflow raises zor::ZorError.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;

class TPrintFieldObject {
public:
    TPrintFieldObject(std::int32_t barStart, std::int32_t barNum) : BarStart(barStart), BarNum(barNum) {}
    [[nodiscard]] static std::unique_ptr<TPrintFieldObject> CreateCopy(const TPrintFieldObject& source)
    {
        return std::make_unique<TPrintFieldObject>(source);
    }
    // Tag 259 and three integers of the stream's width; a negative start or
    // count raises EReadError.
    [[nodiscard]] static std::unique_ptr<TPrintFieldObject> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const;
    void WriteToWriter(TWriter& w) const { WriteToStream(w); }
    // The key lines after index up to "</FieldObj>" (index left there).
    void ReadFromText(const std::vector<std::string>& lines, int& index);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;

    [[nodiscard]] std::int32_t End() const; // BarStart + BarNum

    std::int32_t RelStartBar = 0;
    std::int32_t BarStart = 0;
    std::int32_t BarNum = 0;
};

class TFieldCollection : public TZorList<TPrintFieldObject> {
public:
    TFieldCollection() = default;
    [[nodiscard]] static std::unique_ptr<TFieldCollection> CreateCopy(const TFieldCollection& source);

    // Song bar of printed index p (through the last field with
    // RelStartBar <= p); -1 when none. The field's end is not checked.
    [[nodiscard]] std::int32_t PrintBarToBar(std::int32_t p) const;
    // Printed index of song bar b (through the last field with BarStart <= b).
    [[nodiscard]] std::int32_t BarToPrintBar(std::int32_t b) const;
    // Printed bar n, counted from 1, opens a field that holds bars.
    [[nodiscard]] bool IsFieldStart(std::int32_t n) const;
    void Renumber();
    void SetSingleRange(std::int32_t start, std::int32_t count);
    // Song bars left out before printed bar n (counted from 1).
    [[nodiscard]] std::int32_t GetGapBefore(std::int32_t n) const;
    // bar (counted from 1) becomes bar - 2; prev steps back from there to a
    // song bar some field holds (-1 when none); true when bars were skipped.
    bool FindPreviousPrintedBar(std::int32_t& prev, std::int32_t& bar) const;
    void InsertBars(std::int32_t a, std::int32_t b);
    void DeleteBars(std::int32_t a, std::int32_t b);
    void MergeRange(std::int32_t a, std::int32_t b);
    void ExcludeBars(std::int32_t a, std::int32_t b);
    [[nodiscard]] std::int32_t GetStartBar() const;
    [[nodiscard]] std::int32_t GetEndBar() const;
    [[nodiscard]] std::int32_t GetRelEndBar() const;
    [[nodiscard]] std::int32_t GetPrintedBarCount() const;

    // The field holding printed index i / song bar b, or nullptr.
    [[nodiscard]] TPrintFieldObject* FieldOfPrintIndex(std::int32_t i) const;
    [[nodiscard]] TPrintFieldObject* FieldOfBar(std::int32_t b) const;

    [[nodiscard]] static std::unique_ptr<TFieldCollection> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const;
    // Every "<FieldObj>" block after index up to the line holding the end tag
    // (index left there); on an error the collection stays as it was.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
};
