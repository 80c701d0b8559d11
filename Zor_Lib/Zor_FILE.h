#pragma once
// Binary persistence frame: byte streams, the filer reader and writer with
// their typed encodings, the versioned field operations, the stream state,
// the document header, record tags, document kinds and the Standard MIDI File
// probe.
//
// Stream state lives on the reader and the writer (not in globals), so two
// documents can be read at once; every object reader looks at the state of
// the reader it is handed.
//
// Byte order is little-endian for everything the program writes itself.
// Texts are UTF-8 in memory; 8-bit texts in files are Windows-1252 and are
// converted at this boundary.

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Zor_Lib/zor_checked.h"

// ---------------------------------------------------------------- errors

// A read past the end of a stream, an unknown value-type byte or an absurd
// length. Derives from the project error so reader entries catch one type.
class EReadError : public zor::ZorError {
public:
    using zor::ZorError::ZorError;
};
class EWriteError : public zor::ZorError {
public:
    using zor::ZorError::ZorError;
};

// ---------------------------------------------------------------- streams

// A seekable byte stream.
class TZorStream {
public:
    virtual ~TZorStream() = default;
    // Reads up to n bytes; returns how many were read (0 at the end).
    [[nodiscard]] virtual std::size_t ReadSome(void* dst, std::size_t n) = 0;
    // Writes n bytes or raises EWriteError.
    virtual void WriteAll(const void* src, std::size_t n) = 0;
    [[nodiscard]] virtual std::int64_t Position() const = 0;
    virtual void Seek(std::int64_t pos) = 0;
    [[nodiscard]] virtual std::int64_t Size() const = 0;
};

// A stream over a byte vector in memory.
class TMemoryStream : public TZorStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes);
    std::size_t ReadSome(void* dst, std::size_t n) override;
    void WriteAll(const void* src, std::size_t n) override;
    std::int64_t Position() const override { return static_cast<std::int64_t>(m_pos); }
    void Seek(std::int64_t pos) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    [[nodiscard]] std::vector<std::uint8_t> TakeBytes() { m_pos = 0; return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// A stream on a file. Opening failures raise EReadError/EWriteError with the
// file's name.
class TFileStream : public TZorStream {
public:
    enum class Mode { Read, Create };
    TFileStream(const std::string& path, Mode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    std::size_t ReadSome(void* dst, std::size_t n) override;
    void WriteAll(const void* src, std::size_t n) override;
    std::int64_t Position() const override;
    void Seek(std::int64_t pos) override;
    std::int64_t Size() const override;
    // Flushes to the disk; raises EWriteError when that fails or when an
    // earlier write failed.
    void Flush();

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
};

// Writes a file safely: everything goes to a temporary file in the same
// folder, which replaces the target only on Commit(). Destroyed without
// Commit() (an error on the way), the temporary file is removed and the old
// target stays as it was, and any failure on the way raises EWriteError. A
// target that is a symbolic link is saved at the file the link points to
// (the link stays); the new file keeps the old one's permission bits, and
// its owner and group as far as the user may set them; the file is on the
// disk before the rename and the folder's entry after it.
class TSafeFileWriter {
public:
    explicit TSafeFileWriter(const std::string& target);
    ~TSafeFileWriter();
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;
    [[nodiscard]] TZorStream& Stream() { return *m_stream; }
    // Flushes, closes and renames over the target; raises EWriteError (also
    // on a second call).
    void Commit();

private:
    std::string m_target;
    std::string m_temp;
    std::unique_ptr<TFileStream> m_stream;
    bool m_done = false;
    unsigned m_mode = 0600;
    unsigned m_owner = 0;
    unsigned m_group = 0;
    bool m_keepOwner = false;
};

// ---------------------------------------------------------------- versions

inline constexpr int ObjectVersionCount = 34;
using TObjectVersions = std::array<std::uint8_t, ObjectVersionCount>;

// Object-version table entries by header version (2, 3, and 4/5 = current).
[[nodiscard]] const TObjectVersions& ObjectVersionsOfHeader2();
[[nodiscard]] const TObjectVersions& ObjectVersionsOfHeader3();
[[nodiscard]] const TObjectVersions& DefaultCurrentObjectVersions();

// Object-version table indexes that readers consult.
namespace ovi {
inline constexpr int StyleObject = 0, Pattern = 1, TapeSong = 2, TrackHeader = 3, Part = 5, MidiMsgInPart = 7,
                     InstrLibObjects = 10, Devices = 11, BandSong = 13, PrintTrack = 14, ScoreData = 15,
                     GraficCharCounter = 16, StrCounter = 17, StringForm = 18, Wave = 19, TonartObj = 20,
                     NotenAttribut = 22, LineInfo = 23, PageObject = 24, PrintSection = 25, HarmonicaLayout = 26;
}

// Record tags: every binary record begins with one of these 16-bit words.
namespace rtag {
inline constexpr std::uint16_t MidiMsg = 202, MidiCounter = 205, StrCounter = 206, SysexCounter = 208,
                               MetaStrCounter = 209, Instrument = 210, Controller = 211, Sysex = 212,
                               InstrFamily = 213, OutDevice = 214, InDevice = 215, InstrLib = 216,
                               ExtendetInfo = 219, StyleObject = 250, Part = 251, Pattern = 252, TapeSong = 253,
                               TrackHeader = 254, TaktArtFeld = 255, StyleInstr = 256, GraficCharCounter = 257,
                               PrintTrackObject = 258, PrintFieldObject = 259, ScoreData = 260,
                               RegisterObject = 261, TonartObj = 263, FileHeader = 400, MainAttribut = 420,
                               NotenAttribut = 421, TextAttribut = 422, AttributType1 = 423,
                               NotenArtikulationAttribut = 424, BogenAttribut = 425, GraficSymbolAttribut = 426,
                               ChordAttribut = 427, LineInfoObject = 440, SingleLineInfoObject = 441,
                               PageObject = 450, NotenMap = 480, MapValue = 481;
}

// ---------------------------------------------------------------- writer

// The document version a writer starts with.
inline constexpr std::uint16_t CurrentStreamVersion = 5;

// The filer writer: raw little-endian writes and the typed encodings
// (a value-type byte before each value), buffered (1000 bytes for documents).
// It carries the writing side of the stream state.
class TWriter {
public:
    explicit TWriter(TZorStream& stream, std::size_t bufferSize = 1000);
    ~TWriter(); // flushes; call FlushBuffer() first to see errors
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    // Raw writes (no value-type byte).
    void Write(const void* src, std::size_t n);
    void WriteU8(std::uint8_t v);
    void WriteU16(std::uint16_t v);
    void WriteI16(std::int16_t v);
    void WriteU32(std::uint32_t v);
    void WriteI32(std::int32_t v);

    // Typed filer values.
    void WriteInteger(std::int32_t v);   // type 2, 3 or 4 by size
    void WriteString(const std::string& utf8); // type 6, 12 or 20
    void WriteBoolean(bool v);           // type 9 or 8
    void WriteFloat(double v);           // type 5 + 80-bit extended
    void WriteDate(double days);         // type 17 + 8-byte double

    void FlushBuffer();
    // Bytes written so far, buffered ones included.
    [[nodiscard]] std::int64_t Position() const;

    // Writing stream state: the document version being written, the integer
    // and real widths of the program's own fields, the object versions this
    // program writes (header writes adjust it).
    std::uint16_t StreamVersion = CurrentStreamVersion;
    std::uint16_t IntSize = 4;
    std::uint16_t RealSize = 8;
    TObjectVersions CurrentObjectVersions = DefaultCurrentObjectVersions();

    // Version 2: 2-byte integers, 6-byte reals; any other: 4 and 8.
    void SetStreamVersion(std::uint16_t version);

private:
    TZorStream& m_stream;
    std::vector<std::uint8_t> m_buf;
    std::size_t m_len = 0;
    std::size_t m_bufSize;
};

// ---------------------------------------------------------------- reader

// The filer reader: bounded raw reads and the typed encodings. Every read
// past the end, unknown type byte or absurd length raises EReadError. It
// carries the reading side of the stream state.
class TReader {
public:
    explicit TReader(TZorStream& stream, std::size_t bufferSize = 1000);
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    // Raw reads.
    void Read(void* dst, std::size_t n);
    [[nodiscard]] std::uint8_t ReadU8();
    [[nodiscard]] std::uint16_t ReadU16();
    [[nodiscard]] std::int16_t ReadI16();
    [[nodiscard]] std::uint32_t ReadU32();
    [[nodiscard]] std::int32_t ReadI32();
    void Skip(std::size_t n);

    // Typed filer values.
    [[nodiscard]] std::int32_t ReadInteger();
    [[nodiscard]] std::string ReadString(); // UTF-8 in memory
    [[nodiscard]] bool ReadBoolean();
    [[nodiscard]] double ReadFloat();
    [[nodiscard]] double ReadDate();
    // The next value-type byte without consuming it.
    [[nodiscard]] std::uint8_t NextValue();

    [[nodiscard]] std::int64_t Position() const;
    [[nodiscard]] std::int64_t Remaining() const;
    [[nodiscard]] bool AtEnd() const { return Remaining() <= 0; }
    // Raises EReadError unless at least n bytes remain; readers call it
    // before allocating for a count read from the file.
    void Require(std::uint64_t n) const;

    // Reading stream state: set from the document header by the loaders.
    std::uint16_t IntSize = 4;
    std::uint16_t RealSize = 8;
    TObjectVersions LoadedObjectVersions{};
    std::uint16_t LoadedHeaderVersion = 0;

private:
    void fill(std::size_t need);
    TZorStream& m_stream;
    std::vector<std::uint8_t> m_buf;
    std::size_t m_bufPos = 0;
    std::size_t m_bufSize;
    std::int64_t m_streamSize;
};

// ---------------------------------------------------------------- versioned fields

// The string form of versioned string fields in the document being read
// (entry 18 of its object versions).
[[nodiscard]] inline int LoadedStringForm(const TReader& r) { return r.LoadedObjectVersions[ovi::StringForm]; }
// The stream form of instrument library objects: in the document being read
// (loaded entry 10), and the one this program writes (current entry 10).
[[nodiscard]] inline int LoadedInstrLibVersion(const TReader& r) { return r.LoadedObjectVersions[ovi::InstrLibObjects]; }
[[nodiscard]] inline int CurrentInstrLibVersion(const TWriter& w) { return w.CurrentObjectVersions[ovi::InstrLibObjects]; }

[[nodiscard]] std::int32_t ReadVersionedInt(TReader& r, int version);
[[nodiscard]] double ReadVersionedReal(TReader& r, int version);
[[nodiscard]] std::string ReadVersionedString(TReader& r, int form);
// The width of the short name fields of the binary files (names, titles).
inline constexpr int ShortNameWidth = 31;
[[nodiscard]] std::string ReadVersionedFixedString(TReader& r, int form, int width);
void WriteVersionedString(TWriter& w, int version, const std::string& text);
void WriteVersionedFixedString(TWriter& w, int version, const std::string& text, int width);
// Writes an integer of the writer's IntSize (2 or 4 bytes).
void WriteVersionedInt(TWriter& w, std::int32_t v);
// Reads an integer of the reader's IntSize (2 or 4 bytes).
[[nodiscard]] std::int32_t ReadIntOfSize(TReader& r);
[[nodiscard]] std::string ReadShortString2(TReader& r);
void WriteShortString2(TWriter& w, const std::string& text);
[[nodiscard]] std::string ReadFixedString(TReader& r, int width);
void WriteFixedString(TWriter& w, const std::string& text, int width);
// A length-prefixed short string in a field of 1 + maxLength bytes: the
// length byte, the characters, unused bytes up to the field's end. A length
// byte beyond maxLength raises EReadError (a damaged field).
[[nodiscard]] std::string ReadShortStringField(TReader& r, int maxLength);
// Its writer: the text cut to maxLength bytes, the rest of the field zero.
void WriteShortStringField(TWriter& w, const std::string& text, int maxLength);
// 6-byte real conversion both ways (old files).
[[nodiscard]] double Real48ToDouble(const std::uint8_t bytes[6]);
void DoubleToReal48(double v, std::uint8_t bytes[6]);
// 80-bit extended conversion both ways.
[[nodiscard]] double ExtendedToDouble(const std::uint8_t bytes[10]);
void DoubleToExtended(double v, std::uint8_t bytes[10]);

// ---------------------------------------------------------------- text code page

// Windows-1252 <-> UTF-8. Bytes with no character in Windows-1252 (81, 8D,
// 8F, 90, 9D) map to the C1 control of the same value, so every byte string
// survives a round trip unchanged.
[[nodiscard]] std::string AnsiToUtf8(const std::string& ansi);
// Characters outside Windows-1252 become '?'.
[[nodiscard]] std::string Utf8ToAnsi(const std::string& utf8);
// A text of a file that may hold either form: one that is valid UTF-8 and
// holds a non-ASCII character is taken as UTF-8 (a Windows-1252 text of such
// characters is almost never valid UTF-8), anything else as Windows-1252.
[[nodiscard]] std::string AnsiOrUtf8ToUtf8(const std::string& raw);
// True when the text holds a byte of 0x80 or more.
[[nodiscard]] bool HasNonAscii(std::string_view s);
// True when Utf8ToAnsi keeps every character of the text, so that it comes
// back unchanged from a Windows-1252 file.
[[nodiscard]] bool FitsAnsi(const std::string& utf8);
// UTF-16LE bytes (pairs of bytes, surrogate pairs joined) to UTF-8; an odd
// last byte is dropped.
[[nodiscard]] std::string Utf16LeToUtf8(const std::string& bytes);
// True when every lead byte of s is followed by as many continuation bytes as
// it announces (no check for overlong forms or surrogates).
[[nodiscard]] bool IsValidUtf8(const std::string& s);

// Single UTF-8 characters, with the same notion of valid as IsValidUtf8.
void AppendUtf8(std::string& out, char32_t c);
[[nodiscard]] std::string CodePointToUtf8(char32_t c);
// Decodes the character at s[i]: true with its code point and i moved past
// it; false, i unchanged, when no valid sequence starts there.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& c);
// The first character of the text; the default for an empty text or one
// that does not start with a valid sequence.
[[nodiscard]] char32_t FirstCodePoint(std::string_view utf8, char32_t def);
// The bytes of the character at s[i]: its sequence's length, 1 for a byte
// that starts no valid sequence.
[[nodiscard]] std::size_t Utf8CharLength(std::string_view s, std::size_t i);
// The characters of the text: the bytes that are no continuation bytes.
[[nodiscard]] std::size_t Utf8CharCount(std::string_view s);
// Removes the text's last character (with all its continuation bytes).
void DropLastUtf8Char(std::string& s);

// ---------------------------------------------------------------- whole files

// Up to max bytes from the start of a file; EReadError when it cannot be
// opened.
[[nodiscard]] std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t max);
// Splits bytes into lines at CR LF, LF or CR, as a string list does: a
// break at the very end opens no further line.
[[nodiscard]] std::vector<std::string> SplitLines(std::string_view bytes);
// The form of a text for a file of Windows-1252 lines: Windows-1252 when it
// holds every character, else the UTF-8 itself, so that nothing is lost
// (AnsiOrUtf8ToUtf8 tells the two apart on reading).
[[nodiscard]] std::string Utf8ToAnsiOrUtf8(const std::string& utf8);
// How the lines of a text file are read.
enum class TLineCoding {
    AnsiOrUtf8, // each line as UTF-8 or Windows-1252 (AnsiOrUtf8ToUtf8): data files
    Ansi,       // every line as Windows-1252: files whose writer never writes UTF-8,
                // where a Windows-1252 line that looks like UTF-8 must stay what it is
};
// Lines of a text file (SplitLines), UTF-8 in memory. False, lines untouched,
// when there is no such file; EReadError when it cannot be opened; at most
// the first 64 MiB are read.
[[nodiscard]] bool LoadTextLines(const std::string& path, std::vector<std::string>& lines,
                                 TLineCoding coding = TLineCoding::AnsiOrUtf8);
// What a text line file does with a line Windows-1252 cannot hold.
enum class TUnkeptChars {
    KeepAsUtf8, // the line is written as UTF-8 (every data file of the program)
    Replace,    // the characters become '?' (the song's text form, on request)
};
// Writes every line with CR LF through a safe save; EWriteError on failure.
void SaveTextLines(const std::string& path, const std::vector<std::string>& lines,
                   TUnkeptChars unkept = TUnkeptChars::KeepAsUtf8);

// ---------------------------------------------------------------- header

class TFileHeader {
public:
    TFileHeader(std::uint8_t kind, std::uint16_t version);
    // Reads the header's file form (its version decides the fields) and sets
    // the reader's integer and real widths.
    static TFileHeader CreateFromReader(TReader& r);
    // Adjusts the writer's state and the table, then writes the file form.
    void Write(TWriter& w);
    // Makes this header's table and version the reader's loaded ones.
    void ApplyTo(TReader& r) const;

    std::uint8_t Kind = 0;
    std::uint16_t Version = 0;
    std::string Name = " ";
    std::string Description = " ";
    std::array<std::uint8_t, 35> Reserved{};
    TObjectVersions ObjectVersions{};

private:
    TFileHeader() = default;
};

// A binary document through a safe save: a writer (1000 bytes) at the
// version, the header of the kind and version, then the body. Any failure
// raises EWriteError and leaves the old file as it was.
// prepare, when given, may set the header's object versions and the
// writer's before the header is written.
void WriteDocumentFile(const std::string& path, std::uint8_t kind, std::uint16_t version,
                       const std::function<void(TWriter&)>& body,
                       const std::function<void(TFileHeader&, TWriter&)>& prepare = {});

// True when the stream starts with the file header's record tag; the stream
// is back at its start afterwards.
[[nodiscard]] bool StartsWithHeaderTag(TZorStream& s);
// A binary document read the one way every loader reads it: false, with
// nothing read, when the stream does not start with the header tag;
// otherwise the header is read and applied to a reader (1000 bytes), and
// body reads the rest. Read errors of the header or the body raise.
bool ReadDocument(TZorStream& s, const std::function<void(TReader&, const TFileHeader&)>& body);
// The same for a file (a missing file raises as any unreadable one).
bool ReadDocumentFile(const std::string& path, const std::function<void(TReader&, const TFileHeader&)>& body);

// ---------------------------------------------------------------- document kinds

inline constexpr int DocumentKindCount = 24;
[[nodiscard]] const char* KindExtension(int kind); // "tsn" for 4; "xxx" out of range
// The document kind of a name by its last extension (0 for any other).
[[nodiscard]] int FileKindOfName(const std::string& fileName);
[[nodiscard]] bool HasKindExtension(const std::string& fileName, int kind);
[[nodiscard]] std::string StripExtension(const std::string& fileName);
[[nodiscard]] std::string ChangeToKindExtension(const std::string& fileName, int kind);
[[nodiscard]] bool FileIsPresent(const std::string& path);

struct TSmfHeaderInfo {
    int Format = 0;
    std::int64_t FileSize = 0;
    int TrackCount = 0;
    int Division = 0;
};
// Probes a Standard MIDI File (also inside a RIFF "RMID" wrapper).
[[nodiscard]] bool ReadSmfHeader(const std::string& path, TSmfHeaderInfo& info);
