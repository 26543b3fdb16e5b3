#pragma once
// The arrears notices window (催缴通知单): the householders in arrears on a
// date, filtered by area, building and a least amount owed, their notices in
// one print job or one PDF file, two or three to a page. A run counts the
// notices first (the job is named by the count), then lays them onto the
// printer a page at a time; both passes show their progress with 取消, and a
// cancelled run prints nothing. The office's own line is kept in the set's
// settings and only ADMIN changes it.
#include "payments/arrears_notices.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/windows/ais_conn_hold.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wy::payments {

class FrmArrearsNotices : public ui::DialogBase, public ui::LoadableWindow {
public:
    FrmArrearsNotices();

    void load() override;
    QString resultSlot() const override { return {}; }

    QComboBox* areaBox() const { return area_; }
    QComboBox* buildingBox() const { return building_; }
    QLineEdit* leastBox() const { return least_; }
    QLineEdit* dateBox() const { return date_; }
    QComboBox* perPageBox() const { return perPage_; }
    QComboBox* printerBox() const { return printer_; }
    QLineEdit* ownTextBox() const { return ownText_; }
    QPushButton* saveTextButton() const { return saveText_; }
    QLabel* doneLabel() const { return done_; }

    // Prints the notices on the printer chosen; false when nothing was printed.
    bool printOut();
    void preview();
    // Stores the office's line in the set's settings (ADMIN only).
    bool saveOwnText();

private:
    session::AisConnHold connection_; // the shared connection, held while the window is open
    void fillBuildings();
    // The request as the boxes give it; nullopt, told, when a box holds no value.
    std::optional<NoticeRequest> request();
    // The counting pass in a wait window; false when cancelled or failed (told).
    bool count(const NoticeRequest& request, NoticeRun& run);

    QString block_; // the notices' settings block
    PaymentSettings settings_;
    QComboBox* area_ = nullptr;
    QComboBox* building_ = nullptr;
    QLineEdit* least_ = nullptr;
    QLineEdit* date_ = nullptr;
    QComboBox* perPage_ = nullptr;
    QComboBox* printer_ = nullptr;
    QLineEdit* ownText_ = nullptr;
    QPushButton* saveText_ = nullptr;
    QLabel* done_ = nullptr;
};

} // namespace wy::payments
