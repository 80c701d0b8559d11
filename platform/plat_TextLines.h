#pragma once
// The lines of a multi-line text control (a memo), UTF-8 in memory: an
// empty text has no lines; lines are joined and split at '\n'.

#include <string>
#include <vector>

class QPlainTextEdit;

namespace plat {

void SetTextLines(QPlainTextEdit& edit, const std::vector<std::string>& lines);
[[nodiscard]] std::vector<std::string> TextLines(const QPlainTextEdit& edit);

} // namespace plat
