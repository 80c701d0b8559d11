// Binary records and tagged text form of score symbols.

#include "model/u_GraficCharCounter.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"

namespace {

// The field order matches CreateFromReader, so a change of order or width here needs the same
// change there. A null list is written as flag 0 with nothing behind it.
void writeRecord(TWriter& w, std::int32_t tick, std::int32_t yPos, std::uint8_t ch, std::int32_t data,
                 std::int32_t lengthT, std::int32_t xDelta, std::int32_t val2, const TAttributeList* attributes)
{
    w.WriteU16(rtag::GraficCharCounter);
    w.WriteI32(tick);
    WriteVersionedInt(w, yPos);
    w.WriteU8(ch);
    WriteVersionedInt(w, data);
    w.WriteI32(lengthT);
    WriteVersionedInt(w, xDelta);
    WriteVersionedInt(w, val2);
    w.WriteU16(attributes ? 1 : 0);
    if (attributes)
        attributes->WriteToWriter(w);
}

} // namespace

void TGraficCharCounter::WriteToWriter(TWriter& w) const
{
    // yPos, Data, xDelta and Val2 go out as 0 and just LengthT is kept. A bar-info symbol at tick
    // 480, for example, becomes code 101 at tick 481.
    if (Char == SymbolBarInfo) {
        writeRecord(w, zor::checkedAdd(Tick, 1), 0, 101, 0, LengthT, 0, 0, nullptr);
        return;
    }
    writeRecord(w, Tick, yPos, Char, Data, LengthT, xDelta, Val2, Attributes.get());
}

void TGraficCharCounter::WriteToWriterPacked(TWriter& w)
{
    // PackBarInfo overwrites LengthT, Data and Val2 of this event, so the method can't be const.
    // Without cached bar info the three numbers go out as they stand; CreateFromReader rebuilds
    // the bar info from them.
    if (Char == SymbolBarInfo) {
        if (BarInfo)
            PackBarInfo();
        writeRecord(w, Tick, yPos, Char, Data, LengthT, xDelta, Val2, nullptr);
        return;
    }
    writeRecord(w, Tick, yPos, Char, Data, LengthT, xDelta, Val2, Attributes.get());
}

std::unique_ptr<TGraficCharCounter> TGraficCharCounter::CreateFromReader(TReader& r)
{
    const int v = r.LoadedObjectVersions[ovi::GraficCharCounter];
    (void)r.ReadU16(); // record tag 257
    const std::int32_t tick = r.ReadI32();
    const std::int32_t y = ReadIntOfSize(r);
    std::uint8_t ch = r.ReadU8();
    std::int32_t data = ReadIntOfSize(r);
    auto e = std::make_unique<TGraficCharCounter>(tick, y, data, ch, 0, 0, 0);
    // A version 0 record ends after the data value: the other numbers stay 0 and the code stays
    // untranslated.
    if (v != 0) {
        e->LengthT = r.ReadI32();
        e->xDelta = ReadIntOfSize(r);
        e->Val2 = ReadIntOfSize(r);
        // Translation comes before the tests for 137 and 138 below, which compare current codes.
        e->Char = TranslateOldSymbolCode(e->Char, v);
        if (v < 3 && e->Char == 137)
            e->Data = 0;
    }
    // The version test stands first so that no flag is read from a version 1 record, which has
    // none; that would consume bytes of whatever follows.
    if (v > 1 && r.ReadU16() == 1)
        e->Attributes = TAttributeList::CreateFromReader(r);
    // SetBarInfoFromPacked needs a list, so one is created when the record brought none. Caching
    // follows once the list has been filled.
    if (e->Char == SymbolBarInfo) {
        if (!e->Attributes)
            e->Attributes = std::make_unique<TAttributeList>();
        e->Attributes->SetBarInfoFromPacked(0, e->Val2, static_cast<std::uint32_t>(e->LengthT),
                                            static_cast<std::uint32_t>(e->Data));
        e->CacheBarInfo();
    }
    return e;
}

void TGraficCharCounter::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    AddKeyValueLine(lines, indent, " Tck=", Tick);
    if (yPos != 0)
        AddKeyValueLine(lines, indent, " yPos=", yPos);
    if (Char != 0) {
        AddKeyValueLine(lines, indent, " Char='#", Char);
        lines.back() += '\'';
    }
    // The packed numbers of a bar-info symbol are left out of the text; its settings travel in the
    // attribute list.
    if (Char != SymbolBarInfo) {
        if (Data != 0)
            AddKeyValueLine(lines, indent, " Data=", Data);
        if (LengthT != 0)
            AddKeyValueLine(lines, indent, " LengthT=", LengthT);
        if (Val2 != 0)
            AddKeyValueLine(lines, indent, " Val2=", Val2);
    }
    if (xDelta != 0)
        AddKeyValueLine(lines, indent, " xDelta=", xDelta);
    if (Attributes)
        Attributes->WriteToText(lines, indent);
}

// The caller passes the index of the opening line, as the loop starts one line further on. If the
// end marker is missing, index ends at the number of lines, which TGraficCollection::ReadFromText
// tests for.
bool TGraficCharCounter::ReadFromText(const std::vector<std::string>& lines, int& index,
                                      const std::string& endMarker, bool check)
{
    // A line with one key and no tag is matched on its key alone; any other
    // line is searched for the end marker, the attribute block and the keys
    // in this order, the first found deciding.
    const bool taggedEnd = !endMarker.empty() && endMarker[0] == '<';
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        std::string_view key = taggedEnd ? SoleKeyOfLine(line) : std::string_view{};
        // The key is a view into the line, so the pointer difference is its offset.
        std::size_t at = key.empty() ? 0 : static_cast<std::size_t>(key.data() - line.data());
        if (key.empty()) {
            if (ContainsText(line, endMarker))
                break;
            if (ContainsText(line, " <Attr>")) {
                if (!Attributes)
                    Attributes = std::make_unique<TAttributeList>();
                // The nested reader advances the shared index, and the loop goes on from where it
                // stopped.
                Attributes->ReadFromText(lines, index, " </Attr>");
                continue;
            }
            key = FirstListedKeyInLine(line, {" Tck=", " yPos=", " Char=", " Data=", " LengthT=", " Val2=", " xDelta="});
            if (key.empty())
                continue;
            at = FindKeyInLine(line, key);
        }
        const std::string_view value = TrimBlanksView(std::string_view(line).substr(at + key.size()));
        if (key == " Tck=") {
            Tick = TextToInt(value);
        } else if (key == " yPos=") {
            yPos = TextToInt(value);
        } else if (key == " Char=") {
            // The code of the first character of the "#"-codes.
            const std::string codes = StripFirstAndLastChar(value);
            // With the quotes stripped, '#138' gives "138", and '#138#65' also gives "138" because
            // the second # ends the number. A value without a leading # leaves Char unchanged.
            if (codes.size() > 1 && codes[0] == '#') {
                const std::size_t end = codes.find('#', 1);
                const std::int32_t v =
                    TextToInt(std::string_view(codes).substr(1, end == std::string::npos ? end : end - 1));
                // The range is tested before the narrowing cast, which would turn 300 into 44.
                if (v < 0 || v > 255)
                    throw EConvertError("Symbol code " + codes + " is out of range");
                Char = static_cast<std::uint8_t>(v);
            }
        } else if (key == " Data=") {
            Data = TextToInt(value);
        } else if (key == " LengthT=") {
            LengthT = TextToInt(value);
        } else if (key == " Val2=") {
            Val2 = TextToInt(value);
        } else if (key == " xDelta=") {
            xDelta = TextToInt(value);
        }
    }
    if (Char == SymbolBarInfo) {
        if (check && !Attributes && yPos == 0 && Data == 0 && LengthT == 0 && xDelta == 0 && Val2 == 0)
            return false;
        // Caching waits until the whole block is read, because the code and the attribute block
        // may come in either order.
        if (Attributes)
            CacheBarInfo();
    }
    return true;
}
