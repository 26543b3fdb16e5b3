#pragma once
// The frame of the account-set wizards: a picture on the left, pages shown one
// at a time in the same place, and the buttons "上一步(&P)", "下一步(&N)" (the
// default; "完成(&S)" on the last page) and "取消". Moving between pages is the
// same in every wizard; what "下一步" checks and what "完成" does is each
// wizard's own.
#include "platform/ui/dialog_base.h"
#include <vector>

class QLabel;
class QPushButton;

namespace wy::accountsets {

class WizardDialog : public ui::DialogBase {
public:
    WizardDialog(const QString& caption, int pageCount);

    QPushButton* cmd(int index) const { return cmd_[std::size_t(index)]; } // 0 back, 1 next/finish, 2 cancel
    QWidget* pageFrame(int index) const { return pages_[std::size_t(index)]; }
    int page() const { return page_; }
    int pageCount() const { return int(pages_.size()); }

protected:
    // Hides the current page and shows the given one, within the pages.
    void showPage(int page);
    void keyPressEvent(QKeyEvent* event) override;

    // "下一步(&N)" on a page before the last: true lets the wizard go on.
    virtual bool leavePage(int page) = 0;
    virtual void finish() = 0;
    virtual void cancel() = 0;
    // After a page change; the page's own focus and texts.
    virtual void pageShown(int page);

private:
    void next();

    std::vector<QWidget*> pages_;
    QPushButton* cmd_[3] = {};
    int page_ = 0;
};

// A label that wraps its text within the given twips, for the pages' sentences.
QLabel* pageText(QWidget* page, const QString& text, int left, int top, int width, int height);

} // namespace wy::accountsets
