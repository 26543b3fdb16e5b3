// Loads a library at the first call into it (first_call.cmake): the library is
// opened, every function of its table bound at once, and the table made
// read-only again, as the loader leaves a program's own bound calls.
#include <dlfcn.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// As each library's generated table describes it.
struct FirstCallLibrary {
    const char* soname;
    const char* names; // the functions' names, one after another, each ended by a NUL
    void** slots;      // where each call goes: at first to the path that loads the library
    unsigned long count;
    unsigned long slotBytes; // whole pages
    void* handle;            // once loaded
};

[[noreturn]] void fail(const char* soname, const char* what, const char* detail)
{
    // The package depends on the library: only a broken installation comes here.
    std::fprintf(stderr, "%s: %s: %s\n", soname, what, detail ? detail : "");
    std::abort();
}

void protect(FirstCallLibrary& library, int access)
{
    if (::mprotect(library.slots, library.slotBytes, access) != 0)
        fail(library.soname, "the table of its functions cannot be protected", std::strerror(errno));
}

const char* nameAt(const FirstCallLibrary& library, unsigned long index)
{
    const char* name = library.names;
    for (; index > 0; --index)
        name += std::strlen(name) + 1;
    return name;
}

} // namespace

// The table is read-only from the start, as the loader's own are.
extern "C" __attribute__((visibility("hidden"))) void wy_first_call_protect(FirstCallLibrary* library)
{
    protect(*library, PROT_READ);
}

extern "C" __attribute__((visibility("hidden"))) void* wy_first_call_resolve(FirstCallLibrary* library,
                                                                             unsigned long index)
{
    static std::mutex loading;
    const std::lock_guard lock(loading);
    if (!library->handle) {
        void* handle = ::dlopen(library->soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            fail(library->soname, "cannot be loaded", ::dlerror());
        protect(*library, PROT_READ | PROT_WRITE);
        const char* name = library->names;
        for (unsigned long i = 0; i < library->count; ++i, name += std::strlen(name) + 1)
            if (void* function = ::dlsym(handle, name))
                library->slots[i] = function;
        protect(*library, PROT_READ);
        library->handle = handle;
    }
    // A call that comes here once the library is loaded was on its way before its slot was bound, or names a
    // function the library installed lacks.
    const char* name = nameAt(*library, index);
    void* function = ::dlsym(library->handle, name);
    if (!function)
        fail(library->soname, "lacks the function", name);
    return function;
}
