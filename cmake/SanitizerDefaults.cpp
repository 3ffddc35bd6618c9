// The sanitizers' settings for the suites of the sanitizer build (cmake/Sanitize.cmake), built into each suite
// so that it behaves the same under ctest, under ctest's test discovery and when run by hand. ASAN_OPTIONS,
// UBSAN_OPTIONS and LSAN_OPTIONS still override them.

// Leaks are reported at exit and fail the test: the suites leave none (what Qt and fontconfig keep until the
// end stays reachable). A global read by another file's initializer before it is made is reported too.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1";
}

// A report of undefined behaviour shows the calls that led to it; the build already makes it the last one.
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
