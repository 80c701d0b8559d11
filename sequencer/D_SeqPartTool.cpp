/*
 * Builds a palette of command buttons and turns each press into a numbered button message for the
 * owner; no command is carried out here. Most buttons come from MakeSeqToolButton, shared with the
 * track palette, and call OnBttnMessage themselves, while the others go through message(), with
 * the same tool number 0. The constructor places the controls, disables those that need a state it
 * does not know yet, and ends with ApplyTexts, which can be called again later to renew the
 * captions.
 */
#include "sequencer/D_SeqPartTool.h"

#include <QLineEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "sequencer/D_SeqTrackTool.h"

namespace {

// Several numbers are the same as in the track palette (4000, 4003, 4006, 4007), so a changed text
// shows in both.
constexpr int TextTranspose = 4000, TextInsert = 4003, TextDelete = 4006, TextCopy = 4007, TextCut = 4009,
              TextTransparent = 4010, TextSplit = 4011, TextGenerator = 4012, TextHarmoniser = 4013,
              TextRename = 4014;
constexpr int SettingTransparent = 1211;
constexpr int ButtonHeight = 20;

} // namespace

TSeqPartToolDlg::TSeqPartToolDlg(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TSeqPartToolDlg"));
    SetCaption("PartTool");
    BandColor = plat::clToolBand;
    resize(133, 233);
    auto button = [this](const char* name, int y, int number) { return MakeSeqToolButton(*this, name, y, number); };
    PTool_CutBttn = button("PTool_CutBttn", 24, 1);
    // Together with the "..." button this fills one row: 105 pixels, a gap of 1 and 23 more give
    // the 129 of the full-width buttons.
    p_ToolTransparentBttn = new TQx_SpeedBttn(this);
    p_ToolTransparentBttn->setObjectName("p_ToolTransparentBttn");
    p_ToolTransparentBttn->setGeometry(0, 46, 105, ButtonHeight);
    p_ToolTransparentBttn->SetGroupIndex(7);
    p_ToolTransparentBttn->SetAllowAllUp(true);
    p_ToolTransparentBttn->OnClick = [this](QObject*) { message(2); };
    SpeedButton1 = new TQx_SpeedBttn(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(106, 46, 23, ButtonHeight);
    SpeedButton1->SetCaption("...");
    SpeedButton1->OnClick = [this](QObject*) { message(3); };
    PTool_SplitBttn = button("PTool_SplitBttn", 66, 4);
    PTool_GeneratorBttn = button("PTool_GeneratorBttn", 86, 5);
    PTool_HarmoniserBttn = button("PTool_HarmoniserBttn", 106, 6);
    PTool_CopyBttn = button("PTool_CopyBttn", 128, 7);
    PTool_InsertBttn = button("PTool_InsertBttn", 148, 8);
    PTool_DeleteBttn = button("PTool_DeleteBttn", 168, 9);
    PTool_TransposeBttn = button("PTool_TransposeBttn", 190, 10);
    PTool_NameEdit = new QLineEdit(this);
    PTool_NameEdit->setObjectName("PTool_NameEdit");
    PTool_NameEdit->setGeometry(0, 210, 97, 19);
    // textEdited fires for the user's typing only, so a name set by program with setText raises no
    // message 12.
    QObject::connect(PTool_NameEdit, &QLineEdit::textEdited, this, [this] { message(12); });
    PTool_InsNameBttn = new TQx_BitBttn(this);
    PTool_InsNameBttn->setObjectName("PTool_InsNameBttn");
    PTool_InsNameBttn->setGeometry(104, 210, 23, 21);
    PTool_InsNameBttn->SetCaption("<");
    PTool_InsNameBttn->OnClick = [this](QObject*) { message(11); };
    // Cut, copy, the transparent switch and its "..." button stay enabled; these wait until the
    // owner enables them.
    for (QWidget* w : {static_cast<QWidget*>(PTool_SplitBttn), static_cast<QWidget*>(PTool_GeneratorBttn),
                       static_cast<QWidget*>(PTool_HarmoniserBttn), static_cast<QWidget*>(PTool_InsertBttn),
                       static_cast<QWidget*>(PTool_DeleteBttn), static_cast<QWidget*>(PTool_TransposeBttn),
                       static_cast<QWidget*>(PTool_NameEdit), static_cast<QWidget*>(PTool_InsNameBttn)})
        w->setEnabled(false);
    ApplyTexts();
}

// The handler is tested at each press, so the palette also works before an owner has set one.
void TSeqPartToolDlg::message(int number)
{
    if (OnBttnMessage)
        OnBttnMessage(this, 0, number);
}

void TSeqPartToolDlg::FitToButtons()
{
    // QRect's right() and bottom() are the last pixel inside, hence the + 1 before the margin of
    // 2: 126 + 3 gives width 129, 228 + 3 gives height 231.
    resize(PTool_InsNameBttn->geometry().right() + 1 + 2, PTool_NameEdit->geometry().bottom() + 1 + 2);
}

void TSeqPartToolDlg::ApplyTexts()
{
    SetCaption("PartTool");
    PTool_TransposeBttn->SetCaption(GetLangText(TextTranspose, "transponieren") + "...");
    PTool_InsertBttn->SetCaption(GetLangText(TextInsert, "einfügen"));
    PTool_DeleteBttn->SetCaption(GetLangText(TextDelete, "löschen") + "...");
    PTool_CopyBttn->SetCaption(GetLangText(TextCopy, "kopieren"));
    PTool_CutBttn->SetCaption(GetLangText(TextCut, "Part zerschneiden") + "...");
    p_ToolTransparentBttn->SetCaption(GetLangText(TextTransparent, "transparent"));
    PTool_SplitBttn->SetCaption(GetLangText(TextSplit, "Stimmen splitten") + "...");
    PTool_GeneratorBttn->SetCaption(GetLangText(TextGenerator, "Begleitgenerator") + "...");
    PTool_HarmoniserBttn->SetCaption(GetLangText(TextHarmoniser, "Harmonisieren") + "...");
    PTool_InsNameBttn->setToolTip(QString::fromStdString(GetLangText(TextRename, "Namen übernehmen")));
    // The switch is set from the stored setting, not from its present state, so each call of
    // ApplyTexts brings it back to that setting; without a stored value it is down.
    p_ToolTransparentBttn->SetDown(MainSettingBool(SettingTransparent, true));
}

std::string TSeqPartToolDlg::NameText() const { return PTool_NameEdit->text().toStdString(); }
