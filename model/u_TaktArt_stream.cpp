// Binary and tagged text forms of the meter map.

#include "model/u_TaktArt.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"

namespace {

// Keeps text input to what a byte holds, and refuses 0 because a meter with it has no bar length.
// The range is tested before the narrowing, so 260 is an error and does not become 4.
std::uint8_t meterByte(const std::string& text)
{
    const std::int32_t v = TextToInt(TrimBlanks(text));
    if (v < 1 || v > 255)
        throw EConvertError("Meter value " + text + " is out of range");
    return static_cast<std::uint8_t>(v);
}

} // namespace

// Reads in exactly the order WriteToWriter uses. The record holds neither Aufteilung nor Pausen,
// nor the tick resolution, which the caller supplies.
std::unique_ptr<TTaktArtFeld> TTaktArtFeld::CreateFromReader(TReader& r, std::int32_t ticksPerQuarter)
{
    (void)r.ReadU16(); // record tag 255
    const std::int32_t begin = r.ReadI32();
    const std::int32_t end = r.ReadI32();
    const std::uint8_t num = r.ReadU8();
    const std::uint8_t den = r.ReadU8();
    const std::int32_t first = ReadIntOfSize(r);
    const std::int32_t last = ReadIntOfSize(r);
    // A meter without beats or beat value has no bar length: every
    // conversion would divide by it.
    if (num == 0 || den == 0)
        throw EReadError("Meter " + std::to_string(num) + "/" + std::to_string(den) + " cannot be used");
    return std::make_unique<TTaktArtFeld>(begin, end, MakeMeterStyle(num, den), first, last, 0, ticksPerQuarter);
}

// Any change in the order or width of these values must also be made in CreateFromReader and in
// the record size that TTaktArtListe::CreateFromReader computes.
void TTaktArtFeld::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::TaktArtFeld);
    w.WriteI32(beginC);
    w.WriteI32(endC);
    w.WriteU8(Numerator());
    w.WriteU8(Denominator());
    WriteVersionedInt(w, FirstNum);
    WriteVersionedInt(w, LastNum);
}

// A 4/4 meter and zero values are left out. The reader must therefore start from a field with
// those defaults, as TTaktArtListe::ReadFromText does.
void TTaktArtFeld::WriteToText(std::vector<std::string>& lines, const std::string& prefix) const
{
    lines.push_back(prefix + "<TaktArtField>");
    lines.push_back(prefix + " beginC=" + std::to_string(beginC));
    lines.push_back(prefix + " endC=" + std::to_string(endC));
    if (FieldStyle != MakeMeterStyle(4, 4))
        lines.push_back(prefix + " FieldStyle=" + std::to_string(Numerator()) + "/" + std::to_string(Denominator()));
    if (Aufteilung != 0)
        lines.push_back(prefix + " Aufteilung=" + std::to_string(Aufteilung));
    if (Pausen != 0)
        lines.push_back(prefix + " Pausen=" + std::to_string(Pausen));
    lines.push_back(prefix + " FirstNum=" + std::to_string(FirstNum));
    lines.push_back(prefix + " LastNum=" + std::to_string(LastNum));
    lines.push_back(prefix + "</TaktArtField>");
}

// Expects index on the opening tag and leaves it on the closing one. If that tag is missing, index
// ends equal to the number of lines, which the caller tests. Keys that do not occur keep the
// field's present values.
void TTaktArtFeld::ReadFromText(const std::vector<std::string>& lines, int& index)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (line.find("</TaktArtField>") != std::string::npos)
            return;
        std::string v;
        if (ValueAfterKey(line, "beginC=", v))
            beginC = TextToInt(v);
        if (ValueAfterKey(line, "endC=", v))
            endC = TextToInt(v);
        if (ValueAfterKey(line, "FieldStyle=", v)) {
            const std::size_t slash = v.find('/');
            if (slash == std::string::npos)
                throw EConvertError("Meter " + v + " has no \"/\"");
            FieldStyle = MakeMeterStyle(meterByte(v.substr(0, slash)), meterByte(v.substr(slash + 1)));
        }
        if (ValueAfterKey(line, "Aufteilung=", v))
            Aufteilung = TextToInt(v);
        if (ValueAfterKey(line, "Pausen=", v))
            Pausen = TextToInt(v);
        if (ValueAfterKey(line, "FirstNum=", v))
            FirstNum = TextToInt(v);
        if (ValueAfterKey(line, "LastNum=", v))
            LastNum = TextToInt(v);
    }
}

// Loads the fields, fixes them up and then checks their order. First bars must rise strictly, so
// two fields with the same first bar are refused too.
std::unique_ptr<TTaktArtListe> TTaktArtListe::CreateFromReader(TReader& r, std::int32_t ticksPerQuarter)
{
    auto map = std::make_unique<TTaktArtListe>(MakeMeterStyle(4, 4), ticksPerQuarter);
    // Emptied first so that only the loaded fields are in the map.
    map->ClearAndFree();
    map->ReadHeader(r);
    // Tag, two ticks, two meter bytes and two bar numbers: 16 bytes with 2-byte integers,
    // otherwise 20. Asking for the total up front lets a count too large for the stream fail
    // before any field is built.
    const std::uint64_t record = 2 + 4 + 4 + 2 + 2u * (r.IntSize == 2 ? 2 : 4);
    r.Require(record * static_cast<std::uint64_t>(map->StoredCount));
    for (int i = 0; i < map->StoredCount; ++i)
        map->Add(TTaktArtFeld::CreateFromReader(r, ticksPerQuarter));
    map->FixupAfterLoad();
    // The bar numbers are the truth; fields that do not follow one another
    // would give a map whose begin ticks run backwards.
    for (int k = 1; k < map->Count(); ++k)
        if (map->Items(k)->FirstNum <= map->Items(k - 1)->FirstNum)
            throw EReadError("Meter changes are out of order");
    return map;
}

// Works on a copy, so writing the map never changes the end of its real last field.
TTaktArtFeld TTaktArtListe::openLastField() const
{
    TTaktArtFeld open(*Last());
    open.endC = TickSentinel;
    return open;
}

void TTaktArtListe::WriteToWriter(TWriter& w) const
{
    WriteZorListHeader(w, static_cast<std::size_t>(Count()));
    // Written as i + 1 < Count() so that an empty map runs no pass; the last field is left for the
    // open form below.
    for (int i = 0; i + 1 < Count(); ++i)
        Items(i)->WriteToWriter(w);
    if (!Empty()) {
        TTaktArtFeld open = openLastField();
        // Only the binary form replaces the last bar number; the text form keeps the field's own
        // LastNum.
        open.LastNum = FixedUpLastBar;
        open.WriteToWriter(w);
    }
}

void TTaktArtListe::WriteToText(std::vector<std::string>& lines, const std::string& prefix) const
{
    for (int i = 0; i + 1 < Count(); ++i)
        Items(i)->WriteToText(lines, prefix);
    if (!Empty())
        openLastField().WriteToText(lines, prefix);
}

void TTaktArtListe::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    // Applied to a copy, taken over only when the end tag is reached: a text
    // cut short leaves the map and the index as they were.
    std::unique_ptr<TTaktArtListe> work = CreateCopy(*this);
    const int n = static_cast<int>(lines.size());
    for (int i = index + 1; i < n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (line.find(endTag) != std::string::npos) {
            // The swap replaces the items directly, so Changed() has to report it. The former
            // fields go with work when it is destroyed, and pointers taken from the map earlier
            // must not be used afterwards.
            std::swap(Raw(), work->Raw());
            Changed();
            index = i;
            return;
        }
        if (line.find("<TaktArtField>") == std::string::npos)
            continue;
        // A fresh field for each block, so that a line left out means the default and not the
        // value of the block before.
        TTaktArtFeld f(0, 0, MakeMeterStyle(4, 4), 1, 2, 0, m_tpq);
        f.ReadFromText(lines, i);
        if (i >= n)
            break; // the field's own end tag is missing
        // Both bar numbers are inclusive: bars 5 to 8 make a count of 4.
        const std::int32_t count = zor::checkedAdd(zor::checkedSub<std::int32_t>(f.LastNum, f.FirstNum), 1);
        work->InsertMeter(f.beginC, f.FirstNum, count, f.FieldStyle, f.Aufteilung);
        // The end values are set on the last field, which relies on the blocks coming in rising
        // bar order, as WriteToText puts them.
        work->Last()->endC = f.endC;
        work->Last()->LastNum = f.LastNum;
    }
    throw EReadError("The meter map has no end tag " + endTag);
}
