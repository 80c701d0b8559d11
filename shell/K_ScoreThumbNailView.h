#pragma once
// TScoreThumbNailView: the preview page of the PDF dialog. It shows the
// first page of a score layout at a fitting zoom on a plain paper that
// sits 15 page units from the top left on a grey surround, never the paper
// texture of the page editor; it ignores the mouse. The page is drawn by
// the page driver (render/u_ScorePages) on the screen's canvas, so a
// damaged song shows what could be drawn and raises nothing.

#include <memory>

#include "platform/plat_Control.h"

class TScoreData;
class TTapeSong;
namespace scoredraw {
class TScorePages;
}

class TScoreThumbNailView : public plat::CustomControl {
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
    void ShowLayout(const TTapeSong* Song, int RegisterIndex, TScoreData* Layout);
    // Lays the shown layout out anew.
    void ApplyLayout();
    [[nodiscard]] int PageCount() const;
    [[nodiscard]] double Zoom() const { return m_zoom; }
    [[nodiscard]] int PageWidth() const { return m_pageWidth; }
    [[nodiscard]] int PageHeight() const { return m_pageHeight; }

    bool PaintEnabled = true;

protected:
    void Paint() override;
    // The plain paper with its grey surround and frame.
    void DrawPaper();

private:
    const TTapeSong* m_song = nullptr;
    TScoreData* m_layout = nullptr;
    int m_register = 0;
    double m_zoom = 0;
    int m_pageWidth, m_pageHeight;
    std::unique_ptr<scoredraw::TScorePages> m_pages;
};
