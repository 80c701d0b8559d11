/*
 * Writes a flat list of channel tables as one "CASM" chunk and provides the copying and comparing
 * of tables. WriteCasmChunk groups the tables by section, merges groups with equal tables,
 * computes the sizes and then writes. That order is needed because each size stands before its
 * content and depends on the merged names. The groups only point at the tables, which the list
 * keeps.
 */
#include "styles/u_CASM.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

namespace {

void writeId(TZorStream& s, std::string_view id) { s.WriteAll(id.data(), 4); }

void writeSize(TZorStream& s, std::int32_t size)
{
    std::uint8_t b[4];
    WriteBigEndian32(static_cast<std::uint32_t>(size), b);
    s.WriteAll(b, 4);
}

} // namespace

std::uint8_t SectionIndexOf(std::string_view name)
{
    for (std::size_t i = 0; i < UnknownSection; ++i)
        if (StyleSectionNames[i] == name)
            return static_cast<std::uint8_t>(i);
    return UnknownSection;
}

std::unique_ptr<TCtab_Data> TCtab_Data::CreateCopy(const TCtab_Data& source)
{
    return std::make_unique<TCtab_Data>(source);
}

std::string TCtab_Data::Name() const { return std::string(Bytes.begin() + 1, Bytes.begin() + 9); }

void TCtab_Data::WriteChunk(TZorStream& s) const
{
    writeId(s, Kind == 1 ? "Ctb2" : "Ctab");
    const int n = BodySize();
    writeSize(s, n);
    // A "Ctab" takes 26 bytes from the table and a "Ctb2" 46; the closing 0 makes them 27 and 47.
    std::array<std::uint8_t, Ctb2BodySize> body{};
    std::copy_n(Bytes.begin(), n - 1, body.begin());
    body[static_cast<std::size_t>(n - 1)] = 0;
    s.WriteAll(body.data(), static_cast<std::size_t>(n));
}

bool CtabEqual(const TCtab_Data& a, const TCtab_Data& b)
{
    // The length follows a's kind; that is enough because the kinds are compared first.
    const int n = CtabCommonBytes + (a.Kind == 1 ? Ctb2RuleBytes : CtabRuleBytes);
    return a.Kind == b.Kind && a.Cntt == b.Cntt && std::equal(a.Bytes.begin(), a.Bytes.begin() + n, b.Bytes.begin());
}

std::unique_ptr<TCASM_CtabList> TCASM_CtabList::CreateCopy(const TCASM_CtabList* source)
{
    auto list = std::make_unique<TCASM_CtabList>();
    if (!source)
        return list;
    list->Kind = source->Kind;
    for (int i = 0; i < source->Count(); ++i)
        list->Add(TCtab_Data::CreateCopy(*source->Items(i)));
    return list;
}

void TCASM_CtabList::WriteAll(TZorStream& s) const
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->WriteChunk(s);
}

bool TCSEG_Data::HasEqualCtab(const TCtab_Data& table) const
{
    return std::any_of(Tables.begin(), Tables.end(), [&](const TCtab_Data* t) { return CtabEqual(*t, table); });
}

// Groups stand in the order in which their sections first appear in the list.
void TCASM_CSEGList::AddCtab(TCtab_Data* table)
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Section == table->Section) {
            Items(i)->Tables.push_back(table);
            return;
        }
    auto g = std::make_unique<TCSEG_Data>();
    g->Section = table->Section;
    g->Names = std::string(StyleSectionNames[std::min<std::size_t>(table->Section, UnknownSection)]);
    g->Tables.push_back(table);
    Add(std::move(g));
}

void TCASM_CSEGList::MergeEqual()
{
    // Runs from the back, so removing group i does not move the groups still to be checked. Three
    // equal groups A, B, C end as "A,C,B": C joins A first, then B.
    for (int i = Count() - 1; i >= 1; --i) {
        TCSEG_Data& gi = *Items(i);
        for (int j = 0; j < i; ++j) {
            TCSEG_Data& gj = *Items(j);
            if (gj.Tables.size() != gi.Tables.size())
                continue;
            const bool all = std::all_of(gi.Tables.begin(), gi.Tables.end(),
                                         [&](const TCtab_Data* t) { return gj.HasEqualCtab(*t); });
            if (!all)
                continue;
            gj.Names += ",";
            gj.Names += StyleSectionNames[std::min<std::size_t>(gi.Section, UnknownSection)];
            // gi is gone after DeleteAndFree, so the loop over j must end at once.
            gi.Tables.clear();
            DeleteAndFree(i);
            break;
        }
    }
}

void TCASM_CSEGList::ComputeSizes()
{
    Total = 0;
    for (int i = 0; i < Count(); ++i) {
        TCSEG_Data& g = *Items(i);
        // A group holds the "Sdec" header (8), the names, and 8 plus the body for each table. A
        // six-letter name with one "Ctab" gives 8 + 6 + 35 = 49; the total adds 8 for the "CSEG"
        // header, so 57.
        std::int32_t size = zor::checkedAdd<std::int32_t>(8, zor::checkedCast<std::int32_t>(g.Names.size()));
        for (const TCtab_Data* t : g.Tables)
            size = zor::checkedAdd<std::int32_t>(size, 8 + t->BodySize());
        g.Size = size;
        Total = zor::checkedAdd<std::int32_t>(Total, zor::checkedAdd<std::int32_t>(size, 8));
    }
}

// Needs the sizes from ComputeSizes. Names of odd length get no padding byte.
void TCASM_CSEGList::WriteChunks(TZorStream& s) const
{
    for (int i = 0; i < Count(); ++i) {
        const TCSEG_Data& g = *Items(i);
        writeId(s, "CSEG");
        writeSize(s, g.Size);
        writeId(s, "Sdec");
        writeSize(s, static_cast<std::int32_t>(g.Names.size()));
        s.WriteAll(g.Names.data(), g.Names.size());
        for (const TCtab_Data* t : g.Tables)
            t->WriteChunk(s);
    }
}

void WriteCasmChunk(const TCASM_CtabList& tables, TZorStream& s)
{
    if (tables.Empty())
        return;
    TCASM_CSEGList groups;
    for (int i = 0; i < tables.Count(); ++i)
        groups.AddCtab(tables[i]);
    groups.MergeEqual();
    groups.ComputeSizes();
    writeId(s, "CASM");
    writeSize(s, groups.Total);
    groups.WriteChunks(s);
}
