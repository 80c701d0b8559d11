#pragma once
// TStyleMakerDlg: edits the patterns of a style and plays them. It holds a
// working copy of the style and a private song "Sylte" of five tracks (one
// per style instrument), each with one part of one bar; the pattern being
// edited is copied into its instrument's part, where the embedded part
// editor and event list edit it. Play loops the bar 99 times through the
// pattern player, transposing pattern notes to the chord chosen in the
// dialog, so that the note rules of each note can be heard.
//
// The band pane opens it modally on the program's current style; every edit
// of the pattern part goes through the band pane's tape view as one undo
// record on the private song (the tape view undoes that song while the
// dialog is open). Without a tape view the routed edits and the clip paste
// are skipped.
//
// Sources: D_StyleMaker.cpp (creation, texts, layout),
// D_StyleMaker_patterns.cpp (the style, instruments, patterns, kinds, note
// rules), D_StyleMaker_edits.cpp (the hosts' calls, undo, keys, closing),
// D_StyleMaker_play.cpp (the player's adapters, Play and Stop, the player's
// messages, the LEDs, the tempo), D_StyleMaker_files.cpp (New, load, Save,
// Save as, the bar clipboard).
//
// While the dialog exists the program's tick resolution is 96; the band
// pane restores the song's.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QLabel>

#include "platform/plat_Form.h"
#include "sequencer/F_Editor.h"
#include "styles/u_styles.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class TEventForm;
class TEventListHost;
class TLEDComponent;
class TPatternPlayer;
class TPattern;
class TPlayPoster;
class TPlaySender;
class TStyleInstr;
class TStyleInstrumentDlg;
class TStyleInstrumentRows;
class TStyleObject;
class TStyTimer;
class TTapeControl;
class TTapeSong;
class TTrackHeader;

// Settings of the style maker.
namespace stylemakersetting {
inline constexpr int Bounds = 1003, NoteToNextChord = 5012, Harmonise = 5013, ActChord = 5014, NextChord = 5015,
                     NextChordDelta = 5016, StyleFolder = 1070, CtrlFilter = 7133;
}

// The chord symbol over C of chord type 0 to 12 ("C", "Cm", "Cj7", ...).
[[nodiscard]] std::string ChordTypeName(int chordType);
// The symbol with its leading "C" replaced by the root 1 to 11 semitones
// higher ("C#" ... "Bb", "H"); 0 keeps it.
[[nodiscard]] std::string TransposeChordName(const std::string& symbol, int semitones);
// The length of one bar of the style at 96 ticks per quarter: beats x a
// quarter when the beat unit is 4, else beats x an eighth.
[[nodiscard]] std::int32_t StyleBarTicks(const TStyleObject& style);
// The tempo shown while the tempo panel is dragged: the start tempo plus
// half the distance, held to 30..240.
[[nodiscard]] int StyleMakerDragTempo(int startTempo, int startX, int x);

class TStyleMakerDlg;

// The tempo panel: dragging with the left button shows the start tempo plus
// half the distance (30 to 240); releasing applies it.
class TStyleTempoPanel : public QLabel {
public:
    TStyleTempoPanel(TStyleMakerDlg& dlg, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TStyleMakerDlg& m_dlg;
    bool m_dragging = false;
    int m_startX = 0, m_startTempo = 120, m_shown = 120;
};

class TStyleMakerDlg : public plat::Form, public TEditorStyleHost {
public:
    static constexpr int PlayerLoops = 99;
    static constexpr int LedLevel = 117, LedDecay = 2, LedTimerId = 1, LedTimerMs = 200;
    // The instruments that have a track of their own (tracks 1 to 5).
    static constexpr int Tracks = 5;
    // The flag word bits of a pattern note's rules.
    static constexpr int RuleChord = 10, RuleNextChord = 11, RuleChromatic = 13;

    // tape: the band pane's tape view (none: edits are not routed).
    TStyleMakerDlg(QWidget* owner, TTapeControl* tape);
    ~TStyleMakerDlg() override;

    // ---- the style
    // Clears Modified and the song's undo stack; with takeCopy the working
    // copy becomes a copy of style; the tracks take the instruments.
    void SetStyle(const TStyleObject* style, bool takeCopy);
    void ShowStyle();
    [[nodiscard]] TStyleObject* Style() const { return m_style.get(); }
    [[nodiscard]] TTapeSong& Song() const { return *m_song; }
    [[nodiscard]] std::int32_t BarTicks() const { return m_barTicks; }
    [[nodiscard]] int CurrentInstrumentIndex() const { return m_instrument; }
    [[nodiscard]] TPattern* CurrentPattern() const;
    [[nodiscard]] TPart* CurrentPart() const;

    // ---- instruments and patterns
    void SelectInstrument(int index);
    void PatternListClick(int row);
    void StorePatternNotes(TPart& part);
    void StorePatternKind();
    void InsertPattern();
    void InsertPatternCopy();
    void DeletePattern();
    // Every marked note gets the flag bit set or cleared, one undo record.
    void SetNoteRule(int bit, bool value);
    void SetUndoButtons(bool undoEnabled, bool redoEnabled);
    void UndoRedo(bool undo);

    // ---- play
    void PlayBttnClick();
    void StopBttnClick();
    [[nodiscard]] bool Playing() const { return m_playerRunning; }
    [[nodiscard]] TPatternPlayer& Player() const { return *m_player; }
    void SetTempoDisplay(int bpm, bool apply);
    // The tempo window below the tempo button; OK applies its tempo.
    void TempoBttnClick();
    // Called with the tempo window before it is shown (tests answer it).
    std::function<void(plat::Form&)> OnTempoDialog;
    [[nodiscard]] int TempoShown() const { return m_tempo; }

    // ---- styles and files
    // Meter kinds 4 and 3 (the others of the menu are disabled).
    void NewStyle(int meterKind);
    bool LoadStyle(const std::string& path, int rowInGroup);
    // Save (SaveMode 3 runs Save as); false when the style stays modified.
    bool SaveStyle();
    bool SaveStyleAs();
    void CopyBarIntoClipboard();
    void InsertBarFromClipboard();
    [[nodiscard]] bool CanInsertBar() const;
    void EditInstruments();

    // ---- TEditorStyleHost
    [[nodiscard]] std::int32_t EditorPlayPosition() const override { return m_startTick; }
    [[nodiscard]] const TInstrLib* EditorLibrary() const override;
    void MakePartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                      TPart* part) override;
    void ChangeControllerEvents(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part,
                                int track) override
    {
        MakeNoteUndo(operation, code, flag, std::move(notes), part, track);
    }
    void ReplacePartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag, TPart* part,
                          int track) override;
    void ClearCurrentEvent() override;
    void SelectSingleEvent() override;
    void ShowGridMenu(int x, int y) override;
    void MakeNoteUndo(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part, int track);
    void BeginEdit();
    void SelectionChanged();
    // After a routed edit: the panes refresh, the style is modified.
    void AfterPartEdit();

    // Hooks for the modal steps (tests answer them): the question of the
    // close and the style menus (caption, text, kind; plat::mrYes, mrNo,
    // mrCancel), the message of a failed load or save, the save-file name
    // (empty: cancelled), the style instruments dialog before it is shown.
    std::function<int(int, int, int)> Ask;
    std::function<void(const std::string&)> Report;
    std::function<std::string(const std::string& folder, const std::string& name)> AskSaveName;
    // A Yes/No question by its texts (the overwrite question).
    std::function<int(const std::string& caption, const std::string& text)> AskText;
    std::function<void(TStyleInstrumentDlg&)> OnInstrumentsDialog;
    // The style list of the load menu and Save as (the program's by default).
    TStyleList* Styles = nullptr;

    TStyleInstrumentRows* InstrumentList = nullptr;
    QPushButton* InstrEditBttn = nullptr;
    QListWidget* PatternList = nullptr;
    QPushButton* InsertPatternBttn = nullptr;
    QPushButton* DeletePatternBttn = nullptr;
    QPushButton* CopyPatternBttn = nullptr;
    QGroupBox* StyleInfoGroupBox = nullptr;
    QLabel* GenerierbereichLabel = nullptr;
    QListWidget* GenerierBereichList = nullptr;
    QLabel* AnwendungsgebietLabel = nullptr;
    QListWidget* AnwendungsList = nullptr;
    QLabel* ChordRhythmLabel = nullptr;
    QListWidget* ChordRhythmList = nullptr;
    QLabel* PriorityLabel = nullptr;
    QScrollBar* PriorityScroll = nullptr;
    QGroupBox* NotenGroupBox = nullptr;
    QRadioButton* ActChordCheck = nullptr;
    QRadioButton* NextChordCheck = nullptr;
    QRadioButton* diatonicCheck = nullptr;
    QRadioButton* chromaticCheck = nullptr;
    QRadioButton* chordCheck = nullptr;
    QRadioButton* singleNoteCheck = nullptr;
    QComboBox* ActChordBox = nullptr;
    QComboBox* NextChordBox = nullptr;
    QComboBox* NextChordDelta = nullptr;
    QPushButton* ChordHarmoniseBttn = nullptr;
    QPushButton* NoteToNextChordBttn = nullptr;
    std::array<TLEDComponent*, 5> LEDInstr{};
    QLabel* BarPosLabel = nullptr;
    QLabel* TimePosLabel = nullptr;
    QPushButton* PlayBttn = nullptr;
    QPushButton* StopBttn = nullptr;
    QPushButton* TempoBttn = nullptr;
    TStyleTempoPanel* TempoPanel = nullptr;
    QPushButton* UndoBttn = nullptr;
    QPushButton* RedoBttn = nullptr;
    QPushButton* NewStyleBtn = nullptr;
    QPushButton* LoadStyleBtn = nullptr;
    QPushButton* SaveStyleBtn = nullptr;
    QPushButton* SaveStyleAsBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QMenu* NewStyleMenu = nullptr;
    QMenu* LoadStyleMenu = nullptr;
    QMenu* SaveMenu = nullptr;
    QMenu* GridMenu = nullptr;
    TEditorForm* Editor = nullptr;
    TEventForm* EventList = nullptr;

protected:
    [[nodiscard]] bool FormCloseQuery() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
    // Key releases run the part editor's command of the program's hot key.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void onWindowTimer(int id) override;
    bool windowMessage(plat::Message& m) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class TStyleTempoPanel;
    void createControls();
    void initPlayer();
    // The track's program and volume (resolvedToo), or only the setup on the
    // default output device of a sound the library cannot name.
    void sendTrackSound(TTrackHeader& track, bool resolvedToo);
    void translate();
    void layoutControls();
    void fillApplicationList();
    void writeBackPattern();
    void showPatternCodes(const TPattern& pattern);
    void showNoteRules(std::uint16_t flags);
    void enableRuleControls();
    void refreshPatternList(int select);
    void insertAfterCurrent(std::unique_ptr<TPattern> pattern);
    void refreshPanes();
    void markModified();
    void prepareOtherTracks();
    void stopPlay(bool joinNow);
    // The hot key's command in the part editor; false when the key is no
    // hot key or its focus widget keeps the key to itself.
    bool runHotKey(QWidget* focus, int qtKey, Qt::KeyboardModifiers mods);
    void playerEnded();
    void renderInto(int index);
    [[nodiscard]] std::uint8_t playPort() const;
    void fillLoadMenu();
    // Styles, or the program's list read from the data folder.
    [[nodiscard]] TStyleList* styleList();
    [[nodiscard]] bool askSaveModified();
    void storeOnClose();
    [[nodiscard]] int ask(int caption, int text, int kind);
    void report(const std::string& text);

    TTapeControl* m_tape;
    std::unique_ptr<TStyleObject> m_style;
    std::unique_ptr<TTapeSong> m_song;
    std::unique_ptr<TEventListHost> m_eventHost;
    std::unique_ptr<TStyTimer> m_timer;
    std::unique_ptr<TPlaySender> m_sender;
    std::unique_ptr<TPlayPoster> m_poster;
    std::unique_ptr<TPatternPlayer> m_player;
    std::unique_ptr<TStyleList> m_ownStyles;
    int m_instrument = -1;
    int m_pattern = -1;
    std::int32_t m_barTicks = 384;
    bool m_patternLoaded = false;
    bool m_playerRunning = false;
    bool m_closed = false;
    int m_tempo = 120;
    std::int32_t m_startTick = 0;
    // The one marked note of a melodic instrument (its key and tick), -1
    // when none.
    int m_singleKey = -1;
    std::int32_t m_singleTick = 0;
    bool m_showingRules = false;
};
