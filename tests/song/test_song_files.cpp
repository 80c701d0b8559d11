// Song files: both forms written and read back, the registers and meta texts
// only the file holds, resolutions, the old binary versions and their
// conversions, track files, band songs, version texts and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_Spacing.h"
#include "layout/u_PrintTrack.h"
#include "model/u_StrCounter.h"
#include "model/u_NotationTables.h"
#include "song_file_util.h"
#include "styles/u_Chorddat.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_song_files {

namespace {

bool hasSettingsText(const TMetaStrCounterColl& meta)
{
    for (const auto& e : meta) {
        const std::string t = e->GetText();
        if (t.rfind("$TR:", 0) == 0 || t.rfind("$TS:", 0) == 0 || t.rfind("$VS:", 0) == 0)
            return true;
    }
    return false;
}

std::unique_ptr<TTapeSong> load(const std::string& path, int expected = 1, bool keep = false)
{
    TSongLoad l;
    auto s = LoadSongFile(path, keep, l);
    EXPECT_EQ(l.Result, expected) << l.Error;
    return s;
}

// The table of a version-2 header with the song, track and part versions.
TObjectVersions oldTable(int song, int track = 1, int part = 1)
{
    TObjectVersions t = ObjectVersionsOfHeader2();
    t[ovi::TapeSong] = static_cast<std::uint8_t>(song);
    t[ovi::TrackHeader] = static_cast<std::uint8_t>(track);
    t[ovi::Part] = static_cast<std::uint8_t>(part);
    return t;
}

// A track record of track versions below 2 without parts.
void oldTrack(FixtureBytes& b, const std::string& name, int channel)
{
    b.fixed(name, 31).u8(0).u8(0).u8(channel).u8(100).u8(0).u16(0).u8(0).list(0);
}

// Meter map of 2-byte integers: one 4/4 field.
void oldMeter(FixtureBytes& b)
{
    b.list(1).u16(255).u32(0).u32(1658879999).u8(4).u8(4).u16(1).u16(1999);
}

void oldRegister(FixtureBytes& b, const std::string& name, int type)
{
    b.u16(261).fixed(name, 51).u8(type).u32(0);
}

// A stream that takes a given number of bytes and then fails, like a full
// disk.
class FullDiskStream : public TZorStream {
public:
    explicit FullDiskStream(std::size_t room) : m_room(room) {}
    std::size_t ReadSome(void*, std::size_t) override { return 0; }
    void WriteAll(const void*, std::size_t n) override
    {
        if (n > m_room)
            throw EWriteError("disk full");
        m_room -= n;
        m_pos += static_cast<std::int64_t>(n);
    }
    std::int64_t Position() const override { return m_pos; }
    void Seek(std::int64_t pos) override { m_pos = pos; }
    std::int64_t Size() const override { return m_pos; }

private:
    std::size_t m_room;
    std::int64_t m_pos = 0;
};

struct SongFiles : ::testing::Test {
    TempFolder tmp;
    void TearDown() override
    {
        TickerRes.SetResolution(96);
        InitNoteDurations();
    }
};

} // namespace

TEST_F(SongFiles, NewSongBinaryRoundTrip)
{
    const std::string path = tmp.file("neu.tsn");
    TTapeSong s(path);
    normaliseMeter(s);
    s.BeatStyle = 5;
    s.Modified = true;
    SaveSongBinary(path, 4, s);
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(s.FileKind, 4);
    ASSERT_EQ(s.ArrangeList.Count(), 1); // register 0 built for the file, nothing else left
    EXPECT_FALSE(hasSettingsText(s.MetaEvents));

    auto back = load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->BeatStyle, 2);
    EXPECT_FALSE(hasSettingsText(back->MetaEvents));
    EXPECT_EQ(back->ArrangeList.Count(), 1);
    EXPECT_EQ(back->ArrangeList[0]->Name, s.ArrangeList[0]->Name);
    EXPECT_EQ(back->SongName, path);
    EXPECT_EQ(back->Folder, tmp.dir());
    EXPECT_FALSE(back->Untitled);
    EXPECT_EQ(back->FileKind, 4);
    EXPECT_TRUE(back->BackupDue);
    EXPECT_FALSE(back->Modified);
    EXPECT_EQ(back->Track(1).Name, "RECORD");

    // Once read, the song has its sequencer layout; from then on a file
    // read and written again is the same byte for byte, and the songs read
    // from it give the same text line by line.
    EXPECT_TRUE(back->SequencerLayout);
    SaveSongBinary(path, 4, *back);
    const auto second = readBytes(path);
    auto again = load(path);
    SaveSongBinary(path, 4, *again);
    EXPECT_EQ(readBytes(path), second);
    const std::vector<std::string> text = songText(*again);
    const std::vector<std::string> third = songText(*load(path));
    ASSERT_EQ(third.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(third[i], text[i]) << "line " << i;
}

// Save, load and save again give the same bytes in both forms: for a new
// song as the program shows it (with its sequencer layout), for a full song,
// and for chord names whose grip is a single character.
TEST_F(SongFiles, SecondSaveEqualsTheFirstInBothForms)
{
    struct Case {
        const char* name;
        void (*fill)(TTapeSong&);
    };
    const Case cases[] = {
        {"new", [](TTapeSong& s) { s.BuildScoreLayout(true); }},
        {"full", [](TTapeSong& s) { fillFullSong(s); }},
        {"chords",
         [](TTapeSong& s) {
             s.ChordList.AddText(0, 0, 0, "C@x");
             s.ChordList.AddText(96, 0, 0, "G7@");
             s.ChordList.AddText(192, 0, 0, "Am@x0221");
             s.KaraokeList.AddText(0, 2, 0, "Hal");
             s.BuildScoreLayout(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bin = tmp.file(std::string(c.name) + ".tsn");
        const std::string txt = tmp.file(std::string(c.name) + "_t.tsn");
        TTapeSong s(bin);
        c.fill(s);
        SaveSongBinary(bin, 4, s);
        const auto first = readBytes(bin);
        auto back = load(bin);
        ASSERT_TRUE(back);
        SaveSongBinary(bin, 4, *back);
        EXPECT_EQ(readBytes(bin), first);

        s.SongName = txt;
        SaveSongAsText(txt, s, 0);
        const auto firstText = readBytes(txt);
        auto text = load(txt);
        ASSERT_TRUE(text);
        SaveSongAsText(txt, *text, 0);
        EXPECT_EQ(readBytes(txt), firstText);
    }
}

// A chord name keeps a one-character suffix after "@" (a grip, never a
// line code), while lyrics keep their line codes apart from the text.
TEST_F(SongFiles, ChordNamesComeBackAsWritten)
{
    TTapeSong s(tmp.file("c.tsn"));
    s.ChordList.AddText(0, 0, 0, "C@x");
    s.KaraokeList.AddText(0, 2, 0, "Hal");
    SaveSongBinary(tmp.file("c.tsn"), 4, s);
    auto back = load(tmp.file("c.tsn"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->ChordList.Count(), 1);
    EXPECT_EQ(back->ChordList[0]->Text, "C@x");
    EXPECT_EQ(back->ChordList[0]->Code, 0);
    ASSERT_EQ(back->KaraokeList.Count(), 1);
    EXPECT_EQ(back->KaraokeList[0]->Text, "Hal");
    EXPECT_EQ(back->KaraokeList[0]->Code, 2);
}

// The sequencer layout rebuilt from the shown-track list of a file has the
// distances of the layout the song had, in both of its sets: the text form
// of the song read back is the one of the song written.
TEST_F(SongFiles, SequencerLayoutFromTheFileKeepsItsDistances)
{
    TTapeSong s(tmp.file("seq.tsn"));
    fillFullSong(s);
    s.Track(3).yFirst = 90;
    s.SequencerLayout.reset();
    s.BuildScoreLayout(true);
    // A system distance the binary form of register 0 can hold at its note
    // size (it stores b with b + round(b x size) giving the distance back).
    s.ArrangeList[0]->ScoreData->PrintSection->yToNextSys = 101;
    SaveSongBinary(tmp.file("seq.tsn"), 4, s);
    auto back = load(tmp.file("seq.tsn"));
    ASSERT_TRUE(back && back->SequencerLayout);
    const TPrintTrackList& was = s.SequencerLayout->PrintTracks();
    const TPrintTrackList& now = back->SequencerLayout->PrintTracks();
    ASSERT_EQ(now.Count(), was.Count());
    for (int i = 0; i < was.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(now[i]->TrackNr, was[i]->TrackNr);
        EXPECT_EQ(now[i]->yFirst, was[i]->yFirst);
        EXPECT_EQ(now[i]->LEyFirst, was[i]->LEyFirst);
        EXPECT_EQ(now[i]->LEyNext, was[i]->LEyNext);
        EXPECT_EQ(now[i]->LEySec, was[i]->LEySec);
    }
    const std::vector<std::string> written = songText(s);
    const std::vector<std::string> read = songText(*back);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(read[i], written[i]) << "line " << i;
}

TEST_F(SongFiles, FileHoldsTheCompatibilityRegisters)
{
    TTapeSong s("x");
    s.BuildScoreLayout(false);
    s.ArrangeList[0]->Name = "Lied";
    const std::string path = tmp.file("reg.tsn");
    SaveSongBinary(path, 4, s);

    TFileStream f(path, TFileStream::Mode::Read);
    TReader r(f);
    const TFileHeader h = TFileHeader::CreateFromReader(r);
    EXPECT_EQ(h.Kind, 4);
    EXPECT_EQ(h.Version, 4);
    h.ApplyTo(r);
    EXPECT_EQ(r.ReadU16(), 253);
    EXPECT_EQ(r.ReadString(), "x");
    EXPECT_EQ(r.ReadI32(), 120);
    (void)TTaktArtListe::CreateFromReader(r);
    auto regs = TRegisterCollection::CreateFromReader(r);
    ASSERT_EQ(regs->Count(), 3);
    EXPECT_EQ((*regs)[0]->Name, "Lied");
    EXPECT_EQ((*regs)[1]->Name, "Tape");
    EXPECT_EQ((*regs)[1]->RegTyp, 0);
    EXPECT_EQ((*regs)[2]->Name, "Lied");
    EXPECT_EQ((*regs)[2]->RegTyp, 7);
    EXPECT_EQ(ReadIntOfSize(r), 64);

    auto back = load(path);
    ASSERT_EQ(back->ArrangeList.Count(), 1);
    EXPECT_EQ(back->ArrangeList[0]->Name, "Lied");
    EXPECT_EQ(back->ArrangeList[0]->RegTyp, ScoreRegister);
}

TEST_F(SongFiles, FullSongBothFormsReadBackEqual)
{
    TTapeSong s(tmp.file("voll.tsn"));
    fillFullSong(s);
    SaveSongBinary(tmp.file("voll.tsn"), 4, s);
    const auto first = readBytes(tmp.file("voll.tsn"));

    auto bin = load(tmp.file("voll.tsn"));
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->ArrangeList[0]->Name, "Partitur");
    EXPECT_EQ(bin->MasterDelta, 7);
    EXPECT_EQ(bin->SwingType, 1);
    EXPECT_EQ(bin->SysExColl.Count(), 1);
    EXPECT_EQ(bin->GetTempoAt(bin->TaktArtList->BarToTick(2)), 96);
    EXPECT_TRUE(bin->SequencerLayout);
    EXPECT_EQ(bin->SequencerLayout->PrintTracks().Count(), s.SequencerLayout->PrintTracks().Count());
    EXPECT_FALSE(hasSettingsText(bin->MetaEvents));
    EXPECT_EQ(TickerRes.SixteenthCopy, TickerRes.ThirtySecond); // NotenMin 3
    // The file read and written again is the same byte for byte; the song
    // read from it gives the same text line by line.
    const std::vector<std::string> binText = songText(*bin);
    SaveSongBinary(tmp.file("voll.tsn"), 4, *bin);
    EXPECT_EQ(readBytes(tmp.file("voll.tsn")), first);
    const std::vector<std::string> binAgain = songText(*load(tmp.file("voll.tsn")));
    ASSERT_EQ(binAgain.size(), binText.size());
    for (std::size_t i = 0; i < binText.size(); ++i)
        EXPECT_EQ(binAgain[i], binText[i]) << "line " << i;

    s.SongName = tmp.file("text.tsn");
    const std::vector<std::string> text = songText(s);

    SaveSongAsText(tmp.file("voll.txt"), s, 0);
    ASSERT_TRUE(std::filesystem::exists(tmp.file("voll.tsn")));
    SaveSongAsText(tmp.file("text.tsn"), s, 0);
    auto txt = load(tmp.file("text.tsn"));
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->FileKind, 5);
    EXPECT_EQ(txt->DataVersion, 7);
    EXPECT_FALSE(txt->IsNewerTextVersion());
    const std::vector<std::string> again = songText(*txt);
    ASSERT_EQ(again.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(again[i], text[i]) << "line " << i;
    // The text file read and written again is the same byte for byte.
    const auto textBytes = readBytes(tmp.file("text.tsn"));
    SaveSongAsText(tmp.file("text.tsn"), *txt, 0);
    EXPECT_EQ(readBytes(tmp.file("text.tsn")), textBytes);
}

TEST_F(SongFiles, TextFileBytesAreWindows1252WithCrLf)
{
    TTapeSong s("Grüße");
    SaveSongAsText(tmp.file("a.mid"), s, 0);
    const auto bytes = readBytes(tmp.file("a.tsn"));
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_EQ(raw.rfind("<Zor Song>\r\n <Data>\r\n  SongName='Gr\xFC\xDF" "e'\r\n", 0), 0u);
    EXPECT_EQ(raw.find("ppQTickerRes"), std::string::npos);
    EXPECT_EQ(raw.find("SwingOne"), std::string::npos);
    EXPECT_EQ(raw.find("MasterDelta"), std::string::npos);
    EXPECT_NE(raw.find("  BeatStyle=BS_16tel\r\n"), std::string::npos);
    EXPECT_NE(raw.find("  SwingType=st_8tel\r\n"), std::string::npos);
    EXPECT_EQ(raw.substr(raw.size() - 13), "</Zor Song>\r\n");

    // The same text with LF line ends reads alike.
    std::string lf;
    for (char c : raw)
        if (c != '\r')
            lf += c;
    writeText(tmp.file("lf.tsn"), lf);
    auto back = load(tmp.file("lf.tsn"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->SongName, tmp.file("lf.tsn"));
    EXPECT_EQ(back->MasterTempo, 120);
}

// Texts Windows-1252 cannot hold: the text form names them and writes
// nothing unless asked to replace them; the binary form keeps them.
TEST_F(SongFiles, TextFormNamesTheTextsItCannotKeepAndTheBinaryFormKeepsThem)
{
    TTapeSong s(tmp.file("u.tsn"));
    fillFullSong(s);
    s.KaraokeList.AddText(192, 0, 0, "Łódź");
    s.Track(3).Name = "日本";
    s.ChordList.AddText(96, 0, 0, "Ω");
    s.Track(2).Parts[0]->LyricsList.AddText(192, 0, 0, "Łódź"); // named once

    const std::vector<std::string> unkept = SaveSongAsText(tmp.file("u.tsn"), s, 0);
    EXPECT_EQ(unkept, (std::vector<std::string>{"Łódź", "Ω", "日本"}));
    EXPECT_FALSE(std::filesystem::exists(tmp.file("u.tsn")));
    // On request the file is written, with '?' in their place.
    EXPECT_EQ(SaveSongAsText(tmp.file("u.tsn"), s, 0, true), unkept);
    const auto bytes = readBytes(tmp.file("u.tsn"));
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_NE(raw.find("'?\xF3" "d?'"), std::string::npos);

    SaveSongBinary(tmp.file("b.tsn"), 4, s);
    auto back = load(tmp.file("b.tsn"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Track(3).Name, "日本");
    bool lyric = false, chord = false;
    for (const auto& e : back->KaraokeList)
        lyric = lyric || e->Text == "Łódź";
    for (const auto& e : back->ChordList)
        chord = chord || e->Text == "Ω";
    EXPECT_TRUE(lyric);
    EXPECT_TRUE(chord);

    // A song whose texts all fit writes without a word.
    TTapeSong plain(tmp.file("p.tsn"));
    fillFullSong(plain);
    EXPECT_TRUE(SaveSongAsText(tmp.file("p.tsn"), plain, 0).empty());
    EXPECT_TRUE(std::filesystem::exists(tmp.file("p.tsn")));
}

// Meta texts of any length go through both forms whole: a long copyright
// notice, and one holding line breaks (kept as its exact bytes).
TEST_F(SongFiles, LongMetaTextsAreKeptWhole)
{
    TTapeSong s(tmp.file("m.tsn"));
    fillFullSong(s);
    std::string copyright;
    while (copyright.size() < 600)
        copyright += "(c) Grüße an alle, die dieses Lied spielen. ";
    std::string lines = std::string(300, 'x') + "\r\n" + std::string(100, 'y');
    const std::string ansi = Utf8ToAnsi(copyright);
    std::vector<std::vector<std::uint8_t>> wanted{{ansi.begin(), ansi.end()}, {lines.begin(), lines.end()}};
    int at = -1;
    (void)s.MetaEvents.InsertAt(std::make_unique<TMetaStrCounter>(0, static_cast<std::int32_t>(wanted[0].size()),
                                                                  wanted[0].data(), 2), at);
    (void)s.MetaEvents.InsertAt(std::make_unique<TMetaStrCounter>(10, static_cast<std::int32_t>(wanted[1].size()),
                                                                  wanted[1].data(), 6), at);
    std::sort(wanted.begin(), wanted.end());
    auto dataOf = [](const TTapeSong& song) {
        std::vector<std::vector<std::uint8_t>> d;
        for (const auto& e : song.MetaEvents)
            if (e->Length() > 255)
                d.push_back(e->Data);
        std::sort(d.begin(), d.end());
        return d;
    };
    ASSERT_EQ(dataOf(s), wanted);
    EXPECT_TRUE(SaveSongAsText(tmp.file("m.tsn"), s, 0).empty());
    auto text = load(tmp.file("m.tsn"));
    ASSERT_TRUE(text);
    EXPECT_EQ(dataOf(*text), wanted);
    SaveSongBinary(tmp.file("b.tsn"), 4, s);
    auto binary = load(tmp.file("b.tsn"));
    ASSERT_TRUE(binary);
    EXPECT_EQ(dataOf(*binary), wanted);
}

TEST_F(SongFiles, MetaTextBytesThatLookLikeUtf8AreKeptByTheTextForm)
{
    // A marker read from a UTF-8 MIDI file keeps its file bytes; written in
    // the text form and read again they must come back byte for byte, not
    // be taken for UTF-8 and lose what Windows-1252 cannot hold.
    TTapeSong s(tmp.file("u.tsn"));
    fillFullSong(s);
    const std::string utf8 = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5";
    const std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
    int at = -1;
    (void)s.MetaEvents.InsertAt(
        std::make_unique<TMetaStrCounter>(5, static_cast<std::int32_t>(bytes.size()), bytes.data(), 6), at);
    EXPECT_TRUE(SaveSongAsText(tmp.file("u.tsn"), s, 0).empty());
    auto text = load(tmp.file("u.tsn"));
    ASSERT_TRUE(text);
    bool found = false;
    for (const auto& e : text->MetaEvents)
        if (e->Tick == 5 && e->Type == 6) {
            EXPECT_EQ(e->Data, bytes);
            EXPECT_EQ(e->GetText(), utf8); // shown as the UTF-8 file meant it
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(SongFiles, TextDataLines)
{
    struct Case {
        const char* data;
        int version, sub, dec;
        bool newer;
    };
    for (const Case& c : {Case{"  MasterTempo=99", 7, 0, 0, false}, Case{"  DataVersion=8", 8, 0, 0, true},
                          Case{"  DataVersion=7\r\n  SubVersion=1", 7, 1, 0, true},
                          Case{"  DecVersion=2", 7, 0, 2, true}, Case{"  DataVersion=6", 6, 0, 0, false}}) {
        writeText(tmp.file("d.tsn"), std::string("<Zor Song>\r\n <Data>\r\n") + c.data + "\r\n </Data>\r\n</Zor Song>\r\n");
        auto s = load(tmp.file("d.tsn"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DataVersion, c.version) << c.data;
        EXPECT_EQ(s->SubVersion, c.sub) << c.data;
        EXPECT_EQ(s->DecVersion, c.dec) << c.data;
        EXPECT_EQ(s->IsNewerTextVersion(), c.newer) << c.data;
    }
    TTapeSong s("x");
    s.ParseSongDataLine("  SwingOne=true");
    EXPECT_TRUE(s.SwingOne);
    s.ParseSongDataLine("  SwingType=st_none");
    EXPECT_EQ(s.SwingType, 2);
    s.ParseSongDataLine("  NotenMin=BS_32tel");
    s.ParseSongDataLine("  ppQTickerRes=480");
    EXPECT_EQ(s.ppQTickerRes, 480);
    s.ParseSongDataLine("  SongName='Ein Lied'");
    EXPECT_EQ(s.SongName, "Ein Lied");
}

TEST_F(SongFiles, ResolutionTravelsThroughTheResolutionText)
{
    TTapeSong s("x");
    int index = 0;
    TPart* p = s.Track(2).AddPart("p", 0, 383, 2, 1, 0, index);
    addSongNote(*p, 0, 96, 60);
    s.SetResolution(192);
    SaveSongBinary(tmp.file("r.tsn"), 4, s);
    EXPECT_FALSE(hasSettingsText(s.MetaEvents));
    TickerRes.SetResolution(96);
    auto back = load(tmp.file("r.tsn"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ppQTickerRes, 192);
    EXPECT_EQ(TickerRes.Ppq, 192);
    EXPECT_EQ(back->TaktArtList->BarToTick(2), 768);
    EXPECT_FALSE(hasSettingsText(back->MetaEvents));

    SaveSongAsText(tmp.file("r2.tsn"), *back, 0);
    TickerRes.SetResolution(96);
    auto text = load(tmp.file("r2.tsn"));
    EXPECT_EQ(text->ppQTickerRes, 192);
    EXPECT_EQ(TickerRes.Ppq, 192);
}

TEST_F(SongFiles, UnknownHeaderVersionOpensEmpty)
{
    FixtureBytes b;
    b.u16(400).u8(4).u16(5).u8(6).u8(1).fixed(" ", 1).u8(6).u8(1).fixed(" ", 1);
    b.b.insert(b.b.end(), 35 + 34, 0);
    b.u16(253).u32(0xFFFFFFFF);
    writeBytes(tmp.file("v5.tsn"), b.b);
    auto s = load(tmp.file("v5.tsn"), 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->SongName, "Noname");

    writeText(tmp.file("other.tsn"), "just some text in a file\r\n");
    auto n = load(tmp.file("other.tsn"), 0);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->SongName, "NoName");
    writeText(tmp.file("x.mid"), "<Zor Song>\r\n");
    EXPECT_EQ(load(tmp.file("x.mid"), 0)->SongName, "NoName");
}

TEST_F(SongFiles, TemplatesAreUntitled)
{
    TTapeSong s("x");
    SaveSongAsText(tmp.file("vorlage.tsn"), s, TemplateSaveKind);
    ASSERT_TRUE(std::filesystem::exists(tmp.file("vorlage.tsnv")));
    auto t = load(tmp.file("vorlage.tsnv"));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Untitled);
    auto song = load(tmp.file("vorlage.tsnv"), 1, true);
    EXPECT_TRUE(song->Untitled);
}

TEST_F(SongFiles, KeepStoredName)
{
    TTapeSong s("/elsewhere/Original.tsn");
    SaveSongBinary(tmp.file("copy.tsn"), 4, s);
    EXPECT_EQ(load(tmp.file("copy.tsn"), 1, true)->SongName, "/elsewhere/Original.tsn");
    EXPECT_EQ(load(tmp.file("copy.tsn"), 1, false)->SongName, tmp.file("copy.tsn"));
}

TEST_F(SongFiles, OnlyVersionFourIsWritten)
{
    TTapeSong s("x");
    writeText(tmp.file("keep.tsn"), "old");
    s.Modified = true;
    for (int v : {2, 3, 5})
        EXPECT_THROW(SaveSongBinary(tmp.file("keep.tsn"), v, s), zor::ZorError) << v;
    EXPECT_EQ(readBytes(tmp.file("keep.tsn")).size(), 3u);
    EXPECT_TRUE(s.Modified);
    // A failed write leaves the marks of the song and the old file.
    s.FileKind = 5;
    EXPECT_THROW(SaveSongBinary(tmp.file("no/such/folder.tsn"), 4, s), EWriteError);
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(s.FileKind, 5);
    EXPECT_FALSE(hasSettingsText(s.MetaEvents));
}

// A write that fails part-way leaves the song as it was: the registers and
// settings texts only the file holds are gone again, and the song gives the
// same text as before.
TEST_F(SongFiles, FailedWriteLeavesTheSong)
{
    TTapeSong s(tmp.file("w.tsn"));
    fillFullSong(s);
    std::size_t size = 0;
    {
        TMemoryStream whole;
        TWriter w(whole);
        w.SetStreamVersion(SongBinaryVersion);
        s.WriteToWriter(w);
        w.FlushBuffer();
        size = whole.Bytes().size();
    }
    const std::vector<std::string> before = songText(s);
    const int registers = s.ArrangeList.Count();
    const int metas = s.MetaEvents.Count();
    for (std::size_t room = 0; room < size; room += 37) {
        SCOPED_TRACE(room);
        FullDiskStream disk(room);
        TWriter w(disk, 16);
        w.SetStreamVersion(SongBinaryVersion);
        EXPECT_THROW(
            {
                s.WriteToWriter(w);
                w.FlushBuffer();
            },
            EWriteError);
        EXPECT_EQ(s.ArrangeList.Count(), registers);
        EXPECT_EQ(s.MetaEvents.Count(), metas);
        EXPECT_FALSE(hasSettingsText(s.MetaEvents));
    }
    EXPECT_EQ(songText(s), before);
}

// ---------------------------------------------------------------- old versions

TEST_F(SongFiles, VersionOneSlotShiftAndKeyByte)
{
    // Song versions 1 and 2: 18 tracks shifted to slots 2-19, the key byte of
    // the old codes, a one-byte tempo.
    for (int l2 : {1, 2}) {
        FixtureBytes b;
        b.header2(oldTable(l2));
        b.u16(253).fixed("Alt", 31).u8(3).u8(0).u8(140).u16(0).u8(14);
        oldMeter(b);
        for (int i = 1; i <= 18; ++i)
            oldTrack(b, "S" + std::to_string(i), i % 16);
        if (l2 != 1)
            b.list(0).list(0);
        writeBytes(tmp.file("v1.tsn"), b.b);
        auto s = load(tmp.file("v1.tsn"));
        ASSERT_TRUE(s) << l2;
        EXPECT_EQ(s->FileKind, 2);
        EXPECT_EQ(s->MasterTempo, 140);
        EXPECT_EQ(s->BeatStyle, 2); // 14 is no beam style
        EXPECT_EQ(s->Track(1).Name, "RECORD");
        EXPECT_EQ(s->Track(2).Name, "S1");
        EXPECT_EQ(s->Track(19).Name, "S18");
        EXPECT_EQ(s->Track(19).Number, 19);
        EXPECT_EQ(s->Track(20).Name, " ");
        ASSERT_FALSE(s->TuneList.Empty());
        EXPECT_EQ(s->TuneList.GetFirstKey(), UpgradeKeyCode(3));
        EXPECT_EQ(s->ArrangeList.Count(), 1); // built
        EXPECT_EQ(s->ppQTickerRes, 96);
        EXPECT_EQ(s->SwingType, 0);
        EXPECT_EQ(s->GlobalCtrlColl.DefaultValue, 140);
    }
}

// A header of version 1 has no table: every object version reads as 0, so
// the song reads like song version 0 (shifted tracks, both text lists).
TEST_F(SongFiles, HeaderVersionOneWithoutTable)
{
    FixtureBytes b;
    b.u16(400).u8(4).u16(1).fixed(" ", 31);
    b.u16(253).fixed("Uralt", 31).u8(3).u8(0).u8(100).u16(0).u8(2);
    oldMeter(b);
    for (int i = 1; i <= 18; ++i)
        oldTrack(b, "T" + std::to_string(i), 1);
    b.list(0).list(0);
    writeBytes(tmp.file("h1.tsn"), b.b);
    auto s = load(tmp.file("h1.tsn"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->FileKind, 2);
    EXPECT_EQ(s->MasterTempo, 100);
    EXPECT_EQ(s->Track(2).Name, "T1");
    EXPECT_EQ(s->Track(19).Name, "T18");
    EXPECT_EQ(s->TuneList.GetFirstKey(), UpgradeKeyCode(3));
    EXPECT_EQ(s->ArrangeList.Count(), 1);

    // Cut inside the last track: a clean error, no song.
    b.b.resize(b.b.size() - 20);
    writeBytes(tmp.file("h1cut.tsn"), b.b);
    TSongLoad l;
    EXPECT_FALSE(LoadSongFile(tmp.file("h1cut.tsn"), false, l));
    EXPECT_EQ(l.Result, SongFileDamaged);
}

TEST_F(SongFiles, VersionOneRegistersAndSixtyFourTracks)
{
    // Song version 4: registers, then the track count; two leading file
    // registers are dropped and register 0 is named "Arrange".
    FixtureBytes b;
    b.header2(oldTable(4));
    b.u16(253).fixed("Reg", 31).u8(1).u8(100).u16(0).u8(3);
    oldMeter(b);
    b.list(3);
    oldRegister(b, "Tape", 0);
    oldRegister(b, "X", 7);
    oldRegister(b, "Mein", 3);
    b.u16(2);
    oldTrack(b, "Eins", 1);
    oldTrack(b, "Zwei", 2);
    b.list(0).list(0);
    writeBytes(tmp.file("v14.tsn"), b.b);
    auto s = load(tmp.file("v14.tsn"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->BeatStyle, 3);
    ASSERT_EQ(s->ArrangeList.Count(), 1);
    EXPECT_EQ(s->ArrangeList[0]->Name, "Arrange");
    EXPECT_EQ(s->Track(2).Name, "Zwei");
    EXPECT_EQ(s->Track(1).Name, "RECORD");

    // Song version 3: 64 tracks in their own slots, no registers.
    FixtureBytes c;
    c.header2(oldTable(3));
    c.u16(253).fixed("Drei", 31).u8(0).u8(120).u16(0).u8(2);
    oldMeter(c);
    for (int i = 1; i <= 64; ++i)
        oldTrack(c, "T" + std::to_string(i), 0);
    c.list(0).list(0);
    writeBytes(tmp.file("v13.tsn"), c.b);
    auto t = load(tmp.file("v13.tsn"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Track(64).Name, "T64");
    EXPECT_EQ(t->Track(2).Name, "T2");
}

TEST_F(SongFiles, VersionOneWithStoredSettingsAndKeyMap)
{
    // Song version 5: a 2-byte tempo, the three setting bytes, a key map and
    // controllers from the stream; the key byte still sets the first key.
    FixtureBytes b;
    b.header2(oldTable(5));
    b.u16(253).fixed("Fuenf", 31).u8(4).u16(132).u16(0).u8(1);
    oldMeter(b);
    b.list(0);  // no registers
    b.u16(1);   // one track
    oldTrack(b, "Solo", 3);
    b.list(0).list(0);                     // lyrics, chords
    b.u8(1).u8(7).u8(3);                   // swing, shortest and best note
    b.list(2);                             // key map of two entries
    b.u16(263).u16(1).u8(9).u32(0);
    b.u16(263).u16(3).u8(11).u32(768);
    b.list(0);                             // controllers
    writeBytes(tmp.file("v15.tsn"), b.b);
    auto s = load(tmp.file("v15.tsn"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MasterTempo, 132);
    EXPECT_TRUE(s->SwingOne);
    EXPECT_EQ(s->NotenMin, 7);
    EXPECT_EQ(s->NotenIdeal, 3);
    EXPECT_EQ(TickerRes.SixteenthCopy, TickerRes.EighthTriplet);
    ASSERT_EQ(s->TuneList.Count(), 2);
    EXPECT_EQ(s->TuneList.GetFirstKey(), UpgradeKeyCode(4));
    EXPECT_EQ(s->TuneList[1]->Tick, 768);
    EXPECT_EQ(s->Track(1).Name, "RECORD");
    EXPECT_EQ(s->Track(2).Name, " ");
    EXPECT_EQ(s->Track(1).Parts.Count(), 0);
    EXPECT_EQ(s->ArrangeList.Count(), 1); // no register left: register 0 built
}

TEST_F(SongFiles, VersionThreeRegisterNames)
{
    struct Case {
        std::vector<std::pair<std::string, int>> regs;
        std::string name;
        int count;
    };
    for (const Case& c : {Case{{{"A", 3}, {"Tape", 0}, {"Lied", 7}}, "Lied", 1},
                          Case{{{"A", 3}, {"B", 3}, {"C", 3}}, "Main", 3}, Case{{{"A", 3}}, "Main", 1}}) {
        FixtureBytes b;
        b.u16(400).u8(4).u16(3).u8(6).u8(1).fixed(" ", 1).u8(6).u8(1).fixed(" ", 1);
        b.b.insert(b.b.end(), 35, 0);
        const TObjectVersions t = ObjectVersionsOfHeader3();
        b.b.insert(b.b.end(), t.begin(), t.end());
        b.u16(253).u8(6).u8(4).fixed("Lied", 4).u32(100);
        b.list(1).u16(255).u32(0).u32(1658879999).u8(4).u8(4).u32(1).u32(1999);
        b.list(static_cast<int>(c.regs.size()));
        for (const auto& [name, type] : c.regs) {
            b.u16(261).u8(6).u8(static_cast<int>(name.size())).fixed(name, name.size()).u8(type).u32(0);
        }
        b.u32(0);                         // no tracks
        b.list(0).list(0).list(0);        // lyrics, chords, meta
        b.u8(1).u8(2).u8(1);              // swing, shortest and best note
        b.list(0).list(0);                // key map, controllers
        writeBytes(tmp.file("v3.tsn"), b.b);
        auto s = load(tmp.file("v3.tsn"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->FileKind, 3);
        ASSERT_EQ(s->ArrangeList.Count(), c.count);
        EXPECT_EQ(s->ArrangeList[0]->Name, c.name);
        EXPECT_TRUE(s->SwingOne);
        EXPECT_EQ(s->SwingType, 0);
        EXPECT_EQ(s->MasterTempo, 100);
        EXPECT_TRUE(s->SequencerLayout);
    }
}

TEST_F(SongFiles, OldSymbolsBecomeTexts)
{
    TTapeSong s("x");
    int index = 0;
    TPart* p = s.Track(2).AddPart("p", 384, 767, 2, 1, 1, index);
    addSongNote(*p, 0, 96, 60);
    s.Track(2).ShowInMainScore = true;
    TScoreData* layout = s.BuildScoreLayout(false);
    TPrintTrackObject* pt = layout->PrintTracks().Find(2);
    ASSERT_TRUE(pt);
    pt->TrackGraficList.InsertSymbol(10, 5, 0, 'k', 0, 0, 3, 0, nullptr);
    pt->TrackGraficList.InsertSymbol(20, 0, 0, 200, 0, 0, 0, 0, nullptr);
    p->GraficList.InsertSymbol(12, 7, 0, '?', 0, 0, 4, 0, nullptr);
    p->GraficList.InsertSymbol(13, 0, 0, 'h', 0, 0, 0, 0, nullptr);
    p->GraficList.InsertSymbol(14, 0, 0, 150, 0, 0, 0, 0, nullptr);
    p->OldTexts = std::make_unique<TStrCounterColl>();
    p->OldTexts->AddText(2, 0, 0, "alt");
    const std::size_t before = pt->FreeTrackTextList.Count();

    s.ConvertOldSymbols();
    EXPECT_TRUE(p->GraficList.Empty());
    EXPECT_FALSE(p->OldTexts);
    ASSERT_EQ(pt->TrackGraficList.Count(), 2);
    EXPECT_EQ(pt->TrackGraficList[0]->Char, 200);
    EXPECT_EQ(pt->TrackGraficList[1]->Char, 150);
    EXPECT_EQ(pt->TrackGraficList[1]->Tick, 384 + 14);
    ASSERT_EQ(pt->FreeTrackTextList.Count(), static_cast<int>(before) + 4);
    std::vector<std::string> texts;
    for (const auto& t : pt->FreeTrackTextList)
        texts.push_back(DecodeTextCode(t->Text).Text + "@" + std::to_string(t->Tick));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Fine@10"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "rit.@396"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "D.C. al Coda@397"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "alt@386"), texts.end());
    for (const auto& t : pt->FreeTrackTextList) {
        const TDecodedText d = DecodeTextCode(t->Text);
        if (d.Text == "rit.") {
            EXPECT_EQ(d.Code, 0);
            EXPECT_EQ(d.FontName, "Times New Roman");
            EXPECT_EQ(d.Size, 6);
            EXPECT_EQ(t->yDelta, 7);
            EXPECT_EQ(t->xDelta, 4);
        } else if (d.Text == "D.C. al Coda" || d.Text == "Fine") {
            EXPECT_EQ(d.Code, 2);
        }
    }
}

TEST_F(SongFiles, OldVoicesMoveToTheSecondStaff)
{
    TTapeSong s("x");
    int index = 0;
    TPart* p = s.Track(2).AddPart("p", 0, 383, 2, 1, 0, index);
    addSongNote(*p, 0, 96, 60);
    addSongNote(*p, 0, 96, 48);
    s.Track(2).ShowInMainScore = true;
    TScoreData* layout = s.BuildScoreLayout(false);
    TPrintTrackObject* pt = layout->PrintTracks().Find(2);
    pt->KeyType = 1;
    pt->Voices = 0;
    TMidiList& msgs = p->NoteList[0]->Messages;
    for (TMidiMsg& m : msgs)
        if (m.Data1 == 48)
            m.SetVoice(0, 2, false);
    s.ConvertOldVoices();
    EXPECT_EQ(pt->Voices, 1);
    for (const TMidiMsg& m : msgs)
        EXPECT_EQ(m.GetVoice(0), m.Data1 == 48 ? 5 : 0);
}

// ---------------------------------------------------------------- track files

TEST_F(SongFiles, TrackExportAndImport)
{
    TTapeSong s("x");
    fillFullSong(s);
    SaveTrackFile(tmp.file("spur.trk"), s, 3);
    const auto bytes = readBytes(tmp.file("spur.trk"));
    ASSERT_GT(bytes.size(), 90u);
    EXPECT_EQ(bytes[2], 5); // kind

    TTapeSong target("y");
    target.Modified = false;
    ASSERT_TRUE(LoadTrackFile(tmp.file("spur.trk"), target, 7));
    EXPECT_TRUE(target.Modified);
    EXPECT_EQ(target.Track(7).Number, 7);
    EXPECT_TRUE(target.Track(7).Mark);
    EXPECT_EQ(target.Track(7).Name, "Spur 3");
    ASSERT_EQ(target.Track(7).Parts.Count(), 1);
    EXPECT_EQ(target.Track(7).Parts[0]->NoteList.Count(), s.Track(3).Parts[0]->NoteList.Count());

    // The header carries the program's stream version; the track record
    // follows with its own tag.
    {
        TFileStream f(tmp.file("spur.trk"), TFileStream::Mode::Read);
        TReader r(f);
        const TFileHeader h = TFileHeader::CreateFromReader(r);
        EXPECT_EQ(h.Kind, 5);
        EXPECT_EQ(h.Version, CurrentStreamVersion);
        h.ApplyTo(r);
        EXPECT_EQ(r.ReadU16(), 254);
    }
    // Imported into the slot it came from and exported again, the file is
    // the same byte for byte.
    ASSERT_TRUE(LoadTrackFile(tmp.file("spur.trk"), target, 3));
    SaveTrackFile(tmp.file("again.trk"), target, 3);
    EXPECT_EQ(readBytes(tmp.file("again.trk")), bytes);
}

TEST_F(SongFiles, FailedTrackImportLeavesTheSlot)
{
    TTapeSong s("x");
    fillFullSong(s);
    SaveTrackFile(tmp.file("spur.trk"), s, 2);
    auto bytes = readBytes(tmp.file("spur.trk"));
    bytes.resize(bytes.size() - 10);
    writeBytes(tmp.file("cut.trk"), bytes);
    SaveSongBinary(tmp.file("song.trk"), 4, s); // a song, not a track

    TTapeSong target("y");
    fillFullSong(target);
    target.Modified = false;
    const TTrackHeader* before = &target.Track(2);
    std::string error;
    EXPECT_FALSE(LoadTrackFile(tmp.file("cut.trk"), target, 2, &error));
    EXPECT_NE(error.find("cut.trk"), std::string::npos);
    EXPECT_FALSE(LoadTrackFile(tmp.file("song.trk"), target, 2));
    EXPECT_FALSE(LoadTrackFile(tmp.file("missing.trk"), target, 2));
    EXPECT_FALSE(LoadTrackFile(tmp.file("spur.trk"), target, 65));
    EXPECT_EQ(&target.Track(2), before);
    EXPECT_EQ(target.Track(2).Parts.Count(), 1);
    EXPECT_FALSE(target.Modified);

    // Every prefix of the track file, the empty and the one-byte file among
    // them, is refused with a message naming it.
    const auto whole = readBytes(tmp.file("spur.trk"));
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::string name = "prefix" + std::to_string(n) + ".trk";
        writeBytes(tmp.file(name), std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        error.clear();
        EXPECT_FALSE(LoadTrackFile(tmp.file(name), target, 2, &error)) << n;
        EXPECT_NE(error.find(name), std::string::npos) << n;
        std::filesystem::remove(tmp.file(name));
    }
    EXPECT_EQ(&target.Track(2), before);
    EXPECT_FALSE(target.Modified);
}

// ---------------------------------------------------------------- band songs

TEST_F(SongFiles, BandSongIntoSong)
{
    // A band song file of version 3 without bars, of the meter kind.
    auto bandFile = [&](const std::string& name, int version, int meter) {
        FixtureBytes b;
        b.u16(400).u8(1).u16(version).u8(6).u8(1).fixed(" ", 1).u8(6).u8(1).fixed(" ", 1);
        b.b.insert(b.b.end(), 35, 0);
        const TObjectVersions t = DefaultCurrentObjectVersions();
        b.b.insert(b.b.end(), t.begin(), t.end());
        b.u16(1).u8(meter).list(0);
        writeBytes(tmp.file(name), b.b);
        return tmp.file(name);
    };
    TTapeSong s("x");
    s.BandSong = std::make_unique<TBandSong>();
    const TBandSong* own = s.BandSong.get();
    int code = -1;
    EXPECT_FALSE(LoadBandSongIntoSong(tmp.file("a.tsn"), &s, code));
    EXPECT_EQ(code, BandIntoSongOtherKind);
    EXPECT_FALSE(LoadBandSongIntoSong(bandFile("v7.bsn", 7, 0), &s, code));
    EXPECT_EQ(code, BandIntoSongUnknownVersion);
    EXPECT_FALSE(LoadBandSongIntoSong(bandFile("w.bsn", 3, 1), &s, code));
    EXPECT_EQ(code, BandIntoSongMeterMismatch);
    EXPECT_EQ(s.BandSong.get(), own);
    EXPECT_FALSE(s.IsBandSong);

    ASSERT_TRUE(LoadBandSongIntoSong(bandFile("four.bsn", 3, 0), &s, code));
    EXPECT_EQ(code, BandIntoSongRead);
    EXPECT_NE(s.BandSong.get(), own);
    EXPECT_TRUE(s.IsBandSong);
    EXPECT_EQ(s.BandFileName, tmp.file("four.bsn"));

    std::unique_ptr<TTapeSong> created;
    ASSERT_TRUE(LoadBandSongIntoSong(bandFile("waltz.bsn", 3, 1), nullptr, code, &created));
    ASSERT_TRUE(created);
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    ASSERT_TRUE(created->TaktArtList->GetBarStart(1, style, tick));
    EXPECT_EQ(style, MakeMeterStyle(3, 4));
    EXPECT_EQ(created->SongName, tmp.file("waltz.bsn"));
    EXPECT_EQ(created->Track(1).Name, "RECORD");
    EXPECT_TRUE(created->IsBandSong);
}

// ---------------------------------------------------------------- version texts

TEST_F(SongFiles, VersionTexts)
{
    struct Case {
        int version, song, pattern;
        const char* text;
    };
    for (const Case& c : {Case{1, 0, 0, "Version 1"}, Case{2, 3, 0, "Version 2"}, Case{2, 5, 2, "Version 3"},
                          Case{2, 5, 1, "Version 2.5"}, Case{2, 6, 0, "Version 4"}, Case{2, 9, 0, "Version 2"},
                          Case{3, 0, 0, "Version 5"}, Case{4, 0, 0, "Version 6"}, Case{5, 0, 0, "Version ???"}}) {
        TFileHeader h(4, static_cast<std::uint16_t>(c.version));
        h.ObjectVersions[ovi::TapeSong] = static_cast<std::uint8_t>(c.song);
        h.ObjectVersions[1] = static_cast<std::uint8_t>(c.pattern);
        EXPECT_EQ(FileHeaderVersionText(h), c.text) << c.version << "/" << c.song;
    }
    TTapeSong s("x");
    SaveSongBinary(tmp.file("b.tsn"), 4, s);
    SaveSongAsText(tmp.file("t.tsn"), s, 0);
    writeText(tmp.file("short.tsn"), "<Zor Song>\r\n");
    EXPECT_EQ(ProbeSongFileVersion(tmp.file("b.tsn")), "Version 6");
    EXPECT_EQ(ProbeSongFileVersion(tmp.file("t.tsn")), "Version 7");
    EXPECT_EQ(ProbeSongFileVersion(tmp.file("short.tsn")), "");
    EXPECT_EQ(ProbeSongFileVersion(tmp.file("missing.tsn")), "");
    std::filesystem::copy_file(tmp.file("b.tsn"), tmp.file("b.lbr"));
    EXPECT_EQ(ProbeSongFileVersion(tmp.file("b.lbr")), "");
    EXPECT_EQ(ProbeFileVersion(tmp.file("b.tsn")), "");
    std::filesystem::copy_file(tmp.file("b.tsn"), tmp.file("b.bsn"));
    EXPECT_EQ(ProbeFileVersion(tmp.file("b.bsn")), "Version 6");
}

TEST_F(SongFiles, RecoveryListsEveryReadableBackup)
{
    TTapeSong saved(tmp.file("Lied.tsn"));
    SaveSongBinary(tmp.file("Lied.tsn"), 4, saved);
    SaveSongBinary(tmp.file("Temp00.tsn"), 4, saved);
    TTapeSong neverSaved(tmp.file("Noname"));
    SaveSongBinary(tmp.file("Temp01.tsn"), 4, neverSaved);
    writeText(tmp.file("Temp02.tsn"), "short");
    writeText(tmp.file("Temp03.tsn"), std::string(200, 'x'));
    const auto lines = SongFileInfoList({tmp.file("Temp00.tsn"), tmp.file("Temp01.tsn"), tmp.file("Temp02.tsn"),
                                         tmp.file("Temp03.tsn"), tmp.file("Temp04.tsn")});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], FileDateTimeText(tmp.file("Lied.tsn")) + "%" + tmp.file("Lied.tsn"));
    EXPECT_EQ(lines[1], FileDateTimeText(tmp.file("Temp01.tsn")) + "%" + tmp.file("Noname"));
    EXPECT_TRUE(SongFileInfoList({tmp.file("Temp02.tsn")}).empty());
}

// ---------------------------------------------------------------- damaged files

TEST_F(SongFiles, DamagedFilesGiveCleanErrors)
{
    TTapeSong s(tmp.file("voll.tsn"));
    fillFullSong(s);
    SaveSongBinary(tmp.file("voll.tsn"), 4, s);
    SaveSongAsText(tmp.file("text.tsn"), s, 0);
    const auto binary = readBytes(tmp.file("voll.tsn"));
    const auto text = readBytes(tmp.file("text.tsn"));

    // An open song and the program's resolution stay as they were.
    TTapeSong open("offen");
    fillFullSong(open);
    open.SetResolution(192);
    const std::vector<std::string> openText = songText(open);

    // A cut file is refused: nothing read, a message naming the file, the
    // program's resolution as it was. A text cut before its first tag is
    // no song at all: an empty song "NoName", result 0.
    int damaged = 0;
    auto refused = [&](const std::vector<std::uint8_t>& bytes, std::size_t n) {
        // A new name for every cut: rewriting one file in place makes the
        // file system flush it each time.
        const std::string name = "cut" + std::to_string(n) + ".tsn";
        writeBytes(tmp.file(name), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        TickerRes.SetResolution(192);
        TSongLoad l;
        auto song = LoadSongFile(tmp.file(name), false, l);
        std::filesystem::remove(tmp.file(name));
        if (&bytes == &text && n < 10 && l.Result == 0)
            return song && song->SongName == "NoName";
        EXPECT_EQ(l.Result, SongFileDamaged) << "cut at " << n << " of " << bytes.size();
        EXPECT_FALSE(song);
        EXPECT_NE(l.Error.find(name), std::string::npos);
        EXPECT_EQ(TickerRes.Ppq, 192);
        damaged += l.Result == SongFileDamaged ? 1 : 0;
        return l.Result == SongFileDamaged;
    };
    // Every prefix of the binary file.
    for (std::size_t n = 0; n < binary.size(); ++n)
        if (!refused(binary, n))
            break;
    // Every prefix of the text file that stops before its closing tag.
    const std::size_t closing = std::string(text.begin(), text.end()).rfind("</Zor Song>");
    ASSERT_NE(closing, std::string::npos);
    for (std::size_t n = 0; n < closing + 11; ++n)
        if (!refused(text, n))
            break;

    // Counts and lengths made huge or negative at fixed places.
    std::mt19937 rng(24);
    for (int k = 0; k < 300; ++k) {
        auto bytes = binary;
        const std::size_t at = 80 + rng() % (bytes.size() - 80);
        bytes[at] = static_cast<std::uint8_t>(rng() % 2 ? 0xFF : 0x80);
        if (at + 1 < bytes.size())
            bytes[at + 1] = 0xFF;
        writeBytes(tmp.file("bad.tsn"), bytes);
        TickerRes.SetResolution(192);
        TSongLoad l;
        auto song = LoadSongFile(tmp.file("bad.tsn"), false, l);
        if (l.Result == SongFileDamaged) {
            ++damaged;
            EXPECT_FALSE(song);
            EXPECT_NE(l.Error.find("bad.tsn"), std::string::npos);
            EXPECT_EQ(TickerRes.Ppq, 192);
        } else {
            EXPECT_TRUE(song);
        }
    }
    EXPECT_GT(damaged, 100);
    EXPECT_EQ(songText(open), openText);
}

// A text song whose track list or a track block lacks its end tag is
// damaged even when the file's own closing tag is there.
TEST_F(SongFiles, TextBlocksWithoutEndTagAreDamaged)
{
    TTapeSong s(tmp.file("t.tsn"));
    fillFullSong(s);
    TTextLines whole = songText(s);
    for (const char* tag : {" </TrackList>", "</TrackData>"}) {
        TTextLines lines = whole;
        const auto at = std::find_if(lines.rbegin(), lines.rend(),
                                     [&](const std::string& l) { return l.find(tag) != std::string::npos; });
        ASSERT_NE(at, lines.rend()) << tag;
        lines.erase(std::next(at).base());
        std::string bytes;
        for (const auto& l : lines)
            bytes += l + "\r\n";
        writeText(tmp.file("t.tsn"), bytes);
        TSongLoad l;
        EXPECT_FALSE(LoadSongFile(tmp.file("t.tsn"), false, l)) << tag;
        EXPECT_EQ(l.Result, SongFileDamaged) << tag;
        EXPECT_NE(l.Error.find("t.tsn"), std::string::npos);
    }
}

TEST_F(SongFiles, BadTrackCountsAreRefused)
{
    TTapeSong s("x");
    SaveSongBinary(tmp.file("ok.tsn"), 4, s);
    const auto bytes = readBytes(tmp.file("ok.tsn"));
    // The track count follows the register list.
    std::size_t at = 0;
    {
        TFileStream f(tmp.file("ok.tsn"), TFileStream::Mode::Read);
        TReader r(f);
        TFileHeader::CreateFromReader(r).ApplyTo(r);
        (void)r.ReadU16();
        (void)r.ReadString();
        (void)r.ReadI32();
        (void)TTaktArtListe::CreateFromReader(r);
        (void)TRegisterCollection::CreateFromReader(r);
        at = static_cast<std::size_t>(r.Position());
    }
    ASSERT_EQ(bytes.at(at), 64);
    for (std::uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000u}) {
        auto b = bytes;
        b[at] = static_cast<std::uint8_t>(count);
        b[at + 1] = static_cast<std::uint8_t>(count >> 8);
        b[at + 2] = static_cast<std::uint8_t>(count >> 16);
        b[at + 3] = static_cast<std::uint8_t>(count >> 24);
        writeBytes(tmp.file("count.tsn"), b);
        TSongLoad l;
        EXPECT_FALSE(LoadSongFile(tmp.file("count.tsn"), false, l)) << count;
        EXPECT_EQ(l.Result, SongFileDamaged);
    }
    TSongLoad l;
    EXPECT_FALSE(LoadSongFile(tmp.file("missing.tsn"), false, l));
    EXPECT_EQ(l.Result, SongFileDamaged);
}

} // namespace test_song_files
} // namespace
