#pragma once
// TScoreControl: the window half of a notation view, an owner-drawn control
// that a view combines with its layout engine (TScoreBase): it gives the
// engine the screen canvas to measure texts on, the screen's font
// resolution and the bounds of the page at the view's zoom, and paints the
// paper. Interface library (Qt through the platform layer); the engine
// stays Qt-free. User-interface thread only.

#include <memory>

#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"

class TScoreBase;
class TScreen_Canvas;
class TZor_Canvas;

class TScoreControl : public plat::CustomControl {
public:
    // engine: the layout engine of the same view (usually the view itself).
    explicit TScoreControl(TScoreBase& engine, QWidget* parent = nullptr);
    ~TScoreControl() override;

    // The canvas the engine lays out and draws on: the control's screen
    // canvas (kind 1). Valid until the control's size changes.
    [[nodiscard]] TZor_Canvas& OutputCanvas();
    // Pixels per inch of the screen's fonts.
    [[nodiscard]] int FontPixelsPerInch();
    // The engine's page in pixels at its zoom (page units times the zoom).
    [[nodiscard]] plat::TSize PageBounds() const;
    [[nodiscard]] TScoreBase& Engine() const { return m_engine; }

protected:
    // The paper: white over the whole control.
    void Paint() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TScoreBase& m_engine;
    std::unique_ptr<TScreen_Canvas> m_screen;
};
