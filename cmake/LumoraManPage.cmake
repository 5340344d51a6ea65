# Writes the manual page of one program from what its "--help" prints, so that the two always say
# the same: cmake -DPROGRAM=<executable> -DNAME=<name> -DSUMMARY=<one line> -DVERSION=<version>
# -DOUTPUT=<page.1.gz> -P LumoraManPage.cmake. The first line of the help that starts the program
# (after an optional "Usage: ") is the synopsis; the whole help, line by line, is the description.

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "${PROGRAM}" --help
  OUTPUT_VARIABLE help
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help answered ${status}")
endif()

# Roff's own characters: a backslash, and a dot or quote at the start of a line.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "\n+$" "" help "${help}")
# Brackets would hold list separators together: they travel as stand-ins until the page is written.
string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "[" "@LUMORA_OPEN@" help "${help}")
string(REPLACE "]" "@LUMORA_CLOSE@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(synopsis "")
set(description "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^Usage: " "" bare "${line}")
  if(synopsis STREQUAL "" AND bare MATCHES "^${NAME}( |$)")
    roff_escape("${bare}" synopsis)
  endif()
  roff_escape("${line}" escaped)
  if(escaped STREQUAL "")
    set(escaped ".sp")
  endif()
  string(APPEND description "${escaped}\n")
endforeach()
if(synopsis STREQUAL "")
  roff_escape("${NAME}" synopsis)
endif()

string(TOUPPER "${NAME}" title)
roff_escape("${NAME}" name)
roff_escape("${SUMMARY}" summary)
set(page ".TH ${title} 1 \"\" \"Lumora 2007 ${VERSION}\" \"User Commands\"
.SH NAME
${name} \\- ${summary}
.SH SYNOPSIS
.nf
${synopsis}
.fi
.SH DESCRIPTION
.nf
${description}.fi
")
string(REPLACE "@LUMORA_OPEN@" "[" page "${page}")
string(REPLACE "@LUMORA_CLOSE@" "]" page "${page}")
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${page}")
# Compressed as Debian wants its manual pages: best compression, no name or time in the header.
execute_process(COMMAND gzip -9n -f "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${plain}")
endif()
