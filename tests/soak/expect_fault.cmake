# Runs the soak with a test-only fault and passes only when the soak stops on
# it: a failure status, the expected report, and the place naming the seed and
# the very frame the fault was made in.
set(seed 4242)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                        ${SOAK} --data ${DATA} --light --seed ${seed} --seconds 300 --fault ${FAULT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
# The soak keeps the game's folder of a failed run for a look; this one is known.
string(REGEX MATCH "the game's folder is kept: ([^\n]*)/game" kept "${err}")
if(kept)
  file(REMOVE_RECURSE ${CMAKE_MATCH_1})
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "the soak did not catch the ${FAULT} fault")
endif()
string(REGEX MATCH "test-only fault at frame ([0-9]+)" made "${out}")
if(NOT made)
  message(FATAL_ERROR "the soak did not say where it made the fault")
endif()
set(frame ${CMAKE_MATCH_1})
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "the report does not say: ${EXPECT}")
endif()
if(NOT err MATCHES "at seed ${seed}, pass [0-9]+, visit [0-9]+ \\(stage [0-9]+, area [0-9]+, mode [0-9]+\\), frame ${frame} ")
  message(FATAL_ERROR "the report does not name seed ${seed} and frame ${frame}")
endif()
if(NOT err MATCHES "replay with: game_soak --seed ${seed} --until-frame ${frame}")
  message(FATAL_ERROR "the report gives no replay line")
endif()
