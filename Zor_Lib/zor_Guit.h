#pragma once
// Two preview controls: TGuitarDisplay shows a picking pattern on six
// string lines with the finger and stroke marks, stems, beams and triplet
// marks of guitar tablature; TTuneGroup is a small staff with a clef, a key
// signature and its name, a time signature or alla-breve sign, a
// bar-division text and optionally one note (meter, key, transposition and
// drum-map dialogs).
//
// Both paint through PaintOn(canvas), so the drawing can be recorded. Music
// signs are "Orv6" characters placed top-aligned as the original face put
// them: baseline = top + 1.94 ems of the original 14-point face (36 pixels),
// with Bravura sized to the staff's 6-pixel spacing (em 24 pixels).

#include <string>

#include "Zor_Lib/zor_Pattern.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"

class TGuitarDisplay : public plat::CustomControl {
public:
    explicit TGuitarDisplay(QWidget* Owner = nullptr);
    // The pattern shown (not owned; none clears the marks).
    void SetPattern(const TPatternObject* Pattern);
    [[nodiscard]] const TPatternObject* Pattern() const { return m_pattern; }
    void PaintOn(plat::Canvas& Canvas, int W, int H) const;

protected:
    void Paint() override;

private:
    const TPatternObject* m_pattern = nullptr;
};

// Numerator and denominator of the meter table entries 0 to 24.
struct TTuneMeter {
    int Numerator, Denominator;
};
[[nodiscard]] TTuneMeter TuneGroupMeter(int MeterIndex);   // raises zor::ZorError outside 0-24

class TTuneGroup : public plat::CustomControl {
public:
    explicit TTuneGroup(QWidget* Owner = nullptr);

    // Sets key (0-15), clef code, staff line count and meter index (0-24,
    // anything else raises zor::ZorError), the key and meter switches;
    // Stored is kept and read nowhere.
    void SetAllValues(int Key, bool Stored, int Clef, int LineCount, int MeterIndex, bool ShowKey, bool ShowMeter);
    void SetDisplay(bool ShowKeyName, bool ShowClef, bool ShowKey, bool ShowMeter, bool KeepText);
    void SetNote(int Note, int HeadKind, int StemDown);
    void SetAllaBreve(bool On, int Sign);
    void SetTaktAufteilung(const std::string& Text);
    [[nodiscard]] int GetTaktartHi() const { return m_numerator; }
    [[nodiscard]] bool ShowKey() const { return m_showKey; }

    // Draws the staff; a clef without key signatures (8, above 10) clears
    // the show-key switch for later paints.
    void PaintOn(plat::Canvas& Canvas);

protected:
    void Paint() override;

private:
    int m_key = 0;
    bool m_stored = false;
    int m_clef = 0;
    int m_meterIndex = 0;
    int m_numerator = 0;
    int m_denominator = 0;
    bool m_showMeter = false;
    bool m_showKey = true;
    bool m_showKeyName = true;
    bool m_showClef = true;
    int m_lineCount = 5;
    int m_note = -1;
    int m_noteHead = 0;
    int m_stemDown = 0;
    bool m_allaBreve = false;
    int m_allaBreveSign = 0;
    std::string m_barDivision;
};
