quill_bench(report LIBS platform_report)
