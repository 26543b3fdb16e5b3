#pragma once
// A window's hold on the shared connection (session/ais_connection.h).
#include "session/ais_connection.h"
#include <QString>

namespace wy::session {

// A window's hold on the shared connection: taken when the window loads,
// given back (CloseAisConn, its failure shown) when the hold ends with the window.
class AisConnHold {
public:
    AisConnHold() = default;
    ~AisConnHold() { release(); }
    AisConnHold(const AisConnHold&) = delete;
    AisConnHold& operator=(const AisConnHold&) = delete;

    // OpenAisConn, its failure shown when asked; holds only when it succeeded.
    // Taking a hold twice holds once.
    QString take(bool showErrors);
    void release();
    bool held() const { return held_; }

private:
    bool held_ = false;
};

} // namespace wy::session
