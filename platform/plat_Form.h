#pragma once
// The form base of every dialog and tool window: a QDialog with the
// behaviour the program's forms expect.
//
// - Modal results: ShowModal() runs the form modally and returns its
//   ModalResult (mrOk 1, mrCancel 2, mrAbort 3, mrNo 7, ...). Setting a
//   non-zero ModalResult while the form runs modally closes it once the
//   current handler has returned, so a button's OnClick may set it back to
//   mrNone to keep the form open. The close box gives mrCancel.
// - Close query: FormCloseQuery() is asked before a modal form closes, by a
//   modal result or by the close box; false keeps the form open with the
//   modal result back at mrNone.
// - Default and cancel buttons (plat::Button::Default/Cancel): Enter clicks
//   the focused button, else the default button; Escape clicks the first
//   visible, enabled cancel button in creation order. Without a cancel
//   button Escape reaches FormKeyPress as the character 27 and does not
//   close the form by itself.
// - Key preview: with KeyPreview set the form sees every key of its
//   controls first (FormKeyDown, FormKeyPress); zeroing the key swallows it.
// - Placement: Position says where the form appears when it is shown;
//   every placement keeps the form on the screen.
// - Form colour: Color (a $00BBGGRR value), $D8DEE0 unless changed.
// - Window timers by id (onWindowTimer) and numbered messages
//   (windowMessage), as for controls.
//
// Captions and texts are fetched by number when the form is created: a form
// class sets up its controls in its constructor and ends it with its own
// FormCreate(), which fetches every caption from the language table.

#include <cstdint>
#include <string>

#include <QDialog>

#include "platform/plat_Message.h"
#include "platform/plat_PainterCanvas.h"

namespace plat {

using TColor = std::uint32_t;

enum ModalResultValue : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class FormPosition {
    Designed,         // Left/Top as set
    ScreenCenter,
    MainFormCenter,   // centred on the main window (the screen without one)
    OwnerFormCenter,  // centred on the owner's window
};

// The colour of the editor windows and dialogs, the frame of their groups
// and the dark band of the tool windows and captions.
inline constexpr TColor clFormColor = 0xD8DEE0;
inline constexpr TColor clGroupBorder = 0x949DA0;
inline constexpr TColor clToolBand = 0x6A6D6E;


// The program's main window, on which MainFormCenter centres.
void setMainWindow(QWidget* w);
QWidget* mainWindow();

// Moves the rectangle so that it lies on the available area of the screen
// that holds its centre (its top left corner wins when it is too large).
QRect keptOnScreen(const QRect& r);

class Form : public QDialog {
public:
    explicit Form(QWidget* owner = nullptr);
    ~Form() override;

    // Runs the form modally; returns the modal result.
    int ShowModal();
    [[nodiscard]] int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value);
    // Closes the form; a modal form returns mrCancel unless a result is set.
    void Close();
    [[nodiscard]] bool IsModal() const { return m_inModal; }

    void SetCaption(const std::string& text);
    [[nodiscard]] std::string Caption() const;

    void SetColor(TColor c);
    [[nodiscard]] TColor Color() const { return m_color; }

    void SetClientSize(int w, int h) { resize(w, h); }
    void SetBounds(int left, int top, int w, int h) { setGeometry(left, top, w, h); }

    bool KeyPreview = false;
    FormPosition Position = FormPosition::Designed;

    // Window timers by id.
    void setWindowTimer(int id, int intervalMs) { m_timers.set(id, intervalMs); }
    void killWindowTimer(int id) { m_timers.kill(id); }
    [[nodiscard]] const WindowTimers& windowTimers() const { return m_timers; }

protected:
    // Key preview hooks (only with KeyPreview): key is a Qt key code,
    // ch the typed character. Set key or ch to 0 to swallow the key.
    virtual void FormKeyDown(int& /*key*/, Qt::KeyboardModifiers /*mods*/) {}
    virtual void FormKeyPress(char32_t& /*ch*/) {}
    // The usual key preview of a dialog: Enter ends it with enterResult,
    // Escape with escapeResult; both keys are swallowed. False for any
    // other character.
    bool EndModalByKey(char32_t& ch, int enterResult, int escapeResult);
    // Asked before the modal form closes; ModalResult() tells why.
    [[nodiscard]] virtual bool FormCloseQuery() { return true; }
    virtual void onWindowTimer(int /*id*/) {}
    // A numbered message; return true when handled (result in m.Result).
    virtual bool windowMessage(Message& /*m*/) { return false; }

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool handleKey(QKeyEvent* e);
    void place();
    void applyModalResult();

    int m_modalResult = mrNone;
    bool m_inModal = false;
    bool m_closePending = false;
    TColor m_color = clFormColor;
    WindowTimers m_timers;
};

} // namespace plat
