// The page view's share of in-place text editing: where the edit lies on
// the page plane and which marked text a double click opens.

#include "score_editor/K_ScoreEditor.h"

#include "Zor_Lib/zor_checked.h"

void TScoreEditor::InPlaceEditOrigin(int page, std::int32_t x, std::int32_t y, int& left, int& top) const
{
    std::int32_t pageX = 0, pageY = 0;
    GetPageOrigin(page, pageX, pageY);
    const double zoom = ViewZoom();
    left = zor::checkedAdd(GetViewOriginX(), zor::checkedRoundInt(zor::checkedAdd(pageX, x) * zoom));
    top = zor::checkedAdd(GetViewOriginY(), zor::checkedRoundInt(zor::checkedAdd(pageY, y) * zoom));
}

bool TScoreEditor::EditMarkedText()
{
    if (FMarkedList.Count() != 1)
        return false;
    const auto* entry = dynamic_cast<const TMarkedStringObj*>(FMarkedList[0]);
    if (!entry || (entry->Kind != mk::Chord && entry->Kind != mk::Lyric && entry->Kind != mk::Karaoke))
        return false;
    OpenInPlaceEdit(FPageNumber - 1, *entry, 0, 0);
    return IsTextEditing();
}
