#pragma once
// TScoreThumbNailView: the preview page of the PDF dialog. It is the page
// view in preview mode: a score layout laid out into pages, the first page
// at a fitting zoom, never scrolled, zoomed or edited. Its paper is plain,
// with a grey surround and a frame, never the paper texture of the page
// editor; it ignores the mouse. A damaged song shows what could be drawn
// and raises nothing.

#include "score_editor/K_ScoreEditor.h"

class TScoreData;
class TTapeSong;

class TScoreThumbNailView : public TScoreEditor {
public:
    // The paper of the page-setup record (page units) until a layout is
    // shown.
    TScoreThumbNailView(QWidget* Owner, int PageWidth, int PageHeight);
    ~TScoreThumbNailView() override;

    void SetViewBounds(int Left, int Top, int Width, int Height);
    // Device pixels per page unit.
    void SetZoom(double Zoom);
    // The song, the register the layout stands for and the layout (a copy
    // owned by the caller, kept until the next ShowLayout or the view's end).
    void ShowLayout(TTapeSong* Song, int RegisterIndex, TScoreData* Layout);
    // Lays the shown layout out anew (LayoutAllPages).
    void ApplyLayout();

    bool PaintEnabled = true;

protected:
    void Paint() override;
    // The plain paper with its grey surround and frame.
    void DrawPaper(TZor_Canvas& canvas, const TPageObject& page, int x, int y) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    double m_zoom = 0;
};
