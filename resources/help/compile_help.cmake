# Compiles the help: copies the sources and pictures into a stage folder, runs chmcmd there and
# reads what it says. chmcmd exits 0 after most problems and reports some sound input as faulty, so
# its exit code alone says little:
#   "Warning: Found file F while scanning S, but couldn't find it on disk"  a broken link or
#       picture (fails), except F ending in "/", which is a link to an anchor of the same page;
#   "Error: Anchor P#A undefined"  checked here: a false alarm when P (or, for a same-page link,
#       a page of that folder) defines A with name="A" or id="A";
#   "Warning: File F does not exist", anything else starting with "Error" or "Warning", an
#       unhandled exception, a non-zero exit code, or no output file: fails.
# Invoked with -DCHMCMD -DSOURCE_DIR -DIMAGES_DIR -DIMAGE_MAP (src=dst,...) -DSTAGE_DIR -DOUTPUT.
file(REMOVE ${OUTPUT})
file(REMOVE_RECURSE ${STAGE_DIR})
file(MAKE_DIRECTORY ${STAGE_DIR}/images)
file(COPY ${SOURCE_DIR}/ DESTINATION ${STAGE_DIR}
     PATTERN "CMakeLists.txt" EXCLUDE PATTERN "*.cmake" EXCLUDE)
string(REPLACE "," ";" pairs "${IMAGE_MAP}")
foreach(pair ${pairs})
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 source)
  list(GET parts 1 target)
  file(COPY_FILE ${IMAGES_DIR}/${source} ${STAGE_DIR}/images/${target})
endforeach()

execute_process(COMMAND ${CHMCMD} Silvervaultkeeperstudio.hhp
                WORKING_DIRECTORY ${STAGE_DIR}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
set(log "${out}\n${err}")
string(REPLACE "\r" "" log "${log}")
string(REPLACE ";" "," log "${log}")
string(REPLACE "\n" ";" lines "${log}")

# True when the page (or a page of the folder, for "folder/") defines the anchor.
function(anchor_defined page anchor result)
  if(page MATCHES "/$" OR page STREQUAL "")
    file(GLOB candidates ${STAGE_DIR}/${page}*.html)
  else()
    set(candidates ${STAGE_DIR}/${page})
  endif()
  foreach(candidate ${candidates})
    if(EXISTS ${candidate})
      file(READ ${candidate} text)
      string(REGEX MATCH "(name|id)[ \t]*=[ \t]*\"${anchor}\"" found "${text}")
      if(found)
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

set(problems "")
foreach(line ${lines})
  if(line MATCHES "^Warning: Found file (.*) while scanning (.*), but couldn't find it on disk")
    if(NOT CMAKE_MATCH_1 MATCHES "/$")
      list(APPEND problems "${line}")
    endif()
  elseif(line MATCHES "^Error: Anchor ([^#]*)#([^ ]*) undefined")
    anchor_defined("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" defined)
    if(NOT defined)
      list(APPEND problems "${line}")
    endif()
  elseif(line MATCHES "^(Error|Warning)" OR line MATCHES "unhandled exception|DOM error|Can't find file")
    list(APPEND problems "${line}")
  endif()
endforeach()
if(NOT result EQUAL 0)
  list(APPEND problems "chmcmd ended with exit code ${result}")
endif()
if(NOT EXISTS ${STAGE_DIR}/Silvervaultkeeperstudio.chm)
  list(APPEND problems "chmcmd wrote no Silvervaultkeeperstudio.chm")
endif()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The help file could not be compiled:\n  ${text}\nchmcmd said:\n${out}\n${err}")
endif()
file(COPY_FILE ${STAGE_DIR}/Silvervaultkeeperstudio.chm ${OUTPUT})
