// The page export of the page view: one page as a picture at half a pixel
// per page unit, saved as SVG and put on the clipboard.
#include "score_editor/K_ScoreEditor.h"

#include <algorithm>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Documents.h"

bool TScoreEditor::ExportPageMetafile(const std::string& fileName, int pageNumber)
{
    const int count = PageCount();
    if (!m_layout || count <= 0)
        return false;
    constexpr double exportZoom = 0.5;
    const int index = std::clamp(pageNumber - 1, 0, count - 1);
    const int w = zor::checkedRoundInt(PageWidth * exportZoom), h = zor::checkedRoundInt(PageHeight * exportZoom);
    plat::Metafile meta(w, h);
    {
        TMeta_Canvas canvas(meta.GetCanvas());
        // The page with its texts, systems and free drawings at the
        // export zoom; the view's zoom, scroll and glyph size come back.
        (void)PaintPageToCanvas(canvas, index, {exportZoom, 0, 0, 96});
        // The picture spans the whole page even where nothing is drawn.
        canvas.SetPen(1, plat::TPenStyle::psSolid, plat::clWhite);
        canvas.MoveTo(0, 0);
        canvas.LineTo(w, 0);
        canvas.LineTo(w, h);
    }
    bool saved = true;
    if (!fileName.empty()) {
        saved = meta.SaveToSvg(RemoveExtension(fileName) + ".svg");
    }
    meta.CopyToClipboard();
    return saved;
}
