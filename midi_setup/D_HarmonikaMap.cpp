/*
 * Lets the user edit button harmonica layouts in a modal form: name, display options, instruments,
 * volumes and the push and pull pitches of each button. Load puts a copy of the caller's library
 * into m_copy, and m_layout is a raw pointer to the entry of that copy being edited. ShowLayout
 * and ShowBassButton move data from the layout to the controls, while the control handlers write
 * straight back into it; m_showing marks the first direction so that filling a control is not
 * taken for an edit. A mouse release on Screen sets m_selRow, m_selButton and m_selBass, which
 * decide where pitch and label edits go. The caller runs Load before the dialog is used and
 * afterwards collects the result with TakeLibrary, which leaves the form without a library.
 */
#include "midi_setup/D_HarmonikaMap.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_HarmonikaMapLayout.h"
#include "accordion/K_HarmonicaScreen.h"
#include "accordion/zor_Harmonica.h"
#include "midi_setup/D_HarmonikaRecord.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Fonts.h"
#include "platform/plat_Keys.h"

namespace {

constexpr plat::TColor EditorFormColor = 14212832; // $D8DEE0
constexpr plat::TColor EditorBoxBorder = 9739680;  // $949DA0
constexpr const char* EditorHelpTopic = "?4.2.2,a4,a4.2";
// Key under which the mirror state is kept between sessions: Load reads it and TakeLibrary writes
// it, so a dialog whose library is not taken leaves the stored value as it was.
constexpr int SettingMirrorPictures = 1940;

TQx_ZorGroupBox* editorBox(QWidget* parent, int l, int t, int w, int h, int text)
{
    auto* b = new TQx_ZorGroupBox(parent);
    b->setGeometry(l, t, w, h);
    b->BorderColor = EditorBoxBorder;
    b->SetCaption(GetLangTextE(text));
    return b;
}

QLabel* editorLabel(QWidget* parent, int l, int t, const std::string& text, int w = 120)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setGeometry(l, t, w, 18);
    return label;
}

TQx_CheckBox* editorCheck(QWidget* parent, int t, int text, const char* design)
{
    auto* c = new TQx_CheckBox(parent);
    c->setGeometry(10, t, 260, 18);
    c->SetCaption(GetLangText(text, design));
    return c;
}

// The range 0 to 127 is that of a MIDI data byte, which suits both uses here, volumes and note
// numbers.
TScrollComponent* editorScroll(QWidget* parent, int l, int t)
{
    auto* s = new TScrollComponent(parent);
    s->setGeometry(l, t, 150, 20);
    s->SetMinValue(0);
    s->SetMaxValue(127);
    return s;
}

// The clamp has to come before the narrowing cast. Without it a key of 300 would wrap to 44 and
// name a wrong note; with it 300 gives the name of 127, and -5 the name of 0.
std::string noteName(std::int32_t key, bool sharps)
{
    std::string s;
    GermanNoteName(static_cast<std::uint8_t>(std::clamp(key, 0, 127)), sharps, s);
    return s;
}

} // namespace

THarmonikaMapDlg::THarmonikaMapDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(900, 630);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(EditorFormColor);
    SetCaption(GetLangTextE(9150));
    createControls();
}

THarmonikaMapDlg::~THarmonikaMapDlg() = default;

// Builds the widgets once and wires their handlers; no layout data is read here. The handlers
// fetch m_layout when they run instead of capturing a layout, so they keep working after another
// harmonica is chosen. Widgets are created with a parent, which deletes them, so the raw pointers
// kept in the form need no delete.
void THarmonikaMapDlg::createControls()
{
    KeyboardBox = editorBox(this, 8, 8, 460, 582, 9155);
    Screen = new THarmonicaScreen(KeyboardBox);
    Screen->setGeometry(10, 55, KeyboardBox->width() - 20, KeyboardBox->height() - 100);
    Screen->ShowNames = true;
    Screen->Selectable = true;
    Screen->OnMouseUp = [this] { screenMouseUp(); };
    HarmonicaBox = new TQx_ComboBox(KeyboardBox);
    HarmonicaBox->setGeometry(10, 24, 200, 22);
    HarmonicaBox->OnChange = [this](QObject*) { harmonicaBoxChanged(); };
    MirrorBtn = new TQx_SpeedBttn(KeyboardBox);
    MirrorBtn->setGeometry(220, 24, 90, 22);
    MirrorBtn->SetCaption(GetLangText(9154, "spiegeln"));
    MirrorBtn->SetGroupIndex(1);
    // With a group of its own and all-up allowed, the button works as a toggle; its Down() state
    // is the one place the form keeps the mirror choice.
    MirrorBtn->SetAllowAllUp(true);
    MirrorBtn->OnClick = [this](QObject*) { mirrorChanged(); };
    TopLabel = editorLabel(KeyboardBox, 320, 20, GetLangText(9151, "Kopf"));
    BottomLabel = editorLabel(KeyboardBox, 320, KeyboardBox->height() - 24, GetLangText(9152, "Knie"));
    // Which half of a button face is push and which pull.
    DruckZugLabel = editorLabel(KeyboardBox, 320, 37, GetLangText(9153, "Druck/Zug"));

    EigenschaftenBox = editorBox(this, 476, 8, 416, 330, 9159);
    editorLabel(EigenschaftenBox, 10, 22, GetLangTextE(9160), 60);
    MapName = new QLineEdit(EigenschaftenBox);
    MapName->setGeometry(70, 20, 150, 22);
    // textEdited fires for typing only, not for setText, so filling the field in ShowLayout does
    // not start a rename.
    QObject::connect(MapName, &QLineEdit::textEdited, this,
                     [this](const QString& text) { renameCurrent(text.toStdString()); });
    InsNewLayoutButton = new TQx_SpeedBttn(EigenschaftenBox);
    InsNewLayoutButton->setGeometry(230, 20, 80, 22);
    InsNewLayoutButton->SetCaption(GetLangTextE(9157));
    InsNewLayoutButton->OnClick = [this](QObject*) { InsNewLayoutButtonClick(); };
    DelLayoutButton = new TQx_SpeedBttn(EigenschaftenBox);
    DelLayoutButton->setGeometry(320, 20, 80, 22);
    DelLayoutButton->SetCaption(GetLangTextE(9158));
    DelLayoutButton->OnClick = [this](QObject*) { DelLayoutButtonClick(); };
    LayoutBtn = new TQx_TextBttn(EigenschaftenBox);
    LayoutBtn->setGeometry(10, 48, 200, 22);
    LayoutBtn->SetCaption(GetLangText(9161, "Tasten Layout ändern..."));
    LayoutBtn->OnClick = [this](QObject*) { LayoutBtnClick(); };
    TaktStricheCheck = editorCheck(EigenschaftenBox, 76, 9162, "verlängerte Taktstriche");
    PausenCheck = editorCheck(EigenschaftenBox, 96, 9163, "Akkord/Bass Linie mit Pausen füllen");
    ShowHollerandHeadCheck = editorCheck(EigenschaftenBox, 116, 9179, "Hollerand Notenköpfe");
    ShowSpezNoteHeader = editorCheck(EigenschaftenBox, 136, 9164, "zeige Spezialnotenköpfe");
    AltScoreCheck = editorCheck(EigenschaftenBox, 156, 9177, "vorgeschriebene Kreuze");
    CapitelLetterDownCheck = editorCheck(EigenschaftenBox, 176, 9178, "Grossbuchstaben unten");
    // Pairs each check box with the layout field it controls, so one loop can wire them all. A new
    // option needs an entry here and a matching SetChecked in ShowLayout.
    const std::array<std::pair<TQx_CheckBox*, bool THarmonicaLayout::*>, 6> checks{{
        {TaktStricheCheck, &THarmonicaLayout::Taktstriche},
        {PausenCheck, &THarmonicaLayout::Pausen},
        {ShowHollerandHeadCheck, &THarmonicaLayout::Hollerand},
        {ShowSpezNoteHeader, &THarmonicaLayout::ShowSpezHeader},
        {AltScoreCheck, &THarmonicaLayout::AlternateScore},
        {CapitelLetterDownCheck, &THarmonicaLayout::CapitelLetterDown},
    }};
    // The init captures copy the widget pointer and the member pointer into the handler, which
    // outlives this local table.
    for (auto [box, field] : checks)
        box->OnClick = [this, box = box, field = field](QObject*) {
            if (m_layout && !m_showing)
                m_layout->*field = box->Checked;
        };
    editorLabel(EigenschaftenBox, 10, 200, GetLangText(9180, "Druck-Balken Delta (Standard=0)"), 220);
    DruckBalkenSpin = new TQx_SpinEdit(EigenschaftenBox);
    DruckBalkenSpin->setGeometry(240, 198, 60, 22);
    DruckBalkenSpin->SetMinValue(-50);
    DruckBalkenSpin->SetMaxValue(50);
    DruckBalkenSpin->CreateWnd();
    DruckBalkenSpin->OnChange = [this](QObject*) {
        // Ignored while ShowLayout fills the form, so only a change by the user reaches the
        // layout. lround rounds halves away from zero: 2.5 is stored as 3 and -2.5 as -3.
        if (m_layout && !m_showing)
            m_layout->DruckBalkenDelta = static_cast<std::int32_t>(std::lround(DruckBalkenSpin->Value));
    };
    editorLabel(EigenschaftenBox, 10, 226, GetLangText(9181, "Akkord/Bass Abstand (Standard=80%)"), 220);
    SpaceChordBassSpin = new TQx_SpinEdit(EigenschaftenBox);
    SpaceChordBassSpin->setGeometry(240, 224, 60, 22);
    SpaceChordBassSpin->SetMinValue(50);
    SpaceChordBassSpin->SetMaxValue(200);
    SpaceChordBassSpin->CreateWnd();
    SpaceChordBassSpin->OnChange = [this](QObject*) {
        if (m_layout && !m_showing)
            m_layout->SpaceBassChord = static_cast<std::int32_t>(std::lround(SpaceChordBassSpin->Value));
    };
    // The MIDI part: one line per slot (treble, chords, bass).
    editorLabel(EigenschaftenBox, 10, 252, GetLangTextE(9165), 60);
    static constexpr int slotNames[3] = {9156, 9167, 9168};
    for (int s = 0; s < 3; ++s) {
        const int top = 270 + 20 * s;
        editorLabel(EigenschaftenBox, 10, top, GetLangTextE(slotNames[s]), 60);
        // The treble slot shows a fixed 1; the other two stay empty until ShowLayout fills in
        // their channel numbers.
        StaticText[static_cast<std::size_t>(s)] = editorLabel(EigenschaftenBox, 70, top, s == 0 ? "1" : "", 20);
        InstrBtn[static_cast<std::size_t>(s)] = new TQx_TextBttn(EigenschaftenBox);
        InstrBtn[static_cast<std::size_t>(s)]->setGeometry(95, top, 150, 18);
        // s is captured by value because the loop variable is gone by the time the button is
        // clicked.
        InstrBtn[static_cast<std::size_t>(s)]->OnClick = [this, s](QObject*) { ChooseInstrument(s); };
        TScrollComponent* v = editorScroll(EigenschaftenBox, 255, top);
        VolumeScroll[static_cast<std::size_t>(s)] = v;
        v->OnMouseUp = [this, s, v](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            if (!m_layout)
                return;
            // The table is built at each release from the current m_layout, so the volume goes to
            // the harmonica selected now. Its order must match slotNames: 0 treble, 1 chords, 2
            // bass.
            std::int32_t* fields[3] = {&m_layout->DiskantVolume, &m_layout->AkkordVolume, &m_layout->BassVolume};
            *fields[s] = v->GetValue();
        };
    }

    DiskantTasteBox = editorBox(this, 476, 344, 416, 90, 9171);
    editorLabel(DiskantTasteBox, 10, 22, GetLangTextE(9172), 60);
    editorLabel(DiskantTasteBox, 10, 50, GetLangTextE(9173), 60);
    DiskantDruckScroll = editorScroll(DiskantTasteBox, 80, 22);
    DiskantZugScroll = editorScroll(DiskantTasteBox, 80, 50);
    DiskantDruckEdit = new QLineEdit(DiskantTasteBox);
    DiskantDruckEdit->setGeometry(240, 22, 60, 20);
    DiskantDruckEdit->setReadOnly(true);
    DiskantZugEdit = new QLineEdit(DiskantTasteBox);
    DiskantZugEdit->setGeometry(240, 50, 60, 20);
    DiskantZugEdit->setReadOnly(true);
    DiskantDruckScroll->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        trebleKeyEdited(true);
    };
    DiskantZugScroll->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        trebleKeyEdited(false);
    };

    // Takes the same top left corner as DiskantTasteBox. The two would overlap if both were
    // visible, so screenMouseUp hides one before it shows the other.
    AkkordBassTasteBox = editorBox(this, 476, 344, 416, 170, 9175);
    AkkordRadio = new TQx_RadioBttn(AkkordBassTasteBox);
    AkkordRadio->setGeometry(10, 22, 80, 18);
    AkkordRadio->SetGroupIndex(1);
    AkkordRadio->SetCaption(GetLangTextE(9167));
    AkkordRadio->OnClick = [this](QObject*) { bassKindClicked(true); };
    BassRadio = new TQx_RadioBttn(AkkordBassTasteBox);
    BassRadio->setGeometry(10, 96, 80, 18);
    BassRadio->SetGroupIndex(1);
    BassRadio->SetCaption(GetLangTextE(9168));
    BassRadio->OnClick = [this](QObject*) { bassKindClicked(false); };
    AkkordEdit = new QLineEdit(AkkordBassTasteBox);
    AkkordEdit->setGeometry(10, 44, 50, 22);
    BassEdit = new QLineEdit(AkkordBassTasteBox);
    BassEdit->setGeometry(10, 118, 50, 22);
    // Both label fields take at most three characters and use the harmonica font, so the text
    // looks here as glyphs. The event filter gives them the shifted glyph keys handled in
    // eventFilter.
    for (QLineEdit* e : {AkkordEdit, BassEdit}) {
        e->setMaxLength(3);
        plat::TFont glyphs;
        glyphs.Name = "Orv6 Harmonika";
        e->setFont(plat::QtFont(glyphs));
        e->installEventFilter(this);
    }
    // textChanged also fires for setText and clear, unlike textEdited. It is needed because glyphs
    // inserted by eventFilter must be stored too, and it is why labelEdited has to check
    // m_showing.
    QObject::connect(AkkordEdit, &QLineEdit::textChanged, this, [this] { labelEdited(true); });
    QObject::connect(BassEdit, &QLineEdit::textChanged, this, [this] { labelEdited(false); });
    editorLabel(AkkordBassTasteBox, 100, 22, GetLangTextE(9172), 50);
    editorLabel(AkkordBassTasteBox, 100, 48, GetLangTextE(9173), 50);
    // Four chord notes, push in the upper row and pull in the lower, 55 pixels apart: k = 3 sits
    // at x = 315.
    for (int k = 0; k < 4; ++k) {
        for (bool push : {true, false}) {
            auto* led = new TLEDNumComponent(AkkordBassTasteBox);
            led->setGeometry(150 + 55 * k, push ? 20 : 46, 50, 22);
            led->MinValue = 0;
            led->MaxValue = 127;
            (push ? AkkordDruck : AkkordZug)[static_cast<std::size_t>(k)] = led;
            led->OnMouseUp = [this, k, push, led](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
                // Controls count from 0 but the layout's note slots from 1, hence k + 1. Only an
                // edit of the first note asks for a redraw of the button.
                bassKeyEdited(k + 1, push, led->GetValue(), k == 0);
            };
        }
    }
    editorLabel(AkkordBassTasteBox, 100, 96, GetLangTextE(9172), 50);
    editorLabel(AkkordBassTasteBox, 100, 124, GetLangTextE(9173), 50);
    BassDruckScroll = editorScroll(AkkordBassTasteBox, 150, 96);
    BassZugScroll = editorScroll(AkkordBassTasteBox, 150, 124);
    BassDruckScroll->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        // A single bass note lives in note slot 1, the same slot that holds the first note of a
        // chord.
        bassKeyEdited(1, true, BassDruckScroll->GetValue(), true);
    };
    BassZugScroll->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        bassKeyEdited(1, false, BassZugScroll->GetValue(), true);
    };
    hideKeyBoxes();

    auto button = [this](int left, int result, int text) { return CreateDialogButton(this, left, 596, result, text); };
    OkBtn = button(590, plat::mrOk, 7100);
    CancelBtn = button(692, plat::mrCancel, 7101);
    CancelBtn->Cancel = true;
    HelpBtn = button(794, plat::mrNone, 7106);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(EditorHelpTopic); };
}

// Keeps the layout's name and the entry in the selection box the same. It does nothing when no
// layout is loaded or the box has no valid selection.
void THarmonikaMapDlg::renameCurrent(const std::string& name)
{
    const int i = HarmonicaBox->ItemIndex;
    if (!m_layout || i < 0 || i >= static_cast<int>(HarmonicaBox->Items.size()))
        return;
    m_layout->Name = name;
    // The list is changed in a copy and set as a whole, after which the selection is put back on
    // the same entry.
    std::vector<std::string> items = HarmonicaBox->Items;
    items[static_cast<std::size_t>(i)] = name;
    HarmonicaBox->SetItems(items);
    HarmonicaBox->SetItemIndex(i);
}

void THarmonikaMapDlg::hideKeyBoxes()
{
    DiskantTasteBox->setVisible(false);
    AkkordBassTasteBox->setVisible(false);
}

// Edits go to a copy, so the caller's library stays as it was until the caller takes the result.
// An index out of range, such as -1 or one equal to the count, selects the first layout.
void THarmonikaMapDlg::Load(const THarmonicaLibrary& library, int index)
{
    m_copy = library.CreateCopy();
    // Must precede mirrorChanged and ShowLayout, since both read the button's state when they hand
    // the layout to Screen.
    MirrorBtn->SetDown(MainSettingBool(SettingMirrorPictures, true));
    // The form needs at least one entry to point m_layout at, so an empty library gets a blank
    // layout. Item 0 then exists for the fallback index below.
    if (m_copy->Empty())
        m_copy->Add(std::make_unique<THarmonicaLayout>("NewLayout"));
    listNames();
    const int i = index >= 0 && index < m_copy->Count() ? index : 0;
    HarmonicaBox->SetItemIndex(i);
    m_layout = m_copy->Items(i);
    mirrorChanged();
    ShowLayout();
}

void THarmonikaMapDlg::listNames()
{
    std::vector<std::string> names;
    for (const auto& l : *m_copy)
        names.push_back(l->Name);
    HarmonicaBox->SetItems(names);
}

// Apart from hiding the edit boxes, this clears m_editable, which makes screenMouseUp return
// early, so a click cannot bring the key boxes back in a view-only dialog.
void THarmonikaMapDlg::SetEditable(bool editable)
{
    m_editable = editable;
    Screen->Selectable = editable;
    if (!editable) {
        EigenschaftenBox->setVisible(false);
        DiskantTasteBox->setVisible(false);
    }
}

// Falls back to 0 when there is no library or no valid selection. Since TakeLibrary moves m_copy
// out, a caller that wants the user's choice has to ask for it before taking the library.
int THarmonikaMapDlg::SelectedIndex() const
{
    if (!m_copy)
        return 0;
    const int i = HarmonicaBox->ItemIndex;
    return i >= 0 && i < m_copy->Count() ? i : 0;
}

// Hands ownership of the edited copy to the caller. Afterwards m_copy is null, and a new Load is
// needed before the form can be used again.
std::unique_ptr<THarmonicaLibrary> THarmonikaMapDlg::TakeLibrary()
{
    SetMainSettingBool(SettingMirrorPictures, MirrorBtn->Down());
    // m_layout and Screen both refer into m_copy. They are cleared before the library leaves, so
    // neither keeps a pointer to a layout the caller may change or destroy.
    m_layout = nullptr;
    Screen->SetLayout(nullptr, MirrorBtn->Down());
    return std::move(m_copy);
}

// Fills the controls from m_layout and drops the button selection. It does not hide the key boxes;
// harmonicaBoxChanged does that itself.
void THarmonikaMapDlg::ShowLayout()
{
    if (!m_layout)
        return;
    // While this is set, the check box and spin handlers do not write back. Without it, a control
    // that reports its change as it is filled could store a value during the refresh.
    m_showing = true;
    THarmonicaLayout& l = *m_layout;
    MapName->setText(QString::fromStdString(l.Name));
    VolumeScroll[0]->SetValue(l.DiskantVolume);
    VolumeScroll[1]->SetValue(l.AkkordVolume);
    VolumeScroll[2]->SetValue(l.BassVolume);
    Screen->SetLayout(m_layout, MirrorBtn->Down());
    // Rows and buttons count from 1, so 0 means nothing is selected; trebleKeyEdited and
    // IsBassSelection then refuse edits until a button of the new layout is picked.
    m_selRow = m_selButton = 0;
    TaktStricheCheck->SetChecked(l.Taktstriche);
    PausenCheck->SetChecked(l.Pausen);
    ShowHollerandHeadCheck->SetChecked(l.Hollerand);
    ShowSpezNoteHeader->SetChecked(l.ShowSpezHeader);
    AltScoreCheck->SetChecked(l.AlternateScore);
    CapitelLetterDownCheck->SetChecked(l.CapitelLetterDown);
    for (int s = 0; s < 3; ++s)
        InstrBtn[static_cast<std::size_t>(s)]->SetCaption(l.InstrName[static_cast<std::size_t>(s)]);
    // Channels are stored from 0 and shown from 1, so a stored 0 appears as 1.
    StaticText[1]->setText(QString::number(l.Chordchannel + 1));
    StaticText[2]->setText(QString::number(l.Basschannel + 1));
    DruckBalkenSpin->SetValue(l.DruckBalkenDelta);
    SpaceChordBassSpin->SetValue(l.SpaceBassChord);
    m_showing = false;
}

void THarmonikaMapDlg::harmonicaBoxChanged()
{
    const int i = HarmonicaBox->ItemIndex;
    if (!m_copy || i < 0 || i >= m_copy->Count())
        return;
    m_layout = m_copy->Items(i);
    ShowLayout();
    hideKeyBoxes();
}

// Swaps the two end captions to match the picture: with the button down the head is at the top and
// the knee at the bottom, and the other way round when it is up.
void THarmonikaMapDlg::mirrorChanged()
{
    const bool down = MirrorBtn->Down();
    TopLabel->setText(QString::fromStdString(down ? GetLangText(9151, "Kopf") : GetLangText(9152, "Knie")));
    BottomLabel->setText(QString::fromStdString(down ? GetLangText(9152, "Knie") : GetLangText(9151, "Kopf")));
    Screen->SetLayout(m_layout, down);
}

// Turns the selection in the picture into the matching edit box: chord and bass box for a bass
// button, treble box for a treble button, neither when nothing is selected.
void THarmonikaMapDlg::screenMouseUp()
{
    if (!m_editable || !m_layout)
        return;
    if (!Screen->GetSelection(m_selRow, m_selButton, m_selBass)) {
        // Resets the stored selection so that a later edit cannot reach the button that was picked
        // before.
        m_selRow = m_selButton = 0;
        m_selBass = false;
        hideKeyBoxes();
        return;
    }
    if (m_selBass) {
        DiskantTasteBox->setVisible(false);
        AkkordBassTasteBox->setVisible(true);
        ShowBassButton();
        return;
    }
    AkkordBassTasteBox->setVisible(false);
    DiskantTasteBox->setVisible(true);
    DiskantDruckScroll->SetValue(m_layout->Druck[m_selRow][m_selButton]);
    DiskantZugScroll->SetValue(m_layout->Zug[m_selRow][m_selButton]);
    showTrebleNames();
}

// Both names are spelled with sharps or flats according to the row's push pitch at button 7, not
// by the note being named, so the push and pull names of a button follow one rule.
void THarmonikaMapDlg::showTrebleNames()
{
    const bool sharps = AccordionSharpSpelling(static_cast<std::uint8_t>(m_layout->Druck[m_selRow][7]));
    DiskantDruckEdit->setText(QString::fromStdString(noteName(m_layout->Druck[m_selRow][m_selButton], sharps)));
    DiskantZugEdit->setText(QString::fromStdString(noteName(m_layout->Zug[m_selRow][m_selButton], sharps)));
}

// Shows the selected bass button either as a chord of up to four notes or as one bass note, and
// disables the controls of the other kind. It dereferences m_layout and indexes with the selection
// unchecked, so callers must have a valid bass selection first.
void THarmonikaMapDlg::ShowBassButton()
{
    const THarmonicaLayout& l = *m_layout;
    const int r = m_selRow, b = m_selButton;
    const bool chord = l.BassIsChord[r][b];
    // Setting or clearing the label fields fires textChanged. Without this flag, the clear() in
    // the bass branch would make labelEdited store an empty label over the one being shown.
    m_showing = true;
    const QString label = QString::fromStdString(l.BassText[r][b]);
    if (chord) {
        BassDruckScroll->SetValue(0);
        BassZugScroll->SetValue(0);
        BassEdit->setEnabled(false);
        BassDruckScroll->setEnabled(false);
        BassZugScroll->setEnabled(false);
        AkkordRadio->SetChecked(true);
        AkkordEdit->setEnabled(true);
        AkkordEdit->setText(label);
        for (int k = 0; k < 4; ++k) {
            AkkordDruck[static_cast<std::size_t>(k)]->setEnabled(true);
            AkkordZug[static_cast<std::size_t>(k)]->setEnabled(true);
            // Note slots in the layout start at 1, so the four displays read slots 1 to 4.
            AkkordDruck[static_cast<std::size_t>(k)]->SetValue(l.BassDruck[r][k + 1][b]);
            AkkordZug[static_cast<std::size_t>(k)]->SetValue(l.BassZug[r][k + 1][b]);
        }
    } else {
        AkkordEdit->setEnabled(false);
        AkkordEdit->clear();
        for (int k = 0; k < 4; ++k) {
            AkkordDruck[static_cast<std::size_t>(k)]->setEnabled(false);
            AkkordZug[static_cast<std::size_t>(k)]->setEnabled(false);
            AkkordDruck[static_cast<std::size_t>(k)]->SetValue(0);
            AkkordZug[static_cast<std::size_t>(k)]->SetValue(0);
        }
        BassEdit->setEnabled(true);
        BassEdit->setText(label);
        BassDruckScroll->setEnabled(true);
        BassZugScroll->setEnabled(true);
        BassDruckScroll->SetValue(l.BassDruck[r][1][b]);
        BassZugScroll->SetValue(l.BassZug[r][1][b]);
        BassRadio->SetChecked(true);
    }
    m_showing = false;
}

// Stores the scroll value for the selected treble button, then refreshes its name and picture. The
// range test keeps the unselected state, row or button 0, and bass selections away from the treble
// tables.
void THarmonikaMapDlg::trebleKeyEdited(bool push)
{
    if (!m_layout || m_selBass || m_selRow < 1 || m_selRow > HarmTrebleRows || m_selButton < 1 ||
        m_selButton > HarmTrebleKeys)
        return;
    if (push)
        m_layout->Druck[m_selRow][m_selButton] = DiskantDruckScroll->GetValue();
    else
        m_layout->Zug[m_selRow][m_selButton] = DiskantZugScroll->GetValue();
    // Read after the new pitch is stored, so when button 7 itself is edited the spelling already
    // follows its new value.
    const auto& spelling = push ? m_layout->Druck : m_layout->Zug;
    const bool sharps = AccordionSharpSpelling(static_cast<std::uint8_t>(spelling[m_selRow][7]));
    QLineEdit* edit = push ? DiskantDruckEdit : DiskantZugEdit;
    const auto& keys = push ? m_layout->Druck : m_layout->Zug;
    edit->setText(QString::fromStdString(noteName(keys[m_selRow][m_selButton], sharps)));
    Screen->DrawTrebleButton(m_selRow, m_selButton, true);
}

// True only for a selection that may index the bass tables. The handlers that write bass data call
// it first, since their controls can fire when a layout switch has reset the selection to 0.
bool THarmonikaMapDlg::IsBassSelection() const
{
    return m_layout && m_selBass && m_selRow >= 1 && m_selRow <= 5 && m_selButton >= 1 &&
           m_selButton <= HarmBassButtons;
}

// Switches the button between chord and single bass note by changing only its flag. The pitches
// are not converted: a chord with 48, 52 and 55 in slots 1 to 3 becomes the bass note 48, as both
// kinds use slot 1.
void THarmonikaMapDlg::bassKindClicked(bool chord)
{
    if (!IsBassSelection() || m_showing)
        return;
    (chord ? AkkordRadio : BassRadio)->SetChecked(true);
    bool& isChord = m_layout->BassIsChord[m_selRow][m_selButton];
    // A click on the kind already set ends here and spares the refill and redraw.
    if (isChord == chord)
        return;
    isChord = chord;
    ShowBassButton();
    Screen->DrawButton(m_selRow, m_selButton, true);
}

// Writes one note of the selected button; the tables are indexed by row, note slot 1 to 4, then
// button. The value is clamped to 0 to 127 before it is stored.
void THarmonikaMapDlg::bassKeyEdited(int key, bool push, int value, bool redraw)
{
    if (!IsBassSelection())
        return;
    (push ? m_layout->BassDruck : m_layout->BassZug)[m_selRow][key][m_selButton] = std::clamp(value, 0, 127);
    if (redraw)
        Screen->DrawButton(m_selRow, m_selButton, true);
}

// Both kinds share one label per button, so chord only tells which field to read. Changes made
// while ShowBassButton fills the fields are ignored.
void THarmonikaMapDlg::labelEdited(bool chord)
{
    if (!IsBassSelection() || m_showing)
        return;
    m_layout->BassText[m_selRow][m_selButton] = (chord ? AkkordEdit : BassEdit)->text().toStdString();
    Screen->DrawButton(m_selRow, m_selButton, true);
}

// Lets Shift with certain keys enter harmonica glyphs in the two label fields; all other events go
// on to the form's own handling.
bool THarmonikaMapDlg::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == AkkordEdit || watched == BassEdit) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() & Qt::ShiftModifier) {
            // By the key's place, not by what the keyboard layout types.
            const int vk = plat::UnshiftedVirtualKey(k->key(), k->nativeScanCode());
            // Digits 1 to 9 and three further key codes have a glyph here; Shift with 0 is not
            // among them and types as usual.
            if ((vk >= '1' && vk <= '9') || vk == 188 || vk == 189 || vk == 190) {
                // insert replaces any selected text, respects the three-character limit and fires
                // textChanged, through which labelEdited stores the label. Returning true then
                // stops the field from also typing the key's normal character.
                static_cast<QLineEdit*>(watched)->insert(QString(QChar(AccordionShiftGlyph(vk))));
                return true;
            }
        }
    }
    return plat::Form::eventFilter(watched, event);
}

// Adds and selects a new layout, then offers to record its notes. The entry is added before the
// recording dialog opens, so it stays in the list even if that dialog is cancelled.
void THarmonikaMapDlg::InsNewLayoutButtonClick()
{
    if (!m_copy)
        return;
    // The number is the count of entries before adding, so with three harmonicas listed the fourth
    // is called "New 3".
    auto added = std::make_unique<THarmonicaLayout>("New " + std::to_string(HarmonicaBox->Items.size()));
    // Ownership moves into the library here, so the returned pointer is used from now on; added no
    // longer holds the layout.
    THarmonicaLayout* layout = m_copy->Add(std::move(added));
    listNames();
    HarmonicaBox->SetItemIndex(m_copy->Count() - 1);
    m_layout = layout;
    ShowLayout();
    THarmonikaRecordDlg record(this);
    record.Library = Library;
    record.Metronome = Metronome;
    // The form is filled a second time only if the recording was confirmed and TakeRecording
    // reports success, to show what it wrote into the layout.
    if (record.ShowModal() == plat::mrOk && record.TakeRecording(*layout))
        ShowLayout();
}

// Refuses to delete the last layout, so m_layout can always be pointed at a remaining entry.
void THarmonikaMapDlg::DelLayoutButtonClick()
{
    const int i = HarmonicaBox->ItemIndex;
    if (!m_copy || m_copy->Count() < 2 || i < 0 || i >= m_copy->Count())
        return;
    m_copy->DeleteAndFree(i);
    listNames();
    // Keeps the position, or steps back if the last entry went. Of three layouts, deleting index 2
    // leaves a count of 2 and selects min(2, 1) = 1; deleting index 0 selects the entry that moved
    // up to 0.
    const int next = std::min(i, m_copy->Count() - 1);
    HarmonicaBox->SetItemIndex(next);
    // Until this line m_layout still refers to the removed entry, so nothing may read it in
    // between. ShowLayout then gives Screen the new pointer as well.
    m_layout = m_copy->Items(next);
    ShowLayout();
}

void THarmonikaMapDlg::LayoutBtnClick()
{
    if (!m_layout)
        return;
    THarmonikaMapLayoutDlg d(this);
    d.Setup(*m_layout, true, MirrorBtn->Down());
    if (d.ShowModal() == plat::mrOk) {
        d.ApplyTuning();
        if (d.PresetChosen()) {
            // setText does not fire textEdited, so the rename is called explicitly to update the
            // layout and the selection box.
            MapName->setText(QString::fromStdString(d.LayoutName()));
            renameCurrent(d.LayoutName());
        }
    }
    Screen->SetLayout(m_layout, MirrorBtn->Down());
    hideKeyBoxes();
}

// Lets the user pick the sound for slot 0 treble, 1 chords or 2 bass, and stores it as device,
// family and instrument names.
void THarmonikaMapDlg::ChooseInstrument(int slot)
{
    if (!m_layout || slot < 0 || slot > 2)
        return;
    const auto s = static_cast<std::size_t>(slot);
    TInstrDef sound(m_layout->DeviceName[s], m_layout->FamilyName[s], m_layout->InstrName[s]);
    TResolvedInstr resolved;
    // If there is no instrument library or the stored device is missing from it, the dialog starts
    // from the default instrument. The layout keeps its stored names unless the user confirms a
    // choice.
    if (!Library || Library->ResolveInstrDef(sound, resolved) == resolve::DeviceMissing)
        sound = *TInstrDef::CreateDefault();
    TPrgChgWahlDlg d(this);
    d.SetLibrary(Library);
    d.SelectInstrument(sound, slot, true);
    d.DrumButton->setEnabled(false);
    if (d.ShowModal() == plat::mrOk) {
        const TPrgChgSelection sel = d.GetSelection();
        // Device and family are required before anything is stored. For a family of type 2, or
        // when no instrument is selected, the previous instrument name stays.
        if (sel.Device && sel.Family) {
            m_layout->DeviceName[s] = sel.Device->DevName;
            m_layout->FamilyName[s] = sel.Family->FamName;
            if (sel.Family->FamType != 2 && sel.Instrument)
                m_layout->InstrName[s] = sel.Instrument->EntryName();
        }
    }
    InstrBtn[s]->SetCaption(m_layout->InstrName[s]);
}
