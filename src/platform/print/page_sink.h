#pragma once
// Where laid-out pages go, one at a time as each is finished, so that a long
// report never holds more than the page being laid out: a printer or PDF file
// (PrinterSink), a page model kept whole (PageCollector), a spool a preview
// reads a page at a time (SpooledPages, page_source.h), or a count
// (PageCounter).
#include "platform/print/page_model.h"
#include "platform/print/print_error.h"

namespace wy::print {

class PageSink {
public:
    virtual ~PageSink() = default;
    // Takes the next finished page; an error stops the layout.
    virtual PrintError take(Page&& page) = 0;
};

// Keeps every page in a page model.
class PageCollector : public PageSink {
public:
    explicit PageCollector(PageModel& model) : model_(model) {}
    PrintError take(Page&& page) override
    {
        model_.pages.push_back(std::move(page));
        return {};
    }

private:
    PageModel& model_;
};

// Counts pages and keeps none.
class PageCounter : public PageSink {
public:
    PrintError take(Page&&) override
    {
        ++pages_;
        return {};
    }
    int pages() const { return pages_; }

private:
    int pages_ = 0;
};

} // namespace wy::print
