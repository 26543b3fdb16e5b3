#pragma once
// Checking a typed password against its stored form: an Argon2id hash string,
// or the empty-password mark for an operator without a password.
#include <QString>

namespace wy::startup {

// An empty entry matches only the empty-password mark; any other entry must
// verify against the stored hash, letter case and every character counting.
// A stored empty or Null password matches nothing.
bool passwordMatches(const QString& entered, const QString& stored);

// The form to store for a new password: the mark when it is empty, else a
// fresh hash. Empty when hashing failed.
QString storedPasswordOf(const QString& password);

} // namespace wy::startup
