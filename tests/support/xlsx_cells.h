#pragma once
// A workbook's first sheet read back as its cells, for tests of what an
// export wrote: unzip gives its parts, the shared strings resolved.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

namespace wy::test {

using namespace Qt::StringLiterals;

// One file of the workbook, as unzip gives it.
inline QByteArray part(const QString& workbook, const QString& name)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", workbook, name});
    EXPECT_TRUE(unzip.waitForFinished(60000));
    return unzip.readAllStandardOutput();
}

struct Cell {
    QString type; // "s" shared string, "b" boolean, "" number
    int style = 0;
    QString value; // the string itself for shared strings
};

// The first sheet's cells by reference ("A1"), with the shared strings resolved.
inline std::map<QString, Cell> readSheet(const QString& workbook)
{
    QStringList strings;
    QXmlStreamReader shared(part(workbook, "xl/sharedStrings.xml"));
    while (shared.readNextStartElement() || !shared.atEnd()) {
        if (shared.isStartElement() && shared.name() == u"t")
            strings << shared.readElementText();
        else
            shared.readNext();
    }
    std::map<QString, Cell> cells;
    QXmlStreamReader sheet(part(workbook, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"c") {
            ref = sheet.attributes().value("r").toString();
            cells[ref] = {sheet.attributes().value("t").toString(), sheet.attributes().value("s").toInt(), {}};
        } else if (sheet.name() == u"v") {
            Cell& cell = cells[ref];
            cell.value = sheet.readElementText();
            if (cell.type == "s")
                cell.value = strings.value(cell.value.toInt());
        }
    }
    return cells;
}

} // namespace wy::test
