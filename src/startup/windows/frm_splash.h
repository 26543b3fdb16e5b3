#pragma once
// The splash window shown while start-up runs. Its load applies the look
// settings of MMOemSet: the product name, company name and version, and the
// custom start picture.
#include <QLabel>
#include <QWidget>

namespace wy::startup {

class frmSplash : public QWidget {
public:
    frmSplash();

    // Reads the look settings. False when start-up must end; the operator has
    // been told why.
    bool load();

    // Shows the stored start picture, or nothing while the built-in one is drawn.
    QLabel* image2() const { return image2_; }
    bool showsCustomPicture() const { return !image2_->isHidden(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* image2_;
};

} // namespace wy::startup
