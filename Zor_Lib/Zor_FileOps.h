#pragma once
// Small file-system operations: path pieces, folder tests, wildcard matching,
// a recursive file search and the file operations of the open dialog
// (copy, move, rename, delete to the desktop's trash). Qt-free.
//
// Paths use "/"; the routines that take the name after the last path
// delimiter use it too.

#include <string>
#include <vector>

// Removes the extension: the last "." after the last "/" and what follows;
// unchanged when there is none.
[[nodiscard]] std::string RemoveExtension(const std::string& path);
// The text after the last "/"; the whole text when there is none.
[[nodiscard]] std::string NameAfterLastBackslash(const std::string& path);
// Returns the name after the last "/" and leaves the folder before it
// (without the "/") in path; a path without "/" is returned whole and path
// stays unchanged.
std::string SplitFolderAndName(std::string& path);
[[nodiscard]] bool IsDirectory(const std::string& path);
// 0 ready, 1 not ready, 2 no such drive. There are no drive letters here:
// every letter gives 2.
[[nodiscard]] int DriveState(char driveLetter);

// "*" matches any run of characters (the empty one too), "?" exactly one;
// every other character must be equal (case-sensitive). The whole text must
// be matched.
[[nodiscard]] bool WildcardMatch(const std::string& text, const std::string& mask);
[[nodiscard]] bool WildcardMatchP(const char* text, const char* mask);

// One entry found by CollectFiles: folder + name, and 0 for a file, 1 for a
// folder.
struct TFoundFile {
    std::string Path;
    int Kind = 0;
    friend bool operator==(const TFoundFile&, const TFoundFile&) = default;
};
// Walks the folder (entries in name order): files whose lower-cased name
// matches the lower-cased mask are added; folders are added when addFolders
// is set and either foldersRegardlessOfMask is set or their name matches;
// with recurse the walk descends into every folder (not into links to
// folders, so a link loop cannot make it endless).
void CollectFiles(std::vector<TFoundFile>& list, const std::string& folder, const std::string& mask, bool recurse,
                  bool addFolders, bool foldersRegardlessOfMask);
inline void FindFiles(std::vector<TFoundFile>& list, const std::string& folder, const std::string& mask,
                      bool recurse, bool addFolders, bool foldersRegardlessOfMask)
{
    CollectFiles(list, folder, mask, recurse, addFolders, foldersRegardlessOfMask);
}

// Every occurrence replaced, case-sensitive; an empty pattern changes nothing.
[[nodiscard]] std::string ReplaceAll(const std::string& text, const std::string& pattern,
                                     const std::string& replacement);

// File operations of the shell, by their operation codes.
inline constexpr int FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4;
// Flag: deleted files go to the desktop's trash instead of being removed.
inline constexpr int FOF_ALLOWUNDO = 0x40;
// Applies the operation to every source (target: a folder for copy and move,
// the new name for rename; unused for delete). 0 on success, otherwise the
// error number of the first failure; the sources after a failure are left
// alone.
int ShellFileOperation(int operation, const std::vector<std::string>& sources, const std::string& target,
                       int flags);
// Moves a file or folder into the desktop's trash (the XDG trash folder);
// false when that fails.
bool MoveToTrash(const std::string& path);
