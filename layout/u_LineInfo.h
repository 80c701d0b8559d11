#pragma once
// Stored system layouts: the user's manual changes to the systems of a score
// layout, which survive every new layout pass. One TLineInfoObject per
// system (counted over all pages in page order) with one
// TSingleLineInfoObject per print track in staff order.
//
// Distances are changes in page units that the staff layout adds to the
// print track's own distances. A staff index beyond a system's list gives
// zero changes; edits skip systems that are too short.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;

// The five distance changes of one staff, in this order.
struct TStaffDistances {
    std::int32_t First = 0, Second = 0, Next = 0, Text = 0, Chord = 0;
    friend bool operator==(const TStaffDistances&, const TStaffDistances&) = default;
};

class TSingleLineInfoObject {
public:
    explicit TSingleLineInfoObject(std::int32_t track = 0) : Tck(track) {}
    [[nodiscard]] static std::unique_ptr<TSingleLineInfoObject> CreateCopy(const TSingleLineInfoObject& source)
    {
        return std::make_unique<TSingleLineInfoObject>(source);
    }
    // Accumulated height = base + yFirst + ySec + yNext (checked).
    void UpdateHeight(std::int32_t base);
    [[nodiscard]] std::int32_t Height() const { return m_height; }
    // Visible and no distance change: written as one line.
    [[nodiscard]] bool IsShort() const;

    // Tag 441, the visible byte and six 4-byte integers whatever the stream.
    [[nodiscard]] static std::unique_ptr<TSingleLineInfoObject> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const;
    void WriteToWriter(TWriter& w) const { WriteToStream(w); }
    // On a " <Single=" line (isShort) the track is the number before the next
    // "/"; on a " <Single>" line the keys of the lines up to " </Single>"
    // (index left there) or up to the end tag.
    void ReadFromText(const std::vector<std::string>& lines, int& index, bool isShort, const std::string& endTag);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;

    bool Visible = true;
    std::int32_t Tck = 0;
    std::int32_t yFirst = 0;
    std::int32_t ySec = 0;
    std::int32_t yNext = 0;
    std::int32_t yChord = 0;
    std::int32_t yText = 0;

private:
    std::int32_t m_height = 0;
};

class TSingleLineInfoList : public TZorList<TSingleLineInfoObject> {
public:
    [[nodiscard]] static std::unique_ptr<TSingleLineInfoList> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const { WriteItems(w); }
    // From the line at index up to the line holding the end tag; index is
    // left on the line before it.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
};

class TLineInfoObject {
public:
    TLineInfoObject() = default;
    [[nodiscard]] static std::unique_ptr<TLineInfoObject> CreateCopy(const TLineInfoObject& source);

    // Sum of yFirst + ySec + yNext over the staffs (checked).
    [[nodiscard]] std::int32_t TotalHeight() const;
    // The changes of staff i; all 0 beyond the list.
    void GetStaffDistances(int i, TStaffDistances& d) const;
    static void ClearStaffDistances(TStaffDistances& d) { d = TStaffDistances(); }

    // Tag 440, xLeft, xRight, the staff list, then Locked and BarDif unless
    // the stream's object version of stored system layouts is 0.
    [[nodiscard]] static std::unique_ptr<TLineInfoObject> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const;
    void WriteToWriter(TWriter& w) const { WriteToStream(w); }
    // The lines after index up to "</LineObj>" (index left there).
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag = "</LineObj>");
    void WriteToText(std::vector<std::string>& lines, const std::string& indent, int index) const;

    std::int32_t xLeft = 0;
    std::int32_t xRight = 0;
    TSingleLineInfoList Staffs;
    std::int32_t Locked = 0;
    std::int32_t BarDif = 0;
    std::int32_t Extra = 0; // copied with the entry, never stored
};

class TLineInfoList : public TZorList<TLineInfoObject> {
public:
    [[nodiscard]] static std::unique_ptr<TLineInfoList> CreateCopy(const TLineInfoList& source);
    void AddStaff(std::int32_t track);
    void DeleteStaff(int i);
    void MoveStaff(int from, int to);

    [[nodiscard]] static std::unique_ptr<TLineInfoList> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const { WriteItems(w); }
    // The lines after index up to the line holding the end tag ("</LineList>",
    // index left there); every "<LineObj=" line starts the next entry. On an
    // error the list stays as it was.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
};
