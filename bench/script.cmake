# The script interpreter against Lua 5.4 (the lua5.4 program) on the same four programs; prints the ratios, what a
# value open-array parameter only read costs beside a const one, and the parse speed of a 5,000-line unit.
# Run: build/bench/bench_script
add_executable(bench_script ${CMAKE_CURRENT_SOURCE_DIR}/script.cpp)
target_link_libraries(bench_script PRIVATE platform_script)
target_compile_definitions(bench_script PRIVATE SCRIPT_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}/script")
target_compile_options(bench_script PRIVATE ${QUILL_WARNINGS})
