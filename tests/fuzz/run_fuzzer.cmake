# Runs one libFuzzer target for a bounded time on its corpus in the build
# folder. The corpus is kept between runs, so each run goes on from where the
# last one stopped; seeds from the source tree are copied in when missing.
# Inputs that crash or hang are written to FINDINGS. An input may take a few
# seconds on its own (a font with the largest cells builds a texture of
# hundreds of megabytes under the sanitizers), more on a loaded machine: only
# one past 30 seconds counts as a hang.
file(MAKE_DIRECTORY ${WORK} ${FINDINGS})
file(GLOB seeds ${SEEDS}/*)
foreach(seed ${seeds})
  get_filename_component(seed_name ${seed} NAME)
  if(NOT EXISTS ${WORK}/${seed_name})
    file(COPY ${seed} DESTINATION ${WORK})
  endif()
endforeach()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=30 -rss_limit_mb=2048
                        -print_final_stats=1 -artifact_prefix=${FINDINGS}/ ${WORK}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer ${FUZZER} failed with ${rc}; the input is in ${FINDINGS}")
endif()
