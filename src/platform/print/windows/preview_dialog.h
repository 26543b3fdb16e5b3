#pragma once
// The modal print preview: the pages of a page model, one at a time, with
// page navigation and zoom. It shows exactly what the printer would print.
// Page Down and Page Up turn the pages, Ctrl+Home and Ctrl+End go to the
// first and the last, wherever the focus is.
#include "platform/print/page_model.h"
#include <QDialog>
#include <QRect>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace wy::print {

class PageView;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // clientWidth and clientHeight: the window's client area in twips; 0 takes a default.
    PreviewDialog(PageModel model, const QString& caption, int clientWidth = 0, int clientHeight = 0,
                  QWidget* parent = nullptr);

    int currentPage() const { return current_; } // from 1
    int pageCount() const { return int(model_.pages.size()); }
    void showPage(int page);
    double zoom() const;
    void setZoom(double zoom); // 1.0 is the page at its real size

private:
    void refresh();

    PageModel model_;
    int current_ = 1;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QPushButton* firstButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* lastButton_ = nullptr;
};

// Where a preview opens: large, over most of the available screen area and
// centred in it, so that the pages can be read and the program stays in view
// around it; never smaller than the client size the layout asks for, unless
// the screen itself is smaller.
QRect previewGeometry(const QRect& available, const QSize& least);

// Shows the preview modally, over the active window, and returns when the
// operator closes it.
void showPreview(const PageModel& model, const QString& caption, int clientWidth = 0, int clientHeight = 0);

} // namespace wy::print
