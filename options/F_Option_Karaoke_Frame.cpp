/*
 * Shows and edits fonts and colours for two groups of the same layout, lyrics and chords, directly
 * in the settings object handed to LoadFromConfig. A group is known by its base number and its
 * values sit at fixed offsets from it, so one set of routines serves both. A button click runs
 * PickFont or PickColour, which writes to the settings, and then ShowFontGroup, which reads them
 * back and repaints the group. Until LoadFromConfig has set ConfigRef, the routines that show and
 * pick return without doing anything.
 */
#include "options/F_Option_Karaoke_Frame.h"

#include <QLabel>
#include <QPushButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/DColor.h"
#include "options/D_FontV6.h"
#include "platform/plat_Fonts.h"
#include "platform/plat_PainterCanvas.h"

namespace {

// Offsets from a base are 0 face, 1 size, 2 bold, 3 italic, 4 underline, 6 text colour and 7
// background. Sizes are stored as points times KaraokeFactor, so the default 96 means 16 points.
constexpr int KaraokeLyricBase = 3090, KaraokeChordBase = 3100, KaraokeDefaultSize = 96, KaraokeFactor = 6;

const char* karaokeDefaultFace(int base) { return base == KaraokeChordBase ? "Orv5a Chords" : "Arial"; }


} // namespace

TOption_Karaoke_Frame::TOption_Karaoke_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    buildGroup(Karaoke, 8, KaraokeLyricBase);
    buildGroup(Chord, 212, KaraokeChordBase);
    ApplyTexts();
}

void TOption_Karaoke_Frame::buildGroup(TKaraokeGroup& g, int top, int base)
{
    g.Box = new TQx_ZorGroupBox(this);
    g.Box->setGeometry(8, top, 504, 196);
    auto label = [&g](int l, int t, int w, bool framed = false) {
        if (framed)
            return CreateColorPanel(g.Box, l, t, w);
        auto* x = new QLabel(g.Box);
        x->setGeometry(l, t, w, 17);
        return x;
    };
    auto dots = [&g, this](int l, int t, void (TOption_Karaoke_Frame::*handler)()) {
        auto* b = new QPushButton(QStringLiteral("..."), g.Box);
        b->setGeometry(l, t, 24, 21);
        // The handler is captured by value because the connection outlives this call.
        QObject::connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    // The group decides only which click handlers are connected; positions inside the box are the
    // same for both.
    const bool chord = base == KaraokeChordBase;
    g.SchriftLabel = label(10, 20, 120);
    g.FontLabel = label(140, 20, 160);
    g.SizeLabel = label(310, 20, 60);
    g.StyleLabel = label(380, 20, 80);
    g.StaticText = label(140, 40, 160, true);
    g.SizeText = label(310, 40, 60, true);
    g.StyleText = label(380, 40, 80, true);
    g.FontBttn = dots(470, 40, chord ? &TOption_Karaoke_Frame::ChordFontBttnClick : &TOption_Karaoke_Frame::FontBttnClick);
    g.FarbeLabel = label(10, 72, 120);
    g.TextColor = label(140, 70, 60, true);
    g.FontColorBttn = dots(206, 70, chord ? &TOption_Karaoke_Frame::ChordFontColorBttnClick
                                          : &TOption_Karaoke_Frame::FontColorBttnClick);
    g.HintergrundLabel = label(250, 72, 120);
    g.HintergrundPanel = label(380, 70, 60, true);
    g.BackGroundColorBttn = dots(446, 70, chord ? &TOption_Karaoke_Frame::ChordBackGroundColorBttnClick
                                                : &TOption_Karaoke_Frame::BackGroundColorBttnClick);
    g.BeispielLabel = label(10, 104, 120);
    g.Sample = label(140, 100, 354, true);
    // The label helper takes no height, so the sample gets its own here: it runs from 100 to 186
    // inside a box 196 high.
    g.Sample->setGeometry(140, 100, 354, 86);
    g.Sample->setAlignment(Qt::AlignCenter);
}

void TOption_Karaoke_Frame::ApplyTexts()
{
    // Drops the settings, so LoadFromConfig has to follow before the page can show or edit values
    // again.
    ConfigRef = nullptr;
    Karaoke.Box->SetCaption(GetLangTextE(1601));
    Chord.Box->SetCaption(GetLangTextE(1604));
    for (TKaraokeGroup* g : {&Karaoke, &Chord}) {
        g->SchriftLabel->setText(QString::fromStdString(GetLangTextE(1603) + ":"));
        g->FarbeLabel->setText(QString::fromStdString(GetLangTextE(1563) + ":"));
        g->BeispielLabel->setText(QString::fromStdString(GetLangTextE(1602) + ":"));
        g->HintergrundLabel->setText(QString::fromStdString(GetLangTextE(1605) + ":"));
        g->FontLabel->setText(QString::fromStdString(GetLangTextE(1551)));
        g->SizeLabel->setText(QString::fromStdString(GetLangTextE(1567)));
        g->StyleLabel->setText(QString::fromStdString(GetLangTextE(1568)));
    }
    Karaoke.Sample->setText(QString::fromStdString(GetLangTextE(1602) + " " + GetLangTextE(1601)));
    Chord.Sample->setText(QString::fromStdString(GetLangTextE(1602) + " " + GetLangTextE(1604)));
}

void TOption_Karaoke_Frame::LoadFromConfig(TConfigFile& config)
{
    TOptionFrame::LoadFromConfig(config);
    // Only the address is kept, so the settings object must stay alive for as long as the buttons
    // can be clicked.
    ConfigRef = &config;
    Karaoke.Box->BorderColor = plat::clGroupBorder;
    Chord.Box->BorderColor = plat::clGroupBorder;
    ShowFontGroup(KaraokeLyricBase);
    ShowFontGroup(KaraokeChordBase);
}

void TOption_Karaoke_Frame::SaveToConfig(TConfigFile& /*config*/) {}

// Rebuilds the display from the settings alone, so the click handlers can call it whether the
// dialog was confirmed or cancelled.
void TOption_Karaoke_Frame::ShowFontGroup(int base)
{
    if (!ConfigRef)
        return;
    TKaraokeGroup& g = groupOf(base);
    TConfigFile& c = *ConfigRef;
    const std::string face = c.GetString(base, karaokeDefaultFace(base));
    g.StaticText->setText(QString::fromStdString(face));
    // Integer division drops the remainder: 96 gives 16, and so does 100.
    const int points = c.GetInteger(base + 1, KaraokeDefaultSize) / KaraokeFactor;
    g.SizeText->setText(QString::number(points));
    const bool bold = c.GetBoolean(base + 2, false), italic = c.GetBoolean(base + 3, false),
               underline = c.GetBoolean(base + 4, false);
    // Bold with underline reads "F U", all three read "F K U", and a plain face leaves the field
    // empty.
    std::string style = bold ? "F " : "";
    if (italic)
        style += "K ";
    if (underline)
        style += "U";
    g.StyleText->setText(QString::fromStdString(style));
    // The face label names the stored face, while the sample is drawn with whatever SubstituteFace
    // returns for it.
    QFont f(QString::fromStdString(plat::SubstituteFace(face)));
    // QFont refuses sizes of zero or less, and a stored value such as 5 divides to 0, so 1 is the
    // floor.
    f.setPointSize(points > 0 ? points : 1);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    g.Sample->setFont(f);
    if (base == KaraokeChordBase) {
        // Equal chord colours would hide the chords: they become black on
        // white. The repair goes into the copy, so that Cancel leaves the
        // program's settings as they were.
        std::uint32_t fore = 0, back = 0;
        // Called for its effect on c: these two locals are dropped, and the lines below read the
        // colours again, so this must stay ahead of them. 3106 is the chord base plus 6.
        ReadColorPairConfig(c, fore, back, 3106);
    }
    const auto fore = static_cast<plat::TColor>(c.GetInteger(base + 6, 0));
    const auto back = static_cast<plat::TColor>(c.GetInteger(base + 7, 0xFFFFFF));
    PaintColorPanel(g.Sample, back);
    // Taken after the panel is painted, so that whatever palette that call left is kept and only
    // the text colour changes.
    QPalette p = g.Sample->palette();
    p.setColor(QPalette::WindowText, plat::toQColor(fore));
    g.Sample->setPalette(p);
    PaintColorPanel(g.TextColor, fore);
    PaintColorPanel(g.HintergrundPanel, back);
}

// The id is the full setting number, not an offset. The colour goes in as the present value and
// comes back as the choice; a false result leaves the setting untouched. Repainting is left to the
// caller.
void TOption_Karaoke_Frame::PickColour(int id, const QPoint& anchor, QWidget* group)
{
    if (!ConfigRef)
        return;
    auto colour = static_cast<plat::TColor>(ConfigRef->GetInteger(id, 0));
    if (PickColorAt(this, group->mapToGlobal(anchor), colour))
        ConfigRef->SetInteger(id, static_cast<std::int32_t>(colour));
}

void TOption_Karaoke_Frame::PickFont(int base, const QPoint& anchor, QWidget* group)
{
    if (!ConfigRef)
        return;
    TConfigFile& c = *ConfigRef;
    TFontV6Dlg dlg(this);
    PlaceFontDialog(dlg, group->mapToGlobal(anchor), true);
    dlg.FontName = c.GetString(base, "Arial");
    // The size passes in stored units both ways, with the factor beside it, so nothing is
    // converted here or when storing.
    dlg.FontSize = c.GetInteger(base + 1, KaraokeDefaultSize);
    dlg.SizeFactor = KaraokeFactor;
    dlg.SetToggles(c.GetBoolean(base + 2, false), c.GetBoolean(base + 3, false), c.GetBoolean(base + 4, false), false);
    dlg.UpdatePreview();
    // Leaving before the first write keeps all five font values as they were when the dialog is
    // not confirmed.
    if (dlg.ShowModal() != plat::mrOk)
        return;
    c.SetString(base, dlg.FontName);
    c.SetInteger(base + 1, dlg.FontSize);
    c.SetBoolean(base + 2, dlg.FettBtn->Down());
    c.SetBoolean(base + 3, dlg.KursivBtn->Down());
    c.SetBoolean(base + 4, dlg.UnterBtn->Down());
}

void TOption_Karaoke_Frame::FontBttnClick()
{
    // A button's pos() is relative to its group box, so the box goes along to map the point to the
    // screen.
    PickFont(KaraokeLyricBase, Karaoke.FontColorBttn->pos(), Karaoke.Box);
    ShowFontGroup(KaraokeLyricBase);
}
void TOption_Karaoke_Frame::FontColorBttnClick()
{
    // 3096 is the lyric base plus 6, the offset ShowFontGroup reads as text colour; the background
    // is 3097, at offset 7.
    PickColour(3096, Karaoke.FontColorBttn->pos(), Karaoke.Box);
    ShowFontGroup(KaraokeLyricBase);
}
void TOption_Karaoke_Frame::BackGroundColorBttnClick()
{
    PickColour(3097, Karaoke.FontColorBttn->pos(), Karaoke.Box);
    ShowFontGroup(KaraokeLyricBase);
}
void TOption_Karaoke_Frame::ChordFontBttnClick()
{
    PickFont(KaraokeChordBase, Chord.FontColorBttn->pos(), Chord.Box);
    ShowFontGroup(KaraokeChordBase);
}
void TOption_Karaoke_Frame::ChordFontColorBttnClick()
{
    // The ShowFontGroup call that follows may change the pair again: a text colour equal to the
    // background ends as black on white.
    PickColour(3106, Chord.FontColorBttn->pos(), Chord.Box);
    ShowFontGroup(KaraokeChordBase);
}
void TOption_Karaoke_Frame::ChordBackGroundColorBttnClick()
{
    PickColour(3107, Chord.FontColorBttn->pos(), Chord.Box);
    ShowFontGroup(KaraokeChordBase);
}
