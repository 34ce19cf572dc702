# What every build of ours compiles and links with beyond the warnings: the build path mapped
# away, and on Linux the hardening a Debian package is built with.
#
# The source and build folders are mapped to fixed names in everything the compiler writes
# (debug information, __FILE__ in assertions), so that two builds of one commit in two folders
# give the same bytes and a user's build path never ships.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # The build folder is usually inside the source folder: the compiler takes the last mapping
    # that matches, so the longer one comes last.
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()

# Linux builds of the program take the flags Debian builds its own packages with, hardening=+all:
# fortified string and memory functions, the strong stack protector, full RELRO with immediate
# binding, PIE. They come from dpkg-buildflags, so a newer Debian's additions come with it; what
# Debian 12's dpkg does not give yet and the compiler has (stack clash protection, control-flow
# protection) is added. The sanitizer build goes without: AddressSanitizer intercepts the very
# functions _FORTIFY_SOURCE replaces, and it runs unoptimised, where _FORTIFY_SOURCE only warns.
if(WIN32 OR EMSCRIPTEN OR ARRAY_ELEMENTS_SANITIZE OR NOT CMAKE_SYSTEM_NAME STREQUAL Linux)
    set(hardeningByDefault OFF)
else()
    set(hardeningByDefault ON)
endif()
option(ARRAY_ELEMENTS_HARDENING "Build with Debian's hardening flags" ${hardeningByDefault})
if(NOT ARRAY_ELEMENTS_HARDENING)
    return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags (package dpkg-dev) gives the hardening flags; install it "
                        "or configure with -DARRAY_ELEMENTS_HARDENING=OFF")
endif()
function(debianBuildFlags result kind)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation and debug information are the build type's to choose, and the folder mapping
    # is ours, above: dpkg-buildflags maps the folder it was run in.
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
    set(${result} ${flags} PARENT_SCOPE)
endfunction()
debianBuildFlags(hardeningCompileFlags CPPFLAGS)
debianBuildFlags(hardeningCxxFlags CXXFLAGS)
debianBuildFlags(hardeningLinkFlags LDFLAGS)
list(APPEND hardeningCompileFlags ${hardeningCxxFlags})

include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "compilerHas${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known} AND NOT flag IN_LIST hardeningCompileFlags)
        list(APPEND hardeningCompileFlags ${flag})
    endif()
endforeach()

# _FORTIFY_SOURCE needs the optimiser: unoptimised, glibc only warns that it does nothing.
set(fortify ${hardeningCompileFlags})
list(FILTER fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER hardeningCompileFlags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
add_compile_options(${hardeningCompileFlags} "$<$<NOT:$<CONFIG:Debug>>:${fortify}>")
add_link_options(${hardeningLinkFlags})
message(STATUS "Hardening: ${hardeningCompileFlags} ${fortify} (not in Debug), ${hardeningLinkFlags}")
