#pragma once
// Work that nobody waits for (the day's backup beside the clerk's work) runs
// at the lowest priority the system gives a program without privileges: the
// processor's niceness 19 and the disk's idle class, so that every key of the
// clerk's and every other program is served first.
namespace wy::services {

// Lowers the calling thread, and every thread it starts from then on (they
// inherit it), to that priority. Whether the system took it: a system that
// refuses leaves the thread as it was, which works on, only less politely.
bool lowerThisThreadToIdle();

} // namespace wy::services
