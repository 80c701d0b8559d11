/*
 * Asks which of three ways a take is to be imported and, for the accordion way, which layout to
 * use. The constructor builds the controls and preselects an option from the settings; FillLayouts
 * then supplies the layout names and the library behind them. Clicking an option switches the list
 * on or off, and moving in the list updates the system label. The choice itself is stored nowhere
 * else: GetMode and SelectedLayout read it straight from the controls.
 */
#include "accordion/D_MultiChannelDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/zor_Harmonica.h"

namespace {

constexpr int SettingLastHandling = 1317;
constexpr const char* MultiChannelHelpTopic = "?2.7.5,a2,a2.7";
constexpr const char* NoLibrary = "------";

TQx_RadioBttn* option(QWidget* parent, int top, int text, const char* design)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(12, top, 250, 18);
    r->SetGroupIndex(1);
    r->SetCaption(GetLangText(text, design));
    return r;
}

TQx_BitBttn* button(QWidget* parent, int left, int result, int text)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(left, 280, 95, 27);
    b->ModalResult = result;
    b->SetCaption(GetLangTextE(text));
    return b;
}

} // namespace

TMultiChannelDlg::TMultiChannelDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(440, 318);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);
    SetCaption(GetLangText(7890, "MultiChannel Dialog"));

    OptionBox = new TQx_ZorGroupBox(this);
    OptionBox->setGeometry(8, 8, 270, 262);
    OptionBox->BorderColor = plat::clGroupBorder;
    OptionBox->SetCaption(GetLangText(7891, "Optionen"));
    SplitRadio = option(OptionBox, 22, 7892, "auf mehrere Spuren aufteilen");
    OneTrackRadio = option(OptionBox, 44, 7893, "auf eine Spur reduzieren");
    MapRadio = option(OptionBox, 66, 7895, "HarmonikaMap benutzen");
    LayoutList = new QListWidget(OptionBox);
    LayoutList->setGeometry(30, 90, 230, 140);
    SystemLabel = new QLabel(QString::fromStdString(GetLangText(7894, "DAVIV-System")), OptionBox);
    SystemLabel->setGeometry(30, 236, 230, 18);
    Memo = new QPlainTextEdit(this);
    Memo->setGeometry(286, 8, 146, 262);
    Memo->setReadOnly(true);
    Memo->setPlainText(QString::fromStdString(GetLangTextE(7896)));

    OkBtn = button(this, 140, plat::mrOk, 7100);
    CancelBtn = button(this, 240, plat::mrAbort, 7101);
    HelpBtn = button(this, 340, plat::mrNone, 7106);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(MultiChannelHelpTopic); };

    // The option last used; preselecting leaves the list as it is (disabled).
    switch (MainSettingInt(SettingLastHandling, 1)) {
    case 2: OneTrackRadio->SetChecked(true); break;
    case 3: MapRadio->SetChecked(true); break;
    default: SplitRadio->SetChecked(true); break;
    }
    LayoutList->setEnabled(false);
    // Attached after the preselection above, so checking a radio button there cannot reach
    // optionClicked.
    for (TQx_RadioBttn* r : {SplitRadio, OneTrackRadio, MapRadio})
        r->OnClick = [this](QObject*) { optionClicked(); };
    QObject::connect(LayoutList, &QListWidget::currentRowChanged, this, [this](int) { showSystem(); });
}

TMultiChannelDlg::~TMultiChannelDlg() = default;

// Closes rather than setting mrAbort, the Cancel button's result, because that one discards the
// take.
void TMultiChannelDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        Close();
    }
}

// The list can be used only while the map option is checked and it has an entry.
void TMultiChannelDlg::optionClicked()
{
    LayoutList->setEnabled(MapRadio->Checked && LayoutList->count() > 0);
}

// Without a layout, or with an empty SubName, the label keeps its present text, which at first is
// the general caption from the constructor.
void TMultiChannelDlg::showSystem()
{
    const THarmonicaLayout* layout = m_library ? m_library->GetLayout(LayoutList->currentRow()) : nullptr;
    if (layout && !layout->SubName.empty())
        SystemLabel->setText(QString::fromStdString(layout->SubName));
}

// Keeps the pointer without owning it, so the library must stay alive while rows can still change
// or until another one is passed in.
void TMultiChannelDlg::FillLayouts(const THarmonicaLibrary* library, int index)
{
    // Set before the list is touched: clearing and selecting can emit currentRowChanged, and
    // showSystem then has to look into the new library.
    m_library = library;
    LayoutList->clear();
    if (!library) {
        LayoutList->addItem(QString::fromLatin1(NoLibrary));
        return;
    }
    if (library->Empty())
        return;
    for (int i = 0; i < library->Count(); ++i)
        LayoutList->addItem(QString::fromStdString((*library)[i]->Name));
    LayoutList->setCurrentRow(index < 0 || index >= library->Count() ? 0 : index);
    showSystem();
}

// The numbers match the cases the constructor reads from SettingLastHandling; change both
// together.
int TMultiChannelDlg::GetMode() const
{
    if (MapRadio->Checked)
        return 3;
    return OneTrackRadio->Checked ? 2 : 1;
}

// The list reports -1 without a current row, so a result of 0 means either the first entry or no
// selection.
int TMultiChannelDlg::SelectedLayout() const { return std::max(0, LayoutList->currentRow()); }
