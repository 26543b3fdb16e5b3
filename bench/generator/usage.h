#pragma once
// --help (or -h) anywhere among a benchmark's arguments prints its usage and
// ends it, before any argument is taken for a set, a size or a count.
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

} // namespace wy::bench
