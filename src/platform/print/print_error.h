#pragma once
// What went wrong while a job was laid out or output.
#include <QString>

namespace wy::print {

struct PrintError {
    enum class Kind { None, PaperTooNarrow, Failed, Cancelled };
    Kind kind = Kind::None;
    QString message; // the reason in the operator's words

    explicit operator bool() const { return kind != Kind::None; }
    static PrintError failed(QString message) { return {Kind::Failed, std::move(message)}; }
};

} // namespace wy::print
