// The two stored forms of the free drawings of a page: the binary form in
// the song stream and the "<FreeDObj=" blocks of the tagged text form.

#include "layout/u_FreeDraw.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_StrCounter.h"

namespace {

// The highest kind number the readers accept: above it CreateFromReader throws and ReadFromText
// passes the block over. A kind added beyond it needs this limit raised, a case in createOfKind
// and the same extra fields in all four read and write methods.
constexpr std::uint8_t kLastKind = fdk::PianoChord;

// An object of the kind with its defaults, as the plain constructors make it.
std::unique_ptr<TFreeDrawMainObject> createOfKind(std::uint8_t kind)
{
    // The class made here has to fit the kind, since the readers cast the object to the class of
    // its kind without a check. Kinds with no case of their own, such as Rect, carry only a name,
    // a position and a size.
    switch (kind) {
    case fdk::Text: return std::make_unique<TFreeDrawTextObject>(0, 0, 0, 0, "");
    case fdk::PaintBox: return std::make_unique<TFreeDrawPaintBoxObject>(0, 0, 0, 0, "");
    case fdk::Picture:
    case fdk::PianoChord: {
        // One class serves both kinds and its constructor is not told which, so Kind is set
        // afterwards; the writers store Kind, and a piano chord has to be saved as one.
        auto p = std::make_unique<TFreeDrawPictureObject>(0, 0, 0, 0, "");
        p->Kind = kind;
        return p;
    }
    case fdk::Guitar: {
        auto g = std::make_unique<TFreeDrawGuitarObject>(0, 0, 0, 0, "");
        // WriteToText leaves out a zero width or height, so a missing key has to read back as 0
        // and not as a size given by the constructor.
        g->Width = g->Height = 0;   // the stored size follows
        return g;
    }
    case fdk::Line: return std::make_unique<TFreeDrawLineObject>(0, 0, 0, 0, "");
    default: return std::make_unique<TFreeDrawMainObject>(0, 0, 0, 0, "");
    }
}

// The Name of a guitar grip as the text form stores it: the grip code after
// the backslash as "#" and the decimal code of each character, so control
// characters of the code survive. A name without a backslash has no grip
// code and is written unchanged (it reads back unchanged).
std::string gripNameText(const std::string& name)
{
    const std::size_t b = name.find('\\');
    if (b == std::string::npos)
        return name;
    // The cut keeps the backslash in the first part, so only what follows it is coded: "Am", a
    // backslash and the character 3 become "Am", the backslash and "#3".
    return name.substr(0, b + 1) + TextToHashCodes(name.substr(b + 1), "");
}

// The inverse of gripNameText. Both cut at the first backslash, and the coded part holds only "#"
// and digits, so the two cuts fall at the same place and further backslashes in the grip code
// survive.
std::string gripNameOfText(const std::string& text)
{
    const std::size_t b = text.find('\\');
    if (b == std::string::npos)
        return text;
    return text.substr(0, b + 1) + HashCodesToText(text.substr(b + 1), "");
}

// Writes the value whatever it is; leaving out defaults is up to the caller. The key brings its
// own leading blank, which is part of what the reader searches for.
void addLine(std::vector<std::string>& lines, const std::string& indent, const char* key, std::int32_t v)
{
    lines.push_back(indent + key + std::to_string(v));
}

} // namespace

// Reads the fields in the order and width WriteToStream gives them, since the stream names no
// field. The list is held locally until the end, so an exception on the way frees the objects read
// so far.
std::unique_ptr<TFreeDrawList> TFreeDrawList::CreateFromReader(TReader& r)
{
    auto list = std::make_unique<TFreeDrawList>();
    const TZorListHeader h = ReadZorListHeader(r);
    for (int i = 0; i < h.Count; ++i) {
        const std::uint8_t kind = r.ReadU8();
        // A kind of no known object has no known length: what follows it
        // cannot be read, so the whole list is refused.
        if (kind > kLastKind)
            throw EReadError("free drawing object of unknown kind " + std::to_string(kind));
        auto o = createOfKind(kind);
        o->Name = r.ReadString();
        o->X = r.ReadInteger();
        o->Y = r.ReadInteger();
        o->Width = r.ReadInteger();
        o->Height = r.ReadInteger();
        // The extra fields come without a tag or length. One field too few or too many here would
        // make the next object's kind byte be taken from the wrong place.
        switch (kind) {
        case fdk::Text: ReadFontSetting(r, static_cast<TFreeDrawTextObject&>(*o).Font); break;
        case fdk::PaintBox: {
            auto& b = static_cast<TFreeDrawPaintBoxObject&>(*o);
            b.FillColor = r.ReadI32();
            b.FillColor2 = r.ReadI32();
            b.FillBox = r.ReadU8() != 0;
            b.FrameColor = r.ReadI32();
            b.FrameLine = r.ReadI32();
            break;
        }
        case fdk::Picture:
        case fdk::PianoChord: static_cast<TFreeDrawPictureObject&>(*o).ScalePercent = r.ReadI32(); break;
        case fdk::Guitar: static_cast<TFreeDrawGuitarObject&>(*o).GripSize = r.ReadI32(); break;
        case fdk::Line: {
            auto& l = static_cast<TFreeDrawLineObject&>(*o);
            l.LineColor = r.ReadI32();
            l.LineWidth = r.ReadI32();
            break;
        }
        default: break;
        }
        list->Add(std::move(o));
    }
    return list;
}

void TFreeDrawList::WriteToStream(TWriter& w) const
{
    WriteZorListHeader(w, static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
        const TFreeDrawMainObject& o = *Items(i);
        w.WriteU8(o.Kind);
        w.WriteString(o.Name);
        w.WriteInteger(o.X);
        w.WriteInteger(o.Y);
        w.WriteInteger(o.Width);
        w.WriteInteger(o.Height);
        // The casts trust Kind alone, so an object's Kind must match the class that createOfKind
        // makes for it.
        switch (o.Kind) {
        case fdk::Text: WriteFontSetting(w, static_cast<const TFreeDrawTextObject&>(o).Font); break;
        case fdk::PaintBox: {
            const auto& b = static_cast<const TFreeDrawPaintBoxObject&>(o);
            w.WriteI32(b.FillColor);
            w.WriteI32(b.FillColor2);
            w.WriteU8(b.FillBox ? 1 : 0);
            w.WriteI32(b.FrameColor);
            w.WriteI32(b.FrameLine);
            break;
        }
        case fdk::Picture:
        case fdk::PianoChord: w.WriteI32(static_cast<const TFreeDrawPictureObject&>(o).ScalePercent); break;
        case fdk::Guitar: w.WriteI32(static_cast<const TFreeDrawGuitarObject&>(o).GripSize); break;
        case fdk::Line: {
            const auto& l = static_cast<const TFreeDrawLineObject&>(o);
            w.WriteI32(l.LineColor);
            w.WriteI32(l.LineWidth);
            break;
        }
        default: break;
        }
    }
}

// Writes only values that differ from the defaults; ReadFromText starts from a createOfKind
// object, so what is left out comes from there. The values compared with below therefore have to
// equal the constructors' defaults, and changing a default on one side alters how stored pages
// read.
void TFreeDrawList::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    for (int i = 0; i < Count(); ++i) {
        const TFreeDrawMainObject& o = *Items(i);
        const std::string in = indent + (o.Kind == fdk::Rect ? "  " : " ");
        lines.push_back(in + "<FreeDObj=" + std::to_string(o.Kind) + "/>");
        if (!o.Name.empty())
            lines.push_back(in + " Name='" + (o.Kind == fdk::Guitar ? gripNameText(o.Name) : o.Name) + "'");
        if (o.X != 0)
            addLine(lines, in, " x=", o.X);
        if (o.Y != 0)
            addLine(lines, in, " y=", o.Y);
        if (o.Width != 0)
            addLine(lines, in, " w=", o.Width);
        if (o.Height != 0)
            addLine(lines, in, " h=", o.Height);
        switch (o.Kind) {
        case fdk::Text: WriteFontSettingText(lines, in, static_cast<const TFreeDrawTextObject&>(o).Font); break;
        case fdk::PaintBox: {
            const auto& b = static_cast<const TFreeDrawPaintBoxObject&>(o);
            if (b.FillColor != 0)
                addLine(lines, in, " FillC=", b.FillColor);
            if (b.FillColor2 != 0)
                addLine(lines, in, " FillC2=", b.FillColor2);
            if (!b.FillBox)
                lines.push_back(in + " FillBox=FALSE");
            if (b.FrameColor != 0)
                addLine(lines, in, " FrameC=", b.FrameColor);
            // The unwritten value is 20 and not 0, so a FrameLine of 0 does get its line while 20
            // leaves none.
            if (b.FrameLine != 20)
                addLine(lines, in, " FrameLine=", b.FrameLine);
            break;
        }
        case fdk::Picture:
        case fdk::PianoChord:
            if (const auto& p = static_cast<const TFreeDrawPictureObject&>(o); p.ScalePercent != 100)
                addLine(lines, in, " Pic%=", p.ScalePercent);
            break;
        case fdk::Guitar:
            if (const auto& g = static_cast<const TFreeDrawGuitarObject&>(o); g.GripSize != 15)
                addLine(lines, in, " s=", g.GripSize);
            break;
        case fdk::Line: {
            // A line object shares two keys with the paint box; the kind of the block tells the
            // reader which fields they fill.
            const auto& l = static_cast<const TFreeDrawLineObject&>(o);
            if (l.LineColor != 0)
                addLine(lines, in, " FillC=", l.LineColor);
            if (l.LineWidth != 20)
                addLine(lines, in, " FrameLine=", l.LineWidth);
            break;
        }
        default: break;
        }
        lines.push_back(in + "</FreeDObj>");
    }
}

// Expects index on the line before the first one to read and leaves it on the line with the end
// tag, or on the last line when there is none. Objects are added to those already in the list;
// nothing is cleared first.
void TFreeDrawList::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    while (index + 1 < n) {
        ++index;
        const std::string& line = lines[index];
        if (FindKeyInLine(line, endTag) != std::string::npos)
            return;
        const std::size_t at = FindKeyInLine(line, "<FreeDObj=");
        if (at == std::string::npos)
            continue;
        // The 10 is the length of "<FreeDObj=": "<FreeDObj=4/>" gives "4/>" and then "4". Without
        // a slash, find returns npos and the whole rest goes to the number filter.
        std::string kindText = line.substr(at + 10);
        kindText = kindText.substr(0, kindText.find('/'));
        const std::int32_t kind = TextToInt(KeepDigitsAndSign(kindText));
        // Tested as a signed 32-bit number before the narrowing: cast to a byte first, 257 would
        // pass as kind 1.
        if (kind < 0 || kind > kLastKind)
            continue;   // no object; its lines hold no "<FreeDObj=" and are passed over
        auto o = createOfKind(static_cast<std::uint8_t>(kind));
        // The key tests below do not exclude one another, so one line may hold several keys, and
        // an absent key leaves the default. When the lines end before the closing tag, the object
        // is still added with what was read.
        while (index + 1 < n) {
            ++index;
            const std::string& l = lines[index];
            if (FindKeyInLine(l, "</FreeDObj>") != std::string::npos)
                break;
            if (FindKeyInLine(l, " Name=") != std::string::npos) {
                const std::string text = ReadTextAfterKey(l, " Name=");
                o->Name = kind == fdk::Guitar ? gripNameOfText(text) : text;
            }
            if (FindKeyInLine(l, " x=") != std::string::npos)
                o->X = ReadIntAfterKey(l, " x=");
            if (FindKeyInLine(l, " y=") != std::string::npos)
                o->Y = ReadIntAfterKey(l, " y=");
            if (FindKeyInLine(l, " w=") != std::string::npos)
                o->Width = ReadIntAfterKey(l, " w=");
            if (FindKeyInLine(l, " h=") != std::string::npos)
                o->Height = ReadIntAfterKey(l, " h=");
            switch (kind) {
            case fdk::Text:
                if (FindKeyInLine(l, "<Font>") != std::string::npos)
                    ReadFontSettingText(lines, index, "</Font>", static_cast<TFreeDrawTextObject&>(*o).Font);
                break;
            case fdk::PaintBox: {
                auto& b = static_cast<TFreeDrawPaintBoxObject&>(*o);
                // The "=" belongs to the key, so " FillC=" does not match a line holding "
                // FillC2=".
                if (FindKeyInLine(l, " FillC=") != std::string::npos)
                    b.FillColor = ReadIntAfterKey(l, " FillC=");
                if (FindKeyInLine(l, " FillC2=") != std::string::npos)
                    b.FillColor2 = ReadIntAfterKey(l, " FillC2=");
                if (FindKeyInLine(l, " FillBox=") != std::string::npos)
                    b.FillBox = ReadBoolAfterKey(l, " FillBox=");
                if (FindKeyInLine(l, " FrameC=") != std::string::npos)
                    b.FrameColor = ReadIntAfterKey(l, " FrameC=");
                if (FindKeyInLine(l, " FrameLine=") != std::string::npos)
                    b.FrameLine = ReadIntAfterKey(l, " FrameLine=");
                break;
            }
            case fdk::Picture:
            case fdk::PianoChord:
                if (FindKeyInLine(l, " Pic%=") != std::string::npos)
                    static_cast<TFreeDrawPictureObject&>(*o).ScalePercent = ReadIntAfterKey(l, " Pic%=");
                break;
            case fdk::Guitar:
                if (FindKeyInLine(l, " s=") != std::string::npos)
                    static_cast<TFreeDrawGuitarObject&>(*o).GripSize = ReadIntAfterKey(l, " s=");
                break;
            case fdk::Line: {
                auto& ln = static_cast<TFreeDrawLineObject&>(*o);
                if (FindKeyInLine(l, " FillC=") != std::string::npos)
                    ln.LineColor = ReadIntAfterKey(l, " FillC=");
                if (FindKeyInLine(l, " FrameLine=") != std::string::npos)
                    ln.LineWidth = ReadIntAfterKey(l, " FrameLine=");
                break;
            }
            default: break;
            }
        }
        Add(std::move(o));
    }
}
