/*
 * Takes slash-separated paths apart, matches names against wildcard masks, lists folders, and
 * deletes, copies, moves or renames files. CollectFiles prepares the folder and the mask once,
 * then collectIn walks the tree and tests the names with WildcardMatch. ShellFileOperation works
 * through its sources in order, sends undoable deletes through MoveToTrash and stops at the first
 * failure. No state is kept between calls, so results depend on the arguments, the environment and
 * the disk.
 */
#include "Zor_Lib/Zor_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "Zor_Lib/zor_Strings.h"

namespace fs = std::filesystem;

std::string RemoveExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "a.b/song" comes back unchanged, while
    // "a.b/song.txt" gives "a.b/song".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::string NameAfterLastBackslash(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts path down to the folder without its slash and returns the name: "a/b.txt" leaves "a" and
// returns "b.txt". With no slash, path stays as it is and the same text is returned.
std::string SplitFolderAndName(std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    std::string name = path.substr(slash + 1);
    path.erase(slash);
    return name;
}

bool IsDirectory(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Returns 0 when the folder can be opened and read, 2 when it doesn't exist or isn't a folder, and
// 1 for other failures.
int DriveStateOfFolder(const std::string& root)
{
    DIR* dir = ::opendir(root.c_str());
    if (!dir)
        return errno == ENOENT || errno == ENOTDIR ? 2 : 1;
    // Any entry, or none: the drive answers.
    errno = 0;
    // A null from readdir means either the end of the folder or an error, and only errno tells
    // them apart. It is evaluated before closedir, which could change errno.
    const bool failed = ::readdir(dir) == nullptr && errno != 0;
    ::closedir(dir);
    return failed ? 1 : 0;
}

int DriveState(char driveLetter)
{
    return driveLetter == 'C' || driveLetter == 'c' ? DriveStateOfFolder("/") : 2;
}

// Matches without recursion by remembering only the last star. For text "aab" and mask "*ab" the
// first try fails at the second 'a', so the star takes one character and the match restarts there
// and succeeds. The comparison is by byte and case-sensitive; callers that want to ignore case
// must lower both sides.
bool WildcardMatchP(const char* text, const char* mask)
{
    const char* star = nullptr; // the last star seen in the mask
    const char* resume = nullptr; // where the text goes on after that star
    while (*text) {
        if (*mask == '*') {
            star = mask++;
            resume = text;
        } else if (*mask == '?' || (*mask && *mask == *text)) {
            ++mask;
            ++text;
        } else if (star) {
            // Let the last star take one more character.
            mask = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which can match nothing, may remain in the mask.
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}

bool WildcardMatch(const std::string& text, const std::string& mask) { return WildcardMatchP(text.c_str(), mask.c_str()); }

namespace {

// Expects folder to end in a slash and mask to be in lower case already, as CollectFiles arranges.
// Results are appended to list, and a folder stands before its own contents.
void collectIn(std::vector<TFoundFile>& list, const std::string& folder, const std::string& mask, bool recurse,
               bool addFolders, bool foldersRegardlessOfMask)
{
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    // A folder that can't be opened yields no entries, and an error on the way ends the loop with
    // the entries read so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    // Directory order is unspecified, so sorting by name makes the listing repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry& e : entries) {
        const std::string name = e.path().filename().string();
        std::error_code ec2;
        if (e.is_directory(ec2)) {
            if (addFolders && (foldersRegardlessOfMask || WildcardMatch(AsciiLowerCase(name), mask)))
                list.push_back({folder + name, 1});
            // is_directory follows symbolic links, so links to folders are listed as folders but
            // not entered. Otherwise a link to a parent folder would make the recursion go round
            // in circles.
            if (recurse && !e.is_symlink(ec2))
                collectIn(list, folder + name + "/", mask, recurse, addFolders, foldersRegardlessOfMask);
        } else if (WildcardMatch(AsciiLowerCase(name), mask)) {
            list.push_back({folder + name, 0});
        }
    }
}

int errorOf(const std::error_code& ec) { return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0; }

} // namespace

void CollectFiles(std::vector<TFoundFile>& list, const std::string& folder, const std::string& mask, bool recurse,
                  bool addFolders, bool foldersRegardlessOfMask)
{
    collectIn(list, WithTrailingSlash(folder), AsciiLowerCase(mask), recurse, addFolders, foldersRegardlessOfMask);
}

std::string ReplaceAll(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    // An empty pattern would be found at the same position again and again, and the loop below
    // would never end.
    if (pattern.empty())
        return text;
    std::string out;
    std::size_t pos = 0;
    // The search goes on behind the hit in the source text, so replacements aren't searched again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t hit; (hit = text.find(pattern, pos)) != std::string::npos; pos = hit + pattern.size()) {
        out.append(text, pos, hit - pos);
        out += replacement;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

bool MoveToTrash(const std::string& path)
{
    std::error_code ec;
    const fs::path source = fs::absolute(path, ec);
    // symlink_status looks at the link itself, so a link whose target is gone can still be moved
    // to the trash.
    if (ec || !fs::exists(fs::symlink_status(source, ec)))
        return false;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const fs::path trash = (dataHome && *dataHome) ? fs::path(dataHome) / "Trash"
                                                   : fs::path(home ? home : "/tmp") / ".local/share/Trash";
    fs::create_directories(trash / "files", ec);
    fs::create_directories(trash / "info", ec);
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tm);
    const std::string info = "[Trash Info]\nPath=" + PercentEncodePath(source.lexically_normal().string()) +
                             "\nDeletionDate=" + when + "\n";
    // A free name in the trash: the name, then name.2, name.3 ... The
    // information file is created exclusively, which claims the name.
    const std::string base = source.filename().string();
    for (int n = 1; n < 10000; ++n) {
        const std::string name = n == 1 ? base : base + "." + std::to_string(n);
        const fs::path infoPath = trash / "info" / (name + ".trashinfo");
        // A file of this name may lie here without an information file, and rename could replace
        // it, so the name is skipped.
        if (fs::exists(fs::symlink_status(trash / "files" / name, ec)))
            continue;
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
        // Some write errors only show up on close, so both results must be good before the source
        // is moved.
        const bool closed = ::close(fd) == 0;
        if (written && closed) {
            fs::rename(source, trash / "files" / name, ec);
            if (!ec)
                return true;
        }
        // The move failed or the information is incomplete, so the claimed name is given up again.
        // This also covers a trash on another file system, where rename can't work.
        fs::remove(infoPath, ec);
        return false;
    }
    return false;
}

// Returns 0 or an errno value. Sources handled before a failure stay deleted, copied or moved, and
// an empty source list gives 0 for any operation.
int ShellFileOperation(int operation, const std::vector<std::string>& sources, const std::string& target, int flags)
{
    for (const std::string& src : sources) {
        std::error_code ec;
        switch (operation) {
        case FO_DELETE:
            // remove_all doesn't treat a missing path as an error, so it is reported explicitly.
            if (!fs::exists(fs::symlink_status(src, ec))) {
                ec = std::make_error_code(std::errc::no_such_file_or_directory);
            } else if (flags & FOF_ALLOWUNDO) {
                if (!MoveToTrash(src))
                    return EIO;
            } else {
                fs::remove_all(src, ec);
            }
            break;
        case FO_COPY: {
            // An existing target folder receives the source under its own name; otherwise target
            // is itself the new path.
            const fs::path to = IsDirectory(target) ? fs::path(target) / fs::path(src).filename() : fs::path(target);
            fs::copy(src, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
            break;
        }
        case FO_MOVE: {
            const fs::path to = IsDirectory(target) ? fs::path(target) / fs::path(src).filename() : fs::path(target);
            fs::rename(src, to, ec);
            if (ec == std::errc::cross_device_link) {
                // Another file system: copy, then remove the source.
                ec.clear();
                fs::copy(src, to, fs::copy_options::recursive, ec);
                // The source is removed only after the whole copy succeeded, so a failed copy
                // leaves it in place.
                if (!ec)
                    fs::remove_all(src, ec);
            }
            break;
        }
        case FO_RENAME:
            fs::rename(src, target, ec);
            break;
        default:
            return EINVAL;
        }
        if (ec)
            return errorOf(ec);
    }
    return 0;
}
