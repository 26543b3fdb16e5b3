/*
 * Maps slots numbered from 1 onto a vector that grows when written past its end but not when read
 * there.
 */
#include "session/arg_array.h"

#include <QtGlobal>

namespace wy::session {

QString& ArgArray::operator[](int slot)
{
    Q_ASSERT(slot >= 1);
    if (slot > size())
        slots_.resize(std::size_t(slot));
    return slots_[std::size_t(slot - 1)];
}

QString ArgArray::value(int slot) const
{
    return slot >= 1 && slot <= size() ? slots_[std::size_t(slot - 1)] : QString();
}

} // namespace wy::session
