// A user's session on a song: parts put in and taken out, copies an undo
// record keeps, clipboards, resolution changes and loops, both stored forms,
// and damaged input to every reader of the song structure.
#include <gtest/gtest.h>

#include <climits>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "model/u_NotenAttribute.h"
#include "song/u_TapeO.h"
#include "tests/model/model_test_util.h"

namespace {
namespace test_song_edits {

namespace {

void addNote(TPart& p, std::int32_t on, std::int32_t off, int key)
{
    p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 100);
    p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

TPart* addPart(TTapeSong& s, int track, int firstBar, int bars)
{
    TTrackHeader& t = s.Track(track);
    if (t.IsUnused())
        t.Setup("T" + std::to_string(track), 2, static_cast<std::uint8_t>(track % 16), 0, 100, 0, nullptr, true);
    const std::int32_t start = s.TaktArtList->BarToTick(firstBar);
    const std::int32_t end = s.TaktArtList->BarToTick(firstBar + bars) - 1;
    int index = 0;
    TPart* p = t.AddPart("p" + std::to_string(firstBar), start, end, 2, bars, firstBar - 1, index);
    addNote(*p, 0, 96, 60);
    addNote(*p, 0, 96, 64);
    addNote(*p, 96, 192, 60); // struck again where it ended
    p->CtrlList.AddMsg(0, 176, 7, 90);
    p->LyricsList.AddText(0, 0, 0, "la");
    auto attrs = std::make_unique<TAttributeList>();
    auto bar = std::make_unique<TBarInfoAttribut>();
    bar->Info.KeyChange = 3;
    attrs->Add(std::move(bar));
    p->GraficList.InsertSymbol(0, 0, 0, SymbolBarInfo, 0, 10, 0, 0, attrs.get());
    return p;
}

// The text form of every track.
TTextLines songTracks(const TTapeSong& s)
{
    TTextLines l;
    for (const auto& t : s.Tracks)
        t->WriteToText(l, " ");
    return l;
}

} // namespace

// ---------------------------------------------------------------- edits and undo copies

TEST(SongEdits, PartCopiesRestoreEveryEdit)
{
    TTapeSong s("edit.tsn");
    addPart(s, 2, 1, 4);
    addPart(s, 2, 9, 2)->DoLoop = true;
    s.Track(2).Parts[1]->LoopEnd = 4000;
    addPart(s, 5, 3, 1);
    const TTextLines before = songTracks(s);

    // Each edit is taken back by putting in the copy made before it.
    struct TEdit {
        const char* Name;
        int Track, Index;
        std::function<void(TTrackHeader&, int)> Apply;
    };
    const TEdit edits[] = {
        {"delete a part", 2, 0, [](TTrackHeader& t, int i) { t.Parts.DeleteAndFree(i); }},
        {"delete notes", 2, 1, [](TTrackHeader& t, int i) { t.Parts[i]->NoteList.ClearAndFree(); }},
        {"move a part", 5, 0,
         [](TTrackHeader& t, int i) {
             t.Parts[i]->StartTick += 384;
             t.Parts[i]->EndTick += 384;
         }},
        {"scale a part", 2, 1, [](TTrackHeader& t, int i) { t.Parts[i]->ScaleTicks(0.5); }},
        {"drop the loop", 2, 1,
         [](TTrackHeader& t, int i) {
             t.Parts[i]->DoLoop = false;
             t.Parts[i]->LoopEnd = 0;
         }},
    };
    for (const TEdit& e : edits) {
        SCOPED_TRACE(e.Name);
        TTrackHeader& t = s.Track(e.Track);
        auto record = std::make_unique<TUndoPartObject>(1, 0, ukind::Part);
        record->AddPart(e.Track, 0, "", TPart::CreateCopy(*t.Parts[e.Index]), t.Parts[e.Index]->StartTick, e.Index,
                        -1);
        s.Undo->Push(std::move(record));
        e.Apply(t, e.Index);
        ASSERT_NE(songTracks(s), before);
        // Undo: the saved copy goes back in the part's place.
        auto* undo = static_cast<TUndoPartObject*>(s.Undo->Undo());
        ASSERT_NE(undo, nullptr);
        TPartInfos& info = *undo->Parts[0];
        if (t.Parts.Count() > info.PartIndex && t.Parts[info.PartIndex]->Name == info.Part->Name)
            t.Parts.DeleteAndFree(info.PartIndex);
        t.InsertPart(TPart::CreateCopy(*info.Part));
        EXPECT_EQ(songTracks(s), before);
        // Redo brings the record back onto the undo stack unchanged.
        EXPECT_EQ(s.Undo->Redo(), undo);
    }
}

// ---------------------------------------------------------------- stored forms

TEST(SongEdits, ColoursKeepTheirValueInTheTextForm)
{
    // System colours carry the high byte; the text form writes colours as
    // signed 32-bit numbers like every other colour of the files.
    TPart p("", 0, 383, 0, 2, 1, 0);
    p.PartColor = 0xFF000005u;
    TTextLines l;
    p.WriteToText(l, "");
    EXPECT_NE(std::find(l.begin(), l.end(), " PartColor=-16777211"), l.end());
    TPart back("", 0, 383, 0, 2, 1, 0);
    int i = 0;
    back.ReadFromText(l, i);
    EXPECT_EQ(back.PartColor, 0xFF000005u);

    TTrackHeader h(4);
    h.Condition = 0;
    h.FamilyColorNr = 0x80000000u;
    TTextLines hl, again;
    h.WriteToText(hl, "");
    TTrackHeader hb(4);
    i = 0;
    hb.ReadFromText(hl, i);
    EXPECT_EQ(hb.FamilyColorNr, 0x80000000u);
    hb.WriteToText(again, "");
    EXPECT_EQ(again, hl);
}

TEST(SongEdits, BinaryHeaderKeepsStaffKindAndStringsInRange)
{
    TTrackHeader h(3);
    h.Condition = 0;
    h.KeyTyp = 200;
    h.TabArray = {200, 1, 2, 3, 4, 5, 6, 7, 8};
    auto bytes = writeBytes([&](TWriter& w) { h.WriteToWriter(w, false); });
    TestReader t(bytes);
    auto r = TTrackHeader::CreateFromReader(t.reader, false);
    // As the text form and the print track's record read them.
    EXPECT_EQ(r->KeyTyp, 0);
    EXPECT_EQ(r->TabArray[0], MaxTabStrings);
}

TEST(SongEdits, BinaryHeaderWithExtremeDistanceRaises)
{
    // Version 4 derives the text distance from the next-page distance.
    TTrackHeader h(3);
    h.yNext = INT_MIN;
    auto bytes = writeBytes([&](TWriter& w) { h.WriteToWriter(w, false); });
    // Cut to the version-4 form: nothing after the five distances' first three.
    TestReader t(bytes, versionsWith(ovi::TrackHeader, 4));
    EXPECT_THROW((void)TTrackHeader::CreateFromReader(t.reader, false), zor::ZorError);
}

// ---------------------------------------------------------------- damaged input leaves the song

TEST(SongEdits, TrackBlocksReadAllOrNothing)
{
    TTapeSong s("read.tsn");
    addPart(s, 2, 1, 2);
    addPart(s, 3, 1, 2);
    const TTextLines before = songTracks(s);
    TTextLines lines{"<TrackList>"};
    TTrackHeader a(2), b(3);
    a.Condition = b.Condition = 0;
    a.Name = "new two";
    b.Name = "new three";
    a.WriteToText(lines, "");
    b.WriteToText(lines, "");
    lines.push_back("</TrackList>");
    // The second block holds a channel no byte can hold.
    for (auto l = lines.rbegin(); l != lines.rend(); ++l)
        if (l->find("MidiChannel=") != std::string::npos) {
            *l = " MidiChannel=300";
            break;
        }
    int index = 0;
    EXPECT_THROW(ReadTrackDataBlock(s.Tracks, lines, index, "</TrackList>"), zor::ZorError);
    EXPECT_EQ(songTracks(s), before);
    EXPECT_EQ(s.Track(2).Name, "T2");
}

TEST(SongEdits, RegisterBlocksReadAllOrNothing)
{
    TRegisterCollection regs;
    regs.Add(std::make_unique<TRegisterObject>("Keep", 3, nullptr));
    // The second block is cut off before its end tag.
    const TTextLines lines{" <ArrangeList>", "<ScoreData>", " Name='A'", " RegTyp=5",
                           "</ScoreData>",   " ",           "<ScoreData>", " Name='B'"};
    int index = 0;
    EXPECT_THROW(regs.ReadFromText(lines, index, "</ArrangeList>"), zor::ZorError);
    ASSERT_EQ(regs.Count(), 1);
    EXPECT_EQ(regs[0]->Name, "Keep");
}

TEST(SongEdits, RegisterTypeOutsideAByteRaises)
{
    const TTextLines lines{"<ScoreData>", " Name='A'", " RegTyp=261", "</ScoreData>"};
    int index = 0;
    EXPECT_THROW((void)TRegisterObject::CreateFromText(lines, index, "</ScoreData>"), zor::ZorError);
}

// ---------------------------------------------------------------- resolution

TEST(SongEdits, ResolutionThereAndBackIsExact)
{
    TTapeSong s("res.tsn");
    addPart(s, 2, 1, 4)->LoopEnd = 1000;
    addPart(s, 7, 5, 2);
    s.KaraokeList.AddText(500, 0, 0, "la");
    (void)s.GetScoreData(0);
    const TTextLines before = songTracks(s);
    s.SetResolution(480);
    EXPECT_EQ(s.Track(2).Parts[0]->LoopEnd, 5000);
    s.SetResolution(96);
    EXPECT_EQ(songTracks(s), before);
}

TEST(SongEdits, ResolutionRefusedWhenAnySongListWouldOverflow)
{
    TTapeSong s("res.tsn");
    TPart* p = addPart(s, 2, 1, 1);
    // A song-wide text far after the last part.
    s.MetaEvents.Add(std::make_unique<TMetaStrCounter>());
    s.MetaEvents.Last()->Tick = 1000000000;
    s.KaraokeList.AddText(384, 0, 0, "la");
    EXPECT_THROW(s.SetResolution(960), zor::ZorError);
    EXPECT_EQ(s.ppQTickerRes, 96);
    EXPECT_EQ(TickerRes.Ppq, 96);
    EXPECT_EQ(s.KaraokeList[0]->Tick, 384);
    EXPECT_EQ(p->EndTick, 383);
}

// ---------------------------------------------------------------- damaged streams

namespace {

// A used track with two parts holding every kind of event.
std::unique_ptr<TTrackHeader> richHeader()
{
    TTapeSong s("rich.tsn");
    TPart* p = addPart(s, 4, 1, 2);
    const std::uint8_t sysex[] = {0xF0, 0x41, 0x10, 0xF7};
    p->SysexList.AddSysex(10, std::make_unique<TSysexMsg>(sysex, 4), false);
    const std::uint8_t meta[] = {'i', 'n', 't', 'r', 'o'};
    int at = 0;
    p->MetaList.InsertAt(std::make_unique<TMetaStrCounter>(0, 5, meta, 6), at);
    addPart(s, 4, 5, 1);
    return TTrackHeader::CreateCopy(s.Track(4));
}

struct TBinaryReaderCase {
    const char* Name;
    std::function<void(TWriter&)> Write;
    std::function<void(TReader&)> Read;
};

std::vector<TBinaryReaderCase> binaryReaders()
{
    auto header = std::shared_ptr<TTrackHeader>(richHeader());
    auto regs = std::make_shared<TRegisterCollection>();
    regs->Add(std::make_unique<TRegisterObject>("Old", 0, nullptr));
    regs->Add(std::make_unique<TRegisterObject>("Seven", 7, nullptr));
    return {
        {"part", [header](TWriter& w) { header->Parts[0]->WriteToWriter(w); },
         [](TReader& r) { (void)TPart::CreateFromReader(r); }},
        {"part list", [header](TWriter& w) { header->Parts.WriteToWriter(w); },
         [](TReader& r) { (void)TPartList::CreateFromReader(r); }},
        {"track header with tag", [header](TWriter& w) { header->WriteToWriter(w, false); },
         [](TReader& r) { (void)TTrackHeader::CreateFromReader(r, false); }},
        {"track header without tag", [header](TWriter& w) { header->WriteToWriter(w, true); },
         [](TReader& r) { (void)TTrackHeader::CreateFromReader(r, true); }},
        {"registers", [regs](TWriter& w) { regs->WriteToWriter(w); },
         [](TReader& r) { (void)TRegisterCollection::CreateFromReader(r); }},
    };
}

} // namespace

TEST(SongEdits, CutStreamsRaiseTheReadersError)
{
    for (const auto& c : binaryReaders()) {
        SCOPED_TRACE(c.Name);
        const auto bytes = writeBytes(c.Write);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            TestReader t(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
            t.reader.LoadedHeaderVersion = 5;
            EXPECT_THROW(c.Read(t.reader), zor::ZorError) << "cut at " << n;
        }
    }
}

TEST(SongEdits, DamagedBytesReadOrRaiseNeverCrash)
{
    // Every byte set to 0, 0x7F and 0xFF in turn (counts become huge, tags
    // wrong, lengths absurd): the reader either reads or raises its error.
    for (const auto& c : binaryReaders()) {
        SCOPED_TRACE(c.Name);
        const auto bytes = writeBytes(c.Write);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            for (std::uint8_t v : {0x00, 0x7F, 0xFF}) {
                auto damaged = bytes;
                damaged[i] = v;
                TestReader t(damaged);
                t.reader.LoadedHeaderVersion = 5;
                try {
                    c.Read(t.reader);
                } catch (const zor::ZorError&) {
                }
            }
    }
}

TEST(SongEdits, CutTextBlocksRaiseTheReadersError)
{
    auto header = richHeader();
    TTextLines all;
    header->WriteToText(all, "");
    ASSERT_GT(all.size(), 40u);
    for (std::size_t n = 1; n < all.size(); ++n) {
        const TTextLines cut(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        TTrackHeader h(4);
        int index = 0;
        EXPECT_THROW(h.ReadFromText(cut, index), zor::ZorError) << "cut after line " << n;
    }
    TTrackHeader whole(4);
    int index = 0;
    whole.ReadFromText(all, index);
    ASSERT_EQ(whole.Parts.Count(), 2);
    EXPECT_EQ(whole.Parts[0]->SysexList.Count(), 1);
    EXPECT_EQ(whole.Parts[0]->MetaList.Count(), 1);
    EXPECT_EQ(whole.Parts[0]->GraficList.Count(), 1);
}

TEST(SongEdits, ResolutionMovesTheBandLayoutChordTexts)
{
    TTapeSong s("band.tsn");
    addPart(s, 2, 1, 2);
    s.ChordList.AddText(384, 0, 0, "G7");
    s.BuildBandLayout();
    ASSERT_NE(s.BandLayout, nullptr);
    ASSERT_EQ(s.BandLayout->ChordTexts->Count(), 1);
    ASSERT_EQ(s.BandLayout->ChordTexts->Items(0)->Tick, 384);
    // The chord stays on the first beat of bar 2.
    s.SetResolution(192);
    EXPECT_EQ(s.BandLayout->ChordTexts->Items(0)->Tick, 768);
}

// ---------------------------------------------------------------- old track versions

namespace {

// A track header record of an old track version, laid out field by field
// as that version stored it (song stream form, no tag).
std::vector<std::uint8_t> oldTrackRecord(int v, bool withPart)
{
    return writeBytes([&](TWriter& w) {
        WriteVersionedFixedString(w, 5, "Old", 31);
        w.WriteU8(2); // type
        if (v < 4)
            w.WriteU8(0xEE); // skipped
        w.WriteU8(5);        // channel
        if (v >= 2)
            w.WriteU8(3); // staff kind
        w.WriteU8(90);    // volume
        w.WriteU8(v < 3 ? 1 : 0); // old state byte 1 = hidden; else the condition
        w.WriteI32(-2);           // transposition
        if (v < 4)
            w.WriteU8(7); // program
        TPartList parts;
        if (withPart)
            parts.Add(std::make_unique<TPart>("a", 0, 383, 0, 2, 1, 0));
        parts.WriteToWriter(w);
        if (v >= 4) {
            TInstrDef("General Midi", "Strings", "Violin").WriteToWriter(w);
            w.WriteU8(60);
            w.WriteU8(1);
            w.WriteU8(0);
            for (std::int32_t d : {90, 150, 170})
                w.WriteI32(d);
        }
        if (v > 4) {
            w.WriteI32(77);  // text distance, kept
            w.WriteI32(500); // chord distance out of range
            const std::string sw = "2" "0" "1" "1" "0" + std::string(19, '1');
            w.Write(sw.data(), sw.size());
        }
        if (v == 6 || v == 7)
            TStrCounterColl().WriteToWriter(w, true);
        if (v >= 7) {
            const TTabArray tab{4, 43, 38, 33, 28, 0, 0, 0, 0};
            w.Write(tab.data(), tab.size());
            w.WriteU8(2); // voices
            w.WriteU8(1); // guitar chords
        }
        if (v >= 8) {
            w.WriteU8(0); // not in the main score
            w.WriteI32(5);
        }
        if (v >= 9)
            w.WriteU32(0x00ABCDEF);
    });
}

} // namespace

TEST(SongEdits, EveryOldTrackVersionReads)
{
    for (int v = 1; v <= 9; ++v) {
        SCOPED_TRACE("track version " + std::to_string(v));
        TestReader t(oldTrackRecord(v, true), versionsWith(ovi::TrackHeader, static_cast<std::uint8_t>(v)));
        auto h = TTrackHeader::CreateFromReader(t.reader, true);
        EXPECT_TRUE(t.reader.AtEnd());
        EXPECT_EQ(h->Name, "Old");
        EXPECT_EQ(h->Channel, 5);
        EXPECT_EQ(h->KeyTyp, v >= 2 ? 3 : 0);
        EXPECT_EQ(h->Volume, 90);
        EXPECT_EQ(h->CurrentVolume, 90);
        EXPECT_EQ(h->Condition, v < 3 ? ntc::Hide : 0);
        EXPECT_EQ(h->Transpose, -2);
        EXPECT_EQ(h->Program, v < 4 ? 7 : 0);
        ASSERT_EQ(h->Parts.Count(), 1);
        EXPECT_EQ(h->Instrument->InstrName, v < 4 ? "acoustic Grand Piano" : "Violin");
        EXPECT_EQ(h->yFirst, v < 4 ? 150 : 90);
        EXPECT_EQ(h->yText, v > 4 ? 77 : (v < 4 ? 120 : 110));
        EXPECT_EQ(h->yChord, v < 4 || v > 4 ? 45 : 0);
        EXPECT_EQ(h->ShowNoteType, v > 4 ? 2 : 0);
        EXPECT_EQ(h->FromLastLine, v > 4);
        EXPECT_EQ(h->ShowSingleNoten, v > 4);
        EXPECT_EQ(h->TabArray[0], v >= 7 ? 4 : 6);
        EXPECT_EQ(h->Voices, v >= 7 ? 2 : 0);
        EXPECT_EQ(h->GitiChordsOn, v >= 7);
        EXPECT_EQ(h->TabIdx, -1);
        // Below version 8 a plain used track with parts is in the main score.
        EXPECT_EQ(h->ShowInMainScore, v < 8 && v >= 3);
        EXPECT_EQ(h->MapNr, v >= 8 ? 5 : 0);
        EXPECT_EQ(h->FamilyColorNr, v >= 9 ? 0x00ABCDEFu : TrackColour(0));
        EXPECT_EQ(h->Switches, (std::array<std::uint8_t, 3>{1, 1, 0}));

        // Every cut of the record raises the reader's error.
        const auto bytes = oldTrackRecord(v, true);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            TestReader cut(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)),
                           versionsWith(ovi::TrackHeader, static_cast<std::uint8_t>(v)));
            EXPECT_THROW((void)TTrackHeader::CreateFromReader(cut.reader, true), zor::ZorError) << "cut at " << n;
        }
    }
}

TEST(SongEdits, RepeatedInsertClosesARestruckKeyAtTheLimit)
{
    // Key 60 ends at 96 and is struck again there; the second note would
    // reach past the end of the target part.
    TPart source("", 0, 383, 0, 2, 1, 0);
    addNote(source, 0, 96, 60);
    addNote(source, 96, 192, 60);
    TPart target("", 0, 191, 0, 2, 1, 0);
    target.InsertRepeated(0, 0, source);
    const std::int32_t limit = 191 - static_cast<std::int32_t>(TickerRes.HundredTwentyEighth);
    // Every note-on has its note-off, none past the limit.
    int open = 0;
    for (const auto& e : target.NoteList) {
        EXPECT_LE(e->Tick, limit);
        for (const TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 128)
                --open;
        for (const TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144)
                ++open;
    }
    EXPECT_EQ(open, 0);
    ASSERT_FALSE(target.NoteList.Empty());
    EXPECT_EQ(target.NoteList.Last()->Tick, limit);
}

TEST(SongEdits, DamagedTextValuesReadOrRaiseNeverCrash)
{
    auto header = richHeader();
    header->KeyTyp = 10; // a tablature staff writes its tuning preset too
    TTextLines all;
    header->WriteToText(all, "");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::size_t eq = all[i].find('=');
        if (eq == std::string::npos)
            continue;
        for (const char* value : {"", "-1", "x", "99999999999", "255,255,255,255,255,255,255,255,255,255", "'"}) {
            TTextLines damaged = all;
            damaged[i] = all[i].substr(0, eq + 1) + value;
            TTrackHeader h(4);
            int index = 0;
            try {
                h.ReadFromText(damaged, index);
            } catch (const zor::ZorError&) {
                continue;
            }
            // What was read is within the ranges of the fields.
            EXPECT_LE(h.KeyTyp, MaxStaffKind) << damaged[i];
            EXPECT_LE(h.TabArray[0], MaxTabStrings) << damaged[i];
            EXPECT_LE(h.ShowNoteType, 2) << damaged[i];
            EXPECT_LE(h.Type, 4) << damaged[i];
        }
    }
}

TEST(SongEdits, SongTracksThroughTheBinaryFormKeepTheirTextForm)
{
    TTapeSong s("both.tsn");
    addPart(s, 2, 1, 4)->DoLoop = true;
    addPart(s, 2, 5, 2)->PartColor = 0x00FF00;
    addPart(s, 9, 3, 1);
    TTrackHeader& t = s.Track(9);
    t.ShowNoteType = 1;
    t.ToNextLine = t.SmallNoten = true;
    t.TabArray = {7, 64, 59, 55, 50, 45, 40, 35, 0};
    t.Voices = 2;
    t.MapNr = 4;
    t.FamilyColorNr = 0x80FF0000u;
    s.Track(12).Setup("quiet", 1, 9, ntc::Hide | ntc::SoloHide, 80, 0, nullptr, false);
    // The binary form of a part's symbols writes a bar-information symbol as
    // a plain one; this song holds other symbols only.
    for (const auto& h : s.Tracks)
        for (const auto& p : h->Parts) {
            p->GraficList.ClearAndFree();
            p->GraficList.InsertSymbol(10, 4, 1, 65, 0, 10, 2, 3, nullptr);
        }
    const TTextLines before = songTracks(s);
    // The song stream holds the 64 headers without their tag.
    const auto bytes = writeBytes([&](TWriter& w) {
        for (const auto& h : s.Tracks)
            h->WriteToWriter(w, true);
    });
    TestReader r(bytes);
    TTapeSong back("both.tsn");
    for (auto& h : back.Tracks) {
        const std::uint8_t number = h->Number;
        h = TTrackHeader::CreateFromReader(r.reader, true);
        h->Number = number;
    }
    EXPECT_TRUE(r.reader.AtEnd());
    TTextLines after = songTracks(back);
    // Solo-hide is never stored.
    TTextLines expected = before;
    for (auto& l : expected)
        if (l.find("Condition=NTC_Hide,NTC_SoloHide,") != std::string::npos)
            l.replace(l.find("NTC_SoloHide,"), 13, "");
    EXPECT_EQ(after, expected);
}

} // namespace test_song_edits
} // namespace
