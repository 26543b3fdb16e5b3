// The hand side of the start-up benchmark: a bare Qt program that shows a
// dialog as small as the login window (two labelled boxes, two buttons) and
// waits; it links Qt's widgets and nothing of the program.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("操作员号："), new QLineEdit);
    form->addRow(QStringLiteral("密  码："), new QLineEdit);
    form->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    dialog.show();
    return app.exec();
}
