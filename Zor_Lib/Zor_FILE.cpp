// Byte streams and the filer reader and writer.
// Zor_FILE_header.cpp: versioned fields, object versions, the document
// header, document kinds and the Standard MIDI File probe.
// Zor_FILE_text.cpp: the Windows-1252 conversion.

#include "Zor_Lib/Zor_FILE.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------- memory stream

TMemoryStream::TMemoryStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

std::size_t TMemoryStream::ReadSome(void* dst, std::size_t n)
{
    std::size_t avail = m_pos < m_bytes.size() ? m_bytes.size() - m_pos : 0;
    std::size_t k = n < avail ? n : avail;
    if (k)
        std::memcpy(dst, m_bytes.data() + m_pos, k);
    m_pos += k;
    return k;
}

void TMemoryStream::WriteAll(const void* src, std::size_t n)
{
    if (m_pos + n > m_bytes.size())
        m_bytes.resize(m_pos + n);
    if (n)
        std::memcpy(m_bytes.data() + m_pos, src, n);
    m_pos += n;
}

void TMemoryStream::Seek(std::int64_t pos)
{
    if (pos < 0)
        throw EReadError("Stream seek before the start");
    m_pos = static_cast<std::size_t>(pos);
}

// ---------------------------------------------------------------- file stream

TFileStream::TFileStream(const std::string& path, Mode mode) : m_path(path)
{
    m_file = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb");
    if (!m_file) {
        std::string msg = "Cannot open file \"" + path + "\": " + std::strerror(errno);
        if (mode == Mode::Read)
            throw EReadError(msg);
        throw EWriteError(msg);
    }
}

TFileStream::~TFileStream()
{
    if (m_file)
        std::fclose(m_file);
}

std::size_t TFileStream::ReadSome(void* dst, std::size_t n)
{
    return std::fread(dst, 1, n, m_file);
}

void TFileStream::WriteAll(const void* src, std::size_t n)
{
    if (n && std::fwrite(src, 1, n, m_file) != n)
        throw EWriteError("Cannot write file \"" + m_path + "\": " + std::strerror(errno));
}

std::int64_t TFileStream::Position() const
{
    return static_cast<std::int64_t>(std::ftell(m_file));
}

void TFileStream::Seek(std::int64_t pos)
{
    if (pos < 0 || std::fseek(m_file, static_cast<long>(pos), SEEK_SET) != 0)
        throw EReadError("Cannot seek in file \"" + m_path + "\"");
}

std::int64_t TFileStream::Size() const
{
    long here = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    long end = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return end;
}

void TFileStream::Flush()
{
    // The error flag also catches a failed write whose error a caller kept
    // to itself (a writer flushing in its destructor).
    if (std::ferror(m_file) || std::fflush(m_file) != 0 || ::fsync(fileno(m_file)) != 0)
        throw EWriteError("Cannot write file \"" + m_path + "\": " + std::strerror(errno));
}

// ---------------------------------------------------------------- safe writer

namespace {

// The file a save must replace: the path itself, or for a symbolic link the
// file the link chain ends at (so the link stays a link and the save reaches
// its target). A chain deeper than the system's own limit is refused.
std::filesystem::path saveTargetOf(const std::filesystem::path& path)
{
    std::filesystem::path p = path;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
            return p;
        std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec)
            return p;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    throw EWriteError("Cannot write file \"" + path.string() + "\": too many levels of symbolic links");
}

// Writes a folder's entry changes (a rename) to the disk.
void syncFolder(const std::filesystem::path& dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The name of the temporary file beside the target: hidden, with the
// target's name (cut so the whole stays within the longest name a folder
// takes, at a character boundary) and the template mkstemp fills in.
std::string tempNamePattern(const std::filesystem::path& target)
{
    constexpr std::size_t NameMax = 255;
    constexpr std::size_t Added = 8; // "." and ".XXXXXX"
    std::string name = target.filename().string();
    if (name.size() > NameMax - Added) {
        std::size_t cut = NameMax - Added;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    return dir + "/." + name + ".XXXXXX";
}

// The mode a newly created file gets from the process's file mode mask.
// The mask is read from the process status where the system shows it:
// setting it to learn it would, for a moment, give files other threads
// create meanwhile the open mode 0666.
mode_t newFileMode()
{
    mode_t mask = 0;
    bool known = false;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        unsigned value = 0;
        while (!known && std::fgets(line, sizeof line, f))
            known = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(f);
        mask = static_cast<mode_t>(value & 0777);
    }
    if (!known) {
        mask = ::umask(0);
        ::umask(mask);
    }
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

TSafeFileWriter::TSafeFileWriter(const std::string& target)
{
    std::filesystem::path real = saveTargetOf(target);
    m_target = real.string();
    const std::string pattern = tempNamePattern(real);
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0)
        throw EWriteError("Cannot write file \"" + target + "\": " + std::strerror(errno));
    ::close(fd);
    m_temp.assign(buf.data());
    // The new file will take the old one's permission bits (and owner and
    // group, where the user may set them); a file saved for the first time
    // the usual mode. They are set on Commit, so a read-only mode cannot stop
    // the writing.
    struct stat old {};
    if (::stat(m_target.c_str(), &old) == 0) {
        m_mode = old.st_mode & 07777;
        m_owner = old.st_uid;
        m_group = old.st_gid;
        m_keepOwner = true;
    } else {
        m_mode = newFileMode();
    }
    try {
        m_stream = std::make_unique<TFileStream>(m_temp, TFileStream::Mode::Create);
    } catch (...) {
        std::remove(m_temp.c_str());
        throw;
    }
}

TSafeFileWriter::~TSafeFileWriter()
{
    if (!m_done) {
        m_stream.reset();
        std::remove(m_temp.c_str());
    }
}

void TSafeFileWriter::Commit()
{
    if (m_done)
        throw EWriteError("File \"" + m_target + "\" was already saved");
    // Only root may give the file to another owner; anyone else keeps the
    // group where they belong to it, else the file keeps ours.
    if (m_keepOwner && ::chown(m_temp.c_str(), m_owner, m_group) != 0 &&
        ::chown(m_temp.c_str(), static_cast<uid_t>(-1), m_group) != 0) {
        // Not a member of the old file's group: the file keeps ours.
    }
    if (::chmod(m_temp.c_str(), m_mode) != 0) {
        // The file keeps the private mode it was created with.
    }
    // The data reaches the disk before the rename, and the folder's new
    // entry after it, so a crash leaves either the old or the new file.
    m_stream->Flush();
    m_stream.reset();
    std::error_code ec;
    std::filesystem::rename(m_temp, m_target, ec);
    m_done = true;
    if (ec) {
        std::remove(m_temp.c_str());
        throw EWriteError("Cannot write file \"" + m_target + "\": " + ec.message());
    }
    syncFolder(std::filesystem::path(m_target).parent_path());
}

// ---------------------------------------------------------------- writer

TWriter::TWriter(TZorStream& stream, std::size_t bufferSize) : m_stream(stream), m_bufSize(bufferSize ? bufferSize : 1)
{
    m_buf.resize(m_bufSize);
}

TWriter::~TWriter()
{
    try {
        FlushBuffer();
    } catch (...) {
        // Errors are seen by callers that flush explicitly.
    }
}

void TWriter::FlushBuffer()
{
    if (m_len > 0) {
        std::size_t n = m_len;
        m_len = 0;
        m_stream.WriteAll(m_buf.data(), n);
    }
}

std::int64_t TWriter::Position() const
{
    return m_stream.Position() + static_cast<std::int64_t>(m_len);
}

void TWriter::Write(const void* src, std::size_t n)
{
    if (m_len + n > m_bufSize) {
        FlushBuffer();
        if (n >= m_bufSize) {
            m_stream.WriteAll(src, n);
            return;
        }
    }
    // The fields of a record are a few bytes each: copied here rather than
    // through a library call per field.
    std::uint8_t* to = m_buf.data() + m_len;
    switch (n) {
    case 1:
        std::memcpy(to, src, 1);
        break;
    case 2:
        std::memcpy(to, src, 2);
        break;
    case 4:
        std::memcpy(to, src, 4);
        break;
    case 8:
        std::memcpy(to, src, 8);
        break;
    default:
        std::memcpy(to, src, n);
    }
    m_len += n;
}

void TWriter::WriteU8(std::uint8_t v) { Write(&v, 1); }

void TWriter::WriteU16(std::uint16_t v)
{
    std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Write(b, 2);
}

void TWriter::WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }

void TWriter::WriteU32(std::uint32_t v)
{
    std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Write(b, 4);
}

void TWriter::WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }

void TWriter::WriteInteger(std::int32_t v)
{
    if (v >= -128 && v <= 127) {
        WriteU8(2);
        WriteU8(static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
    } else if (v >= -32768 && v <= 32767) {
        WriteU8(3);
        WriteI16(static_cast<std::int16_t>(v));
    } else {
        WriteU8(4);
        WriteI32(v);
    }
}

void TWriter::WriteString(const std::string& utf8)
{
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii && utf8.size() < 256) {
        WriteU8(6);
        WriteU8(static_cast<std::uint8_t>(utf8.size()));
    } else {
        if (utf8.size() > 0x7FFFFFFFu)
            throw EWriteError("Text too long to store");
        WriteU8(ascii ? 12 : 20);
        WriteU32(static_cast<std::uint32_t>(utf8.size()));
    }
    Write(utf8.data(), utf8.size());
}

void TWriter::WriteBoolean(bool v) { WriteU8(v ? 9 : 8); }

void TWriter::WriteFloat(double v)
{
    std::uint8_t b[10];
    DoubleToExtended(v, b);
    WriteU8(5);
    Write(b, 10);
}

void TWriter::WriteDate(double days)
{
    std::uint8_t b[8];
    std::memcpy(b, &days, 8);
    WriteU8(17);
    Write(b, 8);
}

void TWriter::SetStreamVersion(std::uint16_t version)
{
    StreamVersion = version;
    IntSize = version == 2 ? 2 : 4;
    RealSize = version == 2 ? 6 : 8;
}

// ---------------------------------------------------------------- reader

TReader::TReader(TZorStream& stream, std::size_t bufferSize)
    : m_stream(stream), m_bufSize(bufferSize ? bufferSize : 1), m_streamSize(stream.Size())
{
}

void TReader::fill(std::size_t need)
{
    // Keeps the unread tail and appends from the stream until `need` bytes
    // are buffered or the stream ends.
    if (m_bufPos > 0) {
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_bufPos));
        m_bufPos = 0;
    }
    std::size_t want = need > m_bufSize ? need : m_bufSize;
    while (m_buf.size() < want) {
        std::size_t old = m_buf.size();
        m_buf.resize(want);
        std::size_t got = m_stream.ReadSome(m_buf.data() + old, want - old);
        m_buf.resize(old + got);
        if (got == 0)
            break;
    }
    if (m_buf.size() < need)
        throw EReadError("Read beyond end of stream");
}

void TReader::Read(void* dst, std::size_t n)
{
    if (n == 0)
        return;
    if (m_buf.size() - m_bufPos < n) {
        Require(n);
        fill(n);
    }
    std::memcpy(dst, m_buf.data() + m_bufPos, n);
    m_bufPos += n;
}

void TReader::Skip(std::size_t n)
{
    Require(n);
    std::size_t inBuf = m_buf.size() - m_bufPos;
    if (n <= inBuf) {
        m_bufPos += n;
        return;
    }
    std::int64_t target = Position() + static_cast<std::int64_t>(n);
    m_buf.clear();
    m_bufPos = 0;
    m_stream.Seek(target);
}

std::uint8_t TReader::ReadU8()
{
    std::uint8_t v;
    Read(&v, 1);
    return v;
}

std::uint16_t TReader::ReadU16()
{
    std::uint8_t b[2];
    Read(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t TReader::ReadI16() { return static_cast<std::int16_t>(ReadU16()); }

std::uint32_t TReader::ReadU32()
{
    std::uint8_t b[4];
    Read(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8)
           | (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::int32_t TReader::ReadI32() { return static_cast<std::int32_t>(ReadU32()); }

std::int64_t TReader::Position() const
{
    return m_stream.Position() - static_cast<std::int64_t>(m_buf.size() - m_bufPos);
}

std::int64_t TReader::Remaining() const
{
    return m_streamSize - Position();
}

void TReader::Require(std::uint64_t n) const
{
    std::int64_t rem = Remaining();
    if (rem < 0 || n > static_cast<std::uint64_t>(rem))
        throw EReadError("Read beyond end of stream");
}

std::uint8_t TReader::NextValue()
{
    std::uint8_t v = ReadU8();
    --m_bufPos; // the byte is still in the buffer
    return v;
}

std::int32_t TReader::ReadInteger()
{
    switch (std::uint8_t t = ReadU8()) {
    case 2:
        return static_cast<std::int8_t>(ReadU8());
    case 3:
        return ReadI16();
    case 4:
        return ReadI32();
    default:
        throw EReadError("Invalid property value (value type " + std::to_string(t) + ", integer expected)");
    }
}

std::string TReader::ReadString()
{
    std::uint8_t t = ReadU8();
    std::uint64_t len = 0;
    switch (t) {
    case 6:
        len = ReadU8();
        break;
    case 12:
    case 20:
        len = ReadU32();
        break;
    case 18:
        len = static_cast<std::uint64_t>(ReadU32()) * 2;
        break;
    default:
        throw EReadError("Invalid property value (value type " + std::to_string(t) + ", string expected)");
    }
    Require(len);
    std::string raw(static_cast<std::size_t>(len), '\0');
    Read(raw.data(), raw.size());
    if (t == 20)
        return raw;
    if (t == 18)
        return Utf16LeToUtf8(raw);
    return AnsiToUtf8(raw);
}

bool TReader::ReadBoolean()
{
    return ReadU8() == 9;
}

double TReader::ReadFloat()
{
    if (NextValue() != 5)
        return ReadInteger();
    (void)ReadU8();
    std::uint8_t b[10];
    Read(b, 10);
    return ExtendedToDouble(b);
}

double TReader::ReadDate()
{
    if (NextValue() != 17)
        return ReadInteger();
    (void)ReadU8();
    std::uint8_t b[8];
    Read(b, 8);
    double d;
    std::memcpy(&d, b, 8);
    return d;
}

// ---------------------------------------------------------------- real formats

double ExtendedToDouble(const std::uint8_t b[10])
{
    std::uint64_t mant = 0;
    for (int i = 7; i >= 0; --i)
        mant = (mant << 8) | b[i];
    int se = b[8] | (b[9] << 8);
    bool neg = (se & 0x8000) != 0;
    int exp = se & 0x7FFF;
    double v;
    if (exp == 0 && mant == 0)
        v = 0.0;
    else if (exp == 0x7FFF)
        v = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
    else
        v = std::ldexp(static_cast<double>(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
    return neg ? -v : v;
}

void DoubleToExtended(double v, std::uint8_t b[10])
{
    std::uint64_t mant = 0;
    int se = std::signbit(v) ? 0x8000 : 0;
    if (std::isnan(v)) {
        se |= 0x7FFF;
        mant = 0xC000000000000000ull;
    } else if (std::isinf(v)) {
        se |= 0x7FFF;
        mant = 0x8000000000000000ull;
    } else if (v != 0.0) {
        int e = 0;
        double f = std::frexp(std::fabs(v), &e); // f in [0.5, 1)
        mant = static_cast<std::uint64_t>(std::ldexp(f, 64));
        se |= (e - 1 + 16383) & 0x7FFF;
    }
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(mant >> (8 * i));
    b[8] = static_cast<std::uint8_t>(se);
    b[9] = static_cast<std::uint8_t>(se >> 8);
}

double Real48ToDouble(const std::uint8_t b[6])
{
    int e = b[0];
    if (e == 0)
        return 0.0;
    std::uint64_t m = static_cast<std::uint64_t>(b[1]) | (static_cast<std::uint64_t>(b[2]) << 8)
                      | (static_cast<std::uint64_t>(b[3]) << 16) | (static_cast<std::uint64_t>(b[4]) << 24)
                      | (static_cast<std::uint64_t>(b[5] & 0x7F) << 32);
    double v = std::ldexp(1.0 + std::ldexp(static_cast<double>(m), -39), e - 129);
    return (b[5] & 0x80) ? -v : v;
}

void DoubleToReal48(double v, std::uint8_t b[6])
{
    std::memset(b, 0, 6);
    if (v == 0.0 || !std::isfinite(v))
        return;
    int e = 0;
    double f = std::frexp(std::fabs(v), &e); // v = 2f * 2^(e-1), 2f in [1, 2)
    double frac = 2.0 * f - 1.0;
    auto m = static_cast<std::uint64_t>(std::llround(std::ldexp(frac, 39)));
    int e48 = e - 1 + 129;
    if (m >> 39) {
        m = 0;
        ++e48;
    }
    if (e48 <= 0)
        return; // too small: stored as 0
    if (e48 > 255)
        throw EWriteError("Real value out of range for a 6-byte real");
    b[0] = static_cast<std::uint8_t>(e48);
    for (int i = 0; i < 4; ++i)
        b[1 + i] = static_cast<std::uint8_t>(m >> (8 * i));
    b[5] = static_cast<std::uint8_t>((m >> 32) & 0x7F);
    if (v < 0)
        b[5] |= 0x80;
}
