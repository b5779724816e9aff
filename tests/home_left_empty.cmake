# Run by CTest after the tests (tests/CTestCustom.cmake.in): removes the
# run's runtime folder and fails when anything was written into the home
# that the tests' programs were given.
# Usage: cmake -D home=FOLDER -D runtime=FOLDER -P home_left_empty.cmake
file(REMOVE_RECURSE "${runtime}")
file(GLOB_RECURSE written LIST_DIRECTORIES true "${home}/*" "${home}/.*")
if(written)
    list(JOIN written "\n  " listed)
    message(FATAL_ERROR "The tests' programs wrote into their home (${home}), "
                        "which would have been the caller's:\n  ${listed}")
endif()
