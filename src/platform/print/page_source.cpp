/*
 * Serves pages by index, either from a model in memory or from a temporary file. The spool appends
 * each page as an item count followed by its items and records the offset, so page() can seek
 * straight to it. Writing and reading share one file position, so each seeks first.
 */
#include "platform/print/page_source.h"

#include <QDataStream>

using namespace Qt::StringLiterals;

namespace wy::print {

namespace {

// The order and widths here must match operator>> exactly, as the stream carries no field names.
QDataStream& operator<<(QDataStream& out, const DrawnItem& item)
{
    return out << qint32(item.kind) << qint32(item.x) << qint32(item.y) << qint32(item.x2) << qint32(item.y2)
               << item.text << item.font.family << item.font.points << item.font.bold << item.font.italic
               << qint32(item.lineWidth);
}

QDataStream& operator>>(QDataStream& in, DrawnItem& item)
{
    qint32 kind = 0, x = 0, y = 0, x2 = 0, y2 = 0, lineWidth = 0;
    in >> kind >> x >> y >> x2 >> y2 >> item.text >> item.font.family >> item.font.points >> item.font.bold
        >> item.font.italic >> lineWidth;
    item.kind = DrawnItem::Kind(kind);
    item.x = x;
    item.y = y;
    item.x2 = x2;
    item.y2 = y2;
    item.lineWidth = lineWidth;
    return in;
}

} // namespace

Page ModelPages::page(int index) const
{
    return index >= 0 && index < pageCount() ? model_.pages[std::size_t(index)] : Page();
}

PrintError SpooledPages::take(Page&& page)
{
    if (!file_.isOpen() && !file_.open())
        return PrintError::failed(u"无法建立预览的临时文件："_s + file_.errorString());
    // Always the end of the file, since page() may have left the position elsewhere. The first
    // page starts at 0; if it has no items it takes just the 4 bytes of its count, and the second
    // starts at 4.
    const qint64 start = file_.size();
    if (!file_.seek(start))
        return PrintError::failed(u"无法写入预览的临时文件："_s + file_.errorString());
    QDataStream out(&file_);
    out << quint32(page.items.size());
    for (const DrawnItem& item : page.items)
        out << item;
    if (out.status() != QDataStream::Ok)
        return PrintError::failed(u"无法写入预览的临时文件："_s + file_.errorString());
    // Recorded only after the write succeeded, so pageCount() leaves out a page that failed.
    starts_.push_back(start);
    return {};
}

Page SpooledPages::page(int index) const
{
    Page page;
    if (index < 0 || index >= pageCount() || !file_.seek(starts_[std::size_t(index)]))
        return page;
    QDataStream in(&file_);
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        DrawnItem item;
        in >> item;
        page.items.push_back(std::move(item));
    }
    return page;
}

} // namespace wy::print
