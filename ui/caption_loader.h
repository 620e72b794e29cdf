// Captions in the operator's language. The language file is the one GetLanguageIniPath names
// (ENG.ini, CHS.ini or CHT.ini under .\Configuration\System\), one section per page or dialog
// and one key per control name; our files are UTF-8. Each page keeps its own table of control
// names and calls these two.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <string>

// [section] key of the language file, trimmed; empty when the file or the key is missing.
QString ReadCaption(const std::string& section, const std::string& key, std::size_t maxChars = 260);

// Gives control `id` under `root` the text, also an empty one. False when there is no such
// control or it shows no text.
bool SetControlText(QWidget* root, int id, const QString& text);
