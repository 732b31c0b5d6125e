# Lists the game's writable globals for game_state_reset_test (run after that
# program is linked): every object of game_core outside src/platform/ is read
# with objdump, its data symbols in writable sections kept (read-only tables
# and relocated constants are not), the deliberate exceptions below dropped,
# and each left is looked up in the linked program by nm. The test then
# dirties each one, calls ResetGameState and names every global that did not
# come back to its start value: a new global that no reset covers fails there.
#
#   cmake -DOBJECTS=<objects of game_core> -DPROGRAM=<test program> -DOUT=<list> -P game_state_symbols.cmake
#
# Each line of OUT: link-time address (hex), size, "name (file)". The first
# line is the link-time address of ResetGameState, from which the test finds
# where the program was loaded.

cmake_minimum_required(VERSION 3.22)

# Globals that ResetGameState leaves on purpose, as "name (file under src/)".
# Each one says why.
set(ALLOWED
  # The angle tables: built from the angles alone (BuildTrigTables), the same
  # values every time; a reset would only make every test build them again.
  "cosTable (stage/geometry.cpp)"
  "negSinTable (stage/geometry.cpp)"
  "atanTable (stage/geometry.cpp)"
  # The frame-order tests' recorder: installed by a test, not the game's.
  "frameStepRecorder (*)"
  # How the program around the game paces the loop (SetFramePacing), a
  # setting like the platform's own.
  "(anonymous namespace)::pacingOn (frame/main_loop.cpp)"
  # Whether saves reach the disk (SetSaveWritesEnabled): the choice of the
  # developer program around the game, kept across its resets.
  "(anonymous namespace)::saveWritesOn (frame/save.cpp)"
  # Scratch: written whole before each use, read only within that call.
  "(anonymous namespace)::scratch (stage/map.cpp)"
  "(anonymous namespace)::ribbonStorage (stage/draw_geometry.cpp)"
  "(anonymous namespace)::ringStorage (stage/draw_geometry.cpp)"
  "(anonymous namespace)::quadStorage (stage/draw_geometry.cpp)"
  "(anonymous namespace)::gridRing (stage/draw_geometry.cpp)"
  "(anonymous namespace)::gridDisc (stage/draw_geometry.cpp)"
  "(anonymous namespace)::gridIndices (stage/draw_geometry.cpp)"
  "(anonymous namespace)::fineVertices (stage/draw_geometry.cpp)"
  "(anonymous namespace)::fineIndices (stage/draw_geometry.cpp)"
  "(anonymous namespace)::LineOf(GimmickInstance const&)::blank (stage/gimmick_platforms.cpp)"
  "PlayerOwnerCopy(float, float, int)::copy (stage/gimmicks.cpp)"
  "StepCharacterObjectDrop(EffectStep const&)::from (effects/scripted_launchers.cpp)"
  "(anonymous namespace)::spawnCopy (player/attack_objects.cpp)"
  "(anonymous namespace)::spawnSource (player/behaviour_common.cpp)"
  "(anonymous namespace)::childSource (player/object_motion.cpp)"
  "(anonymous namespace)::scratchHeaders (player/player_motion.cpp)"
  "(anonymous namespace)::scratchFrames (player/player_motion.cpp)"
  "(anonymous namespace)::g_systemGlyph (archive/font_cache.cpp)"
  "PreCacheCodes(FontRecord*, unsigned int const*, int)::batch (archive/font_cache.cpp)"
  "PreCacheCodes(FontRecord*, unsigned int const*, int)::stampOf (archive/font_cache.cpp)"
  "PreCacheCodes(FontRecord*, unsigned int const*, int)::stamp (archive/font_cache.cpp)"
  "(anonymous namespace)::g_units (archive/font_text.cpp)"
  "(anonymous namespace)::g_codes (archive/font_text.cpp)"
  # The archive layer's handles (open files, archives and searches, fonts)
  # with the locks that guard them and the lookup cache that points into the
  # open archives: resources closed by their own calls, as the platform's
  # images are. Its settings are reset (ResetArchiveState and the others);
  # the extension is a string, reset there but not dirtied here.
  "(anonymous namespace)::archiveLock (archive/archive_lookup.cpp)"
  "(anonymous namespace)::openFiles (archive/archive_lookup.cpp)"
  "(anonymous namespace)::openFileCount (archive/archive_lookup.cpp)"
  "(anonymous namespace)::openArchives (archive/archive_lookup.cpp)"
  "(anonymous namespace)::openArchiveCount (archive/archive_lookup.cpp)"
  "(anonymous namespace)::archiveLookupCache (archive/archive_lookup.cpp)"
  "(anonymous namespace)::findRecords (archive/archive_lookup.cpp)"
  "(anonymous namespace)::archiveExtension[abi:cxx11] (archive/archive_lookup.cpp)"
  "(anonymous namespace)::archiveExtension (archive/archive_lookup.cpp)"  # as GCC names it
  "(anonymous namespace)::searchLock (archive/file_access.cpp)"
  "(anonymous namespace)::plainSearches (archive/file_access.cpp)"
  "(anonymous namespace)::readFileKindReady (archive/file_access.cpp)"
  "(anonymous namespace)::g_fonts (archive/font_handles.cpp)"
  "(anonymous namespace)::g_deleterSet (archive/font_handles.cpp)"
  "(anonymous namespace)::g_defaultFont (archive/font_handles.cpp)"
)

# Symbols the compiler and the sanitizers add: not the game's.
set(NOISE "^(__asan|___asan|__odr_asan|__sancov|__ubsan|__unnamed_|_ZGV|DW\\.ref\\.|\\.L)")

find_program(OBJDUMP objdump REQUIRED)
find_program(NM nm REQUIRED)
find_program(CXXFILT c++filt REQUIRED)

set(mangled_names "")   # one entry per definition in a game object
set(files "")           # the file of each, same order
set(platform_names "")  # names defined in the platform's objects
foreach(object ${OBJECTS})
  execute_process(COMMAND ${OBJDUMP} -t ${object} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump failed on ${object}")
  endif()
  string(REGEX REPLACE "^.*/src/" "" file "${object}")
  string(REGEX REPLACE "\\.o(bj)?$" "" file "${file}")
  string(REPLACE "\n" ";" lines "${table}")
  foreach(line ${lines})
    # "<value> <flags> <section>\t<size> <name>": objects (O) in writable
    # data (.bss, .data, .data.rel, .data.rel.local; not .data.rel.ro).
    if(NOT line MATCHES "^[0-9a-f]+ [^\t]* O (\\.bss|\\.data)[^\t]*\t[0-9a-f]+ +([^ ]+)$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_2}")
    if(line MATCHES "\\.rel\\.ro")
      continue()
    endif()
    if(name MATCHES "${NOISE}")
      continue()
    endif()
    if(file MATCHES "^platform/")
      list(APPEND platform_names "${name}")
    else()
      list(APPEND mangled_names "${name}")
      list(APPEND files "${file}")
    endif()
  endforeach()
endforeach()

# Readable names, in the same order. The compiler may split a global into
# pieces ("name.0" or "[clone .0]"): each piece goes by the global's name.
string(REPLACE ";" "\n" all "${mangled_names}")
string(REGEX REPLACE "\\.[0-9]+\n" "\n" all "${all}")
file(WRITE ${OUT}.mangled "${all}\n")
execute_process(COMMAND ${CXXFILT} INPUT_FILE ${OUT}.mangled OUTPUT_VARIABLE readable)
file(REMOVE ${OUT}.mangled)
string(STRIP "${readable}" readable)
string(REPLACE "\n" ";" readable "${readable}")

# Where each symbol is in the program.
execute_process(COMMAND ${NM} -S --defined-only ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
set(anchor "")
foreach(line ${symbols})
  if(line MATCHES "^([0-9a-f]+) [0-9a-f]+ [Tt] _Z14ResetGameStatev$")
    set(anchor "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([0-9a-f]+) ([0-9a-f]+) [bBdD] ([^ ]+)$")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_3}" key)
    list(APPEND "at_${key}" "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  endif()
endforeach()
if(anchor STREQUAL "")
  message(FATAL_ERROR "ResetGameState is not in ${PROGRAM}")
endif()

set(out "${anchor}\n")
set(problems "")
list(LENGTH mangled_names count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET mangled_names ${i} name)
  list(GET files ${i} file)
  list(GET readable ${i} shown)
  string(REGEX REPLACE " \\[clone \\.[0-9]+\\]$" "" plain "${shown}")
  if("${plain} (${file})" IN_LIST ALLOWED OR "${plain} (*)" IN_LIST ALLOWED)
    continue()
  endif()
  if(name IN_LIST platform_names)
    string(APPEND problems "  ${shown} (${file}): the platform has a global of that name too; rename one\n")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${name}" key)
  if(NOT DEFINED "at_${key}")
    string(APPEND problems "  ${shown} (${file}): not in ${PROGRAM}\n")
    continue()
  endif()
  # A file-local name defined in several files is listed once per file, and
  # each of its definitions is checked (the same name covers them all).
  if(NOT "${name}" IN_LIST seen)
    list(APPEND seen "${name}")
    foreach(place ${at_${key}})
      string(APPEND out "${place} ${shown} (${file})\n")
    endforeach()
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "game_state_reset_test cannot check these globals:\n${problems}")
endif()
file(WRITE ${OUT} "${out}")
