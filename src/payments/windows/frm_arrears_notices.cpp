/*
 * Gathers the criteria for arrears notices and runs the passes that make them. load() takes the
 * shared connection and fills the boxes from the settings block, the printers and the areas;
 * choosing an area refills the buildings. printOut() turns the boxes into a request, counts the
 * notices, prepares a job named by that count and lays the notices onto the printer. preview()
 * makes a single pass into a spool that is shown while it grows. The passes report through
 * NoticeWait, whose false answer ends a run, and done_ tells the outcome until the area, building,
 * least amount or date changes.
 */
#include "payments/windows/frm_arrears_notices.h"

#include "billprint/print_settings.h"
#include "billprint/windows/printer_setup.h"
#include "lists/area_building_items.h"
#include "platform/print/windows/preview_dialog.h"
#include "platform/print/windows/printer_sink.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal_wait.h"
#include "services/settings_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "widgets/entry_text.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

const QString NoticesTitle = u"催缴通知单"_s;

void tellNoticeFailure(const QString& step, const QString& reason)
{
    ui::msgBox(step + u"\r\n"_s + reason, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), NoticesTitle);
}

// A modal wait window with 取消 over a pass: its count shown a few times a
// second, the operator's 取消 read between two householders.
class NoticeWait {
public:
    // A total of 0 gives the dialog an empty range, which Qt shows as a busy bar; the passes whose
    // length is not known beforehand use it.
    NoticeWait(QWidget* parent, const QString& text, int total) : dialog_(text, u"取消"_s, 0, total, parent)
    {
        ui::makeModalWait(dialog_, NoticesTitle);
        dialog_.show();
        // Lets the dialog paint before the pass begins to occupy the thread.
        QApplication::processEvents();
        sincePainted_.start();
    }

    NoticeProgress progress()
    {
        // The callback holds this object's address, so it must not be called once the NoticeWait
        // is gone.
        return [this](int done) {
            // Events are handled here at most five times a second, so that painting does not slow
            // the pass. A click on 取消 is noticed at the next such turn, while the flag itself is
            // tested on each call.
            if (sincePainted_.elapsed() >= 200) {
                sincePainted_.restart();
                // With a known total the value is capped at it, since the laying pass may meet
                // more householders than were counted: 41 done of 40 shows 40.
                dialog_.setValue(std::min(done, dialog_.maximum() > 0 ? dialog_.maximum() : done));
                QApplication::processEvents();
            }
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
    QElapsedTimer sincePainted_;
};

// The items by name, each holding its code.
void addNamedItems(QComboBox& box, const std::vector<lists::CodeItem>& items)
{
    const QStringList names = lists::namedTexts(items);
    for (std::size_t i = 0; i < items.size(); ++i)
        box.addItem(names[qsizetype(i)], items[i].code);
}

bool isAdministrator()
{
    // The name is compared without regard to case, so admin counts as ADMIN.
    return session::current().op.name.compare(u"ADMIN"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

FrmArrearsNotices::FrmArrearsNotices()
{
    setWindowTitle(NoticesTitle);
    area_ = new QComboBox(this);
    building_ = new QComboBox(this);
    least_ = new QLineEdit(u"0"_s, this);
    date_ = new QLineEdit(this);
    date_->setToolTip(u"滞纳金计至此日期，通知单上亦印此日期"_s);
    perPage_ = new QComboBox(this);
    perPage_->addItems({u"3"_s, u"2"_s});
    printer_ = new QComboBox(this);
    ownText_ = new QLineEdit(this);
    ownText_->setToolTip(u"印在每张通知单上的本单位附言；只有 ADMIN 可以修改"_s);
    saveText_ = new QPushButton(u"保存附言"_s, this);
    done_ = new QLabel(this);
    done_->setWordWrap(true);
    auto* previewButton = new QPushButton(u"预览"_s, this);
    auto* printButton = new QPushButton(u"打印"_s, this);
    auto* closeButton = new QPushButton(u"关闭"_s, this);

    auto* form = new QFormLayout;
    form->addRow(u"区域："_s, area_);
    form->addRow(u"楼座："_s, building_);
    form->addRow(u"欠费不少于："_s, least_);
    form->addRow(u"通知日期："_s, date_);
    form->addRow(u"每页张数："_s, perPage_);
    form->addRow(u"打印机："_s, printer_);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(ownText_, 1);
    textRow->addWidget(saveText_);
    form->addRow(u"本单位附言："_s, textRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {previewButton, printButton, closeButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(done_);
    layout->addLayout(buttons);
    resize(560, 360);

    // Connected before load() fills the areas, because the first area added is what brings the
    // buildings in.
    connect(area_, &QComboBox::currentIndexChanged, this, [this] { fillBuildings(); });
    // A result stands for the criteria it was made with.
    for (QComboBox* box : {area_, building_})
        connect(box, &QComboBox::currentIndexChanged, done_, &QLabel::clear);
    for (QLineEdit* box : {least_, date_})
        connect(box, &QLineEdit::textChanged, done_, &QLabel::clear);
    connect(saveText_, &QPushButton::clicked, this, [this] { saveOwnText(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printOut(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void FrmArrearsNotices::load()
{
    // A text returned here means the connection was not obtained, and the window closes before
    // anything is read over it.
    if (!connection_.take(true).isEmpty()) {
        close();
        return;
    }
    settings_ = PaymentSettings::fromCache();
    date_->setText(text::dateText(text::Clock::today()));
    QString error;
    block_ = billprint::readBillSettings(session::AisConn(), NoticeBillType, error);
    if (!error.isEmpty())
        tellNoticeFailure(u"读取催缴通知单的设置失败！"_s, error);
    ownText_->setText(services::GetItemValue(block_, u"TEXT"_s, QString()));
    // The box is not editable, so a stored value that is not among its items changes nothing and
    // the first item, 3, stays chosen.
    perPage_->setCurrentText(services::GetItemValue(block_, u"PER"_s, u"3"_s));
    const bool administrator = isAdministrator();
    widgets::setLockedLook(ownText_, !administrator); // the clerk sees the line is not his to change
    saveText_->setEnabled(administrator);
    printer_->addItems(print::printerNames());
    // A stored printer that is no longer installed matches no item, and the first printer of the
    // list stays chosen.
    printer_->setCurrentText(services::GetItemValue(block_, u"PRN"_s, print::defaultPrinterName()));
    std::vector<lists::CodeItem> areas;
    if (const db::DbError e = lists::readAreaItems(session::AisConn(), areas); e.isError())
        tellNoticeFailure(u"读取区域失败！"_s, e.description);
    // Adding the first item to the empty box moves its index from -1 to 0, which runs
    // fillBuildings(). With no areas the buildings are therefore not read at all.
    addNamedItems(*area_, areas);
}

void FrmArrearsNotices::fillBuildings()
{
    // Emptied before the read, so that a failure leaves no buildings of the area chosen before.
    building_->clear();
    std::vector<lists::CodeItem> buildings;
    if (const db::DbError e = lists::readBuildingItems(session::AisConn(), area_->currentData().toString(), buildings);
        e.isError())
        tellNoticeFailure(u"读取楼座失败！"_s, e.description);
    addNamedItems(*building_, buildings);
}

std::optional<NoticeRequest> FrmArrearsNotices::request()
{
    const auto date = text::parseDateText(date_->text().trimmed());
    if (!date) {
        ui::msgBox(u"通知日期“"_s + date_->text() + u"”不是有效的日期。"_s, ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Warning), NoticesTitle);
        return std::nullopt;
    }
    const QString leastText = least_->text().trimmed();
    // An empty box means no lower limit and is taken as 0; a text that does not parse, or a
    // negative amount, is refused below.
    const std::optional<text::Currency> least =
        leastText.isEmpty() ? text::Currency() : text::Currency::parse(leastText);
    if (!least || *least < text::Currency()) {
        ui::msgBox(u"欠费下限“"_s + least_->text() + u"”不是有效的金额。"_s, ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Warning), NoticesTitle);
        return std::nullopt;
    }
    NoticeRequest r;
    r.filter = {area_->currentData().toString(), building_->currentData().toString(), *least};
    r.onDate = date->date();
    r.office = session::GetAisSet(u"FCorpName"_s).toText();
    r.ownText = oneLine(ownText_->text());
    r.perPage = perPage_->currentText().toInt();
    return r;
}

bool FrmArrearsNotices::count(const NoticeRequest& request, NoticeRun& run)
{
    db::DbError error;
    {
        // The wait window lives in this block alone, so it is gone before any message box of the
        // outcome opens.
        NoticeWait wait(this, u"正在查找欠费用户，请稍等......"_s, 0);
        error = countNotices(session::AisConn(), request, settings_, wait.progress(), run);
    }
    if (error.isError()) {
        tellNoticeFailure(u"读取欠费记录失败！"_s, error.description);
        return false;
    }
    if (run.cancelled) {
        done_->setText(u"已取消，未生成催缴通知单。"_s);
        return false;
    }
    if (run.notices == 0) {
        done_->setText(u"没有符合条件的欠费用户。"_s);
        ui::msgBox(done_->text(), ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Information), NoticesTitle);
        return false;
    }
    return true;
}

bool FrmArrearsNotices::printOut()
{
    const std::optional<NoticeRequest> r = request();
    NoticeRun counted;
    // The order matters: without a request there is nothing to count, and the tests stop at the
    // first that fails.
    if (!r || !count(*r, counted))
        return false;
    const QString block = u"MRPRN=F\r\nPRN="_s + printer_->currentText() + u"\r\nO=1\r\nW=210\r\nH=297"_s;
    const std::optional<print::JobSetup> job = billprint::prepareJob(block, noticesJobName(counted.notices, r->onDate));
    if (!job)
        return false;
    print::PrinterSink sink(*job);
    print::PrintError pageError = sink.open();
    // The laying pass fills a run of its own, and the closing note is made from that run; the
    // counted one serves the job's name and the progress total.
    NoticeRun run;
    db::DbError error;
    // When the sink does not open, the pass is skipped; error and run keep their initial state and
    // the failure is told further down with the page errors.
    if (!pageError) {
        NoticeWait wait(this, u"正在生成催缴通知单，请稍等......"_s, counted.notices);
        error = layNotices(session::AisConn(), *r, settings_, sink, wait.progress(), run, pageError);
    }
    if (error.isError()) {
        tellNoticeFailure(u"读取欠费记录失败！"_s, error.description);
        return false;
    }
    if (run.cancelled) {
        done_->setText(u"已取消，未打印催缴通知单。"_s);
        return false;
    }
    // Closing comes after the database and 取消 outcomes have returned, so it is reached by a full
    // pass alone. A failure in closing is told like one in opening or in a page.
    if (!pageError)
        pageError = sink.close();
    if (pageError) {
        billprint::showOutputFailure(pageError);
        return false;
    }
    done_->setText(noticesDoneNote(run, settings_.moneyFormat));
    billprint::showPrintSent(sink.sent());
    return true;
}

void FrmArrearsNotices::preview()
{
    const std::optional<NoticeRequest> r = request();
    if (!r)
        return;
    // The pages go to a spool as they are laid out; the preview opens at the
    // first while the rest are laid out, and closing it ends the run.
    print::SpooledPages pages(FlowPaper().width, FlowPaper().height);
    // Declared after the spool, so that on leaving the method the dialog is destroyed first, ahead
    // of the pages it shows.
    std::unique_ptr<print::PreviewDialog> shown;
    NoticeRun run;
    print::PrintError pageError;
    db::DbError error;
    {
        NoticeWait wait(this, u"正在生成催缴通知单，请稍等......"_s, 0);
        const NoticeProgress waiting = wait.progress();
        int pagesShown = 0;
        // Called by the pass as it goes: it hands new pages to the preview, opening it when the
        // spool first has one, and then answers whether to continue.
        const auto goOn = [&](int done) {
            if (pages.pageCount() > pagesShown) {
                pagesShown = pages.pageCount();
                if (!shown) {
                    shown = std::make_unique<print::PreviewDialog>(pages, NoticesTitle, 0, 0, this);
                    shown->show();
                }
                shown->pagesAdded();
            }
            // waiting() comes first because it handles the events, among them the closing of the
            // preview. Before the first page there is no preview, and 取消 alone can end the run.
            return waiting(done) && (!shown || shown->isVisible());
        };
        error = layNotices(session::AisConn(), *r, settings_, pages, goOn, run, pageError);
    }
    if (error.isError()) {
        // The half-made preview is taken away before the message opens.
        shown.reset();
        tellNoticeFailure(u"读取欠费记录失败！"_s, error.description);
        return;
    }
    // The preview, if one was open, goes with its pointer on this return, and done_ keeps its
    // text.
    if (run.cancelled)
        return;
    if (pageError) {
        shown.reset();
        billprint::showOutputFailure(pageError);
        return;
    }
    done_->setText(noticesDoneNote(run, settings_.moneyFormat));
    if (run.notices == 0) {
        ui::msgBox(u"没有符合条件的欠费用户。"_s, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Information),
                   NoticesTitle);
        return;
    }
    // Needed when no progress call found a page in the spool, for example when the pages came
    // after the last call.
    if (!shown)
        shown = std::make_unique<print::PreviewDialog>(pages, NoticesTitle, 0, 0, this);
    shown->setWindowTitle(noticesJobName(run.notices, r->onDate));
    shown->pagesAdded();
    // Holds the method until the operator closes the preview, which keeps the local spool alive
    // under it.
    shown->exec();
}

bool FrmArrearsNotices::saveOwnText()
{
    // Tested here as well as on the button, since the method is public and can be called without a
    // click.
    if (!isAdministrator())
        return false;
    // The new values go into a copy, and block_ takes it over after the save succeeds, so a failed
    // save leaves the window with the stored settings. The notices per page are saved along with
    // the line.
    QString block = services::SetItemValue(block_, u"TEXT"_s, oneLine(ownText_->text()));
    block = services::SetItemValue(block, u"PER"_s, perPage_->currentText());
    if (const QString failure = billprint::saveBillSettings(session::AisConn(), NoticeBillType, block);
        !failure.isEmpty()) {
        ui::msgBox(failure, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), NoticesTitle);
        return false;
    }
    block_ = block;
    // Shows the line in the form it was stored.
    ownText_->setText(oneLine(ownText_->text()));
    done_->setText(u"本单位附言已保存。"_s);
    return true;
}

} // namespace wy::payments
