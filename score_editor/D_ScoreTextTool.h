#pragma once
// TScoreTextToolDlg: the floating lyric text tool. The user types, loads or
// recalls the text of a lyric line, of the karaoke text or of the chord
// symbols in its memo; its buttons report codes to the score editor window,
// which hands the text to the active view and places it syllable by
// syllable. The tool never changes the song itself.

#include <cstdint>
#include <functional>
#include <string>

#include "editing/D_ToolFormBase.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class TPrintSectionData;
class TQx_ComboBox;
class TQx_SpeedBttn;
class TScoreEditorPanel;

class TScoreTextToolDlg : public TToolFormBaseDlg {
public:
    // Button codes reported through OnToolCommand.
    static constexpr int CodeTake = 1, CodeUndo = 2, CodeLoad = 4, CodeSave = 5, CodeClose = 6, CodeFontFirst = 7,
                         CodeKaraoke = 20, CodeVerseFirst = 21;
    static constexpr int SplitterMin = 100, SplitterMax = 300, SplitterDefault = 198;

    explicit TScoreTextToolDlg(QWidget* Owner = nullptr);

    QPlainTextEdit* TextMemo;
    QWidget* SplitterPanel;
    TQx_SpeedBttn* TakeTextBtn;
    TQx_SpeedBttn* UndoLyricsBtn;
    TQx_SpeedBttn* AutoInsertBtn;
    TQx_ComboBox* FontComboBox;
    TQx_SpeedBttn* ReadBackBtn;
    TQx_SpeedBttn* LoadTxtBtn;
    TQx_SpeedBttn* SaveTxtBtn;
    TQx_SpeedBttn* HelpBtn;
    TQx_SpeedBttn* CloseTextEditorBttn;
    QMenu* FontPopupMenu;
    QAction* KaraoketextMenu;
    QAction* StropheMenus[5];

    std::function<void(int)> OnToolCommand;
    // False while a file dialog of the tool is open: closing is refused.
    bool Ready = true;
    // 1 karaoke text, 2 a lyric line, 3 chord symbols, 4 karaoke text in
    // the accordion font, 5 text in the accordion text font.
    int Kind = 1;

    // Gives the print data of the layout shown now, which the fonts are read
    // from (nullptr: none); asked at each use, as the shown layout changes
    // while the tool stays open.
    void SetLayoutData(std::function<const TPrintSectionData*()> data) { m_printData = std::move(data); }
    // Kind and font name stored; the memo in that font at size 12; the
    // font size by kind from the print data; the font box's item by kind;
    // the caption.
    void Setup(const std::string& caption, const std::string& fontName, int kind);
    // The font box's choice: item 0 the standard font at 30 (kind 1), 1 the
    // accordion font (kind 4), 2 the accordion text font (kind 5), 3 the
    // chord font (kind 3), each with its size from the print data; the
    // code 7 + item is reported. Without print data only the memo font,
    // the kind and the code.
    void FontComboBoxChange();
    // The splitter at top (limited to 100..300); the memo, the buttons and
    // the window fitted below it.
    void SetSplitter(int top);
    [[nodiscard]] int SplitterTop() const;
    [[nodiscard]] std::string FontName() const { return m_fontName; }
    [[nodiscard]] std::int32_t FontSize() const { return m_fontSize; }
    // The memo's lines.
    void SetLines(const std::vector<std::string>& lines);
    [[nodiscard]] std::vector<std::string> Lines() const;
    // The splitter dragged by a mouse y relative to its top (left button
    // alone held), and released (its top stored under setting 1314).
    void SplitterMouseMove(int y);
    void SplitterMouseUp();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void send(int code);
    std::string m_fontName;
    std::int32_t m_fontSize = 0;
    std::function<const TPrintSectionData*()> m_printData;
};
