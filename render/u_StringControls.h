#pragma once
// Unit u_StringControls: the placeholder codes of the header and footer
// texts that a score prints on its pages. A "&" starts a code: a position
// group (&lt &ct &rt &lrt &rlt, &lb &cb &rb &lrb &rlb), a format inside the
// group (&fs size, &fb bold, &fi italic, &mx and &my offsets), the page
// number (&pn) or a literal text (&t). ParseStringControls turns a text into
// a list of groups with their format and text items; the page drawing walks
// it with NextItem. A text without "&" gives no list and is drawn plainly.
// Qt-free.
//
// Number codes never raise on what a user typed: a value with decimals
// ("&fs10.5") keeps its integer part, and one beyond the 32-bit range is
// held at the range's end.

#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"

// Codes of the items.
inline constexpr int scLeftTop = 1, scCentreTop = 2, scRightTop = 3, scLeftRightTop = 4, scRightLeftTop = 5,
                     scLeftBottom = 6, scCentreBottom = 7, scRightBottom = 8, scLeftRightBottom = 9,
                     scRightLeftBottom = 10, scFontSize = 11, scBold = 12, scItalic = 13, scOffsetX = 14,
                     scOffsetY = 15, scPageNumber = 16, scText = 17;

class TStringCTRLObject {
public:
    explicit TStringCTRLObject(int Code) : Code(Code) {}

    int Code = 0;                             // 1 to 17
    TZorList<TStringCTRLObject> SubItems;     // the items of a position group, owned
    std::string Text;                         // code 17 only
    std::int32_t Value = 0;                   // codes 11, 14, 15, 16; 0 when none

    // Codes 1 to 10 open a group.
    [[nodiscard]] bool IsPosition() const { return Code >= scLeftTop && Code <= scRightLeftBottom; }
};

class TStringCtrlList : public TZorList<TStringCTRLObject> {
public:
    TStringCtrlList() = default;

    // Adds a code-17 item with the text to the current group, or to the list
    // when there is no group.
    void AddText(const std::string& Text);
    // Adds a parsed item: a position item to the list, where it becomes the
    // current group; any other to the current group, or to the list when
    // there is no group yet.
    void AddControl(std::unique_ptr<TStringCTRLObject> Item);

    // Walks every top-level item and, after each, its sub-items: true with
    // the next item, false (item none) after the last one; the call after
    // that starts again at the first item.
    bool NextItem(TStringCTRLObject*& Item);
    // No current group: the next NextItem returns the first item.
    void ResetIterator();

    [[nodiscard]] TStringCTRLObject* CurrentGroup() const { return m_group < 0 ? nullptr : Items(m_group); }
    // -1 while the iterator stands on the group itself.
    [[nodiscard]] int SubItemIndex() const { return m_subIndex; }

private:
    int m_group = -1;      // index of the current group in the list, -1 none
    int m_subIndex = -1;
};

// A new list from the text: true with the list when it holds items;
// otherwise false and the list none.
bool ParseStringControls(const std::string& Text, std::unique_ptr<TStringCtrlList>& List);
// Reads the code that starts at the "&" at Position and adds its item (a
// text without a known code adds nothing). Position is left on the code's
// last character, so the caller's walk continues after it.
void ParseStringControlCode(TStringCtrlList& List, const std::string& Text, std::size_t& Position);

// The starting record of the page drawing's placeholder walk.
struct TStringCtrlRec {
    std::string FontName;
    std::int32_t FontSize = 0;
    std::uint8_t FontStyle = 0;
    std::int32_t ValueE = 0;      // the page drawing passes 0
    std::int32_t ValueF = 0;      // the page drawing passes 1
    std::int32_t OriginY = 0;
    std::int32_t OriginX = 0;
    std::string Text;             // empty
};

// Fills the record: font name, size and style, then E, F, the text origin's
// y and x, and an empty text.
void MakeStringCtrlRec(const std::string& FontName, std::int32_t FontSize, std::uint8_t FontStyle,
                       TStringCtrlRec& Rec, std::int32_t OriginX, std::int32_t OriginY, std::int32_t ValueE,
                       std::uint8_t ValueF);
