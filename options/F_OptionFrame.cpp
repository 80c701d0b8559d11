/*
 * Gives every option page the form colour as its background and a hidden start; its load defaults
 * only record which side is edited.
 */
#include "options/F_OptionFrame.h"

#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"

TOptionFrame::TOptionFrame(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    setPalette(p);
    hide();
}

TOptionFrame::~TOptionFrame() = default;

// An override that skips this call must set ScoreMode itself.
void TOptionFrame::LoadFromConfig(TConfigFile& /*config*/) { ScoreMode = false; }
void TOptionFrame::SaveToConfig(TConfigFile& /*config*/) {}
void TOptionFrame::LoadFromScore(TScoreOptionsData& /*data*/) { ScoreMode = true; }
void TOptionFrame::SaveToScore(TScoreOptionsData& /*data*/) {}
