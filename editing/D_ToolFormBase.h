#pragma once
// TToolFormBaseDlg: the base of the program's small floating tool windows.
// It draws its own frame and caption band instead of a system caption, is
// dragged by a press anywhere on it, and offers a close box in the band that
// either fires OnCloseToolDlg (close mode true, after creation) or ends a
// modal run with OK (close mode false). Descendants put their tool boxes on
// LeftPanel.

#include <functional>

#include <QPoint>
#include <QPointer>

#include "platform/plat_Form.h"

class QWidget;

class TToolFormBaseDlg : public plat::Form {
public:
    using TNotifyEvent = std::function<void(QObject*)>;
    // A descendant's tool button: sender, tool number, button number.
    using TBttnMessage = std::function<void(QObject*, int, int)>;

    explicit TToolFormBaseDlg(QWidget* Owner = nullptr);
    ~TToolFormBaseDlg() override;

    QWidget* LeftPanel;

    TNotifyEvent OnCloseToolDlg;
    TNotifyEvent OnDeleteFocus;
    TBttnMessage OnBttnMessage;

    // Whether a press starts a drag (true after creation).
    bool Draggable = true;
    // True: the close box fires OnCloseToolDlg; false: it sets the modal
    // result OK.
    bool CloseMode = true;
    // The caption band's colour.
    plat::TColor BandColor = 6247578; // $5F549A

    [[nodiscard]] bool Dragging() const { return m_dragging; }
    [[nodiscard]] bool ClosePressed() const { return m_closePressed; }

    // Re-stacks the tool boxes on LeftPanel and fits the form's height to
    // them (descendants attach it to their boxes' item-moved event).
    void MenuMoved(QObject* Sender);

protected:
    void FormCreate();
    void FormActivate();
    void FormPaint();
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    [[nodiscard]] bool onCloseBox(const QPoint& p) const;

    bool m_dragging = false;
    bool m_closePressed = false;
    QPoint m_anchor;
    QPoint m_lastScreen;
};

// A tool window behind one of the song window's interfaces (TToolWindow and
// its descendants): it places, shows and hit-tests the window, and freeing
// it hands the window to the event loop for deletion, so the song window may
// free it from the window's own close box. The window fires closed from its
// close box.
template <class Interface, class Window>
class TToolWindowHolder : public Interface {
public:
    TToolWindowHolder(QWidget* owner, std::function<void()> closed) : m_window(new Window(owner))
    {
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_window->OnCloseToolDlg = [closed = std::move(closed)](QObject*) {
            if (closed)
                closed();
        };
    }
    ~TToolWindowHolder() override { release(); }
    TToolWindowHolder(const TToolWindowHolder&) = delete;
    TToolWindowHolder& operator=(const TToolWindowHolder&) = delete;

    int Left() const override { return m_window ? m_window->x() : 0; }
    int Top() const override { return m_window ? m_window->y() : 0; }
    void MoveTo(int left, int top) override
    {
        if (m_window)
            m_window->move(left, top);
    }
    void ShowWindow() override
    {
        if (m_window)
            m_window->show();
    }
    // The window's bounds without their bottom edge.
    bool ContainsScreenPoint(int x, int y) const override
    {
        return m_window && m_window->isVisible() && m_window->frameGeometry().adjusted(0, 0, 0, -1).contains(x, y);
    }

protected:
    [[nodiscard]] Window* window() const { return m_window; }
    void release()
    {
        if (m_window) {
            m_window->hide();
            m_window->deleteLater();
            m_window = nullptr;
        }
    }

private:
    QPointer<Window> m_window;
};
