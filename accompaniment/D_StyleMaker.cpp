/*
 * Builds the style editor's window and the private five-track song behind it, with small helpers
 * for chord names, bar lengths and tempo dragging. The constructor makes the song and the event
 * host first, then the controls, the player and the texts, and last restores settings and bounds;
 * the event list is handed the host, and the texts go into widgets and menu entries that must
 * exist. Edits arrive by two routes, from the part editor through the dialog's own host interface
 * and from the event list through a small adapter that forwards to the dialog. The destructor
 * removes both panes before the song.
 */
#include "accompaniment/D_StyleMaker.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "accompaniment/D_StyleInstruments.h"
#include "accompaniment/u_PlayAction.h"
#include "accompaniment/u_PlayThread.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_Spacing.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "sequencer/F_Event.h"
#include "sequencer/u_EventList.h"
#include "sequencer/u_TapeControl.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_StyEngine.h"
#include "styles/u_styles.h"

namespace {

constexpr const char* StyleMakerCaption = "Stylemaker-Dialog";
constexpr const char* StyleMakerSongName = "Sylte";
constexpr const char* StyleMakerHelpTopic = "?9.2,a9,a9.2";
// The minimum width belongs to the fixed coordinates in layoutControls: the rightmost column of
// buttons ends at x = 1060, so 1074 keeps it visible with a margin. Moving that column means
// changing this value too.
constexpr int StyleMakerMinWidth = 1074, StyleMakerMinHeight = 650;
constexpr int StyleMakerDefaultWidth = 1084, StyleMakerDefaultHeight = 917;
// Language texts of the dialog (defaults ".E.").
constexpr int StyleMakerTextArea = 9330, StyleMakerTextApplication = 9331, StyleMakerTextChordRhythm = 9332,
              StyleMakerTextNotes = 9334, StyleMakerTextActChord = 9335, StyleMakerTextNextChord = 9336,
              StyleMakerTextDiatonic = 9337, StyleMakerTextChromatic = 9338, StyleMakerTextChord = 9339,
              StyleMakerTextSingleNote = 9340, StyleMakerTextPriority = 9341, StyleMakerTextRhythm0 = 9342,
              StyleMakerTextInsertHint = 9350, StyleMakerTextDeleteHint = 9351, StyleMakerTextCopyHint = 9352,
              StyleMakerTextStyleInfo = 9355, StyleMakerTextOk = 9356, StyleMakerTextSave = 9357,
              StyleMakerTextSaveItem = 9358, StyleMakerTextSaveAsItem = 9359, StyleMakerTextNew = 9360,
              StyleMakerTextLoad = 9361, StyleMakerTextCopyBar = 9362, StyleMakerTextInsertBar = 9363;
constexpr int StyleMakerTextPlay = 17500, StyleMakerTextStop = 17501, StyleMakerTextTempo = 17502,
              StyleMakerTextEdit = 17503;

// The position in this list is the chord type, 0 to 12, and StyleChordSuffixes must keep the same
// order and length. Type 5 is "sus4" in the combo boxes but "sus" in a chord symbol.
const char* const StyleChordTypeItems[] = {"major", "minor", "j7", "7", "m7", "sus4", "9",
                                           "m9",    "j79",   "79", "m7b5", "7b9", "7#9"};
const char* const StyleChordSuffixes[] = {"", "m", "j7", "7", "m7", "sus", "9", "m9", "j79", "79", "m7b5", "7b9", "7#9"};
// The position equals the distance from the tonic in semitones, so "V" stands at 7 and the last
// entry, "bVII", at 10.
const char* const StyleDeltaItems[] = {"I", "bII", "II", "bIII", "III", "IV", "bV", "V", "bVI", "VI", "bVII"};
// Indexed by semitones above C, in German spelling: 10 is "Bb" and 11 is "H", the B natural of
// English naming.
const char* const StyleRootNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "H"};

QPushButton* styleMakerButton(QWidget* parent, const char* name, const QString& text = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Hands back the pointer it was given with its concrete type kept, so a widget can be created,
// named and assigned to its member in one expression.
template <class W>
W* styleMakerNamed(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The suffix is joined on after the lookup, so the language texts themselves hold no colon and the
// same text can serve with or without one.
QString styleMakerText(int number, const char* suffix = "")
{
    return QString::fromStdString(GetLangTextE(number) + suffix);
}

// The event list's host inside the style maker: only note and channel
// message changes, each routed as the part editor's are.
class TStyleMakerEventHost final : public TEventListHost {
public:
    explicit TStyleMakerEventHost(TStyleMakerDlg& dlg, TTapeControl* tape) : m_dlg(dlg), m_tape(tape) {}
    [[nodiscard]] bool IsTapePane() const override { return false; }
    void ActivateEventList() override {}
    void BeginEdit() override { m_dlg.BeginEdit(); }
    void SelectionChanged() override { m_dlg.SelectionChanged(); }
    [[nodiscard]] bool IsPlaying() const override { return m_dlg.Playing(); }
    [[nodiscard]] std::int32_t PlayPosition() const override { return m_dlg.EditorPlayPosition(); }
    [[nodiscard]] const TInstrLib* Library() const override { return m_dlg.EditorLibrary(); }
    // Without a tape view or a record nothing happens, and a record that was passed in is
    // destroyed on return. Otherwise the tape view takes ownership and runs it, and the dialog
    // refreshes afterwards, when the change is already in the part.
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) override
    {
        if (!m_tape || !record)
            return;
        // The record belongs to the pattern song, never to the song window's.
        if (!record->Song)
            record->Song = &m_dlg.Song();
        m_tape->ExecuteUndoable(std::move(record));
        m_dlg.AfterPartEdit();
    }
    void RefreshAll() override { m_dlg.AfterPartEdit(); }
    // SourceEventList names the event list as the origin of the change, and the bool becomes the 1
    // or 0 of the dialog's flag parameter. Ownership of the records moves on to the dialog.
    void ReplacePartCtrls(int mode, std::unique_ptr<TZorList<TCtrlMsg>> records, bool controlChanges, TPart& part,
                          int track) override
    {
        m_dlg.ReplacePartNotes(mode, TSongControl::SourceEventList, std::move(records), controlChanges ? 1 : 0,
                               &part, track);
    }
    void MakePartUndo(std::unique_ptr<TZorList<TNoteMsg>> added, std::unique_ptr<TZorList<TNoteMsg>> removed,
                      TPart& part, int track) override
    {
        m_dlg.MakePartUndo(TSongControl::SourceEventList, track, std::move(added), std::move(removed), &part);
    }
    // Forwards to the dialog method that the part editor's controller changes also reach through
    // ChangeControllerEvents, so both panes share one path. The flag parameter has no counterpart
    // here and is passed as 0.
    void MakeNoteUndo(int mode, std::unique_ptr<TZorList<TNoteMsg>> notes, TPart& part, int track) override
    {
        m_dlg.MakeNoteUndo(mode, TSongControl::SourceEventList, 0, std::move(notes), &part, track);
    }
    // Chords, lyrics, meta events, keys, tempo and sysex are not edited in a pattern, so these
    // requests end here. The reference arguments stay unchanged, and the counter given to
    // ChangeSysexEvent is destroyed with its parameter.
    void ChangeChordEvents(int, bool, const TStrCounter&, TStrCounter&) override {}
    void ChangeLyricEvents(int, bool, const TStrCounter&, TStrCounter&) override {}
    void ChangeMetaEvents(int, bool, int, TPart*, int, const TMetaStrCounter&, const TMetaStrCounter&) override {}
    void ChangeKey(int, bool, const TTonartObj&, std::uint8_t, std::int32_t, std::int32_t) override {}
    void ChangeKeyEntry(std::int32_t, std::int32_t, std::uint8_t) override {}
    void ChangeTempo(int, bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ChangeSysexEvent(int, int, std::unique_ptr<TSysexCounter>, TPart*, int) override {}
    void RedrawEventInEditor(std::int32_t tick) override
    {
        // The destructor deletes the editor before the event list and sets the pointer to null, so
        // a redraw requested while the list is being destroyed must find the null here instead of
        // a dead editor.
        if (m_dlg.Editor)
            m_dlg.Editor->RedrawEventAt(tick, -1);
    }

private:
    TStyleMakerDlg& m_dlg;
    // Not owned, and null when the dialog was opened without a tape view; ExecuteUndoable tests
    // for that.
    TTapeControl* m_tape;
};

} // namespace

// ---------------------------------------------------------------- helpers

std::string ChordTypeName(int chordType)
{
    // A type outside 0 to 12 falls back to 0, which gives plain "C"; type 4 gives "Cm7".
    const int t = chordType >= 0 && chordType <= 12 ? chordType : 0;
    return std::string("C") + StyleChordSuffixes[t];
}

// Swaps the leading letter and keeps the rest of the symbol: "Cm7" with 3 becomes "D#m7", "Cj7"
// with 11 becomes "Hj7". A shift outside 1 to 11, an empty symbol or one that does not start with
// "C" comes back unchanged, so the input must be a symbol over C, as ChordTypeName makes them.
std::string TransposeChordName(const std::string& symbol, int semitones)
{
    if (semitones <= 0 || semitones > 11 || symbol.empty() || symbol[0] != 'C')
        return symbol;
    return StyleRootNames[semitones] + symbol.substr(1);
}

std::int32_t StyleBarTicks(const TStyleObject& style)
{
    // Any beat unit other than 4 counts as eighths: 4/4 gives 4 x 96 = 384, 3/4 gives 288, and 6/8
    // gives 6 x 48 = 288. A beat count below 1 is taken as 1, so the length is never zero.
    const std::int32_t beat = style.BeatUnit == 4 ? 96 : 48;
    return beat * std::max<std::int32_t>(1, style.BeatsPerBar);
}

int StyleMakerDragTempo(int startTempo, int startX, int x)
{
    // The division drops the fraction toward zero, so a one-pixel drag either way changes nothing.
    // From 120, a drag of 50 pixels to the right gives 145, and one of 300 to the left would give
    // -30 and is held at 30.
    return std::clamp(startTempo + (x - startX) / 2, 30, 240);
}

// ---------------------------------------------------------------- creation

TStyleMakerDlg::TStyleMakerDlg(QWidget* owner, TTapeControl* tape) : plat::Form(owner), m_tape(tape)
{
    setObjectName(QStringLiteral("StyleMakerDlg"));
    SetCaption(StyleMakerCaption);
    SetColor(plat::clFormColor);
    setMinimumSize(StyleMakerMinWidth, StyleMakerMinHeight);
    KeyPreview = true;
    // The modal steps get working defaults here and stay replaceable from outside. They capture
    // the dialog itself, which is also the parent of the message windows, so a copy of a hook must
    // not outlive it.
    Ask = [this](int caption, int text, int kind) {
        return ShowMessageDlgById(this, caption, text, static_cast<std::uint8_t>(kind));
    };
    Report = [this](const std::string& text) { (void)ShowMessageDlg(this, GetLangTextE(txt::Info), text, 0); };
    AskText = [this](const std::string& caption, const std::string& text) {
        return ShowMessageDlg(this, caption, text, 4);
    };
    // The dialog opens at the folder joined with the proposed name. Cancelling gives an empty
    // QString and so an empty result, which means cancelled to the caller.
    AskSaveName = [this](const std::string& folder, const std::string& name) {
        const QString path = QFileDialog::getSaveFileName(
            this, QString::fromStdString(GetLangText(1000, "Korvane") + " - Style"),
            QString::fromStdString((std::filesystem::path(folder) / name).string()),
            QStringLiteral("Korvane Style (*.STY *.sty)"));
        return path.toStdString();
    };
    LoadPatternRhythmTexts();

    // The private song: five tracks of one part each, at 96 ticks a quarter.
    m_song = std::make_unique<TTapeSong>(StyleMakerSongName);
    m_song->EditTempo = true;
    // The same 120 that m_tempo starts with, so the song and the displayed tempo agree from the
    // beginning.
    m_song->SetTempoAt(0, 120);
    // Track numbers start at 1, while LEDInstr counts from 0. The part runs from tick 0 to
    // m_barTicks - 1, which is 383 for the initial bar of 384 ticks. The index that AddPart
    // reports is not needed.
    for (int t = 1; t <= Tracks; ++t) {
        int index = 0;
        (void)m_song->Track(t).AddPart("Instr " + std::to_string(t), 0, m_barTicks - 1, m_song->BeatStyle, 1, 0,
                                       index);
    }
    // Must exist before createControls, which hands the raw pointer to the event list. The dialog
    // keeps the ownership.
    m_eventHost = std::make_unique<TStyleMakerEventHost>(*this, tape);
    createControls();
    initPlayer();
    translate();

    // setChecked emits toggled but not clicked, and the handlers that write these settings listen
    // to clicked, so restoring the state does not store it again.
    ChordHarmoniseBttn->setChecked(MainSettingBool(stylemakersetting::Harmonise, false));
    NoteToNextChordBttn->setChecked(MainSettingBool(stylemakersetting::NoteToNextChord, false));
    // Relies on the boxes being filled already, since the stored index is checked against their
    // count. An index out of range selects the first entry: a stored 11 in the delta box with its
    // 11 items becomes 0.
    const auto comboFromSetting = [](QComboBox* box, int id) {
        const int i = MainSettingInt(id, 0);
        box->setCurrentIndex(i >= 0 && i < box->count() ? i : 0);
    };
    comboFromSetting(ActChordBox, stylemakersetting::ActChord);
    comboFromSetting(NextChordBox, stylemakersetting::NextChord);
    comboFromSetting(NextChordDelta, stylemakersetting::NextChordDelta);

    // Stored bounds only when a monitor holds them.
    bool fits = false;
    // The lookup may return no window entry, and then the default bounds apply.
    if (MainSettings)
        if (const TConfigWindow* w = MainSettings->GetWindow(stylemakersetting::Bounds, 0, 0, 0, 0, false)) {
            const QRect stored(w->Left, w->Top, w->Width, w->Height);
            // One screen has to contain the whole rectangle. A window stored across two monitors,
            // or on one that is no longer connected, fails on every screen and opens with the
            // default bounds.
            for (const QScreen* s : QGuiApplication::screens())
                fits = fits || (stored.width() > 0 && s->geometry().contains(stored));
            if (fits) {
                setGeometry(stored);
                if (w->Maximised)
                    setWindowState(windowState() | Qt::WindowMaximized);
            }
        }
    // The plain geometry is set before the maximised state, so the window has a sensible size to
    // go back to when it is restored.
    if (!fits) {
        setGeometry(0, 0, StyleMakerDefaultWidth, StyleMakerDefaultHeight);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // Qt holds back the resize event of a hidden widget until it is shown, so the controls are
    // placed here once without waiting for it.
    layoutControls();
    // Started last, when the LEDs and the player have been set up. The timer has the id 1 and a
    // period of 200 ms.
    setWindowTimer(LedTimerId, LedTimerMs);
}

// The order is the point of this destructor. Both panes are child widgets, and left to Qt they
// would be deleted in the base class destructor, after the members of this class, the song among
// them, are already gone.
TStyleMakerDlg::~TStyleMakerDlg()
{
    // Playback has to end before the actions, panes and song below it are taken down; joinNow is
    // set so that this happens within the call.
    stopPlay(true);
    // The play actions are bound to the song's tracks.
    ActionList_Clear();
    // The editor and the event list point into the song: they go first.
    delete Editor;
    Editor = nullptr;
    // Deleted while m_eventHost still exists, because the list was given that pointer without
    // owning it.
    delete EventList;
    EventList = nullptr;
}

// Creates the widgets and menus and connects their signals; call it once, after the song and the
// event host exist. The widgets have the dialog or one of its group boxes as ancestor, so Qt
// deletes them. Captions are mostly left empty for translate, and positions for layoutControls.
void TStyleMakerDlg::createControls()
{
    InstrumentList = new TStyleInstrumentRows(this);
    InstrumentList->setObjectName(QStringLiteral("InstrumentList"));
    InstrumentList->Layout = 2;
    InstrumentList->OnSelect = [this](int row) { SelectInstrument(row); };
    InstrEditBttn = styleMakerButton(this, "InstrEditBttn");
    PatternList = styleMakerNamed(new QListWidget(this), "PatternList");
    InsertPatternBttn = styleMakerButton(this, "InsertPatternBttn", QStringLiteral("+"));
    DeletePatternBttn = styleMakerButton(this, "DeletePatternBttn", QStringLiteral("-"));
    CopyPatternBttn = styleMakerButton(this, "CopyPatternBttn", QStringLiteral("++"));

    StyleInfoGroupBox = styleMakerNamed(new QGroupBox(this), "StyleInfoGroupBox");
    GenerierbereichLabel = styleMakerNamed(new QLabel(StyleInfoGroupBox), "GenerierbereichLabel");
    GenerierBereichList = styleMakerNamed(new QListWidget(StyleInfoGroupBox), "GenerierBereichList");
    AnwendungsgebietLabel = styleMakerNamed(new QLabel(StyleInfoGroupBox), "AnwendungsgebietLabel");
    AnwendungsList = styleMakerNamed(new QListWidget(StyleInfoGroupBox), "AnwendungsList");
    ChordRhythmLabel = styleMakerNamed(new QLabel(StyleInfoGroupBox), "ChordRhythmLabel");
    ChordRhythmList = styleMakerNamed(new QListWidget(StyleInfoGroupBox), "ChordRhythmList");
    PriorityLabel = styleMakerNamed(new QLabel(StyleInfoGroupBox), "PriorityLabel");
    PriorityScroll = styleMakerNamed(new QScrollBar(Qt::Horizontal, StyleInfoGroupBox), "PriorityScroll");
    PriorityScroll->setRange(0, 10);

    NotenGroupBox = styleMakerNamed(new QGroupBox(this), "NotenGroupBox");
    ActChordCheck = styleMakerNamed(new QRadioButton(NotenGroupBox), "ActChordCheck");
    NextChordCheck = styleMakerNamed(new QRadioButton(NotenGroupBox), "NextChordCheck");
    diatonicCheck = styleMakerNamed(new QRadioButton(NotenGroupBox), "diatonicCheck");
    chromaticCheck = styleMakerNamed(new QRadioButton(NotenGroupBox), "chromaticCheck");
    chordCheck = styleMakerNamed(new QRadioButton(NotenGroupBox), "chordCheck");
    singleNoteCheck = styleMakerNamed(new QRadioButton(NotenGroupBox), "singleNoteCheck");
    // Each pair is exclusive by itself.
    for (auto pair : {std::pair{ActChordCheck, NextChordCheck}, std::pair{diatonicCheck, chromaticCheck},
                      std::pair{chordCheck, singleNoteCheck}}) {
        // The six radio buttons share one parent, and Qt would by default allow a single checked
        // button among all of them. A group for each pair lets the three rules be chosen
        // independently.
        auto* group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }
    ActChordBox = styleMakerNamed(new QComboBox(this), "ActChordBox");
    NextChordBox = styleMakerNamed(new QComboBox(this), "NextChordBox");
    // Both boxes take the items in table order, so the current index of either one is the chord
    // type.
    for (const char* item : StyleChordTypeItems) {
        ActChordBox->addItem(QString::fromLatin1(item));
        NextChordBox->addItem(QString::fromLatin1(item));
    }
    NextChordDelta = styleMakerNamed(new QComboBox(this), "NextChordDelta");
    for (const char* item : StyleDeltaItems)
        NextChordDelta->addItem(QString::fromLatin1(item));
    ChordHarmoniseBttn = styleMakerButton(this, "ChordHarmoniseBttn", QStringLiteral("Harm."));
    ChordHarmoniseBttn->setCheckable(true);
    NoteToNextChordBttn = styleMakerButton(this, "NoteToNextChordBttn");
    NoteToNextChordBttn->setCheckable(true);
    NoteToNextChordBttn->hide();
    for (int i = 0; i < Tracks; ++i) {
        LEDInstr[static_cast<std::size_t>(i)] = new TLEDComponent(this);
        LEDInstr[static_cast<std::size_t>(i)]->SetKind(gkVerticalLED);
        LEDInstr[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("LEDInstr_%1").arg(i + 1));
    }
    BarPosLabel = styleMakerNamed(new QLabel(this), "BarPosLabel");
    TimePosLabel = styleMakerNamed(new QLabel(QStringLiteral("00:00:000"), this), "TimePosLabel");
    PlayBttn = styleMakerButton(this, "PlayBttn");
    StopBttn = styleMakerButton(this, "StopBttn");
    // Stop, Undo, Redo and Save start disabled because nothing is playing, undoable or modified
    // yet.
    StopBttn->setEnabled(false);
    TempoBttn = styleMakerButton(this, "TempoBttn");
    TempoPanel = new TStyleTempoPanel(*this, this);
    UndoBttn = styleMakerButton(this, "UndoBttn");
    RedoBttn = styleMakerButton(this, "RedoBttn");
    UndoBttn->setEnabled(false);
    RedoBttn->setEnabled(false);
    NewStyleBtn = styleMakerButton(this, "NewStyleBtn");
    LoadStyleBtn = styleMakerButton(this, "LoadStyleBtn");
    SaveStyleBtn = styleMakerButton(this, "SaveStyleBtn");
    SaveStyleAsBtn = styleMakerButton(this, "SaveStyleAsBtn", QStringLiteral("v"));
    OkBtn = styleMakerButton(this, "OkBtn");
    HelpBtn = styleMakerButton(this, "HelpBtn");
    SaveStyleBtn->setEnabled(false);

    NewStyleMenu = new QMenu(this);
    NewStyleMenu->setObjectName(QStringLiteral("NewStyleMenu"));
    // The number is the meter kind handed to NewStyle. It equals the beats for the quarter meters
    // but not for 6/8 and 3/8, so it must not be read as a beat count.
    const std::pair<const char*, int> meters[] = {{"5/4 Style", 5}, {"4/4 Style", 4}, {"3/4 Style", 3},
                                                  {"2/4 Style", 2}, {"6/8 Style", 24}, {"3/8 Style", 21}};
    for (const auto& [text, kind] : meters) {
        QAction* a = NewStyleMenu->addAction(QString::fromLatin1(text));
        a->setEnabled(kind == 4 || kind == 3);
        // A structured binding cannot be captured by a lambda before C++20, so the value is copied
        // into a plain variable. The rule table further down does the same.
        const int meterKind = kind;
        connect(a, &QAction::triggered, this, [this, meterKind] {
            // The new style replaces the working copy, so the question about unsaved changes comes
            // first and a false answer leaves the current style as it is.
            if (askSaveModified())
                NewStyle(meterKind);
        });
    }
    LoadStyleMenu = new QMenu(this);
    LoadStyleMenu->setObjectName(QStringLiteral("LoadStyleMenu"));
    // The entries of this menu and of GridMenu are added without text, and translate fills them in
    // by position. Adding or reordering entries here needs the same change there.
    SaveMenu = new QMenu(this);
    SaveMenu->setObjectName(QStringLiteral("SaveMenu"));
    // The first entry saves as the Save button does.
    connect(SaveMenu->addAction(QString()), &QAction::triggered, this, [this] { (void)SaveStyle(); });
    connect(SaveMenu->addAction(QString()), &QAction::triggered, this, [this] {
        // The mode goes into the working copy before Save as runs. Mode 3 is also the one that
        // makes SaveStyle turn to Save as. A working copy must exist at this point.
        m_style->SaveMode = 3;
        (void)SaveStyleAs();
    });
    GridMenu = new QMenu(this);
    GridMenu->setObjectName(QStringLiteral("GridMenu"));
    connect(GridMenu->addAction(QString()), &QAction::triggered, this, [this] { CopyBarIntoClipboard(); });
    connect(GridMenu->addAction(QString()), &QAction::triggered, this, [this] { InsertBarFromClipboard(); });

    // The dialog is passed as the owner and again as the style host, so the part editor's edits
    // come back through its TEditorStyleHost methods.
    Editor = new TEditorForm(this, nullptr, this);
    Editor->setObjectName(QStringLiteral("StyleMakerEditor"));
    Editor->SetStyleMode();
    EventList = new TEventForm(this, m_eventHost.get());
    EventList->setObjectName(QStringLiteral("StyleMakerEventList"));

    connect(InstrEditBttn, &QPushButton::clicked, this, [this] { EditInstruments(); });
    // A click or the arrow keys show the chosen pattern; the list's own
    // refreshes are silent.
    connect(PatternList, &QListWidget::currentRowChanged, this, [this](int row) { PatternListClick(row); });
    connect(InsertPatternBttn, &QPushButton::clicked, this, [this] { InsertPattern(); });
    connect(DeletePatternBttn, &QPushButton::clicked, this, [this] { DeletePattern(); });
    connect(CopyPatternBttn, &QPushButton::clicked, this, [this] { InsertPatternCopy(); });
    connect(GenerierBereichList, &QListWidget::itemClicked, this, [this] {
        // The application entries depend on the chosen area, so the list is refilled before the
        // kind is stored; the other way round the store would still see the entries of the former
        // area.
        fillApplicationList();
        StorePatternKind();
    });
    // itemClicked comes from the mouse and not from selecting a row in code, so showing a
    // pattern's kind in these lists does not write it back into the pattern.
    connect(AnwendungsList, &QListWidget::itemClicked, this, [this] { StorePatternKind(); });
    connect(ChordRhythmList, &QListWidget::itemClicked, this, [this] { StorePatternKind(); });
    connect(PriorityScroll, &QScrollBar::sliderReleased, this, [this] { StorePatternKind(); });
    // Covers the arrow buttons, page clicks and keys, while drags are stored once by
    // sliderReleased. Qt emits actionTriggered before the scroll bar's value is updated, so the
    // store is queued to run afterwards; called directly it would read the old priority.
    connect(PriorityScroll, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(this, [this] { StorePatternKind(); }, Qt::QueuedConnection);
    });
    // Pairs each button with a flag bit and the value a click gives it. In the first two pairs the
    // left button clears the bit, but in the last one the left button, chordCheck, sets RuleChord
    // and singleNoteCheck clears it. The handlers use clicked, so checking a button in code
    // changes no note.
    const std::pair<QRadioButton*, std::pair<int, bool>> rules[] = {
        {ActChordCheck, {RuleNextChord, false}}, {NextChordCheck, {RuleNextChord, true}},
        {diatonicCheck, {RuleChromatic, false}}, {chromaticCheck, {RuleChromatic, true}},
        {chordCheck, {RuleChord, true}},         {singleNoteCheck, {RuleChord, false}}};
    for (const auto& [button, rule] : rules) {
        const auto r = rule;
        connect(button, &QRadioButton::clicked, this, [this, r] { SetNoteRule(r.first, r.second); });
    }
    connect(ChordHarmoniseBttn, &QPushButton::clicked, this,
            [](bool on) { SetMainSettingBool(stylemakersetting::Harmonise, on); });
    connect(NoteToNextChordBttn, &QPushButton::clicked, this,
            [](bool on) { SetMainSettingBool(stylemakersetting::NoteToNextChord, on); });
    connect(PlayBttn, &QPushButton::clicked, this, [this] { PlayBttnClick(); });
    connect(StopBttn, &QPushButton::clicked, this, [this] { StopBttnClick(); });
    connect(TempoBttn, &QPushButton::clicked, this, [this] { TempoBttnClick(); });
    connect(UndoBttn, &QPushButton::clicked, this, [this] { UndoRedo(true); });
    connect(RedoBttn, &QPushButton::clicked, this, [this] { UndoRedo(false); });
    connect(NewStyleBtn, &QPushButton::clicked, this,
            [this] { NewStyleMenu->popup(NewStyleBtn->mapToGlobal(QPoint(0, NewStyleBtn->height()))); });
    connect(LoadStyleBtn, &QPushButton::clicked, this, [this] {
        // Refilled at every opening, so the menu shows the styles as they are now.
        fillLoadMenu();
        LoadStyleMenu->popup(LoadStyleBtn->mapToGlobal(QPoint(0, LoadStyleBtn->height())));
    });
    connect(SaveStyleBtn, &QPushButton::clicked, this, [this] { (void)SaveStyle(); });
    // The narrow arrow button opens the menu under the left edge of the Save button, so both look
    // like one split button.
    connect(SaveStyleAsBtn, &QPushButton::clicked, this,
            [this] { SaveMenu->popup(SaveStyleBtn->mapToGlobal(QPoint(0, SaveStyleBtn->height()))); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { Close(); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { (void)ShowHelpTopic(StyleMakerHelpTopic); });
    // The rule and play-chord controls wait for an instrument.
    enableRuleControls();
}

// Needs the finished controls and menus, because it writes to them and reaches the menu entries by
// index.
void TStyleMakerDlg::translate()
{
    GenerierbereichLabel->setText(styleMakerText(StyleMakerTextArea, ":"));
    AnwendungsgebietLabel->setText(styleMakerText(StyleMakerTextApplication, ":"));
    ChordRhythmLabel->setText(styleMakerText(StyleMakerTextChordRhythm, ":"));
    PriorityLabel->setText(styleMakerText(StyleMakerTextPriority));
    StyleInfoGroupBox->setTitle(styleMakerText(StyleMakerTextStyleInfo));
    NotenGroupBox->setTitle(styleMakerText(StyleMakerTextNotes));
    ActChordCheck->setText(styleMakerText(StyleMakerTextActChord));
    NextChordCheck->setText(styleMakerText(StyleMakerTextNextChord));
    diatonicCheck->setText(styleMakerText(StyleMakerTextDiatonic));
    chromaticCheck->setText(styleMakerText(StyleMakerTextChromatic));
    chordCheck->setText(styleMakerText(StyleMakerTextChord));
    singleNoteCheck->setText(styleMakerText(StyleMakerTextSingleNote));
    // Cleared first so that a second call does not double the entries. The six names have
    // consecutive text numbers, 9342 to 9347, and their row order is the order of those numbers.
    ChordRhythmList->clear();
    for (int i = 0; i < 6; ++i)
        ChordRhythmList->addItem(styleMakerText(StyleMakerTextRhythm0 + i));
    InsertPatternBttn->setToolTip(styleMakerText(StyleMakerTextInsertHint));
    DeletePatternBttn->setToolTip(styleMakerText(StyleMakerTextDeleteHint));
    CopyPatternBttn->setToolTip(styleMakerText(StyleMakerTextCopyHint));
    GridMenu->actions().at(0)->setText(styleMakerText(StyleMakerTextCopyBar));
    GridMenu->actions().at(1)->setText(styleMakerText(StyleMakerTextInsertBar));
    SaveStyleBtn->setText(styleMakerText(StyleMakerTextSave));
    SaveMenu->actions().at(0)->setText(styleMakerText(StyleMakerTextSaveItem));
    SaveMenu->actions().at(1)->setText(QString::fromStdString(GetLangText(StyleMakerTextSaveAsItem, ".E....")));
    NewStyleBtn->setText(styleMakerText(StyleMakerTextNew));
    LoadStyleBtn->setText(styleMakerText(StyleMakerTextLoad));
    OkBtn->setText(styleMakerText(StyleMakerTextOk));
    HelpBtn->setText(QString::fromStdString(GetLangTextE(txt::Help)));
    PlayBttn->setText(styleMakerText(StyleMakerTextPlay));
    StopBttn->setText(styleMakerText(StyleMakerTextStop));
    TempoBttn->setText(styleMakerText(StyleMakerTextTempo));
    InstrEditBttn->setText(styleMakerText(StyleMakerTextEdit));
    UndoBttn->setText(QString::fromStdString(GetLangTextE(1101)));
    RedoBttn->setText(QString::fromStdString(GetLangTextE(1102)));
}

void TStyleMakerDlg::resizeEvent(QResizeEvent* e)
{
    plat::Form::resizeEvent(e);
    layoutControls();
}

// Places everything by fixed pixels; just the editor, the event list and the two bottom buttons
// follow the window size. Children of a group box have coordinates relative to that box, so they
// move along with it.
void TStyleMakerDlg::layoutControls()
{
    const int w = width(), h = height();
    // Five rows of 18 pixels plus 2 for the border, 92 in all, which ends just above the edit
    // button at 104. The numbers repeat Tracks and RowHeight and must be changed with them.
    InstrumentList->setGeometry(8, 8, 250, 5 * 18 + 2);
    InstrEditBttn->setGeometry(8, 104, 80, 24);
    PatternList->setGeometry(8, 134, 250, 150);
    InsertPatternBttn->setGeometry(8, 288, 40, 24);
    DeletePatternBttn->setGeometry(52, 288, 40, 24);
    CopyPatternBttn->setGeometry(96, 288, 40, 24);
    StyleInfoGroupBox->setGeometry(266, 4, 430, 310);
    GenerierbereichLabel->setGeometry(8, 18, 130, 18);
    GenerierBereichList->setGeometry(8, 38, 130, 60);
    AnwendungsgebietLabel->setGeometry(146, 18, 130, 18);
    AnwendungsList->setGeometry(146, 38, 130, 200);
    ChordRhythmLabel->setGeometry(284, 18, 138, 18);
    ChordRhythmList->setGeometry(284, 38, 138, 120);
    PriorityLabel->setGeometry(8, 250, 130, 18);
    PriorityScroll->setGeometry(8, 272, 268, 18);
    NotenGroupBox->setGeometry(704, 4, 220, 130);
    ActChordCheck->setGeometry(8, 20, 100, 20);
    NextChordCheck->setGeometry(110, 20, 100, 20);
    diatonicCheck->setGeometry(8, 54, 100, 20);
    chromaticCheck->setGeometry(110, 54, 100, 20);
    chordCheck->setGeometry(8, 88, 100, 20);
    singleNoteCheck->setGeometry(110, 88, 100, 20);
    ActChordBox->setGeometry(704, 142, 80, 22);
    NextChordBox->setGeometry(790, 142, 80, 22);
    NextChordDelta->setGeometry(876, 142, 60, 22);
    ChordHarmoniseBttn->setGeometry(704, 170, 80, 24);
    NoteToNextChordBttn->setGeometry(790, 170, 80, 24);
    for (int i = 0; i < Tracks; ++i)
        LEDInstr[static_cast<std::size_t>(i)]->setGeometry(704 + i * 16, 200, 12, 60);
    BarPosLabel->setGeometry(800, 200, 120, 18);
    TimePosLabel->setGeometry(800, 220, 120, 18);
    PlayBttn->setGeometry(704, 266, 70, 24);
    StopBttn->setGeometry(778, 266, 70, 24);
    TempoBttn->setGeometry(852, 266, 70, 24);
    TempoPanel->setGeometry(926, 266, 60, 24);
    UndoBttn->setGeometry(704, 294, 110, 24);
    RedoBttn->setGeometry(818, 294, 110, 24);
    NewStyleBtn->setGeometry(940, 8, 120, 24);
    LoadStyleBtn->setGeometry(940, 36, 120, 24);
    SaveStyleBtn->setGeometry(940, 64, 100, 24);
    SaveStyleAsBtn->setGeometry(1040, 64, 20, 24);
    // The panes start below the style info box, which ends at 314, and stop 40 pixels above the
    // bottom to leave room for OK and Help. At the minimum height of 650 they are 610 - 322 = 288
    // high.
    const int paneTop = 322, paneBottom = h - 40, listWidth = 300;
    // The 24 are three gaps of 8: left, between the panes and right. At a width of 1074 the editor
    // is 750 wide and ends at 758, and the list starts at 766. The lower limits keep sizes
    // positive in a very small window, where the list starts at 8 + 100 + 8 = 116.
    Editor->setGeometry(8, paneTop, std::max(100, w - 24 - listWidth), std::max(100, paneBottom - paneTop));
    EventList->setGeometry(std::max(116, w - 8 - listWidth), paneTop, listWidth, std::max(100, paneBottom - paneTop));
    OkBtn->setGeometry(8, h - 34, 90, 26);
    HelpBtn->setGeometry(106, h - 34, 90, 26);
}
