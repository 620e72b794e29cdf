// Captions of a dialog's controls in the operator's language: one section of the language file
// per dialog, one key per control, and "Unknown" for a control the dialog's table lacks. An empty
// or missing value blanks the control's text.
#pragma once

#include <QString>
#include <QWidget>
#include <span>

struct DialogCaptionKey {
    int id;
    const char* key;
};

// The caption of control `id`, set as its text; returns the caption.
QString LoadDialogCaption(QWidget* dialog, const char* section,
                          std::span<const DialogCaptionKey> keys, int id);

// LoadDialogCaption for every control of the table, in its order.
void LoadDialogCaptions(QWidget* dialog, const char* section,
                        std::span<const DialogCaptionKey> keys);
