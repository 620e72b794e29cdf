/*
 * Gives a page its caption and object name, and passes its questions and lock requests to the
 * sheet it sits on. The sheet is looked up at each call, not stored, so moving a page needs no
 * update here.
 */
#include "ui/property_page.h"

#include "ui/property_sheet_with_logo_dlg.h"

CPropertyPage::CPropertyPage(const QString& caption, const QString& className, QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(caption);
    setObjectName(className);
}

namespace {

// The sheet that shows the page; none while the page is on no sheet.
CPropertySheetWithLogoDlg* SheetOf(const CPropertyPage& page) {
    // A page without a parent is its own window(), so the cast yields null.
    return dynamic_cast<CPropertySheetWithLogoDlg*>(page.window());
}

}  // namespace

std::string CPropertyPage::CloseWhileWorkingQuestion() const {
    return kCloseWhileWorkingQuestion;
}

bool CPropertyPage::OtherPageWorking() const {
    const CPropertySheetWithLogoDlg* sheet = SheetOf(*this);
    return sheet != nullptr && sheet->AnyPageWorking(this);
}

void CPropertyPage::LockSheet(bool locked) {
    if (CPropertySheetWithLogoDlg* sheet = SheetOf(*this)) {
        sheet->LockOnPage(locked);
    }
}
