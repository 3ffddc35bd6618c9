# The sanitizer build (QUILL_SANITIZE=ON, in a build folder of its own): the platform libraries and the suites
# named in QUILL_SANITIZE_SUITES, built with AddressSanitizer and UndefinedBehaviorSanitizer. The program, its
# own library and the benchmarks are left out, and so is every other suite: the target `sanitized_suites` builds
# what the run needs and CTest runs those suites alone.

set(QUILL_SANITIZE_SUITES script dfm report dataset CACHE STRING
    "The test suites (folders of tests/) that the sanitizer build builds and runs")

# Every finding stops the program with an error: UBSan would otherwise print its report and go on, and the
# suite would pass.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

add_custom_target(sanitized_suites)

# Linked into every suite of the sanitizer build: the sanitizers' settings, so that a suite run by hand (or by
# CTest's test discovery) behaves as in scripts/test.
set(QUILL_SANITIZER_DEFAULTS ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
