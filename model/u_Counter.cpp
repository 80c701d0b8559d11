/*
 * Stores, loads and prints the timed events of a MIDI song: the messages of one tick, meta events
 * and SysEx messages. Each event has a binary record that starts with a tag and the tick, and a
 * text form made of lines with " key=value" entries. The static readers take a record from its tag
 * on, in exactly the order in which WriteToWriter put it. The two ReadFromText methods start on
 * the opening line, gather values in a temporary and commit them only at the end marker, so a
 * failed read leaves the event as it was. In a SysEx message Data holds the bytes and Length the
 * part that counts, so code that replaces Data must set Length as well.
 */
#include "model/u_Counter.h"

#include <algorithm>
#include <cstring>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_BlockPool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

// ---------------------------------------------------------------- entry pool

void* TMidiCounter::operator new(std::size_t size) { return zor::TBlockPool<TMidiCounter>::New(size); }

// Because the base class has a virtual destructor, deleting an entry through a TCounter pointer
// also ends up here. The class is final, so size is that of TMidiCounter itself and never that of
// a larger derived class, which a pool of equal blocks could not hold.
void TMidiCounter::operator delete(void* p, std::size_t size) noexcept
{
    zor::TBlockPool<TMidiCounter>::Delete(p, size);
}

// ---------------------------------------------------------------- TMidiCounter

TMidiCounter::TMidiCounter(std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                           std::uint16_t flags, const TAttributeList* attributes)
    : TCounter(tick)
{
    Messages.Add(TMidiMsg(status, data1, data2, flags, attributes));
}

void TMidiCounter::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::MidiCounter);
    w.WriteI32(Tick);
    Messages.WriteToWriter(w);
}

// The tag is read past without a check, so the caller must already know which kind of record comes
// next.
std::unique_ptr<TMidiCounter> TMidiCounter::CreateFromReader(TReader& r)
{
    (void)r.ReadU16(); // record tag
    // The tick has to be taken from the stream before the message list, which follows it in the
    // record.
    auto c = std::make_unique<TMidiCounter>(r.ReadI32());
    c->Messages = TMidiList::CreateFromReader(r);
    return c;
}

void TMidiCounter::WriteToText(TTextLines& lines, const std::string& ind) const
{
    // The counter has no block of its own in the text form. Each message gets the tick passed in,
    // and an empty list writes nothing.
    for (const TMidiMsg& m : Messages)
        m.WriteToText(lines, ind, Tick);
}

// ---------------------------------------------------------------- TMetaStrCounter

TMetaStrCounter::TMetaStrCounter(std::int32_t tick, std::int32_t length, const std::uint8_t* bytes,
                                 std::uint8_t type)
    : TCounter(tick), Type(type)
{
    SetData(bytes, length);
}

void TMetaStrCounter::SetData(const std::uint8_t* bytes, std::int32_t length)
{
    // The old bytes go first, so a null pointer or a length of 0 or less leaves the event empty.
    // For the same reason bytes must not point into this event's own Data.
    Data.clear();
    if (length > 0 && bytes)
        Data.assign(bytes, bytes + length);
}

// The bytes as the file gave them: a MIDI file written in UTF-8 shows its
// names and markers as such, any other in Windows-1252.
std::string TMetaStrCounter::GetText() const { return AnsiOrUtf8ToUtf8(std::string(Data.begin(), Data.end())); }

void TMetaStrCounter::SetText(const std::string& text)
{
    // Converting before measuring makes the limit count stored bytes, not UTF-8 bytes: an "ä"
    // takes one byte here and two in memory. With one byte per character the cut cannot split a
    // character.
    std::string bytes = Utf8ToAnsi(text);
    if (bytes.size() > 255)
        bytes.resize(253);
    Data.assign(bytes.begin(), bytes.end());
}

std::string TMetaStrCounter::GetPlainText() const
{
    std::string t = GetText();
    // In UTF-8 no byte of a multi-byte character equals "@", so a match is a real "@" and the cut
    // falls between characters.
    std::size_t p = t.find('@');
    return p == std::string::npos ? t : t.substr(0, p);
}

void TMetaStrCounter::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::MetaStrCounter);
    w.WriteI32(Tick);
    w.WriteU8(Type);
    w.WriteI32(Length());
    if (!Data.empty())
        w.Write(Data.data(), Data.size());
}

std::unique_ptr<TMetaStrCounter> TMetaStrCounter::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    auto m = std::make_unique<TMetaStrCounter>(r.ReadI32());
    m->Type = r.ReadU8();
    std::int32_t len = r.ReadI32();
    // A negative length has to be stopped here, since the casts to unsigned types below would turn
    // it into a huge size.
    if (len < 0)
        throw EReadError("Negative meta event length");
    // Require sees the length before the buffer grows, so a length it refuses costs no allocation.
    r.Require(static_cast<std::uint64_t>(len));
    m->Data.resize(static_cast<std::size_t>(len));
    if (len > 0)
        r.Read(m->Data.data(), m->Data.size());
    return m;
}

namespace {

// A byte below 32 other than the tab would split or end a line of the text
// form when written raw.
bool breaksLine(std::uint8_t b) { return b < 32 && b != 9; }

// Every byte as "#" and its decimal code (the bytes 72 and 105 give #72#105).
std::string bytesAsHashCodes(const std::vector<std::uint8_t>& bytes)
{
    std::string value;
    for (std::uint8_t b : bytes) {
        value += '#';
        value += std::to_string(b);
    }
    return value;
}

// The bytes of "#"-codes; text before the first "#" is ignored.
std::string hashCodesAsBytes(const std::string& value)
{
    std::string bytes;
    std::size_t p = value.find('#');
    while (p != std::string::npos) {
        std::size_t next = value.find('#', p + 1);
        // For "#72#105" the first pass has p = 0 and next = 3 and takes the two characters "72".
        // The second has p = 3 and no next "#", so it takes the rest, "105".
        std::string code = value.substr(p + 1, next == std::string::npos ? std::string::npos : next - p - 1);
        // The cast keeps the low 8 bits, so a code above 255 wraps: 256 gives 0.
        bytes += static_cast<char>(static_cast<std::uint8_t>(TextToInt(KeepDigitsAndSign(code))));
        p = next;
    }
    return bytes;
}

} // namespace

void TMetaStrCounter::WriteToText(TTextLines& lines, const std::string& ind) const
{
    lines.push_back(ind + "<MetaMsg>");
    lines.push_back(ind + " Tck=" + std::to_string(Tick));
    // Type 0 can be left out because ReadFromText starts from type 0. The line must stay ahead of
    // the data line, whose decoding depends on the type.
    if (Type != 0)
        lines.push_back(ind + " type=" + std::to_string(Type));
    if (!Data.empty()) {
        if (Type == 127) {
            lines.push_back(ind + " data=" + QuoteText(bytesAsHashCodes(Data)));
        } else if (const std::string raw(Data.begin(), Data.end());
                   std::none_of(Data.begin(), Data.end(), breaksLine) && !(HasNonAscii(raw) && IsValidUtf8(raw))) {
            // ReadFromText turns this text back into bytes with Utf8ToAnsi.
            lines.push_back(ind + " data=" + QuoteText(GetText()));
        } else {
            // A text holding line breaks or NUL, or one in UTF-8 (which the
            // form's code page cannot hold): the data line shows it with
            // blanks in place of the breaks (what any reader of the form can
            // take), and an extra line keeps the exact bytes as "#"-codes,
            // which this reader prefers.
            std::string shown(Data.begin(), Data.end());
            std::replace_if(shown.begin(), shown.end(), [](char c) { return breaksLine(static_cast<std::uint8_t>(c)); },
                            ' ');
            // AnsiToUtf8 takes each byte as a character of its own, unlike GetText, which would
            // recognise UTF-8. The two bytes C3 A9 of "é" therefore show as "Ã©", which the code
            // page can hold.
            lines.push_back(ind + " data=" + QuoteText(AnsiToUtf8(shown)));
            // The bytes 65, 10, 66 give data='A B' above and the codes #65#10#66 here.
            lines.push_back(ind + " bytes=" + QuoteText(bytesAsHashCodes(Data)));
        }
    }
    lines.push_back(ind + "</MetaMsg>");
}

void TMetaStrCounter::ReadFromText(const TTextLines& lines, int& index, const std::string& endMarker)
{
    // Only the tick is carried over. A block without a type or data line therefore resets the
    // event to type 0 or to no data, while one without a tick line keeps the old tick.
    TMetaStrCounter fresh(Tick);
    bool exact = false;
    for (int i = index + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // The text lines first: a text may hold the other keys or the end
        // marker, which no other line of the block holds " data=".
        if (line.find(" data=") != std::string::npos) {
            if (exact)
                continue; // the exact bytes were read already
            // Texts of any length are read whole: copyright notices of
            // MIDI files run to several hundred bytes.
            std::string value = StripFirstAndLastChar(TextAfter(line, " data="));
            // The type read so far decides how the value is decoded, so the type line has to come
            // before the data line.
            const std::string bytes = fresh.Type == 127 ? hashCodesAsBytes(value) : Utf8ToAnsi(value);
            fresh.Data.assign(bytes.begin(), bytes.end());
        } else if (line.find(" bytes=") != std::string::npos) {
            const std::string bytes = hashCodesAsBytes(StripFirstAndLastChar(TextAfter(line, " bytes=")));
            // This replaces whatever a data line gave before, and the flag below makes later data
            // lines be passed over, so the exact bytes win in either order.
            fresh.Data.assign(bytes.begin(), bytes.end());
            exact = true;
        } else if (line.find(endMarker) != std::string::npos) {
            Tick = fresh.Tick;
            Type = fresh.Type;
            Data = std::move(fresh.Data);
            // The index stays on the end marker line, so the caller continues with the line after
            // it.
            index = i;
            return;
        } else if (line.find(" Tck=") != std::string::npos)
            fresh.Tick = TextToInt(KeepDigitsAndSign(TextAfter(line, " Tck=")));
        else if (line.find(" type=") != std::string::npos)
            fresh.Type = static_cast<std::uint8_t>(ReadIntInRangeAfterKey(line, " type=", 0, 255, 0));
    }
    throw EReadError("Meta event block without " + endMarker);
}

// ---------------------------------------------------------------- TSysexMsg

TSysexMsg::TSysexMsg() : Data(1, 0xF0), Length(1) {}

TSysexMsg::TSysexMsg(const std::uint8_t* bytes, std::uint16_t size) : Data(bytes, bytes + size)
{
    Length = CalcLength();
}

std::unique_ptr<TSysexMsg> TSysexMsg::CreateFromBody(const std::uint8_t* bytes, std::size_t n)
{
    // Length has 16 bits and also counts the leading 240, so the longest body is 65534 bytes.
    if (n + 1 > 0xFFFF)
        throw zor::ZorError("SysEx message too long");
    auto m = std::make_unique<TSysexMsg>();
    // A new message already holds 240 as its only byte. Growing the vector keeps it at position 0,
    // and the body is copied in behind it.
    m->Data.resize(n + 1);
    if (n > 0)
        std::memcpy(m->Data.data() + 1, bytes, n);
    m->Length = static_cast<std::uint16_t>(n + 1);
    return m;
}

std::uint16_t TSysexMsg::CalcLength() const
{
    // For F0 43 F7 00 the first 247 is at position 2, which gives 3: the trailing byte stays in
    // Data but does not count.
    auto it = std::find(Data.begin(), Data.end(), std::uint8_t{247});
    if (it == Data.end())
        return Size();
    return static_cast<std::uint16_t>(it - Data.begin() + 1);
}

bool TSysexMsg::SameMsg(const TSysexMsg& other) const
{
    // Length is a public field that can differ from the number of bytes held, so both sizes bound
    // the comparison and neither vector is read past its end.
    int m = std::min<int>(std::min<int>(Length, Size()), std::min<int>(other.Length, other.Size()));
    for (int i = 0; i <= m - 2; ++i)
        if (Data[static_cast<std::size_t>(i)] != other.Data[static_cast<std::size_t>(i)])
            return false;
    return true;
}

namespace {

// The byte of one stored group of up to three characters (blanks passed
// over, at most two hex digits); a damaged pair keeps the digits before the
// fault.
std::uint8_t groupByte(const std::string& group)
{
    std::uint32_t v = 0;
    if (!ParseHexNumber(group.c_str(), 2, v)) // v now holds the fault's offset
        (void)ParseHexNumber(group.substr(0, v).c_str(), 2, v);
    return static_cast<std::uint8_t>(v);
}

} // namespace

std::string TSysexMsg::ToText() const { return SysExBytesToText(Data); }

void TSysexMsg::SetFromText(const std::string& hex)
{
    // The text is parsed into a local vector, so an exception leaves Data and Length untouched.
    std::vector<std::uint8_t> bytes;
    (void)SysExTextToBytes(hex, bytes); // raises on a message beyond 65535 bytes
    Data = std::move(bytes);
    Length = CalcLength();
}

void TSysexMsg::SetFromHexGroups(const std::string& value)
{
    // Each byte takes two digits and a blank, except the last, which has no blank; adding 1 makes
    // up for it. "F0 43 F7" has 8 characters, so (8 + 1) / 3 gives 3 bytes. A blank at the end
    // gives 10 / 3, which still rounds to 3.
    const std::int64_t n = zor::checkedRound((static_cast<double>(value.size()) + 1.0) / 3.0);
    // An empty value gives 1 / 3, rounded to 0, and the message keeps its previous bytes.
    if (n <= 0)
        return;
    if (n > 0xFFFF)
        throw zor::ZorError("SysEx message too long");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n), 0);
    for (std::int64_t i = 0; i < n; ++i) {
        // Byte 0 from characters 1-3, byte i from the three at 3i (from 1).
        std::size_t from = i == 0 ? 0 : static_cast<std::size_t>(3 * i - 1);
        bytes[static_cast<std::size_t>(i)] = groupByte(from < value.size() ? value.substr(from, 3) : std::string());
    }
    Data = std::move(bytes);
    Length = CalcLength();
}

int TSysexMsg::ToSendBuffer(std::uint8_t* buffer, int capacity) const
{
    if (capacity < 2 || Data.empty())
        return 0;
    buffer[0] = 240;
    buffer[1] = static_cast<std::uint8_t>(Length - 1);
    const int avail = static_cast<int>(Data.size()) - 1; // bytes after the first
    // The count byte makes the output one byte longer than the message, so Length must be below
    // capacity for all of it to fit. F0 43 10 F7 has Length 4 and becomes the five bytes F0 03 43
    // 10 F7. A longer message is cut to fill the buffer.
    if (Length < capacity) {
        int n = std::min(Length - 1, avail);
        // With Length 0 n would be -1, which the cast would turn into a huge copy size; the lower
        // bound of 0 prevents that.
        std::memcpy(buffer + 2, Data.data() + 1, static_cast<std::size_t>(std::max(n, 0)));
        return Length + 1;
    }
    int n = std::min(capacity - 2, avail);
    std::memcpy(buffer + 2, Data.data() + 1, static_cast<std::size_t>(std::max(n, 0)));
    return capacity;
}

void TSysexMsg::WriteToWriter(TWriter& w) const
{
    // Only the counted part is stored, and never more than Data holds. Bytes behind the first 247
    // are lost on saving when Length came from CalcLength.
    const std::uint16_t n = std::min<std::uint16_t>(Length, Size());
    w.WriteU16(n);
    w.Write(Data.data(), n);
}

std::unique_ptr<TSysexMsg> TSysexMsg::CreateFromReader(TReader& r)
{
    std::uint16_t n = r.ReadU16();
    r.Require(n);
    auto m = std::make_unique<TSysexMsg>();
    m->Data.resize(n);
    if (n > 0)
        r.Read(m->Data.data(), n);
    // The stored count is taken over as Length without a search for 247, so a message keeps the
    // length it was written with.
    m->Length = n;
    return m;
}

void TSysexMsg::WriteToText(TTextLines& lines, const std::string& ind) const
{
    if (Length != 0)
        lines.push_back(ind + " data=" + QuoteText(ToText()));
}

// ---------------------------------------------------------------- TSysexCounter

TSysexCounter::TSysexCounter(std::int32_t tick, std::unique_ptr<TSysexMsg> message)
    : TCounter(tick), Message(message ? std::move(message) : std::make_unique<TSysexMsg>())
{
}

// The message is cloned so that the two events never share one. Message must not be null here or
// in the write and read methods, which use it unchecked; the constructors see to that by creating
// an empty message when given none.
TSysexCounter::TSysexCounter(const TSysexCounter& other)
    : TCounter(other.Tick), Message(std::make_unique<TSysexMsg>(*other.Message))
{
}

void TSysexCounter::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::SysexCounter);
    w.WriteI32(Tick);
    Message->WriteToWriter(w);
}

std::unique_ptr<TSysexCounter> TSysexCounter::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    // The tick is read in a statement of its own because C++ leaves the order of evaluating
    // function arguments open. Inside the call below, the message could be read first.
    std::int32_t tick = r.ReadI32();
    return std::make_unique<TSysexCounter>(tick, TSysexMsg::CreateFromReader(r));
}

void TSysexCounter::WriteToText(TTextLines& lines, const std::string& ind) const
{
    lines.push_back(ind + "<SysexMsg>");
    lines.push_back(ind + " Tck=" + std::to_string(Tick));
    Message->WriteToText(lines, ind);
    lines.push_back(ind + "</SysexMsg>");
}

void TSysexCounter::ReadFromText(const TTextLines& lines, int& index, const std::string& endMarker)
{
    std::int32_t tick = Tick;
    // The copy starts from the current message, so a block without a data line keeps the old
    // bytes, just as one without a tick line keeps the old tick.
    TSysexMsg msg(*Message);
    for (int i = index + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (line.find(endMarker) != std::string::npos) {
            Tick = tick;
            *Message = std::move(msg);
            index = i;
            return;
        }
        if (line.find(" Tck=") != std::string::npos)
            tick = TextToInt(KeepDigitsAndSign(TextAfter(line, " Tck=")));
        else if (line.find(" data=") != std::string::npos)
            msg.SetFromHexGroups(StripFirstAndLastChar(TextAfter(line, " data=")));
    }
    throw EReadError("SysEx event block without " + endMarker);
}
