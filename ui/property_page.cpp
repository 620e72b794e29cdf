#include "ui/property_page.h"

CPropertyPage::CPropertyPage(const QString& caption, const QString& className, QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(caption);
    setObjectName(className);
}
