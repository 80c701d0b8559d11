#pragma once
// TLoadSMFDlg: the modal dialog through which a Standard MIDI File, a
// karaoke file or a Yamaha style file becomes a new song. It shows what the
// file header says, lets the user choose the kinds of events to take over
// (settings 1812-1821), runs the reader (song/u_SMFLoad) once when the user
// starts it and shows the reading's progress lines and gauge.
//
// The caller makes a new empty song named after the file, creates the
// dialog, calls Prepare and shows it; on OK it takes the song over as an
// open song, otherwise it frees the song. A reading that stops early (a cut
// or damaged file) is reported with the file's name and the reason; what was
// read opens only when the user asks for it, and then PartialImport() tells
// the caller to mark the song changed, so closing it asks before the
// incomplete copy could replace anything.

#include <functional>
#include <string>

#include "platform/plat_Form.h"
#include "song/u_SMFLoad.h"

class QLabel;
class QListWidget;
class QProgressBar;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ZorGroupBox;
class TTapeSong;
class TInstrLib;

class TLoadSMFDlg : public plat::Form, private TSmfProgress {
public:
    explicit TLoadSMFDlg(QWidget* Owner = nullptr);
    ~TLoadSMFDlg() override;

    TQx_ZorGroupBox* GroupBox1;
    TQx_ZorGroupBox* GroupBox2;
    TQx_ZorGroupBox* GroupBox3;
    TQx_ZorGroupBox* GroupBox4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* NameOut;
    QLabel* FormatOut;
    QLabel* NTrackOut;
    QLabel* SizeOut;
    QLabel* ppQOut;
    TQx_CheckBox* LoadNotes;
    TQx_CheckBox* LoadLyrics;
    TQx_CheckBox* LoadChords;
    TQx_CheckBox* LoadPrgChange;
    TQx_CheckBox* LoadPitchWheel;
    TQx_CheckBox* LoadCtrl;
    TQx_CheckBox* LoadSysex;
    TQx_CheckBox* LoadMetaEvents;
    TQx_CheckBox* LyricTabs;
    TQx_CheckBox* DeleteInfoLyrics;
    QProgressBar* PercentBar;
    QListWidget* WorkListBox;
    TQx_BitBttn* StartReadBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // Binds the file and the song (the caller's; filled, never freed) and
    // shows the header's values. When the file does not open as a Standard
    // MIDI File the panels keep their design texts.
    void Prepare(const std::string& Folder, const std::string& FileName, TTapeSong* Song);
    // Runs the import (at most once); the dialog then ends with OK, or, when
    // the reading stopped early and the user declines what was read, with
    // Cancel.
    void StartReadBtnClick();
    void HelpBtnClick();

    // The instrument library that names the imported sounds (not owned).
    void SetLibrary(const TInstrLib* Library) { m_loader.Library = Library; }
    [[nodiscard]] const TSMFLoader& Loader() const { return m_loader; }
    [[nodiscard]] const TSmfResult& ImportResult() const { return m_result; }
    [[nodiscard]] bool Imported() const { return m_imported; }
    // OK after a reading that stopped early: the song holds only part of the
    // file.
    [[nodiscard]] bool PartialImport() const { return m_imported && !m_result.Complete(); }

    // The question whether to open what was read of a damaged file: caption,
    // text; true for Yes. The program's message box unless replaced.
    std::function<bool(const std::string&, const std::string&)> AskOpenPartial;
    // The report that a file gave nothing: caption, text.
    std::function<void(const std::string&, const std::string&)> Report;

    // Settings of the check boxes, in the order of Boxes().
    static constexpr int FirstFilterSetting = 1812;

protected:
    void FormCreate();

private:
    void AddLine(const std::string& line) override;
    void ReplaceLastLine(const std::string& line) override;
    void SetGauge(int percent) override;
    [[nodiscard]] TQx_CheckBox* Box(int setting) const;

    TSMFLoader m_loader;
    TSmfResult m_result;
    TTapeSong* m_song = nullptr;
    std::string m_fileName;
    bool m_ran = false;      // the import runs once
    bool m_imported = false; // the song is to be opened
};

// The file name as the name panel shows it: names of 25 or more characters
// as "..." and their last 25 characters.
[[nodiscard]] std::string SmfPanelName(const std::string& FileName);
