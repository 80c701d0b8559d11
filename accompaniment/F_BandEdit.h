#pragma once
// TBandEditForm: the band pane's scroll host: the band editor at (1, 1) and
// the vertical scroll bar at the right (17 wide). The bar's range follows
// the page: maximum the page height minus the visible height (layout units)
// plus 30, small step a fortieth and large step a fifth of the maximum; a
// wheel delta moves the position back by the delta, clamped.

#include <QWidget>

class QScrollBar;
class TBandEditor;

class TBandEditForm : public QWidget {
public:
    explicit TBandEditForm(QWidget* parent = nullptr);

    [[nodiscard]] TBandEditor& Editor() const { return *m_editor; }
    QScrollBar* VertScrollbar = nullptr;

    // The scroll bar's range after a layout or resize.
    void UpdateScrollRange();
    // Wheel: the position moves back by the delta, clamped to the range.
    void Wheel(int delta);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TBandEditor* m_editor = nullptr;
};
