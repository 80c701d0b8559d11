#pragma once
// Small builders of the controls that the score layout pages place: group
// boxes with the pages' border colour, check boxes, radio buttons, labels,
// line edits and push buttons at a fixed place; and a caption setter from
// the language table.

#include <string>

#include "platform/plat_Control.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

namespace optw {

// A line of text drawn through the canvas in a named face, so that the
// program's music and chord faces show their signs (a plain label would
// show the raw characters).
class FaceLabel : public plat::CustomControl {
public:
    FaceLabel(QWidget* parent, std::string face, int size);
    void SetText(const std::string& text);
    [[nodiscard]] const std::string& Text() const { return m_text; }

protected:
    void Paint() override;

private:
    std::string m_face, m_text;
    int m_size;
};

TQx_ZorGroupBox* Group(QWidget* parent, int l, int t, int w, int h);
TQx_CheckBox* Check(QWidget* parent, int l, int t, int w);
TQx_RadioBttn* Radio(QWidget* parent, int l, int t, int w, int group);
QLabel* Label(QWidget* parent, int l, int t, int w);
QLineEdit* Edit(QWidget* parent, int l, int t, int w);
QPushButton* Button(QWidget* parent, int l, int t, int w, const std::string& caption = {});

// The language text of number (".E." when missing), with an optional suffix.
[[nodiscard]] std::string Text(int number, const char* suffix = "");

// Sets a group box's caption and the pages' border colour.
void Caption(TQx_ZorGroupBox* box, int number, const char* suffix = "");

} // namespace optw
