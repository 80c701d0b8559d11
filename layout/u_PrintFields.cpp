/*
 * Keeps the list of bar ranges that are printed and translates between printed positions and bar
 * numbers. Each field covers BarNum bars from BarStart, end exclusive, and RelStartBar is the
 * printed position of its first bar. The lookups rely on the fields standing in ascending order.
 * InsertBars and DeleteBars shift RelStartBar along with the bars, whereas MergeRange and
 * ExcludeBars change ranges without renumbering the fields behind, which is what Renumber does.
 * Fields are stored either as binary records or as tagged text lines.
 */
#include "layout/u_PrintFields.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// Shared by both readers. A count of 0 passes; only negative values raise the read error.
void checkField(std::int32_t barStart, std::int32_t barNum)
{
    if (barStart < 0 || barNum < 0)
        throw EReadError("Printed-bar field " + std::to_string(barStart) + "+" + std::to_string(barNum) +
                         " is negative");
}

} // namespace

// ---------------------------------------------------------------- field

std::int32_t TPrintFieldObject::End() const { return checkedAdd(BarStart, BarNum); }

// The tag must be consumed first, and the three integers come in the order WriteToStream puts
// them: RelStartBar, BarStart, BarNum.
std::unique_ptr<TPrintFieldObject> TPrintFieldObject::CreateFromReader(TReader& r)
{
    (void)r.ReadU16(); // record tag 259
    const std::int32_t rel = ReadIntOfSize(r);
    const std::int32_t start = ReadIntOfSize(r);
    const std::int32_t num = ReadIntOfSize(r);
    checkField(start, num);
    auto f = std::make_unique<TPrintFieldObject>(start, num);
    f->RelStartBar = rel;
    return f;
}

void TPrintFieldObject::WriteToStream(TWriter& w) const
{
    w.WriteU16(rtag::PrintFieldObject);
    WriteVersionedInt(w, RelStartBar);
    WriteVersionedInt(w, BarStart);
    WriteVersionedInt(w, BarNum);
}

// Expects index on the opening line and leaves it on the closing one, or at the number of lines if
// no closing tag follows. A key that doesn't occur keeps the field's present value.
void TPrintFieldObject::ReadFromText(const std::vector<std::string>& lines, int& index)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (line.find("</FieldObj>") != std::string::npos)
            break;
        if (line.find(" RelStartBar=") != std::string::npos)
            RelStartBar = ReadIntAfterKey(line, " RelStartBar=");
        if (line.find(" BarStart=") != std::string::npos)
            BarStart = ReadIntAfterKey(line, " BarStart=");
        if (line.find(" BarNum=") != std::string::npos)
            BarNum = ReadIntAfterKey(line, " BarNum=");
    }
    checkField(BarStart, BarNum);
}

void TPrintFieldObject::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    lines.push_back(indent + "<FieldObj>");
    // The blank before each key is part of what ReadFromText searches for, so it has to stay even
    // when indent is empty.
    lines.push_back(indent + " RelStartBar=" + std::to_string(RelStartBar));
    lines.push_back(indent + " BarStart=" + std::to_string(BarStart));
    lines.push_back(indent + " BarNum=" + std::to_string(BarNum));
    lines.push_back(indent + "</FieldObj>");
}

// ---------------------------------------------------------------- collection

std::unique_ptr<TFieldCollection> TFieldCollection::CreateCopy(const TFieldCollection& source)
{
    auto c = std::make_unique<TFieldCollection>();
    for (const auto& f : source)
        c->Add(TPrintFieldObject::CreateCopy(*f));
    return c;
}

// Takes the last field starting at or before p. With fields (rel 0, start 4, 3 bars) and (rel 3,
// start 10, 2 bars), p = 4 gives 4 - 3 + 10 = 11. BarNum is not consulted, so a position past the
// last field counts on from it; -1 means p lies before every field.
std::int32_t TFieldCollection::PrintBarToBar(std::int32_t p) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TPrintFieldObject& f = *Items(i);
        if (f.RelStartBar <= p)
            return checkedAdd(checkedSub(p, f.RelStartBar), f.BarStart);
    }
    return -1;
}

// The reverse of PrintBarToBar, equally without a look at BarNum: a bar in a gap still gets a
// number counted on from the field before it. FieldOfBar tells whether a bar is really covered.
std::int32_t TFieldCollection::BarToPrintBar(std::int32_t b) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TPrintFieldObject& f = *Items(i);
        if (f.BarStart <= b)
            return checkedAdd(checkedSub(b, f.BarStart), f.RelStartBar);
    }
    return -1;
}

// n counts from 1, so a field with RelStartBar 3 starts at n = 4. Fields without bars don't count.
bool TFieldCollection::IsFieldStart(std::int32_t n) const
{
    for (const auto& f : *this)
        if (static_cast<std::int64_t>(f->RelStartBar) + 1 == n && f->BarNum > 0)
            return true;
    return false;
}

// Lays the fields end to end in list order: lengths 3, 2 and 4 get the positions 0, 3 and 5.
void TFieldCollection::Renumber()
{
    std::int32_t rel = 0;
    for (const auto& f : *this) {
        f->RelStartBar = rel;
        rel = checkedAdd(rel, f->BarNum);
    }
}

void TFieldCollection::SetSingleRange(std::int32_t start, std::int32_t count)
{
    ClearAndFree();
    Add(std::make_unique<TPrintFieldObject>(start, count));
}

// The end is exclusive, so a field without bars matches nothing; the 64-bit sum keeps the
// comparison from overflowing. The collection still owns the returned field.
TPrintFieldObject* TFieldCollection::FieldOfPrintIndex(std::int32_t i) const
{
    for (const auto& f : *this)
        if (f->RelStartBar <= i && static_cast<std::int64_t>(i) < static_cast<std::int64_t>(f->RelStartBar) + f->BarNum)
            return f.get();
    return nullptr;
}

TPrintFieldObject* TFieldCollection::FieldOfBar(std::int32_t b) const
{
    for (const auto& f : *this)
        if (f->BarStart <= b && static_cast<std::int64_t>(b) < static_cast<std::int64_t>(f->BarStart) + f->BarNum)
            return f.get();
    return nullptr;
}

// n counts from 1, hence n - 1 and n - 2 for this printed bar and the one before. If field one
// covers bars 4 to 6 and field two starts at 10, n = 4 gives 10 - 7 = 3 skipped bars. Inside one
// field, or with no bar before, the result is 0.
std::int32_t TFieldCollection::GetGapBefore(std::int32_t n) const
{
    const TPrintFieldObject* later = FieldOfPrintIndex(checkedSub(n, 1));
    const TPrintFieldObject* earlier = FieldOfPrintIndex(checkedSub(n, 2));
    if (!later || !earlier || later == earlier)
        return 0;
    return checkedSub(later->BarStart, earlier->End());
}

// On entry bar counts from 1; on return it is the 0-based number of the bar before. prev goes down
// from there to a covered bar, or to -1 if there is none. True means that bars were skipped: with
// bars 4 to 6 covered and 7 to 9 not, bar = 11 becomes 9 and prev 6.
bool TFieldCollection::FindPreviousPrintedBar(std::int32_t& prev, std::int32_t& bar) const
{
    bar = checkedSub(bar, 2);
    prev = bar;
    while (prev >= 0 && !FieldOfBar(prev))
        --prev;
    return prev != bar;
}

// Makes room for b - a bars at a, one per pass. A field that holds a or ends right at it grows,
// while fields starting after a move along: for a = 5, b = 7, start 4 with 3 bars becomes 5 bars,
// and start 10 becomes 12.
void TFieldCollection::InsertBars(std::int32_t a, std::int32_t b)
{
    if (b < a)
        return;
    const std::int32_t times = checkedSub(b, a);
    for (std::int32_t t = 0; t < times; ++t)
        for (int i = Count() - 1; i >= 0; --i) {
            TPrintFieldObject& f = *Items(i);
            if (f.End() < a)
                continue;
            if (f.BarStart > a) {
                f.RelStartBar = checkedAdd(f.RelStartBar, 1);
                f.BarStart = checkedAdd(f.BarStart, 1);
            } else {
                f.BarNum = checkedAdd(f.BarNum, 1);
            }
        }
}

// Removes the bars from a up to but not including b. Each pass deletes at the same a, because the
// following bars have moved down by one.
void TFieldCollection::DeleteBars(std::int32_t a, std::int32_t b)
{
    if (b <= a)
        return;
    const std::int32_t times = checkedSub(b, a);
    for (std::int32_t t = 0; t < times; ++t)
        for (int i = Count() - 1; i >= 0; --i) {
            TPrintFieldObject& f = *Items(i);
            // A field that ends right before the deleted bar does not hold
            // it and keeps its bars.
            if (f.End() <= a)
                continue;
            if (f.BarStart > a) {
                f.RelStartBar = checkedSub(f.RelStartBar, 1);
                f.BarStart = checkedSub(f.BarStart, 1);
                continue;
            }
            f.BarNum = checkedSub(f.BarNum, 1);
            if (f.BarNum <= 0) {
                // The last remaining field keeps one bar, so deleting bars doesn't empty the
                // collection.
                if (Count() == 1)
                    f.BarNum = 1;
                else
                    DeleteAndFree(i);
            }
        }
}

// Joins the range with the fields it touches. p is a field that starts before a and reaches it, q
// the one holding b; if they are the same field, the range is already covered. Bars 4 to 6 and 10
// to 11 merged with a = 7, b = 10 become one field of 8 bars from 4.
void TFieldCollection::MergeRange(std::int32_t a, std::int32_t b)
{
    const TPrintFieldObject* p = nullptr;
    const TPrintFieldObject* q = nullptr;
    for (const auto& f : *this)
        if (f->BarStart < a && a <= f->End()) {
            p = f.get();
            break;
        }
    q = FieldOfBar(b);
    if (p && p == q)
        return;
    // Both limits must be taken before the loop below, which can free the fields p and q point to.
    const std::int32_t start = p ? p->BarStart : a;
    const std::int32_t end = q ? q->End() : b;
    for (int i = Count() - 1; i >= 0; --i) {
        const TPrintFieldObject& f = *Items(i);
        if (f.End() >= a && f.BarStart <= b)
            DeleteAndFree(i);
    }
    if (end < start)
        return;
    // Finds the place behind the last field that starts earlier, keeping the list sorted by
    // BarStart.
    int at = 0;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->BarStart < start)
            at = i + 1;
    Insert(at, std::make_unique<TPrintFieldObject>(start, checkedSub(end, start)));
}

// Takes bars out of print without renumbering the others, so BarStart of later fields stays.
// Unlike in DeleteBars, b itself is included.
void TFieldCollection::ExcludeBars(std::int32_t a, std::int32_t b)
{
    for (std::int32_t x = a; x <= b; ++x) {
        TPrintFieldObject* f = FieldOfBar(x);
        if (!f)
            continue;
        if (x == f->BarStart) {
            if (f->BarNum < 2) {
                DeleteAndFree(IndexOf(f));
            } else {
                f->BarStart = checkedAdd(f->BarStart, 1);
                f->BarNum = checkedSub(f->BarNum, 1);
            }
        } else if (x == f->End() - 1) {
            f->BarNum = checkedSub(f->BarNum, 1);
        } else {
            // An inner bar splits the field. The second half is measured from End() before f is
            // shortened: bars 4 to 8 without 6 become 4 to 5 and 7 to 8.
            const std::int32_t after = checkedAdd(x, 1);
            Insert(IndexOf(f) + 1, std::make_unique<TPrintFieldObject>(after, checkedSub(f->End(), after)));
            f->BarNum = checkedSub(x, f->BarStart);
        }
        // Leaving before the increment keeps x from overflowing when b is the largest 32-bit
        // value.
        if (x == b)
            break;
    }
}

// The three limits go by list position, first and last, not by smallest and largest bar; an empty
// collection gives 0.
std::int32_t TFieldCollection::GetStartBar() const { return Empty() ? 0 : First()->BarStart; }
std::int32_t TFieldCollection::GetEndBar() const { return Empty() ? 0 : Last()->End(); }
std::int32_t TFieldCollection::GetRelEndBar() const
{
    return Empty() ? 0 : checkedAdd(Last()->RelStartBar, Last()->BarNum);
}

std::int32_t TFieldCollection::GetPrintedBarCount() const
{
    std::int32_t sum = 0;
    for (const auto& f : *this)
        sum = checkedAdd(sum, f->BarNum);
    return sum;
}

std::unique_ptr<TFieldCollection> TFieldCollection::CreateFromReader(TReader& r)
{
    auto c = std::make_unique<TFieldCollection>();
    c->ReadItems(r, 8); // a field takes at least its tag and three 2-byte integers
    return c;
}

void TFieldCollection::WriteToStream(TWriter& w) const
{
    WriteItems(w);
}

void TFieldCollection::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    // Fields are gathered here and moved over only at the end, so a read error partway leaves the
    // present fields in place.
    TFieldCollection fresh;
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (line.find(endTag) != std::string::npos)
            break;
        if (line.find("<FieldObj>") != std::string::npos) {
            // 0 and 32 remain in force if the block has no BarStart or BarNum line.
            auto f = std::make_unique<TPrintFieldObject>(0, 32);
            f->ReadFromText(lines, index);
            fresh.Add(std::move(f));
            // The inner read may have used up all lines; breaking here keeps index from being
            // raised past n.
            if (index >= n)
                break;
        }
    }
    Raw() = std::move(fresh.Raw());
}

// Writes the field blocks alone. The line with the end tag that ReadFromText stops at has to come
// from the caller.
void TFieldCollection::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    for (const auto& f : *this)
        f->WriteToText(lines, indent);
}
