/*
 * Keeps, for each system, its left and right edge and a list of staffs with their distances, and
 * stores them as binary records and as tagged text. A staff index means the same staff in each
 * system, which is why adding, deleting and moving a staff goes through TLineInfoList and touches
 * all systems. Binary fields carry no names, so each reader must follow its writer's order. The
 * text readers nest on one shared line index, and the staff readers also get the system's end tag,
 * so that an unclosed staff stops there.
 */
#include "layout/u_LineInfo.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

using zor::checkedAdd;

namespace {

// Leaves out zeros, so a field written through it has to start at 0 in a new object: 150 for "
// xLeft=" gives a line, 0 gives none.
void keyLine(std::vector<std::string>& lines, const std::string& indent, const char* key, std::int32_t v)
{
    if (v != 0)
        lines.push_back(indent + key + std::to_string(v));
}

} // namespace

// ---------------------------------------------------------------- staff

void TSingleLineInfoObject::UpdateHeight(std::int32_t base)
{
    // Only the three distances that take up height count; yChord and yText do not. With base 100,
    // yFirst 10, ySec 0 and yNext 20 the height is 130.
    m_height = checkedAdd(checkedAdd(checkedAdd(base, yFirst), ySec), yNext);
}

bool TSingleLineInfoObject::IsShort() const
{
    // The short text form holds nothing but Tck, so everything else must have its default. A
    // hidden staff needs the long form even when its distances are all 0.
    return Visible && yFirst == 0 && ySec == 0 && yNext == 0 && yChord == 0 && yText == 0;
}

std::unique_ptr<TSingleLineInfoObject> TSingleLineInfoObject::CreateFromReader(TReader& r)
{
    auto s = std::make_unique<TSingleLineInfoObject>();
    (void)r.ReadU16(); // record tag 441
    s->Visible = r.ReadU8() != 0;
    s->Tck = r.ReadI32();
    s->yFirst = r.ReadI32();
    s->ySec = r.ReadI32();
    s->yNext = r.ReadI32();
    s->yChord = r.ReadI32();
    s->yText = r.ReadI32();
    return s;
}

void TSingleLineInfoObject::WriteToStream(TWriter& w) const
{
    // m_height is not stored; it has to be computed again with UpdateHeight after loading.
    w.WriteU16(rtag::SingleLineInfoObject);
    w.WriteU8(Visible ? 1 : 0);
    w.WriteI32(Tck);
    w.WriteI32(yFirst);
    w.WriteI32(ySec);
    w.WriteI32(yNext);
    w.WriteI32(yChord);
    w.WriteI32(yText);
}

// Expects index on the opening line. The short form leaves it there; the long form moves it to the
// closing tag, to the line with endTag, or to the line count when neither comes.
void TSingleLineInfoObject::ReadFromText(const std::vector<std::string>& lines, int& index, bool isShort,
                                         const std::string& endTag)
{
    const std::string& first = lines[static_cast<std::size_t>(index)];
    if (isShort) {
        // The 9 is the length of " <Single=", so " <Single=3/>" gives "3/>" and then 3.
        std::string rest = first.substr(first.find(" <Single=") + 9);
        Tck = TextToInt(KeepDigitsAndSign(rest.substr(0, rest.find('/'))));
        return;
    }
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, " </Single>") || ContainsText(line, endTag.c_str()))
            break;
        if (ContainsText(line, " Tck="))
            Tck = ReadIntAfterKey(line, " Tck=");
        if (ContainsText(line, " Visible="))
            Visible = ReadBoolAfterKey(line, " Visible=");
        if (ContainsText(line, " yFirst="))
            yFirst = ReadIntAfterKey(line, " yFirst=");
        if (ContainsText(line, " ySec="))
            ySec = ReadIntAfterKey(line, " ySec=");
        if (ContainsText(line, " yNext="))
            yNext = ReadIntAfterKey(line, " yNext=");
        if (ContainsText(line, " yChord="))
            yChord = ReadIntAfterKey(line, " yChord=");
        if (ContainsText(line, " yText="))
            yText = ReadIntAfterKey(line, " yText=");
    }
}

void TSingleLineInfoObject::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    if (IsShort()) {
        lines.push_back(indent + " <Single=" + std::to_string(Tck) + "/>");
        return;
    }
    lines.push_back(indent + " <Single>");
    lines.push_back(indent + " Tck=" + std::to_string(Tck));
    if (!Visible)
        lines.push_back(indent + " Visible=FALSE");
    keyLine(lines, indent, " yFirst=", yFirst);
    keyLine(lines, indent, " ySec=", ySec);
    keyLine(lines, indent, " yNext=", yNext);
    keyLine(lines, indent, " yChord=", yChord);
    keyLine(lines, indent, " yText=", yText);
    lines.push_back(indent + " </Single>");
}

// ---------------------------------------------------------------- staff list

std::unique_ptr<TSingleLineInfoList> TSingleLineInfoList::CreateFromReader(TReader& r)
{
    auto l = std::make_unique<TSingleLineInfoList>();
    // The size of one staff record: 2 bytes of tag, 1 of flag and six integers of 4, together 27.
    // It has to change along with WriteToStream, here and in TLineInfoObject.
    l->ReadItems(r, 2 + 1 + 6 * 4);
    return l;
}

void TSingleLineInfoList::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    for (; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, endTag.c_str())) {
            --index;
            return;
        }
        const bool isShort = ContainsText(line, " <Single=");
        if (isShort || ContainsText(line, " <Single>")) {
            auto s = std::make_unique<TSingleLineInfoObject>();
            s->ReadFromText(lines, index, isShort, endTag);
            Add(std::move(s));
            // An unclosed staff stops on the end tag itself, and this loop's own step would then
            // jump over it. The test of index against n comes first because the staff reader may
            // have run past the last line.
            if (index < n && ContainsText(lines[static_cast<std::size_t>(index)], endTag.c_str())) {
                --index;
                return;
            }
        }
    }
}

void TSingleLineInfoList::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    for (const auto& s : *this)
        s->WriteToText(lines, indent);
}

// ---------------------------------------------------------------- system

std::unique_ptr<TLineInfoObject> TLineInfoObject::CreateCopy(const TLineInfoObject& source)
{
    auto o = std::make_unique<TLineInfoObject>();
    o->xLeft = source.xLeft;
    o->xRight = source.xRight;
    for (const auto& s : source.Staffs)
        o->Staffs.Add(TSingleLineInfoObject::CreateCopy(*s));
    o->Locked = source.Locked;
    o->BarDif = source.BarDif;
    // Extra is carried by copies only; neither stored form holds it.
    o->Extra = source.Extra;
    return o;
}

std::int32_t TLineInfoObject::TotalHeight() const
{
    std::int32_t sum = 0;
    for (const auto& s : Staffs)
        sum = checkedAdd(checkedAdd(checkedAdd(sum, s->yFirst), s->ySec), s->yNext);
    return sum;
}

void TLineInfoObject::GetStaffDistances(int i, TStaffDistances& d) const
{
    // Reset first, so an index out of range yields default distances and not what the caller's
    // variable held before.
    d = TStaffDistances();
    if (i < 0 || i >= Staffs.Count())
        return;
    const TSingleLineInfoObject& s = *Staffs.Items(i);
    d.First = s.yFirst;
    d.Second = s.ySec;
    d.Next = s.yNext;
    d.Text = s.yText;
    d.Chord = s.yChord;
}

std::unique_ptr<TLineInfoObject> TLineInfoObject::CreateFromReader(TReader& r)
{
    auto o = std::make_unique<TLineInfoObject>();
    (void)r.ReadU16(); // record tag 440
    o->xLeft = r.ReadI32();
    o->xRight = r.ReadI32();
    o->Staffs.ReadItems(r, 2 + 1 + 6 * 4);
    // Records of version 0 end after the staffs. Reading on would take bytes of whatever follows,
    // so both fields keep their initial values. The versions must be known to the reader before
    // the first system is read.
    if (r.LoadedObjectVersions[ovi::LineInfo] != 0) {
        o->Locked = r.ReadI32();
        o->BarDif = r.ReadI32();
    }
    return o;
}

void TLineInfoObject::WriteToStream(TWriter& w) const
{
    w.WriteU16(rtag::LineInfoObject);
    w.WriteI32(xLeft);
    w.WriteI32(xRight);
    Staffs.WriteToStream(w);
    w.WriteI32(Locked);
    w.WriteI32(BarDif);
}

void TLineInfoObject::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, endTag.c_str()))
            break;
        if (ContainsText(line, " <Single=") || ContainsText(line, " <Single>")) {
            // The staff list reads on to the end tag, past anything that is not a staff. The
            // system's own keys therefore count only before the first staff, the order WriteToText
            // keeps.
            Staffs.ReadFromText(lines, index, endTag);
            continue;
        }
        if (ContainsText(line, " xLeft="))
            xLeft = ReadIntAfterKey(line, " xLeft=");
        if (ContainsText(line, " xRight="))
            xRight = ReadIntAfterKey(line, " xRight=");
        if (ContainsText(line, " Locked="))
            Locked = ReadIntAfterKey(line, " Locked=");
        if (ContainsText(line, " BarDif="))
            BarDif = ReadIntAfterKey(line, " BarDif=");
    }
}

void TLineInfoObject::WriteToText(std::vector<std::string>& lines, const std::string& indent, int index) const
{
    // The number is only informative: the list reader does not parse it and takes the systems in
    // the order of the lines.
    lines.push_back(indent + "<LineObj=" + std::to_string(index) + ">");
    keyLine(lines, indent, " xLeft=", xLeft);
    keyLine(lines, indent, " xRight=", xRight);
    keyLine(lines, indent, " Locked=", Locked);
    keyLine(lines, indent, " BarDif=", BarDif);
    Staffs.WriteToText(lines, indent);
    lines.push_back(indent + "</LineObj>");
}

// ---------------------------------------------------------------- system list

std::unique_ptr<TLineInfoList> TLineInfoList::CreateCopy(const TLineInfoList& source)
{
    auto l = std::make_unique<TLineInfoList>();
    for (const auto& o : source)
        l->Add(TLineInfoObject::CreateCopy(*o));
    return l;
}

void TLineInfoList::AddStaff(std::int32_t track)
{
    for (const auto& o : *this)
        o->Staffs.Add(std::make_unique<TSingleLineInfoObject>(track));
}

void TLineInfoList::DeleteStaff(int i)
{
    // Checked for each system on its own, so one with fewer staffs is left alone while the others
    // lose theirs.
    for (const auto& o : *this)
        if (i >= 0 && i < o->Staffs.Count())
            o->Staffs.DeleteAndFree(i);
}

void TLineInfoList::MoveStaff(int from, int to)
{
    for (const auto& o : *this) {
        const int n = o->Staffs.Count();
        if (from >= 0 && from < n && to >= 0 && to < n)
            o->Staffs.Move(from, to);
    }
}

std::unique_ptr<TLineInfoList> TLineInfoList::CreateFromReader(TReader& r)
{
    auto l = std::make_unique<TLineInfoList>();
    // Locked and BarDif are not counted, because records of version 0 lack them; the smallest
    // system is thus 16 bytes.
    l->ReadItems(r, 2 + 8 + 6); // tag, two integers, an empty staff list
    return l;
}

void TLineInfoList::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    // Systems are collected apart and replace the old ones only at the end, so an exception while
    // reading leaves the list as it was. A block without systems empties it.
    TLineInfoList fresh;
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, endTag.c_str()))
            break;
        if (ContainsText(line, "<LineObj=")) {
            auto o = std::make_unique<TLineInfoObject>();
            o->ReadFromText(lines, index);
            fresh.Add(std::move(o));
            if (index >= n)
                break;
        }
    }
    Raw() = std::move(fresh.Raw());
}

void TLineInfoList::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->WriteToText(lines, indent, i);
}
