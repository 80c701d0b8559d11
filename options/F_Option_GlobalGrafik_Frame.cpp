/*
 * Builds an options page in code and moves its values between widgets and a settings object in two
 * ways. LoadFromConfig fills the widgets and remembers the settings in ConfigRef. The "..."
 * buttons then write a chosen colour, library or folder straight through ConfigRef, while
 * SaveToConfig collects the spins and the frame switch. pickColour and pickLibrary hold the shared
 * work of the button handlers and do nothing while ConfigRef is null, so a load has to come before
 * the buttons can have an effect.
 */
#include "options/F_Option_GlobalGrafik_Frame.h"

#include <cmath>
#include <filesystem>

#include <QLabel>
#include <QPushButton>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/DColor.h"
#include "platform/plat_PainterCanvas.h"

namespace {

// Keys of the settings this page reads and writes. For the grip libraries two keys belong
// together: one holds the chosen file, the other the folder in which the next file dialog opens.
// The piano pictures have a folder key alone, which serves both purposes.
constexpr int GrafikFirstColour = 1425, GrafikSecondColour = 1426, GrafikFrameColour = 1428, GrafikFrameWidth = 1429,
              GrafikFrameSwitch = 1430, GrafikGuitarLib = 1443, GrafikGuitarSize = 1440, GrafikUkuleleLib = 1447,
              GrafikUkuleleSize = 1448, GrafikPianoFolder = 1444, GrafikPianoSize = 1441, GrafikGuitarFolder = 1449,
              GrafikUkuleleFolder = 1450, GrafikJumpTrack = 1371, GrafikSnapTrack = 1370, GrafikJumpGlobal = 1373,
              GrafikSnapGlobal = 1372;

std::string grafikFolderOf(const std::string& file)
{
    // The folder of a file with a closing slash, so that a file name can be appended directly:
    // "/a/b/x.glb" gives "/a/b/". A bare "x.glb" has no parent and stays empty instead of becoming
    // the root "/", and "/x.glb" gives "/" without a second slash.
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}


} // namespace

// Creates the widgets group by group at fixed pixel positions through the small helpers below.
// Coordinates inside a group count from that group's corner, not from the page.
TOption_GlobalGrafik_Frame::TOption_GlobalGrafik_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    auto group = [this](int l, int t, int w, int h) {
        auto* g = new TQx_ZorGroupBox(this);
        g->setGeometry(l, t, w, h);
        return g;
    };
    // A framed label is a colour panel; the page uses it for colour samples and also as the field
    // that shows a path.
    auto label = [](QWidget* box, int l, int t, int w, bool framed = false) {
        if (framed)
            return CreateColorPanel(box, l, t, w);
        auto* x = new QLabel(box);
        x->setGeometry(l, t, w, 17);
        return x;
    };
    // The handler is a member pointer captured by value, because the parameter is gone by the time
    // the button is clicked.
    auto dots = [this](QWidget* box, int l, int t, void (TOption_GlobalGrafik_Frame::*handler)()) {
        auto* b = new QPushButton(QStringLiteral("..."), box);
        b->setGeometry(l, t, 24, 21);
        QObject::connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    // The limits are set here once; SaveToConfig relies on them and does no range check of its
    // own.
    auto spin = [](QWidget* box, int l, int t, int lo, int hi) {
        auto* s = new TQx_SpinEdit(box);
        s->setGeometry(l, t, 60, 21);
        s->SetMinValue(lo);
        s->SetMaxValue(hi);
        return s;
    };
    GrafikGroupBox = group(8, 8, 250, 150);
    HauptFarbeLabel = label(GrafikGroupBox, 10, 22, 100);
    ersteFarbePanel = label(GrafikGroupBox, 110, 20, 40, true);
    ersteFarbeBttn = dots(GrafikGroupBox, 154, 20, &TOption_GlobalGrafik_Frame::ersteFarbeBttnClick);
    zweiteFarbePanel = label(GrafikGroupBox, 182, 20, 30, true);
    zweiteFarbeBttn = dots(GrafikGroupBox, 216, 20, &TOption_GlobalGrafik_Frame::zweiteFarbeBttnClick);
    FarbverlaufLabel = label(GrafikGroupBox, 10, 50, 100);
    Farbverlauf = new TZorFarbverlauf(GrafikGroupBox);
    Farbverlauf->setGeometry(110, 48, 130, 21);
    Farbverlauf->OwnColors = true;
    RahmenCheckBox = new TQx_CheckBox(GrafikGroupBox);
    RahmenCheckBox->setGeometry(10, 80, 100, 17);
    RahmenFarbePanel = label(GrafikGroupBox, 110, 78, 40, true);
    dritteFarbeBttn = dots(GrafikGroupBox, 154, 78, &TOption_GlobalGrafik_Frame::dritteFarbeBttnClick);
    RahmendickeLabel = label(GrafikGroupBox, 10, 110, 100);
    RahmenSpin = spin(GrafikGroupBox, 110, 108, 1, 100);

    JumpAndGridBox = group(266, 8, 246, 150);
    // Rows start at 24, 54, 84 and 114, two pixels below the tops of the four spins that follow.
    // The array order must match the order of those spins, since ApplyTexts labels the rows by
    // index.
    for (std::size_t i = 0; i < JumpLabels.size(); ++i)
        JumpLabels[i] = label(JumpAndGridBox, 10, 24 + 30 * static_cast<int>(i), 160);
    JumpTrackSpin = spin(JumpAndGridBox, 176, 22, 1, 100);
    SnapTrackSpin = spin(JumpAndGridBox, 176, 52, 1, 100);
    JumpGlobalSpin = spin(JumpAndGridBox, 176, 82, 1, 100);
    SnapGlobalSpin = spin(JumpAndGridBox, 176, 112, 1, 100);

    GuitarBox = group(8, 166, 504, 136);
    GuitarLabel = label(GuitarBox, 10, 22, 120);
    GuitarDir = label(GuitarBox, 130, 20, 330, true);
    GuitarSpeedBttn = dots(GuitarBox, 466, 20, &TOption_GlobalGrafik_Frame::GuitarSpeedBttnClick);
    GuitarSizeLabel = label(GuitarBox, 10, 50, 120);
    GuitarSizeSpin = spin(GuitarBox, 130, 48, 4, 100);
    GuitarLabel_2 = label(GuitarBox, 10, 80, 120);
    GuitarDir2 = label(GuitarBox, 130, 78, 330, true);
    GuitarSpeedBttn_2 = dots(GuitarBox, 466, 78, &TOption_GlobalGrafik_Frame::GuitarSpeedBttn_2Click);
    GuitarSizeLabel_2 = label(GuitarBox, 10, 108, 120);
    GuitarSizeSpin_2 = spin(GuitarBox, 130, 106, 4, 100);

    PianoBox = group(8, 310, 504, 90);
    PianoLabel = label(PianoBox, 10, 22, 120);
    PianoDir = label(PianoBox, 130, 20, 330, true);
    PianoSpeedBttn = dots(PianoBox, 466, 20, &TOption_GlobalGrafik_Frame::PianoSpeedBttnClick);
    PianoSizeLabel = label(PianoBox, 10, 52, 120);
    PianoSizeSpin = spin(PianoBox, 130, 50, 10, 400);
    // Must stay last: it writes to the widgets created above, whose pointers have no value before
    // that.
    ApplyTexts();
}

void TOption_GlobalGrafik_Frame::ApplyTexts()
{
    for (TQx_ZorGroupBox* g : {GrafikGroupBox, GuitarBox, PianoBox, JumpAndGridBox})
        g->BorderColor = plat::clGroupBorder;
    auto set = [](QLabel* l, const std::string& t) { l->setText(QString::fromStdString(t)); };
    GrafikGroupBox->SetCaption(GetLangTextE(1910));
    set(HauptFarbeLabel, GetLangTextE(1911) + ":");
    set(FarbverlaufLabel, GetLangTextE(1912) + ":");
    RahmenCheckBox->SetCaption(GetLangTextE(1913));
    set(RahmendickeLabel, GetLangTextE(1914) + ":");
    GuitarBox->SetCaption(GetLangTextE(1915));
    set(GuitarLabel, GetLangTextE(1916) + " 1:");
    set(GuitarLabel_2, GetLangTextE(1916) + " 2:");
    set(GuitarSizeLabel, GetLangTextE(1917) + " 1:");
    set(GuitarSizeLabel_2, GetLangTextE(1917) + " 2:");
    PianoBox->SetCaption(GetLangTextE(1918));
    set(PianoLabel, GetLangTextE(1919) + ":");
    set(PianoSizeLabel, GetLangTextE(1920) + ":");
    JumpAndGridBox->SetCaption(GetLangTextE(1921));
    // The four rows take the consecutive texts 1922 to 1925, so a new row needs its text directly
    // after them.
    for (std::size_t i = 0; i < JumpLabels.size(); ++i)
        set(JumpLabels[i], GetLangTextE(1922 + static_cast<int>(i)));
    ConfigRef = nullptr;
}

// Fills the page from the settings, with a default for each value that is not stored. Both
// gradient colours go to two places, their sample panels and the gradient preview, and pickColour
// keeps these in step later.
void TOption_GlobalGrafik_Frame::LoadFromConfig(TConfigFile& config)
{
    TOptionFrame::LoadFromConfig(config);
    // The pickers write through this pointer between load and save, so the settings object must
    // outlive the page's use of it.
    ConfigRef = &config;
    const auto first = static_cast<plat::TColor>(config.GetInteger(GrafikFirstColour, 0));
    const auto second = static_cast<plat::TColor>(config.GetInteger(GrafikSecondColour, 0));
    PaintColorPanel(ersteFarbePanel, first);
    PaintColorPanel(zweiteFarbePanel, second);
    PaintColorPanel(RahmenFarbePanel, static_cast<plat::TColor>(config.GetInteger(GrafikFrameColour, 0)));
    RahmenSpin->SetValue(config.GetInteger(GrafikFrameWidth, 1));
    RahmenCheckBox->SetChecked(config.GetBoolean(GrafikFrameSwitch, false));
    GuitarDir->setText(QString::fromStdString(config.GetString(GrafikGuitarLib, UserDataFolder + "GitLib.glb")));
    GuitarSizeSpin->SetValue(config.GetInteger(GrafikGuitarSize, 20));
    GuitarDir2->setText(QString::fromStdString(config.GetString(GrafikUkuleleLib, UserDataFolder + "Ukulele.glb")));
    GuitarSizeSpin_2->SetValue(config.GetInteger(GrafikUkuleleSize, 20));
    PianoDir->setText(QString::fromStdString(config.GetString(GrafikPianoFolder, UserDataFolder + "PianoChords/")));
    PianoSizeSpin->SetValue(config.GetInteger(GrafikPianoSize, 100));
    (void)config.GetString(GrafikGuitarFolder, UserDataFolder);
    (void)config.GetString(GrafikUkuleleFolder, UserDataFolder);
    JumpTrackSpin->SetValue(config.GetInteger(GrafikJumpTrack, 5));
    SnapTrackSpin->SetValue(config.GetInteger(GrafikSnapTrack, 10));
    JumpGlobalSpin->SetValue(config.GetInteger(GrafikJumpGlobal, 10));
    SnapGlobalSpin->SetValue(config.GetInteger(GrafikSnapGlobal, 20));
    // The preview gets the same two values as the panels, read once above, so both show the same
    // colours.
    Farbverlauf->SetColor(first);
    Farbverlauf->SetColor2(second);
    Farbverlauf->SetGrafic(true);
}

// Stores what the pickers have not already written. Colours and paths are left out on purpose of
// that split: adding them here would need a second source for them, as the page keeps no copy of
// its own.
void TOption_GlobalGrafik_Frame::SaveToConfig(TConfigFile& config)
{
    // The spin value is rounded, not cut off, so 19.9999 is stored as 20 and not as 19.
    auto value = [](const TQx_SpinEdit* s) { return static_cast<int>(std::lround(s->Value)); };
    config.SetBoolean(GrafikFrameSwitch, RahmenCheckBox->Checked);
    config.SetInteger(GrafikFrameWidth, value(RahmenSpin));
    config.SetInteger(GrafikGuitarSize, value(GuitarSizeSpin));
    config.SetInteger(GrafikUkuleleSize, value(GuitarSizeSpin_2));
    config.SetInteger(GrafikPianoSize, value(PianoSizeSpin));
    config.SetInteger(GrafikSnapTrack, value(SnapTrackSpin));
    config.SetInteger(GrafikJumpTrack, value(JumpTrackSpin));
    config.SetInteger(GrafikSnapGlobal, value(SnapGlobalSpin));
    config.SetInteger(GrafikJumpGlobal, value(JumpGlobalSpin));
}

// Lets the user choose a grip library and records it under two keys. The file goes to fileId and
// the label, its folder to folderId. Guitar and ukulele pass different folder keys, so each
// remembers its own place. A cancelled dialog returns before anything is written.
void TOption_GlobalGrafik_Frame::pickLibrary(int folderId, int fileId, QLabel* shown)
{
    if (!ConfigRef)
        return;
    std::string fileName;
    int filterIndex = 0;
    if (!ExecFileDialog(window(), "", "Guitar-Library|*.glb", "glb", ConfigRef->GetString(folderId, UserDataFolder),
                        fileName, filterIndex, true, false, true, true))
        return;
    ConfigRef->SetString(fileId, fileName);
    shown->setText(QString::fromStdString(fileName));
    // Stored so that the next call opens the dialog where this file was found.
    ConfigRef->SetString(folderId, grafikFolderOf(fileName));
}

void TOption_GlobalGrafik_Frame::GuitarSpeedBttnClick() { pickLibrary(GrafikGuitarFolder, GrafikGuitarLib, GuitarDir); }
void TOption_GlobalGrafik_Frame::GuitarSpeedBttn_2Click()
{
    pickLibrary(GrafikUkuleleFolder, GrafikUkuleleLib, GuitarDir2);
}

// The user points at a picture, but it is the folder that counts: choosing "/p/C.png" stores and
// shows "/p/". The file name itself is dropped.
void TOption_GlobalGrafik_Frame::PianoSpeedBttnClick()
{
    if (!ConfigRef)
        return;
    std::string fileName;
    int filterIndex = 0;
    // A folder that was never chosen starts in the data folder.
    if (!ExecFileDialog(window(), "", "Bitmap|*.bmp|PNG|*.png|JPEG|*.jpg;*.jpeg", "",
                        ConfigRef->GetString(GrafikPianoFolder, UserDataFolder), fileName, filterIndex, true, false,
                        true, true))
        return;
    const std::string folder = grafikFolderOf(fileName);
    ConfigRef->SetString(GrafikPianoFolder, folder);
    PianoDir->setText(QString::fromStdString(folder));
}

// Shared by the three colour buttons. The new colour is written to the settings first, then shown
// in the panel and, for the two gradient colours, in the preview.
void TOption_GlobalGrafik_Frame::pickColour(int id, QPushButton* button, QLabel* panel)
{
    if (!ConfigRef)
        return;
    // Carries the stored colour into the dialog and the chosen one out of it; a cancelled dialog
    // leaves settings and panel as they were.
    auto colour = static_cast<plat::TColor>(ConfigRef->GetInteger(id, 0));
    // The button's top left corner in screen coordinates tells the dialog where to appear.
    if (!PickColorAt(this, button->mapToGlobal(QPoint(0, 0)), colour))
        return;
    ConfigRef->SetInteger(id, static_cast<std::int32_t>(colour));
    PaintColorPanel(panel, colour);
    // The frame colour takes no part in the gradient and matches neither branch.
    if (id == GrafikFirstColour)
        Farbverlauf->SetColor(colour);
    else if (id == GrafikSecondColour)
        Farbverlauf->SetColor2(colour);
}

void TOption_GlobalGrafik_Frame::ersteFarbeBttnClick() { pickColour(GrafikFirstColour, ersteFarbeBttn, ersteFarbePanel); }
void TOption_GlobalGrafik_Frame::zweiteFarbeBttnClick()
{
    pickColour(GrafikSecondColour, zweiteFarbeBttn, zweiteFarbePanel);
}
void TOption_GlobalGrafik_Frame::dritteFarbeBttnClick()
{
    pickColour(GrafikFrameColour, dritteFarbeBttn, RahmenFarbePanel);
}
