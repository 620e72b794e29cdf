/*
 * Reads captions from the language INI file and puts texts on controls found by id.
 */
#include "ui/caption_loader.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/profile.h"
#include "slot_engine/station_utils.h"
#include "ui/control_ids.h"
#include "ui/station_text.h"

// A missing key gives an empty caption. The limit applies to the read, before blanks are trimmed.
QString ReadCaption(const std::string& section, const std::string& key, std::size_t maxChars) {
    const std::string text =
        platform::GetProfileString(GetLanguageIniPath(), section, key, "", maxChars);
    return StationText(text).trimmed();
}

// The control's class picks the setter. A null control fails every cast, so it returns false like
// an unsupported kind.
bool SetControlText(QWidget* root, int id, const QString& text) {
    QWidget* control = FindControl(root, id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else {
        return false;
    }
    return true;
}
