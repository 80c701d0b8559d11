/*
 * Holds MIDI messages with optional attributes, keeps them in an ordered list, and converts them
 * to and from binary and text form. A message owns its attribute list, and copying it copies that
 * list too. TMidiList stores pointers but keeps one message inside itself, so a list of one needs
 * no heap block; its insert, remove and move functions all have to respect that inner slot.
 * InsertMsg and InsertStoredMsg keep the list descending by Data1 and refuse duplicates, while Add
 * and Insert put a message where they are told. Notes with a start and a second tick, and the
 * track type text, are handled at the end.
 */
#include "model/u_MidiMsg.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

// ---------------------------------------------------------------- TMidiMsg

TMidiMsg::TMidiMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint16_t flags,
                   const TAttributeList* attributes)
    : Status(status), Data1(data1), Data2(data2), Flags(flags)
{
    // The caller keeps its list; the message gets a copy of its own.
    if (attributes)
        Attributes = TAttributeList::CreateCopy(attributes);
}

TMidiMsg::TMidiMsg(const TMidiMsg& other)
    : Status(other.Status), Data1(other.Data1), Data2(other.Data2), Flags(other.Flags)
{
    if (other.Attributes)
        Attributes = TAttributeList::CreateCopy(other.Attributes.get());
}

TMidiMsg& TMidiMsg::operator=(const TMidiMsg& other)
{
    if (this != &other) {
        // The copy is finished before the target is touched, so a failed allocation leaves the
        // target as it was.
        TMidiMsg copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Gives 0 to 15 for statuses 128 to 239 and -1 below 128. Statuses from 240 up have no channel and
// map to 16 to 31, for example 248 to 24, so callers must not use the result as an index into 16
// channels.
int TMidiMsg::GetChannel() const
{
    if (Status < 128)
        return -1;
    if (Status < 240)
        return Status & 0x0F;
    return Status - 224;
}

// Setters go through here, so the attribute list exists only once something has been stored.
// Getters test the pointer instead and answer 0 without creating a list.
TAttributeList& TMidiMsg::EnsureAttributes()
{
    if (!Attributes)
        Attributes = std::make_unique<TAttributeList>();
    return *Attributes;
}

int TMidiMsg::GetVoice(std::int32_t part) const { return Attributes ? Attributes->GetVoice(part) : 0; }

void TMidiMsg::SetVoice(std::int32_t part, int voice, bool keepGroup)
{
    EnsureAttributes().SetVoice(part, voice, keepGroup);
}

int TMidiMsg::GetChgPress(std::int32_t part) const
{
    if (!Attributes)
        return 0;
    const TNotenAttribut* n = Attributes->FindNotenAttribut(part);
    return n ? n->ChgPress : 0;
}

void TMidiMsg::SetChgPress(std::int32_t part, int value)
{
    // A missing list already reads back as 0, so storing 0 need not create one.
    if (!Attributes && value == 0)
        return;
    EnsureAttributes().SetChgPress(part, value);
}

void TMidiMsg::SetArtik(std::int32_t part, int code) { EnsureAttributes().SetArtik(part, code); }

void TMidiMsg::SetTab(std::int32_t part, int value) { EnsureAttributes().SetTab(part, value, true); }

// Sorts messages into kinds regardless of channel: 147 counts as 144. A note-on with velocity 0 is
// a note-off by the MIDI standard and yields 128. Controllers are grouped by number: 0 to 31 give
// 32, 32 to 63 give 0, 64 to 94 give 64, and from 95 up each number is its own kind.
int GetMsgKind(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (status >= 240)
        return status;
    const int high = status & 0xF0;
    if (high == 144)
        return data2 == 0 ? 128 : 144;
    if (high == 176) {
        if (data1 <= 31)
            return 32;
        if (data1 <= 63)
            return 0;
        if (data1 <= 94)
            return 64;
        return data1;
    }
    return high;
}

int GetMsgKind(const TMidiMsg& msg) { return GetMsgKind(msg.Status, msg.Data1, msg.Data2); }

// ---------------------------------------------------------------- binary form

void TMidiMsg::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::MidiMsg);
    w.WriteU8(Status);
    w.WriteU8(Data1);
    w.WriteU8(Data2);
    w.WriteU16(Flags);
    // The word after the flags tells the reader whether an attribute list follows. It is written
    // in both cases, since CreateFromReader expects it.
    if (Attributes) {
        w.WriteU16(1);
        Attributes->WriteToWriter(w);
    } else
        w.WriteU16(0);
}

TMidiMsg TMidiMsg::CreateFromReader(TReader& r)
{
    TMidiMsg m;
    (void)r.ReadU16(); // record tag
    m.Status = r.ReadU8();
    m.Data1 = r.ReadU8();
    m.Data2 = r.ReadU8();
    m.Flags = r.ReadU16();
    // The loaded file's versions decide what follows the flags. Above 2 for MidiMsgInPart, a word
    // of 1 announces an attribute list. Otherwise, with Pattern above 2, a word is present but
    // carries nothing to keep; it must still be consumed, or the next record would start two bytes
    // early. In the remaining case nothing follows.
    if (r.LoadedObjectVersions[ovi::MidiMsgInPart] > 2) {
        if (r.ReadU16() == 1)
            m.Attributes = TAttributeList::CreateFromReader(r);
    } else if (r.LoadedObjectVersions[ovi::Pattern] > 2) {
        (void)r.ReadU16();
    }
    return m;
}

// ---------------------------------------------------------------- text form

void TMidiMsg::WriteToText(TTextLines& lines, const std::string& ind, std::int32_t tick) const
{
    // A plain message at tick 480 becomes "<Msg=480,144,60,100,0/>". The order of the five numbers
    // must match readMsgNumbers.
    std::string numbers = "<Msg=" + std::to_string(tick) + "," + std::to_string(Status) + "," +
                          std::to_string(Data1) + "," + std::to_string(Data2) + "," + std::to_string(Flags) + "/>";
    if (!Attributes) {
        lines.push_back(ind + numbers);
        return;
    }
    lines.push_back(ind + "<Msg>");
    lines.push_back(ind + " " + numbers);
    Attributes->WriteToText(lines, ind);
    lines.push_back(ind + "</Msg>");
}

namespace {

// Replaces a number outside 0 to max by 144, so the casts that follow never cut off bits: a status
// of 300 becomes 144, not 44.
std::int32_t inRangeOr144(const std::string& piece, std::int32_t max)
{
    std::int32_t v = TextToInt(KeepDigitsAndSign(piece));
    return (v >= 0 && v <= max) ? v : 144;
}

// The numbers of a "<Msg=" line.
void readMsgNumbers(const std::string& line, TMidiMsg& msg, std::int32_t& tick)
{
    // Callers must have found "<Msg=" in the line already; the 5 skips exactly that mark.
    std::size_t p = line.find("<Msg=");
    std::string rest = line.substr(p + 5);
    std::string t = CutToken(rest, ",");
    std::string s = CutToken(rest, ",");
    std::string d1 = CutToken(rest, ",");
    std::string d2 = CutToken(rest, ",");
    std::string f = CutToken(rest, "/");
    tick = TextToInt(KeepDigitsAndSign(t));
    msg.Status = static_cast<std::uint8_t>(inRangeOr144(s, 255));
    msg.Data1 = static_cast<std::uint8_t>(inRangeOr144(d1, 255));
    msg.Data2 = static_cast<std::uint8_t>(inRangeOr144(d2, 255));
    msg.Flags = static_cast<std::uint16_t>(inRangeOr144(f, 65535));
}

} // namespace

// Reads either a single "<Msg=" line, leaving index where it is, or a block, moving index to its
// "</Msg>" line. In both cases the caller goes on with the line after index. A block without a
// number line yields the defaults set here: 144, 60, 0, 0 at tick 0.
void TMidiMsg::ReadFromText(const TTextLines& lines, int& index, TMidiMsg& msg, std::int32_t& tick)
{
    msg = TMidiMsg(144, 60, 0, 0);
    tick = 0;
    const std::string& first = zor::checkedAt(lines, index);
    if (first.find("<Msg=") != std::string::npos) {
        readMsgNumbers(first, msg, tick);
        return;
    }
    // A "<Msg>" block.
    for (int i = index + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (line.find("</Msg>") != std::string::npos) {
            index = i;
            return;
        }
        // Only the numbers are overwritten here, so attributes read earlier in the same block
        // survive.
        if (line.find("<Msg=") != std::string::npos)
            readMsgNumbers(line, msg, tick);
        else if (line.find(" <Attr>") != std::string::npos)
            msg.EnsureAttributes().ReadFromText(lines, i, " </Attr>");
    }
    throw EReadError("Message block without </Msg>");
}

// ---------------------------------------------------------------- TMidiList

TMidiList::TMidiList(const TMidiList& other)
{
    reserveFor(other.m_count);
    for (const TMidiMsg& m : other)
        Add(m);
}

TMidiList& TMidiList::operator=(const TMidiList& other)
{
    if (this != &other) {
        TMidiList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TMidiList::TMidiList(TMidiList&& other) noexcept { takeFrom(other); }

// The receiving list must hold nothing, because its pointers are overwritten without being freed;
// move assignment therefore calls destroyAll first. Messages on the heap keep their addresses, but
// the inner one gets a new address, so pointers to it from before the move are no longer valid.
void TMidiList::takeFrom(TMidiList& other) noexcept
{
    // The other's inner message moves into this inner slot; the heap ones
    // and the pointer block are taken over as they are.
    TMidiMsg* otherInner = other.innerMsg();
    TMidiMsg** from = other.slots();
    for (std::uint32_t i = 0; i < other.m_count; ++i) {
        if (from[i] == otherInner) {
            TMidiMsg* live = std::launder(otherInner);
            new (m_inner) TMidiMsg(std::move(*live));
            live->~TMidiMsg();
            // The pointer still aimed into the other list's own storage and has to follow the
            // message.
            from[i] = innerMsg();
            break;
        }
    }
    // m_cap tells which member is live: above 1 the pointers are in m_block, at 1 the single
    // pointer is m_one and its message sits in the inner slot.
    if (other.m_cap > 1) {
        m_block = other.m_block;
        m_cap = other.m_cap;
    } else {
        m_one = other.m_count == 1 ? innerMsg() : nullptr;
        m_cap = 1;
    }
    m_count = other.m_count;
    // The other list ends up empty in its small form, so its destructor frees neither the messages
    // nor the block that now belong here.
    other.m_count = 0;
    other.m_cap = 1;
    other.m_one = nullptr;
}

TMidiList& TMidiList::operator=(TMidiList&& other) noexcept
{
    if (this != &other) {
        destroyAll();
        takeFrom(other);
    }
    return *this;
}

TMidiList::~TMidiList() { destroyAll(); }

// No flag records whether the inner slot is taken; it is in use exactly when one of the pointers
// aims at it. The slot can thus become free while heap messages remain, and the next insertion
// fills it again.
bool TMidiList::innerInUse() const
{
    const auto* inner = reinterpret_cast<const TMidiMsg*>(m_inner);
    TMidiMsg* const* s = slots();
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (s[i] == inner)
            return true;
    return false;
}

TMidiMsg* TMidiList::placeMsg(TMidiMsg&& msg)
{
    if (!innerInUse())
        return new (m_inner) TMidiMsg(std::move(msg)); // the pointer placement new answers is the live one
    return new TMidiMsg(std::move(msg));
}

// The inner message lives in the list's own storage, so only its destructor may run; delete is for
// those made with new.
void TMidiList::freeMsg(TMidiMsg* msg) noexcept
{
    if (msg == innerMsg())
        std::launder(msg)->~TMidiMsg();
    else
        delete msg;
}

// Leaves a valid empty list in the small form, which is why ClearAndFree can use it and the list
// can be filled again.
void TMidiList::destroyAll() noexcept
{
    TMidiMsg** s = slots();
    for (std::uint32_t i = m_count; i-- > 0;)
        freeMsg(s[i]);
    if (m_cap > 1)
        delete[] m_block;
    m_count = 0;
    m_cap = 1;
    m_one = nullptr;
}

// Capacity goes from 1 to 4 and then doubles: a request for 9 gives 16. Only the pointers are
// copied, so messages keep their addresses when the list grows. The new block is allocated before
// the old one is released, so a failed allocation changes nothing.
void TMidiList::reserveFor(std::uint32_t n)
{
    if (n <= m_cap)
        return;
    std::uint32_t cap = m_cap < 4 ? 4 : m_cap;
    while (cap < n)
        cap = zor::checkedMul<std::uint32_t>(cap, 2);
    auto* fresh = new TMidiMsg*[cap];
    TMidiMsg** old = slots();
    for (std::uint32_t i = 0; i < m_count; ++i)
        fresh[i] = old[i];
    if (m_cap > 1)
        delete[] m_block;
    m_block = fresh;
    m_cap = cap;
}

TMidiMsg* TMidiList::Items(int index)
{
    zor::checkIndex(static_cast<std::int64_t>(index), m_count);
    return slots()[index];
}

const TMidiMsg* TMidiList::Items(int index) const
{
    zor::checkIndex(static_cast<std::int64_t>(index), m_count);
    return slots()[index];
}

// Appends without looking at order or duplicates, unlike InsertMsg.
TMidiMsg* TMidiList::Add(TMidiMsg msg) { return Insert(Count(), std::move(msg)); }

// Accepts 0 to the count, where the count itself appends. The list takes over the message and
// returns a pointer that it still owns.
TMidiMsg* TMidiList::Insert(int index, TMidiMsg msg)
{
    if (index < 0 || static_cast<std::uint32_t>(index) > m_count)
        zor::throwIndex(static_cast<std::size_t>(index), m_count);
    // Positions are handed out as int, so the count may not pass the largest int.
    if (m_count == 0x7FFFFFFFu)
        zor::throwOverflow("message count");
    reserveFor(m_count + 1);
    TMidiMsg* placed = placeMsg(std::move(msg));
    // Fetched only now, because reserveFor may have replaced the pointer array. Growing and
    // placing, the steps that can fail, are over before any pointer is shifted.
    TMidiMsg** s = slots();
    const auto at = static_cast<std::uint32_t>(index);
    for (std::uint32_t i = m_count; i > at; --i)
        s[i] = s[i - 1];
    s[at] = placed;
    ++m_count;
    return placed;
}

// Moves the message out before its storage is freed, then closes the gap. Pointers to the removed
// message become invalid; the others stay good.
TMidiMsg TMidiList::Extract(int index)
{
    zor::checkIndex(static_cast<std::int64_t>(index), m_count);
    TMidiMsg** s = slots();
    TMidiMsg* gone = s[index];
    TMidiMsg out(std::move(*gone));
    freeMsg(gone);
    for (std::uint32_t i = static_cast<std::uint32_t>(index); i + 1 < m_count; ++i)
        s[i] = s[i + 1];
    --m_count;
    // Back to the small form when only the inner message is left.
    if (m_cap > 1 && m_count <= 1 && (m_count == 0 || s[0] == innerMsg())) {
        // A single heap message keeps the block, because takeFrom relies on the message of a small
        // list being the inner one.
        delete[] m_block;
        m_cap = 1;
        m_one = m_count == 1 ? innerMsg() : nullptr;
    }
    return out;
}

void TMidiList::DeleteAndFree(int index) { (void)Extract(index); }

void TMidiList::ClearAndFree() { destroyAll(); }

int TMidiList::IndexOf(const TMidiMsg* msg) const
{
    TMidiMsg* const* s = slots();
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (s[i] == msg)
            return static_cast<int>(i);
    return -1;
}

// Returns the place for a new message in a list descending by Data1, or -1 if one with the same
// three bytes exists; flags and attributes do not count. With Data1 values 64, 60, 55, a different
// message on 60 goes to 1, or to 2 with afterEqual. The scan runs to the end because a duplicate
// may stand anywhere.
int TMidiList::orderIndex(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, bool afterEqual) const
{
    int before = 0;
    for (const TMidiMsg& m : *this) {
        if (m.Status == status && m.Data1 == data1 && m.Data2 == data2)
            return -1;
        if (m.Data1 > data1 || (afterEqual && m.Data1 == data1))
            ++before;
    }
    return before;
}

TMidiMsg* TMidiList::InsertMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint16_t flags,
                               const TAttributeList* attributes)
{
    // Test before building, so a dropped message costs no attribute copy.
    const int at = orderIndex(status, data1, data2, false);
    return at < 0 ? nullptr : Insert(at, TMidiMsg(status, data1, data2, flags, attributes));
}

// Places the message ahead of those with equal Data1. A duplicate is dropped and nullptr returned,
// so callers must test the result.
TMidiMsg* TMidiList::InsertMsg(TMidiMsg msg)
{
    const int at = orderIndex(msg.Status, msg.Data1, msg.Data2, false);
    return at < 0 ? nullptr : Insert(at, std::move(msg));
}

// Goes behind messages with equal Data1, so reading them in written order reproduces that order.
TMidiMsg* TMidiList::InsertStoredMsg(TMidiMsg msg)
{
    const int at = orderIndex(msg.Status, msg.Data1, msg.Data2, true);
    return at < 0 ? nullptr : Insert(at, std::move(msg));
}

// Only the pointers are sorted, so message addresses stay valid, and messages with equal Data1
// keep their relative order.
void TMidiList::RestoreOrder()
{
    TMidiMsg** s = slots();
    std::stable_sort(s, s + m_count, [](const TMidiMsg* a, const TMidiMsg* b) { return a->Data1 > b->Data1; });
}

// Moves one message to its place after its Data1 has changed and returns the new index. The others
// must already be in order, as the place is found by counting. If the last of 64, 60, 55 becomes
// 62, one remaining message is higher, so it lands at 1: 64, 62, 60. Duplicates are not checked.
int TMidiList::Reposition(int index, bool afterEqual)
{
    zor::checkIndex(static_cast<std::int64_t>(index), m_count);
    TMidiMsg** s = slots();
    TMidiMsg* m = s[index];
    for (std::uint32_t i = static_cast<std::uint32_t>(index); i + 1 < m_count; ++i)
        s[i] = s[i + 1];
    std::uint32_t at = 0;
    for (std::uint32_t i = 0; i + 1 < m_count; ++i)
        if (s[i]->Data1 > m->Data1 || (afterEqual && s[i]->Data1 == m->Data1))
            ++at;
    for (std::uint32_t i = m_count - 1; i > at; --i)
        s[i] = s[i - 1];
    s[at] = m;
    return static_cast<int>(at);
}

// Takes one pointer out and puts it back at to, shifting those between: in A, B, C, moving 0 to 2
// gives B, C, A. Data1 is not consulted, so the result may break the descending order.
void TMidiList::MovePlace(int from, int to)
{
    zor::checkIndex(static_cast<std::int64_t>(from), m_count);
    zor::checkIndex(static_cast<std::int64_t>(to), m_count);
    TMidiMsg** s = slots();
    if (from < to)
        std::rotate(s + from, s + from + 1, s + to + 1);
    else if (to < from)
        std::rotate(s + to, s + from, s + from + 1);
}

// An argument of -1 matches any value, so 144, -1, 0 finds the first message with status 144 and
// Data2 0. The return value is 1 or -1, not the position; that goes into index, which is set to
// 2147483647 when nothing matches.
int TMidiList::FindMsg(int status, int data1, int data2, int& index) const
{
    TMidiMsg* const* s = slots();
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const TMidiMsg& m = *s[i];
        if ((status == -1 || m.Status == status) && (data1 == -1 || m.Data1 == data1) &&
            (data2 == -1 || m.Data2 == data2)) {
            index = static_cast<int>(i);
            return 1;
        }
    }
    index = 2147483647;
    return -1;
}

void TMidiList::WriteToWriter(TWriter& w) const
{
    WriteZorListHeader(w, m_count);
    for (const TMidiMsg& m : *this)
        m.WriteToWriter(w);
}

TMidiList TMidiList::CreateFromReader(TReader& r)
{
    TZorListHeader h = ReadZorListHeader(r);
    TMidiList list;
    if (h.Count < 0)
        throw EReadError("Negative message count");
    // Every record takes at least seven bytes.
    r.Require(static_cast<std::uint64_t>(h.Count) * 7u);
    list.reserveFor(static_cast<std::uint32_t>(h.Count));
    // Add keeps the stored sequence as it is; nothing is sorted or dropped as a duplicate.
    for (int i = 0; i < h.Count; ++i)
        list.Add(TMidiMsg::CreateFromReader(r));
    return list;
}

// ---------------------------------------------------------------- TNoteMsg

TNoteMsg::TNoteMsg(std::uint8_t key, std::uint8_t velocity, std::uint8_t release, std::int32_t start,
                   std::int32_t second, std::uint16_t flags, const TAttributeList* attributes, std::int32_t extra)
    : Key(key), Velocity(velocity), Release(release), Start(start), Second(second), Flags(flags), Extra(extra)
{
    if (attributes)
        Attributes = TAttributeList::CreateCopy(attributes);
}

TNoteMsg::TNoteMsg(const TNoteMsg& other)
    : Key(other.Key), Velocity(other.Velocity), Release(other.Release), Start(other.Start), Second(other.Second),
      Flags(other.Flags), Extra(other.Extra)
{
    // Each note owns its attributes, so changing those of a copy leaves the original alone.
    if (other.Attributes)
        Attributes = TAttributeList::CreateCopy(other.Attributes.get());
}

TNoteMsg& TNoteMsg::operator=(const TNoteMsg& other)
{
    if (this != &other) {
        TNoteMsg copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Returns nullptr if there are no attributes, no matching one, or one of another type. The
// attribute stays owned by the note.
TBogenAttribut* TNoteMsg::FindBow(std::int32_t part, bool start) const
{
    if (!Attributes)
        return nullptr;
    return dynamic_cast<TBogenAttribut*>(Attributes->FindAttribut(part, false, start ? attr::BowStart : attr::BowEnd));
}

void TNoteMsg::DeleteBow(std::int32_t part, bool start)
{
    // A bow that was found implies that Attributes exists, so no further test is needed.
    if (TBogenAttribut* b = FindBow(part, start))
        Attributes->DeleteAndFree(Attributes->IndexOf(b));
}

// ---------------------------------------------------------------- track type

int ReadTrackType(const std::string& line)
{
    // The leading space keeps a longer name that merely ends in TrackType from matching.
    const std::string key = " TrackType=";
    std::size_t p = line.find(key);
    if (p == std::string::npos)
        return 2;
    std::string digits = KeepDigitsAndSign(std::string_view(line).substr(p + key.size()));
    // More than two characters cannot be a type, so they fall back to 2 before conversion. A
    // missing key or a value outside 1 to 4, such as 7, gives 2 as well.
    if (digits.size() > 2)
        return 2;
    int t = TextToInt(digits);
    return (t >= 1 && t <= 4) ? t : 2;
}

// A type outside 1 to 4 is written as 0, which ReadTrackType turns into 2.
std::string TrackTypeText(int type) { return (type >= 1 && type <= 4) ? std::to_string(type) : "0"; }
