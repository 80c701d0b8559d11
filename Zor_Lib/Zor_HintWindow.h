#pragma once
// TMyHintWindow: the program's hint window, the small window in the hint
// colour that shows a control's hint (tool tip) next to the pointer and the
// value hints of the editors. Its font takes the character set of the
// language when it is made.
//
// The application's hint window class: once installed, every control's
// hint shows in a window of that class (made on the first hint, kept for
// the next ones) instead of the toolkit's own tool tip. Installing drops
// the window shown so far (hints off), sets the class and lets the next
// hint make its window anew (hints on). User-interface thread only.

#include <functional>
#include <memory>
#include <string>

#include <QLabel>
#include <QRect>

class TMyHintWindow : public QLabel {
public:
    explicit TMyHintWindow(QWidget* parent = nullptr);

    // The rectangle (left, top 0) the text needs, wrapped at maxWidth
    // pixels.
    [[nodiscard]] QRect CalcHintRect(int maxWidth, const std::string& text) const;
    // Shows the text in the rectangle (screen pixels).
    void ActivateHint(const QRect& rect, const std::string& text);
    // Hides the window; the next ActivateHint shows it again.
    void ReleaseHandle();
    // The character set the language asks of the font (setting 1007; 1
    // without settings).
    [[nodiscard]] int FontCharset() const { return m_charset; }

private:
    int m_charset = 1;
};

using THintWindowClass = std::function<std::unique_ptr<TMyHintWindow>()>;

// Installs the class (none: the toolkit's tool tips again).
void SetHintWindowClass(THintWindowClass windowClass);
// The class made with its own constructor.
template <class T>
void SetHintWindowClassOf()
{
    SetHintWindowClass([] { return std::unique_ptr<TMyHintWindow>(std::make_unique<T>()); });
}
// The window the installed class showed the last hint in (none before the
// first hint or without a class).
[[nodiscard]] TMyHintWindow* ApplicationHintWindow();
