// The rows of the open dialog: listing a folder by path, sorting, the
// preview of a file and the checks of typed names. No Qt here.
#include "shell/D_Laden.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "song/u_TapeO.h"
#include "song/zor_MusicXML.h"

namespace {

// The row kind of a file by its cut extension; -1 for files not listed.
int kindOfExtension(const std::string& ext)
{
    // The comparisons are exact, so the extension has to come from cutExtension. Longer endings
    // that share the first letters are listed too, such as ".style" as ".STY", while ".musicxml"
    // becomes ".MUS" and is not.
    if (ext == ".TSN")
        return ShellSong;
    if (ext == ".BSN")
        return ShellBandSong;
    if (ext == ".MID" || ext == ".KAR" || ext == ".STY" || ext == ".XML")
        return ShellMidiFile;
    return -1;
}

// The extension upper-cased and cut to its first four characters (dot
// included), so ".tsnv" counts as ".TSN".
std::string cutExtension(const std::string& name)
{
    // Only the last dot counts: "a.b.mid" gives ".MID". A name without a dot, or with its only dot
    // in front, has no extension and gets the empty string, which matches no kind.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return AsciiUpperCase(name.substr(dot, 4));
}

// Case-insensitive order of names (ASCII letters folded).
int compareNames(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned bytes keep the order the same on every platform and put non-ASCII UTF-8 bytes
        // after all ASCII characters; as signed char they would be negative and sort first.
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'a' && ca <= 'z')
            ca = static_cast<unsigned char>(ca - 32);
        if (cb >= 'a' && cb <= 'z')
            cb = static_cast<unsigned char>(cb - 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One name is the beginning of the other, so the shorter comes first: "Song" before "Song2".
    // "SONG" and "song" compare equal.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Descending swaps the operands instead of negating the result. Equal values then give false both
// ways, as the strict order needed for sorting demands.
template <typename T>
bool ordered(T a, T b, bool descending)
{
    return descending ? b < a : a < b;
}

} // namespace

void ListShellItems(const std::string& folder, TZorList<TMyShellItem>& rows)
{
    // Emptied before the folder is opened, so a folder that cannot be read leaves an empty list,
    // not the rows of the previous one.
    rows.ClearAndFree();
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
    if (ec)
        return;
    std::string base = folder;
    if (base.empty() || base.back() != '/')
        base += '/';
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // An error while reading on ends the listing; the rows gathered so far stay.
        if (ec)
            break;
        std::string name = it->path().filename().string();
        // Names beginning with a dot are hidden ("." and ".." among them).
        if (name.empty() || name[0] == '.')
            continue;
        const std::string path = base + name;
        // stat follows symbolic links: a link to a folder is listed as a folder, and a link whose
        // target is gone fails here and is left out.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            continue;
        auto row = std::make_unique<TMyShellItem>();
        if (S_ISDIR(st.st_mode)) {
            row->Kind = ShellFolder;
            // 16 stands for a folder and 32, below, for a file; 1 is added when the user may not
            // write to the entry, so a read-only file has 33.
            row->Attributes = 16 | (::access(path.c_str(), W_OK) == 0 ? 0 : 1);
        } else if (S_ISREG(st.st_mode)) {
            row->Extension = cutExtension(name);
            const int kind = kindOfExtension(row->Extension);
            if (kind < 0)
                continue;
            row->Kind = kind;
            row->Attributes = 32 | (::access(path.c_str(), W_OK) == 0 ? 0 : 1);
            row->Size = static_cast<std::int64_t>(st.st_size);
        } else {
            continue;
        }
        row->Date = static_cast<std::int64_t>(st.st_mtime);
        // The name is moved away here, so everything derived from it (path, extension, kind) must
        // be worked out above.
        row->Name = std::move(name);
        row->Path = path;
        rows.Add(std::move(row));
    }
}

void SortShellItems(TZorList<TMyShellItem>& rows, int column, bool descending)
{
    // Folders stand before files and go by ascending name, whatever the column and direction; only
    // the order among files depends on them.
    rows.Sort([column, descending](const TMyShellItem* pa, const TMyShellItem* pb) {
        const TMyShellItem &a = *pa, &b = *pb;
        const bool af = a.Kind == ShellFolder, bf = b.Kind == ShellFolder;
        if (af != bf)
            return af;
        if (af)
            return compareNames(a.Name, b.Name) < 0;
        switch (column) {
        case 1: {
            const int c = compareNames(a.Name, b.Name);
            return descending ? c > 0 : c < 0;
        }
        case 2: return ordered(a.Size, b.Size, descending);
        // By kind, then by name within a kind; this column ignores the direction.
        case 3: return a.Kind != b.Kind ? a.Kind < b.Kind : compareNames(a.Name, b.Name) < 0;
        case 4: return ordered(a.Date, b.Date, descending);
        default: return false; // directory order
        }
    });
}

bool IsPlainEntryName(const std::string& name)
{
    // The length 3 makes the zero byte part of the set; without it the constructor would stop
    // there and a name with an embedded zero would pass.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string RenamedFileName(const std::string& oldName, const std::string& typed)
{
    const int kind = FileKindOfName(typed);
    if (kind != 0)
        return RemoveExtension(typed) + "." + KindExtension(kind);
    // The typed name has no known ending, so the old one is kept: "New" typed for "Old.tsn" gives
    // "New.tsn". An old name without an ending adds nothing.
    const std::size_t dot = oldName.rfind('.');
    return dot == std::string::npos || dot == 0 ? typed : typed + oldName.substr(dot);
}

std::string ShellSizeText(std::int64_t bytes)
{
    // Rounded up to whole KB: 1 byte and 1024 bytes give 1, 1025 bytes give 2; zero or less gives
    // 0. The result is capped before it is narrowed to 32 bits.
    const std::int64_t kb = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    return IntToGroupedText(static_cast<std::int32_t>(std::min<std::int64_t>(kb, std::numeric_limits<std::int32_t>::max())))
           + " KB";
}

TShellPreview ShellPreviewOf(const std::string& path, const std::string& prefix)
{
    TShellPreview p;
    const int kind = FileKindOfName(path);
    const std::string label = prefix + ": " + path;
    TSmfHeaderInfo info;
    // Reads info by reference, so it may only be called once ReadSmfHeader has succeeded; the
    // conditional expressions below ensure that.
    auto header = [&info] {
        return "Format:" + std::to_string(info.Format) + " nTrack:" + std::to_string(info.TrackCount)
               + " ppQ:" + std::to_string(info.Division);
    };
    switch (kind) {
    case 1: p = {label, "", ProbeFileVersion(path), true}; break;
    case 4: p = {label, "Korvane Song", ProbeSongFileVersion(path), true}; break;
    case 20: p = {label, "Korvane Song Tamplate", ProbeSongFileVersion(path), true}; break;
    case 10:
    case 13:
        p = ReadSmfHeader(path, info) ? TShellPreview{label, " (mid/kar)", header(), true}
                                      : TShellPreview{label, "no MIDI File", "error", true};
        break;
    case 11:
    case 19:
        p = ReadSmfHeader(path, info) ? TShellPreview{label, "Yamaha-MIDI-Style (sty)", header(), true}
                                      : TShellPreview{label, " (sty)", "not loadabel", true};
        break;
    case 22: {
        // Preset, so that this text is shown if the probe leaves it untouched; its return value is
        // not used.
        std::string text = "Load-Error";
        (void)ProbeMusicXmlFile(path, text);
        p = {label, "MusicXML Song", text, true};
        break;
    }
    default: break;
    }
    return p;
}

int FavouriteSetting(int n)
{
    static const int ids[6] = {1052, 1056, 1053, 1054, 1055, 1051};
    // n counts from 1: 2 gives 1056. A number outside 1 to 6 gets the same id as 1.
    return n >= 1 && n <= 6 ? ids[n - 1] : ids[0];
}
