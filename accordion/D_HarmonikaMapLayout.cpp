/*
 * Edits the geometry of an accordion layout on a working copy and can compute a complete set of
 * keys from a tuning. Setup makes the copy and fills the fields; a changed field or a chosen
 * preset goes into the copy, and the picture is redrawn from it. ApplyTuning is the step that
 * touches the caller's layout: it copies the geometry back and then lets RebuildHarmonicaTuning
 * replace keys and labels. Setup therefore has to come before the other calls that need a layout.
 */
#include "accordion/D_HarmonikaMapLayout.h"

#include <QLabel>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/zor_Harmonica.h"
#include "platform/plat_Canvas.h"

namespace {

constexpr plat::TColor GeometryFormColor = 14212832; // $D8DEE0
constexpr plat::TColor GeometryBoxBorder = 9739680;  // $949DA0
constexpr const char* GeometryHelpTopic = "?4.3.2,a4,a4.2";

// Rows beyond the preset's row count hold 0. Bass1 and Bass2 are the button counts of the two bass
// rows, and Shift goes into BassDelta.
struct TGeometryPreset {
    int Rows;
    std::array<int, 5> Buttons;
    std::array<int, 5> Offsets;
    int Bass1, Bass2, Shift;
};

// Entries 1 to 10 of the preset list.
constexpr std::array<TGeometryPreset, 10> GeometryPresets{{
    {3, {12, 11, 7, 0, 0}, {6, 5, 2, 0, 0}, 4, 4, 0},
    {3, {11, 10, 9, 0, 0}, {6, 5, 5, 0, 0}, 6, 5, 1},
    {3, {10, 11, 10, 0, 0}, {6, 6, 6, 0, 0}, 9, 9, 1},
    {3, {12, 11, 10, 0, 0}, {6, 5, 5, 0, 0}, 6, 5, 1},
    {4, {13, 12, 11, 10, 0}, {6, 5, 5, 4, 0}, 8, 7, 1},
    {4, {13, 12, 11, 10, 0}, {6, 5, 5, 4, 0}, 16, 16, 1},
    {5, {12, 13, 12, 11, 10}, {6, 6, 6, 5, 5}, 10, 9, 1},
    {5, {12, 13, 13, 12, 11}, {6, 6, 6, 5, 5}, 10, 9, 1},
    {5, {12, 13, 14, 13, 12}, {6, 6, 7, 6, 6}, 10, 9, 1},
    {5, {14, 14, 14, 13, 12}, {7, 6, 6, 5, 5}, 10, 9, 1},
}};

// Base keys of tunings 1 to 21 (the first treble row's tonic); C sharp of
// the three-row tunings lies above their G to C.
constexpr std::array<int, 22> TuningBaseKeys{0,  67, 68, 69, 70, 71, 72, 73, 65, 66, 67,
                                             68, 69, 70, 71, 72, 62, 63, 64, 65, 66, 67};

// Key offsets by button position 1 to 16 (slot 0 unused).
constexpr std::array<int, 17> FirstRowPush{0, -29, -24, -20, -17, -12, -8, -5, 0, 4, 7, 12, 16, 19, 24, 28, 31};
// The four tables are indexed by absolute button position, not by a button's number within its
// row. The push zero, where the row's own key sounds, is at position 8 in the first row and at
// position 7 in the others; the start positions in the rebuild rely on this.
constexpr std::array<int, 17> FirstRowPull{0, -25, -19, -17, -13, -10, -7, -3, -1, 2, 5, 9, 11, 14, 17, 21, 23};
constexpr std::array<int, 17> OtherRowsPush{0, -24, -19, -15, -12, -7, -3, 0, 5, 9, 12, 17, 21, 24, 29, 33, 0};
constexpr std::array<int, 17> OtherRowsPull{0, -20, -14, -12, -8, -5, -2, 0, 4, 7, 10, 14, 16, 19, 22, 26, 0};

// One character per bass button, read at n - 1, so a string must not be shorter than the number of
// bass buttons.
constexpr const char* BassLabelRows[2] = {"gGcCfFbBsE??????????", "WeEaAdDgG???????????"};

// A key of the rebuild; one beyond the MIDI range is left empty.
std::int32_t rebuiltKey(int k) { return k >= 0 && k <= 127 ? k : 0; }

// Bass row 2's key steps before button n (1 to 20).
int bassRow2Step(int n, bool push)
{
    // The steps add up from button to button. On push from base 67 they give 74, 76, 76, 81, 81,
    // 86; on pull 69, 77, 77, 82, 82, 87.
    if (n == 1)
        return push ? 7 : 2;
    if (n == 2)
        return push ? 2 : 8;
    // From button 3 on, an odd button repeats the key of the one before it and an even button goes
    // up a fourth (5 semitones).
    return n % 2 == 1 ? 0 : 5;
}

TQx_SpinEdit* geometrySpin(QWidget* parent, int left, int top, int lo, int hi)
{
    auto* s = new TQx_SpinEdit(parent);
    s->setGeometry(left, top, 50, 22);
    s->SetMinValue(lo);
    s->SetMaxValue(hi);
    s->CreateWnd();
    return s;
}

QLabel* geometryLabel(QWidget* parent, int left, int top, int text)
{
    auto* l = new QLabel(QString::fromStdString(GetLangTextE(text)), parent);
    l->setGeometry(left, top, 150, 20);
    return l;
}

} // namespace

void THarmonicaPicture::Paint()
{
    if (OnPaint)
        OnPaint(GetCanvas());
}

// Entry n belongs to GeometryPresets[n - 1], so both lists have to keep the same order. In entry 4
// the figures can be checked against the table: 12 + 11 + 10 treble buttons make 33, and 6 + 5
// bass buttons make 11.
const std::array<const char*, 11> THarmonikaMapLayoutDlg::PresetNames{
    "angepasstes Layout",       "3 - 30/8 Club IIb",   "3 - 30/11",           "3 - 31/18 Schwyzerörgeli",
    "3 - 33/11 Standard",       "4 - 46/15 Standard",  "4 - 46/82 Schwyzerörgeli", "5 - 58/19 Harmonika",
    "5 - 61/19 Harmonika",      "5 - 64/19 Harmonika", "5 - 67/19"};

// The index is the tuning number and selects the base key at the same place in TuningBaseKeys:
// entry 1 starts on g, key 67. The leading figure is only text; the rebuild takes the number of
// rows from the layout.
const std::array<const char*, 22> THarmonikaMapLayoutDlg::TuningNames{
    "----",          "3 = g-c-f",           "3 = gis-cis-fis",   "3 = a-d-g",         "3 = b-es-as",
    "3 = h-e-a",     "3 = c-f-b",           "3 = cis-fis-h",     "4 = f-b-es-as",     "4 = fis-h-e-a",
    "4 = g-c-f-b",   "4 = gis-cis-fis-h",   "4 = a-d-g-c",       "4 = b-es-as-des",   "4 = h-e-a-d",
    "4 = c-f-b-es",  "5 = d-g-c-f-b",       "5 = dis-gis-cis-fis-h", "5 = e-a-d-g-c", "5 = f-b-es-as-des",
    "5 = fis-h-e-a-d", "5 = g-c-f-b-es"};

THarmonikaMapLayoutDlg::THarmonikaMapLayoutDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(560, 420);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(GeometryFormColor);
    SetCaption(GetLangTextE(9200));

    auto* box = new TQx_ZorGroupBox(this);
    box->setGeometry(8, 8, 300, 370);
    box->BorderColor = GeometryBoxBorder;
    box->SetCaption(GetLangTextE(9203));
    geometryLabel(box, 10, 22, 9204);
    ComboBox = new TQx_ComboBox(box);
    ComboBox->setGeometry(10, 44, 280, 22);
    ComboBox->SetItems({PresetNames.begin(), PresetNames.end()});
    ComboBox->SetItemIndex(0);
    geometryLabel(box, 10, 74, 9205);
    nReihenEdit = geometrySpin(box, 170, 72, 1, 5);
    geometryLabel(box, 110, 100, 9206);
    geometryLabel(box, 190, 100, 9207);
    // These limits keep a row from starting below position 1. The rebuild starts row 1 at 8 -
    // offset, rows 2 and 3 at 7 - offset and rows 4 and 5 at 6 - offset, so offsets of 7, 6 and 5
    // give exactly 1.
    static constexpr int maxOffset[5] = {7, 6, 6, 5, 5};
    for (int r = 0; r < 5; ++r) {
        geometryLabel(box, 10, 124 + 26 * r, 9209 + r);
        ReiheTasten[static_cast<std::size_t>(r)] = geometrySpin(box, 110, 122 + 26 * r, 0, 16);
        ReiheVersatz[static_cast<std::size_t>(r)] = geometrySpin(box, 190, 122 + 26 * r, -4, maxOffset[r]);
    }
    geometryLabel(box, 10, 258, 9214);
    geometryLabel(box, 10, 282, 9209);
    BassSeiten1Edit = geometrySpin(box, 110, 280, 0, 20);
    geometryLabel(box, 10, 308, 9210);
    BassSeiten2Edit = geometrySpin(box, 110, 306, 0, 20);
    geometryLabel(box, 10, 336, 9215);
    BassVersetztSpinEdit = geometrySpin(box, 190, 334, 0, 2);

    geometryLabel(this, 320, 8, 9208);
    StimmungBox = new TQx_ComboBox(this);
    StimmungBox->setGeometry(320, 30, 230, 22);
    StimmungBox->SetItems({TuningNames.begin(), TuningNames.end()});
    StimmungBox->SetItemIndex(0);
    PaintBox = new THarmonicaPicture(this);
    PaintBox->setGeometry(320, 60, 230, 260);
    PaintBox->OnPaint = [this](plat::Canvas& c) { paintPicture(c); };

    auto button = [this](int left, int result, int text) { return CreateDialogButton(this, left, 386, result, text); };
    OkBtn = button(250, plat::mrOk, 7100);
    CancelBtn = button(352, plat::mrCancel, 7101);
    CancelBtn->Cancel = true;
    HelpBtn = button(454, plat::mrNone, 7106);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(GeometryHelpTopic); };

    // The geometry fields share one handler, which reads them all back. It is attached last, after
    // the limits have been set.
    std::vector<TQx_SpinEdit*> fields{nReihenEdit, BassSeiten1Edit, BassSeiten2Edit, BassVersetztSpinEdit};
    fields.insert(fields.end(), ReiheTasten.begin(), ReiheTasten.end());
    fields.insert(fields.end(), ReiheVersatz.begin(), ReiheVersatz.end());
    for (TQx_SpinEdit* s : fields)
        s->OnChange = [this](QObject*) { fieldChanged(); };
    ComboBox->OnChange = [this](QObject*) { presetChosen(); };
}

THarmonikaMapLayoutDlg::~THarmonikaMapLayoutDlg() = default;

void THarmonikaMapLayoutDlg::Setup(THarmonicaLayout& Layout, bool Recount, bool Mirrored)
{
    // The copy is made only for a layout at another address or when there is none yet. A repeated
    // call with the same layout keeps the edits made so far and merely refreshes the display.
    if (m_layout != &Layout || !m_work) {
        m_layout = &Layout;
        m_work = Layout.CreateCopy();
    }
    m_mirrored = Mirrored;
    // Counts on the copy, so the caller's layout keeps its geometry until ApplyTuning.
    if (Recount)
        m_work->CountButtons();
    showFields();
}

void THarmonikaMapLayoutDlg::showFields()
{
    // Setting a value can fire OnChange. Without this flag the first SetValue would make
    // fieldChanged write the remaining fields, still showing old values, over the working copy.
    m_filling = true;
    const THarmonicaLayout& l = *m_work;
    nReihenEdit->SetValue(l.nDiskantRow);
    // With a row count outside the valid range the counts and offsets are shown as 0 instead of
    // the stored numbers.
    const bool rowsValid = l.nDiskantRow >= 1 && l.nDiskantRow <= HarmTrebleRows;
    for (int r = 1; r <= HarmTrebleRows; ++r) {
        ReiheTasten[static_cast<std::size_t>(r - 1)]->SetValue(rowsValid ? l.ReiheTasten[r] : 0);
        ReiheVersatz[static_cast<std::size_t>(r - 1)]->SetValue(rowsValid ? l.ReiheVersatz[r] : 0);
    }
    BassSeiten1Edit->SetValue(l.nBass[1]);
    BassSeiten2Edit->SetValue(l.nBass[2]);
    BassVersetztSpinEdit->SetValue(l.BassDelta);
    m_filling = false;
    PaintBox->Invalidate();
}

void THarmonikaMapLayoutDlg::fieldChanged()
{
    if (m_filling || !m_work)
        return;
    THarmonicaLayout& l = *m_work;
    auto value = [](const TQx_SpinEdit* s) { return static_cast<std::int32_t>(s->Value); };
    // Every field is written, not just the one that changed, so the fields must already show the
    // whole geometry when this runs. The preset box keeps its entry, and LayoutName finds out
    // later whether the geometry still matches it.
    l.nDiskantRow = value(nReihenEdit);
    for (int r = 1; r <= HarmTrebleRows; ++r) {
        l.ReiheTasten[r] = value(ReiheTasten[static_cast<std::size_t>(r - 1)]);
        l.ReiheVersatz[r] = value(ReiheVersatz[static_cast<std::size_t>(r - 1)]);
    }
    l.nBass[1] = value(BassSeiten1Edit);
    l.nBass[2] = value(BassSeiten2Edit);
    l.BassDelta = value(BassVersetztSpinEdit);
    PaintBox->Invalidate();
}

void THarmonikaMapLayoutDlg::presetChosen()
{
    const int entry = ComboBox->ItemIndex;
    // Entry 0 is the custom geometry and leaves the copy as it is.
    if (!m_work || entry < 1 || entry > static_cast<int>(GeometryPresets.size()))
        return;
    const TGeometryPreset& p = GeometryPresets[static_cast<std::size_t>(entry - 1)];
    THarmonicaLayout& l = *m_work;
    l.nDiskantRow = p.Rows;
    for (int r = 1; r <= HarmTrebleRows; ++r) {
        l.ReiheTasten[r] = p.Buttons[static_cast<std::size_t>(r - 1)];
        l.ReiheVersatz[r] = p.Offsets[static_cast<std::size_t>(r - 1)];
    }
    l.nBass[1] = p.Bass1;
    l.nBass[2] = p.Bass2;
    l.BassDelta = p.Shift;
    // Passing the same layout keeps the copy just filled. Recount has to be false: the keys still
    // belong to the old geometry, and counting them would overwrite the preset's numbers.
    Setup(*m_layout, false, m_mirrored);
}

void THarmonikaMapLayoutDlg::paintPicture(plat::Canvas& c) const
{
    // The background is cleared first so that nothing of the previous geometry remains under the
    // new picture.
    c.Brush.Color = GeometryFormColor;
    c.FillRect({0, 0, PaintBox->width(), PaintBox->height()});
    c.SetBkMode(plat::TRANSPARENT);
    c.Font.Color = plat::clBlack;
    c.TextOut(80, 240, GetLangTextE(m_mirrored ? 9202 : 9201));
    if (m_work)
        m_work->Draw(c, 1, m_mirrored);
}

bool THarmonikaMapLayoutDlg::PresetChosen() const { return ComboBox->ItemIndex > 0; }

std::string THarmonikaMapLayoutDlg::LayoutName() const
{
    // Without a preset the layout keeps the name it was set up with; before Setup the result is
    // empty.
    const int entry = ComboBox->ItemIndex;
    if (!m_work || entry < 1 || entry > static_cast<int>(GeometryPresets.size()))
        return m_layout ? m_layout->Name : std::string();
    const TGeometryPreset& p = GeometryPresets[static_cast<std::size_t>(entry - 1)];
    const THarmonicaLayout& l = *m_work;
    // Compares the row count and the treble buttons and offsets. If entry 4 has its third row cut
    // from 10 buttons to 9, the name becomes "3 - 32 Layout".
    bool differs = l.nDiskantRow != p.Rows;
    for (int r = 1; r <= HarmTrebleRows; ++r)
        differs = differs || l.ReiheTasten[r] != p.Buttons[static_cast<std::size_t>(r - 1)] ||
                  l.ReiheVersatz[r] != p.Offsets[static_cast<std::size_t>(r - 1)];
    if (!differs)
        return PresetNames[static_cast<std::size_t>(entry)];
    int sum = 0;
    // The row count is clamped because it also limits the index into ReiheTasten and may come from
    // a layout with an unusual value.
    for (int r = 1; r <= std::clamp(l.nDiskantRow, 0, HarmTrebleRows); ++r)
        sum += l.ReiheTasten[r];
    return std::to_string(l.nDiskantRow) + " - " + std::to_string(sum) + " Layout";
}

THarmonicaLayout& THarmonikaMapLayoutDlg::ApplyTuning()
{
    // The geometry has to be copied before the rebuild, which reads row counts and offsets from
    // the target layout. With tuning entry 0 the rebuild returns at once, so only the geometry
    // changes. The reference returned needs a layout from Setup.
    if (m_work)
        *m_layout = *m_work;
    if (m_layout && m_layout->nDiskantRow >= 1)
        RebuildHarmonicaTuning(*m_layout, StimmungBox->ItemIndex);
    return *m_layout;
}

void RebuildHarmonicaTuning(THarmonicaLayout& l, int tuning)
{
    if (tuning < 1 || tuning >= static_cast<int>(TuningBaseKeys.size()))
        return;
    const int base = TuningBaseKeys[static_cast<std::size_t>(tuning)];
    // Clears five bass rows although only rows 1 and 2 are filled below, so the other rows end up
    // empty. Clearing every key slot also matters for single bass buttons, which set only slot 1.
    for (int r = 1; r <= 5; ++r)
        for (int n = 1; n <= HarmBassButtons; ++n) {
            l.BassText[r][n].clear();
            for (int k = 1; k <= HarmBassKeys; ++k)
                l.BassDruck[r][k][n] = l.BassZug[r][k][n] = 0;
        }
    // Running keys of bass row 2 for push and pull. Each button builds on the one before, so the
    // loop has to go upwards without skipping.
    int p = base, q = base;
    for (int n = 1; n <= HarmBassButtons; ++n) {
        // Row 1 works in pairs of a chord and its bass, each pair a fourth higher: with base 67,
        // buttons 1 and 2 use 67, buttons 3 and 4 use 72.
        const int k = base + 5 * ((n - 1) / 2);
        p += bassRow2Step(n, true);
        q += bassRow2Step(n, false);
        const bool chord = n % 2 == 1;
        l.BassIsChord[1][n] = l.BassIsChord[2][n] = chord;
        if (chord) {
            // Both are major triads, the pull chord a fifth above the push chord. For k = 67 push
            // gives 55, 59, 62 and pull gives 62, 66, 69.
            const int push1[3] = {k - 12, k - 8, k - 5}, pull1[3] = {k - 5, k - 1, k + 2};
            for (int i = 0; i < 3; ++i) {
                l.BassDruck[1][i + 1][n] = rebuiltKey(push1[i]);
                l.BassZug[1][i + 1][n] = rebuiltKey(pull1[i]);
            }
            // Root, major third and fifth above the running key: button 1 with base 67 gives 74,
            // 78, 81 on push and 69, 73, 76 on pull.
            const int third[3] = {0, 4, 7};
            for (int i = 0; i < 3; ++i) {
                l.BassDruck[2][i + 1][n] = rebuiltKey(p + third[i]);
                l.BassZug[2][i + 1][n] = rebuiltKey(q + third[i]);
            }
        } else {
            // A bass button sounds one key. For k = 67 row 1 gives 43 on push and 50 on pull, an
            // octave below the lowest key of its chord in both directions.
            l.BassDruck[1][1][n] = rebuiltKey(k - 24);
            l.BassZug[1][1][n] = rebuiltKey(k - 17);
            l.BassDruck[2][1][n] = rebuiltKey(p - 12);
            l.BassZug[2][1][n] = rebuiltKey(q - 12);
        }
        l.BassText[1][n] = std::string(1, BassLabelRows[0][n - 1]);
        l.BassText[2][n] = std::string(1, BassLabelRows[1][n - 1]);
    }
    // Positions that the geometry does not reach stay 0, so keys of an earlier, wider row do not
    // survive.
    for (int r = 1; r <= HarmTrebleRows; ++r)
        for (int j = 1; j <= HarmTrebleKeys; ++j)
            l.Druck[r][j] = l.Zug[r][j] = 0;
    // A count above the maximum is cut to keep the row index in bounds; zero or less leaves the
    // treble side empty.
    const int rows = std::min(l.nDiskantRow, HarmTrebleRows);
    for (int r = 1; r <= rows; ++r) {
        // Rows 1 and 2 share the base key, and each further row lies a fourth higher: 67, 67, 72,
        // 77, 82 for base 67.
        const int key = r == 1 ? base : base + 5 * (r - 2);
        // Counts and offsets of a layout read from a song may be anything;
        // an offset beyond 64 buttons puts the whole row outside 1 to 16
        // just as the value itself does.
        const int count = std::clamp(l.ReiheTasten[r], 0, HarmTrebleKeys);
        const int offset = std::clamp(l.ReiheVersatz[r], -4 * HarmTrebleKeys, 4 * HarmTrebleKeys);
        // A larger offset moves the row towards position 1. With offset 6 and 12 buttons, row 1
        // covers positions 2 to 13, so its seventh button lands on position 8 and sounds the base
        // key on push.
        const int start = (r == 1 ? 8 : (r <= 3 ? 7 : 6)) - offset;
        const auto& push = r == 1 ? FirstRowPush : OtherRowsPush;
        const auto& pull = r == 1 ? FirstRowPull : OtherRowsPull;
        for (int pos = start; pos <= start + count - 1; ++pos) {
            // Buttons pushed past either end are dropped one by one; the rest of the row keeps its
            // positions.
            if (pos < 1 || pos > HarmTrebleKeys)
                continue;
            l.Druck[r][pos] = rebuiltKey(key + push[static_cast<std::size_t>(pos)]);
            l.Zug[r][pos] = rebuiltKey(key + pull[static_cast<std::size_t>(pos)]);
        }
    }
}
