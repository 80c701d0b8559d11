// The bar properties command of the score editor window: the bar options
// dialog filled from the one selected bar, its choices applied as one undo
// record (part marker, part label display, beat grouping, alla breve and the
// bar's bar-info symbol).
#include "score_editor/F_ScoreEditor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_NotationTables.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "score_editor/D_BarOptions.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int BarPropertiesRecordText = 13306;
constexpr std::uint8_t BarPropertiesMarkerType = 6;

// The meter field in force at the tick (the first one before any).
const TTaktArtFeld* barPropertiesMeterField(const TTaktArtListe& map, std::int32_t tick)
{
    // The scan does not stop at the first match, so the last listed field that starts at or before
    // the tick wins; that is the one in force only while the list is sorted by beginC. With fields
    // at 0, 1920 and 3840, tick 2000 gives the one at 1920. An empty list gives null, and the
    // returned pointer still belongs to the list.
    const TTaktArtFeld* found = nullptr;
    for (const auto& f : map)
        if (!found || static_cast<std::int32_t>(f->beginC) <= tick)
            found = f.get();
    return found;
}

// The marker that starts in [from, to): its index, -1 when none.
int barPropertiesMarker(const TMetaStrCounterColl& list, std::int32_t from, std::int32_t to)
{
    // The range is half open, so a marker on the first tick of the next bar belongs to that bar.
    // For a bar from 1920 to 3840, a marker at 3840 is skipped.
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->Type == BarPropertiesMarkerType && list[i]->Tick >= from && list[i]->Tick < to)
            return i;
    return -1;
}

} // namespace

void TScoreEditorForm::TaktEigenschaftenClick()
{
    TScoreEditorBase* view = ActiveView();
    if (!view || !m_song)
        return;
    TSelectedBarData selected;
    if (!selectedBarData(*view, selected))
        return;
    TBarInfoObject* bar = selected.Bar;
    TGraficCharCounter* symbol = selected.Symbol;
    const int position = selected.Position;
    TTapeSong& song = *m_song;
    const int layoutIndex = view->GetCurrentStaff();
    // Both the layout and the meter list are dereferenced without further checks below, so the
    // command ends here if either is missing.
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    if (!layout || !song.TaktArtList)
        return;

    // 1. The bar as the layout shows it without a bar-info symbol.
    std::uint16_t meter = MakeMeterStyle(4, 4), nextMeter = meter, prevMeter = meter;
    std::int32_t tick = 0, grouping = 0, nextTick = 0, unused = 0;
    // The start ticks of this bar and the next one also bound the marker search further down.
    song.TaktArtList->GetBarStartEx(bar->BarNumber, meter, tick, grouping);
    song.TaktArtList->GetBarStartEx(zor::checkedAdd(bar->BarNumber, 1), nextMeter, nextTick, unused);
    // For bar 1 there is no earlier bar to ask, and prevMeter keeps its 4/4 start value.
    if (bar->BarNumber > 1)
        song.TaktArtList->GetBarStartEx(bar->BarNumber - 1, prevMeter, unused, unused);
    // The printed number decides what counts as the first bar, while the lookups in the song go by
    // BarNumber.
    const bool firstBar = bar->PrintedNr <= 1;
    const std::uint8_t nextKey = KeyAtBar(song.TuneList, zor::checkedAdd(bar->BarNumber, 1));
    const std::uint8_t barKey = KeyAtBar(song.TuneList, bar->BarNumber);

    TBarOptionsDlg::RBarInfoRec record;
    record.Context = static_cast<std::uint8_t>(position);
    record.Numerator = MeterNumerator(meter);
    record.Denominator = MeterDenominator(meter);
    record.Grouping = grouping;
    record.BarNumber = bar->PrintedNr;
    record.DefClef = position == 0 || firstBar;
    record.DefMeter = firstBar || meter != prevMeter;
    record.DefKey = position == 0 || firstBar || selected.KeyChanged;
    // A change can follow only at position 1. A 4/4 bar there with 3/4 in the next bar sets the
    // flag, and so does a different key; at position 0 the same bars leave it off.
    record.ChangeFollows = position == 1 && (nextMeter != meter || nextKey != barKey);
    record.DefChange = record.ChangeFollows;
    if (const TPrintSectionData* section = layout->PrintSection.get()) {
        // NumTyp 1 shows the number at each position, 2 and 3 only at position 0, any other value
        // not at all.
        record.DefBarNr = section->NumTyp == 1 || (section->NumTyp >= 2 && section->NumTyp <= 3 && position == 0);
        record.AllaBreve = section->AllaBreve;
        record.AllaBreveKind = section->AllaBreveKind;
    }
    if (const TPrintTrackList* tracks = ScoreAction_PrintTracks(layout); tracks && tracks->Count() > 0)
        record.PartLabel = (*tracks)[0]->GlobSymb && (*tracks)[0]->FromMeta;
    const int marker = barPropertiesMarker(song.MetaEvents, tick, nextTick);
    if (marker >= 0)
        record.PartText = song.MetaEvents[marker]->GetPlainText();

    // The attribute: a copy of the symbol's, or a new one (the signature
    // change at the line end on, as the layout shows it without a symbol).
    TBarInfoAttribut attribute;
    if (symbol) {
        // The cache call comes before BarInfo is read. BarInfo can still be null after it, and the
        // attribute then keeps its defaults. Info is copied, so a cancelled dialog leaves the
        // symbol as it was.
        symbol->CacheBarInfo();
        if (symbol->BarInfo)
            attribute.Info = symbol->BarInfo->Info;
    } else if (record.ChangeFollows) {
        attribute.Info.BarChangeEnd = 2;
    }

    // 2.-3. The dialog, centred on the mouse.
    TBarOptionsDlg dlg(this);
    dlg.SetCaption(dlg.Caption() + " (" + std::to_string(bar->PrintedNr) + ")");
    const QPoint mouse = QCursor::pos();
    // With the mouse at y 100 and a dialog 400 high, top becomes -100, which lies above a screen
    // starting at 0, so the dialog is put at 10 instead.
    int top = mouse.y() - dlg.height() / 2;
    if (const QScreen* screen = QGuiApplication::screenAt(mouse); top < (screen ? screen->geometry().top() : 0))
        top = 10;
    dlg.move(mouse.x() - dlg.width() / 2, top);
    dlg.Setup(selected.StaffKind, MeterDefaultIndex(record.Numerator, record.Denominator), attribute, record,
              BeatGroupingText(record.Numerator, grouping), selected.Key);
    dlg.UpdatePreview();
    if (dlg.ShowModal() != plat::mrOk)
        return;
    // Apply puts the choices into attribute and record, and the steps below read the new values
    // from there; the returned flags tell which of them to act on.
    const TBarOptionsDlg::TApplyResult changed = dlg.Apply(attribute, record);
    if (!changed.Any())
        return;

    // 4. One record.
    auto undo = std::make_unique<TUndoBasisObject>(BarPropertiesRecordText, 0, ukind::Compound);
    undo->Song = &song;
    if (changed.LabelText) {
        if (!record.PartText.empty()) {
            TMetaStrCounter now(tick, 0, nullptr, BarPropertiesMarkerType);
            now.SetText(record.PartText);
            // Only a marker exactly on the bar's first tick is changed in place. If the bar starts
            // at 1920 and its marker at 2400, a new marker for 1920 is added with index -1.
            if (marker >= 0 && song.MetaEvents[marker]->Tick == tick) {
                // This is a copy and not a reference, so the old text stays intact even if the
                // list changes during the call.
                const TMetaStrCounter existing = *song.MetaEvents[marker];
                GlobalAction_AddMetaTextUndo(song, *undo, 3, marker, now, existing);
            } else {
                GlobalAction_AddMetaTextUndo(song, *undo, 1, -1, now, now);
            }
        } else if (marker >= 0) {
            // An emptied text removes the marker found anywhere in the bar, not just one on its
            // first tick.
            const TMetaStrCounter existing = *song.MetaEvents[marker];
            GlobalAction_AddMetaTextUndo(song, *undo, 2, marker, existing, existing);
        }
    }
    if (changed.LabelSwitch)
        if (auto item = ScoreAction_SetPrintTrackSwitches(song, true, layoutIndex, "", record.PartLabel ? 2 : 0, 0, 0))
            undo->Saved.Add(std::move(item));
    if (changed.Grouping) {
        // The rest value of the field in force is handed on along with the new grouping; an empty
        // meter list gives no field, hence the 0.
        const TTaktArtFeld* field = barPropertiesMeterField(*song.TaktArtList, tick);
        GlobalAction_SetFirstMeterStyle(*undo, song, record.Grouping, field ? field->Pausen : 0);
    }
    if (changed.AllaBreve)
        GlobalAction_SetScoreOption(*undo, song, layoutIndex, record.AllaBreveKind, record.AllaBreve);
    if (changed.AttributeChanged) {
        if (symbol) {
            // An attribute left with nothing set is dropped with its symbol;
            // any other keeps every value the dialog gave it.
            if (changed.Empty) {
                if (auto item = ScoreAction_ChangeSymbol(song, 7, layoutIndex, nullptr, *symbol))
                    undo->Saved.Add(std::move(item));
            } else if (symbol->BarInfo) {
                // The new values go into a copy, so the symbol in the layout is not edited outside
                // the undo record.
                auto copy = TGraficCharCounter::CreateCopy(*symbol);
                copy->CacheBarInfo();
                if (copy->BarInfo) {
                    copy->BarInfo->Info = attribute.Info;
                    if (auto item = ScoreAction_ChangeSymbol(song, 8, layoutIndex, nullptr, *copy))
                        undo->Saved.Add(std::move(item));
                }
            }
        } else if (!changed.Empty) {
            TGraficCharCounter added(tick, 0, 0, SymbolBarInfo, 0, 0, 0);
            // A new symbol sits on the bar's first tick. Its attribute list has to be created
            // before the attribute can be added, and the symbol then owns both.
            added.Attributes = std::make_unique<TAttributeList>();
            added.Attributes->Add(std::make_unique<TBarInfoAttribut>(0, attribute));
            if (auto item = ScoreAction_ChangeSymbol(song, 6, layoutIndex, nullptr, added))
                undo->Saved.Add(std::move(item));
        }
    }
    // 5. An empty record is dropped.
    if (undo->Saved.Count() == 0)
        return;
    // The record is moved away here, so the check of its count has to come first.
    ExecuteUndoable(std::move(undo));
    RefreshAfterUndo();
}
