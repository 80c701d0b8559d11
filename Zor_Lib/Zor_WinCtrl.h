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

#include <string>
#include <vector>

#include <QComboBox>
#include <QListWidget>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"
#include "platform/plat_Message.h"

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

// Stacks the panel's tool boxes by their tops: visible ones from top 0, Gap
// apart; the panel's height then ends Gap below the last.
void ArrangeMenuToolBoxes(QWidget& Panel, int Gap);
