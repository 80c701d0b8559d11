#pragma once
// The platform's buttons: Button (push button with modal result, default
// and cancel), BitBtn (push button with a glyph picture) and SpeedButton
// (a tool-bar button with groups, AllowAllUp and Down). They keep the
// behaviour of platform buttons; an owner-drawn subclass paints the whole
// face in DrawButton() / Paint().

#include <functional>
#include <string>

#include <QPushButton>

#include "platform/plat_Bitmap.h"
#include "platform/plat_Control.h"

namespace plat {

// Item state bits handed to DrawButton (the owner-draw state values).
inline constexpr unsigned odsSelected = 1, odsDisabled = 4, odsFocus = 16, odsDefault = 32;

// Glyph placement of BitBtn and SpeedButton.
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class Button : public QPushButton {
public:
    explicit Button(QWidget* parent = nullptr);

    // The form's ModalResult is set to this when the button is clicked.
    int ModalResult = 0;
    // Escape clicks the first visible cancel button of the form.
    bool Cancel = false;
    void SetDefault(bool v) { setDefault(v); }
    [[nodiscard]] bool Default() const { return isDefault(); }

    void SetCaption(const std::string& text);
    [[nodiscard]] std::string Caption() const;

    // Fired by a click (mouse, space, Enter as default, Escape as cancel, or
    // Click() in code), after the form's modal result was set.
    std::function<void(QObject*)> OnClick;
    // The platform's Click: sets the form's modal result, then OnClick.
    void Click();

protected:
    // Owner-drawn subclasses return true and paint in DrawButton.
    [[nodiscard]] virtual bool OwnerDrawn() const { return false; }
    virtual void DrawButton(Canvas& /*c*/, const TRect& /*item*/, unsigned /*state*/) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // After the platform's release handling (which may have clicked).
    virtual void MouseReleased() {}

    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool m_clicking = false;
};

class BitBtn : public Button {
public:
    explicit BitBtn(QWidget* parent = nullptr);

    // Glyph picture holding NumGlyphs cells side by side.
    void SetGlyph(const Bitmap& img);
    [[nodiscard]] const Bitmap& Glyph() const { return m_glyph; }
    int NumGlyphs = 1;
    TButtonLayout Layout = TButtonLayout::blGlyphLeft;
    int Margin = -1;   // -1 = the glyph and caption block is centred
    int Spacing = 4;

private:
    Bitmap m_glyph;
};

// A graphic tool-bar button. GroupIndex 0: a plain push button. Other
// groups: clicking makes it Down and lets the others of its group under the
// same parent up; with AllowAllUp a down button comes up when clicked again.
class SpeedButton : public CustomControl {
public:
    enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

    explicit SpeedButton(QWidget* parent = nullptr);

    void SetGroupIndex(int v);
    [[nodiscard]] int GroupIndex() const { return m_groupIndex; }
    void SetAllowAllUp(bool v);
    [[nodiscard]] bool AllowAllUp() const { return m_allowAllUp; }
    void SetDown(bool v);
    [[nodiscard]] bool Down() const { return m_down; }
    void SetFlat(bool v);
    [[nodiscard]] bool Flat() const { return m_flat; }
    [[nodiscard]] TButtonState State() const { return m_state; }

    void SetCaption(const std::string& text);
    [[nodiscard]] const std::string& Caption() const { return m_caption; }
    void SetGlyph(const Bitmap& img);
    [[nodiscard]] const Bitmap& Glyph() const { return m_glyph; }
    int NumGlyphs = 1;
    TButtonLayout Layout = TButtonLayout::blGlyphLeft;
    int Margin = -1;
    int Spacing = 4;

protected:
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void Click() override;

private:
    void updateExclusive();

    int m_groupIndex = 0;
    bool m_allowAllUp = false;
    bool m_down = false;
    bool m_flat = false;
    bool m_dragging = false;
    TButtonState m_state = TButtonState::bsUp;
    std::string m_caption;
    Bitmap m_glyph;
};

} // namespace plat
