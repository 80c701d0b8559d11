/*
 * Runs an options page of notation switches, line widths and head glyphs, moving their values
 * between its controls and either the settings or the print section of a score. Constant tables
 * tie each switch and width to a settings id, a default and a print section member; loading and
 * saving walk them in step with control lists of the same order. Loading also sets ScoreMode,
 * which decides whether the head glyphs can be changed. The six main switches have handlers that
 * enable sub-switches and tint sample panels, and a load that fills the switches ends by running
 * them. A newly chosen glyph stays in the page until SaveToConfig writes it.
 */
#include "options/F_ScoreOption_ExtNotation_Frame.h"

#include <cmath>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/D_GriffschriftKopf.h"
#include "options/u_OptionPageWidgets.h"
#include "options/u_ScoreOptionsApply.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"
#include "render/u_NoteGlyphs.h"

namespace {

// DrawHeadPreview uses fixed coordinates that fit this size, and the constructor places the head
// buttons by the width, so a new size needs both looked at.
constexpr int ExtPreviewWidth = 40, ExtPreviewHeight = 22;
constexpr plat::TColor ExtPanelCream = 0xF0FBFF;
// Settings ids of the head glyphs in the order of HeadGlyphs.
constexpr std::array<int, 6> ExtHeadIds{1945, 1946, 1941, 1942, 1943, 1944};

// One row per switch: the settings id, the value used when the settings hold none, and the print
// section member. The row order must stay that of extCheckList, because the two are matched by
// index alone.
struct TExtCheck {
    int Id;
    bool Default;
    bool TPrintSectionData::*Field;
};
// Simplified notation and its four sub-options, beaming, rests in beams
// and their two placements, triplet rests, double dots, swing.
constexpr std::array<TExtCheck, 12> ExtChecks{{{4050, true, &TPrintSectionData::NEasy},
                                               {4051, true, &TPrintSectionData::NEasy_Half},
                                               {4052, true, &TPrintSectionData::NEasy_P4B},
                                               {4053, false, &TPrintSectionData::NEasy_P4O},
                                               {4054, false, &TPrintSectionData::NEasy_4M},
                                               {4060, true, &TPrintSectionData::NGroup},
                                               {4071, true, &TPrintSectionData::NBInBeam},
                                               {4072, false, &TPrintSectionData::NBInMid},
                                               {4073, false, &TPrintSectionData::NBInStart},
                                               {4080, false, &TPrintSectionData::NSplit3},
                                               {4081, false, &TPrintSectionData::NDouble},
                                               {4082, true, &TPrintSectionData::SwingOn}}};

// Default is what the page starts with and falls back to on loading, while Reset is what the reset
// button puts in. They may differ: bar lines fall back to 2.0 but reset to 3.0. Max is the upper
// limit of the spin box. The rows follow the order of extSpinList.
struct TExtSpin {
    int Id;
    double Default, Reset, Max;
    double TPrintSectionData::*Field;
};
// Staff lines, stems, bar lines, beams, push/pull bars.
constexpr std::array<TExtSpin, 5> ExtSpins{{{4008, 1.5, 1.5, 3, &TPrintSectionData::LineW},
                                            {4010, 3.0, 3.0, 4, &TPrintSectionData::NeckLW},
                                            {4009, 2.0, 3.0, 4, &TPrintSectionData::BarLW},
                                            {4011, 10.0, 10.0, 15, &TPrintSectionData::BeamH},
                                            {4012, 7.0, 7.0, 12, &TPrintSectionData::PressH}}};

} // namespace

// Builds the three boxes with fixed positions, then fills in the texts. The captions come last
// because ApplyTexts touches controls of all three boxes. The switches get their stored values
// later, from one of the load methods.
TScoreOption_ExtNotation_Frame::TScoreOption_ExtNotation_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    DarstellungsBox = optw::Group(this, 8, 8, 504, 250);
    // Each top lies two pixels above the switch the panel belongs to, but the order is not top to
    // bottom: panels 1 and 2 are followed by 6, 5, 4 and 3 down the page. The numbers passed to
    // highlight rely on this.
    const int panelTops[6] = {18, 96, 222, 196, 170, 118};
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QFrame(DarstellungsBox);
        panel->setGeometry(300, panelTops[i], 196, 24);
        panel->setAutoFillBackground(true);
        NotenPanels[static_cast<std::size_t>(i)] = panel;
        StandardLabels[static_cast<std::size_t>(i)] = optw::Label(panel, 4, 4, 90);
        // Indexes 2 to 4 are panels 3 to 5, those of swing, double dots and triplet rests.
        if (i >= 2 && i <= 4)
            optw::Label(panel, 100, 4, 20)->setText(QStringLiteral("->"));
    }
    VereinfachtCheck = optw::Check(DarstellungsBox, 10, 20, 280);
    for (int i = 0; i < 4; ++i)
        EasyChecks[static_cast<std::size_t>(i)] = optw::Check(DarstellungsBox, 30, 38 + 14 * i, 260);
    VerbalkungsCheck = optw::Check(DarstellungsBox, 10, 98, 280);
    PausenInBalkenCheck = optw::Check(DarstellungsBox, 10, 120, 280);
    BreakMidCheck = optw::Check(DarstellungsBox, 30, 138, 260);
    BreachEndCheck = optw::Check(DarstellungsBox, 30, 154, 260);
    PausenInTriolenCheck = optw::Check(DarstellungsBox, 10, 172, 280);
    DoppelpunktCheck = optw::Check(DarstellungsBox, 10, 198, 280);
    SingNotationCheck = optw::Check(DarstellungsBox, 10, 224, 280);
    VereinfachtCheck->OnChange = [this](QObject*) { VereinfachtCheckClick(); };
    VerbalkungsCheck->OnChange = [this](QObject*) { VerbalkungsCheckClick(); };
    PausenInBalkenCheck->OnChange = [this](QObject*) { PausenInBalkenCheckClick(); };
    PausenInTriolenCheck->OnChange = [this](QObject*) { PausenInTriolenCheckClick(); };
    DoppelpunktCheck->OnChange = [this](QObject*) { DoppelpunktCheckClick(); };
    SingNotationCheck->OnChange = [this](QObject*) { SingNotationCheckClick(); };

    LinienBox = optw::Group(this, 8, 264, 230, 148);
    // Addresses of the members, so the loop can create each spin box and store it in its own named
    // field. The order is that of ExtSpins, which supplies limit and start value by the same
    // index.
    QDoubleSpinBox** spins[5] = {&LineSpin, &HalsSpin, &TaktSpin, &BalkenSpin, &ZugSpin};
    for (int i = 0; i < 5; ++i) {
        SpinLabels[static_cast<std::size_t>(i)] = optw::Label(LinienBox, 10, 19 + 20 * i, 140);
        auto* s = new QDoubleSpinBox(LinienBox);
        s->setGeometry(156, 18 + 20 * i, 64, 20);
        s->setDecimals(1);
        s->setSingleStep(0.1);
        s->setRange(0.1, ExtSpins[static_cast<std::size_t>(i)].Max);
        s->setValue(ExtSpins[static_cast<std::size_t>(i)].Default);
        *spins[i] = s;
    }
    SetBackBttn = optw::Button(LinienBox, 10, 120, 210);
    QObject::connect(SetBackBttn, &QPushButton::clicked, this, [this] { SetBackBttnClick(); });

    GriffschriftKopfGroupBox = optw::Group(this, 246, 264, 266, 148);
    // The labels are created at a dummy position here and get their real rectangles from
    // labelPlaces below.
    for (std::size_t i = 0; i < HeadLabels.size(); ++i)
        HeadLabels[i] = optw::Label(GriffschriftKopfGroupBox, 0, 0, 70);
    // Row captions (sharp, third, fourth, as note), column captions (half,
    // whole) and the row names of the two head rows.
    const QRect labelPlaces[8] = {{10, 34, 106, 30}, {120, 18, 66, 17}, {190, 18, 66, 17}, {10, 64, 106, 17},
                                  {120, 64, 70, 17},  {190, 64, 70, 17}, {10, 84, 106, 17}, {10, 110, 106, 17}};
    for (std::size_t i = 0; i < HeadLabels.size(); ++i)
        HeadLabels[i]->setGeometry(labelPlaces[i]);
    HeadLabels[0]->setWordWrap(true);
    // Sharps in the first row, then the half notes (left) and the whole
    // notes (right) of the third and fourth rows.
    const QPoint places[HeadCount] = {{120, 36}, {190, 36}, {120, 82}, {120, 108}, {190, 82}, {190, 108}};
    // Size, preview label and button must be in place before DrawHeadPreview runs, since it draws
    // into the sized image and then hands the result to the label. The buttons start hidden;
    // LoadFromConfig shows them.
    for (int i = 0; i < HeadCount; ++i) {
        auto& image = HeadImages[static_cast<std::size_t>(i)];
        image.SetSize(ExtPreviewWidth, ExtPreviewHeight);
        auto* preview = new QLabel(GriffschriftKopfGroupBox);
        preview->setGeometry(places[i].x(), places[i].y(), ExtPreviewWidth, ExtPreviewHeight);
        HeadPreviews[static_cast<std::size_t>(i)] = preview;
        auto* b = optw::Button(GriffschriftKopfGroupBox, places[i].x() + ExtPreviewWidth + 2, places[i].y(), 24, "...");
        b->hide();
        HeadBttns[static_cast<std::size_t>(i)] = b;
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { HeadBttnClick(i); });
        DrawHeadPreview(i);
    }
    ApplyTexts();
    // The panels fill their own background, so they start in the page's colour and look untinted
    // until a handler highlights them.
    for (auto* p : NotenPanels)
        p->setPalette(palette());
}

void TScoreOption_ExtNotation_Frame::ApplyTexts()
{
    optw::Caption(DarstellungsBox, 13028);
    optw::Caption(LinienBox, 13035);
    optw::Caption(GriffschriftKopfGroupBox, 13044);
    TQx_CheckBox* displays[6] = {VereinfachtCheck,     VerbalkungsCheck, PausenInBalkenCheck,
                                 PausenInTriolenCheck, DoppelpunktCheck, SingNotationCheck};
    // The six captions have consecutive text ids, 13029 to 13034, so the array must keep this
    // order.
    for (int i = 0; i < 6; ++i)
        displays[i]->SetCaption(optw::Text(13029 + i));
    // The sub-options of simplified notation and of rests in beams.
    for (int i = 0; i < 4; ++i)
        EasyChecks[static_cast<std::size_t>(i)]->SetCaption(optw::Text(16700 + i));
    BreakMidCheck->SetCaption(optw::Text(16704));
    BreachEndCheck->SetCaption(optw::Text(16705));
    for (QLabel* l : StandardLabels)
        l->setText(QString::fromStdString(optw::Text(13041)));
    // The text ids list bar lines before stems, while the spin boxes have stems second. That is
    // why 13038 comes before 13037 here.
    const int spinTexts[5] = {13036, 13038, 13037, 13039, 13040};
    for (int i = 0; i < 5; ++i)
        SpinLabels[static_cast<std::size_t>(i)]->setText(QString::fromStdString(optw::Text(spinTexts[i])));
    SetBackBttn->setText(QString::fromStdString(optw::Text(13042)));
    // The order follows HeadLabels, whose last two entries are the row names and get no colon.
    const int headTexts[8] = {13049, 13050, 13051, 13052, 13045, 13046, 13047, 13048};
    for (int i = 0; i < 8; ++i)
        HeadLabels[static_cast<std::size_t>(i)]->setText(QString::fromStdString(optw::Text(headTexts[i], i < 6 ? ":" : "")));
}

// Takes the panel number from 1 to 6 and subtracts one for the array. Switching off restores the
// window colour of the page's own palette instead of a fixed one, so the panel blends in with the
// page again.
void TScoreOption_ExtNotation_Frame::highlight(int panel, bool on)
{
    QFrame* p = NotenPanels[static_cast<std::size_t>(panel - 1)];
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, on ? plat::toQColor(ExtPanelCream) : palette().color(QPalette::Window));
    p->setPalette(pal);
}

// Calls the handlers directly, so the enabled states and tints are right after a load whether or
// not setting a switch has run its handler.
void TScoreOption_ExtNotation_Frame::updateDependents()
{
    VereinfachtCheckClick();
    VerbalkungsCheckClick();
    PausenInBalkenCheckClick();
    PausenInTriolenCheckClick();
    DoppelpunktCheckClick();
    SingNotationCheckClick();
}

// The four sub-switches keep their values while disabled, and both save methods still store them.
void TScoreOption_ExtNotation_Frame::VereinfachtCheckClick()
{
    for (TQx_CheckBox* c : EasyChecks)
        c->SetEnabled(VereinfachtCheck->Checked);
    highlight(1, VereinfachtCheck->Checked);
}
void TScoreOption_ExtNotation_Frame::VerbalkungsCheckClick() { highlight(2, VerbalkungsCheck->Checked); }
// Works like the simplified notation handler, for the two placement switches. Its panel is number
// 6, the one placed beside this switch.
void TScoreOption_ExtNotation_Frame::PausenInBalkenCheckClick()
{
    BreakMidCheck->SetEnabled(PausenInBalkenCheck->Checked);
    BreachEndCheck->SetEnabled(PausenInBalkenCheck->Checked);
    highlight(6, PausenInBalkenCheck->Checked);
}
void TScoreOption_ExtNotation_Frame::PausenInTriolenCheckClick() { highlight(5, PausenInTriolenCheck->Checked); }
void TScoreOption_ExtNotation_Frame::DoppelpunktCheckClick() { highlight(4, DoppelpunktCheck->Checked); }
void TScoreOption_ExtNotation_Frame::SingNotationCheckClick() { highlight(3, SingNotationCheck->Checked); }

namespace {
// The controls in the order of ExtChecks. A new switch has to be inserted at the same index in
// both, or loading and saving would pair a control with another switch's setting.
std::array<TQx_CheckBox*, 12> extCheckList(TScoreOption_ExtNotation_Frame& f)
{
    return {f.VereinfachtCheck, f.EasyChecks[0],         f.EasyChecks[1],   f.EasyChecks[2],
            f.EasyChecks[3],    f.VerbalkungsCheck,      f.PausenInBalkenCheck, f.BreakMidCheck,
            f.BreachEndCheck,   f.PausenInTriolenCheck, f.DoppelpunktCheck, f.SingNotationCheck};
}
// Same contract with ExtSpins: staff lines, stems, bar lines, beams, push/pull bars.
std::array<QDoubleSpinBox*, 5> extSpinList(TScoreOption_ExtNotation_Frame& f)
{
    return {f.LineSpin, f.HalsSpin, f.TaktSpin, f.BalkenSpin, f.ZugSpin};
}
} // namespace

// Enters settings mode and shows the head buttons, then fills the page. The dependent states are
// refreshed after the switches are set, and the previews are drawn after the glyphs are read, as
// each step uses the values before it.
void TScoreOption_ExtNotation_Frame::LoadFromConfig(TConfigFile& config)
{
    ScoreMode = false;
    for (QPushButton* b : HeadBttns)
        b->show();
    const auto checks = extCheckList(*this);
    for (std::size_t i = 0; i < checks.size(); ++i)
        checks[i]->SetChecked(config.GetBoolean(ExtChecks[i].Id, ExtChecks[i].Default));
    const auto spins = extSpinList(*this);
    for (std::size_t i = 0; i < spins.size(); ++i)
        spins[i]->setValue(config.GetReal(ExtSpins[i].Id, ExtSpins[i].Default));
    // The glyph held now is passed as the fallback, so on a fresh page a setting that is absent
    // yields the start glyph from the class.
    for (std::size_t i = 0; i < HeadGlyphs.size(); ++i)
        HeadGlyphs[i] = config.GetChar(ExtHeadIds[i], HeadGlyphs[i]);
    updateDependents();
    for (int i = 0; i < HeadCount; ++i)
        DrawHeadPreview(i);
}

// Writes the full page, disabled sub-switches included. Widths go out as the spin boxes hold them,
// with one decimal.
void TScoreOption_ExtNotation_Frame::SaveToConfig(TConfigFile& config)
{
    const auto checks = extCheckList(*this);
    for (std::size_t i = 0; i < checks.size(); ++i)
        config.SetBoolean(ExtChecks[i].Id, checks[i]->Checked);
    const auto spins = extSpinList(*this);
    for (std::size_t i = 0; i < spins.size(); ++i)
        config.SetReal(ExtSpins[i].Id, spins[i]->value());
    for (std::size_t i = 0; i < HeadGlyphs.size(); ++i)
        config.SetChar(ExtHeadIds[i], HeadGlyphs[i]);
}

// Enters score mode and hides the head buttons. Without a print section the switches and widths
// stay as they were, but the glyphs are still refreshed and drawn.
void TScoreOption_ExtNotation_Frame::LoadFromScore(TScoreOptionsData& data)
{
    ScoreMode = true;
    for (QPushButton* b : HeadBttns)
        b->hide();
    if (data.PrintSection) {
        const TPrintSectionData& s = *data.PrintSection;
        const auto checks = extCheckList(*this);
        for (std::size_t i = 0; i < checks.size(); ++i)
            checks[i]->SetChecked(s.*ExtChecks[i].Field);
        const auto spins = extSpinList(*this);
        for (std::size_t i = 0; i < spins.size(); ++i)
            spins[i]->setValue(s.*ExtSpins[i].Field);
        updateDependents();
    }
    // The glyphs the notation draws with, whatever a settings copy holds.
    for (std::size_t i = 0; i < HeadGlyphs.size(); ++i)
        HeadGlyphs[i] = AccordionHeadChars[static_cast<std::size_t>(ExtHeadIds[i] - 1941)];
    for (int i = 0; i < HeadCount; ++i)
        DrawHeadPreview(i);
}

// Does nothing without a print section. The head glyphs are left out on purpose of the mode: they
// belong to the program and not to the score.
void TScoreOption_ExtNotation_Frame::SaveToScore(TScoreOptionsData& data)
{
    if (!data.PrintSection)
        return;
    TPrintSectionData& s = *data.PrintSection;
    const auto checks = extCheckList(*this);
    for (std::size_t i = 0; i < checks.size(); ++i)
        s.*ExtChecks[i].Field = checks[i]->Checked;
    // A spin shows one decimal: a width it was not moved from keeps its
    // exact value.
    const auto spins = extSpinList(*this);
    for (std::size_t i = 0; i < spins.size(); ++i) {
        // A reference, so the comparison reads the stored width and the assignment changes it in
        // place. With 1.52 stored the box shows 1.5; the difference of 0.02 is below 0.05 and 1.52
        // stays. Moved to 1.6, the difference is 0.08 and 1.6 is stored.
        double& field = s.*ExtSpins[i].Field;
        if (std::abs(spins[i]->value() - field) >= 0.05)
            field = spins[i]->value();
    }
}

// Changes the spin boxes alone; the widths reach the settings or the score with the next save.
void TScoreOption_ExtNotation_Frame::SetBackBttnClick()
{
    const auto spins = extSpinList(*this);
    for (std::size_t i = 0; i < spins.size(); ++i)
        spins[i]->setValue(ExtSpins[i].Reset);
}

// The button's position is relative to the group box, so the box's own position is added before
// mapping from page to screen. The Halbe3 button at x 162 in the box at x 246 gives 438 with the
// offset of 30. Half the dialog's height is taken off to centre it on the button's top edge.
void TScoreOption_ExtNotation_Frame::PlaceHeadDialog(QWidget* dialog, const QWidget* button) const
{
    const QPoint local(button->x() + GriffschriftKopfGroupBox->x() + 30,
                       button->y() + GriffschriftKopfGroupBox->y() - dialog->height() / 2);
    dialog->move(mapToGlobal(local));
}

void TScoreOption_ExtNotation_Frame::HeadBttnClick(int head)
{
    // The index check protects the array accesses below, and the mode check keeps program-wide
    // glyphs from being edited while a score is shown.
    if (ScoreMode || head < 0 || head >= HeadCount)
        return;
    TGriffschriftKopfDlg d(this);
    PlaceHeadDialog(&d, HeadBttns[static_cast<std::size_t>(head)]);
    d.Setup(HeadGlyphs[static_cast<std::size_t>(head)]);
    if (d.ShowModal() != plat::mrOk)
        return;
    // Reached after OK only; any other result leaves glyph and preview alone.
    HeadGlyphs[static_cast<std::size_t>(head)] = d.GetChoice();
    DrawHeadPreview(head);
}

// Paints background, glyph, stem, staff lines and frame in that order into the image kept for this
// head, then copies it to the label. Heads of the third row get two staff lines, those of the
// fourth row one.
void TScoreOption_ExtNotation_Frame::DrawHeadPreview(int head)
{
    const bool sharp = head == Kreuz3 || head == Kreuz4;
    const bool stem = head == Halbe3 || head == Halbe4;
    const bool twoLines = head == Kreuz3 || head == Halbe3;
    plat::Bitmap& image = HeadImages[static_cast<std::size_t>(head)];
    plat::Canvas& c = image.GetCanvas();
    // Cleared before every glyph, so a new choice never lands on the old.
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clFormColor;
    c.FillRect({0, 0, image.Width(), image.Height()});
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Font.Name = "Orv6";
    c.Font.Color = plat::clBlack;
    c.Pen.Color = plat::clBlack;
    // The cast keeps a single byte of the glyph code, enough for letters such as t or n.
    const std::string glyph(1, static_cast<char>(HeadGlyphs[static_cast<std::size_t>(head)]));
    int base = 0;
    // Sharps use a smaller font because a second character and a stem have to fit beside the
    // glyph. The negative tops shift the text upwards in the low image.
    if (sharp) {
        c.Font.SetSize(17);
        c.TextOut(5, -33, glyph);
        c.TextOut(18, -30, "E");
        c.Pen.Width = 2;
        c.MoveTo(28, 2);
        c.LineTo(28, 11);
        base = 15;
    } else {
        c.Font.SetSize(20);
        c.TextOut(8, -40, glyph);
        if (stem) {
            c.Pen.Width = 2;
            c.MoveTo(21, 2);
            c.LineTo(21, 15);
        }
        base = 16;
    }
    c.Pen.Width = 1;
    const int right = image.Width() - 4;
    // Two lines lie at 6 and at base, which is 15 for sharps and 16 for the others. For a single
    // line both entries are 11, so the same line is simply drawn twice.
    const std::array<int, 2> lines{twoLines ? 6 : 11, twoLines ? base : 11};
    for (int y : lines) {
        c.MoveTo(4, y);
        c.LineTo(right, y);
    }
    c.Brush.Color = plat::clGroupBorder;
    c.FrameRect({0, 0, image.Width(), image.Height()});
    // The label holds a converted copy, so drawing into the image shows up only once the pixmap is
    // set again.
    HeadPreviews[static_cast<std::size_t>(head)]->setPixmap(QPixmap::fromImage(image.Image()));
}
