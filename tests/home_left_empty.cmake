# Run by CTest after the tests (tests/CTestCustom.cmake.in): removes the
# run's folder of user folders and fails when anything was written into the
# home that the tests' programs were given.
# Usage: cmake -D user=FOLDER -P home_left_empty.cmake
file(GLOB_RECURSE written LIST_DIRECTORIES true "${user}/home/*" "${user}/home/.*")
file(REMOVE_RECURSE "${user}")
if(written)
    list(JOIN written "\n  " listed)
    message(FATAL_ERROR "The tests' programs wrote into their home, which would have been the "
                        "caller's:\n  ${listed}")
endif()
