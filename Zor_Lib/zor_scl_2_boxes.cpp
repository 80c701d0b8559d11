// TQx_CheckBox, TQx_RadioBttn and TQx_ComboBox.
#include "Zor_Lib/zor_scl_2.h"

#include "Zor_Lib/Zor_tool.h"

#include <QAction>
#include <QMenu>

namespace {

// The right and bottom edges are exclusive: at a width of 20, x counts as inside from 0 to 19.
bool insideClient(const QWidget* w, int x, int y) { return x >= 0 && x < w->width() && y >= 0 && y < w->height(); }

// Caption at a baseline, transparent, with the focus rectangle around it.
void drawBoxCaption(TQx_BasicControl* ctl, plat::Canvas& c, int x, int y, bool focused)
{
    c.SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(x, y, ctl->Caption);
    if (focused) {
        // y is the baseline, so the text height is subtracted to find the top. With x 18, y 13 and
        // a text of 40 by 13, the rectangle runs from (17, 0) to (60, 15).
        const plat::TSize ext = c.TextExtent(c.Font, ctl->Caption);
        DrawDottedFocusRect(c, ctl->TextColor, x - 1, y - ext.cy, x + ext.cx + 2, y + 2);
    }
}

// Clears the caption side in the parent's colour and sets pen, brush and
// font for the box of a check box or radio button in the control's state
// (white box, hot frame under the mouse, parent's colour while pressed; a
// disabled control forgets a press).
void prepareBoxPaint(TQx_BasicControl* ctl, plat::Canvas& c)
{
    const plat::TColor parent = ctl->ParentBrushColor();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = parent;
    c.FillRect({16, 0, ctl->width(), ctl->height()});
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Font.Color = ctl->TextColor;
    if (ctl->isEnabled()) {
        c.Brush.Color = plat::clWhite;
        if (ctl->MouseInside) {
            c.Pen.Color = ctl->HotColor;
            // The pressed fill needs the pointer inside as well, so dragging out of the control
            // turns the box white again.
            if (ctl->Pressed)
                c.Brush.Color = parent;
        } else {
            c.Pen.Color = ctl->FrameColor;
        }
    } else {
        // Both MouseUp handlers act on Pressed, so clearing it stops a control that was disabled
        // during a press from being switched by the release. The brush still holds the parent's
        // colour from the fill above, which is why a disabled box is not white.
        ctl->Pressed = false;
        c.Font.Color = ctl->DisabledColor;
        c.Pen.Color = ctl->DisabledColor;
    }
}

} // namespace

// --- TQx_CheckBox -----------------------------------------------------------

TQx_CheckBox::TQx_CheckBox(QWidget* Owner) : TQx_BasicControl(Owner) {}

// Setting the state from code only repaints; OnChange is raised from MouseUp.
void TQx_CheckBox::SetChecked(bool Value)
{
    if (Value == Checked)
        return;
    Checked = Value;
    Invalidate();
}

void TQx_CheckBox::SetCross(bool Value)
{
    if (Value == Cross)
        return;
    Cross = Value;
    Invalidate();
}

void TQx_CheckBox::SetTransparent(bool Value)
{
    if (Value == Transparent)
        return;
    Transparent = Value;
    Invalidate();
}

void TQx_CheckBox::Paint()
{
    const int W = width();
    plat::Canvas& c = paintCanvas();
    prepareBoxPaint(this, c);
    // Kept because the tick below switches the pen to silver for one stroke and then needs the
    // frame colour back.
    const plat::TColor framePen = c.Pen.Color;
    int a = 0, b = 2, tx = 18;
    // The box is 13 pixels wide and sits flush with the right edge: at a width of 100 it starts at
    // 87, and the caption moves to the left side.
    if (Alignment == taRightJustify) {
        a = W - 13;
        tx = 2;
    }
    c.Rectangle(a, b, a + 13, b + 13);
    if (Checked) {
        // Three parallel strokes for each diagonal make the cross thicker than the one-pixel pen
        // allows.
        if (Cross) {
            LineBetween(c, a + 3, b + 2, a + 11, b + 10);
            LineBetween(c, a + 3, b + 3, a + 10, b + 10);
            LineBetween(c, a + 2, b + 3, a + 10, b + 11);
            LineBetween(c, a + 2, b + 9, a + 10, b + 1);
            LineBetween(c, a + 3, b + 9, a + 10, b + 2);
            LineBetween(c, a + 3, b + 10, a + 11, b + 2);
        } else {
            // The short arm of the tick comes first, then the long one. The silver stroke and the
            // silver pixel soften the edge, and the pixel has to come last because the strokes
            // before it would paint over it.
            LineBetween(c, a + 2, b + 7, a + 6, b + 11);
            LineBetween(c, a + 2, b + 6, a + 7, b + 11);
            LineBetween(c, a + 3, b + 6, a + 7, b + 10);
            c.Pen.Color = plat::clSilver;
            LineBetween(c, a + 7, b + 10, a + 10, b + 3);
            c.Pen.Color = framePen;
            LineBetween(c, a + 6, b + 11, a + 11, b + 1);
            LineBetween(c, a + 6, b + 8, a + 10, b + 1);
            c.SetPixel(a + 9, b + 2, plat::clSilver);
        }
    }
    drawBoxCaption(this, c, tx, 13, hasFocus());
}

void TQx_CheckBox::KeyUp(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Space) {
        Checked = !Checked;
        Invalidate();
    }
}

void TQx_CheckBox::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    if (Pressed) {
        Pressed = false;
        // Letting go outside the box cancels the click.
        if (insideClient(this, x, y))
            Checked = !Checked;
        Invalidate();
    }
    // This is not tied to a flip: a release that left Checked as it was also gets here, so a
    // handler should read Checked.
    if (OnChange)
        OnChange(this);
}

// --- TQx_RadioBttn ----------------------------------------------------------

TQx_RadioBttn::TQx_RadioBttn(QWidget* Owner) : TQx_BasicControl(Owner) {}

void TQx_RadioBttn::SetChecked(bool Value)
{
    if (Value == Checked)
        return;
    // The other checked buttons of the group are cleared before this one is set. The group is the
    // direct children of the same parent with the same GroupIndex, so groups 1 and 2 can share a
    // parent. The nested call passes false and skips this block, which ends the recursion. Without
    // a parent there is nothing to clear.
    if (Value && parentWidget()) {
        const auto siblings = parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* w : siblings)
            if (auto* r = dynamic_cast<TQx_RadioBttn*>(w); r && r != this && r->GroupIndex == GroupIndex && r->Checked)
                r->SetChecked(false);
    }
    Checked = Value;
    Invalidate();
}

void TQx_RadioBttn::SetTransparent(bool Value)
{
    if (Value == Transparent)
        return;
    Transparent = Value;
    Invalidate();
}

void TQx_RadioBttn::Paint()
{
    const int W = width();
    plat::Canvas& c = paintCanvas();
    prepareBoxPaint(this, c);
    int a = 0, tx = 18;
    const int b = 2;
    if (Alignment == taRightJustify) {
        a = W - 13;
        tx = 2;
    }
    c.Ellipse(a, b, a + 13, b + 13);
    // Line ends as offsets from the top left of the 13 by 13 box. They retrace the ring over the
    // ellipse, so its outline follows these fixed points.
    static const int sharp[][4] = {{0, 3, 3, 0},   {0, 4, 4, 0},   {4, 0, 8, 0},   {9, 0, 12, 3},
                                   {8, 0, 12, 4},  {12, 4, 12, 8}, {12, 9, 9, 12}, {12, 8, 8, 12},
                                   {8, 12, 4, 12}, {3, 12, 0, 9},  {4, 12, 0, 8},  {0, 8, 0, 4}};
    for (const auto& l : sharp)
        LineBetween(c, a + l[0], b + l[1], a + l[2], b + l[3]);
    // Silver pixels beside the joints of the ring soften its steps. They are set after the lines,
    // which would otherwise cover some of them.
    static const int soft[][2] = {{0, 3}, {1, 4},  {3, 0},  {4, 1},  {9, 0},  {8, 1},  {12, 3}, {11, 4},
                                  {12, 9}, {11, 8}, {9, 12}, {8, 11}, {3, 12}, {4, 11}, {0, 9},  {1, 8}};
    for (const auto& p : soft)
        c.SetPixel(a + p[0], b + p[1], plat::clSilver);
    if (Checked) {
        // With brush and pen in one colour the rectangles come out solid. Sizes of 7 by 3, 5 by 5
        // and 3 by 7, all centred in the box, overlap into a round dot.
        c.Brush.Color = c.Pen.Color;
        c.Rectangle(a + 3, b + 5, a + 10, b + 8);
        c.Rectangle(a + 4, b + 4, a + 9, b + 9);
        c.Rectangle(a + 5, b + 3, a + 8, b + 10);
        static const int dot[][2] = {{4, 3}, {3, 4}, {8, 3}, {9, 4}, {4, 9}, {3, 8}, {8, 9}, {9, 8}};
        for (const auto& p : dot)
            c.SetPixel(a + p[0], b + p[1], plat::clSilver);
    }
    drawBoxCaption(this, c, tx, 13, hasFocus());
}

void TQx_RadioBttn::KeyUp(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Space) {
        // Space can only check the button. Unchecking is left to SetChecked, which clears the
        // others when another button of the group is chosen.
        if (!Checked)
            SetChecked(true);
        Invalidate();
    }
}

void TQx_RadioBttn::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    // A release without a press held by this control does nothing, OnChange included.
    if (!Pressed)
        return;
    Pressed = false;
    // Clicking a button that is already checked keeps it checked. SetChecked also clears the rest
    // of the group, so the whole group is settled before OnChange runs.
    if (!Checked && insideClient(this, x, y))
        SetChecked(true);
    Invalidate();
    if (OnChange)
        OnChange(this);
}

// --- TQx_ComboBox -----------------------------------------------------------

TQx_ComboBox::TQx_ComboBox(QWidget* Owner) : TQx_BasicControl(Owner), m_menu(new QMenu(this)) {}

TQx_ComboBox::~TQx_ComboBox() = default;   // the menu is a child widget

// The menu needs no update here because MouseDown rebuilds it from Items. ItemIndex keeps its
// value and is tested against the new list when painting.
void TQx_ComboBox::SetItems(const std::vector<std::string>& Value) { Items = Value; }

// Any value is accepted. Paint ignores an index outside Items, so -1 leaves the last Caption
// showing.
void TQx_ComboBox::SetItemIndex(int Value)
{
    ItemIndex = Value;
    Invalidate();
}

void TQx_ComboBox::SetFlatButton(bool Value)
{
    if (Value == FlatButton)
        return;
    FlatButton = Value;
    Invalidate();
}

void TQx_ComboBox::SetParentColor(bool Value)
{
    if (Value == ParentColor)
        return;
    ParentColor = Value;
    Invalidate();
}

void TQx_ComboBox::ItemClick(int MenuIndex)
{
    // The list may have been replaced while the menu was open, so the index stored in the menu
    // entry is checked again.
    if (MenuIndex < 0 || MenuIndex >= static_cast<int>(Items.size()))
        return;
    SetItemIndex(MenuIndex);
    if (OnChange)
        OnChange(this);
}

void TQx_ComboBox::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TQx_BasicControl::MouseDown(b, m, x, y);
    if (b != Qt::LeftButton || !isEnabled())
        return;
    // The hot look is dropped because the pointer moves on to the popup. This happens for an empty
    // list too, which opens no menu.
    MouseInside = false;
    Invalidate();
    if (Items.empty())
        return;
    // Entries from the previous opening must go first, or the list would grow with each press.
    m_menu->clear();
    for (std::size_t i = 0; i < Items.size(); ++i) {
        QAction* a = m_menu->addAction(QString::fromStdString(Items[i]));
        a->setCheckable(true);
        a->setChecked(static_cast<int>(i) == ItemIndex);
        // Each entry captures its own copy of the index, so the handler does not depend on the
        // loop variable.
        const int index = static_cast<int>(i);
        connect(a, &QAction::triggered, this, [this, index] { ItemClick(index); });
    }
    // popup() returns at once; the choice arrives later through ItemClick. The menu opens at the
    // lower left corner of the control.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void TQx_ComboBox::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (Pressed) {
        Pressed = false;
        MouseInside = false;
        Invalidate();
    }
    if (OnChange)
        OnChange(this);
}

void TQx_ComboBox::KeyUp(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Space)
        Invalidate();
}

void TQx_ComboBox::Paint()
{
    const int W = width();
    const int H = height();
    plat::Canvas& c = paintCanvas();
    const plat::TColor parent = ParentBrushColor();
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    if (isEnabled()) {
        c.Brush.Color = ParentColor ? parent : plat::clWhite;
        c.Font.Color = TextColor;
        c.Pen.Color = MouseInside ? HotColor : FrameColor;
    } else {
        c.Brush.Color = parent;
        c.Font.Color = DisabledColor;
        c.Pen.Color = DisabledColor;
    }
    c.Rectangle(0, 0, W, H);
    // Left edge of the 17 pixel drop button, one pixel inside the frame. At a width of 120 and
    // right-justified it is 102, and the button ends at 119.
    const int x0 = Alignment == taRightJustify ? W - 18 : 1;
    if (FlatButton) {
        c.Brush.Color = parent;
        if (Alignment == taRightJustify)
            c.FillRect({x0, 2, x0 + 16, H - 2});
        else
            c.FillRect({x0 + 1, 2, x0 + 17, H - 2});
    } else {
        DrawFlatButton(c, x0, 1, 17, H - 2, "", MouseInside, false, false, isEnabled());
    }
    // The pen is set again because the arrow has its own colours: black instead of the frame
    // colour when enabled and not hot.
    c.Pen.Color = MouseInside ? HotColor : (isEnabled() ? plat::clBlack : DisabledColor);
    const int e = H / 2;
    // Three lines, each one pixel shorter at both ends, and a final pixel form a downward arrow
    // centred on x0 + 8.
    LineBetween(c, x0 + 5, e - 1, x0 + 12, e - 1);
    LineBetween(c, x0 + 6, e, x0 + 11, e);
    LineBetween(c, x0 + 7, e + 1, x0 + 10, e + 1);
    c.SetPixel(x0 + 8, e + 2, c.Pen.Color);
    // The caption follows the selected item at paint time, so changes to Items or ItemIndex need
    // no separate caption update.
    if (ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()))
        SetCaption(Items[static_cast<std::size_t>(ItemIndex)]);
    // The 22 pixels cover the button and the margins. At a width of 120 the text gets 98: from 4
    // it ends by 102, where the right-hand button starts; from 20 it ends by 118.
    const std::string fitted = FitTextToWidth(c, Caption, W - 22);
    const int tx = Alignment == taRightJustify ? 4 : 20;
    const int ty = H / 2 + 5;
    c.SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(tx, ty, fitted);
    if (hasFocus()) {
        // The shortened text is measured, not Caption, so the rectangle fits what is actually
        // drawn.
        const plat::TSize ext = c.TextExtent(c.Font, fitted);
        DrawDottedFocusRect(c, TextColor, tx - 1, ty - ext.cy, tx + ext.cx + 2, ty + 2);
    }
}
