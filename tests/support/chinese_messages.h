#pragma once
// The C library's and libpq's messages in Simplified Chinese while it lives,
// as under LANG=zh_CN.UTF-8: that locale where it is installed, else the
// built-in C.UTF-8 with LANGUAGE=zh_CN, which reads the same message
// catalogues. The locale and LANGUAGE are put back after.
#include <QByteArray>
#include <QtGlobal>

#include <clocale>
#include <string>

namespace wy::test {

class ChineseMessages {
public:
    ChineseMessages() : locale_(std::setlocale(LC_ALL, nullptr)), language_(qgetenv("LANGUAGE"))
    {
        // A locale set anew drops the translations looked up before.
        qputenv("LANGUAGE", "zh_CN");
        if (!std::setlocale(LC_ALL, "zh_CN.UTF-8"))
            std::setlocale(LC_ALL, "C.UTF-8");
    }
    ~ChineseMessages()
    {
        if (language_.isNull())
            qunsetenv("LANGUAGE");
        else
            qputenv("LANGUAGE", language_);
        std::setlocale(LC_ALL, locale_.c_str());
    }
    ChineseMessages(const ChineseMessages&) = delete;
    ChineseMessages& operator=(const ChineseMessages&) = delete;

private:
    std::string locale_;
    QByteArray language_;
};

} // namespace wy::test
