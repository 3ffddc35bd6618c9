# The patient search benchmark builds its tables from db/schema.sql of the source tree.
quill_bench(patient_search LIBS quillarest_core)
target_compile_definitions(bench_patient_search PRIVATE QUILL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
