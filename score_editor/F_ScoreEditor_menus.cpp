// The menu side of the score editor window: the line view's snap menu, the
// bar menu of both views, the hidden-bars menu, and the score options entry
// point.
#include "score_editor/F_ScoreEditor.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_Transpose.h"
#include "editing/D_ScoreLeftTool.h"
#include "editing/u_ScoreTranspose.h"
#include "editing/u_do_ScoreAction.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_MarkedObj.h"
#include "midi_setup/D_EventNotendaten.h"
#include "model/u_StrCounter.h"

namespace {

// The snap items in their order and the note values they stand for.
constexpr const char* ScoreMenuSnapItems[7] = {"Snap4tel",  "Snap4telT",  "Snap8tel", "Snap8telT",
                                               "Snap16tel", "Snap16telT", "Snap32tel"};

// The table runs parallel to ScoreMenuSnapItems, so both must keep the same order: index 3 is
// Snap8telT and gives EighthTriplet. The index is not checked and must lie between 0 and 6. The
// ticks are read from TickerRes at each call.
std::int32_t scoreMenuSnapTicks(int index)
{
    const TTickerResolution& r = TickerRes;
    const std::uint16_t ticks[7] = {r.Quarter,   r.QuarterTriplet, r.Eighth,      r.EighthTriplet,
                                    r.Sixteenth, r.Triplet16th,    r.ThirtySecond};
    return ticks[index];
}

// Bar menu items enabled by the selection.
constexpr const char* ScoreMenuSelectionItems[] = {"TaktekopierenMenu", "TakteauschneidenMenu", "TakteDeleteMenu",
                                                   "LeertakteeinfgenMenu", "Takteausblenden", "TransponierenPopup"};
// These need more than a selection: enableBarMenuItems offers them only when the selection kind is
// 1.
constexpr const char* ScoreMenuOneStaffItems[] = {"Begleitgenerator", "Harmoniser", "VentilZuggenerator",
                                                  "HarmonikabeschriftungPopup", "HarmonikaBegleitGeneratorPopop"};
// Texts of the hidden-bars menu.
constexpr int ScoreMenuBarInfoText = 13306;
constexpr int ScoreMenuCaption = 12150, ScoreMenuNotConsecutive = 12235, ScoreMenuNoNotes = 12236;
constexpr int ScoreMenuShowAllOne = 5646, ScoreMenuRemoveBreak = 5648, ScoreMenuShowAllCount = 5650,
              ScoreMenuShowSome = 5651;

// The text split at its "xxx" marker with the value put between blanks.
std::string scoreMenuInsertCount(const std::string& text, const std::string& value)
{
    // A text without the marker still shows the value, appended after a blank.
    const std::size_t at = text.find("xxx");
    if (at == std::string::npos)
        return text + " " + value;
    // The blanks around the marker are stripped first, so that exactly one remains on each side:
    // "Show xxx bars" with "8" splits into "Show" and "bars" and gives "Show 8 bars".
    std::string head = text.substr(0, at), tail = text.substr(at + 3);
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    while (!tail.empty() && tail.front() == ' ')
        tail.erase(tail.begin());
    return head + " " + value + " " + tail;
}

} // namespace

// Must run once, after the window's actions have been created: the names are looked up among its
// children and the results are used without a null test. A second run would connect the handlers
// again, and each click would then act twice.
void TScoreEditorForm::bindMenus()
{
    auto find = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    for (const char* name : ScoreMenuSnapItems) {
        QAction* a = find(name);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { snapClicked(a); });
    }
    // The numbers are the command codes passed on to OnPaneCommand, so they must agree with what
    // its receiver expects.
    const std::pair<const char*, int> paneItems[] = {
        {"TaktekopierenMenu", 0}, {"TakteauschneidenMenu", 1},        {"ZwischenablageeinfgenMenu", 2},
        {"TakteDeleteMenu", 3},   {"LeertakteeinfgenMenu", 4},        {"Begleitgenerator", 10},
        {"Harmoniser", 11},       {"VentilZuggenerator", 12},         {"HarmonikabeschriftungPopup", 13},
        {"HarmonikaBegleitGeneratorPopop", 14}};
    // The code is copied into the lambda because the table is local and gone by the time an item
    // is clicked.
    for (const auto& [name, code] : paneItems)
        connect(find(name), &QAction::triggered, this, [this, c = code] {
            if (OnPaneCommand)
                OnPaneCommand(c);
        });
    connect(find("Takteausblenden"), &QAction::triggered, this, [this] {
        // The cast gives both list elements one pointer type. Either view may be absent, and only
        // a view that reports hidden bars is laid out again.
        for (TScoreEditorBase* view : {static_cast<TScoreEditorBase*>(m_pageView), m_lineBase})
            if (view && view->HideSelectedBars())
                relayoutAfterHiddenBars(*view);
    });
    // -1 asks for all hidden bars, as the show-all item of the hidden-bars menu does.
    connect(find("Takteeinblenden"), &QAction::triggered, this, [this] { showHiddenBars(-1); });
    connect(find("TransponierenPopup"), &QAction::triggered, this, [this] { TransponierenPopupClick(); });
    connect(find("DeleteMenu"), &QAction::triggered, this, [this] {
        if (TScoreEditorBase* view = ActiveView()) {
            view->DeleteMarked();
            if (m_leftTool)
                m_leftTool->Refresh();
        }
    });
    // The marked page objects one step towards the front or the back.
    connect(find("NachvornMenu"), &QAction::triggered, this, [this] {
        if (m_pageView)
            m_pageView->RestackMarkedPageObjects(1);
    });
    connect(find("NachhintenMenu"), &QAction::triggered, this, [this] {
        if (m_pageView)
            m_pageView->RestackMarkedPageObjects(-1);
    });
    connect(find("Linienumbrucheinfgen"), &QAction::triggered, this, [this] {
        if (m_pageView)
            m_pageView->InsertLineBreak();
    });
    connect(find("Seitenumbrucheinfgen"), &QAction::triggered, this, [this] {
        if (m_pageView)
            m_pageView->InsertPageBreak();
    });
    connect(find("Linienumbruchaufheben"), &QAction::triggered, this, [this] {
        if (m_pageView)
            m_pageView->RemoveBreakAtBar();
    });
    connect(find("DeleteBarInfo"), &QAction::triggered, this, [this] { deleteBarInfo(); });
    connect(find("TaktEigenschaften"), &QAction::triggered, this, [this] { TaktEigenschaftenClick(); });
    connect(find("ShowBarInfo"), &QAction::triggered, this, [this] { TaktEigenschaftenClick(); });
    connect(find("ExportToFile"), &QAction::triggered, this, [this] {
        // True exports to a file, false to the clipboard; without a callback both items do
        // nothing.
        if (OnExportPage)
            OnExportPage(true);
    });
    connect(find("ExportToClipbard"), &QAction::triggered, this, [this] {
        if (OnExportPage)
            OnExportPage(false);
    });
    // Writing a metafile of the page in other forms has no command yet.
    find("ExportToSVG")->setVisible(false);
    connect(find("EigenschaftenMenu"), &QAction::triggered, this, [this] {
        if (!m_pageView)
            return;
        // The order decides which dialog opens: a single marked text entry comes first, then
        // marked track text, then any other page object. With no song the text entry is passed
        // over and the later cases are tried.
        if (const TMarkedStringObj* entry = m_pageView->SingleMarkedTextEntry(); entry && m_song)
            (void)EditTextEvent(*m_song, *entry);
        else if (m_pageView->HasMarkedType(mk::TrackText))
            m_pageView->EditMarkedTrackText();
        else
            (void)m_pageView->EditMarkedPageObject();
    });
    // Through this filter eventFilter sees the mouse events of the page tabs.
    PageControl->installEventFilter(this);
    connect(find("Eigeschaften1"), &QAction::triggered, this, [this] { ShowScoreOptions(0, -1); });
}

// ---- the snap menu

void TScoreEditorForm::PopupViewMenu(int x, int y)
{
    if (m_lineView)
        LinePopupMenu->popup(QPoint(x, y));
}

void TScoreEditorForm::snapClicked(QAction* item)
{
    if (!m_lineView)
        return;
    // The items act as a radio group: each check is taken away, and the clicked item's place in
    // the list gives the ticks.
    for (int i = 0; i < 7; ++i) {
        QAction* a = findChild<QAction*>(QString::fromLatin1(ScoreMenuSnapItems[i]));
        a->setChecked(false);
        if (a == item)
            m_lineView->SetSnap(scoreMenuSnapTicks(i));
    }
    // A checkable action toggles itself before it reports the click, so clicking the current item
    // again would leave it unchecked without this line. Setting the check does not send triggered,
    // so the handler is not entered again.
    item->setChecked(true);
}

void TScoreEditorForm::ApplySnap()
{
    if (!m_lineView)
        return;
    // Carries the checked menu item back into the view; with no item checked the view keeps its
    // snap. The rebuild follows in either case.
    for (int i = 0; i < 7; ++i)
        if (findChild<QAction*>(QString::fromLatin1(ScoreMenuSnapItems[i]))->isChecked())
            m_lineView->SetSnap(scoreMenuSnapTicks(i));
    RebuildLineView();
}

// ---- the bar menu

void TScoreEditorForm::PopupObjectMenu(int x, int y)
{
    // Sets the item states and also decides whether the menu opens: without a selected staff there
    // is none. ViewContextMenu uses the same menu and may have left the three items below
    // disabled.
    if (!enableBarMenuItems())
        return;
    // The items the page view's markers decide are offered here as ever.
    for (const char* name : {"Takteeinblenden", "Linienumbrucheinfgen", "Linienumbruchaufheben"})
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(true);
    BarPopupMenu->popup(QPoint(x, y));
}

// Sets the bar menu's items by the selection of the active view and returns whether a staff is
// selected. With no active view the items keep their earlier states.
bool TScoreEditorForm::enableBarMenuItems()
{
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return false;
    std::int32_t first = -1, last = -1;
    int kind = 0, staff = -1;
    // A staff still at -1 after the call means that nothing is selected.
    GetSelectedBarRange(first, last, kind, staff);
    const bool selected = staff != -1;
    auto enable = [this](const char* name, bool on) {
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(on);
    };
    for (const char* name : ScoreMenuSelectionItems)
        enable(name, selected);
    // Pasting needs a selection, a ClipboardHoldsBars callback and its consent; the callback is
    // asked with true for selection kinds from 2 up.
    enable("ZwischenablageeinfgenMenu", selected && ClipboardHoldsBars && ClipboardHoldsBars(kind >= 2));
    // The bar properties apply to a single bar, so a range such as 3 to 4 disables the item.
    enable("TaktEigenschaften", selected && kind == 1 && first == last);
    for (const char* name : ScoreMenuOneStaffItems)
        enable(name, selected && kind == 1);
    return selected;
}

// ---- the hidden-bars menu

void TScoreEditorForm::showHiddenBars(std::int32_t count)
{
    // Both views are asked, not just the active one, and each is laid out again only if it reports
    // a change.
    for (TScoreEditorBase* view : {static_cast<TScoreEditorBase*>(m_pageView), m_lineBase})
        if (view && view->ShowHiddenBars(count))
            relayoutAfterHiddenBars(*view);
}

void TScoreEditorForm::relayoutAfterHiddenBars(TScoreEditorBase& view)
{
    // The page view has its own relayout, which keeps the page; the other view is rebuilt and
    // painted as a whole.
    if (&view == m_pageView)
        m_pageView->RelayoutKeepPage();
    else
        view.RebuildAndPaint();
}

void TScoreEditorForm::PopupHiddenBarsMenu(int x, int y, int count, int kind)
{
    // The menu is reused, so the items of the last call go first; clearing deletes the actions it
    // owns and their connections with them.
    HidePickPopupMenu->clear();
    if (kind == 4) {
        QAction* a = HidePickPopupMenu->addAction(QString::fromStdString(GetLangTextE(ScoreMenuRemoveBreak)));
        connect(a, &QAction::triggered, this, [this] {
            if (m_pageView)
                m_pageView->RemoveBreakAtBar();
        });
    } else {
        if (kind == 1 || kind == 2) {
            const std::string text =
                count == 1 ? GetLangTextE(ScoreMenuShowAllOne)
                           : scoreMenuInsertCount(GetLangTextE(ScoreMenuShowAllCount), std::to_string(count));
            QAction* a = HidePickPopupMenu->addAction(QString::fromStdString(text));
            connect(a, &QAction::triggered, this, [this] { showHiddenBars(-1); });
        } else {
            // One more than the largest step, so that the loop below offers all four steps when no
            // show-all item is present.
            count = 33;
        }
        // Only steps smaller than the count are offered, since the show-all item covers the rest:
        // 10 hidden bars give 4 and 8, while 8 give just 4.
        for (int n : {4, 8, 16, 32}) {
            if (count <= n)
                continue;
            QAction* a = HidePickPopupMenu->addAction(
                QString::fromStdString(scoreMenuInsertCount(GetLangTextE(ScoreMenuShowSome), std::to_string(n))));
            connect(a, &QAction::triggered, this, [this, n] { showHiddenBars(n); });
        }
    }
    HidePickPopupMenu->popup(QPoint(x, y));
}

// ---- transposition of the selected bars

void TScoreEditorForm::TransponierenPopupClick()
{
    std::int32_t first = -1, last = -1;
    int kind = 0, staff = -1;
    GetSelectedBarRange(first, last, kind, staff);
    TScoreEditorBase* view = ActiveView();
    // Bars with gaps between them cannot be given as one tick range. A missing view gets the same
    // message.
    if (!view || view->HasBarGaps()) {
        ShowMessage(ScoreMenuCaption, ScoreMenuNotConsecutive);
        return;
    }
    // Without a selection the command ends silently.
    if (staff == -1 || !m_song || first < 0)
        return;
    TTapeSong& song = *m_song;
    // The selection counts bars from 0 and BarToTick is asked with numbers one higher. The end is
    // the start of the bar after the last: bars 2 to 3 run from BarToTick(3) to BarToTick(5).
    const std::int32_t from = song.TaktArtList->BarToTick(zor::checkedAdd(first, 1));
    const std::int32_t to = song.TaktArtList->BarToTick(zor::checkedAdd(last, 2));
    std::vector<int> tracks;
    // With bars selected on one staff only that staff's track moves, and a staff without a track
    // from 1 up leaves the list empty. In the other modes every track of the song is included.
    if (view->ScreenSubSelectMode() == ssm_Bars) {
        if (const int track = GetStaffTrack(staff); track >= 1)
            tracks.push_back(track);
    } else {
        for (int t = 1; t <= SongTrackCount; ++t)
            tracks.push_back(t);
    }
    // Asked before the dialog opens, so that nobody chooses an interval for an empty range.
    if (ScoreTransposeCountNotes(song, from, to, tracks) == 0) {
        ShowMessage(ScoreMenuCaption, ScoreMenuNoNotes);
        return;
    }
    // The key in force at the first selected bar.
    std::uint8_t key = song.TuneList.GetFirstKey();
    // The last entry at or before the range start wins, which relies on the list being in tick
    // order: with changes at 0 and 4000 and a start at 2000, the one at 0 counts. Without such an
    // entry the first key stays.
    for (const auto& k : song.TuneList)
        if (k->Tick <= from)
            key = k->Tonart;
    {
        TTransponierenDlg dlg(this);
        dlg.SetupGlobal(key, kind >= 2);
        dlg.GlobalTransposeCheckBox->setVisible(true);
        dlg.ChordsCheckBox->setVisible(true);
        // An interval of 0 is treated like a cancelled dialog and leaves no undo record.
        if (dlg.ShowModal() == plat::mrOk && dlg.GetSemitones() != 0) {
            // Notes, key map and chords all move by the dialog's semitones.
            if (auto record = ScoreTransposeRange(song, from, to, tracks, dlg.GetSemitones(),
                                                  dlg.ChordsCheckBox->Checked)) {
                // The song has to be entered before the record is moved away; views are refreshed
                // only after it has been executed.
                record->Song = &song;
                ExecuteUndoable(std::move(record));
                RefreshAfterUndo();
            }
        }
    }
    // The marks go in both views even after a cancelled dialog, but not after the early returns
    // above.
    for (TScoreEditorBase* v : {static_cast<TScoreEditorBase*>(m_pageView), m_lineBase})
        if (v)
            v->ClearMarks(true);
}

// ---- menus the views ask for

// A right click on the page tabs opens the page export menu.
bool TScoreEditorForm::eventFilter(QObject* watched, QEvent* e)
{
    // Only the release of the right button over the tabs is taken, and only with a page view. True
    // stops the event there; all others go on to the base class.
    if (watched == PageControl && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton && m_pageView) {
        EMFExportPopupMenu->popup(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TScoreEditorForm::ViewContextMenu(int x, int y, const TViewMenuRequest& request)
{
    auto enable = [this](const char* name, bool on) {
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(on);
    };
    // The object menu depends on the request alone and needs no bar selection.
    if (request.Menu == TViewMenuRequest::ObjectMenu) {
        enable("NachvornMenu", request.Front);
        enable("NachhintenMenu", request.Back);
        enable("EigenschaftenMenu", request.Properties);
        enable("DeleteMenu", request.Delete);
        EigenschaftenPopup->popup(QPoint(x, y));
        return;
    }
    // The call stands first so that it runs even for a forced request, because it also sets the
    // item states. Forced then opens the menu without a selected staff, with the selection items
    // disabled.
    if (!enableBarMenuItems() && !request.Forced)
        return;
    // These come after enableBarMenuItems because it sets Takteausblenden by the selection as
    // well, and the view's request has to have the last word.
    enable("Takteeinblenden", request.ShowBars);
    enable("Takteausblenden", request.HideBars);
    enable("Linienumbrucheinfgen", request.InsertLineBreak);
    enable("Linienumbruchaufheben", request.RemoveLineBreak);
    BarPopupMenu->popup(QPoint(x, y));
}

void TScoreEditorForm::ViewHiddenBarsMenu(int x, int y, int count, int kind) { PopupHiddenBarsMenu(x, y, count, kind); }

void TScoreEditorForm::ViewBarInfoMenu(int x, int y)
{
    if (m_pageView)
        BarInfoMenu->popup(QPoint(x, y));
}

void TScoreEditorForm::deleteBarInfo()
{
    TScoreEditorBase* view = ActiveView();
    if (!view || !m_song)
        return;
    TSelectedBarData bar;
    // Without a selected bar that carries a symbol there is nothing to delete.
    if (!selectedBarData(*view, bar) || !bar.Symbol)
        return;
    auto item = ScoreAction_ChangeSymbol(*m_song, 7, view->GetCurrentStaff(), nullptr, *bar.Symbol);
    // No item means no change, so no empty undo step is made.
    if (!item)
        return;
    // The single item is wrapped in a compound record, which takes ownership of it and is then
    // handed on to ExecuteUndoable.
    auto record = std::make_unique<TUndoBasisObject>(ScoreMenuBarInfoText, 0, ukind::Compound);
    record->Song = m_song;
    record->Saved.Add(std::move(item));
    ExecuteUndoable(std::move(record));
    RefreshAfterUndo();
}

bool TScoreEditorForm::selectedBarData(const TScoreEditorBase& view, TSelectedBarData& bar) const
{
    // Cleared first, so that a failed query leaves no values of an earlier bar. A query that
    // succeeds without a Bar still counts as no selection.
    bar = {};
    return view.GetSelectedBarProperties(bar.Bar, bar.Position, bar.KeyChanged, bar.Key, bar.StaffKind,
                                         bar.StaffValue, bar.Symbol) &&
           bar.Bar;
}

// ---- the event dialog for a text entry

bool TScoreEditorForm::EditTextEvent(TTapeSong& song, const TMarkedStringObj& entry)
{
    TScoreEditorBase* view = ActiveView();
    std::int32_t tick = 0;
    // The entry's tick must be known before the dialog opens, since it is both the position shown
    // and the default for the new one.
    if (!view || !song.TaktArtList || !view->TextEntryTick(entry, tick))
        return false;
    // The text is copied, so it does not depend on the entry while the dialog runs. The cast
    // requires an entry whose target is a TStrCounter.
    const std::string old = static_cast<const TStrCounter*>(entry.Infos.Target)->GetText();
    // The upper limit for the position counts each bar as a whole note: with 1920 ticks to the
    // whole, 8 bars give 15360.
    const std::int32_t limit = zor::checkedMul<std::int32_t>(TickerRes.Whole, song.BarCount);
    std::string suffix;
    TEventDlg dlg(this);
    dlg.Position = plat::FormPosition::MainFormCenter;
    if (entry.Kind == mk::Chord) {
        dlg.EditChord(*song.TaktArtList, 0, old, tick, limit);
    } else {
        // A lyric's trailing code is not shown; it stays with the text.
        std::string shown = old;
        if (entry.Kind == mk::Lyric)
            (void)CutSuffixCode(shown, true);
        // What was cut from the end is kept for later: 10 characters shortened to 7 leave the last
        // 3. For other kinds nothing is cut and the suffix is empty. The minimum keeps substr from
        // throwing if the shown text were longer than the old one.
        suffix = old.substr(std::min(shown.size(), old.size()));
        dlg.EditText(*song.TaktArtList, 0, shown, tick, limit);
    }
    if (dlg.ShowModal() != plat::mrOk)
        return false;
    std::string text;
    std::int32_t newTick = tick;
    // A chord is read back through its own call; its suffix is empty, so the text goes into the
    // entry as the dialog returns it.
    if (entry.Kind == mk::Chord)
        dlg.GetChordWithGrip(text, newTick);
    else
        dlg.GetChordText(text, newTick);
    (void)view->ChangeTextEntry(entry, text + suffix, newTick);
    // True tells that the dialog was confirmed; the result of ChangeTextEntry is not part of the
    // answer.
    return true;
}
