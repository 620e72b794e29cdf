/*
 * Wraps the application's style in a proxy that answers 0 to the combo box popup hint and passes
 * the other hints to its base.
 */
#include "ui/station_style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

class CDropDownBelowStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void InstallStationStyle() {
    if (dynamic_cast<CDropDownBelowStyle*>(QApplication::style()) != nullptr) {
        return;
    }
    // A new instance of the same style, because the proxy takes ownership of its base and setStyle
    // deletes the style it replaces.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new CDropDownBelowStyle(base));
}
