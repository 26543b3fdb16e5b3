#pragma once
// Windows that keep a hold of the shared connection while they are open (the
// report windows) register how to release it: before the connection is
// reopened on another account-set file, every such window is released (it
// closes, giving its hold back), so that none is left on a closed connection.
#include <functional>

namespace wy::session {

// Returns the token that removes the entry again.
int addConnectionHolder(std::function<void()> release);
void removeConnectionHolder(int token);
// Releases every registered holder, each once; OpenAisConn runs it before it
// changes files.
void releaseConnectionHolders();
// Forgets every holder unreleased (a new session).
void forgetConnectionHolders();

} // namespace wy::session
