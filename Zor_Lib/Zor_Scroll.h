#pragma once
// The owner-drawn scroll bar of the editors and dialogs: two arrow buttons,
// two track areas and a thumb, painted with the flat button face of the
// control set. A held button or track repeats on the bar's own timer (440 ms,
// then every 35 ms); the thumb can be dragged; the owner may take over the
// painting of any area through OnPaint.
//
// The thumb's place follows (Position - Min) / (Max - Min), so a range that
// does not start at 0 uses the whole track.

#include <functional>

#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"

class QTimer;

// The areas in hit-test order.
enum TALScrollbarArea { saBtnArrowDown, saBtnArrowUp, saTrackDown, saTrackUp, saScroller, saNone };
enum TScrollBarKind { sbHorizontal, sbVertical };

using TAlScrollBarPaintEvent = std::function<void(QObject* Sender, bool& Continue, TALScrollbarArea Area)>;
using TScrollEvent = std::function<void(QObject* Sender, int ScrollCode, int& ScrollPos)>;
// The scroll code OnScroll is fired with.
inline constexpr int scPosition = 4;

class TAlCustomScrollBar : public plat::CustomControl {
public:
    explicit TAlCustomScrollBar(QWidget* Owner = nullptr);
    ~TAlCustomScrollBar() override;

    plat::TColor BarColor = plat::clBlack;
    plat::TColor ArrowColor = plat::clBlack;
    plat::TColor BtnFaceColor = clBtnFace;
    plat::TColor BorderShadowColor = plat::clBlack;
    plat::TColor BorderHighLightColor = plat::clBlack;
    TAlScrollBarPaintEvent OnPaint;
    TScrollEvent OnScroll;
    TNotifyEvent OnChange;
    TNotifyEvent OnMouseIn;
    TNotifyEvent OnMouseOut;

    // Read through the getters, changed through the setters.
    [[nodiscard]] TScrollBarKind Kind() const { return m_kind; }
    [[nodiscard]] int ButtonWidth() const { return m_buttonWidth; }
    [[nodiscard]] int ScrollerWidth() const { return m_scrollerWidth; }
    [[nodiscard]] int Min() const { return m_min; }
    [[nodiscard]] int Max() const { return m_max; }
    [[nodiscard]] int SmallChange() const { return m_smallChange; }
    [[nodiscard]] int LargeChange() const { return m_largeChange; }
    [[nodiscard]] int Position() const { return m_position; }
    [[nodiscard]] bool mouseInControl() const { return m_mouseIn; }
    [[nodiscard]] bool MouseIsDown() const { return m_mouseDown; }
    [[nodiscard]] TALScrollbarArea MouseDownAt() const { return m_downAt; }
    [[nodiscard]] TALScrollbarArea HotArea() const { return m_hot; }
    [[nodiscard]] plat::TRect AreaRect(TALScrollbarArea Area) const;
    [[nodiscard]] TALScrollbarArea AreaAt(int X, int Y) const;
    [[nodiscard]] const QTimer& RepeatTimer() const { return *m_timer; }

    void SetKind(TScrollBarKind Value);
    void SetButtonWidth(int Value);
    void SetScrollerWidth(int Value);
    void SetMax(int Value);
    void SetMin(int Value);
    void SetLargeChange(int Value);
    void SetSmallChange(int Value);
    void SetPosition(int Value);
    void SetEnabled(bool Value);
    void SetPageSize(int Page);
    void SetItemRange(int First, int Count, int ItemSize);

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // The repeat timer has fired.
    void RepeatTick();

private:
    [[nodiscard]] int length() const;   // along the bar
    void layout();
    // Lays the areas out again when the size changed since the last layout
    // (a hidden widget gets its resize event only when it is shown).
    void ensureLayout() const;
    void placeThumb();
    void paintArea(TALScrollbarArea Area);
    void paintAll();
    void step(TALScrollbarArea Area);

    TScrollBarKind m_kind = sbHorizontal;
    int m_buttonWidth = 18;
    int m_scrollerWidth = 15;
    int m_min = 0;
    int m_max = 100;
    int m_smallChange = 1;
    int m_largeChange = 5;
    int m_position = 0;
    bool m_mouseIn = false;
    bool m_mouseDown = false;
    TALScrollbarArea m_downAt = saNone;
    TALScrollbarArea m_hot = saNone;
    plat::TPoint m_last{};
    plat::TPoint m_arrows[2][3]{};
    plat::TRect m_areas[5]{};
    int m_b = 18;
    bool m_dragging = false;
    plat::TPoint m_downPoint{};
    int m_grab = 0;
    bool m_doubleClick = false;
    QTimer* m_timer = nullptr;
    int m_laidOutW = -1;
    int m_laidOutH = -1;
    TALScrollbarArea m_repeatArea = saNone;
};

class TALScrollBar : public TAlCustomScrollBar {
public:
    using TAlCustomScrollBar::TAlCustomScrollBar;
};
