// TStyleMakerDlg: New, load, Save and Save as, the style instruments
// dialog and the bar clipboard of the grid's menu.
#include "accompaniment/D_StyleMaker.h"

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "accompaniment/D_StyleInstruments.h"
#include "editing/u_SongControl.h"
#include "model/u_Part.h"
#include "sequencer/F_Event.h"
#include "sequencer/u_TapeControl.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_styles.h"

namespace {

// The two Exists texts enclose the path in the overwrite question of SaveStyleAs.
constexpr int StyleFilesTextInfo = 12150, StyleFilesTextLoadFailed = 12249, StyleFilesTextQuestion = 12152,
              StyleFilesTextExists1 = 12178, StyleFilesTextExists2 = 12179;

// Ignores case: "Beat.STY" gives ".sty" and passes, while "Beat.stl" fails and gets a second
// extension in SaveStyleAs.
bool styleFileHasExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII letters.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".sty";
}

} // namespace

// ---------------------------------------------------------------- styles

void TStyleMakerDlg::NewStyle(int meterKind)
{
    // Playback stops before SetStyle replaces the style.
    StopBttnClick();
    auto fresh = std::make_unique<TStyleObject>("Noname.stl", static_cast<std::uint8_t>(meterKind), 1);
    // SetStyle takes a copy, so fresh may die at the end of this method. The save mode is set
    // afterwards, on the copy that stays.
    SetStyle(fresh.get(), true);
    // Mode 3 means that there is no file yet: SaveStyle then turns to SaveStyleAs.
    m_style->SaveMode = 3;
    ShowStyle();
}

// Rebuilds the menu from the style list, with one submenu for each group that has files. The entry
// whose path equals the current style's FileName is checked.
void TStyleMakerDlg::fillLoadMenu()
{
    LoadStyleMenu->clear();
    TStyleList* list = styleList();
    if (!list)
        return;
    for (const auto& dir : *list) {
        if (!dir->Files)
            continue;
        QMenu* sub = LoadStyleMenu->addMenu(QString::fromStdString(dir->Name));
        for (int row = 0; row < dir->Files->Count(); ++row) {
            const TStyleFile& f = *(*dir->Files)[row];
            QAction* a = sub->addAction(QString::fromStdString(f.Name));
            a->setCheckable(true);
            a->setChecked(m_style && f.Path == m_style->FileName);
            // The path is copied into the lambda, so the action doesn't depend on the list entry
            // still being there when it is triggered. The row goes along because LoadStyle derives
            // the save mode from it.
            const std::string path = f.Path;
            connect(a, &QAction::triggered, this, [this, path, row] {
                if (askSaveModified())
                    (void)LoadStyle(path, row);
            });
        }
    }
}

// A list set in Styles has precedence. Otherwise the dialog reads its own on first use and keeps
// it, so styles added by SaveStyleAs are found again by the next fillLoadMenu. The caller gets a
// pointer it doesn't own.
TStyleList* TStyleMakerDlg::styleList()
{
    if (Styles)
        return Styles;
    if (!m_ownStyles)
        m_ownStyles = ReadStyleDirectory(UserDataFolder);
    return m_ownStyles.get();
}

// Loads into a separate object first, so a failed load leaves the current style and playback
// untouched. It doesn't ask about unsaved changes; the caller does that, as the menu action does.
bool TStyleMakerDlg::LoadStyle(const std::string& path, int rowInGroup)
{
    std::unique_ptr<TStyleObject> loaded;
    if (!LoadStyleFile(path, loaded) || !loaded) {
        report(GetLangTextE(StyleFilesTextLoadFailed));
        return false;
    }
    StopBttnClick();
    // The dialog keeps a copy, so the path and the save mode must be set on m_style after this
    // call, not on loaded.
    SetStyle(loaded.get(), true);
    m_style->FileName = path;
    // The first four styles of a group are the program's own: saving writes
    // back to the file; later ones save under the user style folder.
    m_style->SaveMode = rowInGroup < 4 ? 1 : 2;
    ShowStyle();
    return true;
}

// Returns true if nothing is left to save, which includes having no style. Modified isn't cleared
// here: the result and the button follow the flag as it stands after SaveStyleFile.
bool TStyleMakerDlg::SaveStyle()
{
    if (!m_style)
        return true;
    // Edited notes live in the track's part, while SaveStyleFile is given the style, so they must
    // be copied into the pattern first.
    if (TPart* part = CurrentPart(); part && part->NoteList.Count() > 0)
        writeBackPattern();
    // A style without a file of its own (made in memory) asks for one.
    if (m_style->SaveMode == 3 || (m_style->SaveMode != 2 && m_style->FileName.empty()))
        return SaveStyleAs();
    std::string path = m_style->FileName;
    if (m_style->SaveMode == 2) {
        // The name comes from the file: only one safe component of it names
        // the file inside the user style folder.
        std::error_code ec;
        // This overload reports through ec instead of throwing, and ec isn't read; a folder that
        // can't be made shows up when the file is written below.
        std::filesystem::create_directories(UserStyleFolder, ec);
        path = UserStylePath(UserStyleFolder, m_style->Name);
    }
    // A failed write is reported and returns false, so askSaveModified keeps its caller from
    // dropping the style.
    try {
        SaveStyleFile(path, *m_style);
    } catch (const std::exception& e) {
        report(e.what());
        return false;
    }
    SaveStyleBtn->setEnabled(m_style->Modified);
    return !m_style->Modified;
}

// Needs a style: m_style is used without a test, which SaveStyle has already made on its way here.
bool TStyleMakerDlg::SaveStyleAs()
{
    // Set before the question, so after a cancel the next SaveStyle asks for a name again.
    m_style->SaveMode = 3;
    std::string name = m_style->Name;
    // Dots become underscores, as in "Slow.Rock.2" to "Slow_Rock_2", so that no part of the name
    // reads as an extension.
    std::replace(name.begin(), name.end(), '.', '_');
    // The proposal names a file in the chosen folder, never a path.
    name = UserStyleFileComponent(name);
    const std::string folder = MainSettingString(stylemakersetting::StyleFolder, UserStyleFolder);
    std::string path;
    // Repeats until the name is free or overwriting is confirmed with Ok. An empty path cancels,
    // and so does a missing AskSaveName callback.
    for (;;) {
        path = AskSaveName ? AskSaveName(folder, name) : std::string();
        if (path.empty())
            return false;
        // The extension is added before the existence test, so the test sees the name that will
        // really be written.
        if (!styleFileHasExtension(path))
            path += ".sty";
        if (!FileIsPresent(path))
            break;
        const std::string text =
            GetLangTextE(StyleFilesTextExists1) + " " + path + " " + GetLangTextE(StyleFilesTextExists2);
        if (AskText && AskText(GetLangTextE(StyleFilesTextQuestion), text) == plat::mrOk)
            break;
    }
    m_style->FileName = path;
    // The style takes the file's name without folder and extension: "Slow Waltz.sty" gives "Slow
    // Waltz". It is set before writing, so the style being saved already carries it.
    m_style->Name = std::filesystem::path(path).stem().string();
    m_style->SaveMode = 2;
    try {
        SaveStyleFile(path, *m_style);
    } catch (const std::exception& e) {
        report(e.what());
        return false;
    }
    TStyleList* list = styleList();
    AddUserStyle(list, m_style->Name, path);
    // The style file is already written by now, so a failure to save the directory is reported but
    // doesn't make the save fail.
    try {
        SaveStyleDirectory(list);
    } catch (const std::exception& e) {
        report(e.what());
    }
    SetCaption("Style: " + m_style->Name);
    SaveStyleBtn->setEnabled(m_style->Modified);
    return !m_style->Modified;
}

void TStyleMakerDlg::EditInstruments()
{
    if (!m_style)
        return;
    StopBttnClick();
    // The notes must be in the pattern before the dialog works on the style, and because SetStyle
    // below forgets which pattern is loaded.
    writeBackPattern();
    TStyleInstrumentDlg dlg(this, EditorLibrary());
    dlg.SetStyle(m_style.get(), true);
    if (OnInstrumentsDialog)
        OnInstrumentsDialog(dlg);
    if (dlg.ShowModal() != plat::mrOk)
        return;
    // Remembered here because SetStyle resets m_instrument to -1.
    const int instrument = std::max(0, m_instrument);
    // Passing no style keeps m_style and lays its changed instruments out on the tracks again.
    // This also empties the undo list.
    SetStyle(nullptr, false);
    ShowStyle();
    // The list may have become shorter: with index 5 selected and 4 instruments left, min(5, 3)
    // selects the last one.
    InstrumentList->Select(std::min(instrument, m_style->Instruments.Count() - 1));
    // Must come after SetStyle, which clears Modified.
    markModified();
}

// ---------------------------------------------------------------- bar clipboard

void TStyleMakerDlg::ShowGridMenu(int x, int y)
{
    writeBackPattern();
    // The insert entry is addressed by position, so it has to stay the second action of GridMenu.
    GridMenu->actions().at(1)->setEnabled(CanInsertBar());
    GridMenu->popup(Editor ? Editor->mapToGlobal(QPoint(x, y)) : mapToGlobal(QPoint(x, y)));
}

void TStyleMakerDlg::CopyBarIntoClipboard()
{
    TPartClip* clip = m_tape ? m_tape->SongWindow().Environment().PartClip : nullptr;
    TPart* part = CurrentPart();
    if (!clip || !part || !CurrentPattern())
        return;
    writeBackPattern();
    // Cleared after the checks, so a copy that can't be made leaves the earlier clipboard contents
    // in place.
    clip->Clear();
    clip->TicksPerQuarter = TickerRes.Quarter;
    // The bar's notes always go; its controllers as the clipboard's
    // controller selection says.
    TPart::TClipFilter filter = TPart::TClipFilter::FromSettings();
    filter.Notes = true;
    part->CopyRangeToClip(0, m_barTicks, false, *clip, filter);
    // The length is the full bar, not the end of the last note; CanInsertBar compares exactly this
    // value.
    clip->Length = m_barTicks;
}

// A clip fits if it is exactly one bar long at the song's resolution. A length of 1920 at 480
// ticks per quarter gives 1920 * 96 / 480 = 384, which fits a bar of 384 ticks.
bool TStyleMakerDlg::CanInsertBar() const
{
    const TPartClip* clip = m_tape ? m_tape->SongWindow().Environment().PartClip : nullptr;
    if (!clip || clip->TicksPerQuarter <= 0 || !CurrentPattern())
        return false;
    // Widened to 64 bits before the multiplication, which could overflow an int for long clips.
    // Testing TicksPerQuarter above keeps the division from a zero divisor.
    const std::int64_t length =
        static_cast<std::int64_t>(clip->Length) * m_song->ppQTickerRes / clip->TicksPerQuarter;
    return length == m_barTicks;
}

void TStyleMakerDlg::InsertBarFromClipboard()
{
    TPartClip* clip = m_tape ? m_tape->SongWindow().Environment().PartClip : nullptr;
    TPart* part = CurrentPart();
    if (!clip || !part || !CanInsertBar())
        return;
    // Converts the clipboard's own clip, not a copy, so it keeps the song's resolution after the
    // paste.
    clip->ChangeResolution(m_song->ppQTickerRes);
    m_tape->SongWindow().PasteClipIntoPart(*m_song, m_instrument + 1, 2, false, *clip, 1, 1, *part);
    // Copies the pasted notes into the pattern at once; AfterPartEdit then redraws and marks the
    // style modified.
    writeBackPattern();
    AfterPartEdit();
}
