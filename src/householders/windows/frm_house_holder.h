#pragma once
// FrmHouseHolder, the householder register: the householders of one period
// from the view 用户 in a grid, the edit panel of the current one below it,
// and the tool bar that changes the period, finds, sorts and filters, adds,
// edits, deletes and cancels householders. HouseHolderPara: (1) "ERROR" when
// the window cannot start; (2) "" for the register, "注销" for the
// cancellation screen, which only finds, sorts, filters and cancels.
#include "householders/householder_store.h"
#include "householders/number_rule.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_fragment.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"

#include <QTimer>
#include <memory>

class QToolButton;
class QPushButton;

namespace wy::widgets {
template <class Window>
class CommandTable;
class FieldNavigator;
class AreaBuildingFilter;
class GridView;
class KeyedToolBar;
class RecordsetTableModel;
} // namespace wy::widgets

namespace wy::householders {

using namespace Qt::StringLiterals;

class HouseholderPanel;

class FrmHouseHolder : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    FrmHouseHolder();
    ~FrmHouseHolder() override;

    void load() override;
    QString resultSlot() const override;

    // The tool-bar buttons by key: 期间, 查找, 排序, 筛选, 修改, 删除, 立户, 注销, 取消, 刷新, 打印, 关闭.
    QToolButton* toolButton(const QString& key) const;
    widgets::KeyedToolBar* toolBar() const { return toolBar_; }
    HouseholderPanel* panel() const { return panel_; }
    widgets::GridView* grid() const { return grid_; }
    widgets::RecordsetTableModel* gridModel() const { return model_; }
    widgets::AreaBuildingFilter* filterPanel() const { return filterPanel_; }
    QPushButton* updateButton() const { return cmd_[1]; }
    QString mode() const { return mode_; }
    int shownPeriod() const { return shownPeriod_; }
    QTimer& refreshTimer() { return timer1_; }

    // The tool bar's buttons and menu items with their keys, texts and commands.
    static const widgets::CommandTable<FrmHouseHolder>& commands();
    // The tool bar's commands and menu items by key ("立户", "SEEK_NO", "DEL_ALL", "期间202405" …).
    void toolCommand(const QString& key);
    void menuCommand(const QString& key);

    bool beginAdd();
    bool beginEdit();
    void endEdit();
    bool saveHouseholder();
    void reread();
    void openStatement();
    bool seekHouseholder(const QString& value, const QString& kind);
    bool deleteHouseholder(DeleteScope scope);
    void cancelOrUndo();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildPanel();
    void setNavigationCodes();
    void buildPeriodMenu();
    bool openHouseholderQuery(int period);
    void refreshToolbarAndCaption();
    void showHouseholder();
    bool validateField(QWidget* control);
    bool confirmDiscard();
    void setFieldsLocked(bool locked);
    void applyFilter(const QString& where, const QString& text);
    void showHelp();
    void leaveTextBox();
    bool hasCurrentRow() const;
    QString currentValue(const QString& column) const;
    void layoutWindow();
    void fail(const QString& text);
    // The commands behind the tool bar and the menus.
    void addOrSaveAndAdd();
    void editOrSave();
    void askSeek(const QString& key);
    void showFilterPanel();
    bool askNameFilter();
    bool choosePeriod(int chosen);

    // The window's modes, as its caption names them.
    static inline const QString Browse = u"浏览"_s;
    static inline const QString Adding = u"增加"_s;
    static inline const QString Editing = u"修改"_s;
    static inline const QString Deleting = u"删除"_s;
    static inline const QString EditCaption = u"修改[＋]"_s;
    // The grid's code among the fields the navigator moves through.
    static constexpr int GridCode = 999;

    QString access_;
    QString mode_ = Browse;
    int shownPeriod_ = 0;
    int currentPeriod_ = 0;
    bool readOnlyPeriod_ = false;
    bool cancellationScreen_ = false;
    bool reattach_ = false;
    bool rereading_ = false;
    session::AisConnHold connectionHold_;
    bool loaded_ = false;
    bool minimumTaken_ = false;
    int refreshInterval_ = 0;
    db::SqlFragment filterWhere_;
    QString filterText_;
    db::Sql orderBy_ = u"用户编号";

    std::unique_ptr<db::Recordset> list_;
    QTimer timer1_;
    widgets::KeyedToolBar* toolBar_ = nullptr;
    widgets::GridView* grid_ = nullptr;
    widgets::RecordsetTableModel* model_ = nullptr;
    HouseholderPanel* panel_ = nullptr;
    widgets::AreaBuildingFilter* filterPanel_ = nullptr;
    QPushButton* cmd_[2] = {};
    widgets::FieldNavigator* navigator_ = nullptr;
};

} // namespace wy::householders
