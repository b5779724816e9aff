# GoogleTest for the Windows cross build, compiled from Debian's googletest
# source package with the cross compiler (the system's libgtest is for Linux);
# it defines the GTest::gtest and GTest::gtest_main targets itself.
set(TESM_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TESM_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
