#pragma once
// The pages a preview shows, read one at a time as it turns to them: a page
// model kept whole (a bill, a report of a few pages), or pages spooled to a
// temporary file as a long run lays them out, of which memory keeps only
// where each begins, so that a preview of thousands of pages stays as small
// as one of a few.
#include "platform/print/page_sink.h"

#include <QTemporaryFile>

namespace wy::print {

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int paperWidth() const = 0;  // twips
    virtual int paperHeight() const = 0; // twips
    // The pages so far: a spool grows while its run lays pages out.
    virtual int pageCount() const = 0;
    // The page at index (from 0); an empty page outside the pages.
    virtual Page page(int index) const = 0;
};

// A page model kept whole.
class ModelPages : public PageSource {
public:
    explicit ModelPages(PageModel model) : model_(std::move(model)) {}
    int paperWidth() const override { return model_.paperWidth; }
    int paperHeight() const override { return model_.paperHeight; }
    int pageCount() const override { return int(model_.pages.size()); }
    Page page(int index) const override;

private:
    PageModel model_;
};

// Takes pages as a sink and writes each to a temporary file of its own,
// removed with it; reads a page back from there when asked.
class SpooledPages : public PageSource, public PageSink {
public:
    SpooledPages(int paperWidth, int paperHeight) : paperWidth_(paperWidth), paperHeight_(paperHeight) {}

    PrintError take(Page&& page) override;

    int paperWidth() const override { return paperWidth_; }
    int paperHeight() const override { return paperHeight_; }
    int pageCount() const override { return int(starts_.size()); }
    Page page(int index) const override;

private:
    const int paperWidth_;
    const int paperHeight_;
    mutable QTemporaryFile file_;
    std::vector<qint64> starts_; // each page's offset in the file
};

} // namespace wy::print
