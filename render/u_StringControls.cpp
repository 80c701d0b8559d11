#include "render/u_StringControls.h"

#include <array>
#include <limits>
#include <string_view>

namespace {

// Codes compared with the whole code text.
struct ExactCode {
    std::string_view Text;
    int Code;
};
constexpr std::array<ExactCode, 12> kExactCodes = {{
    {"&lt", scLeftTop},
    {"&ct", scCentreTop},
    {"&rt", scRightTop},
    {"&lrt", scLeftRightTop},
    {"&rlt", scRightLeftTop},
    {"&lb", scLeftBottom},
    {"&cb", scCentreBottom},
    {"&rb", scRightBottom},
    {"&lrb", scLeftRightBottom},
    {"&rlb", scRightLeftBottom},
    {"&fb", scBold},
    {"&fi", scItalic},
}};

// The code of a code text, 0 when it holds none.
int codeOf(std::string_view code)
{
    for (const ExactCode& e : kExactCodes)
        if (code == e.Text)
            return e.Code;
    int result = 0;
    if (code.find("&t") != std::string_view::npos)
        result = scText;
    else if (code.find("&my") != std::string_view::npos)
        result = scOffsetY;
    else if (code.find("&mx") != std::string_view::npos)
        result = scOffsetX;
    else if (code.find("&fs") != std::string_view::npos)
        result = scFontSize;
    if (code.find("&pn") != std::string_view::npos)
        result = scPageNumber;
    return result;
}

// The integer part of the number in a code's argument: the characters of a
// real number are kept, the decimals dropped, and a value beyond the 32-bit
// range held at its end. Never raises: the text is what a user typed.
std::int32_t numberValue(std::string_view argument)
{
    const std::string clean = CleanRealText(argument);
    const char separator = DecimalSeparator();
    std::int64_t v = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::size_t i = 0;
    const bool negative = !clean.empty() && clean[0] == '-';
    if (negative)
        ++i;
    for (; i < clean.size() && clean[i] != separator; ++i) {
        if (clean[i] < '0' || clean[i] > '9')
            break;
        if (v < limit)
            v = v * 10 + (clean[i] - '0');
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

} // namespace

// ------------------------------------------------ the list

void TStringCtrlList::AddText(const std::string& Text)
{
    auto item = std::make_unique<TStringCTRLObject>(scText);
    item->Text = Text;
    AddControl(std::move(item));
}

void TStringCtrlList::AddControl(std::unique_ptr<TStringCTRLObject> Item)
{
    if (!Item)
        return;
    if (Item->IsPosition()) {
        Add(std::move(Item));
        m_group = Count() - 1;
        m_subIndex = -1;
    } else if (TStringCTRLObject* group = CurrentGroup())
        group->SubItems.Add(std::move(Item));
    else
        Add(std::move(Item));
}

void TStringCtrlList::ResetIterator()
{
    m_group = -1;
    m_subIndex = -1;
}

bool TStringCtrlList::NextItem(TStringCTRLObject*& Item)
{
    Item = nullptr;
    if (Empty()) {
        ResetIterator();
        return false;
    }
    if (m_group < 0) {
        m_group = 0;
        m_subIndex = -1;
    } else {
        TStringCTRLObject* group = Items(m_group);
        if (m_subIndex + 1 < group->SubItems.Count()) {
            ++m_subIndex;
            Item = group->SubItems.Items(m_subIndex);
            return true;
        }
        m_subIndex = -1;
        m_group = m_group + 1 < Count() ? m_group + 1 : -1;
    }
    if (m_group >= 0)
        Item = Items(m_group);
    return m_group >= 0;
}

// ------------------------------------------------ parsing

void ParseStringControlCode(TStringCtrlList& List, const std::string& Text, std::size_t& Position)
{
    const std::size_t n = Text.size();
    if (Position >= n)
        return;
    // The code runs up to the next "&" that starts another code: one
    // followed by a blank is literal, and one among the last two characters
    // belongs to this code.
    std::size_t end = Position + 1;
    while (end < n && !(Text[end] == '&' && end + 2 < n && Text[end + 1] != ' '))
        ++end;
    const std::string code = Text.substr(Position, end - Position);
    // A code that runs to the end of the text takes the rest of it: nothing
    // after it is read again, so no piece of it turns up twice.
    Position = end - 1;

    const int c = codeOf(code);
    if (c == 0)
        return;
    auto item = std::make_unique<TStringCTRLObject>(c);
    switch (c) {
    case scFontSize:
    case scOffsetX:
    case scOffsetY:
    case scPageNumber: item->Value = numberValue(std::string_view(code).substr(std::min<std::size_t>(3, code.size()))); break;
    case scText: item->Text = code.substr(std::min<std::size_t>(2, code.size())); break;
    default: break;
    }
    List.AddControl(std::move(item));
}

bool ParseStringControls(const std::string& Text, std::unique_ptr<TStringCtrlList>& List)
{
    auto list = std::make_unique<TStringCtrlList>();
    if (Text.find('&') != std::string::npos) {
        // Plain text counts only in front of a code: what follows a code up
        // to the next one belongs to that code.
        std::string plain;
        const std::size_t n = Text.size();
        for (std::size_t i = 0; i < n; ++i) {
            const char ch = Text[i];
            if (ch != '&') {
                plain += ch;
                continue;
            }
            if (i + 1 >= n)
                continue;   // a closing "&" is dropped
            if (Text[i + 1] == ' ') {
                // "& " stands for a blank; the blank itself is read next.
                plain += ' ';
                continue;
            }
            if (!plain.empty()) {
                list->AddText(plain);
                plain.clear();
            }
            ParseStringControlCode(*list, Text, i);
        }
    }
    if (list->Empty()) {
        List.reset();
        return false;
    }
    list->ResetIterator();
    List = std::move(list);
    return true;
}

void MakeStringCtrlRec(const std::string& FontName, std::int32_t FontSize, std::uint8_t FontStyle,
                       TStringCtrlRec& Rec, std::int32_t OriginX, std::int32_t OriginY, std::int32_t ValueE,
                       std::uint8_t ValueF)
{
    Rec.FontName = FontName;
    Rec.FontSize = FontSize;
    Rec.FontStyle = FontStyle;
    Rec.ValueE = ValueE;
    Rec.ValueF = ValueF;
    Rec.OriginY = OriginY;
    Rec.OriginX = OriginX;
    Rec.Text.clear();
}
