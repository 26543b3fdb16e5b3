#pragma once
// The payment list's rows as a test names them: by "用户编号/期间", a row
// another workstation deleted too.
#include "payments/windows/frm_jf_man.h"

#include <QString>

namespace wy::test {

inline QString paymentRowKey(payments::FrmJFMan& w, long long position)
{
    using namespace Qt::StringLiterals;
    QString code;
    QString period;
    for (const auto& [column, value] : w.list().keyOf(w.list().bookmarkAt(position)))
        (column == u"用户编号"_s ? code : period) = value.toText();
    return code + u'/' + period;
}

} // namespace wy::test
