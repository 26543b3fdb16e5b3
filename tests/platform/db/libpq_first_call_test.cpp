// The server's library is not loaded with the program but at the first call
// into it (cmake/first_call.cmake), in a fresh process here, where nothing
// has called into it yet.
#include <libpq-fe.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

void* loadedLibpq()
{
    return ::dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
}

TEST(LibpqFirstCall, TheLibraryLoadsAtItsFirstCallAndAnswersIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto endWith = [](bool holds, const char* what) {
                if (!holds)
                    std::fprintf(stderr, "%s\n", what);
                std::exit(holds ? 0 : 1);
            };
            if (loadedLibpq())
                endWith(false, "loaded with the program");
            const int version = PQlibVersion();
            void* library = loadedLibpq();
            if (!library)
                endWith(false, "not loaded by its first call");
            using Version = int (*)();
            endWith(version > 0 && version == reinterpret_cast<Version>(::dlsym(library, "PQlibVersion"))(),
                    "the first call did not reach the library's function");
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
