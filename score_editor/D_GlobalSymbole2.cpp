#include "score_editor/D_GlobalSymbole2.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_prt.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_ChordWahl.h"
#include "layout/u_FreeDraw.h"

namespace pageobjectdlg {

constexpr int OkText = 7100, CancelText = 7101, HelpText = 7106, ChangeText = 7982, LoadText = 16900;
constexpr const char* PageObjectHelpTopic = "?3.5.7_0,a3,a3.5";

// A label and its millimetre field in a row of the values box.
QLineEdit* lengthRow(QGroupBox* box, int text, int top, QLabel*& label)
{
    label = new QLabel(QString::fromStdString(GetLangText(text, "") + ":"), box);
    label->setGeometry(10, top, 60, 20);
    auto* edit = new QLineEdit(box);
    edit->setGeometry(74, top, 70, 20);
    return edit;
}

// The field's millimetres in page units; a text left as it was shown or
// one that is no number keeps the value.
std::int32_t unitsOf(const QLineEdit* edit, std::int32_t value)
{
    if (edit->text().toStdString() == UnitsToMmText(value))
        return value;
    try {
        return MmTextToUnits(edit->text().toStdString());
    } catch (const std::exception&) {
        return value;
    }
}

void setMm(QLineEdit* edit, std::int32_t units) { edit->setText(QString::fromStdString(UnitsToMmText(units))); }

TQx_BitBttn* dialogButton(QWidget* form, const char* name, int left, int text, int result)
{
    auto* button = new TQx_BitBttn(form);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 232, 90, 25);
    button->SetCaption(GetLangTextE(text));
    button->ModalResult = result;
    return button;
}

} // namespace pageobjectdlg

using namespace pageobjectdlg;

TGlobalSymbol2::TGlobalSymbol2(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("TGlobalSymbol2"));
    SetClientSize(400, 270);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangText(CaptionText, "Eigenschaften"));
    GroupBox1 = new QGroupBox(QString::fromStdString(GetLangText(ValuesText, "")), this);
    GroupBox1->setGeometry(8, 8, 160, 210);
    QLabel* label = nullptr;
    LeftEdit = lengthRow(GroupBox1, XText, 24, label);
    TopEdit = lengthRow(GroupBox1, YText, 52, label);
    WidthEdit = lengthRow(GroupBox1, WidthText, 80, WidthLabel);
    HeightEdit = lengthRow(GroupBox1, HeightText, 108, HeightLabel);
    Label1 = new QLabel(QString::fromStdString(GetLangText(ScaleText, "") + ":"), GroupBox1);
    Label1->setGeometry(10, 140, 140, 20);
    TextSizeSpin = new QSpinBox(GroupBox1);
    TextSizeSpin->setObjectName(QStringLiteral("TextSizeSpin"));
    TextSizeSpin->setRange(10, 60);
    TextSizeSpin->setValue(15);
    TextSizeSpin->setGeometry(74, 166, 70, 22);
    ChordGroupBox = new QGroupBox(this);
    ChordGroupBox->setGeometry(176, 8, 216, 210);
    AkkordEdit = new QLineEdit(ChordGroupBox);
    AkkordEdit->setObjectName(QStringLiteral("AkkordEdit"));
    AkkordEdit->setGeometry(10, 24, 196, 22);
    GitiPanel = new TQx_ZorPanel(ChordGroupBox);
    GitiPanel->setGeometry(10, 54, 92, 110);
    GitiPanel->BorderColor = plat::clGroupBorder;
    GitiImage = new TGripPicture(GitiPanel, m_gripCode, 18, 55, 0.7);
    GitiImage->setObjectName(QStringLiteral("GitiImage"));
    GitiImage->setGeometry(1, 1, 90, 108);
    ChordChangeButton = new TQx_BitBttn(ChordGroupBox);
    ChordChangeButton->setObjectName(QStringLiteral("ChordChangeButton"));
    ChordChangeButton->setGeometry(110, 54, 96, 25);
    ChordChangeButton->SetCaption(GetLangTextE(ChangeText));
    ChordChangeButton->OnClick = [this](QObject*) { ChordChangeButtonClick(); };
    ChordGroupBox->hide();
    PictureGroupBox = new QGroupBox(QString::fromStdString(GetLangText(PictureText, "")), this);
    PictureGroupBox->setGeometry(176, 8, 216, 210);
    PictureImage = new QLabel(PictureGroupBox);
    PictureImage->setObjectName(QStringLiteral("PictureImage"));
    PictureImage->setScaledContents(true);
    PictureImage->setGeometry(10, 24, 196, 150);
    StaticText = new QLabel(PictureGroupBox);
    StaticText->setObjectName(QStringLiteral("StaticText"));
    StaticText->setGeometry(10, 180, 120, 20);
    LoadBttn = new TQx_BitBttn(PictureGroupBox);
    LoadBttn->setObjectName(QStringLiteral("LoadBttn"));
    LoadBttn->setGeometry(136, 178, 70, 25);
    LoadBttn->SetCaption(GetLangTextE(LoadText));
    LoadBttn->OnClick = [this](QObject*) { LoadBttnClick(); };
    PictureGroupBox->hide();
    OKBtn = dialogButton(this, "OKBtn", 106, OkText, plat::mrOk);
    CancelBtn = dialogButton(this, "CancelBtn", 204, CancelText, plat::mrCancel);
    HelpBtn = dialogButton(this, "HelpBtn", 302, HelpText, plat::mrNone);
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };

    ChooseGrip = [this](std::string& code, std::string& name) {
        TGitiDlg dialog(this);
        if (dialog.ShowModal() != plat::mrOk)
            return false;
        code = dialog.GetChordCode();
        name = dialog.GetGripName();
        return true;
    };
    ChoosePicture = [this](const std::string& folder, std::string& path) {
        int filter = 2;
        path.clear();
        return ExecFileDialog(this, GetLangTextE(PictureText), "Meta-File|*.EMF|Bitmap|*.BMP|Jpg|*.JPG", "BMP",
                              folder, path, filter, true, false, false, true);
    };
}

TGlobalSymbol2::~TGlobalSymbol2() = default;

void TGlobalSymbol2::SetupGrip(const TFreeDrawGuitarObject& grip, int size)
{
    Label1->setText(QString::fromStdString(GetLangText(SizeText, "") + ":"));
    TextSizeSpin->setValue(size);
    TextSizeSpin->setValue(grip.GripSize);
    ChordGroupBox->show();
    for (QWidget* w : {static_cast<QWidget*>(WidthEdit), static_cast<QWidget*>(HeightEdit),
                       static_cast<QWidget*>(WidthLabel), static_cast<QWidget*>(HeightLabel)})
        w->hide();
    setMm(LeftEdit, grip.X);
    setMm(TopEdit, grip.Y);
    AkkordEdit->setText(QString::fromStdString(grip.GetChordText()));
    m_gripCode = grip.GetGripText();
    GitiImage->Invalidate();
}

void TGlobalSymbol2::ChordChangeButtonClick()
{
    std::string code, name;
    if (!ChooseGrip || !ChooseGrip(code, name))
        return;
    m_gripCode = code;
    AkkordEdit->setText(QString::fromStdString(name));
    GitiImage->Invalidate();
}

void TGlobalSymbol2::showPicture(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error))
        PictureImage->setPixmap(QPixmap(QString::fromStdString(path)));
    else
        PictureImage->clear();
}

void TGlobalSymbol2::LoadBttnClick()
{
    const std::string shown = StaticText->text().toStdString();
    const std::string folder = shown.empty() ? std::string() : std::filesystem::path(shown).parent_path().string();
    std::string path;
    std::error_code error;
    if (!ChoosePicture || !ChoosePicture(folder, path) || !std::filesystem::exists(path, error))
        return;
    showPicture(path);
    StaticText->setText(QString::fromStdString(path));
}

void TGlobalSymbol2::HelpBtnClick() { (void)ShowHelpTopic(PageObjectHelpTopic); }

void TGlobalSymbol2::ReadGrip(TFreeDrawGuitarObject& grip) const
{
    grip.X = unitsOf(LeftEdit, grip.X);
    grip.Y = unitsOf(TopEdit, grip.Y);
    grip.GripSize = TextSizeSpin->value();
    if (MainSettings)
        MainSettings->SetInteger(GripSizeSetting, grip.GripSize);
    grip.Name = AkkordEdit->text().toStdString() + "\\" + m_gripCode;
}

void TGlobalSymbol2::SetupPicture(const TFreeDrawPictureObject& picture, int /*scale*/)
{
    // The picture's own scale: OK without a change keeps its size.
    TextSizeSpin->setMaximum(200);
    TextSizeSpin->setValue(picture.ScalePercent);
    PictureGroupBox->show();
    setMm(LeftEdit, picture.X);
    setMm(TopEdit, picture.Y);
    setMm(WidthEdit, picture.Width);
    setMm(HeightEdit, picture.Height);
    showPicture(picture.Name);
    StaticText->setText(QString::fromStdString(picture.Name));
}

void TGlobalSymbol2::ReadPicture(TFreeDrawPictureObject& picture, int settingsId) const
{
    std::int32_t x = unitsOf(LeftEdit, picture.X), y = unitsOf(TopEdit, picture.Y);
    std::int32_t w = unitsOf(WidthEdit, picture.Width), h = unitsOf(HeightEdit, picture.Height);
    if (w < 0) {
        x = zor::checkedAdd(x, w);
        w = zor::checkedSub(0, w);
    }
    if (h < 0) {
        y = zor::checkedAdd(y, h);
        h = zor::checkedSub(0, h);
    }
    picture.X = x;
    picture.Y = y;
    picture.Width = w;
    picture.Height = h;
    picture.ScalePercent = TextSizeSpin->value();
    if (MainSettings)
        MainSettings->SetInteger(settingsId, picture.ScalePercent);
    picture.Name = StaticText->text().toStdString();
}
