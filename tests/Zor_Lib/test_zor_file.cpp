// Filer encodings, versioned fields, the document header, document kinds and
// the Standard MIDI File probe.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"

namespace {
namespace test_zor_file {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the bytes that f produces on a fresh writer. The writer is buffered: without the flush,
// the stream could still lack the tail of the output when its bytes are copied. Its own scope also
// ends the writer before the stream is read.
template <class F>
Bytes written(F&& f, std::uint16_t streamVersion = 5)
{
    TMemoryStream ms;
    {
        TWriter w(ms);
        w.SetStreamVersion(streamVersion);
        f(w);
        w.FlushBuffer();
    }
    return ms.Bytes();
}

// Keeps a stream and the reader on it together. ms has to be declared before r, since members are
// constructed in that order and r is built on ms. get() returns an lvalue, so a temporary Reading
// can be handed to a function taking TReader&; that reference is good until the end of the full
// expression.
struct Reading {
    explicit Reading(Bytes b) : ms(std::move(b)), r(ms) {}
    TReader& get() { return r; }
    TMemoryStream ms;
    TReader r;
};

std::filesystem::path tempDir()
{
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the folder, so each one that uses it removes it at its end.
    auto d = std::filesystem::temp_directory_path() / ("tessil_file_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

void writeFile(const std::filesystem::path& p, const Bytes& b)
{
    // Binary mode keeps line ends as given, and the stream closes on return, so the caller finds
    // the bytes on disk.
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

} // namespace

TEST(Filer, IntegerTypeBytesAndWidths)
{
    struct Case { std::int32_t v; Bytes bytes; };
    // The writer takes the narrowest of three widths, with the type byte in front and the value
    // little-endian. -128 still fits one byte; -200 is 0xFF38 and becomes 38 FF; 70000 is
    // 0x00011170 and needs four bytes.
    const Case cases[] = {
        {100, {0x02, 0x64}},
        {-128, {0x02, 0x80}},
        {-200, {0x03, 0x38, 0xFF}},
        {32767, {0x03, 0xFF, 0x7F}},
        {70000, {0x04, 0x70, 0x11, 0x01, 0x00}},
        {-2147483647 - 1, {0x04, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written([&](TWriter& w) { w.WriteInteger(c.v); }), c.bytes) << c.v;
        Reading rd(c.bytes);
        EXPECT_EQ(rd.r.ReadInteger(), c.v);
        // Reaching the end shows that the reader took the whole value and not just enough of it to
        // match.
        EXPECT_TRUE(rd.r.AtEnd());
    }
}

TEST(Filer, StringForms)
{
    // A short ASCII text has type 6 and a length of one byte.
    EXPECT_EQ(written([](TWriter& w) { w.WriteString("Lied"); }), (Bytes{0x06, 0x04, 'L', 'i', 'e', 'd'}));

    // One non-ASCII letter: type 20 with the UTF-8 bytes.
    const std::string umlaut = "Gr\xC3\xBC\xC3\x9F" "e"; // "Grüße"
    Bytes b = written([&](TWriter& w) { w.WriteString(umlaut); });
    ASSERT_EQ(b[0], 20);
    EXPECT_EQ(b[1], umlaut.size());
    // Type 20 is followed by a four-byte length, so the text starts at offset 5. The text has 7
    // bytes for 5 letters, and the length counts bytes.
    EXPECT_EQ(std::string(b.begin() + 5, b.end()), umlaut);
    EXPECT_EQ(Reading(b).r.ReadString(), umlaut);

    // 300 is more than a one-byte length can hold, so type 12 with a four-byte length is used: 300
    // = 0x012C, stored as 2C 01 00 00.
    const std::string longText(300, 'a');
    b = written([&](TWriter& w) { w.WriteString(longText); });
    EXPECT_EQ(b[0], 12);
    EXPECT_EQ((Bytes{b[1], b[2], b[3], b[4]}), (Bytes{0x2C, 0x01, 0, 0}));
    EXPECT_EQ(Reading(b).r.ReadString(), longText);

    // Type 6 with 8-bit bytes (older writers) is Windows-1252.
    EXPECT_EQ(Reading(Bytes{0x06, 0x02, 0x80, 0xFC}).r.ReadString(), "\xE2\x82\xAC\xC3\xBC"); // "€ü"
    // Type 18: UTF-16LE with its length in code units.
    EXPECT_EQ(Reading(Bytes{18, 2, 0, 0, 0, 'A', 0, 0xAC, 0x20}).r.ReadString(), "A\xE2\x82\xAC");
}

TEST(Filer, BooleanFloatDate)
{
    EXPECT_EQ(written([](TWriter& w) { w.WriteBoolean(true); w.WriteBoolean(false); }), (Bytes{9, 8}));
    // The byte 0 is accepted as false as well, next to the 8 that the writer produces.
    Reading bools(Bytes{9, 8, 0});
    EXPECT_TRUE(bools.r.ReadBoolean());
    EXPECT_FALSE(bools.r.ReadBoolean());
    EXPECT_FALSE(bools.r.ReadBoolean());

    // 1.0 as an 80-bit extended: mantissa 8000000000000000, exponent 3FFF.
    EXPECT_EQ(written([](TWriter& w) { w.WriteFloat(1.0); }),
              (Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
    // One type byte and ten value bytes make 11. The 64-bit mantissa holds the 53 bits of a double
    // completely, so exact comparison is right even for 0.1 and for values near the ends of the
    // range.
    for (double v : {0.0, -2.5, 3.141592653589793, 1e-300, 1.7e308, 0.1}) {
        Bytes b = written([&](TWriter& w) { w.WriteFloat(v); });
        ASSERT_EQ(b.size(), 11u);
        EXPECT_EQ(Reading(b).r.ReadFloat(), v);
    }
    // A float field holding an integer reads the integer.
    EXPECT_EQ(Reading(Bytes{2, 7}).r.ReadFloat(), 7.0);

    // One type byte and an 8-byte double make 9 bytes; 45000.25 is exact in binary.
    Bytes d = written([](TWriter& w) { w.WriteDate(45000.25); });
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0], 17);
    EXPECT_EQ(Reading(d).r.ReadDate(), 45000.25);
    // A date field may hold an integer too: 10 27 is 0x2710, which is 10000 whole days.
    EXPECT_EQ(Reading(Bytes{3, 0x10, 0x27}).r.ReadDate(), 10000.0);
}

TEST(Filer, BadInputRaisesReadError)
{
    const Bytes cases[] = {
        {},                          // nothing
        {0x03, 0x38},                // integer cut short
        {0x07, 0x00},                // unknown value type for an integer
        {0x06, 0x05, 'a', 'b'},      // string shorter than its length
        {0x0C, 0xFF, 0xFF, 0xFF, 0x7F}, // absurd length
        {0x05, 0, 0, 0},             // float cut short
    };
    // The first byte picks the read call that fits the damaged value; the empty input and the
    // unknown type 7 go to ReadInteger. The length in the fifth case is 0x7FFFFFFF, so the reader
    // has to compare a length with the input before it relies on it.
    for (const Bytes& b : cases) {
        Reading rd(b);
        EXPECT_THROW({
            if (!b.empty() && (b[0] == 6 || b[0] == 12)) (void)rd.r.ReadString();
            else if (!b.empty() && b[0] == 5) (void)rd.r.ReadFloat();
            else (void)rd.r.ReadInteger();
        }, EReadError);
    }
    Reading s(Bytes{0x07});
    EXPECT_THROW((void)s.r.ReadString(), EReadError);
}

TEST(Filer, ShortAndFixedStrings)
{
    Bytes b = written([](TWriter& w) { WriteShortString2(w, std::string(300, 'x')); });
    ASSERT_EQ(b.size(), 2u + 255u);
    // Of the 300 characters 254 are kept. The stored length is 254 and leaves out the closing
    // zero, so the total is 2 + 254 + 1 = 257 bytes.
    EXPECT_EQ(b[0] | (b[1] << 8), 254);
    EXPECT_EQ(b.back(), 0);
    EXPECT_EQ(ReadShortString2(Reading(b).get()), std::string(254, 'x'));

    // The field always takes 31 bytes: three letters and 28 zeros here. The 40 letters below are
    // cut to 30, because the last byte stays free for the closing zero.
    b = written([](TWriter& w) { WriteFixedString(w, "abc", 31); });
    ASSERT_EQ(b.size(), 31u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "abc");
    EXPECT_EQ(std::count(b.begin() + 3, b.end(), 0), 28);
    b = written([](TWriter& w) { WriteFixedString(w, std::string(40, 'q'), 31); });
    EXPECT_EQ(ReadFixedString(Reading(b).get(), 31), std::string(30, 'q'));

    // 8-bit text keeps its code page in the file.
    b = written([](TWriter& w) { WriteFixedString(w, "\xC3\xA4", 4); }); // "ä"
    EXPECT_EQ(b, (Bytes{0xE4, 0, 0, 0}));

    // A damaged length is refused rather than read.
    EXPECT_THROW((void)ReadShortString2(Reading(Bytes{0xF5, 0x01}).get()), EReadError);
}

TEST(Filer, ShortStringFields)
{
    // Length byte, text, the rest of the field unused (not necessarily zero).
    Reading r(Bytes{2, 'A', 0xE4, 'x', 'y', 3, 'a', 'b', 'c'});
    EXPECT_EQ(ReadShortStringField(r.get(), 4), "A\xC3\xA4");
    // Of the 4-byte field only two bytes are text, but all of it is consumed: 1 + 4 = 5. Stopping
    // after the text would put the next field out of step.
    EXPECT_EQ(r.get().Position(), 5);
    // A length equal to the field size is still valid.
    EXPECT_EQ(ReadShortStringField(r.get(), 3), "abc");
    // A field of size 0 still has its length byte.
    EXPECT_EQ(ReadShortStringField(Reading(Bytes{0}).get(), 0), "");
    // A length beyond the field, or a field the stream does not hold.
    EXPECT_THROW((void)ReadShortStringField(Reading(Bytes{5, 'a', 'b', 'c', 'd', 'e'}).get(), 4), EReadError);
    // The length 1 is fine, but the field needs four bytes after it and the stream has one.
    EXPECT_THROW((void)ReadShortStringField(Reading(Bytes{1, 'a'}).get(), 4), EReadError);
}

TEST(Filer, VersionedFields)
{
    // Old files: 2-byte integers, sign-extended; 6-byte reals.
    Reading old(Bytes{0xFE, 0xFF});
    // IntSize decides how many bytes are taken: FE FF is -2 at two bytes, while FE FF FF 7F is
    // 0x7FFFFFFE at four.
    old.r.IntSize = 2;
    EXPECT_EQ(ReadVersionedInt(old.r, 2), -2);
    Reading cur(Bytes{0xFE, 0xFF, 0xFF, 0x7F});
    EXPECT_EQ(ReadVersionedInt(cur.r, 5), 0x7FFFFFFE);
    // The same four bytes with IntSize 2: the first two are read and give -2, the rest stays in
    // the stream.
    Reading sized2(Bytes{0xFE, 0xFF, 0xFF, 0x7F});
    sized2.r.IntSize = 2;
    EXPECT_EQ(ReadIntOfSize(sized2.r), -2);
    EXPECT_EQ(ReadIntOfSize(Reading(Bytes{0xFE, 0xFF, 0xFF, 0x7F}).get()), 0x7FFFFFFE);

    // 6-byte reals: 1.0 = exponent 129, mantissa 0; -0.5 = exponent 128, sign set.
    const std::uint8_t one[6] = {129, 0, 0, 0, 0, 0};
    const std::uint8_t mhalf[6] = {128, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(Real48ToDouble(one), 1.0);
    EXPECT_EQ(Real48ToDouble(mhalf), -0.5);
    for (double v : {1.0, -0.5, 123.456, 1e-20, 96.0}) {
        std::uint8_t b[6];
        DoubleToReal48(v, b);
        // The 6-byte real has 39 fraction bits, a relative error near 1e-12, so 1e-11 leaves room
        // for rounding but would catch a lost mantissa byte.
        EXPECT_NEAR(Real48ToDouble(b), v, std::fabs(v) * 1e-11);
        Reading rd(Bytes(b, b + 6));
        rd.r.RealSize = 6;
        EXPECT_NEAR(ReadVersionedReal(rd.r, 1), v, std::fabs(v) * 1e-11);
    }
    Bytes f = written([](TWriter& w) { w.WriteFloat(2.25); });
    // Here the field is in the filer's own float form with its type byte, not a bare 6-byte real.
    EXPECT_EQ(ReadVersionedReal(Reading(f).get(), 4), 2.25);

    // Strings by form: 0 = short string, 2 = filer string.
    Bytes s2 = written([](TWriter& w) { WriteVersionedString(w, 2, "ab"); });
    EXPECT_EQ(s2, (Bytes{2, 0, 'a', 'b', 0}));
    // The writing functions take a stream version (2 or 5), the reading ones a string form (0 or
    // 2). The two numbers are different things: what version 2 writes is read back with form 0,
    // what version 5 writes with form 2.
    EXPECT_EQ(ReadVersionedString(Reading(s2).get(), 0), "ab");
    Bytes s5 = written([](TWriter& w) { WriteVersionedString(w, 5, "ab"); });
    EXPECT_EQ(s5, (Bytes{6, 2, 'a', 'b'}));
    EXPECT_EQ(ReadVersionedString(Reading(s5).get(), 2), "ab");
    Bytes fx = written([](TWriter& w) { WriteVersionedFixedString(w, 2, "ab", 5); });
    EXPECT_EQ(fx, (Bytes{'a', 'b', 0, 0, 0}));
    EXPECT_EQ(ReadVersionedFixedString(Reading(fx).get(), 0, 5), "ab");

    // At stream version 2 the integer is two bare bytes without a type byte: -3 is 0xFFFD, stored
    // as FD FF. 40000 is above 32767 and raises an error, since wrapping would store a different
    // number unnoticed.
    Bytes vi = written([](TWriter& w) { WriteVersionedInt(w, -3); }, 2);
    EXPECT_EQ(vi, (Bytes{0xFD, 0xFF}));
    EXPECT_THROW(written([](TWriter& w) { WriteVersionedInt(w, 40000); }, 2), EWriteError);
}

TEST(FileHeader, FormsOfEveryVersion)
{
    // Version 2: 2 + 1 + 2 + 51 + 201 + 35 + 34 = 326 bytes.
    TFileHeader h2(4, 2);
    Bytes b2 = written([&](TWriter& w) { h2.Write(w); }, 2);
    EXPECT_EQ(b2.size(), 326u);
    // The header opens with the 16-bit tag 400, low byte first: 90 01.
    EXPECT_EQ(b2[0] | (b2[1] << 8), 400);

    // Version 4 with blank texts: 2 + 1 + 2 + 3 + 3 + 35 + 34 = 80 bytes.
    TFileHeader h4(4, 4);
    Bytes b4 = written([&](TWriter& w) { h4.Write(w); });
    // A blank text is a single space in the filer's string form, which takes three bytes: type,
    // length and the space.
    EXPECT_EQ(b4.size(), 80u);

    struct Case { std::uint16_t version; std::uint8_t e18, e10; std::uint16_t intSize; };
    const Case cases[] = {{2, 0, 2, 2}, {3, 2, 3, 4}, {4, 2, 3, 4}, {5, 2, 4, 4}};
    for (const Case& c : cases) {
        TFileHeader h(8, c.version);
        h.Name = "Bibliothek";
        h.Description = "Beschreibung";
        TMemoryStream ms;
        TWriter w(ms);
        w.SetStreamVersion(c.version == 2 ? 2 : 5);
        h.Write(w);
        w.FlushBuffer();
        // Writing the header also sets up the writer for what follows it: integer width and object
        // versions now match the header's version. The body therefore has to be written after the
        // header and on the same writer.
        EXPECT_EQ(w.IntSize, c.intSize);
        EXPECT_EQ(w.CurrentObjectVersions[ovi::StringForm], c.e18);
        EXPECT_EQ(w.CurrentObjectVersions[ovi::InstrLibObjects], c.e10);

        Reading rd(ms.Bytes());
        TFileHeader back = TFileHeader::CreateFromReader(rd.r);
        EXPECT_TRUE(rd.r.AtEnd()) << c.version;
        EXPECT_EQ(back.Kind, 8);
        EXPECT_EQ(back.Version, c.version);
        EXPECT_EQ(back.Name, "Bibliothek");
        EXPECT_EQ(back.Description, "Beschreibung");
        EXPECT_EQ(back.ObjectVersions, h.ObjectVersions);
        EXPECT_EQ(back.ObjectVersions[ovi::StringForm], c.e18);
        // Reading the header has already set the widths for the body: two-byte integers and
        // six-byte reals for version 2, four and eight for the later ones.
        EXPECT_EQ(rd.r.IntSize, c.version == 2 ? 2 : 4);
        EXPECT_EQ(rd.r.RealSize, c.version == 2 ? 6 : 8);
        // ApplyTo is a separate step that records the header's version and object table on the
        // reader, for loading code that chooses its format by them.
        back.ApplyTo(rd.r);
        EXPECT_EQ(rd.r.LoadedHeaderVersion, c.version);
        EXPECT_EQ(rd.r.LoadedObjectVersions, back.ObjectVersions);
    }

    // Every version written on a writer left at the default stream version
    // takes its own form and reads back.
    for (std::uint16_t version : {0, 1, 2, 3, 4, 5}) {
        TFileHeader h(5, version);
        h.Name = "Spur";
        // Version 1 has no room for a description, so a text here could not come back.
        h.Description = version == 1 ? "" : "Text";
        TMemoryStream ms;
        TWriter w(ms);
        h.Write(w);
        w.FlushBuffer();
        // The size is the same as above although the texts differ, because version 2 stores them
        // in fixed fields.
        if (version == 2) {
            EXPECT_EQ(ms.Bytes().size(), 326u);
        }
        Reading rd(ms.Bytes());
        TFileHeader back = TFileHeader::CreateFromReader(rd.r);
        EXPECT_TRUE(rd.r.AtEnd()) << version;
        EXPECT_EQ(back.Version, version);
        EXPECT_EQ(back.Name, "Spur") << version;
        EXPECT_EQ(back.Description, h.Description) << version;
        // Version 1 stores no table and comes back with an empty one; the other versions return
        // what was written.
        EXPECT_EQ(back.ObjectVersions, version == 1 ? TObjectVersions{} : h.ObjectVersions) << version;
    }

    // Version 1: tag, kind, version and a 31-byte name only; no table.
    Bytes v1{0x90, 0x01, 4, 1, 0, 'A', 'l', 't'};
    // Five bytes of tag, kind and version, then the 31-byte name field filled up with zeros.
    v1.resize(5 + 31, 0);
    Reading rd1(v1);
    TFileHeader h1 = TFileHeader::CreateFromReader(rd1.r);
    EXPECT_EQ(h1.Version, 1);
    EXPECT_EQ(h1.Name, "Alt");
    EXPECT_EQ(h1.ObjectVersions, TObjectVersions{});
    EXPECT_TRUE(rd1.r.AtEnd());

    // Default tables by version.
    EXPECT_EQ(TFileHeader(4, 2).ObjectVersions[ovi::TapeSong], 6);
    EXPECT_EQ(TFileHeader(4, 3).ObjectVersions[ovi::TapeSong], 7);
    EXPECT_EQ(TFileHeader(4, 5).ObjectVersions[ovi::ScoreData], 5);
    // There is no default table for version 7, so the table stays empty.
    EXPECT_EQ(TFileHeader(4, 7).ObjectVersions, TObjectVersions{});
    EXPECT_EQ(TFileHeader(4, 5).Name, " ");

    // A header cut short is a read error.
    Bytes cut(b4.begin(), b4.begin() + 40);
    // The cut at 40 of 80 bytes falls after both texts, so the missing part is in the tables and
    // not in the name.
    EXPECT_THROW((void)TFileHeader::CreateFromReader(Reading(cut).get()), EReadError);
}

TEST(DocumentKinds, NamesAndExtensions)
{
    struct Case { const char* name; int kind; };
    // The kind comes from the last extension of the file name, in either case. Dots in folder
    // names do not count, and neither does an inner extension: song.tsnv.mid is 10, song.tsn.bak
    // is 0.
    const Case cases[] = {{"LIED.TSNV", 20}, {"lied.tsn", 4}, {"song.tsn.bak", 0}, {"x.trk", 0},
                          {"my.mid.tsn", 4}, {"a.middle.txt", 0}, {"song.tsnv.mid", 10}, {"/m.lbr/noext", 0},
                          {"dir.v2/Lied.Tsn", 4}, {"trailingdot.", 0}, {"g.glb", 0},
                          {"a.MID", 10}, {"k.kar", 13}, {"l.lbr", 8}, {"s.sty", 11}, {"p.lot", 21},
                          {"m.xml", 22}, {"b.bsn", 1}, {"u.ust", 2}, {"nodot", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FileKindOfName(c.name), c.kind) << c.name;
    // FileKindOfName gives 0 for a .trk name, yet kind 5 does have that extension, so the two
    // functions cannot stand in for each other.
    EXPECT_TRUE(HasKindExtension("a.TRK", 5));
    EXPECT_FALSE(HasKindExtension("a.trk", 4));
    EXPECT_EQ(StripExtension("a.b.tsnv"), "a.b");
    EXPECT_EQ(StripExtension("a.b.mid"), "a.b");
    EXPECT_EQ(StripExtension("name.abcde"), "name.abcde");
    EXPECT_EQ(ChangeToKindExtension("song.mid", 4), "song.tsn");
    // The .mid above is replaced, while .tsnv is kept and the new extension is added after it.
    EXPECT_EQ(ChangeToKindExtension("song.tsnv", 4), "song.tsnv.tsn");
    EXPECT_EQ(ChangeToKindExtension("song", 4), "song.tsn");
    EXPECT_STREQ(KindExtension(99), "xxx");
}

TEST(SmfProbe, PlainRiffAndBroken)
{
    auto dir = tempDir();
    // A minimal file: header length 6, format 1, three tracks and 0x01E0 = 480 as division. Only
    // one track chunk follows, which is enough because the probe reports what the header
    // announces.
    Bytes smf{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    // The same file wrapped in RIFF. The data chunk's size of 22 is the 14-byte header plus the
    // 8-byte track chunk; the outer RIFF size is 0 and must not matter.
    Bytes riff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 22, 0, 0, 0};
    riff.insert(riff.end(), smf.begin(), smf.end());
    Bytes mtrk{'M', 'T', 'r', 'k', 0, 0, 0, 0};
    Bytes shortHead{'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 1};
    // The format bytes 01 00 make 256, which is refused; the two files before it lack the header
    // chunk or have one of two bytes instead of six.
    Bytes bigFormat{'M', 'T', 'h', 'd', 0, 0, 0, 6, 1, 0, 0, 1, 0, 96};
    writeFile(dir / "a.mid", smf);
    writeFile(dir / "r.mid", riff);
    writeFile(dir / "t.mid", mtrk);
    writeFile(dir / "s.mid", shortHead);
    writeFile(dir / "f.mid", bigFormat);

    TSmfHeaderInfo info;
    ASSERT_TRUE(ReadSmfHeader((dir / "a.mid").string(), info));
    EXPECT_EQ(info.Format, 1);
    EXPECT_EQ(info.TrackCount, 3);
    EXPECT_EQ(info.Division, 480);
    EXPECT_EQ(info.FileSize, static_cast<std::int64_t>(smf.size()));
    ASSERT_TRUE(ReadSmfHeader((dir / "r.mid").string(), info));
    EXPECT_EQ(info.TrackCount, 3);
    // The size is that of the whole file with its wrapper: 20 + 22 = 42 bytes.
    EXPECT_EQ(info.FileSize, static_cast<std::int64_t>(riff.size()));
    EXPECT_FALSE(ReadSmfHeader((dir / "t.mid").string(), info));
    EXPECT_FALSE(ReadSmfHeader((dir / "s.mid").string(), info));
    EXPECT_FALSE(ReadSmfHeader((dir / "f.mid").string(), info));
    EXPECT_FALSE(ReadSmfHeader((dir / "missing.mid").string(), info));
    // info held three tracks from the earlier success, so a failed read has to clear it.
    EXPECT_EQ(info.TrackCount, 0);

    // Files written by other software.
    const std::filesystem::path corpus = std::filesystem::path(TESSIL_CORPUS_DIR) / "midi-testfiles";
    int seen = 0;
    if (std::filesystem::exists(corpus))
        for (const auto& e : std::filesystem::recursive_directory_iterator(corpus)) {
            // At most 20 files are probed, which bounds the time spent on a big collection. If the
            // folder does not exist, this part is passed over.
            if (e.path().extension() != ".mid" || seen >= 20)
                continue;
            std::ifstream f(e.path(), std::ios::binary);
            char head[4] = {};
            f.read(head, 4);
            // A .mid file with another beginning is skipped without being counted, as it says
            // nothing about the plain form.
            if (std::string(head, 4) != "MThd")
                continue;
            EXPECT_TRUE(ReadSmfHeader(e.path().string(), info)) << e.path();
            EXPECT_GT(info.Division, 0) << e.path();
            ++seen;
        }
    std::filesystem::remove_all(dir);
}

TEST(SafeFileWriter, ReplacesOnlyOnCommit)
{
    auto dir = tempDir();
    auto target = (dir / "doc.tsn").string();
    writeFile(target, Bytes{1, 2, 3});
    {
        TSafeFileWriter sw(target);
        TWriter w(sw.Stream());
        w.WriteInteger(5);
        // The flush sends the bytes to the writer's stream, so the unchanged target below is due
        // to the missing Commit and not to an unwritten buffer.
        w.FlushBuffer();
        // No commit: an error on the way leaves the old file.
    }
    std::ifstream f1(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f1), {}), std::string("\x01\x02\x03", 3));
    {
        TSafeFileWriter sw(target);
        {
            // The inner scope ends the TWriter before Commit. There is no explicit flush here, so
            // its end has to hand over the buffered bytes; committing inside the scope could save
            // a file without them.
            TWriter w(sw.Stream());
            w.WriteInteger(5);
        }
        sw.Commit();
    }
    std::ifstream f2(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f2), {}), std::string("\x02\x05", 2));
    // One entry left in the folder: neither the abandoned save nor the committed one leaves a
    // temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    EXPECT_THROW(TFileStream((dir / "no" / "such").string(), TFileStream::Mode::Read), EReadError);
    std::filesystem::remove_all(dir);
}

namespace {

std::string fileText(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void saveInteger(const std::string& target, std::int32_t v)
{
    // Saves one integer by the full sequence: write, end the TWriter so that its buffer is handed
    // over, then commit. For a small v the file holds two bytes, the type 2 and the value.
    TSafeFileWriter sw(target);
    {
        TWriter w(sw.Stream());
        w.WriteInteger(v);
    }
    sw.Commit();
}

} // namespace

TEST(SafeFileWriter, KeepsModeAndSymbolicLinks)
{
    namespace fs = std::filesystem;
    auto dir = tempDir();
    const auto perms = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };

    // A 0644 file stays 0644, a 0640 one 0640, a read-only one read-only.
    for (fs::perms mode : {fs::perms(0644), fs::perms(0640), fs::perms(0444)}) {
        auto plain = dir / "plain.cfd";
        // The read-only mode has to come last in the list: a later round could not open the file
        // for writing here, unless run with special rights.
        writeFile(plain, Bytes{1});
        fs::permissions(plain, mode);
        saveInteger(plain.string(), 7);
        EXPECT_EQ(fileText(plain), std::string("\x02\x07", 2));
        // The mode must come from the replaced file, as a newly created one would take its mode
        // from the umask.
        EXPECT_EQ(perms(plain), mode);
    }

    // A file saved for the first time gets the usual mode, not a private one.
    saveInteger((dir / "fresh.cfd").string(), 1);
    // The umask can be read only by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process. With a umask of 022 the expected mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(perms(dir / "fresh.cfd"), fs::perms(0666 & ~mask));

    // A save through a relative link chain reaches the real file; both links
    // stay links and no stray file is left beside them.
    fs::create_directories(dir / "real");
    auto real = dir / "real" / "FileHistory.ini";
    writeFile(real, Bytes{1});
    // 0604 is not what a common umask yields, so finding it afterwards shows that it was carried
    // over.
    fs::permissions(real, fs::perms(0604));
    // A relative link is resolved from the folder that holds it. The chain runs from link.ini over
    // hop to real/FileHistory.ini.
    fs::create_symlink("real/FileHistory.ini", dir / "hop");
    fs::create_symlink("hop", dir / "link.ini");
    saveInteger((dir / "link.ini").string(), 9);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.ini")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "hop")));
    EXPECT_EQ(fs::read_symlink(dir / "link.ini"), fs::path("hop"));
    EXPECT_EQ(fileText(real), std::string("\x02\x09", 2));
    EXPECT_EQ(perms(real), fs::perms(0604));
    // The real file's folder must hold no leftover either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1);

    // A link to a file not yet there creates the file at the link's target.
    fs::create_symlink("real/new.cfd", dir / "dangling");
    saveInteger((dir / "dangling").string(), 3);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "dangling")));
    EXPECT_EQ(fileText(dir / "real" / "new.cfd"), std::string("\x02\x03", 2));

    // A link loop is refused and changes nothing.
    fs::create_symlink("loopB", dir / "loopA");
    fs::create_symlink("loopA", dir / "loopB");
    EXPECT_THROW(saveInteger((dir / "loopA").string(), 1), EWriteError);
    fs::remove_all(dir);
}

TEST(TextLineFiles, SplitLoadAndSave)
{
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    };
    // CR LF, LF and CR each end a line, and a last line without an end still counts. In the case
    // with LF before CR these are two ends, so an empty line lies between a and b. The last case
    // shows Windows-1252 bytes turning into UTF-8.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},  {"a\nb", {"a", "b"}},          {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}}, {"\n\r\n", {"", ""}},         {"", {}},
        {"a\n\rb", {"a", "", "b"}},     {"\xE4\x80\r\n", {"\xC3\xA4\xE2\x82\xAC"}},
    };
    auto dir = tempDir();
    const std::string path = (dir / "lines.ini").string();
    for (const Case& c : cases) {
        // The old content must be gone after loading, even when the file is empty and yields no
        // lines.
        std::vector<std::string> lines = {"left over"};
        writeFile(path, Bytes(c.bytes, c.bytes + std::strlen(c.bytes)));
        ASSERT_TRUE(LoadTextLines(path, lines)) << c.bytes;
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
    // Written back with CR LF in Windows-1252.
    SaveTextLines(path, {"\xC3\xA4", "", "b"});
    std::ifstream f(path, std::ios::binary);
    // Each line gets its end, the last one too, and the empty line is a bare CR LF.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "\xE4\r\n\r\nb\r\n");
    std::vector<std::string> kept = {"kept"};
    // A failed load returns false and leaves the caller's list as it was.
    EXPECT_FALSE(LoadTextLines((dir / "none.ini").string(), kept));
    EXPECT_EQ(kept, std::vector<std::string>{"kept"});
    EXPECT_THROW(SaveTextLines((dir / "no" / "folder.ini").string(), {"x"}), EWriteError);
    std::filesystem::remove_all(dir);
}

TEST(CodePage, RoundTripsEveryByte)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // Windows-1252 leaves a few bytes such as 0x81 without a character; they have to survive the
    // way to UTF-8 and back as well.
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "?"); // no Windows-1252 character
}

TEST(CodePage, Utf16AndUtf8Checks)
{
    using namespace std::string_literals;
    // A surrogate pair joins into one 4-byte character; an odd last byte is dropped.
    EXPECT_EQ(Utf16LeToUtf8("A\0\x3D\xD8\x00\xDE\xE9\0\x41"s), "A\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_TRUE(IsValidUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    // E9 announces a three-byte character, but the t after it is no continuation byte.
    EXPECT_FALSE(IsValidUtf8("\xE9t\xE9"));  // Windows-1252 text
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));  // cut short
    EXPECT_FALSE(IsValidUtf8("\xFF"));
}

TEST(CodePage, TextsOfEitherFormAndWhatWindows1252Holds)
{
    // In the second case DF is a lead byte with nothing after it, so the text is not UTF-8 and DF
    // is taken as the Windows-1252 letter. A lone C3 becomes the two bytes C3 83 in the same way.
    struct Case {
        const char* raw;
        const char* utf8;
    };
    // Valid UTF-8 with a multi-byte character stays; anything else is
    // Windows-1252.
    for (const Case& c : {Case{"La\xC3\x9F", "La\xC3\x9F"}, Case{"La\xDF", "La\xC3\x9F"}, Case{"plain", "plain"},
                          Case{"\xC3", "\xC3\x83"}, Case{"\xE2\x82\xAC", "\xE2\x82\xAC"}, Case{"\x80", "\xE2\x82\xAC"}})
        EXPECT_EQ(AnsiOrUtf8ToUtf8(c.raw), c.utf8) << c.raw;
    // This looks at single bytes and needs no valid UTF-8, unlike FitsAnsi below.
    EXPECT_TRUE(HasNonAscii("a\xDF"));
    EXPECT_FALSE(HasNonAscii("abc"));
    EXPECT_TRUE(FitsAnsi("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"));     // Grüß €
    // The first and last letters are missing from Windows-1252; one such character is enough for a
    // no.
    EXPECT_FALSE(FitsAnsi("\xC5\x81\xC3\xB3" "d\xC5\xBA")); // Łódź
    EXPECT_FALSE(FitsAnsi("\xE6\x97\xA5"));                    // 日
}

TEST(CodePage, SingleCharacters)
{
    // One, two, three and four bytes; each encodes, decodes and measures alike.
    struct Case {
        char32_t c;
        const char* utf8;
    };
    for (Case k : {Case{U'a', "a"}, Case{U'\u00E4', "\xC3\xA4"}, Case{U'\u20AC', "\xE2\x82\xAC"},
                   Case{U'\U0001F600', "\xF0\x9F\x98\x80"}}) {
        // The x gives the decoder something to stop before, and makes the length of the tested
        // character text.size() - 1.
        const std::string text = std::string(k.utf8) + "x";
        EXPECT_EQ(CodePointToUtf8(k.c) + "x", text);
        EXPECT_EQ(FirstCodePoint(text, U'?'), k.c);
        std::size_t i = 0;
        char32_t c = 0;
        EXPECT_TRUE(DecodeUtf8(text, i, c));
        EXPECT_EQ(c, k.c);
        // A successful decode moves the index to the start of the next character.
        EXPECT_EQ(i, text.size() - 1);
        EXPECT_EQ(Utf8CharLength(text, 0), text.size() - 1);
        EXPECT_EQ(Utf8CharCount(text), 2u);
        std::string cut = text;
        // The first call removes the x, the second the whole tested character; dropping a single
        // byte would leave a broken rest.
        DropLastUtf8Char(cut);
        DropLastUtf8Char(cut);
        EXPECT_EQ(cut, "");
    }
    // Broken sequences: no character, one byte long, the default.
    for (const char* bad : {"\xE9t", "\xE2\x82", "\xFF", "\x80"}) {
        // A failed decode leaves the index where it was, so a loop over a text has to step on by
        // itself, or it would not end. Utf8CharLength gives 1 for such a byte and so provides the
        // step.
        std::size_t i = 0;
        char32_t c = U'-';
        EXPECT_FALSE(DecodeUtf8(bad, i, c)) << bad;
        EXPECT_EQ(i, 0u);
        EXPECT_EQ(Utf8CharLength(bad, 0), 1u);
        EXPECT_EQ(FirstCodePoint(bad, U'?'), U'?');
    }
    EXPECT_EQ(FirstCodePoint("", U'?'), U'?');
    // Windows-1252 text read as UTF-8 keeps every byte as a Latin-1 character.
    EXPECT_EQ(Utf8ToAnsi("\xE9t\xE9"), "\xE9t\xE9");
}

// Random mutations of valid streams never crash a reader and never make it
// allocate beyond the input: every failure is a ZorError.
TEST(Filer, FuzzedStreamsFailCleanly)
{
    TFileHeader h(4, 5);
    h.Name = "Fuzz \xC3\xA4";
    // Strings the main value forms together behind a header, so that damage at one place also
    // throws the later reads out of step.
    Bytes valid = written([&](TWriter& w) {
        h.Write(w);
        w.WriteInteger(70000);
        w.WriteString(std::string(300, 'z'));
        w.WriteFloat(1.5);
        w.WriteDate(2.0);
        WriteShortString2(w, "kurz");
        w.WriteBoolean(true);
    });
    // The fixed seed gives the same mutations on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes b = valid;
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 3) {
            case 0: b[rng() % b.size()] = static_cast<std::uint8_t>(rng()); break;
            // Cuts to a length from 0 to size - 1, so the stream may become empty.
            case 1: b.resize(rng() % b.size()); break;
            default: b.insert(b.begin() + static_cast<std::ptrdiff_t>(rng() % b.size()), static_cast<std::uint8_t>(rng())); break;
            }
            // The next edit takes a remainder by b.size(), which must not be 0.
            if (b.empty())
                b.push_back(0);
        }
        Reading rd(b);
        try {
            // The reads follow the order of the writes above, so a stream whose damage does no
            // harm is read to its end.
            TFileHeader back = TFileHeader::CreateFromReader(rd.r);
            back.ApplyTo(rd.r);
            (void)rd.r.ReadInteger();
            (void)rd.r.ReadString();
            (void)rd.r.ReadFloat();
            (void)rd.r.ReadDate();
            (void)ReadShortString2(rd.r);
            (void)rd.r.ReadBoolean();
        } catch (const zor::ZorError&) {
            // Only ZorError is caught: another exception, such as a failed huge allocation,
            // escapes and fails the test.
            ++failures;
        }
    }
    // Guards the test itself: with no failure at all, the mutations would not be reaching the
    // error paths.
    EXPECT_GT(failures, 0);
}

} // namespace test_zor_file
} // namespace
