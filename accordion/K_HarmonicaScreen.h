#pragma once
// THarmonicaScreen: the whole accordion seen from the front (bass side,
// bellows, treble keyboard) with every button of a layout, optionally with
// the German names of the keys each button plays; the user picks one button
// with the mouse. Fixed pixel positions; the owner sizes the control.

#include <functional>

#include "platform/plat_Control.h"

class THarmonicaLayout;
namespace plat {
class Canvas;
}

class THarmonicaScreen : public plat::CustomControl {
public:
    explicit THarmonicaScreen(QWidget* Owner = nullptr);

    // Shows the layout (not owned; may be null) in the mirror state and
    // clears the selection.
    void SetLayout(THarmonicaLayout* layout, bool mirror);
    // False when nothing is selected.
    bool GetSelection(int& row, int& button, bool& isBass) const;
    // One treble button; one button of bass row 1 or 2 with its label. Row 0
    // draws nothing.
    void DrawTrebleButton(int row, int button, bool selected);
    void DrawButton(int row, int button, bool selected);
    // The whole picture on another canvas (what Paint draws on the control).
    void PaintTo(plat::Canvas& canvas);
    // The button under a point: row 0 when none.
    void HitTest(int x, int y, int& row, int& button, bool& isBass) const;

    THarmonicaLayout* Layout = nullptr;
    int SelRow = 0;
    int SelButton = 0;
    bool SelIsBass = true;
    bool Mirror = true;
    bool ShowNames = false;
    // Whether the mouse selects buttons (the editor forbids it when it only
    // shows layouts).
    bool Selectable = true;
    // Fired by every mouse-up, with a layout or without.
    std::function<void()> OnMouseUp;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;

private:
    struct TFace {
        int Push = 0, Pull = 0;
        const char* PushSuffix = "";
        const char* PullSuffix = "";
        bool Sharps = true;
        bool Marked = false;
        bool Selected = false;
    };
    void PaintButtonFace(int x, int y, const TFace& face);
    void DrawGlyphText(int x, int y, const std::string& text);
    // The top of bass slot t of a row (row 2 with its shift).
    [[nodiscard]] int bassSlot(int row, double t) const;
    [[nodiscard]] int trebleTop(int row, int button) const;
    void redrawSelection(bool selected);
    void select(int row, int button, bool isBass);
    [[nodiscard]] plat::Canvas& target();

    plat::Canvas* m_target = nullptr; // PaintTo's canvas while it runs
    bool m_leftDown = false;
};
