#pragma once
// The owner-drawn control set (TQx_ controls) that every form uses in place
// of the platform's standard buttons, check boxes, spin edits, combo boxes
// and tab controls, and the painting routines they share.
//
// Sources by topic:
//   zor_scl_2.cpp          TQx_BasicControl, DrawRedFrame, DrawFlatButton,
//                          DrawSkinButton, DrawDottedFocusRect, FitTextToWidth
//   zor_scl_2_pictures.cpp LoadResourcePicture (the named face pictures)
//   zor_scl_2_buttons.cpp  TQx_TextBttn, TQx_BitBttn, TQx_SpeedBttn,
//                          TQx_Text2Bttn
//   zor_scl_2_tools.cpp    TQx_SingleToolBttn, TQx_MultiToolBttn
//   zor_scl_2_boxes.cpp    TQx_CheckBox, TQx_RadioBttn, TQx_ComboBox
//   zor_scl_2_spin.cpp     TQx_SpinEdit, TQx_EasyScroller
//   zor_scl_2_tabs.cpp     TQx_ZorTabControl
//   zor_scl_2_bitmap.cpp   TQx_BttnComponent, TQx_BitmapBttn
//   zor_scl_2_frames.cpp   TQx_ZorGroupBox, TQx_ZorPanel, TQx_ListBoxHeader
//   zor_scl_2_knob.cpp     DrawRotaryKnob, DrawKnobPointer, DrawKnobDot,
//                          DrawLockButton, DrawListItemText
//
// Colours are $00BBGGRR values. Events are std::function members called
// with the sending control.

#include <functional>
#include <string>
#include <vector>

#include <QEvent>

#include "platform/plat_Bitmap.h"
#include "platform/plat_Buttons.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"

class QLineEdit;
class QMenu;

using TNotifyEvent = std::function<void(QObject* Sender)>;
// Mouse events of the platform: the button, the shift state and the client
// point.
using TMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Private messages of the controls to their parent window.
inline constexpr unsigned ZM_BITMAPSLIDER_RELEASED = 2000;
inline constexpr unsigned ZM_BITMAPBUTTON_RELEASED = 2010;
inline constexpr unsigned ZM_SCROLLER_RELEASED = 2101;
inline constexpr unsigned ZM_SCROLLER_MOVED = 2102;

// Platform colours the controls use.
inline constexpr plat::TColor clWindowText = plat::clBlack;
inline constexpr plat::TColor clGrayText = plat::clGray;
inline constexpr plat::TColor clBtnFace = 0xF0F0F0;
inline constexpr plat::TColor clActiveCaption = 0xD1B499;
inline constexpr plat::TColor clBtnShadow = 0xA0A0A0;
inline constexpr plat::TColor clBtnHighlight = 0xFFFFFF;
inline constexpr plat::TColor clGradientActiveCaption = 0xEAD1B9;
inline constexpr plat::TColor clInactiveCaption = 0xDBCDBF;
inline constexpr plat::TColor clGradientInactiveCaption = 0xF2E4D7;
inline constexpr plat::TColor clCaptionText = 0x000000;
inline constexpr plat::TColor clInactiveCaptionText = 0x544E43;

// A named picture of the program's resources ("REDBTTN", "SBTTN_1_LEFTUP",
// ...); empty for an unknown name.
[[nodiscard]] plat::Bitmap LoadResourcePicture(const std::string& name);

// --- Painting routines ------------------------------------------------------

// Paints the "REDBTTN" face of RowOffset (0 normal, 25 hot, 50 pressed) over
// the whole bitmap, nine-slice scaled. Bitmaps of 5 pixels or less in either
// direction are left untouched.
void DrawRedFrame(plat::Bitmap& Bitmap, int RowOffset);
void DrawFlatButton(plat::Canvas& Canvas, int X, int Y, int Width, int Height, const std::string& Caption,
                    bool Hot, bool Pressed, bool Down, bool Enabled);
void DrawSkinButton(plat::Canvas& Canvas, int X, int Y, int Width, int Height, const plat::Bitmap* Glyph,
                    bool Down, bool Hot);
// A W x H frame with rounded corners (6 x 6) and corner chamfers from y Top
// down, in Border, over a face filled with Face: group boxes (Top 6),
// panels, tool boxes and the page preview (Top 0).
void DrawChamferedFrame(plat::Canvas& Canvas, plat::TColor Face, plat::TColor Border, int W, int H, int Top);
void DrawDottedFocusRect(plat::Canvas& Canvas, plat::TColor Color, int X1, int Y1, int X2, int Y2);
// The text shortened from its end until it is narrower than MaxWidth.
[[nodiscard]] std::string FitTextToWidth(const plat::Canvas& Canvas, const std::string& Text, int MaxWidth);

// --- Control base -----------------------------------------------------------

class TQx_BasicControl : public plat::CustomControl {
public:
    explicit TQx_BasicControl(QWidget* Owner = nullptr);

    std::string Caption;
    bool Pressed = false;
    plat::TColor TextColor = 0;
    plat::TColor HotColor = 128;
    plat::TColor DisabledColor = 8421504;
    plat::TColor FrameColor = 5395026;
    TAlignment Alignment = taLeftJustify;
    TNotifyEvent OnChange;
    bool MouseInside = false;
    // The controls' font (the forms' own font).
    plat::TFont Font;

    virtual void SetCaption(const std::string& Value);
    void SetEnabled(bool Value);
    void SetAlignment(TAlignment Value);
    void SetColors(plat::TColor Text, plat::TColor Hot, plat::TColor Disabled, plat::TColor Frame);
    void SetTabStop(bool Value);

protected:
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DoEnter() override;
    void DoExit() override;
    // Prepares the canvas for Paint(): the control's font.
    plat::Canvas& paintCanvas();
};

// --- Push buttons -----------------------------------------------------------

// Glyph and caption positions of the glyph buttons.
struct TBttnLayoutPos {
    int GlyphX, GlyphY, TextX, TextY;
    friend bool operator==(const TBttnLayoutPos&, const TBttnLayoutPos&) = default;
};
[[nodiscard]] TBttnLayoutPos BttnLayout(plat::TButtonLayout Layout, int W, int H, int tw, int th, int gw, int gh,
                                       int Margin);
// The grey of a one-glyph button when disabled.
void GreyGlyph(plat::Bitmap& Cell);

class TQx_TextBttn : public plat::Button {
public:
    explicit TQx_TextBttn(QWidget* Owner = nullptr);
    TNotifyEvent OnChange;
    bool IsDefaultStyle = false;
    bool FlatButton = false;
    bool MouseInside = false;
    plat::TFont Font;
    virtual void SetFlatButton(bool Value);

protected:
    bool OwnerDrawn() const override { return true; }
    void DrawButton(plat::Canvas& c, const plat::TRect& item, unsigned state) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseReleased() override;
};

class TQx_BitBttn : public plat::BitBtn {
public:
    explicit TQx_BitBttn(QWidget* Owner = nullptr);
    TNotifyEvent OnChange;
    bool IsDefaultStyle = false;
    bool MouseInside = false;
    plat::TFont Font;

protected:
    bool OwnerDrawn() const override { return true; }
    void DrawButton(plat::Canvas& c, const plat::TRect& item, unsigned state) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseReleased() override;
};

// A dialog's OK, Cancel or Help button: 95 by 27 pixels at (Left, Top)
// with the modal result and the caption of language text Text.
TQx_BitBttn* CreateDialogButton(QWidget* Owner, int Left, int Top, int ModalResult, int Text);

class TQx_SpeedBttn : public plat::SpeedButton {
public:
    explicit TQx_SpeedBttn(QWidget* Owner = nullptr);
    plat::TColor DownColor = clBtnFace;
    bool MouseInside = false;
    plat::TFont Font;
    void SetDownColor(plat::TColor Value) { DownColor = Value; }

protected:
    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
};

class TQx_Text2Bttn : public TQx_BasicControl {
public:
    explicit TQx_Text2Bttn(QWidget* Owner = nullptr);
    bool FlatButton = false;
    virtual void SetFlatButton(bool Value);

protected:
    void Paint() override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
};

// --- Tool button strips -----------------------------------------------------

enum TToolBttnKind { bkPushBttn, bkCheckBttn };
using TOnBttnChecked = std::function<void(QObject* Sender, int BttnNum)>;

// What both strips share: the pictures, the grid and the hot tracking.
class TQx_ToolStripBase : public plat::CustomControl {
public:
    TToolBttnKind ToolBttnKind = bkPushBttn;
    TOnBttnChecked OnBttnChecked;
    bool AllowAllUp = true;
    int nBttn = 1;
    int nColl = 1;
    plat::Bitmap Bitmap;        // the glyph strip
    plat::Bitmap BttnBitmap;    // the face strip: normal, hot, down
    plat::TColor TransparentColor = plat::clSilver;
    std::vector<std::string> HintList;
    bool ShowHint = false;
    int Selected = -1;
    int HotCell = -1;
    int Rows = 1;
    int CellWidth = 24;
    int CellHeight = 24;
    bool FaceFromResource = false;

    // Call after setting the properties, as a form does when it has loaded.
    virtual void Loaded();
    void SetnBttn(int Value);
    void SetnColl(int Value);
    void SetBitmap(const plat::Bitmap& Value);
    void SetBttnBitmap(const plat::Bitmap& Value);
    void SetToolBttnKind(TToolBttnKind Value);
    void SetAllowAllUp(bool Value);
    void SetTransparentColor(plat::TColor Value);
    void SetHintList(const std::vector<std::string>& List) { HintList = List; }
    virtual void SetSelected(int Cell);
    [[nodiscard]] int GetSelected() const { return Selected; }
    // Cell under a client point, -1 past the last cell.
    [[nodiscard]] int CellAt(int X, int Y) const;

protected:
    explicit TQx_ToolStripBase(QWidget* Owner);
    virtual void UpdateMetrics();
    // Draws one cell with a face (0 normal, 1 hot, 2 down).
    void DrawCell(int Cell, int Face, bool AtOrigin);
    void HotTrack(int X, int Y, bool Release);
    // Face of a cell drawn without the mouse on it.
    [[nodiscard]] int restingFace(int Cell) const;
    virtual bool tracking() const = 0;
    [[nodiscard]] virtual int glyphRowY() const { return 0; }
    virtual bool pushFaceOnRelease() const { return false; }
};

class TQx_SingleToolBttn : public TQx_ToolStripBase {
public:
    explicit TQx_SingleToolBttn(QWidget* Owner = nullptr);
    bool Expanded = false;
    int ExpandedWidth = 24;
    int ExpandedHeight = 24;

protected:
    void UpdateMetrics() override;
    bool tracking() const override { return Expanded; }
    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;

private:
    void drawFolded(int hotFace);
    void drawExpanded();
};

class TQx_MultiToolBttn : public TQx_ToolStripBase {
public:
    explicit TQx_MultiToolBttn(QWidget* Owner = nullptr);
    int ActualToolNr = 1;
    bool Tracking = false;
    int ToolCount = 1;

    void Loaded() override;
    void Setup(int ToolNr, int Count, int Cell);
    void SetActualToolNr(int Value);

protected:
    void UpdateMetrics() override;
    bool tracking() const override { return Tracking; }
    int glyphRowY() const override { return (ActualToolNr - 1) * CellHeight; }
    bool pushFaceOnRelease() const override { return ToolBttnKind == bkPushBttn; }
    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
};

// --- Check box, radio button, combo box -------------------------------------

class TQx_CheckBox : public TQx_BasicControl {
public:
    explicit TQx_CheckBox(QWidget* Owner = nullptr);
    bool Checked = false;
    bool Transparent = false;
    bool Cross = false;
    void SetChecked(bool Value);
    virtual void SetCross(bool Value);
    void SetTransparent(bool Value);

protected:
    void Paint() override;
    void KeyUp(int& key, Qt::KeyboardModifiers m) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
};

class TQx_RadioBttn : public TQx_BasicControl {
public:
    explicit TQx_RadioBttn(QWidget* Owner = nullptr);
    int GroupIndex = 0;
    bool Checked = false;
    bool Transparent = false;
    void SetChecked(bool Value);
    void SetGroupIndex(int Value) { GroupIndex = Value; }
    void SetTransparent(bool Value);

protected:
    void Paint() override;
    void KeyUp(int& key, Qt::KeyboardModifiers m) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
};

class TQx_ComboBox : public TQx_BasicControl {
public:
    explicit TQx_ComboBox(QWidget* Owner = nullptr);
    ~TQx_ComboBox() override;
    int ItemIndex = -1;
    std::vector<std::string> Items;
    bool FlatButton = false;
    bool ParentColor = false;

    virtual void SetItems(const std::vector<std::string>& Value);
    virtual void SetItemIndex(int Value);
    virtual void SetFlatButton(bool Value);
    void SetParentColor(bool Value);
    // The drop-down menu while it is shown (tests and the item handler).
    [[nodiscard]] QMenu* DropDownMenu() const { return m_menu; }
    // An entry of the drop-down menu was chosen.
    void ItemClick(int MenuIndex);

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void KeyUp(int& key, Qt::KeyboardModifiers m) override;

private:
    QMenu* m_menu = nullptr;
};

// --- Spin edit and pop-up scroller ------------------------------------------

class TQx_SpinEdit : public TQx_BasicControl {
public:
    explicit TQx_SpinEdit(QWidget* Owner = nullptr);
    ~TQx_SpinEdit() override;

    plat::TColor IdleFrameColor = 6579300;
    bool FloatValue = false;
    bool FlatButton = false;
    bool UpHot = false;
    bool DownHot = false;
    bool Repeating = false;
    double MaxValue = 10;
    double MinValue = 0;
    double Value = 0;
    double Increment = 1;

    static constexpr int RepeatTimerId = 1000;

    void SetValue(double V);
    void SetMaxValue(double V);
    void SetMinValue(double V);
    void SetIncrement(double V);
    void SetFloatValue(bool V) { FloatValue = V; }
    virtual void SetFlatButton(bool V);
    [[nodiscard]] QLineEdit* Edit() const { return m_edit; }
    // Places the inner edit and writes the value (after creation, size or
    // alignment changes).
    void CreateWnd();

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseLeave() override;
    void onWindowTimer(int id) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Step();
    [[nodiscard]] double textNumber() const;
    void editKeyUp();
    void editExit();

    QLineEdit* m_edit = nullptr;
};

class TQx_EasyScroller : public TQx_BasicControl {
public:
    explicit TQx_EasyScroller(QWidget* Owner = nullptr);

    double KnobPos = 45;
    bool HorizStyle = true;
    double RangeMin = 0;
    double RangeMax = 68;
    bool SkipNextMove = true;
    int CursorOffsetX = 0;
    int CursorOffsetY = 0;

    void SetRangeReal(double Min, double Max, double V);
    void SetRangeInt(int Min, int Max, int V);
    virtual void SetScrollValue(double V);
    [[nodiscard]] virtual double GetScrollValue() const;
    void SetCursorOffset(int X, int Y);
    void SetColors(plat::TColor Background, plat::TColor Lines, plat::TColor Knob, plat::TColor Text);
    void SetHorizStyle(bool V);
    // The left press the parent gives the new scroller in code, so that it
    // captures the mouse and follows it (the parent passes (20, 10)).
    void pressAt(int X, int Y) { MouseDown(Qt::LeftButton, {}, X, Y); }

    // The parent removes its scroller on message 2101, which arrives while
    // the scroller's own release handling still runs: it must free it with
    // this (hidden now, deleted once the handler has returned), never with
    // delete. Scroller becomes null.
    static void FreeScroller(TQx_EasyScroller*& Scroller);
    // The pop-up zoom scroller of a zoom button: made on the parent at
    // (Left, Top) in the zoom buttons' colours, the press point (X, Y) kept
    // as its cursor offset. The caller sets the range, then Start shows it
    // with its drag already running.
    static TQx_EasyScroller* CreateZoomScroller(QWidget* Parent, int Left, int Top, int X, int Y, bool Horizontal);
    void Start();
    // A parent's event: messages 2102 (moved) and 2101 (released) of its
    // scroller run the two handlers and answer true; any other event false.
    static bool ScrollerMessage(QEvent* E, const std::function<void()>& Moved, const std::function<void()>& Released);

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
};

// --- Tab control ------------------------------------------------------------

enum TZorTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class TQx_ZorTabControl : public plat::CustomControl {
public:
    explicit TQx_ZorTabControl(QWidget* Owner = nullptr);

    plat::TColor ActivTabColor = 10593214;
    plat::TColor ActivTabBorderColor = 6247578;
    bool ActivTab3D = false;
    int ActivTab = 1;
    plat::TColor TabColor = 10593214;
    plat::TColor TabBorderColor = 6247578;
    bool Tab3D = false;
    plat::TColor OverColor = clActiveCaption;
    plat::TColor OverBorderColor = plat::clBlack;
    plat::TColor BackgroundColor = 14343647;
    TZorTabPosition TabPosition = tpTop;
    TZorTabPosition ImagePosition = tpLeft;
    std::vector<std::string> Tabs;
    int TabWidth = -1;
    int TabHeight = -1;
    TNotifyEvent OnTabChanged;
    int FirstShift = 10;
    plat::Bitmap Bitmap;
    plat::TColor TransparentColor = 0;
    TNotifyEvent OnChange;
    bool MouseInside = false;
    int HoverTab = 0;
    int TabCount = 0;
    plat::TFont Font;

    void Loaded();
    void SetActivTab(int N);
    void ClearTabs();
    void AddTab(const std::string& Caption);
    void SetTabs(const std::vector<std::string>& List) { Tabs = List; }
    void SetBitmap(const plat::Bitmap& Picture);
    void SetTransparentColor(plat::TColor Value);
    [[nodiscard]] int HitTest(int X, int Y) const;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    // The tab size as painting computes and stores it.
    void updateTabSize();
    void paintTopBottomTab(plat::Canvas& c, int i, plat::TColor fill, plat::TColor line);
};

// Five bands of a base colour, each band up 7 lighter in every channel.
void DrawFiveBandGradient(plat::Canvas& Canvas, plat::TColor C, int L, int T0, int R, int B);

// --- Knob, lock button and list item painting -------------------------------

// A mixer knob of knob set 1 to 3 at X, Y ("DREHBTTN" + set + "_1", "_3" hot
// or "_4" down, 36 x 40): Value 0 to 127 places the pointer dot and shows the
// value in LED digits below; -1 draws the knob alone; 255 the knob and the
// marker dot. NoMarker leaves the marker dot out.
void DrawRotaryKnob(plat::Canvas& Canvas, int X, int Y, int KnobSet, int Value, bool NoMarker, bool Down, bool Hot,
                    plat::TColor PointerColor);
// The pointer, marker and value part of DrawRotaryKnob.
void DrawKnobPointer(plat::Canvas& Canvas, int X, int Y, int Value, bool NoMarker, plat::TColor PointerColor);
// A 4 x 4 dot with cut corners in the pen colour.
void DrawKnobDot(plat::Canvas& Canvas, int X, int Y);
// A flat button face with a padlock, open or closed (pressed face).
void DrawLockButton(plat::Canvas& Canvas, int X, int Y, int Width, int Height, bool Hot, bool Open);

// Item states of owner-drawn list items.
inline constexpr unsigned odSelected = 1;
inline constexpr unsigned odFocused = 16;
// Fills an item of an owner-drawn list (in Color when selected, else with
// the brush the list prepared) and writes Text at Rect.Left + 10, Rect.Top.
void DrawListItemText(plat::Canvas& Canvas, unsigned ItemState, const plat::TRect& Rect, plat::TColor Color,
                      const std::string& Text);

// --- Bitmap button ------------------------------------------------------------

// Looks and states of bitmap-drawn buttons.
enum TBitBtnKind { bkUpBtn, bkDesabledBtn, bkDownBtn, bkCheckedBtn, bkFlatBtn, bkOverBtn, bkPressedBtn, bkOverCheckedBtn };

// The base of the bitmap-drawn buttons: the look vocabulary and the mouse
// tracking they share.
class TQx_BttnComponent : public plat::CustomControl {
public:
    explicit TQx_BttnComponent(QWidget* Owner = nullptr);

    TBitBtnKind BitBtnKind = bkUpBtn;
    bool CheckedKind = false;
    bool Tracking = false;
    plat::TColor ColorLeave = plat::clBlack;
    plat::TColor ColorEnter = plat::clBlack;
    TBitBtnKind State = bkUpBtn;
    plat::TFont Font;

    void SetBitBtnKind(TBitBtnKind Kind);
    virtual void SetCheckedKind(bool Value);
    void SetColorLeave(plat::TColor Value);
    virtual void DrawState(TBitBtnKind /*Kind*/) {}
    [[nodiscard]] virtual TBitBtnKind GetState() const { return State; }

protected:
    void Paint() override { DrawState(GetState()); }
    void MouseEnter() override { Font.Color = ColorEnter; }
    void MouseLeave() override { Font.Color = ColorLeave; }
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
};

// A button drawn from a strip of four cells (normal, disabled, pressed, hot
// or checked), each Bitmap.Width() / 4 wide; the button takes one cell's
// size. Releasing a mouse button sends message 2010 to the parent, wherever
// the release happens. With CheckedKind every click inside toggles State
// between bkUpBtn and bkCheckedBtn.
class TQx_BitmapBttn : public TQx_BttnComponent {
public:
    explicit TQx_BitmapBttn(QWidget* Owner = nullptr);

    // The button's own look and toggle flag; the base's play no part.
    bool CheckedKind = false;
    TBitBtnKind State = bkUpBtn;
    bool Tracking = false;
    std::string BitName;
    plat::Bitmap Bitmap;
    plat::TColor TransparentColor = 32896;
    TNotifyEvent OnChange;

    void SetBitmap(const plat::Bitmap& Picture);
    void SetCheckedKind(bool Value) override;
    void SetBitName(const std::string& Name);
    void DrawState(TBitBtnKind Kind) override;
    [[nodiscard]] TBitBtnKind GetState() const override { return State; }

protected:
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;

private:
    void pictureChanged();
};

// --- Group box, panel and list box header -------------------------------------

// A group frame with rounded, chamfered corners and its caption cut into the
// top line; children are placed inside it as in any widget.
class TQx_ZorGroupBox : public plat::CustomControl {
public:
    explicit TQx_ZorGroupBox(QWidget* Owner = nullptr);
    plat::TColor BorderColor = plat::clBlack;
    std::string Caption;
    plat::TFont Font;
    void SetCaption(const std::string& Value);
    // Hides every child control, from the last to the first.
    void HideControls();

protected:
    void Paint() override;
};

// The same frame without a caption, as a plain bordered panel.
class TQx_ZorPanel : public plat::CustomControl {
public:
    explicit TQx_ZorPanel(QWidget* Owner = nullptr);
    plat::TColor BorderColor = plat::clBlack;

protected:
    void Paint() override;
};

// The five-column header above a file list: the user drags the four column
// borders (within limits) and clicks a column to sort by it or to turn the
// sort arrow. The owner reads the borders and the sort state in OnMouseUp.
class TQx_ListBoxHeader : public plat::CustomControl {
public:
    explicit TQx_ListBoxHeader(QWidget* Owner = nullptr);

    int HotColumn = -1;
    int ColumnBorder1 = 180, ColumnBorder2 = 250, ColumnBorder3 = 430, ColumnBorder4 = 550;
    int CaptionX1 = 10, CaptionX2 = 190, CaptionX3 = 260, CaptionX4 = 440, CaptionX5 = 560;
    std::string ColumnCaption1 = "_Name", ColumnCaption2 = "_Size", ColumnCaption3 = "_Type",
                ColumnCaption4 = "_Data", ColumnCaption5 = "_Attr";
    int SortColumn = 1;
    bool SortFlag = true;
    int DragBorder = -1;
    plat::TColor LineColor = plat::clBlack;
    plat::TColor CornerColor = plat::clSilver;
    plat::TColor ArrowColor = plat::clRed;
    plat::TColor HotColumnColor = plat::clRed;
    plat::TFont Font;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    void CenterCaptions();
    [[nodiscard]] int ColumnAt(int X) const;
    void DrawColumn(int Column, bool Hot);

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseLeave() override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    [[nodiscard]] int captionX(int Column) const;
    [[nodiscard]] const std::string& caption(int Column) const;
    Qt::MouseButtons m_buttons;
};
