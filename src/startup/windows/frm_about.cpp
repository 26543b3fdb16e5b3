/*
 * Shows program details and the company's look in a small dialog. The constructor lays out empty
 * controls and load fills them: version and title first, then the look read from the POS
 * configuration database. That connection lives only inside load, and a failure there costs a
 * message and the company details, not the window.
 */
#include "startup/windows/frm_about.h"

#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/twips.h"
#include "services/program_info.h"
#include "session/database_connections.h"
#include "startup/oem_look.h"
#include "startup/program_folder.h"
#include "widgets/entry_text.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace wy::startup {

frmAbout::frmAbout()
{
    setWindowTitle(u"关于"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(ui::songTi(9));
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(7125), scale.toPixels(4845));

    imgBT_ = new QLabel(this);
    imgBT_->setFrameShape(QFrame::Box);
    // The logo is stretched to the label's 1500 by 675 twips, whatever its own proportions.
    imgBT_->setScaledContents(true);
    ui::placeTwips(imgBT_, 120, 210, 1500, 675);

    lblTitle_ = new QLabel(this);
    lblTitle_->setFont(ui::heiTi(15));
    ui::placeTwips(lblTitle_, 1875, 240, 5130, 375);

    lblVersion_ = new QLabel(this);
    ui::placeTwips(lblVersion_, 1890, 630, 5115, 285);

    auto* label3 = new QLabel(u"软件开发商:"_s, this);
    label3->setFont(ui::songTi(9, true));
    ui::placeTwips(label3, 1890, 1020, 1095, 255);
    labCorpName_ = new QLabel(this);
    labCorpName_->setFont(ui::songTi(9, true));
    ui::placeTwips(labCorpName_, 2985, 1020, 3885, 255);

    txtCorpInfo_ = widgets::newMultiLineBox(this);
    widgets::setLockedLook(txtCorpInfo_, true);
    txtCorpInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::placeTwips(txtCorpInfo_, 1890, 1380, 4980, 1290);

    auto* line = new QFrame(this); // an etched separator above the bottom row
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    ui::placeTwips(line, 120, 3540, 6885, 30);

    auto* disclaimer = new QLabel(u"警告：本程序受著作权法保护。未经授权，不得复制或分发本程序或其中任何部分，"
                                  "违者将依法追究法律责任。"_s,
                                  this);
    disclaimer->setWordWrap(true);
    disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeTwips(disclaimer, 240, 3705, 5280, 1020);

    auto* cmdOK = new QPushButton(u"确定"_s, this);
    cmdOK->setDefault(true);
    ui::placeTwips(cmdOK, 5745, 3810, 1260, 375);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept); // Esc rejects, which closes as well
}

// Version and title are set before the database is opened, so they appear even if it cannot be
// read. The old logo is cleared first, so a reload without a picture does not keep it.
void frmAbout::load()
{
    lblVersion_->setText(u"版本： V"_s + services::programLook().appVersion);
    lblTitle_->setText(services::AppTitle());
    imgBT_->clear();

    db::Connection posConfig;
    const QString openError = session::OpenDB(u"ACCESS"_s, posConfig, posConfigPath());
    if (!openError.isEmpty()) {
        ui::criticalMessage(posConfigUnreadable(posConfigPath(), openError));
    } else {
        OemLook look;
        // The cases run from failed read to usable row. A row lacking even one of the four columns
        // is reported and nothing of it is applied; a table without a row leaves the company
        // fields as they are, without a message.
        if (const db::DbError error = readOemLook(posConfig, look); error.isError())
            ui::criticalMessage(posConfigUnreadable(posConfigPath(), error.description));
        else if (look.hasRow()
                 && !(look.hasColumn(u"FLogoPicSet"_s) && look.hasColumn(u"FLogoPic"_s)
                      && look.hasColumn(u"FCorpName"_s) && look.hasColumn(u"FCorpInfo"_s)))
            ui::criticalMessage(u"读取POS设置数据库失败。"_s);
        else if (look.hasRow())
            applyLook(look);
    }
    // Reached on every path, after a failed open as well.
    session::CloseDB(posConfig);
}

// Needs a look with a row and the four columns, which load checks beforehand. If the picture data
// cannot be decoded, the frame stays empty and the texts are still set.
void frmAbout::applyLook(const OemLook& look)
{
    imgBT_->setVisible(true);
    if (look.usesCustomPicture(u"FLogoPicSet"_s, u"FLogoPic"_s)) {
        QPixmap logo;
        if (logo.loadFromData(look.picture(u"FLogoPic"_s)))
            imgBT_->setPixmap(logo);
    }
    labCorpName_->setText(look.text(u"FCorpName"_s));
    txtCorpInfo_->setPlainText(look.text(u"FCorpInfo"_s));
}

} // namespace wy::startup
