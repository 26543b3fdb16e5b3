// Usage: bill_prints <folder> pdf|preview|dialog [householder]
// Makes the demo account set in the folder (when missing) and then writes the
// householder's standard and custom bills to standard.pdf and custom.pdf,
// previews the standard bill, or opens the print settings dialog on the
// payment bill's block.
#include "accountsets/fee_calculation.h"
#include "billprint/print_settings.h"
#include "billprint/windows/bill_printing.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "schema/demo_account_set.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "session/windows/ais_settings_shown.h"
#include "session/windows/connection_failures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using namespace wy;

// Answers the PDF pseudo-printer's file question with a fixed file.
class FixedFileDialogs : public ui::Dialogs {
public:
    explicit FixedFileDialogs(ui::Dialogs& real) : real_(real) {}
    // The answer to the next file question. It stays until replaced, so it must be set before each
    // print that should go to a file of its own.
    QString next;
    ui::MsgResult message(const ui::MessageBoxRequest& r) override
    {
        // The text goes to stderr before the real dialog is asked, so the console has it even
        // while a message box waits for its answer.
        std::fprintf(stderr, "%s: %s\n", qPrintable(r.title), qPrintable(r.text));
        return real_.message(r);
    }
    QString input(const ui::InputBoxRequest& r) override { return real_.input(r); }
    std::optional<QString> file(const ui::FileDialogRequest&) override { return next; }
    std::optional<QFont> font(const ui::FontDialogRequest& r) override { return real_.font(r); }
    bool printer(const ui::PrinterDialogRequest& r, QPrinter& p) override { return real_.printer(r, p); }

private:
    // Not owned: the wrapped dialogs must outlive this object.
    ui::Dialogs& real_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bill_prints <folder> pdf|preview|dialog [householder]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString command = QString::fromLocal8Bit(argv[2]);
    const QString householder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : u"010110101"_s;
    const QString demo = folder.filePath(QString::fromUtf16(schema::kDemoAccountSetFile));
    // An account set already in the folder is used as it stands, with whatever earlier runs left
    // in it; delete the file to have it made anew.
    if (!QFile::exists(demo)) {
        if (const QString failure = schema::createDemoAccountSet(demo, &accountsets::calculateFeesOnFile);
            !failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
    }
    // The calls that open the account set and load its settings take no arguments, so the
    // session's folder, file and rights are filled in first.
    wy::session::current().dataPath = folder.path();
    wy::session::current().aisFile = QString::fromUtf16(schema::kDemoAccountSetFile);
    wy::session::current().op.rights = u"ALL=T"_s;
    // Settings are loaded only when opening gave back an empty text, which means it succeeded.
    if (!session::openAisConnShowing().isEmpty() || !session::LoadAisSet())
        return 1;
    // The wrapper takes the dialogs in force now, before it is handed to the scope object. Being
    // declared first, it is also destroyed last, so the scope object never outlives what it refers
    // to.
    FixedFileDialogs dialogs(ui::dialogs());
    ui::ScopedDialogs scoped(dialogs);

    QString error;
    // The printer and page lines are appended to the stored settings, so the block passed on names
    // the PDF printer in every mode.
    const QString block = billprint::readBillSettings(session::AisConn(), billprint::PaymentBillType, error)
        + u"\r\nPRN=PDF 文件\r\nP=9\r\nW=210\r\nH=297"_s;
    // The householder's number is bound as a value and not joined into the SQL text, so quotes in
    // the argument can't change the condition.
    db::SqlFragment condition(u"用户编号=");
    condition.bind(householder);
    const QString title = u"阳光物业管理有限公司收费收据"_s;
    if (command == QLatin1String("pdf")) {
        dialogs.next = folder.filePath(u"standard.pdf"_s);
        billprint::PrintStandardBill(u"打印"_s, condition, block, title);
        // Without this second name the custom bill would be given standard.pdf as well.
        dialogs.next = folder.filePath(u"custom.pdf"_s);
        billprint::PrintCustomBill(u"打印"_s, condition, block, title);
    } else if (command == QLatin1String("preview")) {
        // The condition is empty here, so the householder argument has no effect on the preview.
        billprint::PrintStandardBill(u"预览"_s, {}, block, title);
    } else if (command == QLatin1String("dialog")) {
        const billprint::PrnSetupOutcome outcome = billprint::openPrnSetup({}, block, billprint::PaymentBillType);
        std::printf("%s\n%s\n", qPrintable(outcome.result), qPrintable(outcome.block));
    }
    session::closeAisConnShowing();
    return 0;
}
