/*
 * Settles dates that a clerk types, one in a tool-bar box and one in an input box, and shows a
 * message when the text cannot be used. The box check rewrites the box on both outcomes, so it
 * holds a well-formed date after the call either way.
 */
#include "payments/windows/payment_prompts.h"

#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "session/ais_settings_cache.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace wy::payments {

bool checkPayDateBox(QLineEdit* box)
{
    if (const auto date = text::parseDateText(box->text().trimmed())) {
        box->setText(text::dateText(date->date()));
        return true;
    }
    ui::msgBox(u"输入日期无效。"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
    box->setText(text::dateText(text::Clock::today()));
    return false;
}

DeadlineAnswer askDeadline(const QString& line, const QString& title)
{
    // A null or empty setting is offered as an empty answer, so asDate is called only on a setting
    // that holds something.
    const text::Value current = session::GetAisSet(u"FLateJFDate"_s);
    // 不设期限 answers as the stored word for no deadline does, which typed still reads so.
    ui::InputBoxRequest request{u"\r\n"_s + line + u"\r\n\n（格式：2004-12-01。要取消期限，请按“不设期限”）"_s, title,
                                current.isNull() || current.isEmpty() ? QString()
                                                                      : text::dateText(current.asDate().date()),
                                QPointF(1.0 / 3, 1.0 / 3)};
    request.otherButton = u"不设期限"_s;
    request.otherAnswer = u"NULL"_s;
    const DeadlineAnswer answer = readDeadlineAnswer(ui::inputBox(request));
    // The message is shown here but the answer is still returned, so a caller has to test its kind
    // before using it.
    if (answer.kind == DeadlineAnswer::Invalid)
        ui::msgBox(u"指定的日期无效。"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
    return answer;
}

} // namespace wy::payments
