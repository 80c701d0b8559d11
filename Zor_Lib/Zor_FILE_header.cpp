// Versioned fields, object-version tables, the document header, document
// kinds and the Standard MIDI File probe.

#include "Zor_Lib/Zor_FILE.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "Zor_Lib/zor_Strings.h"

// ---------------------------------------------------------------- object versions

const TObjectVersions& ObjectVersionsOfHeader2()
{
    // Entries are positional: the ovi constants index this same array, and TFileHeader::Write
    // stores it byte for byte. Inserting or reordering a value would therefore shift the meaning
    // of all later ones.
    static const TObjectVersions t = {3, 3, 6, 7, 1, 3, 1, 2, 1, 1, 2, 2, 1, 1, 1, 2, 1,
                                      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return t;
}

const TObjectVersions& ObjectVersionsOfHeader3()
{
    static const TObjectVersions t = {3, 3, 7, 8, 1, 5, 1, 3, 1, 1, 3, 3, 1, 1, 3, 4, 3,
                                      2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return t;
}

const TObjectVersions& DefaultCurrentObjectVersions()
{
    static const TObjectVersions t = {3, 3, 9, 9, 1, 5, 1, 3, 1, 1, 3, 3, 1, 1, 3, 5, 3,
                                      2, 2, 1, 1, 0, 1, 1, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0};
    return t;
}

// ---------------------------------------------------------------- versioned fields

std::int32_t ReadVersionedInt(TReader& r, int version)
{
    // A field below version 3 carries 16 significant bits even where the stream stores four bytes.
    // Those four are still consumed, then the low half is sign-extended: 0x0000FFFF comes back as
    // -1.
    if (r.IntSize == 2 || version < 3) {
        std::int32_t v = ReadIntOfSize(r);
        return version < 3 ? static_cast<std::int16_t>(v & 0xFFFF) : v;
    }
    return r.ReadI32();
}

std::int32_t ReadIntOfSize(TReader& r) { return r.IntSize == 2 ? r.ReadI16() : r.ReadI32(); }

void WriteVersionedInt(TWriter& w, std::int32_t v)
{
    if (w.IntSize == 2) {
        // Checked before narrowing, because 40000 cut to 16 bits would be read back as -25536.
        if (v < -32768 || v > 32767)
            throw EWriteError("Value " + std::to_string(v) + " does not fit a 2-byte field");
        w.WriteI16(static_cast<std::int16_t>(v));
    } else {
        w.WriteI32(v);
    }
}

double ReadVersionedReal(TReader& r, int version)
{
    // Below version 3 the width comes from RealSize, which CreateFromReader sets from the header
    // version: 8 bytes are copied as a raw double, anything else is taken as a 6-byte Real48. From
    // version 3 on, the reader's own float format applies.
    if (version < 3) {
        std::uint8_t b[8] = {};
        std::size_t n = r.RealSize == 8 ? 8 : 6;
        r.Read(b, n);
        if (n == 8) {
            double d;
            std::memcpy(&d, b, 8);
            return d;
        }
        return Real48ToDouble(b);
    }
    return r.ReadFloat();
}

std::string ReadShortString2(TReader& r)
{
    std::uint16_t len = r.ReadU16();
    // The text field holds at most 500 bytes; a longer length only occurs in
    // a damaged file.
    if (len > 500)
        throw EReadError("Damaged text field (length " + std::to_string(len) + ")");
    // The stored length leaves out the terminating zero, so one byte more is read to leave the
    // stream just behind the field.
    std::string raw(static_cast<std::size_t>(len) + 1, '\0');
    r.Read(raw.data(), raw.size());
    // Text ends at the first zero byte, even if the stored length counts further.
    raw.resize(std::strlen(raw.c_str()));
    return AnsiToUtf8(raw);
}

void WriteShortString2(TWriter& w, const std::string& text)
{
    // Converted before cutting, because the limit counts stored bytes. Utf8ToAnsi yields one byte
    // per character, so the cut can't split one. A 300-character text is stored as length 254, 254
    // bytes and the zero.
    std::string a = Utf8ToAnsi(text);
    if (a.size() > 254)
        a.resize(254);
    w.WriteU16(static_cast<std::uint16_t>(a.size()));
    w.Write(a.data(), a.size());
    w.WriteU8(0);
}

std::string ReadFixedString(TReader& r, int width)
{
    if (width <= 0)
        return {};
    // Exactly width bytes are consumed however short the text is. If the field has no zero byte,
    // strlen stops at the string's own terminator, so the full width is kept.
    std::string raw(static_cast<std::size_t>(width), '\0');
    r.Read(raw.data(), raw.size());
    raw.resize(std::strlen(raw.c_str()));
    return AnsiToUtf8(raw);
}

void WriteFixedString(TWriter& w, const std::string& text, int width)
{
    if (width <= 0)
        return;
    std::string a = Utf8ToAnsi(text);
    // One byte stays reserved for the terminating zero: a field of width 51 holds 50 characters.
    if (a.size() > static_cast<std::size_t>(width - 1))
        a.resize(static_cast<std::size_t>(width - 1));
    a.resize(static_cast<std::size_t>(width), '\0');
    w.Write(a.data(), a.size());
}

std::string ReadShortStringField(TReader& r, int maxLength)
{
    // The length sits in a single byte, so 255 is the ceiling. The field takes maxLength + 1 bytes
    // in the stream.
    if (maxLength < 0 || maxLength > 255)
        throw EReadError("Bad short string field width " + std::to_string(maxLength));
    std::string raw(static_cast<std::size_t>(maxLength) + 1, '\0');
    r.Read(raw.data(), raw.size());
    // Read as unsigned, since a length above 127 would turn negative where char is signed and slip
    // past the check below.
    const auto len = static_cast<unsigned char>(raw[0]);
    if (len > maxLength)
        throw EReadError("Damaged text field (length " + std::to_string(len) + " in a field of " +
                         std::to_string(maxLength) + ")");
    return AnsiToUtf8(raw.substr(1, len));
}

void WriteShortStringField(TWriter& w, const std::string& text, int maxLength)
{
    if (maxLength < 0 || maxLength > 255)
        throw EWriteError("Bad short string field width " + std::to_string(maxLength));
    std::string a = Utf8ToAnsi(text);
    if (a.size() > static_cast<std::size_t>(maxLength))
        a.resize(static_cast<std::size_t>(maxLength));
    std::string raw(static_cast<std::size_t>(maxLength) + 1, '\0');
    raw[0] = static_cast<char>(a.size());
    // Replaces as many bytes as it inserts, so the size stays maxLength + 1. "abc" with maxLength
    // 8 gives 3, a, b, c and five zeros, nine bytes in all.
    raw.replace(1, a.size(), a);
    w.Write(raw.data(), raw.size());
}

std::string ReadVersionedString(TReader& r, int form)
{
    // The selector is a form number, while WriteVersionedString takes a version: version 2 there
    // writes the layout that form 0 reads here.
    return form >= 1 ? r.ReadString() : ReadShortString2(r);
}

std::string ReadVersionedFixedString(TReader& r, int form, int width)
{
    // The width matters only for form 0; ReadString finds its own length.
    return form >= 1 ? r.ReadString() : ReadFixedString(r, width);
}

void WriteVersionedString(TWriter& w, int version, const std::string& text)
{
    if (version == 2)
        WriteShortString2(w, text);
    else
        w.WriteString(text);
}

void WriteVersionedFixedString(TWriter& w, int version, const std::string& text, int width)
{
    if (version == 2)
        WriteFixedString(w, text, width);
    else
        w.WriteString(text);
}

// ---------------------------------------------------------------- header

TFileHeader::TFileHeader(std::uint8_t kind, std::uint16_t version) : Kind(kind), Version(version)
{
    // Other version numbers leave the table as the member's default. Write later overrides three
    // slots, whatever is chosen here.
    if (version == 2)
        ObjectVersions = ObjectVersionsOfHeader2();
    else if (version == 3)
        ObjectVersions = ObjectVersionsOfHeader3();
    else if (version == 4 || version == 5)
        ObjectVersions = DefaultCurrentObjectVersions();
}

void TFileHeader::Write(TWriter& w)
{
    // Sets both tables, so the one stored in the file and the one the writer carries into the body
    // agree on these slots.
    auto set = [&](int i, std::uint8_t v) {
        ObjectVersions[static_cast<std::size_t>(i)] = v;
        w.CurrentObjectVersions[static_cast<std::size_t>(i)] = v;
    };
    if (Version == 3 || Version == 4 || Version == 5) {
        set(ovi::StringForm, 2);
        set(ovi::Wave, 0);
        set(ovi::InstrLibObjects, Version == 5 ? 4 : 3);
        // The integer width has to be settled before the body is written. It matches what
        // CreateFromReader derives for these versions, so both sides use the same width.
        w.IntSize = 4;
    } else {
        set(ovi::StringForm, 0);
        set(ovi::Wave, 0);
        set(ovi::InstrLibObjects, 2);
        w.IntSize = 2;
    }
    w.WriteU16(rtag::FileHeader);
    w.WriteU8(Kind);
    w.WriteU16(Version);
    // A version 1 header ends after the name: it has no description, reserved bytes or version
    // table. CreateFromReader stops at the same point.
    if (Version == 1) {
        WriteFixedString(w, Name, ShortNameWidth);
        return;
    }
    // The header's own version picks its form, whatever the stream version:
    // a reader knows only the header's version when it reads these fields.
    WriteVersionedFixedString(w, Version, Name, 51);
    WriteVersionedFixedString(w, Version, Description, 201);
    w.Write(Reserved.data(), Reserved.size());
    w.Write(ObjectVersions.data(), ObjectVersions.size());
}

TFileHeader TFileHeader::CreateFromReader(TReader& r)
{
    TFileHeader h;
    (void)r.ReadU16(); // record tag; loaders test it before calling
    h.Kind = r.ReadU8();
    h.Version = r.ReadU16();
    // Kind and version have the same layout in all headers, so the version is known before the
    // first field that depends on it.
    if (h.Version == 1) {
        h.Name = ReadFixedString(r, ShortNameWidth);
        h.Description.clear();
    } else if (h.Version == 2) {
        h.Name = ReadFixedString(r, 51);
        h.Description = ReadFixedString(r, 201);
    } else {
        h.Name = r.ReadString();
        h.Description = r.ReadString();
    }
    if (h.Version != 1) {
        r.Read(h.Reserved.data(), h.Reserved.size());
        r.Read(h.ObjectVersions.data(), h.ObjectVersions.size());
    }
    // Set once the header is consumed, because ReadVersionedInt, ReadIntOfSize and
    // ReadVersionedReal rely on these widths in the body. Versions 1 and 2 mean 2-byte integers
    // and 6-byte reals.
    bool old = h.Version == 1 || h.Version == 2;
    r.IntSize = old ? 2 : 4;
    r.RealSize = old ? 6 : 8;
    return h;
}

void TFileHeader::ApplyTo(TReader& r) const
{
    // Hands the header's versions to the reader; ReadDocument does this before the body callback
    // runs.
    r.LoadedObjectVersions = ObjectVersions;
    r.LoadedHeaderVersion = Version;
}

void WriteDocumentFile(const std::string& path, std::uint8_t kind, std::uint16_t version,
                       const std::function<void(TWriter&)>& body,
                       const std::function<void(TFileHeader&, TWriter&)>& prepare)
{
    TSafeFileWriter out(path);
    {
        // The inner block ends the writer's life before Commit, as it works on the stream that out
        // owns. If prepare, the header or the body throws, Commit is not reached.
        TWriter w(out.Stream(), 1000);
        w.SetStreamVersion(version);
        TFileHeader header(kind, version);
        // Runs between construction and writing, so a name or description set here reaches the
        // file. Changes to the StringForm, Wave or InstrLibObjects slots do not last, since Write
        // sets them again.
        if (prepare)
            prepare(header, w);
        header.Write(w);
        body(w);
        w.FlushBuffer();
    }
    out.Commit();
}

bool StartsWithHeaderTag(TZorStream& s)
{
    std::uint8_t tag[2] = {};
    // The tag is stored low byte first. A stream shorter than two bytes counts as not ours.
    const bool ours = s.ReadSome(tag, 2) == 2 && (tag[0] | (tag[1] << 8)) == rtag::FileHeader;
    // Rewinds on either result, because CreateFromReader reads the tag again and other loaders can
    // start from the beginning.
    s.Seek(0);
    return ours;
}

bool ReadDocument(TZorStream& s, const std::function<void(TReader&, const TFileHeader&)>& body)
{
    // False means only that the tag is missing; errors while reading the header or body leave as
    // exceptions.
    if (!StartsWithHeaderTag(s))
        return false;
    TReader r(s, 1000);
    const TFileHeader header = TFileHeader::CreateFromReader(r);
    header.ApplyTo(r);
    body(r, header);
    return true;
}

bool ReadDocumentFile(const std::string& path, const std::function<void(TReader&, const TFileHeader&)>& body)
{
    // The stream lives only for this call, so the body must not keep the reader for later.
    TFileStream stream(path, TFileStream::Mode::Read);
    return ReadDocument(stream, body);
}

// ---------------------------------------------------------------- document kinds

namespace {

// Indexed by document kind, so the position is the kind number. Kinds 11 and 19 share "sty", which
// is why a name alone can't tell them apart.
const char* const kExtensions[DocumentKindCount] = {"xxx", "bsn", "ust", "stp", "tsn", "trk", "prt", "pat",
                                                    "lbr", "dev", "mid", "sty", "glb", "kar", "wav", "avi",
                                                    "mdi", "pdf", "svg", "sty", "tsnv", "lot", "xml", "xxx"};

bool containsDotExt(const std::string& upperName, const char* ext)
{
    // Only the extension is upper-cased here; the caller must pass a name already in upper case.
    std::string key(1, '.');
    key.append(AsciiUpperCase(ext));
    return upperName.find(key) != std::string::npos;
}

} // namespace

const char* KindExtension(int kind)
{
    // Out-of-range kinds get "xxx", so callers never receive a null pointer.
    return kind >= 0 && kind < DocumentKindCount ? kExtensions[kind] : "xxx";
}

int FileKindOfName(const std::string& fileName)
{
    // The kind follows the name's last extension only: "a.middle.txt" is no
    // MIDI file and "song.tsn.bak" no song. ".sty" gives 11; kind 19 (a
    // style that is a MIDI file) needs a look into the file.
    static const int kinds[] = {20, 4, 1, 10, 2, 13, 8, 11, 21, 22};
    // A dot before the last separator belongs to a folder: "a.b/song" has no extension and gives
    // 0.
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return 0;
    // The whole extension is compared, so "tsnv" is not mistaken for "tsn". The listed kinds have
    // distinct extensions, so their order doesn't affect the result.
    const std::string ext = AsciiUpperCase(fileName.substr(dot + 1));
    for (int kind : kinds)
        if (ext == AsciiUpperCase(kExtensions[kind]))
            return kind;
    return 0;
}

bool HasKindExtension(const std::string& fileName, int kind)
{
    return containsDotExt(AsciiUpperCase(fileName), KindExtension(kind));
}

std::string StripExtension(const std::string& fileName)
{
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return fileName;
    // Only tails of three or four characters count as an extension: "song.tsnv" becomes "song",
    // while "take.12" stays whole.
    std::size_t tail = fileName.size() - dot - 1;
    return (tail == 3 || tail == 4) ? fileName.substr(0, dot) : fileName;
}

std::string ChangeToKindExtension(const std::string& fileName, int kind)
{
    std::string ext = KindExtension(kind);
    std::size_t dot = fileName.rfind('.');
    // The old extension is replaced only if it is as long as the new one. For kind 4, "song.mid"
    // becomes "song.tsn"; for kind 20 it becomes "song.mid.tsnv".
    if (dot != std::string::npos && fileName.size() - dot == ext.size() + 1)
        return fileName.substr(0, dot) + "." + ext;
    return fileName + "." + ext;
}

bool FileIsPresent(const std::string& path)
{
    // With the error code passed in, a failed lookup gives false instead of an exception. Folders
    // give false too.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// ---------------------------------------------------------------- SMF probe

namespace {

std::uint32_t be32(const std::uint8_t* p)
{
    // Each byte is widened before shifting; a promoted int could overflow into its sign bit at 24.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16)
           | (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

} // namespace

bool ReadSmfHeader(const std::string& path, TSmfHeaderInfo& info)
{
    // Cleared first, so a failed probe leaves no values from an earlier file.
    info = TSmfHeaderInfo{};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // Closes the file on every return below. It is created after the null check, since fclose
    // needs an open file.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};

    auto readN = [&](std::uint8_t* dst, std::size_t n) { return std::fread(dst, 1, n, f) == n; };
    std::uint8_t b[16];
    // A RIFF "RMID" wrapper: skip to the embedded file.
    if (readN(b, 4) && std::memcmp(b, "RIFF", 4) == 0) {
        // The bytes after "RIFF" are a 4-byte size, "RMID", "data" and another 4-byte size. Once
        // these are skipped, the position is at the embedded MThd chunk.
        if (readN(b, 4) && readN(b, 8) && std::memcmp(b, "RMIDdata", 8) == 0) {
            if (!readN(b, 4))
                return false;
        } else {
            std::fseek(f, 0, SEEK_SET);
        }
    } else {
        std::fseek(f, 0, SEEK_SET);
    }
    if (!readN(b, 8) || std::memcmp(b, "MThd", 4) != 0)
        return false;
    // A header chunk shorter than its six bytes is not a usable file.
    if (be32(b + 4) < 6 || !readN(b, 6))
        return false;
    // SMF numbers are big-endian: bytes 00 01 give format 1.
    int format = (b[0] << 8) | b[1];
    if (format > 255)
        return false;
    // Moves the position, so it comes after the last read. The size covers the whole file,
    // including a RIFF wrapper.
    std::fseek(f, 0, SEEK_END);
    info.Format = format;
    info.TrackCount = (b[2] << 8) | b[3];
    // Kept as the raw 16 bits: 01 E0 gives 480.
    info.Division = (b[4] << 8) | b[5];
    info.FileSize = std::ftell(f);
    return true;
}
