#pragma once
// A workbook's first sheet read back as its cells, for tests of what an
// export wrote: unzip gives its parts, the shared strings resolved.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <vector>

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

// For each cell style (by its number, as a cell names it): whether its font
// is bold, and its number format code, custom or one of Excel's built-in ones
// ("" for General).
struct Style {
    bool bold = false;
    QString format;
};

inline std::vector<Style> readStyles(const QString& workbook)
{
    std::map<int, QString> formats{{1, u"0"_s}, {2, u"0.00"_s}, {3, u"#,##0"_s}, {4, u"#,##0.00"_s}};
    std::vector<bool> boldFonts;
    std::vector<Style> styles;
    QXmlStreamReader xml(part(workbook, "xl/styles.xml"));
    QString section;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == u"numFmt")
            formats[xml.attributes().value("numFmtId").toInt()] = xml.attributes().value("formatCode").toString();
        else if (name == u"fonts" || name == u"cellXfs" || name == u"cellStyleXfs")
            section = name.toString();
        else if (name == u"font" && section == u"fonts")
            boldFonts.push_back(false);
        else if (name == u"b" && section == u"fonts")
            boldFonts.back() = true;
        else if (name == u"xf" && section == u"cellXfs")
            styles.push_back({boldFonts.at(xml.attributes().value("fontId").toInt()),
                              formats[xml.attributes().value("numFmtId").toInt()]});
    }
    return styles;
}

} // namespace wy::test
