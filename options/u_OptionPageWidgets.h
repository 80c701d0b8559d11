#pragma once
// Small builders of the controls that the score layout pages place: group
// boxes with the pages' border colour, check boxes, radio buttons, labels,
// line edits and push buttons at a fixed place; and a caption setter from
// the language table.

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

namespace optw {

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
