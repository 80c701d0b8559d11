// The notation pane's share of the score editor window's commands: the song
// window's keys, hot-key commands, step moves and remote commands go to the
// window, and the window's bar menu, step input and keyboard requests come
// back to the song window.
#include "score_editor/F_Score.h"

#include "editing/u_SongControl.h"
#include "score_editor/F_ScoreEditor.h"
#include "song/u_TapeO.h"

namespace {

Qt::KeyboardModifiers scorePaneModifiers(int shift)
{
    Qt::KeyboardModifiers m;
    if (shift & keyshift::Shift)
        m |= Qt::ShiftModifier;
    if (shift & keyshift::Ctrl)
        m |= Qt::ControlModifier;
    if (shift & keyshift::Alt)
        m |= Qt::AltModifier;
    return m;
}

} // namespace

void TScoreForm::bindWindowCommands()
{
    TScoreEditorForm& w = *m_window;
    w.OnExportPage = [this](bool toFile) { ExportPage(toFile); };
    w.OnSongUndo = [this] { m_control.UndoRedo(true); };
    // A ruler click of the line view: the tape pane's marker follows it for
    // the song's own staves and under the sequencer, else the song window's
    // play position moves there.
    w.OnLinePlayPosition = [this](std::int32_t tick, bool ownStaves) {
        if (ownStaves || m_viewKind == LowerPaneLineScore)
            PositionChanged(tick);
        else
            SetPlayMarker(tick);
    };
    w.ReadStartPosition = [this] { return GetStartPosition(); };
    w.OnStepInput = [this](bool on) { m_control.SetStepInput(on); };
    w.RemoteCommandTable = [this] { return m_control.Environment().RemoteCommands; };
    w.ClipboardHoldsBars = [this](bool system) {
        const TSongEnvironment& env = m_control.Environment();
        const TTapeClip* clip = system ? env.SongBarClip : env.ScoreBarClip;
        return clip && clip->Length > 0;
    };
    w.OnPaneCommand = [this](int code) {
        switch (code) {
        case 0: m_control.CopyBars(); break;
        case 1: m_control.CutBars(); break;
        case 2: m_control.PasteBars(); break;
        case 3: m_control.DeleteBars(); break;
        case 4: m_control.InsertEmptyBars(); break;
        case 10: m_control.AccompanimentGenerator(false); break;
        case 11: m_control.Harmonise(); break;
        case 12: ValveGenerator(); break;
        case 13: HarmonicaTool(1); break;
        case 14: HarmonicaTool(0); break;
        default: break;
        }
    };
    w.OnActivatePane = [this] { SetActivePane(panecode::EmbeddedScore); };
    w.OnLayoutCommands = [this](int staffCount, int layoutIndex) {
        UpdateLayoutCommands(staffCount, layoutIndex != 0);
    };
}

void TScoreForm::KeyDown(std::uint16_t& key, int shift)
{
    int k = key;
    m_window->ViewKeyDown(k, scorePaneModifiers(shift));
    key = static_cast<std::uint16_t>(k);
}

void TScoreForm::KeyUp(std::uint16_t& key, int shift)
{
    int k = key;
    m_window->ViewKeyUp(k, scorePaneModifiers(shift));
    key = static_cast<std::uint16_t>(k);
}

std::uint16_t TScoreForm::HandleDigitKey(std::uint16_t key, int& slot)
{
    bool used = false;
    slot = m_window->HandleDigitKey(key, slot, &used);
    return used ? 0 : key;
}

void TScoreForm::ExecuteToolCommand(int slot, int shift) { m_window->ExecuteToolCommand(slot, shift); }

void TScoreForm::StepPlayPosition(std::int32_t ticks, int code, bool /*fromKeyboard*/)
{
    m_window->StepPlayPosition(ticks, code);
}

void TScoreForm::HandleMidiCommand(std::uint32_t message, bool stepInput)
{
    m_window->HandleMidiCommand(message, stepInput);
}
