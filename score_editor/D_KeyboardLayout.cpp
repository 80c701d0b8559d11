/*
 * Shows a computer keyboard and a number block as pictures and turns key strokes and mouse clicks
 * into notes and step-entry commands for the song window. Keys arrive through the application-wide
 * event filter or the form's own key handlers, clicks through the image. Both lead to KeyDown,
 * which sounds notes and marks keys, and KeyUp, which releases them and runs the function assigned
 * to the key. Drawing, hit testing and note lookup share the chosen layouts, their left edges and
 * the bellows direction, so a change to one of these is followed by a redraw. The choices are read
 * from the main settings on creation and written back on destruction.
 */
#include "score_editor/D_KeyboardLayout.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_NotenMapWahl.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_SongControl.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"
#include "platform/plat_Keys.h"

namespace {

constexpr int KeyboardTextSwap = 8150, KeyboardTextInstrument = 8151, KeyboardTextNoteValue = 8152,
              KeyboardTextPull = 8153, KeyboardTextPush = 8154, KeyboardTextOctave = 8155;
// The first three settings hold box indices, the last one 0 or 1 for the number block at the left
// or right. FormCreate and fillBoxes read them, FormDestroy writes them.
constexpr int KeyboardSettingInstrMap = 2050, KeyboardSettingKeyboard = 2051, KeyboardSettingNumBlock = 2052,
              KeyboardSettingRight = 2053;
// The combo boxes end at y 52 (30 + 22), so an image starting at 60 stays clear of them.
constexpr int KeyboardImageTop = 60, KeyboardImageHeight = 250;
constexpr int KeyboardStepEntries = 40;
// The left keys have codes 300 above the general ones (16 + 300 = 316), so a layout can give the
// left and right key different notes or functions.
constexpr std::int32_t KeyShift = 16, KeyCtrl = 17, KeyLeftShift = 316, KeyLeftCtrl = 317;
// The native scan codes of the left Shift and Ctrl keys (X11 key codes).
constexpr quint32 KeyboardScanLeftShift = 50, KeyboardScanLeftCtrl = 37;
// Step codes of the song window and the score editor commands.
constexpr int StepDot = 26, StepTriplet = 27, StepUndoBack = 46, StepPlay = 0;
constexpr int CommandInsertSelect = 8, CommandDelete = 10;
constexpr const char* KeyboardChordFont = "Orv5a Chords";
constexpr int KeyboardNoteValueGlyphSize = 24;

// The glyph of each note value and whether it carries a dot or a "3".
struct TNoteValueGlyph {
    const char* Glyph;
    bool Dot, Three;
};
// Six groups of three in the order plain, dotted, triplet, so an index is the group's first value
// plus 0, 1 or 2. The first four groups have a separate glyph for the dotted value; the last two
// reuse the plain glyph and have the dot drawn beside it.
constexpr TNoteValueGlyph NoteValueGlyphs[18] = {
    {"_", false, false}, {"`", false, false}, {"_", false, true},  {"]", false, false}, {"^", false, false},
    {"]", false, true},  {"[", false, false}, {"\\", false, false}, {"[", false, true},  {"?", false, false},
    {"@", false, false}, {"?", false, true},  {"<", false, false}, {"<", true, false},  {"<", false, true},
    {";", false, false}, {";", true, false},  {";", false, true},
};

// The note-value functions 1-6: first value, step code, label suffix.
struct TValueFunction {
    int Value, Step;
    const char* Suffix;
};
// The first values step by 3 because they index the groups of NoteValueGlyphs; both tables must
// change together.
constexpr TValueFunction ValueFunctions[6] = {
    {0, 14, " ganze"}, {3, 16, " halbe"}, {6, 18, " 4tel"}, {9, 20, " 8tel"}, {12, 22, " 16tel"}, {15, 23, " 32tel"},
};

// The stored index of a box when it names an entry; else the first.
int storedIndex(int setting, int count)
{
    // A stored index can outlive its entry, for example 5 when only 3 layouts are left, and then
    // becomes 0. An empty list also gives 0, so callers must check for entries themselves.
    const int stored = MainSettingInt(setting, 0);
    return stored >= 0 && stored < count ? stored : 0;
}

// Passes the window's requests on to the song control. It keeps only a reference, so the control
// must outlive the link.
class TSongControlKeyboardLink : public TKeyboardSongLink {
public:
    explicit TSongControlKeyboardLink(TSongControl& control) : m_control(control) {}
    void StepFunction(int code) override { m_control.PrepareStepFunktions(code, true); }
    void ScoreCommand(int command) override { m_control.SendScoreCommand(command); }
    void ClearPendingList() override { m_control.ClearPendingNotes(); }
    void PlayNote(int track, int key) override { m_control.PlayTrackNote(track, key); }

private:
    TSongControl& m_control;
};

class TKeyboardHolder : public TToolWindowHolder<TKeyboardWindow, TKeyboardLayoutDLG> {
public:
    TKeyboardHolder(QWidget* owner, std::function<void()> closed, TSongControl* control)
        : TToolWindowHolder(owner, std::move(closed))
    {
        if (control) {
            // Without a song control no link is set: the window still draws its keys, but sends no
            // notes, steps or commands.
            m_link = std::make_unique<TSongControlKeyboardLink>(*control);
            window()->SetSongLink(m_link.get());
        }
    }
    void KeyDown(std::uint16_t key, int) override
    {
        if (window())
            window()->KeyDown(key);
    }
    void KeyUp(std::uint16_t key, int) override
    {
        if (window())
            window()->KeyUp(key);
    }
    void SetTrack(int track) override
    {
        if (window())
            window()->SetTrack(track);
    }
    std::vector<std::uint8_t> HeldKeys() const override
    {
        std::vector<std::uint8_t> notes;
        if (!window())
            return notes;
        std::vector<TKeyNoteEntry> entries;
        window()->GetHeldNotes(entries);
        // Only the first element of each entry, the note, is handed on; the list is already
        // limited by GetHeldNotes.
        for (const TKeyNoteEntry& e : entries)
            notes.push_back(e[0]);
        return notes;
    }

private:
    // Destroyed before the base class part, so the window's teardown must not call the link;
    // FormDestroy does not.
    std::unique_ptr<TKeyboardSongLink> m_link;
};

} // namespace

// The image the layouts are drawn on; the mouse goes to the window.
class TKeyboardImage : public plat::CustomControl {
public:
    TKeyboardImage(TKeyboardLayoutDLG& owner, QWidget* parent) : plat::CustomControl(parent), m_owner(owner) {}

protected:
    void Paint() override { m_owner.Redraw(); }
    void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override { m_owner.ImageMouseDown(x, y); }
    void MouseMove(Qt::KeyboardModifiers, int x, int y) override { m_owner.ImageMouseMove(x, y); }
    void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override { m_owner.ImageMouseUp(x, y); }

private:
    TKeyboardLayoutDLG& m_owner;
};

TKeyboardLayoutDLG::TKeyboardLayoutDLG(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TKeyboardLayoutDLG"));
    SetCaption("Keyboard");
    KeyPreview = true;
    resize(DesignWidth, DesignHeight);
    const auto combo = [this](const char* name, int left, int top) {
        auto* c = new TQx_ComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(left, top, 180, 22);
        return c;
    };
    KeyboardComboBox = combo("KeyboardComboBox", 220, 30);
    NumBlockComboBox = combo("NumBlockComboBox", 410, 30);
    InstrMapComboBox = combo("InstrMapComboBox", 600, 30);
    KeyboardComboBox->OnChange = [this](QObject*) { KeyboardComboBoxChange(); };
    NumBlockComboBox->OnChange = [this](QObject*) { NumBlockComboBoxChange(); };
    InstrMapComboBox->OnChange = [this](QObject*) { InstrMapComboBoxChange(); };
    ChangeRightLeftBttn = new TQx_BitBttn(this);
    ChangeRightLeftBttn->setObjectName(QStringLiteral("ChangeRightLeftBttn"));
    ChangeRightLeftBttn->setGeometry(10, 30, 100, 22);
    ChangeRightLeftBttn->OnClick = [this](QObject*) { ChangeRightLeftBttnClick(); };
    InstrumentLabel = new QLabel(this);
    InstrumentLabel->setGeometry(600, 12, 180, 17);
    HilfsLabel = new QLabel(this);
    HilfsLabel->setObjectName(QStringLiteral("HilfsLabel"));
    HilfsLabel->setGeometry(120, 12, 90, 17);
    KeyboardImage = new TKeyboardImage(*this, this);
    KeyboardImage->setGeometry(1, KeyboardImageTop, DesignWidth - 2, KeyboardImageHeight);
    // Must come last, as it fills the boxes and sets captions on the controls created above.
    FormCreate();
}

TKeyboardLayoutDLG::~TKeyboardLayoutDLG() { FormDestroy(); }

void TKeyboardLayoutDLG::FormCreate()
{
    // The layouts have to be loaded before fillBoxes, which lists them and picks the current ones;
    // the key colouring below then needs the keyboard and accordion picked there.
    m_layouts.LoadFromFile(UserDataFolder + "Keyboard.ini");
    fillBoxes();
    // Two arrangements exist: number block at the right with the keys at the left, or number block
    // at the left with the keys in the middle.
    if (MainSettingInt(KeyboardSettingRight, 0) != 0)
        m_numLeft = SideRight, m_keysLeft = SideLeft;
    else
        m_numLeft = SideLeft, m_keysLeft = SideMiddle;
    if (m_keyboard)
        m_keyboard->ColourKeys(m_accordion);
    // Installed on the application, not on this form, so that the keys handled in eventFilter are
    // seen whichever widget has the focus. FormDestroy removes it again.
    qApp->installEventFilter(this);
    ChangeRightLeftBttn->SetCaption(GetLangTextE(KeyboardTextSwap));
    InstrumentLabel->setText(QString::fromStdString(GetLangTextE(KeyboardTextInstrument)));
}

void TKeyboardLayoutDLG::fillBoxes()
{
    std::vector<std::string> keyboards, blocks;
    // Kinds from 2 up are number blocks, the rest keyboards. Each box therefore counts only its
    // own kind, and its index must go through IndexOfKind rather than straight into m_layouts.
    for (const auto& l : m_layouts)
        (l->Kind >= 2 ? blocks : keyboards).push_back(l->Name);
    // Entry 0 is the piano, which has no accordion layout, so the library entries are shifted by
    // one: box entry 3 is library layout 2.
    std::vector<std::string> maps{"Piano"};
    EnsureHarmonicaLibrary();
    if (HarmonicaLibrary)
        for (const auto& h : *HarmonicaLibrary)
            maps.push_back(h->Name);
    KeyboardComboBox->SetItems(keyboards);
    NumBlockComboBox->SetItems(blocks);
    InstrMapComboBox->SetItems(maps);
    const int map = storedIndex(KeyboardSettingInstrMap, static_cast<int>(maps.size()));
    InstrMapComboBox->SetItemIndex(map);
    // A null m_accordion means piano mode throughout this class: fixed direction and octave
    // shifting instead of push and pull.
    m_accordion = map > 0 && HarmonicaLibrary ? HarmonicaLibrary->GetLayout(map - 1) : nullptr;
    if (!keyboards.empty()) {
        const int k = storedIndex(KeyboardSettingKeyboard, static_cast<int>(keyboards.size()));
        KeyboardComboBox->SetItemIndex(k);
        m_keyboard = m_layouts.IndexOfKind(k, true);
    }
    if (!blocks.empty()) {
        const int b = storedIndex(KeyboardSettingNumBlock, static_cast<int>(blocks.size()));
        NumBlockComboBox->SetItemIndex(b);
        m_numBlock = m_layouts.IndexOfKind(b, false);
    }
}

void TKeyboardLayoutDLG::FormDestroy()
{
    // The application object may already be gone when the window is destroyed at program end.
    if (qApp)
        qApp->removeEventFilter(this);
    SetMainSettingInt(KeyboardSettingInstrMap, InstrMapComboBox->ItemIndex);
    SetMainSettingInt(KeyboardSettingNumBlock, NumBlockComboBox->ItemIndex);
    SetMainSettingInt(KeyboardSettingKeyboard, KeyboardComboBox->ItemIndex);
    // Stored as a flag rather than as a position; FormCreate turns it back into the two left
    // edges.
    SetMainSettingInt(KeyboardSettingRight, m_numLeft != SideLeft ? 1 : 0);
}

void TKeyboardLayoutDLG::PlaceAt(int left, int top)
{
    // The width always returns to the design width while the current height is kept; the image is
    // 2 narrower, leaving one pixel free at each side.
    setGeometry(left, top, DesignWidth, height());
    KeyboardImage->resize(width() - 2, KeyboardImage->height());
    Redraw();
}

// Refills the buffer with the notes of the pressed keys for the current direction and returns
// their count. Without a keyboard the buffer is left empty and the result is 0.
int TKeyboardLayoutDLG::GetHeldNotes(std::vector<TKeyNoteEntry>& buffer) const
{
    buffer.clear();
    if (!m_keyboard)
        return 0;
    m_keyboard->GetPressedNotes(buffer, m_direction);
    // Entries beyond the first 40 are dropped.
    if (buffer.size() > KeyboardStepEntries)
        buffer.resize(KeyboardStepEntries);
    return static_cast<int>(buffer.size());
}

// ---------------------------------------------------------------- keys

void TKeyboardLayoutDLG::KeyDown(std::int32_t key)
{
    HilfsLabel->setText(QString::number(key) + QStringLiteral(" down"));
    // Both layouts are needed from here on; if either is missing, a key only changes the help
    // label.
    if (!m_keyboard || !m_numBlock)
        return;
    TScreen_Canvas canvas(KeyboardImage->GetCanvas());
    const std::uint8_t note = FindKeyNote(*m_keyboard, key, m_direction);
    // A key sounds only if it has no function assigned, a link is set and its note is not 0.
    // Otherwise it is just drawn as pressed, and on both layouts, since a function key may appear
    // on either.
    if (m_layouts.GetHotkey(key) == 0 && m_link && note != 0) {
        m_link->PlayNote(m_track, note);
        m_keyboard->DrawKeyDown(canvas, m_keysLeft, key);
    } else {
        m_keyboard->DrawKeyDown(canvas, m_keysLeft, key);
        m_numBlock->DrawKeyDown(canvas, m_numLeft, key);
    }
    KeyboardImage->update();
}

void TKeyboardLayoutDLG::KeyUp(std::int32_t key)
{
    // runFunction appends its suffix to this text, so key 112 with function 3 reads "112 up 4tel".
    HilfsLabel->setText(QString::number(key) + QStringLiteral(" up"));
    if (!m_keyboard || !m_numBlock)
        return;
    {
        TScreen_Canvas canvas(KeyboardImage->GetCanvas());
        m_keyboard->DrawKeyUp(canvas, m_keysLeft, key);
        m_numBlock->DrawKeyUp(canvas, m_numLeft, key);
    }
    // Functions run on release, not on press. The mask drops the top bit, so a value of 0x83 runs
    // function 3; 0, a key without a function, matches no case and does nothing.
    runFunction(m_layouts.GetHotkey(key) & 0x7F);
    TScreen_Canvas canvas(KeyboardImage->GetCanvas());
    // The function may have changed the note value, so its display is drawn anew.
    drawNoteValue(canvas);
    KeyboardImage->update();
}

// Ends the entry of a step: draws the pressed keys again and clears the song control's pending
// notes. For the note-value functions it runs after the step code has been sent.
void TKeyboardLayoutDLG::enterNotes()
{
    if (m_keyboard) {
        TScreen_Canvas canvas(KeyboardImage->GetCanvas());
        m_keyboard->DrawPressedKeys(canvas, m_keysLeft);
    }
    if (m_link)
        m_link->ClearPendingList();
}

void TKeyboardLayoutDLG::runFunction(int function)
{
    const auto suffix = [this](const char* text) { HilfsLabel->setText(HilfsLabel->text() + QString::fromUtf8(text)); };
    const auto step = [this](int code) {
        if (m_link)
            m_link->StepFunction(code);
    };
    if (function >= 1 && function <= 6) {
        const TValueFunction& f = ValueFunctions[function - 1];
        suffix(f.Suffix);
        // Combines the base value with a waiting dot or triplet: function 7 followed by function 3
        // gives 6 + 1 = 7, the dotted entry of the third group. With a triplet waiting it would be
        // 8.
        m_noteValue = f.Value + (m_dotted ? 1 : m_triplet ? 2 : 0);
        // Dot and triplet count for one note value only and must be chosen again for the next.
        m_dotted = m_triplet = false;
        step(f.Step);
        enterNotes();
        return;
    }
    TScreen_Canvas canvas(KeyboardImage->GetCanvas());
    switch (function) {
    case 7:
        suffix(" punkt");
        // Dot and triplet exclude each other; the one chosen last wins. The flag only serves the
        // display here, while the step code tells the song control.
        m_dotted = true, m_triplet = false;
        step(StepDot);
        break;
    case 8:
        suffix(" triole");
        m_triplet = true, m_dotted = false;
        step(StepTriplet);
        break;
    case 9:
        suffix(" zugdruck");
        // Switches between 1 (push) and 0 (pull) with an accordion; in piano mode the direction
        // stays 1.
        m_direction = m_accordion ? 1 - m_direction : 1;
        drawHeader(canvas);
        break;
    case 10: suffix(" goto back"); break;
    case 11: suffix(" goto next"); break;
    case 12:
        suffix(" Undo+Back");
        step(StepUndoBack);
        break;
    case 13:
        suffix(" ins/sel");
        if (m_link)
            m_link->ScoreCommand(CommandInsertSelect);
        break;
    case 14:
        suffix(" play");
        step(StepPlay);
        break;
    case 15:
        suffix(" delete");
        if (m_link)
            m_link->ScoreCommand(CommandDelete);
        break;
    case 16: suffix(" undo"); break;
    case 17: enterNotes(); break;
    case 18:
    case 19:
        // Shifting by 12 semitones applies to piano mode only; the header is redrawn because it
        // shows the base note.
        if (!m_accordion && m_keyboard) {
            m_keyboard->ShiftOctave(function == 18 ? -12 : 12);
            drawHeader(canvas);
        }
        break;
    default: break;
    }
}

// Takes Shift, Ctrl and arrow presses before the focused widget gets them. Other keys, and arrow
// releases, pass on and can reach the form through FormKeyDown and keyReleaseEvent.
bool TKeyboardLayoutDLG::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return TToolFormBaseDlg::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool down = event->type() == QEvent::KeyPress;
    std::int32_t code = 0;
    switch (k->key()) {
    case Qt::Key_Shift:
        // Qt reports the same key for both Shift keys, so the native scan code decides: 50 gives
        // 316, anything else 16.
        code = k->nativeScanCode() == KeyboardScanLeftShift ? KeyLeftShift : KeyShift;
        break;
    case Qt::Key_Control:
        code = k->nativeScanCode() == KeyboardScanLeftCtrl ? KeyLeftCtrl : KeyCtrl;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Only the arrow press is caught, since a focused combo box would use it to change its
        // entry.
        if (!down)
            return TToolFormBaseDlg::eventFilter(watched, event);
        code = plat::VirtualKeyOfQtKey(k->key());
        break;
    default: return TToolFormBaseDlg::eventFilter(watched, event);
    }
    // Repeats of a held key are swallowed without action, so holding Shift counts as one press.
    if (k->isAutoRepeat())
        return true;
    if (down)
        KeyDown(code);
    else
        KeyUp(code);
    return true;
}

void TKeyboardLayoutDLG::FormKeyDown(int& key, Qt::KeyboardModifiers /*mods*/)
{
    const std::uint16_t code = plat::VirtualKeyOfQtKey(key);
    // Code 0 means the key has no virtual key code and is ignored.
    if (code != 0)
        KeyDown(code);
}

void TKeyboardLayoutDLG::keyReleaseEvent(QKeyEvent* e)
{
    const std::uint16_t code = plat::VirtualKeyOfQtKey(e->key());
    // Auto-repeat also produces releases; dropping them makes a held function key run its function
    // once, when it is really let go.
    if (code != 0 && !e->isAutoRepeat())
        KeyUp(code);
}

// ---------------------------------------------------------------- boxes

void TKeyboardLayoutDLG::KeyboardComboBoxChange()
{
    m_keyboard = m_layouts.IndexOfKind(KeyboardComboBox->ItemIndex, true);
    // The key colours depend on both the keyboard and the accordion, so a change of either box
    // colours the keys again.
    if (m_keyboard)
        m_keyboard->ColourKeys(m_accordion);
    Redraw();
}

void TKeyboardLayoutDLG::InstrMapComboBoxChange()
{
    const int entry = InstrMapComboBox->ItemIndex;
    m_accordion = entry > 0 && HarmonicaLibrary ? HarmonicaLibrary->GetLayout(entry - 1) : nullptr;
    if (m_keyboard)
        m_keyboard->ColourKeys(m_accordion);
    Redraw();
}

void TKeyboardLayoutDLG::NumBlockComboBoxChange()
{
    m_numBlock = m_layouts.IndexOfKind(NumBlockComboBox->ItemIndex, false);
    Redraw();
}

void TKeyboardLayoutDLG::ChangeRightLeftBttnClick()
{
    if (m_numLeft == SideLeft)
        m_numLeft = SideRight, m_keysLeft = SideLeft;
    else
        m_numLeft = SideLeft, m_keysLeft = SideMiddle;
    Redraw();
    // Takes the focus back from the button, so that the next key strokes go to the form.
    setFocus();
}

// ---------------------------------------------------------------- drawing

void TKeyboardLayoutDLG::Redraw()
{
    TScreen_Canvas canvas(KeyboardImage->GetCanvas());
    canvas.SetPen(1, plat::TPenStyle::psSolid, 0xFFFFFF);
    canvas.SetBrush(plat::TBrushStyle::bsSolid, 0xFFFFFF);
    // The background is cleared first, then the layouts are drawn, and the header and note value
    // come last because each fills its own strip at the top.
    canvas.FillRect({0, 0, KeyboardImage->width(), KeyboardImage->height()});
    if (m_numBlock) {
        // The layout is given the current hotkey table before each drawing, as the selected layout
        // may have changed since the last one.
        m_numBlock->SetHotkeyTable(m_layouts.HotKeys);
        m_numBlock->Draw(canvas, m_numLeft);
    }
    if (m_keyboard) {
        m_keyboard->SetHotkeyTable(m_layouts.HotKeys);
        m_keyboard->Draw(canvas, m_keysLeft);
    }
    drawHeader(canvas);
    drawNoteValue(canvas);
    KeyboardImage->update();
}

// Besides drawing, this resets the direction to push in piano mode. After a switch from an
// accordion in pull, the next redraw therefore also corrects the direction used for note lookup.
void TKeyboardLayoutDLG::drawHeader(TZor_Canvas& canvas)
{
    const int x = m_keysLeft;
    canvas.SetBrush(plat::TBrushStyle::bsSolid, 0xFFFFFF);
    canvas.SetPen(1, plat::TPenStyle::psSolid, 0xFFFFFF);
    canvas.FillRect({x, 0, x + 620, 34});
    canvas.SetBrushStyle(plat::TBrushStyle::bsClear);
    canvas.SetFont("Arial", 12, 0, 0);
    if (m_accordion) {
        canvas.TextOut(x, 16, GetLangTextE(m_direction == 1 ? KeyboardTextPush : KeyboardTextPull));
        canvas.SetPen(1, plat::TPenStyle::psSolid, 0);
        // Push is shown as an empty bar, pull as a filled one.
        canvas.SetBrush(m_direction == 1 ? plat::TBrushStyle::bsClear : plat::TBrushStyle::bsSolid, 0);
        canvas.Rectangle(x + 50, 21, x + 600, 31);
        return;
    }
    m_direction = 1;
    const int base = m_keyboard ? m_keyboard->BaseNote : 60;
    canvas.TextOut(x + 130, 16, GetLangTextE(KeyboardTextOctave) + ": " + std::to_string(base));
    canvas.TextOut(x + 50, 16, "8");
    canvas.TextOut(x + 90, 16, "8");
    canvas.SetPen(1, plat::TPenStyle::psSolid, 0);
    // With y growing downwards, the first triangle points down and the second up, next to the two
    // 8s for the octave shifts.
    canvas.Polygon({{x + 60, 18}, {x + 74, 18}, {x + 67, 30}});
    canvas.Polygon({{x + 100, 30}, {x + 114, 30}, {x + 107, 18}});
}

void TKeyboardLayoutDLG::drawNoteValue(TZor_Canvas& canvas)
{
    const int x = m_numLeft;
    canvas.SetPen(1, plat::TPenStyle::psSolid, 0xFFFFFF);
    canvas.SetBrush(plat::TBrushStyle::bsSolid, 0xFFFFFF);
    canvas.FillRect({x, 0, x + 90, 33});
    canvas.SetBrushStyle(plat::TBrushStyle::bsClear);
    canvas.SetFont("MS Sans Serif", 10, 0, 0);
    canvas.TextOut(x, 16, GetLangTextE(KeyboardTextNoteValue) + ":");
    // The clamp keeps the index within the 18 table entries whatever m_noteValue holds.
    const TNoteValueGlyph& g = NoteValueGlyphs[std::clamp(m_noteValue, 0, 17)];
    canvas.SetFont(KeyboardChordFont, KeyboardNoteValueGlyphSize, 0, 0);
    canvas.TextOut(x + 70, -2, g.Glyph);
    if (g.Three)
        canvas.TextOut(x + 68, -2, "3");
    if (g.Dot)
        canvas.TextOut(x + 80, -2, ".");
}

// ---------------------------------------------------------------- mouse

bool TKeyboardLayoutDLG::insideLayout(const TKeyboardObj* layout, int left, int x, int y) const
{
    // A layout stands on the base line and extends upwards by its height. The right edge is
    // exclusive, the top and bottom are inclusive: with left 10 and width 200, x runs from 10 to
    // 209. A missing layout contains no point.
    return layout && x >= left && x < left + layout->Width && y >= KeyboardBaseLine - layout->Height &&
           y <= KeyboardBaseLine;
}

void TKeyboardLayoutDLG::ImageMouseDown(int x, int y)
{
    TScreen_Canvas canvas(KeyboardImage->GetCanvas());
    // Layouts measure heights upwards from the base line, while mouse y grows downwards.
    const int up = KeyboardBaseLine - y;
    // A press on the number block runs nothing yet: its function comes with the release in
    // ImageMouseUp, so moving off the block first cancels it. A press beside the block drops a key
    // still current.
    if (m_numBlock) {
        if (insideLayout(m_numBlock, m_numLeft, x, y)) {
            (void)m_numBlock->KeyAtPointForEdit(canvas, m_numLeft, x - m_numLeft, up);
        } else if (m_numBlock->CurrentKey) {
            DrawKeyboardKey(*m_numBlock->CurrentKey, canvas, m_numLeft, false, TKeyDrawState::Restored);
            m_numBlock->CurrentKey = nullptr;
        }
    }
    if (m_keyboard) {
        if (insideLayout(m_keyboard, m_keysLeft, x, y)) {
            // Note keys, unlike number block keys, act at once, so the note sounds on the press.
            if (TKeyObj* k = m_keyboard->KeyAtPoint(x - m_keysLeft, up))
                KeyDown(k->KeyCode);
        } else if (m_keyboard->CurrentKey) {
            DrawKeyboardKey(*m_keyboard->CurrentKey, canvas, m_keysLeft, m_keyboard->Piano, TKeyDrawState::Restored);
            m_keyboard->CurrentKey = nullptr;
        }
    }
    KeyboardImage->update();
}

void TKeyboardLayoutDLG::ImageMouseMove(int x, int y)
{
    TScreen_Canvas canvas(KeyboardImage->GetCanvas());
    const int up = KeyboardBaseLine - y;
    // Both layouts are treated alike, but only while one has a current key; moving without one
    // changes nothing.
    for (auto [layout, left] : {std::pair{m_numBlock, m_numLeft}, std::pair{m_keyboard, m_keysLeft}}) {
        if (!layout || !layout->CurrentKey)
            continue;
        if (insideLayout(layout, left, x, y)) {
            layout->DrawHover(canvas, left, x - left, up);
        } else {
            // Leaving the layout gives the key its normal look back and forgets it, so a later
            // release has no effect.
            DrawKeyboardKey(*layout->CurrentKey, canvas, left, layout->Piano, TKeyDrawState::Restored);
            layout->CurrentKey = nullptr;
        }
    }
    KeyboardImage->update();
}

void TKeyboardLayoutDLG::ImageMouseUp(int x, int y)
{
    TScreen_Canvas canvas(KeyboardImage->GetCanvas());
    if (m_numBlock && m_numBlock->CurrentKey) {
        // KeyUp runs the key's function only if the mouse is still over the block; otherwise the
        // key is merely drawn as before.
        if (insideLayout(m_numBlock, m_numLeft, x, y))
            KeyUp(m_numBlock->CurrentKey->KeyCode);
        else
            DrawKeyboardKey(*m_numBlock->CurrentKey, canvas, m_numLeft, false, TKeyDrawState::Restored);
        m_numBlock->CurrentKey = nullptr;
    }
    if (m_keyboard && m_keyboard->CurrentKey) {
        TKeyObj& k = *m_keyboard->CurrentKey;
        // A key showing plain white or black is no longer marked as pressed and gets no KeyUp; any
        // other colour means it is still down and is released here.
        if (insideLayout(m_keyboard, m_keysLeft, x, y)) {
            // A second click that unlatched a note key ends there.
            if (k.Colour != keycolour::White && k.Colour != keycolour::Black) {
                DrawKeyboardKey(k, canvas, m_keysLeft, m_keyboard->Piano, TKeyDrawState::Released);
                KeyUp(k.KeyCode);
            }
        } else {
            DrawKeyboardKey(k, canvas, m_keysLeft, m_keyboard->Piano, TKeyDrawState::Restored);
        }
        // Cleared in every case, so that later mouse moves do not treat the key as held.
        m_keyboard->CurrentKey = nullptr;
    }
    KeyboardImage->update();
}

// The control may be null, which gives a window without a song link; closedByUser is handed on to
// the holder's base class.
std::unique_ptr<TKeyboardWindow> MakeKeyboardWindow(QWidget* owner, std::function<void()> closedByUser,
                                                    TSongControl* control)
{
    return std::make_unique<TKeyboardHolder>(owner, std::move(closedByUser), control);
}
