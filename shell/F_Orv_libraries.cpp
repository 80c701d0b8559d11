// TOrv: the small data libraries of the data folder (valve tables, free-text
// presets, the style directory, note maps, accordion layouts, favourites,
// picking styles, macros, guide lines), their loaders and writers, and the
// favourites and guide-line menus built from them.
// The model's headers before Qt's.
#include "layout/u_HelpLines.h"
#include "model/u_MacroLibrary.h"
#include "model/u_NotenMap.h"
#include "styles/u_styles.h"

#include "shell/F_Orv.h"

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "accompaniment/D_StyleVerwaltung.h"
#include "accordion/zor_Harmonica.h"
#include "shell/u_StartVar.h"
#include "song/u_TapeO.h"

namespace {

// Settings id of the macro library's path. LoadMacroLibrary takes the file in UserDataFolder when
// the stored string is empty.
constexpr int SettingMacroLibraryPath = 1446;
// Settings id of the chosen guide-line layout. The value is a zero-based index into
// HelpLineLibrary, and -1 stands for "none".
constexpr int SettingHelpLineLayout = 1307;
// Looked for in UserDataFolder first and then in SettingsFolder; SaveFavourites writes only to
// UserDataFolder.
constexpr const char* FavouritesFileName = "Favoriten.ini";
constexpr const char* HelpLinesFileName = "helplines.ini";
// "The file cannot be read:" / "... written:" with the file's name.
constexpr int TextDataFileUnreadable = 16200;
constexpr int TextNoSongForFavourite = 12182;

// The built-in style directory: sections of display name and file name under
// "styles/<folder>/".
struct TDefaultStyle {
    const char* Name;
    const char* File;
};
// Section becomes the "[...]" heading in the style file, while Folder is the directory below
// "styles/". The two differ, as in "Pack 1" and "Pack1", so neither can be derived from the other.
struct TDefaultStyleSection {
    const char* Section;
    const char* Folder;
    std::vector<TDefaultStyle> Styles;
};

const std::vector<TDefaultStyleSection>& orvDefaultStyleSections()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const std::vector<TDefaultStyleSection> sections = {
        {"Standard Styles", "Standard",
         {{"Blues slow", "Bluesslw.sty"}, {"Blues", "Blues.sty"}, {"Shuffle", "Shuffle.sty"}, {"Pop", "Pop.sty"},
          {"Rock Lite", "RockLt.sty"}, {"Rock Heavy", "Rocky.sty"}, {"Funk", "Funky.sty"}, {"Soul", "Soul.sty"},
          {"Swing", "Swing.sty"}, {"Jazzwaltz", "Jazzwalz.sty"}, {"Chicago Stomp", "Chicago.sty"},
          {"after 12'o'clock", "12oclock.sty"}, {"at the bar", "Bar.sty"}, {"silent film", "silent.sty"},
          {"1930 in New York", "NewYork.sty"}, {"Bossa Nova", "Bossa.sty"}, {"Samba", "Samba.sty"},
          {"Latin Dance", "Latin.sty"}, {"EuroSalsa", "Euro.sty"}, {"Latin Pop", "LatinPop.sty"},
          {"Dance Hall", "DanceH.sty"}, {"Charles-town", "Charles.sty"}, {"Country", "Country.sty"},
          {"Waltz", "Walzer.sty"}, {"RockRoll", "RockRoll.sty"}}},
        {"Pack 1", "Pack1",
         {{"Raggae 1", "Raggae1.sty"}, {"Raggae 2", "Raggae2.sty"}, {"Hip Hop&1", "Hiphop1.sty"},
          {"Hip Hop&2", "Hiphop2.sty"}, {"Polka", "Polka.sty"}, {"heavy Rock", "Havy.sty"},
          {"Eas&y-Funk", "EasyFunky.sty"}, {"Sou&l-Funk", "SoulnFunk.sty"}, {"SKA", "ska.sty"},
          {"3/&4-Funk", "34Funk.sty"}, {"half-time S&huffle", "HalfShuffle.sty"}, {"six-eight", "6_8.sty"},
          {"Jazz-Samba", "JazzSamba.sty"}, {"Bossa light", "BossaLight.sty"}, {"Socca", "Socca.sty"}}},
        {"Pack 2", "Pack2",
         {{"Techno1", "e1_tech1.sty"}, {"Techno2", "e1_tech2.sty"}, {"Techno3", "e1_tech3.sty"},
          {"Techno4", "e1_tech4.sty"}, {"Ballade1", "e1_bald1.sty"}, {"Ballade2", "e1_bald2.sty"},
          {"Pop1", "e1_pop1.sty"}, {"Pop2", "e1_pop2.sty"}, {"Rock Pop", "e1_ropop.sty"}, {"Rock", "e1_rock.sty"},
          {"Ethnik Rock", "e1_etrck.sty"}, {"Hip Hop", "e1_hipop.sty"}, {"Fast Blues", "e1_fblue.sty"},
          {"Shuffle", "e1_shuff.sty"}, {"Reggae", "e1_reggae.sty"}, {"Boogie Woogie", "e1_boogi.sty"},
          {"Tango", "e1_tango.sty"}, {"Country", "e1_cntry.sty"}, {"March", "e1_march.sty"},
          {"Classic", "e1_clssc.sty"}}},
        {"Pack 3", "Pack3",
         {{"Bossa Nr.3", "bossa3.sty"}, {"Samba Brasil", "SambaB.sty"}, {"Dixie Land", "Dixie.sty"},
          {"Old Swing", "OldSwing.sty"}, {"Swinge Ding", "SwDing.sty"}, {"Trad. Jazz", "TradJazz.sty"},
          {"Jazz Walzer", "JazzWalz.sty"}, {"Funk Shuffle", "FunkShf.sty"}, {"Funky Fun", "FunkyFun.sty"},
          {"Jazz Funk", "JazzFunk.sty"}}},
    };
    return sections;
}

// The built-in "Styles.ini": sections split by one empty line, then an empty
// line and the empty section "[User]".
std::vector<std::string> orvDefaultStyleLines(const std::string& dataFolder)
{
    // dataFolder must end with a separator, since "styles/" is appended directly. With "/d/" the
    // second entry becomes "Blues=/d/styles/Standard/Blues.sty".
    std::vector<std::string> lines;
    for (const TDefaultStyleSection& s : orvDefaultStyleSections()) {
        // The empty line goes in front of each section but the first, so the text does not begin
        // with one.
        if (!lines.empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(s.Section) + "]");
        for (const TDefaultStyle& st : s.Styles)
            lines.push_back(std::string(st.Name) + "=" + dataFolder + "styles/" + s.Folder + "/" + st.File);
    }
    lines.emplace_back();
    lines.push_back("[" + std::string(UserStyleGroup) + "]");
    return lines;
}

// The section name of a "[" line: without its first and its last character.
std::string orvLibSectionName(const std::string& line) { return line.size() < 2 ? std::string() : line.substr(1, line.size() - 2); }

// The style directory and the favourites share one form: sections are
// folders; name=path lines are their files; a line without "=" is kept as
// an "-error-" entry with the path read before it. Before the first section
// a name=path line is a direct entry when direct is set, else ignored.
void orvReadStyleDirLines(const std::vector<std::string>& lines, TStyleList& list, bool direct, std::string lastPath)
{
    TStyleDir* current = nullptr;
    for (const std::string& line : lines) {
        // Empty lines are skipped and do not close the current section; only the next "[" line
        // changes it.
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const std::string name = orvLibSectionName(line);
            // The list takes ownership, and current keeps pointing at the new folder so that the
            // following lines land in it.
            current = list.Add(std::make_unique<TStyleDir>(name, false, name));
            continue;
        }
        // Only the first "=" splits the line, so a path may contain further ones: "a=b=c" gives
        // the name "a" and the path "b=c".
        const std::size_t eq = line.find('=');
        std::string name = eq == std::string::npos ? "-error-" + line : line.substr(0, eq);
        // lastPath carries over from line to line. After "x=/p/x.sty", a line "y" becomes the
        // entry "-error-y" with the path "/p/x.sty"; with no earlier path it gets the value the
        // caller passed in.
        if (eq != std::string::npos)
            lastPath = line.substr(eq + 1);
        if (current)
            current->Files->Add(std::make_unique<TStyleFile>(std::move(name), lastPath));
        else if (direct)
            list.Add(std::make_unique<TStyleDir>(std::move(name), true, lastPath));
    }
}

// A new empty data file: nothing in it can be lost, so it needs no safe
// save. EWriteError when it cannot be made.
void orvCreateEmptyFile(const std::string& path)
{
    // Opening with trunc empties a file that already exists, so call this only after LoadTextLines
    // has returned false for the data in question.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw EWriteError("\"" + path + "\" cannot be created");
}

// Removes the first "&" of the text, in place.
void StripFirstAmpersand(std::string& text)
{
    // Only the first "&" goes: "Hip Hop&1" becomes "Hip Hop1", while "a&b&c" keeps its second one.
    // A text without "&" stays unchanged.
    const std::size_t at = text.find('&');
    if (at != std::string::npos)
        text.erase(at, 1);
}

} // namespace

// Adds the library commands to menus that must already exist under their action names; a menu that
// is not found is passed over. It also sets m_favouritesMenu and m_helpLineMenu. The two menu
// builders return at once while these are null, so this has to run before LoadDataLibraries for
// the menus to be filled.
void TOrv::buildLibraryItems()
{
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    QAction* favourites = Action("FavoritenMenu");
    m_favouritesMenu = favourites ? favourites->menu() : nullptr;
    if (m_favouritesMenu) {
        on(addAction(m_favouritesMenu, "zudenFavoritenhinzufgen", "zu den Favoriten hinzufügen..."),
           [this] { zudenFavoritenhinzufgenClick(); });
        on(addAction(m_favouritesMenu, "Favoritenverwalten", "Favoriten verwalten..."),
           [this] { FavoritenverwaltenClick(); });
        // The third fixed item of this menu. BuildFavouritesMenu treats everything from index 3 on
        // as replaceable, so adding another fixed item here means changing its start index too.
        m_favouritesMenu->addSeparator();
    }
    if (QAction* extras = Action("ExtrasMenu"); extras && extras->menu()) {
        // value(0) gives null for an empty menu, and insertAction then appends instead of
        // inserting in front.
        QAction* first = extras->menu()->actions().value(0);
        // Created without a menu, because addAction would put it at the end and this command
        // belongs at the top.
        QAction* files = addAction(nullptr, "DateiVerknpfung", "Dateiverknüpfung...");
        extras->menu()->insertAction(first, files);
        on(files, [this] { DateiVerknpfungClick(); });
        on(addAction(extras->menu(), "StyleVerwaltung", "Style-Verzeichnis..."), [this] { StyleVerwaltungClick(); });
    }
    if (QAction* help = Action("HilfeMenu"); help && help->menu()) {
        on(addAction(help->menu(), "HilfeInhaltMenu", "Hilfe Inhalt"), [this] { HilfeInhaltMenuClick(); });
        on(addAction(help->menu(), "WebSiteMenu", "Web-Seite"), [this] { WebSiteMenuClick(); });
    }
    // The guide-line submenu of the View menu takes the editing command.
    QAction* view = Action("AnsichtMenu");
    QAction* edit = Action("HelpLineSubEditHelpLine");
    if (view && view->menu() && edit) {
        // removeAction only detaches the command and does not delete it, so the same action can be
        // appended to the submenu below.
        view->menu()->removeAction(edit);
        m_helpLineMenu = new QMenu(QStringLiteral("Hilfslinien"), view->menu());
        view->menu()->addMenu(m_helpLineMenu);
        // Registers the submenu's own item by name, like the plain menu items.
        m_actions["ViewMainMenuShowHelpLine"] = m_helpLineMenu->menuAction();
        QAction* none = addAction(m_helpLineMenu, "HelpLineSubNone", "keine");
        none->setCheckable(true);
        on(none, [this] { HelpLineSubNoneClick(); });
        // The submenu's item carries a check mark of its own: on while a layout is chosen, off for
        // "none". UpdateHelpLineChecks keeps it in step.
        m_helpLineMenu->menuAction()->setCheckable(true);
        m_helpLineMenu->addSeparator();
        // Must stay the last item, right after the separator. BuildHelpLineMenu and
        // UpdateHelpLineChecks find the layouts by position, counting on "none" at index 0 and
        // these two at the end.
        m_helpLineMenu->addAction(edit);
    }
}

// Shows the path and the exception's text in a message and then returns, so callers carry on after
// a failed load or save.
void TOrv::reportDataFile(const std::string& path, const std::exception& e)
{
    Ask(GetLangText(txt::Info, "Info"), GetLangTextE(TextDataFileUnreadable) + "\n" + path + "\n" + e.what(), 0);
}

// Loads the libraries at start and gives a default to those still missing afterwards. Several
// loaders clear their member first and set it only after a complete read, so a null pointer after
// the loop means that the load failed.
void TOrv::LoadDataLibraries()
{
    // Each loader on its own: a file that cannot be read costs only its
    // library, which keeps its defaults.
    const std::pair<std::string, void (TOrv::*)()> loaders[] = {
        {VentilFileName, &TOrv::LoadVentilMaps},          {FreeTrackTextFileName, &TOrv::LoadFreeTextPresets},
        {StyleListFileName, &TOrv::LoadStyleList},        {MidiMapFileName, &TOrv::LoadMidiMaps},
        {"HarmonicaMap.ini", &TOrv::LoadHarmonicaLibrary}, {FavouritesFileName, &TOrv::LoadFavourites},
        {GuitarPicksFileName, &TOrv::LoadGitiStyles},
    };
    for (const auto& [file, load] : loaders) {
        // The other loaders replace their own data; this library is cleared here, so that its
        // loader starts without an earlier one.
        if (load == &TOrv::LoadHarmonicaLibrary)
            HarmonicaLibrary.reset();
        try {
            (this->*load)();
        } catch (const std::exception& e) {
            reportDataFile(UserDataFolder + file, e);
        }
    }
    if (m_helpLineMenu)
        m_helpLineMenu->menuAction()->setVisible(true);
    if (!VentilMaps)
        VentilMaps = std::make_unique<TZorList<TVentilMap>>();
    // The same single preset that LoadFreeTextPresets supplies when there is no file.
    if (!FreeTextPresets) {
        FreeTextPresets = std::make_unique<TZorList<TFreeTextObject>>();
        FreeTextPresets->Add(std::make_unique<TFreeTextObject>("Fine"));
    }
    if (!StyleList)
        StyleList = std::make_unique<TStyleList>();
    if (!FavouriteList) {
        FavouriteList = std::make_unique<TStyleList>();
        BuildFavouritesMenu();
    }
    if (!GuitarStyles)
        GuitarStyles = std::make_unique<TZorList<TGitiStyle>>();
    // These two run in a loop of their own, with the path for the message picked by comparing the
    // member pointer.
    for (auto load : {&TOrv::LoadMacroLibrary, &TOrv::LoadHelpLineLibrary}) {
        try {
            (this->*load)();
        } catch (const std::exception& e) {
            reportDataFile(load == &TOrv::LoadMacroLibrary ? UserDataFolder + MacroLibraryFileName
                                                           : UserDataFolder + HelpLinesFileName,
                           e);
        }
    }
    // Gives the library its file name even when loading failed, so the pointer is set from here
    // on.
    if (!HelpLineLibrary)
        HelpLineLibrary = std::make_unique<THelpLineLibrary>(UserDataFolder + HelpLinesFileName);
    // LoadHelpLineLibrary builds the menu only after a successful load. This call covers the case
    // where it threw before getting that far.
    BuildHelpLineMenu();
}

void TOrv::LoadVentilMaps()
{
    // Cleared before anything that can throw, so that a failure leaves null and LoadDataLibraries
    // puts in an empty list.
    VentilMaps.reset();
    const std::string path = UserDataFolder + VentilFileName;
    std::vector<std::string> lines;
    // Without a file the defaults are written first and then read back, so both cases go through
    // the same parser.
    if (!LoadTextLines(path, lines)) {
        WriteDefaultVentilFile(path);
        (void)LoadTextLines(path, lines);
    }
    // Parsed into a local list and moved over at the end; an exception midway never leaves a
    // half-read library in the member.
    auto maps = std::make_unique<TZorList<TVentilMap>>();
    ReadVentilLines(lines, *maps);
    VentilMaps = std::move(maps);
}

void TOrv::LoadFreeTextPresets()
{
    FreeTextPresets.reset();
    // A fresh load has no edits to save. SaveFreeTextPresets does nothing until the flag is set
    // again.
    FreeTextChanged = false;
    const std::string path = UserDataFolder + FreeTrackTextFileName;
    auto presets = std::make_unique<TZorList<TFreeTextObject>>();
    std::vector<std::string> lines;
    if (LoadTextLines(path, lines)) {
        ReadFreeTextLines(lines, *presets);
    } else {
        // A new empty file; the one preset is written with the next change.
        orvCreateEmptyFile(path);
        presets->Add(std::make_unique<TFreeTextObject>("Fine"));
    }
    FreeTextPresets = std::move(presets);
}

void TOrv::SaveFreeTextPresets()
{
    const std::string path = UserDataFolder + FreeTrackTextFileName;
    // Saves only real changes, and only over an existing file. The empty file that
    // LoadFreeTextPresets creates meets this condition on a first start.
    if (!FreeTextPresets || !FreeTextChanged || !FileIsPresent(path))
        return;
    std::vector<std::string> lines;
    for (const auto& p : *FreeTextPresets)
        p->WriteToFile(lines);
    try {
        SaveTextLines(path, lines);
        // Reached only when the save did not throw. After a failure the flag stays set, so the
        // next call tries again.
        FreeTextChanged = false;
    } catch (const std::exception& e) {
        reportDataFile(path, e);
    }
}

void TOrv::LoadStyleList()
{
    StyleList.reset();
    const std::string path = UserDataFolder + StyleListFileName;
    std::vector<std::string> lines;
    if (!LoadTextLines(path, lines)) {
        // The first start writes the built-in directory with full paths below UserDataFolder, then
        // reads it back like a user's file.
        SaveTextLines(path, orvDefaultStyleLines(UserDataFolder));
        (void)LoadTextLines(path, lines);
    }
    auto list = std::make_unique<TStyleList>();
    // direct is false, so name=path lines before the first section are dropped. A line without "="
    // that has no path before it gets UserDataFolder as its path.
    orvReadStyleDirLines(lines, *list, false, UserDataFolder);
    StyleList = std::move(list);
}

// A failed save is reported here instead of thrown, so the menu command that called it ends
// normally.
void TOrv::SaveStyleList()
{
    try {
        SaveStyleDirectory(StyleList.get());
    } catch (const std::exception& e) {
        reportDataFile(UserDataFolder + StyleListFileName, e);
    }
}

void TOrv::LoadMidiMaps() { LoadMidiMapFile(UserDataFolder + MidiMapFileName); }

void TOrv::SaveMidiMaps()
{
    try {
        SaveMidiMapFile(UserDataFolder + MidiMapFileName, ProgramNoteMaps());
    } catch (const std::exception& e) {
        reportDataFile(UserDataFolder + MidiMapFileName, e);
    }
}

void TOrv::LoadFavourites()
{
    // Set before any file access, so a list exists even when reading throws.
    FavouriteList = std::make_unique<TStyleList>();
    std::string path = UserDataFolder + FavouritesFileName;
    const std::string kept = SettingsFolder + FavouritesFileName;
    // The copy in SettingsFolder is read only while UserDataFolder has none. The next
    // SaveFavourites writes to UserDataFolder, which is then used from that point on.
    if (!FileIsPresent(path) && FileIsPresent(kept))
        path = kept;
    std::vector<std::string> lines;
    if (!LoadTextLines(path, lines))
        orvCreateEmptyFile(UserDataFolder + FavouritesFileName);
    // direct is true, so entries before the first section become favourites that stand in the menu
    // itself, outside any folder.
    orvReadStyleDirLines(lines, *FavouriteList, true, "");
    BuildFavouritesMenu();
}

void TOrv::SaveFavourites()
{
    if (!FavouriteList)
        return;
    std::vector<std::string> lines;
    // Writes the form that orvReadStyleDirLines reads: a direct favourite as one name=path line, a
    // folder as its heading, its entries and an empty line.
    for (const auto& d : *FavouriteList) {
        if (d->NoFileList) {
            lines.push_back(d->Name + "=" + d->Path);
            continue;
        }
        lines.push_back("[" + d->Name + "]");
        for (const auto& f : *d->Files)
            lines.push_back(f->Name + "=" + f->Path);
        lines.emplace_back();
    }
    const std::string path = UserDataFolder + FavouritesFileName;
    try {
        SaveTextLines(path, lines);
    } catch (const std::exception& e) {
        reportDataFile(path, e);
    }
}

// Rebuilds everything below the fixed items from FavouriteList. Call it after each change to the
// list, since the menu items hold copies of the names and do not follow the list.
void TOrv::BuildFavouritesMenu()
{
    if (!m_favouritesMenu)
        return;
    // The two commands and the separator stay.
    const QList<QAction*> items = m_favouritesMenu->actions();
    // items is a copy of the action list, so removing actions from the menu does not shift the
    // indexes of this loop.
    for (int i = 3; i < items.size(); ++i) {
        m_favouritesMenu->removeAction(items[i]);
        // A folder's submenu goes with its item.
        if (QMenu* folder = items[i]->menu())
            folder->deleteLater();
        else
            items[i]->deleteLater();
    }
    if (!FavouriteList)
        return;
    // Songs (direct favourites and a folder's entries) show a file picture,
    // folders a folder picture.
    const QIcon songIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    // Shared by direct favourites and folder entries. The caption doubles each "&", so "R&B" is
    // set as "R&&B" and shown as "R&B", while the click handler gets the plain name.
    auto add = [this, &songIcon](QMenu* menu, const std::string& name) {
        // The name is shown as it stands: "&" is no accelerator here.
        QString caption = QString::fromStdString(name);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = menu->addAction(songIcon, caption);
        a->setData(QString::fromStdString(name));
        // The name is captured by value, because the list may be replaced while the menu item
        // still exists. The icon is only needed during this call, so a reference is enough there.
        QObject::connect(a, &QAction::triggered, a, [this, name] { FavoritenMenuClick(name); });
    };
    // Runs from the last entry to the first: a list A, B, C appears as C, B, A below the
    // separator. Entries inside a folder keep their list order.
    for (int i = FavouriteList->Count() - 1; i >= 0; --i) {
        const TStyleDir& d = *FavouriteList->Items(i);
        if (d.NoFileList) {
            add(m_favouritesMenu, d.Name);
            continue;
        }
        QString title = QString::fromStdString(d.Name);
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QMenu* folder = m_favouritesMenu->addMenu(folderIcon, title);
        for (const auto& f : *d.Files)
            add(folder, f->Name);
    }
}

// Finds the favourite by name and opens its path. Direct favourites and folder entries are
// searched in list order and the first match wins, so of two entries with equal names the later
// one is not reached from the menu.
void TOrv::FavoritenMenuClick(const std::string& caption)
{
    if (!FavouriteList)
        return;
    std::string wanted = caption;
    StripFirstAmpersand(wanted);
    // Takes its argument by value, since the "&" is removed from a copy and the stored name must
    // stay as it is. Both sides lose their first "&", so "Hip Hop&1" and "Hip Hop1" count as
    // equal.
    auto same = [&wanted](std::string name) {
        StripFirstAmpersand(name);
        return name == wanted;
    };
    for (const auto& d : *FavouriteList) {
        if (d->NoFileList) {
            if (same(d->Name)) {
                OpenFile(d->Path, true, false);
                return;
            }
            continue;
        }
        for (const auto& f : *d->Files)
            if (same(f->Name)) {
                OpenFile(f->Path, true, false);
                return;
            }
    }
}

void TOrv::LoadGitiStyles()
{
    GuitarStyles.reset();
    auto styles = std::make_unique<TZorList<TGitiStyle>>();
    std::vector<std::string> lines;
    // No default file is written here: without a file the result is an empty list, not null.
    if (LoadTextLines(UserDataFolder + GuitarPicksFileName, lines))
        ReadGuitarStyleLines(lines, *styles);
    GuitarStyles = std::move(styles);
}

void TOrv::LoadMacroLibrary()
{
    // Without loaded settings the path stays empty too, and the default file is used.
    std::string path = MainSettings ? MainSettings->GetString(SettingMacroLibraryPath, "") : std::string();
    if (path.empty())
        path = UserDataFolder + MacroLibraryFileName;
    // Only a macro library file replaces what is loaded.
    (void)ReloadMacroLibrary(path);
}

// Loads the library, then rebuilds the menu from it. The leading "::" selects the free function;
// without it the name would mean this method, which takes no path.
void TOrv::LoadHelpLineLibrary()
{
    ::LoadHelpLineLibrary(UserDataFolder + HelpLinesFileName);
    BuildHelpLineMenu();
}

void TOrv::BuildHelpLineMenu()
{
    if (!m_helpLineMenu)
        return;
    // "none" first, the separator and the editing command last.
    const QList<QAction*> items = m_helpLineMenu->actions();
    // Leaves index 0 and the last two items in place. With "none", A, B, separator and editing
    // command there are five items, so 1 and 2 are removed.
    for (int i = 1; i + 2 < items.size(); ++i) {
        m_helpLineMenu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    const int chosen = MainSettingInt(SettingHelpLineLayout, -1);
    // With the old layouts gone, index 1 is the separator. Inserting each layout in front of it
    // keeps them in library order, so library index i ends up at menu index i + 1.
    QAction* before = m_helpLineMenu->actions().value(1);
    if (HelpLineLibrary)
        for (int i = 0; i < HelpLineLibrary->Count(); ++i) {
            auto* a = new QAction(QString::fromStdString(HelpLineLibrary->Items(i)->name), m_helpLineMenu);
            a->setCheckable(true);
            a->setChecked(i == chosen);
            QObject::connect(a, &QAction::triggered, a, [this, a] { HelpLineSubUserLayoutClick(a); });
            m_helpLineMenu->insertAction(before, a);
        }
    // A chosen layout the library no longer holds falls back to "none".
    UpdateHelpLineChecks();
}

void TOrv::HelpLineSubNoneClick()
{
    if (m_helpLineMenu)
        m_helpLineMenu->menuAction()->setChecked(false);
    // Stored before UpdateHelpLineChecks, which reads the setting to decide what to check.
    // Clicking "none" while it is already checked toggles it off, and that call checks it again.
    SetMainSettingInt(SettingHelpLineLayout, -1);
    UpdateHelpLineChecks();
    if (m_songForm)
        m_songForm->Control().ReloadDisplayOptions();
}

// Turns the clicked item's menu position into a library index, stores it and has the song window
// reread its display options.
void TOrv::HelpLineSubUserLayoutClick(const QAction* item)
{
    if (!m_helpLineMenu)
        return;
    m_helpLineMenu->menuAction()->setChecked(true);
    // The layouts stand from place 1 on, after "none".
    const int place = static_cast<int>(m_helpLineMenu->actions().indexOf(item));
    // indexOf gives -1 for an item not in the menu, and "none" is at 0; both are kept out. With
    // two layouts, places 1 and 2 store 0 and 1, and the separator at place 3 fails the upper
    // bound.
    if (HelpLineLibrary && place > 0 && place - 1 < HelpLineLibrary->Count()) {
        SetMainSettingInt(SettingHelpLineLayout, place - 1);
        UpdateHelpLineChecks();
    }
    if (m_songForm)
        m_songForm->Control().ReloadDisplayOptions();
}

// Makes the check marks match the stored setting: exactly one of "none" and the layouts is
// checked, and the submenu's item only with a layout. It relies on the item order set up by
// buildLibraryItems and BuildHelpLineMenu.
void TOrv::UpdateHelpLineChecks()
{
    if (!m_helpLineMenu)
        return;
    const QList<QAction*> items = m_helpLineMenu->actions();
    // More than three items means that there are layouts to uncheck. The loop stops before the
    // last item, the editing command.
    if (items.size() > 3)
        for (int i = 0; i + 1 < items.size(); ++i)
            items[i]->setChecked(false);
    const int chosen = MainSettingInt(SettingHelpLineLayout, -1);
    const int layouts = HelpLineLibrary ? HelpLineLibrary->Count() : 0;
    // With two layouts, a stored 1 checks items[2], the second layout. A stored 2 is out of range
    // and falls through to "none".
    if (chosen >= 0 && chosen < layouts && chosen + 1 < items.size()) {
        items[chosen + 1]->setChecked(true);
        m_helpLineMenu->menuAction()->setChecked(true);
        return;
    }
    // Replaces an index that no longer fits, so it cannot select a different layout once the
    // library grows. The setting is not written when it is already -1.
    if (chosen != -1)
        SetMainSettingInt(SettingHelpLineLayout, -1);
    m_helpLineMenu->menuAction()->setChecked(false);
    if (QAction* none = Action("HelpLineSubNone"))
        none->setChecked(true);
}

// ---------------------------------------------------------------- the style management commands

// Runs the style management dialog in the mode on a working copy of the
// list (with the song's path in mode 2); OK puts the edited copy in its
// place (true). Cancel discards the copy: the list stays as it was.
bool TOrv::editStyleDirList(int mode, std::unique_ptr<TZorList<TStyleDir>>& list, std::string text)
{
    // The dialog is given the list by reference, so there has to be one, even if empty. This
    // creation remains after Cancel.
    if (!list)
        list = std::make_unique<TStyleList>();
    TStyleVerwaltungDlg dlg(this, mode);
    dlg.SetStyleList(*list);
    if (mode == 2)
        dlg.SetFavouritePath(text);
    if (runDialog(dlg) != plat::mrOk)
        return false;
    dlg.GetStyleList(list);
    return true;
}

void TOrv::StyleVerwaltungClick()
{
    // The file is written only after OK; Cancel leaves both the list and the file alone.
    if (editStyleDirList(0, StyleList, {}))
        SaveStyleList();
}

void TOrv::FavoritenverwaltenClick()
{
    if (!editStyleDirList(1, FavouriteList, {}))
        return;
    // The menu is rebuilt before saving, so it shows the edited list even when the file cannot be
    // written.
    BuildFavouritesMenu();
    SaveFavourites();
}

void TOrv::zudenFavoritenhinzufgenClick()
{
    // The new favourite is the song now shown, so without one there is nothing to add and only a
    // message appears.
    TTapeSong* song = ShownSong();
    if (!song) {
        Ask(GetLangText(txt::Info, "Info"), GetLangTextE(TextNoSongForFavourite), 0);
        return;
    }
    // Only the last part of SongName is used, as it may carry a directory of its own. Folder "/s/"
    // and SongName "x/a.b" give "/s/a.b", so Folder must end with a separator.
    if (!editStyleDirList(2, FavouriteList, song->Folder + std::filesystem::path(song->SongName).filename().string()))
        return;
    BuildFavouritesMenu();
    SaveFavourites();
}
