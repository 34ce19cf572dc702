# GoogleTest for a cross build: Debian's libgtest-dev is built for the host, so the tests of a
# Windows build compile GoogleTest from the sources Debian's googletest package ships.
set(googletestSources /usr/src/googletest)
if(NOT EXISTS ${googletestSources}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${googletestSources}: install googletest")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${googletestSources} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It names its targets GTest::gtest and GTest::gtest_main itself, as find_package(GTest) does.
