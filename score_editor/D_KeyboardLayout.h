#pragma once
// TKeyboardLayoutDLG: the floating tool window through which notes are
// entered from the computer keyboard. It shows two layouts of
// "Keyboard.ini" side by side: a keyboard whose keys carry notes (in piano
// order, or after an accordion layout) and a number block whose keys carry
// the hot-key functions. A note key sounds its note and latches; a
// note-value key hands a step code to the song window, which enters every
// latched note as one chord at the play position; then the keys are
// released. While the window exists it is an application event filter
// that takes Shift, Ctrl and the arrow keys.
//
// MakeKeyboardWindow gives the song window the window behind its
// TKeyboardWindow interface (a TToolWindowHolder).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/D_ToolFormBase.h"
#include "editing/u_SongPanes.h"
#include "score_editor/u_Keyboard.h"

class QLabel;
class TKeyboardImage;
class TQx_BitBttn;
class TQx_ComboBox;
class TSongControl;
class TZor_Canvas;

// What the window asks of the song window.
class TKeyboardSongLink {
public:
    virtual ~TKeyboardSongLink() = default;
    // A step code of the hot keys (14-23 note values, 26 dot, 27 triplet,
    // 46 undo and back, 0 play): the song window enters the held notes.
    virtual void StepFunction(int code) = 0;
    // A score editor command (8 insert or select, 10 delete).
    virtual void ScoreCommand(int command) = 0;
    virtual void ClearPendingList() = 0;
    // Sounds the note on the track's instrument.
    virtual void PlayNote(int track, int key) = 0;
};

class TKeyboardLayoutDLG : public TToolFormBaseDlg {
public:
    static constexpr int DesignWidth = 840, DesignHeight = 425;
    // Left offsets of the two sides.
    static constexpr int SideLeft = 20, SideMiddle = 220, SideRight = 660;

    explicit TKeyboardLayoutDLG(QWidget* Owner = nullptr);
    ~TKeyboardLayoutDLG() override;

    TKeyboardImage* KeyboardImage;
    TQx_ComboBox* KeyboardComboBox;
    TQx_ComboBox* NumBlockComboBox;
    TQx_ComboBox* InstrMapComboBox;
    TQx_BitBttn* ChangeRightLeftBttn;
    QLabel* InstrumentLabel;
    QLabel* HilfsLabel;

    void SetSongLink(TKeyboardSongLink* link) { m_link = link; }
    void SetTrack(int track) { m_track = track; }
    void PlaceAt(int left, int top);
    // The latched notes of the keyboard with the bellows direction (at most
    // 40 entries); none without keyboard.
    int GetHeldNotes(std::vector<TKeyNoteEntry>& buffer) const;
    // Virtual-key codes.
    void KeyDown(std::int32_t key);
    void KeyUp(std::int32_t key);
    void KeyboardComboBoxChange();
    void InstrMapComboBoxChange();
    void NumBlockComboBoxChange();
    void ChangeRightLeftBttnClick();
    void Redraw();

    // Mouse on the image: x, y in image pixels.
    void ImageMouseDown(int x, int y);
    void ImageMouseMove(int x, int y);
    void ImageMouseUp(int x, int y);

    // ---- state
    [[nodiscard]] const TKeyboardList& Layouts() const { return m_layouts; }
    [[nodiscard]] TKeyboardObj* Keyboard() const { return m_keyboard; }
    [[nodiscard]] TKeyboardObj* NumBlock() const { return m_numBlock; }
    [[nodiscard]] const THarmonicaLayout* Accordion() const { return m_accordion; }
    [[nodiscard]] int NoteValue() const { return m_noteValue; }
    [[nodiscard]] int Direction() const { return m_direction; }
    [[nodiscard]] int NumBlockLeft() const { return m_numLeft; }
    [[nodiscard]] int KeyboardLeft() const { return m_keysLeft; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    void FormDestroy();
    void fillBoxes();
    void enterNotes();
    void drawHeader(TZor_Canvas& canvas);
    void drawNoteValue(TZor_Canvas& canvas);
    void runFunction(int function);
    [[nodiscard]] bool insideLayout(const TKeyboardObj* layout, int left, int x, int y) const;

    TKeyboardList m_layouts;
    TKeyboardObj* m_keyboard = nullptr;
    TKeyboardObj* m_numBlock = nullptr;
    const THarmonicaLayout* m_accordion = nullptr;
    TKeyboardSongLink* m_link = nullptr;
    int m_direction = 1;
    int m_noteValue = 6;
    bool m_dotted = false, m_triplet = false;
    int m_track = -1;
    int m_numLeft = SideLeft, m_keysLeft = SideMiddle;
};

// closedByUser runs when the window's close box is used; control is the
// song window whose step entry takes the notes.
[[nodiscard]] std::unique_ptr<TKeyboardWindow> MakeKeyboardWindow(QWidget* owner, std::function<void()> closedByUser,
                                                                  TSongControl* control = nullptr);
