# The start-up benchmark reads db/schema.sql and db/demo.sql from the source tree.
quill_bench(startup LIBS quillarest_core)
target_compile_definitions(bench_startup PRIVATE QUILL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
