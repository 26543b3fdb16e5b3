#pragma once
// The process's local time zone, named once at start-up.

namespace wy::text {

// When the TZ variable is unset, sets it to the system's zone file
// (":/etc/localtime", which the C library and Qt read exactly as the unset
// default) so that the C library reads the file once instead of checking it
// again at every local-time conversion: making the date-time of each distinct
// stored date otherwise costs a file-system look-up. A TZ already set is left
// as it is. Call first thing in main, before any thread starts: it changes the
// environment.
void pinLocalTimeZone();

} // namespace wy::text
