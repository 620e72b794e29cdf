/*
 * Finds each control's key in its dialog's table, reads that key's text from the language file and
 * sets it on the control.
 */
#include "ui/dialog_captions.h"

#include "ui/caption_loader.h"

QString LoadDialogCaption(QWidget* dialog, const char* section,
                          std::span<const DialogCaptionKey> keys, int id) {
    const char* key = "Unknown";
    for (const DialogCaptionKey& entry : keys) {
        if (entry.id == id) {
            // The search goes on after a match, so the last entry wins when an id is listed twice.
            key = entry.key;
        }
    }
    const QString caption = ReadCaption(section, key, 260);
    SetControlText(dialog, id, caption);
    return caption;
}

void LoadDialogCaptions(QWidget* dialog, const char* section,
                        std::span<const DialogCaptionKey> keys) {
    for (const DialogCaptionKey& entry : keys) {
        LoadDialogCaption(dialog, section, keys, entry.id);
    }
}
