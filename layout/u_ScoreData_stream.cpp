// TScoreData: the binary record 260, the old record and the "<ScoreData>"
// text block.

#include <cmath>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_ScoreData.h"

namespace {

// Page size and margins of a record; the reader's error when they cannot
// describe a page.
void checkPage(const TScoreData& l)
{
    // Runs once the values are read and before the geometry is handed to the pages. Zero is
    // refused for the paper size but accepted for the margins below.
    if (l.PWith <= 0 || l.PHeight <= 0)
        throw EReadError("score layout with a page size of " + std::to_string(l.PWith) + " x " +
                         std::to_string(l.PHeight));
    if (l.TM < 0 || l.BM < 0 || l.LM < 0 || l.RM < 0)
        throw EReadError("score layout with a negative page margin");
    if (l.Layout > 2)
        throw EReadError("score layout with page arrangement " + std::to_string(l.Layout));
}

double checkedNoteSize(double v)
{
    // The isfinite test is needed for NaN, which would pass both comparisons. The bounds 0 and 100
    // themselves are accepted.
    if (!std::isfinite(v) || v < 0 || v > 100)
        throw EReadError("score layout with a note size out of range");
    return v;
}

// The factories return a new object while the layout holds its lists by value, so the contents are
// moved over and the emptied object is freed. The pointer must not be null.
template <class T>
void takeList(T& target, std::unique_ptr<T> read)
{
    target = std::move(*read);
}

} // namespace

// Copies the content and page settings list by list, so the two layouts share none of these lists.
// State belonging to a view is reset instead of copied.
std::unique_ptr<TScoreData> TScoreData::CreateCopy(const TScoreData& source)
{
    auto l = std::make_unique<TScoreData>(source.ScoreType, TPrintInfos());
    takeList(l->Pages, TPageList::CreateCopy(source.Pages));
    takeList(l->Fields, TFieldCollection::CreateCopy(source.Fields));
    takeList(l->GlobalGrafics, TGraficCollection::CreateCopy(source.GlobalGrafics));
    // ChordTexts may be null, unlike PrintSection below, which is dereferenced without a test.
    l->ChordTexts = source.ChordTexts ? TStrCounterColl::CreateCopy(*source.ChordTexts) : nullptr;
    takeList(l->LineInfos, TLineInfoList::CreateCopy(source.LineInfos));
    l->PrintSection = TPrintSectionData::CreateCopy(*source.PrintSection);
    l->SystemsPerPage = source.SystemsPerPage;
    l->Zoom = source.Zoom;
    l->ScrollX = source.ScrollX;
    l->ScrollY = source.ScrollY;
    l->Portrait = source.Portrait;
    l->TM = source.TM;
    l->BM = source.BM;
    l->LM = source.LM;
    l->RM = source.RM;
    l->PT = source.PT;
    l->PWith = source.PWith;
    l->PHeight = source.PHeight;
    l->Layout = source.Layout;
    l->LineIndent = source.LineIndent;
    l->ZoomFactor = source.ZoomFactor;
    // The source's pointer refers to a page in the source's own list, so the copy starts without a
    // current page.
    l->CurrentPage = nullptr;
    // Zero means not set; heightLeft replaces it with the fallback height when a page is selected.
    l->SystemHeight = 0;
    l->PaintEnabled = false;
    l->CenterOnOpen = false;
    l->CurrentStaff = 0;
    return l;
}

// Last step of both binary readers. It resets what the record does not hold and then hands the
// geometry to the pages, so paper size, margins, Layout and PrintSection must be in place before.
void TScoreData::afterRead()
{
    ChordTexts.reset();
    SystemsPerPage = 1;
    ZoomFactor = 1.0;
    CenterOnOpen = true;
    CurrentPage = nullptr;
    ScrollX = 0;
    ScrollY = 0;
    ApplyPageGeometry();
}

// ---------------------------------------------------------------- current record

void TScoreData::WriteToStream(TWriter& w) const
{
    // The order of the writes is the format: CreateFromStream reads the same fields in the same
    // order without names or lengths between them. A change here needs its counterpart there.
    w.WriteU16(rtag::ScoreData);
    w.WriteU8(ScoreType);
    w.WriteU8(Portrait ? 1 : 0);
    for (const std::int32_t m : {TM, BM, LM, RM})
        WriteVersionedInt(w, m);
    for (const std::int32_t v : {PT, Zoom, PWith, PHeight})
        w.WriteI32(v);
    PrintSection->WriteToStream(w);
    Fields.WriteToStream(w);
    GlobalGrafics.WriteToWriterPlain(w);
    Pages.WriteToStream(w);
    LineInfos.WriteToStream(w);
    // Stands at the end because records before version 5 lack it; the reader takes the byte only
    // from version 5 on.
    w.WriteU8(Layout);
}

std::unique_ptr<TScoreData> TScoreData::CreateFromStream(TReader& r)
{
    // The 5 is a placeholder for construction; the score type is overwritten from the record two
    // statements later.
    auto l = std::make_unique<TScoreData>(5, TPrintInfos());
    (void)r.ReadU16();
    l->ScoreType = r.ReadU8();
    l->Portrait = r.ReadU8() != 0;
    // The order of the pointers must match the margin loop in WriteToStream, since the values
    // carry no names.
    for (std::int32_t* m : {&l->TM, &l->BM, &l->LM, &l->RM})
        *m = ReadIntOfSize(r);
    for (std::int32_t* v : {&l->PT, &l->Zoom, &l->PWith, &l->PHeight})
        *v = r.ReadI32();
    l->PrintSection = TPrintSectionData::CreateFromReader(r);
    takeList(l->Fields, TFieldCollection::CreateFromReader(r));
    takeList(l->GlobalGrafics, TGraficCollection::CreateFromReader(r));
    l->GlobalGrafics.DropRepeatedBarInfo();
    takeList(l->Pages, TPageList::CreateFromReader(r));
    takeList(l->LineInfos, TLineInfoList::CreateFromReader(r));
    // Older records stop before this byte. Reading it there would take data of whatever follows,
    // so they get arrangement 1.
    l->Layout = r.LoadedObjectVersions[ovi::ScoreData] >= 5 ? r.ReadU8() : 1;
    // Checked before afterRead, so that no impossible page size or margin reaches the page list.
    checkPage(*l);
    l->afterRead();
    return l;
}

// ---------------------------------------------------------------- old record

std::unique_ptr<TScoreData> TScoreData::CreateFromOldStream(TReader& r)
{
    // v steers which fields the record holds and how they are scaled, s how its strings are
    // stored. The two are independent of each other.
    const int v = r.LoadedObjectVersions[ovi::ScoreData];
    const int s = r.LoadedObjectVersions[ovi::StringForm];
    auto l = std::make_unique<TScoreData>(5, TPrintInfos());
    TPrintSectionData& p = *l->PrintSection;
    (void)r.ReadU16();
    l->ScoreType = r.ReadU8();
    l->Portrait = r.ReadU8() != 0;
    for (std::int32_t* m : {&l->TM, &l->BM, &l->LM, &l->RM})
        *m = ReadIntOfSize(r);
    for (std::int32_t* h : {&p.xFirstS, &p.FirstHH, &p.NextHH, &p.FoodHigh})
        *h = ReadIntOfSize(r);
    p.NotSize = ReadVersionedReal(r, r.LoadedHeaderVersion);
    // Before version 3 the note size was stored at half the present scale: 0.5 becomes 1.0.
    if (v < 3)
        p.NotSize *= 2;
    // Placed after the doubling, so the limit applies to the final size, and before the system
    // distance is multiplied by it.
    p.NotSize = checkedNoteSize(p.NotSize);
    p.NotSpace = r.ReadU8();
    p.yToNextSys = ReadIntOfSize(r);
    // The stored distance grows by its product with the note size: 100 at a note size of 0.5
    // becomes 150. NotSize must therefore have its final value here.
    p.yToNextSys = zor::checkedAdd(p.yToNextSys,
                                   zor::checkedCast<std::int32_t>(zor::checkedRound(p.yToNextSys * p.NotSize)));
    p.FreeLDiv = r.ReadU8() != 0;
    p.BarsPLine = ReadIntOfSize(r);
    p.NumTyp = r.ReadU8();
    for (std::string* t : {&p.Ti1, &p.TeL1, &p.TeL2, &p.TeR1, &p.TeR2, &p.Fooder})
        *t = ReadVersionedFixedString(r, s, 51);
    p.C.High = ReadIntOfSize(r);
    p.L.High = ReadIntOfSize(r);
    p.PrintTracks = TPrintTrackList::CreateFromOldReader(r);
    takeList(l->Fields, TFieldCollection::CreateFromReader(r));
    takeList(l->GlobalGrafics, TGraficCollection::CreateFromReader(r));
    l->GlobalGrafics.DropRepeatedBarInfo();
    // Records before version 3 have no page list. Their global symbols are passed to the print
    // tracks instead, which needs both PrintTracks and GlobalGrafics to have been read.
    if (v >= 3)
        takeList(l->Pages, TPageList::CreateFromReader(r));
    else
        p.PrintTracks->MoveGlobalSymbols(l->GlobalGrafics);
    // A field missing from an older version must not be read, or the fields after it would shift.
    // The else branches supply fixed values in its place.
    if (v >= 1) {
        p.PageNumOn = r.ReadU8() != 0;
        p.SwingOn = r.ReadU8() != 0;
        (void)r.ReadU8();
        p.NoteMin = r.ReadU8();
        p.NoteBest = r.ReadU8();
        for (std::string* t : {&p.Ti2, &p.Ti3, &p.TiNext})
            *t = ReadVersionedFixedString(r, s, 51);
        p.TitelAllign = r.ReadU8();
        p.Auft = r.ReadU8() != 0;
        p.Schlussl = r.ReadU8() != 0;
        p.TFirstPage = r.ReadU8() != 0;
        p.TNextPage = r.ReadU8() != 0;
        // These two flags joined the block in version 3; records of version 1 and 2 go straight on
        // to xNextPageS.
        if (v >= 3) {
            p.TAllways = r.ReadU8() != 0;
            p.FirstEmpty = r.ReadU8() != 0;
        } else {
            p.TAllways = false;
            p.FirstEmpty = false;
        }
        p.xNextPageS = ReadIntOfSize(r);
    } else {
        p.PageNumOn = true;
        p.SwingOn = false;
        p.NoteMin = 2;
        p.NoteBest = 1;
        p.Ti2.clear();
        p.Ti3.clear();
        p.TiNext.clear();
        p.TitelAllign = 1;
        p.Auft = p.Schlussl = p.TNextPage = p.TAllways = p.FirstEmpty = false;
        p.TFirstPage = true;
        p.xNextPageS = 0;
    }
    if (v >= 2) {
        p.MFonts = ReadVersionedFixedString(r, s, 101);
        p.MT.High = ReadIntOfSize(r);
        // Heights before version 3 use a smaller scale here: 80 becomes 120, the same value that
        // records without this field receive below.
        if (v < 3)
            p.MT.High = zor::checkedCast<std::int32_t>(zor::checkedRound(p.MT.High * 1.5));
    } else {
        p.MFonts = "Arial";
        p.MT.High = 120;
    }
    p.MFontStyle = 0;
    // Both branches move over the same stretch, 30 and 70 against 100, so the fields that follow
    // are found at the same place whether or not the page string is present.
    if (s > 1) {
        p.PageString = ReadFixedString(r, 30);
        r.Skip(70);
    } else {
        r.Skip(100);
    }
    if (v >= 3) {
        p.K.High = ReadIntOfSize(r);
        p.TNr.High = ReadIntOfSize(r);
        p.TkN.High = ReadIntOfSize(r);
        p.TeL1ZorF = r.ReadU8() != 0;
        p.TeL2ZorF = r.ReadU8() != 0;
        p.MFontStyle = r.ReadU8();
        for (std::int32_t* x : {&l->PT, &l->Zoom, &l->PWith, &l->PHeight})
            *x = r.ReadI32();
        takeList(l->LineInfos, TLineInfoList::CreateFromReader(r));
        p.Schluss = r.ReadU8() != 0;
        p.Schlusse = r.ReadI32();
        p.Schlussn = r.ReadI32();
    } else {
        // Divides by 1.5 and rounds, despite its name: 90 becomes 60.
        const auto third = [](std::int32_t x) {
            return zor::checkedCast<std::int32_t>(zor::checkedRound(x / 1.5));
        };
        p.C.High = third(p.C.High);
        p.L.High = third(p.L.High);
        // Uses L.High after its conversion. A stored 90 gives L.High 60 and so K.High 120;
        // computed earlier it would be 180.
        p.K.High = zor::checkedMul(p.L.High, 2);
        p.TNr.High = 30;
        p.TkN.High = p.L.High;
        p.TeL1ZorF = p.TeL2ZorF = false;
        p.MFontStyle = 0;
        l->PT = 2;
        l->Zoom = 2;
        // These records hold no paper size, so one fixed size is used, with width and height
        // swapped for landscape.
        l->PWith = l->Portrait ? 4960 : 7016;
        l->PHeight = l->Portrait ? 7016 : 4960;
        p.Schluss = false;
        p.Schlusse = 2;
        p.Schlussn = 0;
    }
    // Runs when both version branches have filled their fields, and before the check and the
    // geometry.
    l->deriveOldRecordValues();
    // The old record holds no page arrangement, so it gets 1, as does a current record before
    // version 5.
    l->Layout = 1;
    checkPage(*l);
    l->afterRead();
    return l;
}

// ---------------------------------------------------------------- text block

void TScoreData::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    lines.push_back(indent + "ScoreType=" + std::to_string(ScoreType));
    if (!Portrait)
        lines.push_back(indent + "Portrait=FALSE");
    // Writes a value only if it differs from the default. ReadFromText leaves a field alone when
    // its key is missing, so the object read into must start with these same defaults. TM 354
    // produces no line, TM 300 gives "TM=300".
    const auto put = [&](const char* key, std::int32_t value, std::int32_t def) {
        if (value != def)
            lines.push_back(indent + key + std::to_string(value));
    };
    put("Layout=", Layout, 1);
    put("TM=", TM, 354);
    put("BM=", BM, 236);
    put("LM=", LM, 236);
    put("RM=", RM, 236);
    put("PT=", PT, 2);
    put("Zoom=", Zoom, 0);
    put("PWith=", PWith, 4960);
    put("PHeight=", PHeight, 7016);
    // A list block, written only when the list holds entries (the print
    // section always).
    const auto block = [&](const char* tag, bool write, const auto& list) {
        if (!write)
            return;
        lines.push_back(indent + "<" + tag + ">");
        // Nested lines are indented by one more space.
        list.WriteToText(lines, indent + " ");
        lines.push_back(indent + "</" + tag + ">");
    };
    block("PrintSectionList", true, *PrintSection);
    block("FieldList", Fields.Count() > 0, Fields);
    block("GlobalGraficList", GlobalGrafics.Count() > 0, GlobalGrafics);
    block("PageList", Pages.Count() > 0, Pages);
    block("LineList", LineInfos.Count() > 0, LineInfos);
}

// Reads from index up to the line holding endTag and leaves index on that line, or at the end of
// the lines if the tag is missing. Values without a key keep what the object held before.
void TScoreData::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    struct Key {
        const char* key;
        std::int32_t* target;
    };
    // Both targets are single bytes, so the numbers go into wider variables first and are checked
    // before narrowing. Stored directly, 300 would turn into 44.
    std::int32_t scoreType = ScoreType, layout = Layout;
    const Key keys[] = {{"ScoreType=", &scoreType}, {"Layout=", &layout}, {"TM=", &TM},     {"BM=", &BM},
                        {"LM=", &LM},               {"RM=", &RM},         {"PT=", &PT},     {"Zoom=", &Zoom},
                        {"PWith=", &PWith},         {"PHeight=", &PHeight}};
    const int n = static_cast<int>(lines.size());
    for (; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (l.find(endTag) != std::string::npos)
            break;
        // A nested block is read by its own object, which moves index forward. The continue then
        // lets the loop step on to the next line, so its inner keys are not looked up here.
        if (l.find("<PrintSectionList>") != std::string::npos) {
            PrintSection->ReadFromText(lines, index, "</PrintSectionList>");
            continue;
        }
        if (l.find("<FieldList>") != std::string::npos) {
            Fields.ReadFromText(lines, index, "</FieldList>");
            continue;
        }
        if (l.find("<GlobalGraficList>") != std::string::npos) {
            GlobalGrafics.ReadFromText(lines, index, 0, "</GlobalGraficList>");
            continue;
        }
        if (l.find("<PageList>") != std::string::npos) {
            Pages.ReadFromText(lines, index, "</PageList>");
            continue;
        }
        if (l.find("<LineList>") != std::string::npos) {
            LineInfos.ReadFromText(lines, index, "</LineList>");
            continue;
        }
        for (const Key& k : keys)
            if (l.find(k.key) != std::string::npos)
                *k.target = ReadIntAfterKey(l, k.key);
        if (l.find("Portrait=") != std::string::npos)
            Portrait = ReadBoolAfterKey(l, "Portrait=");
    }
    if (scoreType < 0 || scoreType > 255 || layout < 0 || layout > 255)
        throw EReadError("score layout block with a bad kind or page arrangement");
    ScoreType = static_cast<std::uint8_t>(scoreType);
    Layout = static_cast<std::uint8_t>(layout);
    // The range test above only guarantees that Layout fits a byte; values from 3 to 255 are
    // refused here, before the geometry is applied.
    checkPage(*this);
    ApplyPageGeometry();
}
