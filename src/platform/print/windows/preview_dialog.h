#pragma once
// The modal print preview: the pages of a page source, one at a time, with
// page navigation and zoom, only the page in view read (page_source.h). It
// shows exactly what the printer would print. A run still laying out pages
// into a spool may show it at its first page and tell it of the pages added.
// Page Down and Page Up turn the pages, Ctrl+Home and Ctrl+End go to the
// first and the last, wherever the focus is.
#include "platform/print/page_source.h"

#include <QDialog>
#include <QRect>

#include <memory>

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
    // The pages stay the caller's, and outlive the dialog.
    PreviewDialog(const PageSource& pages, const QString& caption, int clientWidth = 0, int clientHeight = 0,
                  QWidget* parent = nullptr);

    int currentPage() const { return current_; } // from 1
    int pageCount() const { return pages_.pageCount(); }
    void showPage(int page);
    double zoom() const;
    void setZoom(double zoom); // 1.0 is the page at its real size
    // The source has more pages than when last shown.
    void pagesAdded();

private:
    PreviewDialog(std::unique_ptr<PageSource> owned, const PageSource* pages, const QString& caption, int clientWidth,
                  int clientHeight, QWidget* parent);
    void refresh();

    const std::unique_ptr<PageSource> owned_;
    const PageSource& pages_;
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
