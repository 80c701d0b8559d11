/*
 * Builds the track palette and the flat button that both sequencer palettes use. A press runs the
 * lambda made in MakeSeqToolButton, which passes the button's number to whatever handler the
 * palette has at that moment. EnableButtons sets the enabled state of all the buttons from the
 * selection and the clipboard, so the owner has to call it whenever one of these changes.
 */
#include "sequencer/D_SeqTrackTool.h"

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

constexpr int TextTrackTranspose = 4000, TextProperties = 4001, TextTrackInsert = 4003, TextImport = 4004, TextExport = 4005,
              TextTrackDelete = 4006, TextTrackCopy = 4007;
constexpr int TrackButtonWidth = 129, TrackButtonHeight = 20;

} // namespace

TQx_TextBttn* MakeSeqToolButton(TToolFormBaseDlg& palette, const char* name, int y, int number)
{
    // The palette is the button's parent and deletes it, so the reference to the palette held by
    // the click lambda does not outlive its target.
    auto* b = new TQx_TextBttn(&palette);
    b->setObjectName(name);
    b->setGeometry(0, y, TrackButtonWidth, TrackButtonHeight);
    b->SetFlatButton(true);
    b->OnClick = [&palette, number](QObject*) {
        if (palette.OnBttnMessage)
            palette.OnBttnMessage(&palette, 0, number);
    };
    return b;
}

TSeqTrackToolDlg::TSeqTrackToolDlg(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TSeqTrackToolDlg"));
    SetCaption("TrackTool");
    BandColor = plat::clToolBand;
    resize(124, 170);
    auto button = [this](const char* name, int y, int number) { return MakeSeqToolButton(*this, name, y, number); };
    TTool_TrackBttn = button("TTool_TrackBttn", 24, 1);
    // font() gives a read-only reference, so a copy is changed and set back.
    QFont bold = TTool_TrackBttn->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    TTool_TrackBttn->setFont(bold);
    TTool_ExportBttn = button("TTool_ExportBttn", 46, 2);
    TTool_ImportBttn = button("TTool_ImportBttn", 66, 3);
    TTool_CopyBttn = button("TTool_CopyBttn", 88, 4);
    TTool_InsertBttn = button("TTool_InsertBttn", 108, 5);
    TTool_DeleteBttn = button("TTool_DeleteBttn", 128, 6);
    TTool_TransposeBttn = button("TTool_TransposeBttn", 150, 7);
    // The start state before the first EnableButtons call; the other four buttons are enabled
    // until then.
    for (QWidget* w : {static_cast<QWidget*>(TTool_InsertBttn), static_cast<QWidget*>(TTool_DeleteBttn),
                       static_cast<QWidget*>(TTool_TransposeBttn)})
        w->setEnabled(false);
    ApplyTexts();
}

void TSeqTrackToolDlg::FitToButtons()
{
    // The lowest button sets both sizes: right() 128 + 3 gives width 131, bottom() 169 + 3 gives
    // height 172.
    const QRect r = TTool_TransposeBttn->geometry();
    resize(r.right() + 1 + 2, r.bottom() + 1 + 2);
}

void TSeqTrackToolDlg::ApplyTexts()
{
    SetCaption("TrackTool");
    TTool_TransposeBttn->SetCaption(GetLangText(TextTrackTranspose, "transponieren") + "...");
    TTool_TrackBttn->SetCaption(GetLangText(TextProperties, "Eigenschaften") + "...");
    TTool_InsertBttn->SetCaption(GetLangText(TextTrackInsert, "einfügen"));
    TTool_ImportBttn->SetCaption(GetLangText(TextImport, "importieren") + "...");
    TTool_ExportBttn->SetCaption(GetLangText(TextExport, "exportieren") + "...");
    TTool_DeleteBttn->SetCaption(GetLangText(TextTrackDelete, "löschen"));
    TTool_CopyBttn->SetCaption(GetLangText(TextTrackCopy, "kopieren"));
}

void TSeqTrackToolDlg::EnableButtons(bool unusedSelected, int track, bool clipboard)
{
    // Track 3 enables copy, delete, transpose and export and disables import. Track -1 disables
    // those four, and import then follows unusedSelected.
    const bool forTrack = track != -1;
    for (QWidget* w : {static_cast<QWidget*>(TTool_CopyBttn), static_cast<QWidget*>(TTool_DeleteBttn),
                       static_cast<QWidget*>(TTool_TransposeBttn), static_cast<QWidget*>(TTool_ExportBttn)})
        w->setEnabled(forTrack);
    TTool_ImportBttn->setEnabled(!forTrack && unusedSelected);
    TTool_TrackBttn->setEnabled(true);
    // Insert depends on the clipboard alone, so it can be enabled with no track selected.
    TTool_InsertBttn->setEnabled(clipboard);
}
