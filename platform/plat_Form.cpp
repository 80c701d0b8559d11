/*
 * Runs dialogs modally, routes their keys to buttons and hooks, and places them on the screen.
 * ShowModal blocks in a nested event loop until a modal result or the close box ends it;
 * SetModalResult only queues applyModalResult, which asks FormCloseQuery before it calls done().
 * Keys are caught by a filter on the application object and reach handleKey before the focused
 * control sees them. Timers and numbered messages arrive as Qt events and are handed to virtual
 * hooks.
 */
#include "platform/plat_Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "platform/plat_Buttons.h"

namespace plat {

namespace {
// QPointer turns null when the window is destroyed, so place() then falls back to the screen.
QPointer<QWidget> g_mainWindow;

// Buttons of the form (not of nested forms) in creation order.
QList<Button*> formButtons(QWidget* form)
{
    QList<Button*> out;
    // The search is recursive and also finds the buttons of child dialogs; their window() differs
    // from this form.
    const auto all = form->findChildren<QPushButton*>();
    for (QPushButton* p : all)
        if (auto* b = dynamic_cast<Button*>(p); b && b->window() == form)
            out.push_back(b);
    return out;
}
} // namespace

void setMainWindow(QWidget* w) { g_mainWindow = w; }
QWidget* mainWindow() { return g_mainWindow.data(); }

QRect keptOnScreen(const QRect& r)
{
    QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return r;
    const QRect area = screen->availableGeometry();
    QRect out = r;
    if (out.right() > area.right())
        out.moveRight(area.right());
    if (out.bottom() > area.bottom())
        out.moveBottom(area.bottom());
    // Left and top are corrected last so that they win: on an area from 0 to 1919, a 2200 wide
    // rectangle reaching past the right edge is first moved to left -280, then back to 0.
    if (out.left() < area.left())
        out.moveLeft(area.left());
    if (out.top() < area.top())
        out.moveTop(area.top());
    return out;
}

Form::Form(QWidget* owner) : QDialog(owner), m_timers(this)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    SetColor(clFormColor);
    // The filter sees the events of the whole application, so eventFilter must pick out those of
    // this form.
    qApp->installEventFilter(this);
}

Form::~Form()
{
    m_timers.killAll();
}

int Form::ShowModal()
{
    m_modalResult = mrNone;
    m_closePending = false;
    m_inModal = true;
    exec();
    m_inModal = false;
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    return m_modalResult;
}

bool Form::EndModalByKey(char32_t& ch, int enterResult, int escapeResult)
{
    if (ch != 13 && ch != 27)
        return false;
    SetModalResult(ch == 13 ? enterResult : escapeResult);
    ch = 0;
    return true;
}

void Form::SetModalResult(int value)
{
    // Stored even while a close is pending: mrOk followed by mrNo in one handler queues a single
    // call, which works with 7.
    m_modalResult = value;
    if (value == mrNone || !m_inModal || m_closePending)
        return;
    // Close after the handler that set the result has returned; it may still
    // take the result back.
    m_closePending = true;
    QTimer::singleShot(0, this, [this] { applyModalResult(); });
}

void Form::applyModalResult()
{
    // Cleared before the query, so that after a refusal a new result can queue a close again.
    m_closePending = false;
    if (!m_inModal || m_modalResult == mrNone)
        return;
    if (!FormCloseQuery()) {
        m_modalResult = mrNone;
        return;
    }
    done(m_modalResult);
}

void Form::Close()
{
    if (m_inModal) {
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        SetModalResult(m_modalResult);
    } else {
        close();
    }
}

void Form::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

std::string Form::Caption() const { return windowTitle().toStdString(); }

void Form::SetColor(TColor c)
{
    m_color = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(c));
    setPalette(pal);
}

bool Form::event(QEvent* e)
{
    if (e->type() == MessageEvent::eventType()) {
        auto* me = static_cast<MessageEvent*>(e);
        windowMessage(me->msg);
        return true;
    }
    return QDialog::event(e);
}

void Form::timerEvent(QTimerEvent* e)
{
    // Program ids must not be negative: idOf gives -1 for foreign timers, and those go to the base
    // class.
    const int id = m_timers.idOf(e);
    if (id >= 0)
        onWindowTimer(id);
    else
        QDialog::timerEvent(e);
}

bool Form::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // isAncestorOf holds only within one window, so keys typed in a nested dialog are left alone
    // here.
    if (w != this && !isAncestorOf(w))
        return false;
    // A key travels from the focus widget up to the form; take it once, at
    // its first receiver.
    QWidget* focus = QApplication::focusWidget();
    const bool focusHere = focus && (focus == this || isAncestorOf(focus));
    // When a child has the focus, the same key arriving at the form is skipped; with no focus
    // inside, the form itself is the receiver.
    if (w != focus && !(w == this && !focusHere))
        return false;
    return handleKey(static_cast<QKeyEvent*>(e));
}

bool Form::handleKey(QKeyEvent* e)
{
    if (KeyPreview) {
        int key = e->key();
        FormKeyDown(key, e->modifiers());
        if (key == 0)
            return true;
    }
    // Read afresh from the event: the hook can swallow the key with 0, but any other change it
    // makes has no effect.
    const int key = e->key();
    const auto buttons = formButtons(this);
    if (key == Qt::Key_Escape) {
        for (Button* b : buttons)
            if (b->Cancel && b->isVisible() && b->isEnabled()) {
                b->Click();
                return true;
            }
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        auto* focused = dynamic_cast<Button*>(QApplication::focusWidget());
        if (focused && focused->window() == this && focused->isEnabled()) {
            focused->Click();
            return true;
        }
        for (Button* b : buttons)
            if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                b->Click();
                return true;
            }
    }
    // Reached only when no button took the key, so a form with a visible, enabled cancel button
    // never gets 27 here.
    if (KeyPreview) {
        char32_t ch = 0;
        if (key == Qt::Key_Escape)
            ch = 27;
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ch = 13;
        else if (!e->text().isEmpty())
            ch = e->text().toUcs4().value(0);
        if (ch != 0) {
            FormKeyPress(ch);
            if (ch == 0)
                return true;
        }
    }
    return false;
}

void Form::keyPressEvent(QKeyEvent* e)
{
    // Escape and Enter do what the buttons say, not what QDialog would.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Form::closeEvent(QCloseEvent* e)
{
    if (m_inModal && m_modalResult == mrNone) {
        // Set before the query so that FormCloseQuery can read the reason; a refusal restores
        // mrNone.
        m_modalResult = mrCancel;
        if (!FormCloseQuery()) {
            m_modalResult = mrNone;
            e->ignore();
            return;
        }
    }
    QDialog::closeEvent(e);
}

void Form::showEvent(QShowEvent* e)
{
    place();
    QDialog::showEvent(e);
}

void Form::place()
{
    QRect r = frameGeometry();
    QWidget* anchor = nullptr;
    switch (Position) {
    case FormPosition::Designed:
        break;
    case FormPosition::MainFormCenter:
        anchor = mainWindow();
        break;
    case FormPosition::OwnerFormCenter:
        anchor = parentWidget() ? parentWidget()->window() : nullptr;
        break;
    case FormPosition::ScreenCenter:
        break;
    }
    if (Position != FormPosition::Designed) {
        QRect around;
        // A missing or hidden anchor falls back to the primary screen; with no screen either,
        // around stays invalid and r keeps its place.
        if (anchor && anchor->isVisible())
            around = anchor->frameGeometry();
        else if (QScreen* s = QGuiApplication::primaryScreen())
            around = s->availableGeometry();
        if (around.isValid())
            r.moveCenter(around.center());
    }
    r = keptOnScreen(r);
    move(r.topLeft());
}

} // namespace plat
