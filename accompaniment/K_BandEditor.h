#pragma once
// TBandEditor: the band song shown as a lead sheet, one page at a time, in
// the band pane's scroll host. What it shows is the song's band score layout
// (TTapeSong::BuildBandLayout: one printed bar per band bar, the chords in
// the layout's chord texts, repeat and coda symbols from the marks), laid
// out and drawn page by page by the notation engine (scoredraw::TScorePages
// in the band view). The user selects band bars with the mouse (Shift grows
// or cuts the selection), sets the song-structure marks of the first
// selected bar and types chords into a small edit box.
//
// Selection frames (green, width 2) and the play cursor (red, width 1) are
// drawn with the not-xor pen over the copied page, so drawing one twice
// removes it. Every change of the song is handed over as one applied undo
// record (OnRecord). Creating the editor leaves the system clipboard alone;
// the edit box's paste item is enabled after its first copy.
//
// Without a song or a layout every operation does nothing. User-interface
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"

class QLineEdit;
class QMenu;
class QAction;
class TScreen_Canvas;
class TZor_Canvas;
namespace plat {
class Bitmap;
}
class TTapeSong;
class TUndoBasisObject;
namespace scoredraw {
class TScorePages;
}

// The mark setters of the band editor, in the order of the band tool's
// buttons: 1 intro, 2 part start, 3 repeat begin, 4 repeat end, 5 first
// ending, 6 al coda, 7 coda, 8 fine.
namespace bandtool {
inline constexpr int Intro = 1, PartStart = 2, RepeatBegin = 3, RepeatEnd = 4, FirstEnding = 5, AlCoda = 6, Coda = 7,
                     Fine = 8;
}

class TBandEditor : public plat::CustomControl {
public:
    // The texts of the edit box's popup menu.
    static constexpr int TextCopy = 12700, TextPaste = 12701, TextDelete = 12702, TextInstrument1 = 12703;
    // The question whether to extend the band song after a chord in its
    // last bar.
    static constexpr int TextExtendBandSong = 5415;
    // Band bars appended by Yes to that question.
    static constexpr int ExtendBars = 4;
    // The page's distance from the control's left and top, in layout units.
    static constexpr int PageMargin = 15;
    // Settings: the paper switch and the paper bitmap's file (in the program
    // folder unless the name is a full path).
    static constexpr int PaperSetting = 1310, PaperFileSetting = 1311;
    // The height in pixels after which the paper pattern repeats as the
    // page scrolls.
    static constexpr int PaperRepeat = 144;

    explicit TBandEditor(QWidget* parent = nullptr);
    ~TBandEditor() override;

    // Takes the song, builds its band layout, sets the first print track to
    // the transposition (semitones 0 to 11), lays out and shows page 1.
    void SetSong(TTapeSong* song, int semitones);
    // The first print track's transposition; laid out again, page 1 shown,
    // the layout not rebuilt.
    void SetTransposition(int semitones);
    // After marks or bars changed: the structure symbols rebuilt, the bars
    // recounted and laid out again, the current page kept while it exists.
    void Relayout();

    [[nodiscard]] int PageCount() const;
    [[nodiscard]] int CurrentPage() const { return m_page; }
    void NextPage();
    void PreviousPage();
    // Scroll position in layout units.
    void ScrollTo(int y);
    [[nodiscard]] int ScrollPosition() const { return m_scrollY; }
    // Pixels per layout unit: control width / (page width + 30).
    [[nodiscard]] double Scale() const { return m_scale; }
    [[nodiscard]] int PageWidthUnits() const;
    [[nodiscard]] int PageHeightUnits() const;

    // The play position: cursor at the song tick, or a page turn towards it.
    void ShowPlayPosition(std::int32_t tick);

    // Selection: 0-based band bar indexes, -1 without selection.
    [[nodiscard]] int FirstSelectedBar() const;
    void GetSelectedRange(int& first, int& last) const;
    [[nodiscard]] int SelectedCount() const { return static_cast<int>(m_selected.size()); }
    // Selects the band bar (0-based) as a click does; shift grows or cuts.
    void ClickBar(int bar, bool shift);

    // The mark of the band tool's button (bandtool) on or off at the first
    // selected bar: one record, the structure rebuilt, repainted.
    void SetMark(int button, bool on);

    // Chord editing.
    [[nodiscard]] bool IsTextEditing() const;
    // Opens the edit box at the song tick (a chord position).
    void EditChordAt(std::int32_t tick);
    // Commits the edit box's text and moves on to the next chord position.
    void CommitChordEdit();
    [[nodiscard]] std::int32_t EditTick() const { return m_editTick; }
    [[nodiscard]] QLineEdit* EditBox() const { return m_edit; }
    [[nodiscard]] std::uint16_t EditSwitches() const { return m_editSwitches; }
    [[nodiscard]] QMenu* EditPopup() const { return m_popup; }

    // Where a band bar (0-based) of the current page stands on the control
    // (empty rect when it is not on the page).
    [[nodiscard]] plat::TRect BarRect(int bar) const;

    // Callbacks of the host.
    std::function<void()> OnActivate;                    // a press: the band pane becomes active
    std::function<void(int)> OnSingleBar;                // the one selected bar (0-based) or -1
    std::function<void(int, int)> OnToolWindow;          // right click: screen x, y
    std::function<void()> OnPagesChanged;                // page count or current page changed
    std::function<void(std::unique_ptr<TUndoBasisObject>)> OnRecord; // an applied record
    // A question (caption, text) with Yes, No and Cancel: plat::mrOk,
    // mrNo or mrCancel.
    std::function<int(int, int)> AskYesNoCancel;

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent* e) override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct TPlacedBar {
        int Bar = 0;         // 0-based band bar
        int System = 0;      // system index
        int Index = 0;       // the bar's index in its system
        plat::TRect Rect;    // page units relative to the page's origin
        int StaffTop = 0;    // page units: the top line of the first staff
    };

    void layOut(bool keepPage);
    void setPage(int page);
    [[nodiscard]] int toX(int units) const;
    [[nodiscard]] int toY(int units) const;
    [[nodiscard]] const TPlacedBar* barAt(int x, int y) const;
    [[nodiscard]] const TPlacedBar* placeOf(int bar) const;
    void drawPaper(plat::Canvas& c);
    void drawPageTexts(TZor_Canvas& c);
    void drawFrames();
    void drawCursor();
    void hideEdit(bool keepPosition);
    void placeEdit(std::int32_t tick);
    [[nodiscard]] std::int32_t tickAt(const TPlacedBar& bar, int x) const;
    [[nodiscard]] std::int32_t nextChordTick(std::int32_t tick) const;
    // The band bar (0-based) and slot (1-4) of a song tick; false outside.
    bool bandSlotOf(std::int32_t tick, int& bar, int& slot) const;
    [[nodiscard]] std::uint16_t switchesBefore(int bar, int slot) const;
    void updateBandChord(std::int32_t tick, const std::string& text);
    void record(std::unique_ptr<TUndoBasisObject> r);

    TTapeSong* m_song = nullptr;
    std::unique_ptr<scoredraw::TScorePages> m_pages;
    std::vector<TPlacedBar> m_places;
    std::vector<int> m_selected; // ascending 0-based band bars
    int m_page = 1;
    int m_semitones = 0;
    // The headers the band layout was built with; the page texts may need more.
    std::int32_t m_firstHeader = 0, m_nextHeader = 0;
    double m_scale = 0.1;
    int m_scrollY = 0;
    int m_cursorX = -1, m_cursorTop = 0, m_cursorHeight = 0; // layout units
    bool m_pressSelected = false;
    bool m_germanH = true;
    bool m_chordFont = true;
    QLineEdit* m_edit = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_pasteItem = nullptr;
    std::vector<QAction*> m_instrumentItems;
    std::int32_t m_editTick = -1, m_lastEditTick = -1;
    std::uint16_t m_editSwitches = 31;
    std::unique_ptr<TScreen_Canvas> m_screen;
    std::unique_ptr<plat::Bitmap> m_paper; // tiled behind the page; none: white
};
