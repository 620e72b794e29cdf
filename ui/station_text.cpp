/*
 * Converts station bytes to a QString and, on the way back, repeats that conversion to tell an
 * edited text from an untouched one.
 */
#include "ui/station_text.h"

#include "platform/display_text.h"

QString StationText(std::string_view text) {
    const std::string shown = platform::DisplayText(text);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

std::string StationBytes(const QString& shown, std::string_view given) {
    return shown == StationText(given) ? std::string(given) : shown.toStdString();
}
