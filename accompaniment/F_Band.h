#pragma once
// TBandForm: the band pane of the tape view (pane 14). At its left the tool
// panel: the style chooser (directory combo and style list of "Styles.ini"),
// the arrangement buttons "A", "B", "A-B", "A-B-A" with the loop button and
// count, Generate, the display transposition of the sheet, the buttons of
// the style instruments dialog and the style maker, and the page buttons;
// at its right the scroll host (TBandEditForm) with the band editor.
//
// Generate builds the whole accompaniment with the program's current style
// (BuildBandSong) as one undoable record through the tape view; a style
// whose meter differs from the song's asks first whether the song takes the
// style's meter (that change joins the same record). Structure errors are
// shown by their message, and the song stays as it was.
//
// The display transposition t (0 to 12, setting 5000) names the pitch table
// without its last name: 0 C up to 12 H, with 6 and 7 both six semitones.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "editing/u_SongPanes.h"
#include "sequencer/u_TapeControl.h"
#include "styles/u_styles.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TBandEditForm;
class TBandEditor;
class TBandToolDlg;
class TDeleteInsertBandBarsDlg;
class TStyleInstrumentDlg;
class TStyleMakerDlg;
class TTaktArtListe;

// Settings of the band pane.
namespace bandsetting {
inline constexpr int Transposition = 5000, StyleDirectory = 5001, Style = 5002, Arrangement = 5008,
                     Loops = 5009;
}

// The label of transposition index t: the prefix, a blank and t below 7,
// "6+" for 7, t - 1 above.
[[nodiscard]] std::string BandTransposeLabel(const std::string& prefix, int t);
// The semitones the sheet is transposed by for index t.
[[nodiscard]] int BandTransposeSemitones(int t);

// The pane also shows the band bar dialog of the song window's bar commands
// (TBandBarCommands, installed in the song window while the pane exists).
class TBandForm : public QWidget, public TBandPane, public TBandBarCommands {
public:
    static constexpr int TextCaption = 5410, TextGenerate = 5411, TextInstruments = 5412, TextMeterDiffers = 5413,
                         TextNoStyle = 5414, TextPagePrefix = 5454, TextTransposePrefix = 5455,
                         TextMeterNotConstant = 5457;

    // style: the program's current style (replaced by loading a style).
    TBandForm(QWidget* parent, TTapeControl& tape, std::unique_ptr<TStyleObject>& style);
    ~TBandForm() override;

    // ---- the tape view's pane interface
    void SetSong(TTapeSong* song) override;
    void Translate() override;
    void Deactivate() override;
    void SetPlayPosition(std::int32_t tick) override;
    void MouseWheel(int delta, int x, int y, int shift) override;
    void Reload() override;
    void StoreToolWindow() override;
    void ReapplyZoom() override;
    void RedrawEditor() override;
    void EditorChanged() override {}
    void GetSelection(std::int32_t& firstBar, std::int32_t& count) const override;
    [[nodiscard]] bool IsTextEditing() const override;
    void CommitText() override;
    [[nodiscard]] bool StyleLoaded() const override;
    void GenerateAccompaniment() override;

    // ---- the band bar dialog of the bar commands
    [[nodiscard]] int ShowBandBarsDialog(int operation, std::int32_t firstBar, std::int32_t count,
                                         std::int32_t& chosenCount) override;
    // Called with the dialog before it is shown (tests drive it).
    std::function<void(TDeleteInsertBandBarsDlg&)> OnBandBarsDialog;
    // Called with the style instruments dialog before it is shown.
    std::function<void(TStyleInstrumentDlg&)> OnInstrumentsDialog;
    // The style maker button: with a style and no style maker open, the
    // style maker on a copy of the style, its song the one the tape view
    // undoes while it is open; afterwards the song's tick resolution and
    // the chosen style come back.
    void OpenStyleMaker();
    [[nodiscard]] TStyleMakerDlg* StyleMaker() const { return m_styleMaker; }
    void SetUndoButtons(bool undoEnabled, bool redoEnabled) override;
    // Called with the style maker before it is shown.
    std::function<void(TStyleMakerDlg&)> OnStyleMaker;

    // The Generate button: the meter checks, then the generation.
    void GenerateClicked();
    // The transposition buttons.
    void TransposeDown();
    void TransposeUp();
    [[nodiscard]] int TranspositionIndex() const { return m_t; }
    // An arrangement button (0 "A", 1 "B", 2 "A-B", 3 "A-B-A").
    void ChooseArrangement(int arrangement);
    // The band tool window (created on demand at the screen point).
    void OpenBandTool(int x, int y);
    [[nodiscard]] TBandToolDlg* BandTool() const;

    [[nodiscard]] TBandEditor& Editor() const;
    [[nodiscard]] TBandEditForm& ScrollHost() const { return *m_host; }

    // Message boxes: caption, text, kind as ShowMessageDlgById; the result
    // plat::mrOk (Yes), mrNo, mrCancel.
    std::function<int(int, int, int)> Ask;

    QLabel* ZorFarbverlauf = nullptr;
    QWidget* ToolBevel = nullptr;
    QComboBox* StyleDirCombo = nullptr;
    QListWidget* StyleList = nullptr;
    QPushButton* DoAButton = nullptr;
    QPushButton* DoBButton = nullptr;
    QPushButton* DoABButton = nullptr;
    QPushButton* DoABAButton = nullptr;
    QPushButton* DoLoopButton = nullptr;
    QSpinBox* LoopSpin2 = nullptr;
    QPushButton* GenerierenButton = nullptr;
    QPushButton* InstrumentButton = nullptr;
    QPushButton* StylemakerBttn = nullptr;
    QWidget* TransposePanel = nullptr;
    QPushButton* DownTransposeBttn = nullptr;
    QPushButton* UpTransposeBttn = nullptr;
    QLabel* TransposeLabel = nullptr;
    QWidget* SeitenPanel = nullptr;
    QPushButton* LastPageButton = nullptr;
    QPushButton* NextPageButton = nullptr;
    QLabel* PageLabel = nullptr;

protected:
    void ApplyBounds(int left, int top, int width, int height) override;
    void ApplyShow() override { show(); }
    void resizeEvent(QResizeEvent* e) override;

private:
    void fillStyleDirs();
    void fillStyles();
    void loadChosenStyle();
    void updateTransposeLabel();
    void updatePageButtons();
    void activate();
    void toolButton(int button, bool down);

    TTapeControl& m_tape;
    std::unique_ptr<TStyleObject>& m_style;
    std::unique_ptr<TStyleList> m_styles;
    TTapeSong* m_song = nullptr;
    TBandEditForm* m_host = nullptr;
    int m_t = 0;
    // The meter map before Generate gave the song the style's meter.
    std::unique_ptr<TTaktArtListe> m_meterBefore;
    TStyleMakerDlg* m_styleMaker = nullptr; // while it is shown
};

// Installs the band pane's maker in the tape pane; style is the program's
// current style.
void InstallBandPane(std::unique_ptr<TStyleObject>& style);
