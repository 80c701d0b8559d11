/*
 * Builds the import dialog, runs the MIDI file reader for it and turns the outcome into the
 * dialog's result. The constructor creates the controls with fixed German texts, and FormCreate
 * then sets the check boxes from the stored settings and puts language texts over most captions.
 * Prepare must come before the start button can do anything, because it supplies the song. A click
 * on start stores the choices, hands them to the loader as filters and imports, while the loader
 * reports through the private progress interface. The result and the flag for an imported song are
 * kept for the caller to read after the dialog has closed.
 */
#include "shell/D_SMFLoad.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

// Language texts of the dialog.
constexpr int TextSmfCaption = 7400;
constexpr int TextSmfStart = 7420;
// The reading stopped early: the first line (file name follows), the
// question whether to open what was read.
constexpr int TextReadStopped = 7423;
constexpr int TextOpenPartial = 7424;
// Heads the message for a file that was read to its end but left notes.
constexpr int TextReadWithWarnings = 7425;
// The most notes of a reading one message lists.
constexpr std::size_t ListedWarnings = 10;


// The position counts from the parent's corner, and the parent owns the label and deletes it, as
// with the other controls made by these helpers.
QLabel* makeLabel(QWidget* parent, int left, int top, int w, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(left, top, w, 17);
    return l;
}

QLabel* makePanel(QWidget* parent, int left, int top, int w)
{
    auto* l = new QLabel(parent);
    l->setGeometry(left, top, w, 19);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setText(QStringLiteral(" "));
    return l;
}

TQx_CheckBox* makeBox(QWidget* parent, int left, int top, int w, const char* caption)
{
    auto* b = new TQx_CheckBox(parent);
    b->setGeometry(left, top, w, 19);
    b->SetCaption(caption);
    return b;
}

TQx_ZorGroupBox* makeGroup(QWidget* parent, int left, int top, int w, int h, const char* caption)
{
    auto* g = new TQx_ZorGroupBox(parent);
    g->setGeometry(left, top, w, h);
    g->SetCaption(caption);
    return g;
}

// All buttons share one size. The result is stored in the button: OK for start, Cancel for the
// cancel button and none for help, which is not meant to end the dialog.
TQx_BitBttn* makeButton(QWidget* parent, int left, int top, const char* caption, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(left, top, 105, 27);
    b->SetCaption(caption);
    b->ModalResult = result;
    return b;
}

// Pads with blanks on the left: 1234 at width 8 gets four blanks in front. A number wider than the
// width is returned whole, not cut.
std::string rightAligned(long long v, std::size_t width)
{
    std::string s = std::to_string(v);
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

} // namespace

// Shortens from the front, so the end of the name with its extension stays visible. A name of 30
// bytes loses its first 5 and gets three dots instead; one of 24 stays as it is.
std::string SmfPanelName(const std::string& FileName)
{
    return FileName.size() >= 25 ? "..." + FileName.substr(FileName.size() - 25) : FileName;
}

TLoadSMFDlg::TLoadSMFDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(560, 430);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption("Standard-MIDI-File laden");

    GroupBox1 = makeGroup(this, 8, 6, 270, 150, "o_Datei-Informationen");
    Label1 = makeLabel(GroupBox1, 10, 24, 90, "Songname:");
    Label2 = makeLabel(GroupBox1, 10, 48, 90, "Songformat:");
    Label3 = makeLabel(GroupBox1, 10, 72, 90, "Anzahl Spuren:");
    Label4 = makeLabel(GroupBox1, 10, 96, 90, "Dateigrösse:");
    Label5 = makeLabel(GroupBox1, 10, 120, 90, "ppQ Res:");
    NameOut = makePanel(GroupBox1, 104, 22, 158);
    FormatOut = makePanel(GroupBox1, 104, 46, 60);
    NTrackOut = makePanel(GroupBox1, 104, 70, 60);
    SizeOut = makePanel(GroupBox1, 104, 94, 90);
    ppQOut = makePanel(GroupBox1, 104, 118, 60);

    GroupBox2 = makeGroup(this, 286, 6, 266, 150, "o_Import Filter");
    LoadNotes = makeBox(GroupBox2, 10, 22, 120, "Noten Meldungen");
    LoadLyrics = makeBox(GroupBox2, 10, 52, 120, "Lyrics");
    LoadChords = makeBox(GroupBox2, 10, 82, 120, "Akkordtext");
    LoadPrgChange = makeBox(GroupBox2, 10, 112, 120, "ProgramChange");
    LoadPitchWheel = makeBox(GroupBox2, 136, 22, 124, "PitchWheel");
    LoadCtrl = makeBox(GroupBox2, 136, 52, 124, "Control Meldungen");
    LoadSysex = makeBox(GroupBox2, 136, 82, 124, "System-Exclusiv");
    LoadMetaEvents = makeBox(GroupBox2, 136, 112, 124, "Meta-Events");

    GroupBox4 = makeGroup(this, 8, 162, 544, 48, "o_Lyrics Option");
    LyricTabs = makeBox(GroupBox4, 10, 22, 250, "Lyrics-Tabs beibehalten");
    DeleteInfoLyrics = makeBox(GroupBox4, 280, 22, 250, "_Info-Lyrics löschen");

    GroupBox3 = makeGroup(this, 8, 216, 544, 166, "Arbeitsfortschritt");
    PercentBar = new QProgressBar(GroupBox3);
    PercentBar->setGeometry(10, 22, 524, 16);
    PercentBar->setRange(0, 100);
    PercentBar->setValue(0);
    PercentBar->setTextVisible(false);
    WorkListBox = new QListWidget(GroupBox3);
    WorkListBox->setGeometry(10, 44, 524, 112);

    StartReadBtn = makeButton(this, 8, 394, "_Lesen starten", plat::mrOk);
    StartReadBtn->SetDefault(true);
    CancelBtn = makeButton(this, 337, 394, "_Abbrechen", plat::mrCancel);
    CancelBtn->Cancel = true;
    HelpBtn = makeButton(this, 447, 394, "_Hilfe", plat::mrNone);
    StartReadBtn->OnClick = [this](QObject*) { StartReadBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };

    // Both message functions are members that can be replaced, so a caller can answer the question
    // without a window on the screen. StartReadBtnClick checks them before the call, and an empty
    // one is skipped.
    AskOpenPartial = [this](const std::string& caption, const std::string& text) {
        return ShowMessageDlg(this, caption, text, 4) == plat::mrOk;
    };
    Report = [this](const std::string& caption, const std::string& text) { ShowMessageDlg(this, caption, text, 0); };
    // The loader reports back through this pointer. The progress base is private, so the
    // conversion is possible only inside the class.
    m_loader.Progress = this;
    // Has to come last: it sets captions and check marks on controls that must exist by then.
    FormCreate();
}

TLoadSMFDlg::~TLoadSMFDlg() = default;

// Links a setting's number to its check box. The numbers do not follow the layout: 1819 is the
// lyrics tab box from the lower group, between the Sysex and the meta event box. A number outside
// 1812 to 1821 gives null, so the loops that use the result unchecked must stay within that range.
TQx_CheckBox* TLoadSMFDlg::Box(int setting) const
{
    switch (setting) {
    case 1812: return LoadNotes;
    case 1813: return LoadLyrics;
    case 1814: return LoadChords;
    case 1815: return LoadPrgChange;
    case 1816: return LoadPitchWheel;
    case 1817: return LoadCtrl;
    case 1818: return LoadSysex;
    case 1819: return LyricTabs;
    case 1820: return LoadMetaEvents;
    case 1821: return DeleteInfoLyrics;
    default: return nullptr;
    }
}

void TLoadSMFDlg::FormCreate()
{
    // Runs over the ten numbers 1812 to 1821, the same range that StartReadBtnClick stores. A
    // further filter needs a case in Box and a wider range in both loops.
    for (int id = FirstFilterSetting; id <= FirstFilterSetting + 9; ++id)
        Box(id)->SetChecked(MainSettingBool(id, true));

    SetCaption(GetLangTextE(TextSmfCaption));
    GroupBox1->SetCaption(GetLangTextE(7401));
    Label1->setText(QString::fromStdString(GetLangTextE(7402)));
    Label2->setText(QString::fromStdString(GetLangTextE(7403)));
    Label3->setText(QString::fromStdString(GetLangTextE(7404)));
    Label4->setText(QString::fromStdString(GetLangTextE(7405)));
    GroupBox4->SetCaption(GetLangTextE(7406));
    LyricTabs->SetCaption(GetLangTextE(7409));
    GroupBox2->SetCaption(GetLangTextE(7410));
    LoadNotes->SetCaption(GetLangTextE(7411));
    LoadLyrics->SetCaption(GetLangTextE(7412));
    LoadChords->SetCaption(GetLangTextE(7413));
    LoadPrgChange->SetCaption(GetLangTextE(7414));
    LoadPitchWheel->SetCaption(GetLangTextE(7415));
    LoadCtrl->SetCaption(GetLangTextE(7416));
    LoadSysex->SetCaption(GetLangTextE(7417));
    LoadMetaEvents->SetCaption(GetLangTextE(7418));
    GroupBox3->SetCaption(GetLangTextE(7419));
    StartReadBtn->SetCaption(GetLangTextE(TextSmfStart));
    DeleteInfoLyrics->SetCaption(GetLangTextE(7422));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));

    SetColor(plat::clFormColor);
    for (TQx_ZorGroupBox* g : {GroupBox1, GroupBox2, GroupBox3, GroupBox4}) {
        g->BorderColor = plat::clGroupBorder;
        g->Invalidate();
    }
}

// Song and name are kept before the header is looked at. So even when the loader refuses the file,
// the start button still runs the import and can show the reason from its result.
void TLoadSMFDlg::Prepare(const std::string& Folder, const std::string& FileName, TTapeSong* Song)
{
    m_song = Song;
    m_fileName = FileName;
    if (!m_loader.Prepare(Folder, FileName, Song))
        return;
    NameOut->setText(QString::fromStdString(SmfPanelName(FileName)));
    FormatOut->setText(QString::fromStdString(rightAligned(m_loader.Format, 1)));
    SizeOut->setText(QString::fromStdString(rightAligned(m_loader.FileSize, 8)));
    NTrackOut->setText(QString::fromStdString(rightAligned(m_loader.TrackCount, 3)));
    ppQOut->setText(QString::number(m_loader.Division));
}

void TLoadSMFDlg::StartReadBtnClick()
{
    // A second click must not import again, as the song would already hold what the first run
    // read. Without a song there is nothing to fill.
    if (m_ran || !m_song)
        return;
    m_ran = true;
    // Qt stacks override cursors, so this call needs exactly one restore. No path between here and
    // the restore may leave the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The choices are stored before the import, so they are remembered even if the reading fails.
    for (int id = FirstFilterSetting; id <= FirstFilterSetting + 9; ++id)
        SetMainSettingBool(id, Box(id)->Checked);
    // The filters must be complete before ImportFile starts. They are set by name, not through
    // Box, so a new check box needs a line here too.
    TSmfFilters& f = m_loader.Filters;
    f.LoadNotes = LoadNotes->Checked;
    f.LoadLyrics = LoadLyrics->Checked;
    f.LoadChords = LoadChords->Checked;
    f.LoadPrgChange = LoadPrgChange->Checked;
    f.LoadPitchWheel = LoadPitchWheel->Checked;
    f.LoadCtrl = LoadCtrl->Checked;
    f.LoadSysex = LoadSysex->Checked;
    f.LyricTabs = LyricTabs->Checked;
    f.LoadMetaEvents = LoadMetaEvents->Checked;
    f.DeleteInfoLyrics = DeleteInfoLyrics->Checked;
    m_result = m_loader.ImportFile();
    QApplication::restoreOverrideCursor();
    CancelBtn->hide();
    if (m_result.Complete()) {
        m_imported = true;
        // Read to its end, but with something skipped or changed on the way
        // (a message that has no place in a file, a tempo out of range): the
        // user is told what.
        if (!m_result.Notes.empty() && Report) {
            std::string text = GetLangText(TextReadWithWarnings, "Die Datei wurde mit Warnungen gelesen:") + " " +
                               m_fileName;
            // Lists at most ten notes, each joined with "#". Of twelve notes the last two are left
            // out of the message but remain in the result.
            for (std::size_t i = 0; i < m_result.Notes.size() && i < ListedWarnings; ++i)
                text += "#" + m_result.Notes[i];
            Report(GetLangTextE(TextSmfCaption), text);
        }
        // No modal result is set on this path; the start button itself was made with OK as its
        // result. The paths below set one, because there the answer may be Cancel.
        return;
    }
    // A reading that stopped early is never taken for the whole file: the
    // user sees why, and what was read opens only on request. A file that
    // gave nothing at all opens nothing.
    const std::string caption = GetLangTextE(TextSmfCaption);
    const std::string first = GetLangText(TextReadStopped, "Die Datei wurde nicht vollständig gelesen:") + " " +
                              m_fileName + " (" + m_result.Reason + ")";
    bool open = false;
    // Without a file, or with one that is no MIDI file, there is nothing to offer, so the reason
    // is reported and the dialog ends with Cancel.
    if (m_result.End == TSmfEnd::NoFile || m_result.End == TSmfEnd::NotSmf) {
        if (Report)
            Report(caption, first);
    } else {
        // Without a question function the answer counts as no, and the part that was read is not
        // opened.
        open = AskOpenPartial &&
               AskOpenPartial(caption, first + "#" + GetLangText(TextOpenPartial, "Soll das Gelesene geöffnet werden?"));
    }
    // PartialImport builds on this flag: it is true when the user agreed and the result is still
    // incomplete.
    m_imported = open;
    SetModalResult(open ? plat::mrOk : plat::mrCancel);
}

void TLoadSMFDlg::HelpBtnClick() { (void)ShowHelpTopic("?12.1,a12,a12.1"); }

void TLoadSMFDlg::AddLine(const std::string& line)
{
    WorkListBox->addItem(QString::fromStdString(line));
    WorkListBox->scrollToBottom();
}

// Lets a running status, such as a counter, change in place instead of filling the list. On an
// empty list there is no last item to change, so the line is added.
void TLoadSMFDlg::ReplaceLastLine(const std::string& line)
{
    const int n = WorkListBox->count();
    if (n == 0)
        AddLine(line);
    else
        WorkListBox->item(n - 1)->setText(QString::fromStdString(line));
}

// The clamp matters because QProgressBar ignores a value outside its range: 104 would leave the
// bar where it was, while now it shows 100.
void TLoadSMFDlg::SetGauge(int percent) { PercentBar->setValue(std::clamp(percent, 0, 100)); }
