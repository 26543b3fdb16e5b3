# How the project is compiled and linked. The measured costs behind the choices
# (GCC 12, Debian 12):
# - Parsing Qt's and the standard headers is most of a file's compile time, so
#   files are compiled in unity batches of a folder's files: one parse serves a
#   batch (wy_unity_batches_by_folder). Batches of 16 files instead of 8 took
#   a fifth less compiler time for the database layer; batches are of 24.
# - Qt's moc runs only for the targets that declare a Qt class
#   (wy_automoc_where_needed), and it does not wait for the libraries a target
#   links (no header here is generated), so every folder starts compiling at
#   once instead of layer after layer.
# - GCC's precompiled headers are 150-180 MB each; loading one costs more system
#   time than it saves, so they are off unless asked for (WY_PCH). Even one
#   header shared by all the targets of the same options (REUSE_FROM) took
#   1.5-2.4 s of system time to load into each file, about what the parse it
#   spared took, and 20-30 s of compiler time to build.
# - The tests' own code is compiled without optimisation (tests/CMakeLists.txt).
# - Full debug information is two thirds of every object file and most of what
#   the linker reads; it goes into .dwo files beside the objects (the programs
#   stay small and start fast from a cold disk; gdb finds the .dwo files).
#   CI builds keep line tables only (WY_DEBUG_INFO=lines).
# - lld links in a fraction of GNU ld's time.
# - The program that runs carries no debug information: a cold start reads
#   little more than its code (wy_debug_info_apart).

# What a comment says must hold is a Q_ASSERT, checked in every build: Qt
# leaves its asserts out of a build without debugging (QT_NO_DEBUG, as in
# RelWithDebInfo, which CI and the package build) unless told to keep them.
add_compile_definitions(QT_FORCE_ASSERTS)

option(WY_UNITY_BUILD "Compile each target's files in batches (unity build)" ON)
set(WY_UNITY_BATCH_SIZE 24 CACHE STRING "Files of one folder per unity batch")
set(CMAKE_UNITY_BUILD ${WY_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${WY_UNITY_BATCH_SIZE})
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

set(WY_DEBUG_INFO split CACHE STRING "Debug information: split (full, in .dwo files), full, lines or none")
set_property(CACHE WY_DEBUG_INFO PROPERTY STRINGS split full lines none)
if(WY_DEBUG_INFO STREQUAL "split")
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)
elseif(WY_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(WY_DEBUG_INFO STREQUAL "none")
  add_compile_options(-g0)
elseif(NOT WY_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "WY_DEBUG_INFO must be split, full, lines or none, not ${WY_DEBUG_INFO}")
endif()

option(WY_LLD "Link with lld when the compiler accepts it" ON)
if(WY_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld WY_HAVE_LLD)
  if(WY_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Moves the program's debug information into <program>.debug beside it (gdb
# finds it through the debug link); the program keeps its code and symbols.
function(wy_debug_info_apart target)
  find_program(WY_OBJCOPY NAMES objcopy REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${WY_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${WY_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()

# The program's bytes do not depend on where it was built: the file names that
# the kept asserts and the debug information carry are relative to the source
# folder (".") and the build folder ("build"); gdb finds the sources with
# "directory <source folder>".
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

# Debian's hardening flags (dpkg-buildflags, every feature on): fortified C
# library calls, the stack protector, format checks, relocations read-only and
# bound at start. The build's own choices stay: optimisation and debug
# information by build type and WY_DEBUG_INFO, the file names as mapped above,
# no fortified calls without optimisation (they need it). Not under the
# sanitizers, whose checks fortified calls would step around.
option(WY_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(WY_HARDENING AND NOT WY_SANITIZE)
  find_program(WY_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${WY_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O|ffile-prefix-map=|fdebug-prefix-map=)")
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
      list(FILTER flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
    endif()
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()

# Compiles this folder and those below it without optimisation outside a Debug
# build (which has none anyway). _FORTIFY_SOURCE needs optimisation, so it goes
# too: only code the package never ships is built this way.
function(wy_compile_unoptimised)
  get_directory_property(options COMPILE_OPTIONS)
  list(FILTER options EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  list(APPEND options $<$<NOT:$<CONFIG:Debug>>:-O0>)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
