// A combo box that tells its owner when its list drops down (CBN_DROPDOWN), before it shows.
#pragma once

#include <QComboBox>
#include <functional>
#include <utility>

class DropdownComboBox : public QComboBox {
public:
    DropdownComboBox(QWidget* parent, std::function<void()> onDropdown)
        : QComboBox(parent), m_OnDropdown(std::move(onDropdown)) {}

    void showPopup() override {
        m_OnDropdown();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_OnDropdown;
};
