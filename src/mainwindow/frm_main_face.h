#pragma once
// The navigation screen: the home page of the main window, a column of
// sections and, for the selected one, icon buttons that send commands to the
// dispatcher and report links that open report windows.
#include "mainwindow/nav_look.h"
#include "mainwindow/nav_look_reader.h"
#include "mainwindow/nav_sections.h"
#include "platform/ui/window_opener.h"
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace wy::mainwindow {

class NavCanvas;
class NavLabel;

class FrmMainFace : public QWidget, public wy::ui::LoadableWindow {
    Q_OBJECT
public:
    using LookReader = std::function<NavLookRead()>;
    // Without a reader the look comes from the program folder's configuration.
    explicit FrmMainFace(LookReader reader = {});

    void load() override;
    QString resultSlot() const override { return {}; }

    // Re-reads the titles of the navigation reports; shows nothing. Returns
    // the failure of the read, empty when the titles were read.
    QString LoadOUTINI_MainFace();
    // Shows the current section again from what is in memory.
    void DefRefresh();
    // -1 the default section, -2 the current one; past the last means the first.
    void ShowSection(int index);

    int currentSection() const { return curSection_; }
    int sectionCount() const { return int(sections_.size()); }
    QString sectionCaption(int index) const;
    int rowPitch() const { return rowPitch_; }
    NavLayout layout() const { return look_.layout; }
    // The placed buttons and links, for those who drive the screen.
    NavLabel* buttonIcon(int cell) const { return icons_[cell]; }
    NavLabel* buttonCaption(int cell) const { return captions_[cell]; }
    NavLabel* reportLink(int slot) const { return links_[slot]; }
    NavLabel* sectionLabel(int index) const { return sectionLabels_.at(index); }
    QWidget* reportPanel() const { return reportPanel_; }
    QWidget* highlightBox() const { return highlight_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* companyLabel() const { return company_; }
    bool ovalShown() const;
    int hotButton() const { return hotButton_; }

signals:
    // A button's command for the dispatcher.
    void commandSent(const QString& command);
    // A report button or link asks for the report context menu on its report.
    void reportMenuRequested(int reportId);
    // The screen is closing.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void applyLook(const NavLookRead& read);
    void buildSections();
    void layoutRows();
    void placeCaptionInRow(int index);
    void updateLines();
    void moveHighlight(int index);
    void placeButton(const NavButton& button);
    void highlightButton(int cell);
    void hideContent();
    void fillReportLinks(int section);
    void pressButton(int cell);
    void releaseButton(int cell, Qt::MouseButton button);
    void releaseLink(int slot, Qt::MouseButton button);
    void fitWindowState();
    void placePictureArea();
    QRect twips(int left, int top, int width, int height) const;

    LookReader reader_;
    NavLook look_;
    NavGeometry geometry_;
    NavCanvas* canvas_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* company_ = nullptr;
    QLabel* highlight_ = nullptr;
    std::vector<NavLabel*> sectionLabels_;
    std::array<NavLabel*, ButtonCellCount> icons_{};
    std::array<NavLabel*, ButtonCellCount> captions_{};
    std::array<std::optional<NavButton>, ButtonCellCount> placed_;
    QWidget* reportPanel_ = nullptr;
    std::array<NavLabel*, ReportLinkCount> links_{};
    std::array<int, ReportLinkCount> linkTags_{};

    std::vector<NavSection> sections_;
    bool initState_ = false;
    int defaultSection_ = 0;
    int curSection_ = 0;
    int rowPitch_ = 550;
    int hotButton_ = 0;
};

} // namespace wy::mainwindow
