// CUPS is loaded at the first call into it (cmake/first_call.cmake), and that
// call reaches its function with every argument whole: eight fixed ones (two
// on the stack) and a variable list. In a fresh process here, where nothing
// has called into CUPS yet.
#include <cups/cups.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

TEST(CupsFirstCall, TheCallThatLoadsTheLibraryKeepsEveryArgument)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD)) {
                std::fprintf(stderr, "loaded with the program\n");
                std::exit(1);
            }
            char uri[256] = {};
            const http_uri_status_t status = httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", "clerk",
                                                              "printhost", 631, "/printers/%s-%d", "queue", 7);
            const bool whole =
                status == HTTP_URI_STATUS_OK && std::strcmp(uri, "ipp://clerk@printhost:631/printers/queue-7") == 0;
            if (!whole)
                std::fprintf(stderr, "%d %s\n", int(status), uri);
            std::exit(whole ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
