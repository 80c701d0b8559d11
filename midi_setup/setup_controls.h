#pragma once
// The controls the MIDI setup dialogs are built from, in the dialogs' one
// look: groups with the common border colour, captioned check boxes and
// labels, framed name panels and buttons with a modal result.

#include <string>

class QLabel;
class QWidget;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ZorGroupBox;
namespace plat {
class Form;
}

namespace setupctl {

[[nodiscard]] TQx_ZorGroupBox* group(QWidget* parent, int left, int top, int width, int height,
                                     const std::string& caption);
[[nodiscard]] TQx_CheckBox* check(QWidget* parent, int left, int top, int width, const std::string& caption);
QLabel* label(QWidget* parent, int left, int top, int width, const std::string& text);
// A framed label that shows a name.
[[nodiscard]] QLabel* namePanel(QWidget* parent, int left, int top, int width);
[[nodiscard]] TQx_BitBttn* button(QWidget* parent, int left, int top, int width, const std::string& caption,
                                  int modalResult);
// OK, Cancel and Help in a row from the left edge (the dialog buttons of
// the base library, 8 pixels apart); Help opens the topic.
struct TDialogButtons {
    TQx_BitBttn *Ok, *Cancel, *Help;
};
[[nodiscard]] TDialogButtons dialogButtons(QWidget* parent, int left, int top, const char* helpTopic,
                                           int cancelResult);

// The dialogs' common form: client size, form colour, centred on the main
// window, keys previewed, the caption from the language text.
void dialogForm(plat::Form& form, int width, int height, int captionText);
// Escape closes the form and is swallowed; true when it was Escape.
bool closeOnEscape(plat::Form& form, char32_t& ch);

} // namespace setupctl
