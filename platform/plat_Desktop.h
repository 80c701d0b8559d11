#pragma once
// Desktop services that programs ask of the platform: the monitor
// rectangles, the user's language identifier, the clipboard as plain text
// and the standard colour and font dialogs.

#include <string>
#include <vector>

#include "platform/plat_Canvas.h"

class QWidget;

namespace plat {

// The rectangle of every monitor (the whole screen, not its work area).
[[nodiscard]] std::vector<TRect> MonitorRects();

// The user's language identifier as "de_DE" (the default locale, which
// follows the system unless the program set another).
[[nodiscard]] std::string SystemLanguageId();

// The clipboard as plain UTF-8 text; empty when it holds no text.
[[nodiscard]] std::string ClipboardText();
[[nodiscard]] bool ClipboardHasText();
void SetClipboardText(const std::string& text);

// The standard colour dialog started with the colour; true and the chosen
// colour on OK.
bool ExecColorDialog(QWidget* owner, TColor& color);

// The standard font dialog started with face, size (points) and style
// (fsBold, fsItalic, fsUnderline, fsStrikeOut); true and the choice on OK.
bool ExecFontDialog(QWidget* owner, std::string& face, int& size, TFontStyles& style);

} // namespace plat
