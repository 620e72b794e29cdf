// Station texts (std::string bytes of the system code page, as files keep them) as the window
// shows them: every place that puts a station, drive or file text into a widget goes through
// here, so the Big5 texts the station stores read right.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// UTF-8 as it is; other bytes read as code page 950.
QString StationText(std::string_view text);

// The bytes to keep for a text read back from a widget that was given `given`: those bytes while
// it still shows them, so a Big5 text goes back as the bytes it came as; else what it shows now,
// in UTF-8.
std::string StationBytes(const QString& shown, std::string_view given);
