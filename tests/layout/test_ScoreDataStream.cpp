// Stored forms of a score layout: the current record both ways, the old
// record of every old shape, the text block both ways and damaged input.

#include <gtest/gtest.h>

#include <functional>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_ScoreData.h"
#include "song/u_TapeO.h"
#include "tests/layout/layout_test_util.h"

namespace {
namespace test_ScoreDataStream {

namespace {

struct SettingsScope {
    SettingsScope() { MainSettings = std::make_unique<TConfigFile>("test.cfd", 998); }
    ~SettingsScope() { MainSettings.reset(); }
};

std::vector<std::uint8_t> bytesOf(const std::function<void(TWriter&)>& write)
{
    TMemoryStream ms;
    {
        // The writer buffers its output, so it is flushed and closed before the bytes are fetched;
        // without that the end of the record could be missing.
        TWriter w(ms);
        write(w);
        w.FlushBuffer();
    }
    return ms.Bytes();
}

// A reader over the bytes with the current object versions, or with entry
// 15 (score layouts) set to the version given.
struct Reading {
    explicit Reading(std::vector<std::uint8_t> bytes, int layoutVersion = -1, std::uint16_t header = 5)
        : stream(std::move(bytes)), reader(stream)
    {
        reader.LoadedObjectVersions = DefaultCurrentObjectVersions();
        if (layoutVersion >= 0)
            reader.LoadedObjectVersions[ovi::ScoreData] = static_cast<std::uint8_t>(layoutVersion);
        reader.LoadedHeaderVersion = header;
    }
    // Must stay declared before the reader, which is built on it: members are constructed in the
    // order of their declaration.
    TMemoryStream stream;
    TReader reader;
};

// A layout with everything its record holds: two print tracks, two fields,
// a page-wide symbol, three pages (free drawings on the second), stored
// system layouts, and page values off their defaults.
std::unique_ptr<TScoreData> fullLayout()
{
    auto l = std::make_unique<TScoreData>(5, TPrintInfos());
    for (int t = 0; t < 2; ++t) {
        // The kinds 0 and 1 give one track with a single staff and one with two, and the numbers 2
        // and 3 differ from the positions.
        auto p = TPrintTrackObject::Create(90, 140, 145, 132, 79, static_cast<std::uint8_t>(t));
        p->TrackNr = static_cast<std::uint8_t>(t + 2);
        p->TrackTitle = "Stimme " + std::to_string(t + 1);
        l->PrintTracks().Add(std::move(p));
    }
    l->Fields.SetSingleRange(0, 12);
    // Taking bars 4 and 5 out of the middle splits the single range, which makes the two fields
    // the round trip expects.
    l->Fields.ExcludeBars(4, 5);
    l->GlobalGrafics.InsertSymbol(384, 20, 0, 111, 0, 0, 0, 0, nullptr);
    // Each page holds four bars of 384 ticks: bars 1 to 4 with ticks 0 to 1535, then 5 to 8 from
    // 1536, then 9 to 12 from 3072.
    for (int i = 0; i < 3; ++i)
        l->AddPage(i * 4 + 1, i * 4 + 4, i * 1536, i * 1536 + 1535);
    l->Pages[1]->FreeDraws.AddObject(std::make_unique<TFreeDrawTextObject>(400, 500, 1200, 300, "Coda für alle"));
    l->Pages[1]->FreeDraws.AddObject(std::make_unique<TFreeDrawPaintBoxObject>(100, 200, 300, 400, ""));
    // Called for its effect, not its result: asking for system 5 fills the list up to that index,
    // six entries in all. Without it, entry 3 in the next two lines would not exist.
    l->GetLineInfo(l->Pages[0], 5);
    l->LineInfos[3]->Staffs[1]->yFirst = 25;
    l->LineInfos[3]->Staffs[0]->Visible = false;
    l->Layout = 2;
    // Landscape goes with the swapped page size below, 7016 by 4960 in place of the default 4960
    // by 7016.
    l->Portrait = false;
    l->TM = 300;
    l->RM = 250;
    l->PT = 3;
    l->Zoom = 4;
    l->PWith = 7016;
    l->PHeight = 4960;
    l->ApplyPageGeometry();
    return l;
}

std::vector<std::uint8_t> recordOf(const TScoreData& l)
{
    return bytesOf([&](TWriter& w) { l.WriteToStream(w); });
}

std::vector<std::string> textOf(const TScoreData& l)
{
    std::vector<std::string> lines;
    l.WriteToText(lines, " ");
    return lines;
}

// The text block read the way a register reads it.
std::unique_ptr<TScoreData> fromText(const std::vector<std::string>& body)
{
    std::vector<std::string> lines = body;
    // WriteToText gives only the contents of a layout, without tags around them, so the end tag at
    // which reading stops is added here. The check below expects the index to be left on that
    // line.
    lines.push_back("</ScoreData>");
    auto l = std::make_unique<TScoreData>(5, TPrintInfos());
    l->SetDefaultPage();
    int index = 0;
    l->ReadFromText(lines, index, "</ScoreData>");
    EXPECT_EQ(index, static_cast<int>(lines.size()) - 1);
    return l;
}

// The settings are a member of the fixture, which is built anew for each test, so MainSettings
// exists throughout a test and no test sees values set by another.
class ScoreDataStream : public LayoutTest {
protected:
    SettingsScope settings;
};

} // namespace

TEST_F(ScoreDataStream, CurrentRecordRoundTripsByteForByte)
{
    auto l = fullLayout();
    const std::vector<std::uint8_t> bytes = recordOf(*l);
    Reading in(bytes);
    auto read = TScoreData::CreateFromStream(in.reader);
    EXPECT_TRUE(in.reader.AtEnd());
    EXPECT_EQ(recordOf(*read), bytes);
    EXPECT_EQ(read->Layout, 2);
    EXPECT_EQ(read->PWith, 7016);
    EXPECT_EQ(read->Pages.Count(), 3);
    EXPECT_EQ(read->Pages[1]->FreeDraws.Count(), 2);
    // Each page's drawing list must know its page after reading, even on this page, which has no
    // drawings.
    EXPECT_EQ(read->Pages[2]->FreeDraws.PageIndex, 2);
    EXPECT_TRUE(read->Pages[0]->NotMirrored == false); // arrangement 2: page 0 mirrored
    EXPECT_EQ(read->LineInfos.Count(), 6);
    EXPECT_EQ(read->LineInfos[3]->Staffs[1]->yFirst, 25);
    EXPECT_EQ(read->Fields.Count(), 2);
    EXPECT_EQ(read->GlobalGrafics.Count(), 1);
    EXPECT_EQ(read->PrintTracks()[1]->TrackTitle, "Stimme 2");
    // View state of a loaded layout.
    EXPECT_EQ(read->SystemsPerPage, 1);
    EXPECT_TRUE(read->CenterOnOpen);
    EXPECT_EQ(read->ChordTexts, nullptr);
    EXPECT_EQ(read->CurrentPage, nullptr);

    // A record of object version 4 ends after the stored system layouts.
    std::vector<std::uint8_t> v4 = bytes;
    // The last byte is the page arrangement. Without it Layout falls back to 1, although the
    // source had 2. The reader has to be told version 4, or it would look for the missing byte and
    // fail.
    v4.pop_back();
    Reading old(v4, 4);
    auto four = TScoreData::CreateFromStream(old.reader);
    EXPECT_TRUE(old.reader.AtEnd());
    EXPECT_EQ(four->Layout, 1);
}

TEST_F(ScoreDataStream, TextBlockRoundTripsExactly)
{
    auto l = fullLayout();
    const std::vector<std::string> text = textOf(*l);
    auto read = fromText(text);
    EXPECT_EQ(textOf(*read), text);
    // Compares the binary records too, since a value the text form leaves out would be missing
    // from both texts and go unnoticed.
    EXPECT_EQ(recordOf(*read), recordOf(*l));

    TScoreData plain(5, TPrintInfos());
    plain.SetDefaultPage();
    const std::vector<std::string> lines = textOf(plain);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " ScoreType=5");
    EXPECT_EQ(lines[1], " <PrintSectionList>");
    EXPECT_EQ(lines.back(), " </PrintSectionList>");
    EXPECT_EQ(textOf(*fromText(lines)), lines);
}

TEST_F(ScoreDataStream, CopiesAreDeep)
{
    auto l = fullLayout();
    // Points into the source's own pages. The copy must start with null here, as a pointer taken
    // over would refer to a page of another layout.
    l->CurrentPage = l->Pages[0];
    auto copy = TScoreData::CreateCopy(*l);
    // The source is emptied after copying, so lists shared between the two would now be empty in
    // the copy as well.
    l->Pages[1]->FreeDraws.ClearAndFree();
    l->PrintTracks().ClearAndFree();
    EXPECT_EQ(copy->Pages[1]->FreeDraws.Count(), 2);
    EXPECT_EQ(copy->PrintTracks().Count(), 2);
    EXPECT_EQ(copy->CurrentPage, nullptr);
    EXPECT_FALSE(copy->CenterOnOpen);
    // The copy's view state: SystemHeight 0 on a later page must not divide.
    EXPECT_NO_THROW((void)copy->SetCurrentPage(2, 7000));
    EXPECT_EQ(copy->Pages[0]->Lines.Count(), 0);
}

TEST_F(ScoreDataStream, RegisterRecordAndBlockCarryTheLayout)
{
    // The register takes over the layout. Writing it again after reading must give the same bytes
    // and the same lines, so the layout has to come through embedded in a register just as it does
    // alone.
    TRegisterObject reg("Partitur", 5, fullLayout());
    const std::vector<std::uint8_t> bytes = bytesOf([&](TWriter& w) { reg.WriteToWriter(w); });
    Reading in(bytes);
    auto read = TRegisterObject::CreateFromReader(in.reader);
    ASSERT_NE(read->ScoreData, nullptr);
    EXPECT_EQ(bytesOf([&](TWriter& w) { read->WriteToWriter(w); }), bytes);

    TTextLines lines;
    reg.WriteToText(lines, " ");
    int index = 0;
    auto fromLines = TRegisterObject::CreateFromText(lines, index, "</ScoreData>");
    ASSERT_NE(fromLines->ScoreData, nullptr);
    TTextLines again;
    fromLines->WriteToText(again, " ");
    EXPECT_EQ(again, lines);
}

TEST_F(ScoreDataStream, DamagedRecordsRaiseTheReadersError)
{
    auto l = fullLayout();
    const std::vector<std::uint8_t> bytes = recordOf(*l);
    // Cut anywhere: the reader's error, never a crash.
    for (std::size_t n : {std::size_t{1}, std::size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
        Reading in(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_THROW((void)TScoreData::CreateFromStream(in.reader), zor::ZorError) << n;
    }
    // Page width 0 and height -5 (item 5 at offset 2 + 1 + 1 + 16 + 8).
    for (const auto& [offset, value] : std::vector<std::pair<std::size_t, std::int32_t>>{{28, 0}, {32, -5}}) {
        std::vector<std::uint8_t> bad = bytes;
        // Puts the four bytes in lowest first, the order of the record. The value is made unsigned
        // before shifting, so -5 becomes FB FF FF FF.
        for (int i = 0; i < 4; ++i)
            bad[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        Reading in(bad);
        EXPECT_THROW((void)TScoreData::CreateFromStream(in.reader), EReadError);
    }
    // A text block with a page height of 0, or a page list without its end.
    EXPECT_THROW((void)fromText({" ScoreType=5", " PHeight=0"}), EReadError);
    // The helper still adds the outer end tag. The page therefore meets a tag that is not its own,
    // and this must raise the error instead of ending the page quietly.
    EXPECT_THROW((void)fromText({" ScoreType=5", " <PageList>", "  <PageObject>"}), EReadError);
}

// ---------------------------------------------------------------- old shapes

namespace {

// The three versions act on different things: the first decides which fields exist, the second how
// strings are stored and the third how wide numbers are.
struct OldShape {
    int v;             // object version of score layouts
    int s;             // object version of the string form
    std::uint16_t doc; // document version: 2 has 2-byte integers and 6-byte reals
};

// One old record of the shape: margins 300/200/150/100, heads 10/500/250/
// 200, note size 1.25 (stored halved before v 3), yToNextSys 40, titles
// "Titel" and "Links", chord and lyric heights 60 and 45, one field, one
// page (v 3) and, from v 1, the switches.
std::vector<std::uint8_t> oldRecord(const OldShape& shape)
{
    return bytesOf([&](TWriter& w) {
        // Has to come before the first number, because WriteVersionedInt takes its width from the
        // stream version.
        w.SetStreamVersion(shape.doc);
        // The width matters only for the older string form, where each text fills a fixed field;
        // the newer form writes the string without it.
        const auto text = [&](const std::string& t, int width) {
            if (shape.s >= 1)
                w.WriteString(t);
            else
                WriteFixedString(w, t, width);
        };
        w.WriteU16(rtag::ScoreData);
        w.WriteU8(5);
        // Shape 1 alone is written as landscape, which is why the reading test expects a page
        // width of 7016 for it and 4960 for shapes 0 and 2.
        w.WriteU8(shape.v == 1 ? 0 : 1);
        for (std::int32_t m : {300, 200, 150, 100})
            WriteVersionedInt(w, m);
        for (std::int32_t h : {10, 500, 250, 200})
            WriteVersionedInt(w, h);
        const double size = shape.v < 3 ? 0.625 : 1.25;
        if (shape.doc < 3) {
            // The six-byte real holds 0.625 exactly, since it is 5/8, so the conversion adds no
            // rounding error.
            std::uint8_t b[6];
            DoubleToReal48(size, b);
            w.Write(b, 6);
        } else {
            w.WriteFloat(size);
        }
        w.WriteU8(2);           // NotSpace
        WriteVersionedInt(w, 40);
        w.WriteU8(1);           // FreeLDiv
        WriteVersionedInt(w, 5);
        w.WriteU8(2);           // NumTyp
        for (const char* t : {"Titel", "Links", "", "", "", "Fuß"})
            text(t, 51);
        WriteVersionedInt(w, 60);
        WriteVersionedInt(w, 45);
        WriteZorListHeader(w, 0); // print tracks
        TFieldCollection fields;
        fields.SetSingleRange(0, 20);
        fields.WriteToStream(w);
        TGraficCollection().WriteToWriterPlain(w);
        if (shape.v >= 3) {
            TPageList pages;
            pages.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0))->Empty = true;
            pages.WriteToStream(w);
        }
        if (shape.v >= 1) {
            for (std::uint8_t b : {1, 1, 0, 3, 2})
                w.WriteU8(b); // PageNumOn, SwingOn, ignored, NoteMin, NoteBest
            for (const char* t : {"Zwei", "Drei", "Weiter"})
                text(t, 51);
            for (std::uint8_t b : {2, 1, 1, 0, 1})
                w.WriteU8(b); // TitelAllign, Auft, Schlussl, TFirstPage, TNextPage
            if (shape.v >= 3) {
                w.WriteU8(1); // TAllways
                w.WriteU8(1); // FirstEmpty
            }
            WriteVersionedInt(w, 77);
        }
        if (shape.v >= 2) {
            text("Georgia", 101);
            WriteVersionedInt(w, 100);
        }
        // Both branches fill the same 100 bytes: the page word in a field of 30 with 70 bytes
        // behind it, or filler alone. The filler is not zero, so it would stand out if it were
        // read as data.
        if (shape.s > 1) {
            WriteFixedString(w, "Blatt", 30);
            for (int i = 0; i < 70; ++i)
                w.WriteU8(0xEE);
        } else {
            for (int i = 0; i < 100; ++i)
                w.WriteU8(0xEE);
        }
        if (shape.v >= 3) {
            for (std::int32_t h : {80, 33, 44})
                WriteVersionedInt(w, h);
            for (std::uint8_t b : {1, 0, 2})
                w.WriteU8(b); // TeL1ZorF, TeL2ZorF, MFontStyle
            for (std::int32_t x : {3, 5, 5000, 7000})
                w.WriteI32(x);
            TLineInfoList infos;
            infos.Add(std::make_unique<TLineInfoObject>());
            infos.WriteToStream(w);
            // The closing values: 1 and 9 come back as Schluss and Schlussn.
            w.WriteU8(1);
            w.WriteI32(4);
            w.WriteI32(9);
        }
    });
}

} // namespace

TEST_F(ScoreDataStream, EveryOldShapeReads)
{
    for (const OldShape shape : {OldShape{0, 0, 2}, OldShape{1, 0, 2}, OldShape{2, 1, 2}, OldShape{3, 2, 3}}) {
        SCOPED_TRACE(shape.v);
        Reading in(oldRecord(shape), shape.v, shape.doc);
        // The reader must be given the same versions the record was built with. For document
        // version 2 the sizes of integers and reals have to be set as well, since they decide how
        // many bytes each number takes.
        in.reader.LoadedObjectVersions[ovi::StringForm] = static_cast<std::uint8_t>(shape.s);
        in.reader.LoadedObjectVersions[ovi::PageObject] = 1;
        if (shape.doc == 2) {
            in.reader.IntSize = 2;
            in.reader.RealSize = 6;
        }
        auto l = TScoreData::CreateFromOldStream(in.reader);
        EXPECT_TRUE(in.reader.AtEnd());
        const TPrintSectionData& p = *l->PrintSection;
        EXPECT_EQ(l->TM, 300);
        EXPECT_EQ(l->RM, 100);
        EXPECT_EQ(p.FirstHH, 500);
        EXPECT_DOUBLE_EQ(p.NotSize, 1.25);
        // Reading adds 50 to the stored distance of 40, in every shape.
        EXPECT_EQ(p.yToNextSys, 40 + 50);
        EXPECT_EQ(p.Ti1, "Titel");
        EXPECT_EQ(p.Fooder, "Fuß");
        EXPECT_EQ(l->Fields.GetPrintedBarCount(), 20);
        EXPECT_EQ(l->Layout, 1);
        EXPECT_EQ(p.Aufte, 0);
        EXPECT_EQ(p.SpaceTop, 212);
        EXPECT_EQ(p.FTkT.High, p.L.High);
        EXPECT_EQ(p.SLHighArray[0], p.L.High);
        EXPECT_EQ(p.C.FontName, "Orv5a Chords");
        if (shape.v >= 3) {
            EXPECT_EQ(p.C.High, 60);
            EXPECT_EQ(p.K.High, 80);
            EXPECT_EQ(l->PWith, 5000);
            EXPECT_EQ(l->Zoom, 5);
            EXPECT_EQ(l->LineInfos.Count(), 1);
            EXPECT_TRUE(p.FirstEmpty);
            EXPECT_EQ(l->Pages.Count(), 1);
            EXPECT_TRUE(l->Pages[0]->Empty);
            EXPECT_TRUE(p.Schluss);
            EXPECT_EQ(p.Schlussn, 9);
        } else {
            // Before version 3 the stored heights are divided by 1.5, so the lyric height 45
            // becomes 30. From version 3 on they are taken as they are.
            EXPECT_EQ(p.C.High, 40); // 60 / 1.5
            EXPECT_EQ(p.L.High, 30);
            EXPECT_EQ(p.K.High, 60);
            EXPECT_EQ(p.TNr.High, 30);
            EXPECT_EQ(l->Zoom, 2);
            EXPECT_EQ(l->PWith, shape.v == 1 ? 7016 : 4960); // v 1 is stored in landscape
            EXPECT_EQ(l->Pages.Count(), 0);
        }
        if (shape.v >= 1) {
            EXPECT_EQ(p.Ti2, "Zwei");
            EXPECT_EQ(p.xNextPageS, 77);
            EXPECT_EQ(p.NoteMin, 3);
        } else {
            // Version 0 stores no switches, so these are defaults: page numbers and the first-page
            // title are on, and NoteMin is 2 where later shapes bring the stored 3.
            EXPECT_TRUE(p.PageNumOn);
            EXPECT_TRUE(p.TFirstPage);
            EXPECT_EQ(p.NoteMin, 2);
        }
        EXPECT_EQ(p.MFonts, shape.v >= 2 ? "Georgia" : "Arial");
        // Version 3 takes the stored 100 as it is, version 2 gives 100 x 1.5 = 150, and the
        // earlier ones store no such height and get 120.
        EXPECT_EQ(p.MT.High, shape.v >= 3 ? 100 : shape.v == 2 ? 150 : 120);
        EXPECT_EQ(p.MT.FontName, p.MFonts);
        if (shape.s > 1) {
            EXPECT_EQ(p.PageString, "Blatt");
        }
        // What was read is written in the current form and reads back.
        const std::vector<std::uint8_t> now = recordOf(*l);
        Reading again(now);
        // The comparison starts from the newly written record, because the old bytes have another
        // shape and could not match.
        EXPECT_EQ(recordOf(*TScoreData::CreateFromStream(again.reader)), now);
    }
}

} // namespace test_ScoreDataStream
} // namespace
