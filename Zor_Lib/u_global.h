#pragma once
// Application globals of the notation program: the folders it works in and
// creates at start, the language with its text table and help pages, the
// recent-file list ("FileHistory.ini"), view limits, the editor window colour
// and a few settings groups (fonts, colour pairs, zoom).
//
// Qt-free: services of the interface (opening a help page, showing a message)
// go through hooks that the GUI side installs (SetHelpHooks).
//
// Folders on Linux: the program folder is the installed data folder; the user
// data folder "korvane" lies in the XDG documents folder; the settings folder
// "Tessil" lies in the XDG data folder. Paths use "/" and folder globals end
// with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"

// ---------------------------------------------------------------- folders

extern std::string ProgramFolder;         // with trailing "/"
extern std::string ExeFileName;           // program file name, no folder
extern std::string UserDataFolder;        // documents + "korvane/"
extern std::string UserDataFolderNoDelim; // the same without the trailing "/"
extern std::string UserStyleFolder;       // UserDataFolder + "Styles/User"
extern std::string SettingsFolder;        // XDG data folder + "Tessil/"

// Start-up cannot go on (a folder that cannot be created).
class EStartupError : public zor::ZorError {
public:
    using zor::ZorError::ZorError;
};

// Sets the folders and creates the user data folder with its subfolders
// "Songs", "Songs_Midi", "Songs_Band", "Layout" and "Styles/User" (the latter
// only when "Styles" exists) and the settings folder; creates the recent-file
// list. Raises EStartupError with "Verzeichnis <path> kann nicht erstellt
// werden" when the data or settings folder cannot be created.
void InitGlobals();

// Start of the settings: opens "Orv7.cfd" (id 998) in the settings folder,
// loads the language and the recent files, fetches texts 1101 and 1102.
// A damaged settings file is set aside and reported (ReportDamagedSettings).
void OpenMainSettings();

// Text 12905: the settings file was damaged; followed by the copy's path.
inline constexpr int TextSettingsDamaged = 12905;
// Where OpenMainSettings set a damaged settings file aside, until the user
// has been told; empty otherwise.
extern std::string DamagedSettingsCopy;
// Tells the user once, through the message hook (SetHelpHooks), that the
// settings file was damaged and where its copy lies. Nothing happens without
// a message hook or a pending copy. OpenMainSettings and the interface's
// start-up both call it, so the message comes whichever of them runs first.
void ReportDamagedSettings();

// Shut-down: saves and frees the main settings, frees the language table,
// saves and frees the recent-file list. Errors of saving are reported to the
// caller after everything has been freed.
void FinalizeGlobals();

// The program folder as the installed data folder: TESSIL_SHARE_DIR, else
// "share" beside the executable's folder, else the build tree's share folder.
[[nodiscard]] std::string FindProgramFolder();
// The folder of the running executable with a trailing "/" (where the other
// programs of the installation sit), or empty when it cannot be found.
[[nodiscard]] std::string ExecutableFolder();
// XDG folders (HOME, XDG_CONFIG_HOME/user-dirs.dirs, XDG_DATA_HOME).
[[nodiscard]] std::string XdgDocumentsFolder();
[[nodiscard]] std::string XdgDataFolder();

// The path of a shell special folder by its Windows folder id (5 documents,
// 13 music, 16 desktop, 26 and 28 application data, 46 common documents);
// empty for ids without a counterpart here.
[[nodiscard]] std::string GetSpecialFolderPath(int folderId);
// Always true here: the settings live in the application data folder.
[[nodiscard]] bool IsWindowsVistaOrLater();

// ---------------------------------------------------------------- stores

// The main settings store ("Orv7.cfd", id 998) and the language table
// (id 1212, never saved). Empty until opened.
extern std::unique_ptr<TConfigFile> MainSettings;
extern std::unique_ptr<TConfigFile> LanguageTable;
// An integer item of the main settings; the default while no store is open.
[[nodiscard]] std::int32_t MainSettingInt(std::int32_t id, std::int32_t def);
// Boolean, text and real items of the main settings, likewise; the boolean
// setter does nothing while no store is open.
[[nodiscard]] bool MainSettingBool(std::int32_t id, bool def);
void SetMainSettingBool(std::int32_t id, bool value);
void SetMainSettingInt(std::int32_t id, std::int32_t value);
[[nodiscard]] std::string MainSettingString(std::int32_t id, const std::string& def);
[[nodiscard]] double MainSettingReal(std::int32_t id, double def);

// ---------------------------------------------------------------- language

inline constexpr int SettingLanguage = 1007; // language code, default "d"

extern std::string LanguageFileName;
// Texts 12900 to 12903, fetched at every language load.
extern std::string FileDialogTitlePrefix;     // 12900
extern std::string FileDialogTitlePrefix2;    // 12901
extern std::string RecentFileMissingText;     // 12902
extern std::string RecentFileNotCheckedText;  // 12903
// Texts 1101 (undo) and 1102 (redo), fetched at start.
extern std::string UndoMenuText;
// The default text face of the score (settings id 3010), read at start.
extern std::string DefaultTextFace;
extern std::string RedoMenuText;

// The text with the number from the language table; a number missing from
// the table gives the default, which is then kept in the table in memory (so
// a later call with another default still gives the first one). Without a
// table, the default.
std::string GetLangText(int number, const std::string& def);
std::string GetLangTextE(int number); // default ".E."

// Loads the language of settings id 1007 and fetches texts 12900 to 12903.
void ReloadLanguage();
// "s_orv_" + suffix + ".cfd" by the first character of the code; the German
// file for unknown codes; an empty code gives the name kept from the last call.
std::string LanguageFileOfCode(const std::string& code);
// Program folder + the table of the language with that search index, and its
// code; indexes 0, 11, 16 and those outside 0..16 give "ERROR" and no code.
struct TLanguageFileRef {
    std::string Path;
    std::string Code;
};
[[nodiscard]] TLanguageFileRef LanguageFileByIndex(int index);
// Program folder + name when it exists; otherwise the first existing table by
// search index (setting 1007 takes its code); otherwise the German table.
std::string ResolveLanguageFile(const std::string& fileName);
[[nodiscard]] std::string LanguageDisplayName(const std::string& code);
[[nodiscard]] std::string LanguageCodeOfName(const std::string& displayName);
// Display names of the languages whose table exists in the folder (with its
// trailing "/"), in the order d, e, f, n, s, c, i, w, u, p, h, k, t, o, g, l.
void ListInstalledLanguages(const std::string& folder, std::vector<std::string>& list);
// The file suffix of the news page for the language of settings id 1007:
// "_" + the code's first character + ".htm" ("_d.htm" without a code).
[[nodiscard]] std::string NewsPageSuffix();
// Font character set by the code in settings id 1007: "c" 134, "u" 238,
// any other 1.
[[nodiscard]] int FontCharsetForLanguage(TConfigFile& store);
void SetFontCharsetForLanguage(std::uint8_t& fontCharset, TConfigFile& store);

// ---------------------------------------------------------------- help

// What the interface supplies: opening a URL with the desktop's handler (no
// shell), and showing a message to the user.
struct THelpHooks {
    std::function<bool(const std::string& url)> OpenUrl;
    std::function<void(const std::string& text)> ShowMessage;
};
void SetHelpHooks(THelpHooks hooks);

enum class THelpResult { Opened, NoHelpForLanguage, PageMissing, OpenFailed };
inline constexpr int TextHelpPageMissing = 12904; // "The help page ... was not found"

// The help page of the current language ("" when the language has none).
[[nodiscard]] std::string HelpPageOfLanguage(const std::string& code);
// "file://" + the page's path (percent-encoded) + the topic as given
// ("?1.3,a1,a1.3"), which the page reads to scroll to its place.
[[nodiscard]] std::string HelpUrl(const std::string& pagePath, const std::string& topic);
// Opens the help page of the language in settings id 1007 at the topic; a
// missing page shows a message with its path.
THelpResult ShowHelpTopic(const std::string& topic);
// The help file that gates the help menu; empty when there is none.
extern std::string HelpFile;
// Sets HelpFile to the help page of the language; false when there is none.
bool SetHelpFileForLanguage();

// ---------------------------------------------------------------- recent files

class TFileItem {
public:
    TFileItem() = default;
    std::string LastOpenDate = "..";
    std::string StateText;
    std::string FileName;
    std::uint8_t State = 0; // 0 new, 1 present, 2 missing, 3 beyond the hundredth
};

inline constexpr int FileHistoryLimit = 100;

class TFileList : public TZorList<TFileItem> {
public:
    [[nodiscard]] std::string GetFileName(int index) const;
    [[nodiscard]] std::string GetFirstFileName() const { return GetFileName(0); }
    // Moves or adds the file to the top.
    void AddRecent(const std::string& fileName);
    void RefreshStates();
    // Loads UserDataFolder + "FileHistory.ini", else SettingsFolder's.
    void Load();
    void LoadFrom(const std::string& path);
    // Writes UserDataFolder + "FileHistory.ini" (safe save; EWriteError).
    void Save() const;
    void SaveTo(const std::string& path) const;
};

extern std::unique_ptr<TFileList> FileHistory;

// 1 "[Items]", 2 "[/Items]", 3 "  LastOpenDate=", 4 "  FileName=", else 0;
// for 3 and 4 the value is the text after the first "=".
struct TFileHistoryLine {
    int Kind = 0;
    std::string Value;
};
[[nodiscard]] TFileHistoryLine ParseFileHistoryLine(const std::string& line);

// A file's date and time as shown in the lists ("dd.mm.yyyy hh:mm"), and
// today's date ("dd.mm.yyyy").
[[nodiscard]] std::string FileDateTimeText(const std::string& path);
[[nodiscard]] std::string TodayText();

// ---------------------------------------------------------------- music fonts

// The default music font settings: background $FFFFFF, colour 0, angle 0,
// size and tablature size 10, no style, zoom 1.0; faces "Orv6",
// "Orv6 Symbole", "Orv5a Chords" and "Orv6 Noten".
extern TFontSetting MainMusicFont;
extern TFontSetting SymbolMusicFont;
extern TFontSetting ChordMusicFont;
extern TFontSetting NoteMusicFont;

// ---------------------------------------------------------------- other services

// Top edge of a form of height h placed at mouse y on a screen of the height.
[[nodiscard]] int FormTopAtCursor(int mouseY, int formHeight, int screenHeight);
// Whether a process with that program file name runs (upper-cased compare).
[[nodiscard]] bool IsProcessRunning(const std::string& programFileName);

// Texts of the buttons every dialog has.
namespace txt {
inline constexpr int Ok = 7100, Cancel = 7101, Help = 7106;
// Captions of message boxes and the message of a command without notes.
inline constexpr int Info = 12150, Notice = 12166, NoNotes = 12241;
} // namespace txt

// View limits (minimum, maximum).
inline constexpr int RowHeightMin = 3, RowHeightMax = 28;
inline constexpr int ZoomMin = 5, ZoomMax = 200;
inline constexpr int Zoom2Min = 32, Zoom2Max = 81;
inline constexpr int SeqPixelsPerQuarterMin = 1, SeqPixelsPerQuarterMax = 50;
inline constexpr int SeqRowHeightMin = 19, SeqRowHeightMax = 40;
inline constexpr int RollRowHeight = 19;
inline constexpr std::uint32_t WindowColor = 0xD8DEE0;

// value / the zoom setting 1256 (default 24, kept within 5..200) or, with the
// flag, 1285 (default 48, within 32..81). Y: settings 1258 and 1287.
[[nodiscard]] double ZoomScaleX(double value, bool secondMode);
[[nodiscard]] double ZoomScaleY(double value, bool secondMode);

struct TFontConfig {
    std::string Face;
    int Size = 0;
    std::uint8_t Style = 0; // bit 0 bold, 1 italic, 2 underline, 3 framed
    int Percentage = 100;
};
[[nodiscard]] TFontConfig ReadFontConfig(TConfigFile& store, int baseId, const std::string& defFace, int defSize);
void WriteFontConfigDefaults(int baseId, const std::string& face, int size, bool framed, TConfigFile& store);
void ResetScoreFontDefaults(TConfigFile& store);
// Colours from id and id + 1 (defaults 0 and $FFFFFF); equal colours become
// black on white; both are stored back.
void ReadColorPairConfig(TConfigFile& store, std::uint32_t& color1, std::uint32_t& color2, int id);
