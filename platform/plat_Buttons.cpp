/*
 * Push and tool-bar buttons on two bases: Button lets QPushButton handle input and adds the modal
 * result and owner drawing, while SpeedButton keeps its own press state on CustomControl. A Button
 * click arrives through Qt's clicked signal or straight from Click(), and both run the same steps.
 * SpeedButton turns press, move and release into a TButtonState, and speed buttons with one parent
 * and group index settle among themselves which is down.
 */
#include "platform/plat_Buttons.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/plat_PainterCanvas.h"
#include "platform/plat_Form.h"

namespace plat {

Button::Button(QWidget* parent) : QPushButton(parent)
{
    // With auto-default on, Qt makes a dialog's focused button the default one; off, the default
    // is whatever SetDefault chose.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_clicking)
            Click();
    });
}

void Button::SetCaption(const std::string& text) { setText(QString::fromStdString(text)); }

std::string Button::Caption() const { return text().toStdString(); }

void Button::Click()
{
    // While this is set, a clicked signal raised from inside the handler does not run Click() a
    // second time.
    m_clicking = true;
    // The result is stored before OnClick runs, so the handler can read it or replace it. Zero
    // leaves the form's result alone.
    if (ModalResult != 0)
        if (auto* f = dynamic_cast<Form*>(window()))
            f->SetModalResult(ModalResult);
    if (OnClick)
        OnClick(this);
    m_clicking = false;
}

void Button::paintEvent(QPaintEvent* e)
{
    if (!OwnerDrawn()) {
        QPushButton::paintEvent(e);
        return;
    }
    // At least 1 by 1, because a QImage without pixels cannot be painted on.
    QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    img.fill(palette().color(QPalette::Window));
    {
        PainterCanvas canvas(&img, 96, true);
        // The bits add up: a pressed button with the focus passes 1 | 16 = 17.
        unsigned state = 0;
        if (isDown())
            state |= odsSelected;
        if (!isEnabled())
            state |= odsDisabled;
        if (hasFocus())
            state |= odsFocus;
        if (isDefault())
            state |= odsDefault;
        DrawButton(canvas, TRect{0, 0, width(), height()}, state);
    }
    QPainter p(this);
    p.drawImage(0, 0, img);
}

void Button::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    MouseEnter();
}

void Button::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    MouseLeave();
}

void Button::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class emits clicked from here, so OnClick has already run when MouseReleased() is
    // called.
    QPushButton::mouseReleaseEvent(e);
    MouseReleased();
}

void Button::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click is a second press.
    mousePressEvent(e);
}

void Button::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange)
        update();
}

BitBtn::BitBtn(QWidget* parent) : Button(parent) {}

void BitBtn::SetGlyph(const Bitmap& img)
{
    m_glyph = img;
    update();
}

SpeedButton::SpeedButton(QWidget* parent) : CustomControl(parent)
{
    resize(23, 22);
}

void SpeedButton::SetGroupIndex(int v)
{
    m_groupIndex = v;
    if (m_groupIndex == 0 && m_down)
        m_down = false;
    // A button that joins a group while down lets the group's other down button up.
    updateExclusive();
}

void SpeedButton::SetAllowAllUp(bool v)
{
    m_allowAllUp = v;
    updateExclusive();
}

void SpeedButton::SetDown(bool v)
{
    if (m_groupIndex == 0)
        v = false;
    if (v == m_down)
        return;
    // Without AllowAllUp a down button cannot be raised through here. It comes up when another of
    // its group goes down, because updateExclusive() writes that button's fields directly.
    if (m_down && !m_allowAllUp)
        return;
    // m_down must be set before updateExclusive(), which releases the others only when this button
    // is down.
    m_down = v;
    m_state = v ? TButtonState::bsExclusive : TButtonState::bsUp;
    Invalidate();
    if (v)
        updateExclusive();
}

void SpeedButton::updateExclusive()
{
    if (m_groupIndex == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : siblings) {
        auto* b = dynamic_cast<SpeedButton*>(w);
        if (!b || b == this || b->m_groupIndex != m_groupIndex)
            continue;
        if (m_down && b->m_down) {
            b->m_down = false;
            b->m_state = TButtonState::bsUp;
            b->Invalidate();
        }
        // AllowAllUp belongs to the group: the last button to run this hands its value to the
        // rest, whether or not it is down.
        b->m_allowAllUp = m_allowAllUp;
    }
}

void SpeedButton::SetFlat(bool v)
{
    m_flat = v;
    Invalidate();
}

void SpeedButton::SetCaption(const std::string& text)
{
    m_caption = text;
    Invalidate();
}

void SpeedButton::SetGlyph(const Bitmap& img)
{
    m_glyph = img;
    Invalidate();
}

void SpeedButton::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int, int)
{
    if (b != Qt::LeftButton || !isEnabled())
        return;
    if (!m_down) {
        m_state = TButtonState::bsDown;
        Invalidate();
    }
    // Set for a button that is already down too, so that its release can toggle it.
    m_dragging = true;
}

void SpeedButton::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // Right and bottom edges are outside: at 23 by 22, x runs from 0 to 22 and y from 0 to 21.
    const bool inside = x >= 0 && y >= 0 && x < width() && y < height();
    if (m_groupIndex == 0) {
        m_state = TButtonState::bsUp;
        Invalidate();
    } else if (inside) {
        // SetDown() may refuse: without AllowAllUp, a second click on a down button leaves it down
        // and bsExclusive.
        SetDown(!m_down);
        Invalidate();
    } else {
        m_state = m_down ? TButtonState::bsExclusive : TButtonState::bsUp;
        Invalidate();
    }
    // The click itself comes from CustomControl after this returns.
}

void SpeedButton::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!m_dragging)
        return;
    // While held, the face shows whether letting go here would click: pressed
    // over the button, up beside it; a button that is down stays down.
    const bool inside = x >= 0 && y >= 0 && x < width() && y < height();
    const TButtonState s = m_down ? TButtonState::bsExclusive : (inside ? TButtonState::bsDown : TButtonState::bsUp);
    if (s != m_state) {
        m_state = s;
        Invalidate();
    }
}

void SpeedButton::Click()
{
    // Runs after MouseUp(), so a handler that reads Down() sees the toggled value.
    if (isEnabled())
        CustomControl::Click();
}

} // namespace plat
