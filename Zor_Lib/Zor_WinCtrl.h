#pragma once
// The window-level controls of the control set: list boxes whose rows are
// rearranged by dragging, the caption band (tool window titles, colour
// gradient previews), the font chooser, the collapsible and movable tool
// boxes of the score editor's palettes with the routine that stacks them,
// and the page layout preview.
//
// Sources by topic:
//   Zor_WinCtrl.cpp        TZorScrollListBox, TZorListBox, TZorFarbverlauf,
//                          TFontComboBox
//   Zor_WinCtrl_tools.cpp  TZorMenuToolBox, ArrangeMenuToolBoxes
//   Zor_WinCtrl_paper.cpp  TPrintPaper, the page layout preview

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QStyledItemDelegate>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"
#include "platform/plat_Message.h"

// --- Owner-drawn list entries -------------------------------------------------

// Owner drawing of the entries of a list through a drawing routine of its
// owner, at a fixed entry height.
class TZorListDrawDelegate : public QStyledItemDelegate {
public:
    using Draw = std::function<void(plat::Canvas&, const plat::TRect&, int, bool)>;
    TZorListDrawDelegate(QObject* parent, int height, Draw draw);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A list whose rows follow a zoom changes the entry height.
    void SetHeight(int height) { m_height = height; }

private:
    int m_height;
    Draw m_draw;
};

// A list entry: its background with a black line along the bottom and the
// right edge; its text at (3, bottom - 16) in the default face.
void DrawListEntryFrame(plat::Canvas& c, const plat::TRect& r, plat::TColor background);
void DrawListEntryText(plat::Canvas& c, const plat::TRect& r, const std::string& text, plat::TColor color);

// --- Drag-to-move list ----------------------------------------------------------

// A list box whose selected row the user drags to another place: after a
// hold of 200 ms (timer 100) the cursor shows "MOVE" (or "COPY", SetCopy),
// and every row the mouse passes fires OnItemMoved, in which the owner calls
// MoveItems and moves its own objects alike.
class TZorScrollListBox : public QListWidget {
public:
    explicit TZorScrollListBox(QWidget* Owner = nullptr);
    ~TZorScrollListBox() override;

    static constexpr int HoldTimerId = 100;

    TNotifyEvent OnItemMoved;
    TMouseEvent OnMouseUp;

    [[nodiscard]] bool Moved() const { return m_from != -1 && m_from != m_to; }
    [[nodiscard]] int GetFromItem() const { return m_from; }
    [[nodiscard]] int GetToItem() const { return m_to; }
    [[nodiscard]] bool GetIsMouseDown() const { return m_mouseDown; }
    [[nodiscard]] bool IsMoving() const { return m_moving; }
    void MoveItems();
    void SetCopy(bool Copy);
    [[nodiscard]] const plat::WindowTimers& windowTimers() const { return m_timers; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void onHoldTimer();

private:
    void followMouse();

    bool m_moving = false;
    bool m_copy = false;
    bool m_mouseDown = false;
    int m_from = -1;
    int m_to = 0;
    plat::WindowTimers m_timers;
};

// The same list without a vertical scroll bar.
class TZorListBox : public TZorScrollListBox {
public:
    explicit TZorListBox(QWidget* Owner = nullptr);
};

// --- Caption band -------------------------------------------------------------------

// The title band of the tool windows: a horizontal gradient (the system's
// caption colours, or Color to Color2 with OwnColors) or a flat fill
// (Grafic), with a caption and optionally cut corners (Roundet).
class TZorFarbverlauf : public plat::CustomControl {
public:
    explicit TZorFarbverlauf(QWidget* Owner = nullptr);

    plat::TColor Color2 = plat::clBlack;
    bool Active = true;
    std::string Caption;
    bool Grafic = false;
    bool Roundet = false;
    bool OwnColors = false;

    void SetColor2(plat::TColor Value);
    void SetCaption(const std::string& Value);
    void SetActive(bool Value);
    void SetGrafic(bool Value);
    void SetRoundet(bool Value);

protected:
    void Paint() override;
};

// --- Font chooser ---------------------------------------------------------------------

// A combo box of the installed font families; scalable outline fonts carry
// a "T" mark.
class TFontComboBox : public QComboBox {
public:
    explicit TFontComboBox(QWidget* Owner = nullptr);
    ~TFontComboBox() override;

    plat::TFont Font;

    // Fills the items with the installed families and selects the first.
    void CreateWnd();
    [[nodiscard]] bool IsTrueTypeFont(int Index) const;
    // Draws item Index into R with the canvas's current brush; a rectangle
    // starting at left 3 (the closed box's field) shows the name alone.
    void DrawItem(plat::Canvas& Canvas, int Index, const plat::TRect& R) const;
};

// --- Tool boxes ------------------------------------------------------------------------

enum TPanelType { ptTopMoveLine, ptTopMoveHeader, ptLeftMoveLine, ptLeftMoveHeader };

// A palette box of the score editor: dragged by its groove or header inside
// its parent (kept within the margins), folded and unfolded by the arrow of
// its header. OnItemMoved fires after every drag or fold.
class TZorMenuToolBox : public plat::CustomControl {
public:
    explicit TZorMenuToolBox(QWidget* Owner = nullptr);

    TPanelType PanelType = ptTopMoveLine;
    plat::TColor BorderColor = 0;
    plat::TColor HeaderColor = 0;
    int ClosedSize = 0;
    int OpendSize = 100;
    int MarginLeftRight = 0;
    int MarginTopBottom = 0;
    std::string Caption;
    TNotifyEvent OnItemMoved;

    [[nodiscard]] bool IsToolOpen() const { return m_open; }
    void OpenTool();
    void CloseTool();

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;

private:
    void moveBy(int x, int y);
    bool m_open = true;
    bool m_dragging = false;
    bool m_toggle = false;
    plat::TPoint m_grab{};
};

// The tool boxes among the panel's children in the order of their tops (or
// of their lefts): a box goes before the first lying further on, so boxes
// at the same place keep the panel's order.
std::vector<TZorMenuToolBox*> MenuToolBoxesInOrder(QWidget& Panel, bool ByLeft);

// Stacks the panel's tool boxes by their tops: visible ones from top 0, Gap
// apart; the panel's height then ends Gap below the last.
void ArrangeMenuToolBoxes(QWidget& Panel, int Gap);

// --- Page layout preview --------------------------------------------------------------

// One staff row of the systems preview.
class TTrackItem {
public:
    std::string Name;
    std::uint8_t StaffType = 0;
    int LineCount = 5;
    bool Bracket = false;   // bar lines join this staff to the next
};

// A guide line of the preview (page mode 4).
struct TPaperLine {
    int Position = 0;
    bool PageRelative = false;
    bool Vertical = false;
    plat::TColor Colour = 0;
};

// The schematic page of the score and page options: the paper with shadow,
// margins, header and footer distances and punch holes (single or as a
// spread), a sketch of staff systems, the staff systems of the print layout
// with clef signs, or the guide lines of a page. Lengths are in the owner's
// page units; Divisor page units make one pixel. A divisor that would
// compute to 0 (a page or control too small) is 1.
class TPrintPaper : public plat::CustomControl {
public:
    explicit TPrintPaper(QWidget* Owner = nullptr);

    static constexpr int MaxLines = 500;

    plat::TColor BorderColor = plat::clBlack;
    std::string SingularLabel = "Instrument";
    std::string PluralLabel = "Instrumente";

    void SetPageOrientation(bool Portrait, bool Refresh);
    void SetLayoutMode(int Mode);
    void SetPageModus(int Mode, bool Refresh);
    void SetInstruments(int Count, bool Refresh);
    void SetPageSize(int Width, int Height, int Divisor);
    void SetAllValues(bool Portrait, int TopMargin, int BottomMargin, int InnerMargin, int OuterMargin,
                      int SpareMargin, int HeaderDistance, int SpareDistance, int FooterDistance, int PageWidth,
                      int PageHeight, int Instruments, int LayoutMode, bool KeepOrientation, bool Refresh);
    void InsertFirstTrack(const std::string& Name, int StaffType, int Lines, bool Bracket, double StaffDistance);
    void InsertNextTrack(const std::string& Name, int StaffType, int Lines, bool Bracket);
    void SetTrack(int Index, const std::string& Name, int StaffType, bool Bracket);
    void ClearLines();
    void AddLine(int Position, bool Vertical, plat::TColor Colour, bool PageRelative);

    [[nodiscard]] int Divisor() const { return m_divisor; }
    [[nodiscard]] int PageWidth() const { return m_width; }
    [[nodiscard]] int PageHeight() const { return m_height; }
    [[nodiscard]] int LineCount() const { return static_cast<int>(m_lines.size()); }
    [[nodiscard]] int TrackCount() const { return m_tracks.Count(); }
    // Draws the preview of a W x H control.
    void PaintOn(plat::Canvas& Canvas, int W, int H) const;

protected:
    void Paint() override;

private:
    void computeDivisor();
    [[nodiscard]] int divisor() const { return m_divisor > 0 ? m_divisor : 1; }
    void drawPage(plat::Canvas& c, int x, int y, int q, bool plain, bool boundLeft, int number) const;
    void drawSketch(plat::Canvas& c, int H) const;
    void drawGuides(plat::Canvas& c) const;
    void drawSystems(plat::Canvas& c) const;

    bool m_portrait = false;
    int m_top = 10, m_bottom = 10, m_inner = 10, m_outer = 10, m_spareMargin = 10;
    int m_header = 100, m_spareDistance = 100, m_footer = 100;
    int m_width = 1000, m_height = 1900;
    int m_pageMode = 3;
    int m_instruments = 1;
    int m_divisor = 1;
    TZorList<TTrackItem> m_tracks;
    double m_staffDistance = 1.0;
    int m_layoutMode = 1;
    std::vector<TPaperLine> m_lines;
    bool m_keepOrientation = false;
};
