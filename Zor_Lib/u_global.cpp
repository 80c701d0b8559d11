/*
 * Sets up and tears down the state other code reads through globals: folder paths, main settings,
 * language table and help page. InitGlobals must run first, because it sets the folder from which
 * OpenMainSettings opens the settings. The language code stored there then picks the text table,
 * and FinalizeGlobals saves the settings and recent files and empties the stores. The MainSetting
 * getters and GetLangText return the caller's default while their store is closed. Messages and
 * help pages go through hooks that may be absent. The remaining functions are small helpers for
 * form position, process lookup, zoom, fonts and colours.
 */
#include "Zor_Lib/u_global.h"

// This file: folders, stores, language, help and the small services.
// u_global_files.cpp: the recent-file list.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <unistd.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"

namespace fs = std::filesystem;

std::string ProgramFolder;
std::string ExeFileName;
std::string UserDataFolder;
std::string UserDataFolderNoDelim;
std::string UserStyleFolder;
std::string SettingsFolder;

std::unique_ptr<TConfigFile> MainSettings;

// These wrappers spare callers the null test on MainSettings. A value set while no store is open
// is dropped, not kept for later.
std::int32_t MainSettingInt(std::int32_t id, std::int32_t def)
{
    return MainSettings ? MainSettings->GetInteger(id, def) : def;
}
bool MainSettingBool(std::int32_t id, bool def) { return MainSettings ? MainSettings->GetBoolean(id, def) : def; }
void SetMainSettingBool(std::int32_t id, bool value)
{
    if (MainSettings)
        MainSettings->SetBoolean(id, value);
}
void SetMainSettingInt(std::int32_t id, std::int32_t value)
{
    if (MainSettings)
        MainSettings->SetInteger(id, value);
}
std::string MainSettingString(std::int32_t id, const std::string& def)
{
    return MainSettings ? MainSettings->GetString(id, def) : def;
}
double MainSettingReal(std::int32_t id, double def) { return MainSettings ? MainSettings->GetReal(id, def) : def; }
std::unique_ptr<TConfigFile> LanguageTable;

std::string LanguageFileName;
std::string FileDialogTitlePrefix;
std::string FileDialogTitlePrefix2;
std::string RecentFileMissingText;
std::string RecentFileNotCheckedText;
std::string UndoMenuText;
std::string RedoMenuText;
// This face holds only until OpenMainSettings replaces it with the stored one.
std::string DefaultTextFace = "Times New Roman";
std::string HelpFile;
std::string DamagedSettingsCopy;

namespace {
// Runs while the globals below are being initialised, before main, so it must not rely on settings
// or on globals of other source files.
TFontSetting musicFont(const char* face)
{
    TFontSetting f;
    f.ColBack = 0xFFFFFF;
    f.Color = 0;
    f.Grad = 0;
    f.Size = 10;
    f.SizeTab = 10;
    f.Style = 0;
    f.Zoom = 1.0;
    f.Name = face;
    return f;
}
} // namespace

TFontSetting MainMusicFont = musicFont("Orv6");
TFontSetting SymbolMusicFont = musicFont("Orv6 Symbole");
TFontSetting ChordMusicFont = musicFont("Orv5a Chords");
TFontSetting NoteMusicFont = musicFont("Orv6 Noten");

namespace {

std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so no path is ever built from an empty
    // base.
    return v && *v ? std::string(v) : fallback;
}

std::string homeFolder() { return envOr("HOME", "/tmp"); }

std::string exePath()
{
    std::error_code ec;
    // On Linux this link names the running binary whatever the working directory or the way it was
    // started. A failed read gives an empty string, which callers must test for.
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// Creates a folder and its missing parents; true when it exists afterwards.
bool forceFolder(const std::string& path)
{
    // The result of create_directories is no use here, as it is false for a folder that already
    // exists. The is_directory test decides instead, and it also rejects a plain file of that
    // name.
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

void startupFolderFailed(const std::string& path)
{
    throw EStartupError("Verzeichnis " + path + " kann nicht erstellt werden");
}

// ---------------------------------------------------------------- language table

struct TLanguage {
    // Lookups compare just the first character, so each row needs a code of its own.
    const char* Code;
    // Goes into the table's file name and may differ from the code: "e" has suffix "gb" and the
    // file s_orv_gb.cfd.
    const char* Suffix;
    const char* DisplayName;
    int SearchIndex; // 0: not searched
};

constexpr std::array<TLanguage, 16> Languages{{
    {"d", "d", "Deutsch", 1},     {"e", "gb", "English", 2},      {"n", "nl", "Nederlands", 3},
    {"u", "u", "Hungarian", 4},   {"f", "f", "Français", 5},      {"c", "c", "Chinese", 6},
    {"s", "es", "Spanish", 7},    {"w", "sw", "Swedish", 8},      {"h", "da", "Danish", 9},
    {"p", "po", "Portuguese", 10}, {"t", "cz", "Czech", 12},      {"o", "sl", "Slovak", 13},
    {"g", "gr", "Greek", 14},     {"l", "pl", "Polnisch", 15},    {"i", "it", "Italian", 0},
    {"k", "is", "Israeli", 0},
}};

// Only the first character counts, in lower case as the table has it. The result points into the
// constant table, so it stays valid and is not to be freed; null means an empty or unknown code.
const TLanguage* languageOfCode(const std::string& code)
{
    if (code.empty())
        return nullptr;
    for (const TLanguage& l : Languages)
        if (l.Code[0] == code[0])
            return &l;
    return nullptr;
}

std::string tableFileName(const TLanguage& l) { return std::string("s_orv_") + l.Suffix + ".cfd"; }

// Both functions are empty until SetHelpHooks is called, so each use tests its hook first.
THelpHooks helpHooks;

} // namespace

// ---------------------------------------------------------------- folders

std::string FindProgramFolder()
{
    // The variable wins over the other places and its folder is not tested for existence, so a
    // wrong value is used as given.
    if (const char* env = std::getenv("TESSIL_SHARE_DIR"); env && *env)
        return WithTrailingSlash(env);
    const std::string exe = exePath();
    if (!exe.empty()) {
        // The first parent_path drops the program name and the second its folder: /opt/x/bin/prog
        // leads to /opt/x/share.
        fs::path share = fs::path(exe).parent_path().parent_path() / "share";
        std::error_code ec;
        if (fs::is_directory(share, ec))
            return WithTrailingSlash(share.string());
    }
    return WithTrailingSlash(TESSIL_BUILD_SHARE_DIR);
}

std::string ExecutableFolder()
{
    const std::string exe = exePath();
    return exe.empty() ? std::string() : WithTrailingSlash(fs::path(exe).parent_path().string());
}

std::string XdgDocumentsFolder()
{
    const std::string home = homeFolder();
    const std::string config = envOr("XDG_CONFIG_HOME", home + "/.config");
    // If the file cannot be opened, the first getline fails, the loop is skipped and the fallback
    // below applies.
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // Searching backwards from position 0 makes this a test for the start of the line, so
        // commented or indented entries are passed over.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        // "$HOME" has five characters, so "$HOME/Docs" becomes the home folder followed by
        // "/Docs". Other variables are not expanded, and such a value then fails the test for a
        // leading "/".
        if (v.rfind("$HOME", 0) == 0)
            v = home + v.substr(5);
        // A documents folder equal to home means "none set" for the desktop.
        if (!v.empty() && v.front() == '/' && fs::path(v) != fs::path(home))
            return v;
    }
    return home + "/Documents";
}

std::string XdgDataFolder() { return envOr("XDG_DATA_HOME", homeFolder() + "/.local/share"); }

std::string GetSpecialFolderPath(int folderId)
{
    switch (folderId) {
    case 5:  // personal documents
    case 46: // common documents
        return XdgDocumentsFolder();
    case 13: return homeFolder() + "/Music";
    case 16: return homeFolder() + "/Desktop";
    case 26:
    case 28: return XdgDataFolder();
    default: return std::string();
    }
}

bool IsWindowsVistaOrLater() { return true; }

void InitGlobals()
{
    ProgramFolder = FindProgramFolder();
    const std::string exe = exePath();
    ExeFileName = exe.empty() ? std::string("Tessil") : fs::path(exe).filename().string();

    // The documents folder must be known before this point, since the data paths are composed from
    // it once and kept as plain strings.
    UserDataFolderNoDelim = XdgDocumentsFolder() + "/korvane";
    UserDataFolder = UserDataFolderNoDelim + "/";
    if (!forceFolder(UserDataFolderNoDelim))
        startupFolderFailed(UserDataFolderNoDelim);
    UserStyleFolder = UserDataFolder + "Styles/User";
    std::error_code ec;
    // Errors are ignored on purpose of the ec overload: a missing subfolder does not stop the
    // start, unlike the two folders checked with forceFolder.
    for (const char* sub : {"Songs", "Songs_Midi", "Songs_Band", "Layout"})
        fs::create_directory(UserDataFolder + sub, ec);
    // Only the last level: "Styles" is not created here.
    fs::create_directory(UserStyleFolder, ec);

    SettingsFolder = XdgDataFolder() + "/Tessil/";
    if (!forceFolder(SettingsFolder))
        startupFolderFailed(SettingsFolder);

    // Stores left from an earlier start are dropped here, so OpenMainSettings has to follow before
    // settings or texts can be read. The new recent-file list is empty until then too.
    MainSettings.reset();
    LanguageTable.reset();
    FileHistory = std::make_unique<TFileList>();
}

void OpenMainSettings()
{
    // The settings have to be open before ReloadLanguage, which reads the language code from them.
    const TConfigLoadResult loaded = OpenConfigFile(MainSettings, 998, SettingsFolder, "Orv7", ".cfd");
    if (loaded == TConfigLoadResult::Damaged || loaded == TConfigLoadResult::WrongId)
        DamagedSettingsCopy = MainSettings->DamagedCopy;
    DefaultTextFace = MainSettings->GetString(3010, "Times New Roman");
    ReloadLanguage();
    // Fetched after ReloadLanguage; without a language table both texts would be the ".E."
    // default.
    UndoMenuText = GetLangTextE(1101);
    RedoMenuText = GetLangTextE(1102);
    // Covers a call without a list in place, for instance after FinalizeGlobals, which gives the
    // list away.
    if (!FileHistory)
        FileHistory = std::make_unique<TFileList>();
    FileHistory->Load();
    ReportDamagedSettings();
}

void ReportDamagedSettings()
{
    if (DamagedSettingsCopy.empty() || !helpHooks.ShowMessage)
        return;
    // The path is taken out of the global before the message is shown, so a further call made
    // while the message is open finds nothing pending.
    const std::string copy = std::exchange(DamagedSettingsCopy, std::string());
    helpHooks.ShowMessage(GetLangText(TextSettingsDamaged, "Die Einstellungsdatei war beschädigt; alle Einstellungen "
                                                           "beginnen mit ihren Vorgaben. Die beschädigte Datei "
                                                           "wurde aufbewahrt als:") +
                          "\n" + copy);
}

void FinalizeGlobals()
{
    // Moving the stores into locals empties the globals at once. They stay empty even if saving
    // fails, and the locals free the objects on every way out.
    std::unique_ptr<TConfigFile> settings = std::move(MainSettings);
    std::unique_ptr<TFileList> history = std::move(FileHistory);
    LanguageTable.reset();
    std::string failed;
    // Each save has its own try block, so failing settings do not keep the recent files from being
    // written. Only the first error text is kept, and it is thrown after both attempts.
    try {
        SaveConfigFile(settings);
    } catch (const zor::ZorError& e) {
        failed = e.what();
    }
    if (history) {
        try {
            history->Save();
        } catch (const zor::ZorError& e) {
            if (failed.empty())
                failed = e.what();
        }
    }
    if (!failed.empty())
        throw EWriteError(failed);
}

// ---------------------------------------------------------------- language

std::string GetLangText(int number, const std::string& def)
{
    if (!LanguageTable)
        return def;
    return LanguageTable->GetString(number, def);
}

std::string GetLangTextE(int number) { return GetLangText(number, ".E."); }

std::string LanguageFileOfCode(const std::string& code)
{
    if (code.empty())
        return LanguageFileName;
    // Besides returning the name this sets the LanguageFileName global, so a call made just to
    // look up a name changes what a later call with an empty code returns.
    const TLanguage* l = languageOfCode(code);
    LanguageFileName = l ? tableFileName(*l) : std::string("s_orv_d.cfd");
    return LanguageFileName;
}

TLanguageFileRef LanguageFileByIndex(int index)
{
    // The test for 0 keeps the rows marked as not searched from matching index 0.
    for (const TLanguage& l : Languages)
        if (l.SearchIndex != 0 && l.SearchIndex == index)
            return {ProgramFolder + tableFileName(l), l.Code};
    return {"ERROR", ""};
}

std::string ResolveLanguageFile(const std::string& fileName)
{
    if (FileIsPresent(ProgramFolder + fileName))
        return ProgramFolder + fileName;
    // The search indexes give the order of preference, German first. Indexes without a language
    // come back without a code and are skipped.
    for (int i = 0; i <= 16; ++i) {
        TLanguageFileRef ref = LanguageFileByIndex(i);
        if (!ref.Code.empty() && FileIsPresent(ref.Path)) {
            // The setting follows the table that was found, so code reading the language later
            // agrees with the texts in use.
            if (MainSettings)
                MainSettings->SetString(SettingLanguage, ref.Code);
            return ref.Path;
        }
    }
    // The last resort is returned without a test, so the caller may get a path where no file
    // exists.
    return ProgramFolder + "s_orv_d.cfd";
}

std::string LanguageDisplayName(const std::string& code)
{
    const TLanguage* l = languageOfCode(code);
    return l ? l->DisplayName : "Deutsch";
}

std::string LanguageCodeOfName(const std::string& displayName)
{
    // The name has to match exactly, including case and accents; anything else counts as German.
    for (const TLanguage& l : Languages)
        if (displayName == l.DisplayName)
            return l.Code;
    return "d";
}

void ListInstalledLanguages(const std::string& folder, std::vector<std::string>& list)
{
    // The names are appended, so a caller who wants a fresh list clears it first. This order, not
    // that of the Languages table, is the order of the entries.
    for (const char* code : {"d", "e", "f", "n", "s", "c", "i", "w", "u", "p", "h", "k", "t", "o", "g", "l"}) {
        const TLanguage* l = languageOfCode(code);
        if (l && FileIsPresent(folder + tableFileName(*l)))
            list.emplace_back(l->DisplayName);
    }
}

void ReloadLanguage()
{
    const std::string code = MainSettingString(SettingLanguage, "d");
    // An empty code is replaced by "d" here, because LanguageFileOfCode would answer it with the
    // kept name. After a first load that name is a full path, and ResolveLanguageFile would put
    // the program folder in front of it again.
    LanguageFileName = LanguageFileOfCode(code.empty() ? std::string("d") : code);
    LanguageFileName = ResolveLanguageFile(LanguageFileName);
    OpenConfigFile(LanguageTable, 1212, "", "", LanguageFileName, /*readOnly=*/true);
    // Copies of the texts are kept in globals, so they have to be fetched again whenever the table
    // changes.
    FileDialogTitlePrefix = GetLangTextE(12900);
    FileDialogTitlePrefix2 = GetLangTextE(12901);
    RecentFileMissingText = GetLangTextE(12902);
    RecentFileNotCheckedText = GetLangTextE(12903);
}

std::string NewsPageSuffix()
{
    const std::string code = MainSettings ? MainSettings->GetString(SettingLanguage, "d") : std::string("d");
    // The string is built from one character, so only the first one of a longer code is used: "e"
    // gives "_e.htm".
    return "_" + std::string(1, code.empty() ? 'd' : code[0]) + ".htm";
}

int FontCharsetForLanguage(TConfigFile& store)
{
    const std::string code = store.GetString(SettingLanguage, "d");
    if (code.empty())
        return 1;
    return code[0] == 'c' ? 134 : code[0] == 'u' ? 238 : 1;
}

void SetFontCharsetForLanguage(std::uint8_t& fontCharset, TConfigFile& store)
{
    fontCharset = static_cast<std::uint8_t>(FontCharsetForLanguage(store));
}

// ---------------------------------------------------------------- help

void SetHelpHooks(THelpHooks hooks) { helpHooks = std::move(hooks); }

namespace {

// The help pages below the program folder. One name each, for the page
// opened and the page that gates the help menu: file names are
// case-sensitive here.
constexpr const char* GermanHelpPage = "HelpD/Help_D.htm";
constexpr const char* EnglishHelpPage = "HelpGB/Help_GB.htm";

} // namespace

std::string HelpPageOfLanguage(const std::string& code)
{
    const char c = code.empty() ? 'd' : code[0];
    // Besides "d", characters below "c" or above "w" and a few letters between them count as
    // German; capitals sort below "c", so "E" does as well. Of the rest, "c", "n" and "u" have no
    // page, and others such as "e", "f" or "s" get the English one.
    const bool german = c < 'c' || c > 'w' || c == 'd' || c == 'j' || c == 'm' || c == 'q' || c == 'r' || c == 'v';
    if (german)
        return ProgramFolder + GermanHelpPage;
    if (c == 'c' || c == 'n' || c == 'u')
        return std::string();
    return ProgramFolder + EnglishHelpPage;
}

std::string HelpUrl(const std::string& pagePath, const std::string& topic)
{
    // Only the path is encoded. The topic has to keep its "?" and commas, or the browser would
    // take it as part of the file name.
    return "file://" + PercentEncodePath(pagePath) + topic;
}

THelpResult ShowHelpTopic(const std::string& topic)
{
    const std::string code = MainSettingString(SettingLanguage, "d");
    const std::string page = HelpPageOfLanguage(code);
    if (page.empty())
        return THelpResult::NoHelpForLanguage;
    if (!FileIsPresent(page)) {
        if (helpHooks.ShowMessage)
            helpHooks.ShowMessage(GetLangText(TextHelpPageMissing, "Die Hilfeseite wurde nicht gefunden:") + "\n" +
                                  page);
        return THelpResult::PageMissing;
    }
    // A missing hook and a hook that returns false give the same result.
    if (!helpHooks.OpenUrl || !helpHooks.OpenUrl(HelpUrl(page, topic)))
        return THelpResult::OpenFailed;
    return THelpResult::Opened;
}

bool SetHelpFileForLanguage()
{
    const std::string code = MainSettingString(SettingLanguage, "d");
    const TLanguage* l = languageOfCode(code);
    std::string candidate;
    // English and German have their pages in subfolders. Another known language looks for a file
    // directly in the program folder, such as Help_es.htm for Spanish, and an unknown code is
    // treated as German.
    if (l && l->Code[0] == 'e')
        candidate = ProgramFolder + EnglishHelpPage;
    else if (!l || l->Code[0] == 'd')
        candidate = ProgramFolder + GermanHelpPage;
    else
        candidate = ProgramFolder + "Help_" + l->Suffix + ".htm";
    // The fallback is the page ShowHelpTopic opens for English, so the file
    // that enables the help menu is the file the menu then shows.
    if (!FileIsPresent(candidate)) {
        candidate = ProgramFolder + EnglishHelpPage;
        // The language setting moves to English only when the English page exists. Otherwise it
        // stays as it is and HelpFile ends up empty.
        if (FileIsPresent(candidate) && MainSettings)
            MainSettings->SetString(SettingLanguage, "e");
    }
    HelpFile = FileIsPresent(candidate) ? candidate : std::string();
    return !HelpFile.empty();
}

// ---------------------------------------------------------------- other services

int FormTopAtCursor(int mouseY, int formHeight, int screenHeight)
{
    // The form is centred on the mouse where it fits. On a screen of 1080 with a form of 400, a
    // mouse at 500 gives 300, while a mouse at 100 would give a negative top and gets 20.
    if (mouseY - formHeight / 2 - 20 < 0)
        return 20;
    // The room needed is counted from the mouse down by the full height: at mouse 700 the sum 700
    // + 400 + 40 is above 1080, so the form goes to 640.
    if (mouseY + formHeight + 40 > screenHeight)
        return screenHeight - formHeight - 40;
    return mouseY - formHeight / 2;
}

bool IsProcessRunning(const std::string& programFileName)
{
    const std::string wanted = AsciiUpperCase(programFileName);
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* e = readdir(proc)) {
        const std::string pid = e->d_name;
        // Process folders have purely numeric names; this skips the other entries of /proc,
        // including "." and "..".
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/" + pid + "/exe", ec);
        std::string name = ec ? std::string() : exe.filename().string();
        // The link of a process owned by another user often cannot be read, so the name comes from
        // comm instead. Linux keeps at most 15 characters there, so a longer name matches only
        // through the link.
        if (name.empty()) {
            std::ifstream comm("/proc/" + pid + "/comm");
            std::getline(comm, name);
        }
        if (!name.empty() && AsciiUpperCase(name) == wanted) {
            found = true;
            // Leaving by break and not by return lets closedir run when a match is found, too.
            break;
        }
    }
    closedir(proc);
    return found;
}

namespace {
double zoomScale(double value, bool secondMode, int id1, int id2)
{
    double z = secondMode ? 48.0 : 24.0;
    if (MainSettings)
        z = secondMode ? MainSettings->GetReal(id2, 48.0) : MainSettings->GetReal(id1, 24.0);
    // The limits keep the divisor at 5 or more, or 32 in second mode, so the division below never
    // meets zero. A value of 240 with zoom 24 gives 10, and a stored zoom of 0 is raised to 5,
    // giving 48.
    const double lo = secondMode ? Zoom2Min : ZoomMin;
    const double hi = secondMode ? Zoom2Max : ZoomMax;
    // Also catches a NaN read from a damaged file.
    if (!(z >= lo))
        z = lo;
    if (z > hi)
        z = hi;
    return value / z;
}
} // namespace

double ZoomScaleX(double value, bool secondMode) { return zoomScale(value, secondMode, 1256, 1285); }
double ZoomScaleY(double value, bool secondMode) { return zoomScale(value, secondMode, 1258, 1287); }

// A font group takes seven ids in a row from baseId: face, size, four flags and percentage. Base
// ids therefore need that much distance, as the steps of ten in ResetScoreFontDefaults give.
TFontConfig ReadFontConfig(TConfigFile& store, int baseId, const std::string& defFace, int defSize)
{
    TFontConfig f;
    f.Face = store.GetString(baseId, defFace);
    f.Size = store.GetInteger(baseId + 1, defSize);
    const bool bold = store.GetBoolean(baseId + 2, false);
    const bool italic = store.GetBoolean(baseId + 3, false);
    const bool underline = store.GetBoolean(baseId + 4, false);
    const bool framed = store.GetBoolean(baseId + 5, false);
    // Packs the flags into bits: bold with underline gives 1 + 4 = 5.
    f.Style = static_cast<std::uint8_t>((bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0) | (framed ? 8 : 0));
    f.Percentage = store.GetInteger(baseId + 6, 100);
    return f;
}

void WriteFontConfigDefaults(int baseId, const std::string& face, int size, bool framed, TConfigFile& store)
{
    store.SetString(baseId, face);
    store.SetInteger(baseId + 1, size);
    store.SetBoolean(baseId + 2, false);
    store.SetBoolean(baseId + 3, false);
    store.SetBoolean(baseId + 4, false);
    // The percentage at baseId + 6 is not written, so a stored one outlives a reset of the font.
    store.SetBoolean(baseId + 5, framed);
}

void ResetScoreFontDefaults(TConfigFile& store)
{
    // The face stored under 3010 survives the reset and is passed on to the other plain groups and
    // to 3120; only the groups with a face named below ignore it.
    const std::string textFace = store.GetString(3010, "Times New Roman");
    // Pairs of base id and font size, written without a frame.
    const std::array<std::pair<int, int>, 8> plain{{{3010, 168}, {3020, 72}, {3030, 36}, {3050, 30},
                                                    {3110, 30}, {3060, 28}, {3070, 30}, {3080, 30}}};
    for (auto [id, size] : plain)
        WriteFontConfigDefaults(id, textFace, size, false, store);
    WriteFontConfigDefaults(3120, textFace, 36, true, store);
    WriteFontConfigDefaults(3040, "Orv5a Chords", 42, false, store);
    WriteFontConfigDefaults(3130, "Times New Roman", 24, false, store);
    WriteFontConfigDefaults(3150, "Arial", 24, false, store);
    WriteFontConfigDefaults(3160, "Orv6 Harmonika", 30, false, store);
    WriteFontConfigDefaults(3140, "Orv6 Tarvo", 30, false, store);
}

void ReadColorPairConfig(TConfigFile& store, std::uint32_t& color1, std::uint32_t& color2, int id)
{
    color1 = static_cast<std::uint32_t>(store.GetInteger(id, 0));
    color2 = static_cast<std::uint32_t>(store.GetInteger(id + 1, 0xFFFFFF));
    // Two equal colours would make the foreground vanish into the background, so the pair falls
    // back to the defaults.
    if (color1 == color2) {
        color1 = 0;
        color2 = 0xFFFFFF;
    }
    // Storing the pair again means the settings hold the values in use, even after defaults or a
    // correction. The casts keep the bits, so a colour reads back unchanged.
    store.SetInteger(id, static_cast<std::int32_t>(color1));
    store.SetInteger(id + 1, static_cast<std::int32_t>(color2));
}
