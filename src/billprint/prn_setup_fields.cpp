/*
 * Describes the fields of the print settings as one fixed table and writes a set of field values
 * back into a block. The table and the value array are paired by index, so value i belongs to the
 * key of entry i. A separate check tells from a store key's form whether it belongs to a report.
 */
#include "billprint/prn_setup_fields.h"

#include "services/settings_text.h"

namespace wy::billprint {

// Callers' arrays follow this order, so moving an entry without moving its value would store that
// value under another key.
const std::array<PrnSetupField, PrnSetupFieldCount>& prnSetupFields()
{
    // The first page defaults to "1": a first page of "123" would print nothing.
    static const std::array<PrnSetupField, PrnSetupFieldCount> fields{{
        {u"PRN", 1, 10, 0, u"", false},   {u"FROM", 1, -3, 3, u"1", true},     {u"TO", 1, -3, 3, u"999", true},
        {u"W", 2, 6, 8, u"", true},       {u"H", 2, 6, 8, u"", true},          {u"T", 3, 6, 3, u"0", true},
        {u"B", 3, 6, 3, u"0", true},      {u"L", 3, 6, 3, u"0", true},         {u"R", 3, 6, 3, u"0", true},
        {u"O", 2, 10, 10, u"1", false},   {u"P", 2, 10, 0, u"", false},        {u"SCOPE", 1, 202, 10, u"ALL", false},
        {u"BT1", 4, -3, 10, u"2", true},  {u"BT2", 4, 202, 0, u"宋体", true},  {u"BT3", 4, -3, 3, u"20", true},
        {u"YBT1", 4, -3, 10, u"7", true}, {u"YBT2", 4, 202, 0, u"宋体", true}, {u"YBT3", 4, -3, 3, u"12", true},
        {u"XJ1", 4, -3, 10, u"6", true},  {u"XJ2", 4, 202, 0, u"宋体", true},  {u"XJ3", 4, -3, 3, u"12", true},
        {u"DR", 3, 0, 0, u"", false},     {u"COPIES", 1, -3, 2, u"1", true},   {u"PL", 2, 10, 10, u"", false},
        {u"KHS", 2, -3, 8, u"3", true},   {u"MRPRN", 1, 10, 0, u"", false},    {u"BGX", 3, 0, 0, u"", false},
        {u"BZDW", 3, 0, 0, u"", false},   {u"YM", 3, 0, 0, u"", false},        {u"CZY", 3, 0, 0, u"", false},
        {u"DYSJ", 3, 0, 0, u"", false},   {u"编码列", 3, 0, 0, u"", false},
    }};
    return fields;
}

QString writeFieldsIntoBlock(const QString& block, const std::array<QString, PrnSetupFieldCount>& fields)
{
    QString written = block;
    for (int i = 0; i < PrnSetupFieldCount; ++i) {
        const QString key = QString::fromUtf16(prnSetupFields()[i].key);
        // An absent key reads as empty, so an empty field adds no entry for it, while a field
        // emptied by the operator still replaces a stored value. Keys outside the table are never
        // passed to SetItemValue.
        if (fields[i] != services::GetItemValue(written, key, QString()))
            written = services::SetItemValue(written, key, fields[i]);
    }
    return written;
}

bool isReportStoreKey(const QString& storeKey)
{
    // The whole trimmed text must parse as a number: " 12 " counts as a report key, while "缴纳单",
    // "12a" and an empty key do not.
    bool numeric = false;
    storeKey.trimmed().toDouble(&numeric);
    return numeric;
}

} // namespace wy::billprint
