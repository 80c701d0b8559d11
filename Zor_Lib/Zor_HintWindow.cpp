/*
 * Shows controls' hints in the program's own window by filtering the events of the whole
 * application. A tool-tip event leads to show(), which makes or reuses one window, has it measure
 * the text, places it near the pointer and starts the timer; input, leaving or the timer leads to
 * hide(). The host lives in one static pointer that installing and querying share. It is a child
 * of the application object, so a class can be installed only once that object exists.
 */
#include "Zor_Lib/Zor_HintWindow.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include "Zor_Lib/u_global.h"

namespace zorhint {

// Distance of the hint below the pointer, margin round the text and the
// time a hint stays, in pixels and milliseconds.
constexpr int PointerGap = 20, Margin = 3, ShowMs = 10000;

// Takes the controls' hint events over for the installed class.
class THintHost : public QObject {
public:
    // A child of the application: it goes with it.
    explicit THintHost(THintWindowClass windowClass) : QObject(qApp), m_class(std::move(windowClass))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { hide(); });
    }
    // The window's parent is the hinted control's window, not the host, so it must be deleted
    // here. If that parent has already taken it along, the pointer is null and the delete does
    // nothing.
    ~THintHost() override { delete m_window.data(); }

    TMyHintWindow* window() const { return m_window.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget)
                return false;
            const QString text = widget->toolTip();
            // Without a text the event goes on to the control, which may still handle it itself.
            if (text.isEmpty()) {
                hide();
                return false;
            }
            show(*widget, static_cast<QHelpEvent*>(e)->globalPos(), text.toStdString());
            m_hinted = widget;
            // True ends the event here; otherwise the toolkit would show its own tip as well.
            return true;
        }
        case QEvent::ToolTipChange:
            // The shown hint is no longer the control's.
            if (watched == m_hinted.data())
                hide();
            return false;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            if (watched != m_window.data())
                hide();
            return false;
        default: return false;
        }
    }

private:
    void show(QWidget& widget, const QPoint& at, const std::string& text)
    {
        // The window belongs to the hinted control's window, so that it
        // goes before the application does.
        QWidget* owner = widget.window();
        // Deleting clears the QPointer, so the next test makes a new window for the new owner.
        if (m_window && m_window->parentWidget() != owner)
            delete m_window.data();
        if (!m_window) {
            std::unique_ptr<TMyHintWindow> made = m_class();
            if (!made)
                return;
            // The flags are passed along because the one-argument setParent would reset them and
            // embed the hint in the owner as an ordinary child.
            made->setParent(owner, made->windowFlags());
            m_window = made.release();
        }
        const QScreen* screen = QGuiApplication::screenAt(at);
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        QRect r = m_window->CalcHintRect(area.width() / 2, text);
        r.moveTo(at.x(), at.y() + PointerGap);
        // Kept on the screen.
        if (r.right() > area.right())
            r.moveRight(area.right());
        // Flipped above the pointer rather than pushed up, which could cover it. With the area's
        // bottom at 1079, the pointer at 1070 and a height of 30, the hint would end at 1119, so
        // its bottom goes to 1068.
        if (r.bottom() > area.bottom())
            r.moveBottom(at.y() - 2);
        // Left and top come last, so a hint larger than the screen loses its end and not its
        // beginning.
        r.moveLeft(std::max(r.left(), area.left()));
        r.moveTop(std::max(r.top(), area.top()));
        m_window->ActivateHint(r, text);
        // Starting a running timer restarts it, so each hint gets the full time.
        m_timer.start(ShowMs);
    }
    void hide()
    {
        m_timer.stop();
        if (m_window)
            m_window->ReleaseHandle();
    }

    THintWindowClass m_class;
    QPointer<TMyHintWindow> m_window;
    QPointer<QWidget> m_hinted;   // the control whose hint is shown
    QTimer m_timer;
};

QPointer<THintHost>& host()
{
    static QPointer<THintHost> installed;
    return installed;
}

} // namespace zorhint

TMyHintWindow::TMyHintWindow(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(zorhint::Margin);
    setWordWrap(true);
    if (MainSettings) {
        std::uint8_t charset = 1;
        SetFontCharsetForLanguage(charset, *MainSettings);
        m_charset = charset;
    }
}

QRect TMyHintWindow::CalcHintRect(int maxWidth, const std::string& text) const
{
    const QFontMetrics m(font());
    // The great height leaves the width as the only limit. Margin and frame are added afterwards,
    // so the result can exceed maxWidth by that much.
    const QRect box = m.boundingRect(QRect(0, 0, std::max(maxWidth, 1), 100000), Qt::TextWordWrap,
                                     QString::fromStdString(text));
    const int extra = 2 * (zorhint::Margin + frameWidth());
    return {0, 0, box.width() + extra, box.height() + extra};
}

void TMyHintWindow::ActivateHint(const QRect& rect, const std::string& text)
{
    setText(QString::fromStdString(text));
    setGeometry(rect);
    show();
}

void TMyHintWindow::ReleaseHandle() { hide(); }

void SetHintWindowClass(THintWindowClass windowClass)
{
    auto& installed = zorhint::host();
    // Hints off: the window of the old class goes with its host.
    if (installed) {
        qApp->removeEventFilter(installed.data());
        delete installed.data();
    }
    if (!windowClass || !qApp)
        return;
    installed = new zorhint::THintHost(std::move(windowClass));
    qApp->installEventFilter(installed.data());
}

TMyHintWindow* ApplicationHintWindow()
{
    const auto& installed = zorhint::host();
    return installed ? installed->window() : nullptr;
}
