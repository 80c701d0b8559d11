// The one-line form of a macro: "name@[m;mw=20;mh=20;<l;x=0;y=0;x=5;y=5;>]".
// Text events of the main program hold it, and the editor puts it on the
// clipboard. Fields are "key=value;" without blanks; defaults are not
// written. The form has no escape: a ";" inside a caption or font name ends
// its field early, so the editor refuses such texts when they are entered.
//
// The readers come from song files and the clipboard and must end on any
// text: every step consumes at least one character or stops.

#include "glyphmill/u_GraficLibrary.h"

#include <algorithm>

using namespace macrotext;

namespace {

// Turns a macro into one line of text and back. The writer puts the name, this marker and the head
// fields first, then lets each element append itself to the same string. The reader cuts fields
// off a shrinking rest and hands that rest by reference to one new element after another, each
// removing what it has read. Keys and tags are compared in upper case, the marker as it stands. A
// number that cannot be read leaves its member unchanged.
constexpr const char* kMarker = "@[m;";


// Cuts the text up to the first ";" (without it) off the front of the rest.
// Without a ";" the whole rest is the field, so the reader always advances.
std::string cutField(std::string& rest)
{
    // "x=0;y=5;" returns "x=0" and leaves "y=5;". A leading ";" gives an empty field and still
    // removes one character.
    std::size_t p = rest.find(';');
    std::string field;
    if (p == std::string::npos) {
        field = std::move(rest);
        rest.clear();
    } else {
        field = rest.substr(0, p);
        rest.erase(0, p + 1);
    }
    return field;
}

bool flagValue(const std::string& value)
{
    return value == "1" || AsciiUpperCase(value) == "TRUE";
}


void appendPoint(std::string& text, const TMacroPoint& p)
{
    text += "x=" + std::to_string(p.x) + ";y=" + std::to_string(p.y) + ";";
}

} // namespace

// Appends to the text and leaves what is already there alone. An element of kind None or above Bow
// appends nothing, while the library file keeps a place for it.
void TGraficItem::ToCompactText(std::string& text) const
{
    // Indexed by Kind, so the order must match the gk values. The reader's table starts at Text
    // and adds 1 to the index.
    static constexpr const char* tags[] = {"", "<t;", "<l;", "<p;", "<r;", "<f;", "<c;", "<b;"};
    if (Kind == gk::None || Kind > gk::Bow)
        return;
    text += tags[Kind];
    const int count = std::min(std::max(PointCount, 0), MacroMaxPoints);
    auto lineAttrs = [&] {
        if (LineWidth != 1)
            text += "lw=" + std::to_string(LineWidth) + ";";
        if (LineWidth != 0 && Color != 0)
            text += "lc=" + ColorToText(Color) + ";";
    };
    auto brush = [&] {
        // A bc= field tells two things: the colour, and by being there that the brush is solid,
        // since the reader then sets BrushClear to 0. A clear brush writes nothing; a form under
        // Tessil writes the field even for colour 0.
        const bool always = Kind == gk::Form && GetMacroProgram() == TMacroProgram::Tessil;
        if (BrushClear == 0 && (BrushColor != 0 || always))
            text += "bc=" + ColorToText(BrushColor) + ";";
    };
    switch (Kind) {
    case gk::Text:
        appendPoint(text, Points[0]);
        text += "ca=" + Caption + ";fn=" + FontName + ";fh=" + std::to_string(FontSize) + ";";
        if (Color != 0)
            text += "fc=" + ColorToText(Color) + ";";
        if (FontStyle != 0) {
            text += "fs=";
            if (FontStyle & 1)
                text += 'b';
            if (FontStyle & 2)
                text += 'i';
            text += ';';
        }
        break;
    case gk::Line:
        appendPoint(text, Points[0]);
        appendPoint(text, Points[1]);
        lineAttrs();
        break;
    case gk::Polyline:
        for (int i = 0; i < count; ++i)
            appendPoint(text, Points[static_cast<std::size_t>(i)]);
        lineAttrs();
        break;
    case gk::Rect:
    case gk::Circle:
        appendPoint(text, Points[0]);
        appendPoint(text, Points[1]);
        lineAttrs();
        brush();
        break;
    case gk::Form:
        for (int i = 0; i < count; ++i)
            appendPoint(text, Points[static_cast<std::size_t>(i)]);
        lineAttrs();
        brush();
        break;
    case gk::Bow:
        appendPoint(text, Points[0]);
        appendPoint(text, Points[1]);
        appendPoint(text, Points[2]);
        lineAttrs();
        break;
    default:
        break;
    }
    text += '>';
}

// Reads one element off the front of rest, its closing ">" included, so the caller goes on right
// behind it. Whatever the text leaves out keeps the value the object had.
void TGraficItem::CreateFromCompactText(std::string& rest)
{
    static constexpr const char* tags[] = {"<T;", "<L;", "<P;", "<R;", "<F;", "<C;", "<B;"};
    while (!rest.empty()) {
        // Tested only where a field would start, so "ca=a>b;" gives the caption "a>b".
        if (rest[0] == '>') {
            rest.erase(0, 1);
            return;
        }
        // A single character that is not ">" cannot hold a field: the element
        // ends here without its ">".
        if (rest.size() < 2)
            return;
        // A known tag met before the closing ">" changes the kind of the same object; points and
        // fields read so far stay.
        if (rest[0] == '<') {
            const std::string head = AsciiUpperCase(rest.substr(0, 3));
            bool known = false;
            for (std::uint8_t k = 0; k < 7; ++k)
                if (head == tags[k]) {
                    Kind = static_cast<std::uint8_t>(k + 1);
                    known = true;
                    break;
                }
            if (!known) {
                Kind = gk::None;
                // Emptying the rest also ends the loop of the macro reader, so nothing after an
                // unknown tag is read.
                rest.clear();
                return;
            }
            rest.erase(0, 3);
            continue;
        }
        const std::string field = cutField(rest);
        if (field.empty())
            continue;
        const std::string up = AsciiUpperCase(field);
        const std::string value = AfterEquals(field);
        std::int32_t v = 0;
        if (Kind == gk::Text) {
            if (up.starts_with("X=")) {
                if (ReadInt(value, v))
                    Points[0].x = v;
            } else if (up.starts_with("Y=")) {
                if (ReadInt(value, v))
                    Points[0].y = v;
            } else if (up.starts_with("CA=")) {
                Caption = value;
            } else if (up.starts_with("FN=")) {
                FontName = value;
            } else if (up.starts_with("FH=")) {
                if (ReadInt(value, v))
                    FontSize = v;
            } else if (up.starts_with("FC=")) {
                (void)TextToColor(value, Color);
            } else if (up.starts_with("FS=")) {
                const std::string s = AsciiUpperCase(value);
                FontStyle = s == "B" ? 1 : s == "I" ? 2 : s == "BI" ? 3 : 0;
            }
            continue;
        }
        if (Kind < gk::Line || Kind > gk::Bow)
            continue;
        if (up.starts_with("X=")) {
            if (ReadInt(value, v))
                storeX(v);
        } else if (up.starts_with("Y=")) {
            if (ReadInt(value, v))
                storeY(v);
        } else if (up.starts_with("LW=")) {
            if (ReadInt(value, v))
                LineWidth = v;
        } else if (up.starts_with("LC=")) {
            (void)TextToColor(value, Color);
        } else if (up.starts_with("LE=")) {
            LineEnd = value;
        } else if (up.starts_with("LS=")) {
            LineStyle = value;
        } else if (Kind == gk::Rect || Kind == gk::Form || Kind == gk::Circle) {
            // Fields act in the order they come: "bs=clear" after a readable bc= ends clear,
            // before it ends solid.
            if (up.starts_with("BC=")) {
                if (TextToColor(value, BrushColor))
                    BrushClear = 0;
            } else if (up.starts_with("BS=")) {
                BrushClear = AsciiUpperCase(value) == "SOLID" ? 0 : 1;
            }
        }
    }
}

std::string TMacroObject::ToCompactText() const
{
    // Head fields must precede the elements, because the reader takes none after the first
    // element. A skipped field is not restored on reading, so each value tested below has to be
    // the one a new macro starts with.
    std::string text = Name + kMarker + "mw=" + std::to_string(Width) + ";mh=" + std::to_string(Height) + ";";
    if (MouseAnchor != 0)
        text += "mm=" + std::to_string(MouseAnchor) + ";";
    if (PlayFunction != 0)
        text += "mf=" + std::to_string(PlayFunction) + ";";
    if (FrameOn)
        text += "mr=1;";
    if (FrameWidth != 1)
        text += "ml=" + std::to_string(FrameWidth) + ";";
    if (FrameColor != 0)
        text += "mc=" + std::to_string(FrameColor) + ";";
    if (TextSplit)
        text += "mt=1;";
    for (const auto& item : *this)
        item->ToCompactText(text);
    text += ']';
    return text;
}

std::unique_ptr<TMacroObject> TMacroObject::CreateFromCompactText(const std::string& text)
{
    // Text without the marker still gives a macro, not null: nameless, without elements and with
    // its sizes set to 0.
    const std::size_t at = text.find(kMarker);
    if (at == std::string::npos) {
        auto empty = std::make_unique<TMacroObject>(std::string{});
        empty->Width = 0;
        empty->Height = 0;
        empty->FrameWidth = 0;
        return empty;
    }
    auto m = std::make_unique<TMacroObject>(text.substr(0, at));
    // 4 is the length of kMarker; both have to change together.
    std::string rest = text.substr(at + 4);
    bool elementRead = false;
    while (rest.size() >= 2 && rest[0] != ']') {
        if (rest[0] == '<') {
            auto item = std::make_unique<TGraficItem>();
            item->CreateFromCompactText(rest);
            // Added whatever was read: an unknown tag leaves a last element of kind None, which
            // drawing and the compact writer pass over.
            m->Add(std::move(item));
            elementRead = true;
            continue;
        }
        // Text after an element that is neither another element nor "]"
        // ends the reading.
        if (elementRead)
            break;
        const std::string field = cutField(rest);
        // In the head an empty field ends the reading, whereas an element skips it.
        if (field.size() < 2)
            break;
        const std::string up = AsciiUpperCase(field);
        const std::string value = AfterEquals(field);
        std::int32_t v = 0;
        if (up.starts_with("MW=")) {
            if (ReadInt(value, v))
                m->Width = v;
        } else if (up.starts_with("MH=")) {
            if (ReadInt(value, v))
                m->Height = v;
        } else if (up.starts_with("MM=")) {
            if (ReadInt(value, v))
                m->MouseAnchor = v;
        } else if (up.starts_with("MF=")) {
            // The range is checked before the cast; 256 would otherwise become 0 in the 8-bit
            // field.
            if (ReadInt(value, v) && v >= 0 && v <= MacroPlayFunctionMax)
                m->PlayFunction = static_cast<std::uint8_t>(v);
        } else if (up.starts_with("MR=")) {
            m->FrameOn = flagValue(value);
        } else if (up.starts_with("ML=")) {
            if (ReadInt(value, v))
                m->FrameWidth = v;
        } else if (up.starts_with("MC=")) {
            (void)TextToColor(value, m->FrameColor);
        } else if (up.starts_with("MT=")) {
            m->TextSplit = flagValue(value);
        }
    }
    return m;
}

// The caption "a;b" would read back as "a", with "b" left as a field that matches no key. Brackets
// pass, as the readers look for them only at the start of a field.
bool IsCompactSafeText(const std::string& text) { return text.find(';') == std::string::npos; }
