/*
 * Builds the accompaniment pane: a fixed tool column for choosing a style, transposition and
 * arrangement beside a scrolling editor of the song's band bars. Choices are written to the main
 * settings, and SetSong, fillStyles and GenerateAccompaniment read them back, so the settings and
 * not the widgets carry state between calls. The style object belongs to the caller and is shared
 * by reference; choosing a list row reloads it. Generate first settles the meter with the user,
 * then hands over to the tape control, and GenerateAccompaniment builds the band song and passes
 * the undo record on. The floating band tool is a single window held outside the pane, which
 * attaches to it on opening and disposes of it on destruction.
 */
#include "accompaniment/F_Band.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "accompaniment/D_BandTool.h"
#include "accompaniment/D_InsDelBandBars.h"
#include "accompaniment/D_StyleInstruments.h"
#include "accompaniment/D_StyleMaker.h"
#include "editing/u_SongControl.h"
#include "accompaniment/F_BandEdit.h"
#include "accompaniment/K_BandEditor.h"
#include "sequencer/F_HostedPanes.h"
#include "accompaniment/u_BandGenerator.h"
#include "layout/u_Spacing.h"
#include "model/u_TaktArt.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_Chorddat.h"

namespace {

constexpr int BandPaneCode = 14;
constexpr plat::TColor BandStyleListColour = 0xC3CCD0;

// The one band tool window of the program.
QPointer<TBandToolDlg>& bandToolWindow()
{
    // A QPointer turns null by itself when Qt deletes the dialog, for instance together with its
    // parent window, so callers test it before use instead of keeping a raw pointer.
    static QPointer<TBandToolDlg> window;
    return window;
}

// While the style maker is open the program works at 96 ticks a quarter;
// the song's resolution comes back however the dialog ends, and the tape
// view undoes its own song again.
class BandStyleMakerScope {
public:
    // Only remembers the resolution to return to: the song's own, or the one now in force when
    // there is no song. Nothing is switched here.
    BandStyleMakerScope(TTapeControl& tape, const TTapeSong* song)
        : m_tape(tape), m_quarter(song ? song->ppQTickerRes : TickerRes.Quarter)
    {
    }
    // Runs on each way out of the enclosing block, an early return or an exception included. The
    // note durations are set up again after the resolution has been put back, not before.
    ~BandStyleMakerScope()
    {
        m_tape.SetStyleMakerSong(nullptr);
        TickerRes.SetResolution(static_cast<std::uint16_t>(m_quarter));
        InitNoteDurations();
    }
    // A copy would run the restoring destructor a second time, so copying is ruled out.
    BandStyleMakerScope(const BandStyleMakerScope&) = delete;
    BandStyleMakerScope& operator=(const BandStyleMakerScope&) = delete;

private:
    TTapeControl& m_tape;
    std::int32_t m_quarter;
};

QPushButton* bandPaneButton(QWidget* parent, const char* name, const QString& text, bool checkable = false)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(checkable);
    return b;
}

} // namespace

// Thirteen steps cover twelve semitones, because six semitones appear twice: step 6 reads "6" and
// step 7 reads "6+". From step 8 on the text is one less than the step, so 8 reads "7" and 12
// reads "11".
std::string BandTransposeLabel(const std::string& prefix, int t)
{
    const std::string value = t < 7 ? std::to_string(t) : t == 7 ? std::string("6+") : std::to_string(t - 1);
    return prefix + " " + value;
}

// Must stay in line with BandTransposeLabel: steps 6 and 7 both give 6 semitones, 8 gives 7 and 12
// gives 11. Going from 6 to 7 therefore changes the label but not the semitones.
int BandTransposeSemitones(int t) { return t <= 6 ? t : t - 1; }

// The style is kept as a reference to the caller's pointer, so loading a style here replaces the
// caller's object too, and that pointer must outlive the pane. The widgets and the editor host are
// made first, since the filling and translating at the end already use them.
TBandForm::TBandForm(QWidget* parent, TTapeControl& tape, std::unique_ptr<TStyleObject>& style)
    : QWidget(parent), m_tape(tape), m_style(style)
{
    setObjectName(QStringLiteral("BandEditor"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    setPalette(pal);
    setAutoFillBackground(true);
    // A replaceable function, so that questions can be answered without a message box on screen.
    // Callers compare the result with the plat::mr codes.
    Ask = [this](int caption, int text, int kind) {
        return ShowMessageDlgById(this, caption, text, static_cast<std::uint8_t>(kind));
    };

    ZorFarbverlauf = new QLabel(this);
    ZorFarbverlauf->setObjectName(QStringLiteral("ZorFarbverlauf"));
    ToolBevel = new QWidget(this);
    ToolBevel->setObjectName(QStringLiteral("ToolBevel"));
    StyleDirCombo = new QComboBox(ToolBevel);
    StyleDirCombo->setObjectName(QStringLiteral("StyleDirCombo"));
    StyleList = new QListWidget(ToolBevel);
    StyleList->setObjectName(QStringLiteral("StyleList"));
    QPalette lp = StyleList->palette();
    lp.setColor(QPalette::Base, plat::toQColor(BandStyleListColour));
    StyleList->setPalette(lp);
    DoAButton = bandPaneButton(ToolBevel, "DoAButton", QStringLiteral("A"), true);
    DoBButton = bandPaneButton(ToolBevel, "DoBButton", QStringLiteral("B"), true);
    DoABButton = bandPaneButton(ToolBevel, "DoABButton", QStringLiteral("A-B"), true);
    DoABAButton = bandPaneButton(ToolBevel, "DoABAButton", QStringLiteral("A-B-A"), true);
    // Auto-exclusive buttons with the same parent release one another. The loop button shares that
    // parent but is not marked, so it keeps its own state.
    for (QPushButton* b : {DoAButton, DoBButton, DoABButton, DoABAButton})
        b->setAutoExclusive(true);
    DoLoopButton = bandPaneButton(ToolBevel, "DoLoopButton", QStringLiteral("Loop"), true);
    LoopSpin2 = new QSpinBox(ToolBevel);
    LoopSpin2->setObjectName(QStringLiteral("LoopSpin2"));
    LoopSpin2->setRange(1, 99);
    GenerierenButton = bandPaneButton(ToolBevel, "GenerierenButton", {});
    InstrumentButton = bandPaneButton(ToolBevel, "InstrumentButton", {});
    StylemakerBttn = bandPaneButton(ToolBevel, "StylemakerBttn", QStringLiteral("Stylemaker"));
    TransposePanel = new QWidget(ToolBevel);
    TransposePanel->setObjectName(QStringLiteral("TransposePanel"));
    DownTransposeBttn = bandPaneButton(TransposePanel, "DownTransposeBttn", QStringLiteral("<"));
    UpTransposeBttn = bandPaneButton(TransposePanel, "UpTransposeBttn", QStringLiteral(">"));
    TransposeLabel = new QLabel(TransposePanel);
    TransposeLabel->setObjectName(QStringLiteral("TransposeLabel"));
    TransposeLabel->setAlignment(Qt::AlignCenter);
    SeitenPanel = new QWidget(ToolBevel);
    SeitenPanel->setObjectName(QStringLiteral("SeitenPanel"));
    LastPageButton = bandPaneButton(SeitenPanel, "LastPageButton", QStringLiteral("<"));
    NextPageButton = bandPaneButton(SeitenPanel, "NextPageButton", QStringLiteral(">"));
    PageLabel = new QLabel(SeitenPanel);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    PageLabel->setAlignment(Qt::AlignCenter);

    // The host must exist before Translate and updatePageButtons run, because Editor() reaches the
    // editor through it.
    m_host = new TBandEditForm(this);
    TBandEditor& ed = m_host->Editor();
    ed.OnActivate = [this] { activate(); };
    ed.OnPagesChanged = [this] {
        updatePageButtons();
        m_host->UpdateScrollRange();
    };
    ed.OnRecord = [this](std::unique_ptr<TUndoBasisObject> r) { m_tape.ExecuteUndoable(std::move(r)); };
    ed.AskYesNoCancel = [this](int caption, int text) { return Ask(caption, text, 3); };
    ed.OnToolWindow = [this](int x, int y) { OpenBandTool(x, y); };
    // The editor counts bars from 0 and GetBar from 1, so bar 4 is fetched with GetBar(5). With a
    // negative index, no band song or no such bar, the tool gets -1 and empty marks.
    ed.OnSingleBar = [this](int bar) {
        if (TBandToolDlg* tool = BandTool()) {
            const TBandBar* b = m_song && m_song->BandSong && bar >= 0 ? m_song->BandSong->GetBar(bar + 1) : nullptr;
            tool->ShowBar(b ? bar : -1, b ? b->Marks : 0, b ? b->EndMarks : 0);
        }
    };

    // The activated signal comes only from the user's choice, not from setCurrentIndex, so filling
    // the combo box does not run this. The directory is stored, then fillStyles applies the stored
    // style row to the new list.
    connect(StyleDirCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        activate();
        SetMainSettingInt(bandsetting::StyleDirectory, i);
        fillStyles();
    });
    // itemClicked is not sent by setCurrentRow, so the selection made in fillStyles neither
    // activates the pane nor loads the style twice.
    connect(StyleList, &QListWidget::itemClicked, this, [this] {
        activate();
        SetMainSettingInt(bandsetting::Style, StyleList->currentRow());
        loadChosenStyle();
    });
    // The position in this array is the number stored as the arrangement setting. Index 3, A-B-A,
    // is the one that allows looping, so reordering the buttons would change the meaning of stored
    // settings.
    const std::array<QPushButton*, 4> arrangements = {DoAButton, DoBButton, DoABButton, DoABAButton};
    for (int i = 0; i < 4; ++i)
        connect(arrangements[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { ChooseArrangement(i); });
    // The loop button and count copy the song's loop range into the tape
    // view's selection, with the loop count while the button is down.
    connect(DoLoopButton, &QPushButton::clicked, this, [this] { m_tape.SyncLoopRange(DoLoopButton->isChecked()); });
    connect(LoopSpin2, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        SetMainSettingInt(bandsetting::Loops, v);
        m_tape.SyncLoopRange(DoLoopButton->isChecked());
    });
    connect(GenerierenButton, &QPushButton::clicked, this, [this] { GenerateClicked(); });
    connect(InstrumentButton, &QPushButton::clicked, this, [this] {
        // The style instruments dialog on the current style, without the
        // generator options.
        activate();
        if (!m_style)
            return;
        TStyleInstrumentDlg dlg(window(), m_tape.Library());
        dlg.SetStyle(m_style.get(), false);
        // Lets a caller reach the prepared dialog before the modal loop blocks.
        if (OnInstrumentsDialog)
            OnInstrumentsDialog(dlg);
        (void)dlg.ShowModal();
    });
    connect(StylemakerBttn, &QPushButton::clicked, this, [this] { OpenStyleMaker(); });
    connect(DownTransposeBttn, &QPushButton::clicked, this, [this] { TransposeDown(); });
    connect(UpTransposeBttn, &QPushButton::clicked, this, [this] { TransposeUp(); });
    connect(LastPageButton, &QPushButton::clicked, this, [this] { Editor().PreviousPage(); });
    connect(NextPageButton, &QPushButton::clicked, this, [this] { Editor().NextPage(); });

    // The directory is read once per pane. Filling the lists then also loads the stored style, so
    // the shared style can already change during construction.
    m_styles = ReadStyleDirectory(UserDataFolder);
    fillStyleDirs();
    Translate();
    DoLoopButton->setEnabled(false);
    // The stored value becomes an array index, so it is limited first: a stored 7 selects index 3.
    // setChecked sends no clicked signal, so ChooseArrangement does not run and the loop button
    // has to be enabled by hand below.
    const int arrangement = std::clamp(MainSettingInt(bandsetting::Arrangement, 0), 0, 3);
    arrangements[static_cast<std::size_t>(arrangement)]->setChecked(true);
    DoLoopButton->setEnabled(arrangement == 3);
    {
        // The stored count is shown, not a change of the selection.
        const QSignalBlocker quiet(LoopSpin2);
        LoopSpin2->setValue(MainSettingInt(bandsetting::Loops, 1));
    }
    // Registers a plain pointer to this pane, which the destructor must take back.
    m_tape.SongWindow().SetBandBarCommands(this);
}

TBandForm::~TBandForm()
{
    m_tape.SongWindow().SetBandBarCommands(nullptr);
    // The band tool goes with the pane (its place is kept in the song's
    // view settings by StoreToolWindow).
    if (TBandToolDlg* tool = BandTool()) {
        // The handler captures this pane, while deleteLater keeps the dialog alive until the event
        // loop gets to it. It is cleared first so that no late button message reaches a destroyed
        // pane.
        tool->OnBttnMessage = nullptr;
        tool->hide();
        tool->deleteLater();
        // The QPointer would turn null only at the real deletion. Clearing it now makes the next
        // opening create a new window instead of reusing the one about to go.
        bandToolWindow() = nullptr;
    }
}

TBandEditor& TBandForm::Editor() const { return m_host->Editor(); }

TBandToolDlg* TBandForm::BandTool() const { return bandToolWindow().data(); }

// ---------------------------------------------------------------- styles

void TBandForm::fillStyleDirs()
{
    StyleDirCombo->clear();
    if (m_styles)
        for (const auto& d : *m_styles)
            StyleDirCombo->addItem(QString::fromStdString(d->Name));
    // A stored index outside the list falls back to 0, and the setting is corrected with it. With
    // no directories the setting stays as it was and the combo box gets -1.
    int i = MainSettingInt(bandsetting::StyleDirectory, 0);
    if (i < 0 || i >= StyleDirCombo->count()) {
        i = 0;
        if (StyleDirCombo->count() > 0)
            SetMainSettingInt(bandsetting::StyleDirectory, 0);
    }
    StyleDirCombo->setCurrentIndex(StyleDirCombo->count() > 0 ? i : -1);
    fillStyles();
}

// Relies on combo box rows and m_styles having the same order, one row for each directory. If the
// directory is missing or holds no files, nothing is loaded and the current style stays in place.
void TBandForm::fillStyles()
{
    StyleList->clear();
    const int dir = StyleDirCombo->currentIndex();
    if (!m_styles || dir < 0 || dir >= m_styles->Count())
        return;
    const TStyleDir& d = *(*m_styles)[dir];
    if (d.Files)
        for (const auto& f : *d.Files)
            StyleList->addItem(QString::fromStdString(f->Name));
    // The stored row may come from another directory: row 8 in a list of five styles becomes row
    // 0, which is then stored.
    int i = MainSettingInt(bandsetting::Style, 0);
    if (i < 0 || i >= StyleList->count()) {
        i = 0;
        if (StyleList->count() > 0)
            SetMainSettingInt(bandsetting::Style, 0);
    }
    if (StyleList->count() > 0) {
        StyleList->setCurrentRow(i);
        loadChosenStyle();
    }
}

// Takes the rows from the widgets and not from the settings, so both must be selected before the
// call. The result is ignored; StyleLoaded tells whether there is a style at all.
void TBandForm::loadChosenStyle()
{
    (void)LoadListedStyle(m_styles.get(), StyleDirCombo->currentIndex(), StyleList->currentRow(), m_style);
}

bool TBandForm::StyleLoaded() const { return m_style != nullptr; }

// Needs a loaded style, and m_styleMaker doubles as the guard against opening a second maker while
// one is running.
void TBandForm::OpenStyleMaker()
{
    activate();
    if (!m_style || m_styleMaker)
        return;
    // Declared before the dialog, so it is destroyed after it: the song's resolution returns only
    // once the dialog is gone.
    BandStyleMakerScope scope(m_tape, m_song);
    TStyleMakerDlg dlg(window(), &m_tape);
    dlg.Styles = m_styles.get();
    dlg.SetStyle(m_style.get(), true);
    dlg.ShowStyle();
    // Points to a local object and is valid only while the modal loop runs. SetUndoButtons uses it
    // in that time, and it must be null again before the dialog leaves scope.
    m_styleMaker = &dlg;
    m_tape.SetStyleMakerSong(&dlg.Song());
    if (OnStyleMaker)
        OnStyleMaker(dlg);
    (void)dlg.ShowModal();
    m_styleMaker = nullptr;
    // The chosen style is loaded from the list again however the dialog was closed.
    loadChosenStyle();
}

void TBandForm::SetUndoButtons(bool undoEnabled, bool redoEnabled)
{
    if (m_styleMaker)
        m_styleMaker->SetUndoButtons(undoEnabled, redoEnabled);
}

// ---------------------------------------------------------------- song

void TBandForm::SetSong(TTapeSong* song)
{
    // The song is not owned and may be null. The transposition is read from the settings before
    // the editor gets the song, since both go over in one call.
    m_song = song;
    m_t = std::clamp(MainSettingInt(bandsetting::Transposition, 0), 0, 12);
    updateTransposeLabel();
    Editor().SetSong(song, BandTransposeSemitones(m_t));
    updatePageButtons();
    m_host->UpdateScrollRange();
    // The band tool comes back where it stood when the song was last shown.
    if (song && TSongViewRecord::BandToolOpen(*song)) {
        // The place is copied out of the song's view record before the tool is opened and moved.
        const std::array<std::int32_t, 2> place = TSongViewRecord::BandToolPlace(*song);
        OpenBandTool(place[0], place[1]);
    }
}

// Gives the editor the same song again with the current step, without reading the transposition
// setting as SetSong does.
void TBandForm::Reload()
{
    Editor().SetSong(m_song, BandTransposeSemitones(m_t));
    updatePageButtons();
}

void TBandForm::RedrawEditor()
{
    // After undo or a band command the band song may hold other bars: the
    // layout takes them from the band song.
    Editor().Relayout();
    if (TBandToolDlg* tool = BandTool()) {
        // The tool shows marks only when exactly one bar is selected; with none or several it gets
        // -1 and empty marks.
        const int bar = Editor().SelectedCount() == 1 ? Editor().FirstSelectedBar() : -1;
        const TBandBar* b = m_song && m_song->BandSong && bar >= 0 ? m_song->BandSong->GetBar(bar + 1) : nullptr;
        tool->ShowBar(b ? bar : -1, b ? b->Marks : 0, b ? b->EndMarks : 0);
    }
}

void TBandForm::ReapplyZoom() { Editor().SetTransposition(BandTransposeSemitones(m_t)); }

// Must run while the tool still exists, because after the destructor the song would be recorded as
// having it closed. When the tool is hidden only the open flag changes, and the last place is
// kept.
void TBandForm::StoreToolWindow()
{
    if (!m_song)
        return;
    const TBandToolDlg* tool = BandTool();
    TSongViewRecord::BandToolOpen(*m_song) = tool && tool->isVisible();
    if (tool && tool->isVisible())
        TSongViewRecord::BandToolPlace(*m_song) = {tool->x(), tool->y()};
}

// The transposition and page texts are put together from a translated prefix and a number, so they
// are rebuilt as well.
void TBandForm::Translate()
{
    ZorFarbverlauf->setText(QString::fromStdString(GetLangTextE(TextCaption)));
    GenerierenButton->setText(QString::fromStdString(GetLangTextE(TextGenerate)));
    InstrumentButton->setText(QString::fromStdString(GetLangTextE(TextInstruments)));
    updateTransposeLabel();
    updatePageButtons();
}

void TBandForm::Deactivate() { ZorFarbverlauf->setEnabled(false); }

// The enabled state of the caption label marks the active pane: it is set here and removed by
// Deactivate.
void TBandForm::activate()
{
    ZorFarbverlauf->setEnabled(true);
    m_tape.SetActivePane(BandPaneCode);
}

void TBandForm::SetPlayPosition(std::int32_t tick) { Editor().ShowPlayPosition(tick); }

void TBandForm::MouseWheel(int delta, int, int, int) { m_host->Wheel(delta); }

// Turns the editor's range from 0 into bar numbers from 1: editor bars 2 to 4 give first bar 3 and
// count 3. Without a selection the result is -1 and 0.
void TBandForm::GetSelection(std::int32_t& firstBar, std::int32_t& count) const
{
    int first = -1, last = -1;
    Editor().GetSelectedRange(first, last);
    firstBar = first < 0 ? -1 : first + 1;
    count = first < 0 ? 0 : last - first + 1;
}

bool TBandForm::IsTextEditing() const { return Editor().IsTextEditing(); }

void TBandForm::CommitText() { Editor().CommitChordEdit(); }

// ---------------------------------------------------------------- transposition and pages

void TBandForm::updateTransposeLabel()
{
    TransposeLabel->setText(QString::fromStdString(BandTransposeLabel(GetLangTextE(TextTransposePrefix), m_t)));
}

// Steps run in a ring from 0 to 12, so going down from 0 gives 12 and TransposeUp leads from 12
// back to 0. The step is what is stored and shown; the editor gets semitones.
void TBandForm::TransposeDown()
{
    activate();
    m_t = m_t - 1 < 0 ? 12 : m_t - 1;
    SetMainSettingInt(bandsetting::Transposition, m_t);
    updateTransposeLabel();
    Editor().SetTransposition(BandTransposeSemitones(m_t));
}

void TBandForm::TransposeUp()
{
    activate();
    m_t = m_t + 1 > 12 ? 0 : m_t + 1;
    SetMainSettingInt(bandsetting::Transposition, m_t);
    updateTransposeLabel();
    Editor().SetTransposition(BandTransposeSemitones(m_t));
}

// The count shown is at least 1, even when the editor reports no pages. Pages count from 1: on
// page 2 of 3 both buttons work, on page 3 of 3 only the backward one.
void TBandForm::updatePageButtons()
{
    const int count = std::max(1, Editor().PageCount()), page = Editor().CurrentPage();
    PageLabel->setText(QString::fromStdString(GetLangTextE(TextPagePrefix) + " " + std::to_string(page) + "/" +
                                              std::to_string(count)));
    LastPageButton->setEnabled(page > 1);
    NextPageButton->setEnabled(count >= 2 && page < count);
}

// ---------------------------------------------------------------- arrangement and Generate

void TBandForm::ChooseArrangement(int arrangement)
{
    SetMainSettingInt(bandsetting::Arrangement, arrangement);
    Editor().ShowPlayPosition(0);
    if (arrangement != 3) {
        // Released before it is disabled, since the user could not release a disabled button.
        DoLoopButton->setChecked(false);
        DoLoopButton->setEnabled(false);
    } else {
        DoLoopButton->setEnabled(true);
    }
}

void TBandForm::GenerateClicked()
{
    activate();
    // Holds the song's old meters only from the replacement below until BandGenerated has
    // returned. GenerateAccompaniment takes a set pointer as the sign that the meters were changed
    // for this run.
    m_meterBefore.reset();
    if (!m_style || !m_song) {
        (void)Ask(12151, TextNoStyle, 0);
        return;
    }
    std::uint16_t first = 0;
    std::int32_t tick = 0;
    (void)m_song->TaktArtList->GetBarStart(1, first, tick);
    // Only the meter of bar 1 is compared with the style. If it matches but the list has further
    // entries, as with a 4/4 song that later changes to 3/4, generation is refused.
    const bool same = MeterNumerator(first) == m_style->BeatsPerBar && MeterDenominator(first) == m_style->BeatUnit;
    if (same) {
        if (m_song->TaktArtList->Count() > 1) {
            (void)Ask(12150, TextMeterNotConstant, 0);
            return;
        }
    } else {
        // OK gives the song the style's meter, No goes on with the song's own, and another answer
        // ends without a change.
        const int answer = Ask(12152, TextMeterDiffers, 3);
        if (answer == plat::mrOk) {
            // The copy must come before Init, which overwrites the list with the style's single
            // meter. The band layout is then rebuilt before the editor lays itself out from it.
            m_meterBefore = TTaktArtListe::CreateCopy(*m_song->TaktArtList);
            m_song->TaktArtList->Init(0, m_style->BeatsPerBar, m_style->BeatUnit);
            m_tape.RepaintRulers();
            m_song->BuildBandLayout();
            Editor().Relayout();
        } else if (answer != plat::mrNo) {
            return;
        }
    }
    m_tape.BandGenerated();
    m_meterBefore.reset();
}

void TBandForm::GenerateAccompaniment()
{
    if (!m_song || !m_style)
        return;
    const int arrangement = std::clamp(MainSettingInt(bandsetting::Arrangement, 0), 0, 3);
    std::unique_ptr<TUndoBasisObject> record;
    // Fills the undo record and returns an error code. The old meters go along as a null pointer
    // when they were not replaced.
    const int e = BuildBandSong(*m_song, *m_style, arrangement, record, m_tape.Library(), m_meterBefore.get());
    // On failure the old meters are put back as a new copy, as m_meterBefore still belongs to
    // GenerateClicked. The message number is the base plus the error code.
    if (e != banderror::None) {
        if (m_meterBefore) {
            // The song keeps the meter it had.
            m_song->TaktArtList = TTaktArtListe::CreateCopy(*m_meterBefore);
            m_tape.RepaintRulers();
        }
        (void)Ask(12150, banderror::MessageBase + e, 0);
        Reload();
        return;
    }
    // A null record means there is nothing to undo, even though no error was reported. Otherwise
    // its ownership passes to the tape control.
    if (record)
        m_tape.ExecuteUndoable(std::move(record));
    Reload();
}

// ---------------------------------------------------------------- band bar dialog

int TBandForm::ShowBandBarsDialog(int operation, std::int32_t firstBar, std::int32_t count,
                                  std::int32_t& chosenCount)
{
    // Returns 1 on OK and 0 otherwise; chosenCount is written only on OK, so the caller must check
    // the result first.
    TDeleteInsertBandBarsDlg dlg(window());
    dlg.Init(operation, firstBar, count);
    if (OnBandBarsDialog)
        OnBandBarsDialog(dlg);
    if (dlg.ShowModal() != plat::mrOk)
        return 0;
    chosenCount = dlg.GetCount();
    return 1;
}

// ---------------------------------------------------------------- band tool

void TBandForm::OpenBandTool(int x, int y)
{
    QPointer<TBandToolDlg>& tool = bandToolWindow();
    if (!tool) {
        tool = new TBandToolDlg(window());
        tool->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Captures no pane and looks the window up when called. The dialog is hidden at once but
        // deleted later, so it is not destroyed while its own close handler is still running.
        tool->OnCloseToolDlg = [](QObject*) {
            if (TBandToolDlg* t = bandToolWindow().data()) {
                t->hide();
                t->deleteLater();
            }
            bandToolWindow() = nullptr;
        };
    }
    // Set on each opening, not just on creation, so that an existing window reports to the pane
    // that opened it last.
    tool->OnBttnMessage = [this](QObject*, int, int button) {
        toolButton(button, BandTool() && BandTool()->Button(button)->isChecked());
    };
    tool->move(x, y);
    tool->show();
    const int bar = Editor().SelectedCount() == 1 ? Editor().FirstSelectedBar() : -1;
    const TBandBar* b = m_song && m_song->BandSong && bar >= 0 ? m_song->BandSong->GetBar(bar + 1) : nullptr;
    tool->ShowBar(b ? bar : -1, b ? b->Marks : 0, b ? b->EndMarks : 0);
}

// The mark goes to the editor even if the tool is gone. Pressing Intro releases PartStart and
// releasing Intro presses it; PartStart releases Intro only when the first selected bar is bar 0.
void TBandForm::toolButton(int button, bool down)
{
    TBandToolDlg* tool = BandTool();
    Editor().SetMark(button, down);
    if (!tool)
        return;
    // The actions couple intro and part start.
    if (button == bandtool::Intro)
        tool->SetDown(bandtool::PartStart, !down);
    else if (button == bandtool::PartStart && Editor().FirstSelectedBar() == 0)
        tool->SetDown(bandtool::Intro, false);
}

// ---------------------------------------------------------------- layout

void TBandForm::ApplyBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

void TBandForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int h = height();
    ZorFarbverlauf->setGeometry(0, 2, 212, 15);
    // Positions below are relative to this column, which starts at 18 and leaves 4 pixels free at
    // the bottom: a height of 500 gives 478. The lower limit of 1 keeps the size positive in a
    // very low pane.
    ToolBevel->setGeometry(0, 18, 213, std::max(1, h - 22));
    const int toolBottom = ToolBevel->height();
    int y = 4;
    StyleDirCombo->setGeometry(2, y, 103, 21);
    InstrumentButton->setGeometry(2, toolBottom - 6 - 22 - 26, 103, 22);
    SeitenPanel->setGeometry(106, toolBottom - 6 - 22, 104, 22);
    StyleList->setGeometry(2, y + 24, 103, std::max(10, toolBottom - 6 - 26 - 22 - (y + 24) + 22));
    GenerierenButton->setGeometry(106, y, 104, 24);
    y += 28;
    TransposePanel->setGeometry(106, y, 104, 22);
    DownTransposeBttn->setGeometry(0, 0, 20, 22);
    UpTransposeBttn->setGeometry(84, 0, 20, 22);
    TransposeLabel->setGeometry(20, 0, 64, 22);
    y += 26;
    // With y starting at 4, the four buttons stand at 58, 81, 104 and 127, leaving y at 150.
    // Stylemaker then goes to 153 and the loop row to 179, so a further button here moves both
    // down.
    for (QPushButton* b : {DoAButton, DoBButton, DoABButton, DoABAButton}) {
        b->setGeometry(106, y, 104, 22);
        y += 23;
    }
    StylemakerBttn->setGeometry(106, y + 3, 104, 22);
    y += 29;
    LoopSpin2->setGeometry(106, y, 50, 22);
    DoLoopButton->setGeometry(158, y, 210 - 158, 22);
    LastPageButton->setGeometry(0, 0, 20, 22);
    NextPageButton->setGeometry(84, 0, 20, 22);
    PageLabel->setGeometry(20, 0, 64, 22);
    // The editor takes what the 213 pixel column leaves, less one pixel at the right: a pane 800
    // wide gives it 586.
    m_host->setGeometry(213, 2, std::max(1, width() - 214), std::max(1, h - 7));
}

// The maker keeps a reference to the caller's style pointer, so that pointer must outlive the
// maker and the panes it creates. Panes made this way work on the same style.
void InstallBandPane(std::unique_ptr<TStyleObject>& style)
{
    SetBandPaneMaker([&style](QWidget* parent, TTapeControl& tape) -> std::unique_ptr<TBandPane> {
        return std::make_unique<TBandForm>(parent, tape, style);
    });
}
