#pragma once
// --help (or -h) anywhere among a benchmark's arguments prints its usage and
// ends it, before any argument is taken for a set, a size or a count; a
// flag anywhere among them is taken out.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace wy::bench {

inline void answerHelp(int argc, char** argv, const char* usage)
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::printf("usage: %s\n", usage);
            std::exit(0);
        }
}

// Whether flag stands among the arguments; it is taken out of them, so that
// the others keep their places.
inline bool takeFlag(int& argc, char** argv, std::string_view flag)
{
    char** end = argv + argc;
    char** kept = std::remove(argv + 1, end, flag);
    argc = int(kept - argv);
    return kept != end;
}

} // namespace wy::bench
