# Writes the manual page plyvane(1) from docs/plyvane.1.in and the program's
# own "--help" text, so that every switch is described in one place.
#
#   cmake -DPLYVANE=<program> -DTEMPLATE=<plyvane.1.in> -DOUTPUT=<plyvane.1>
#         -DVERSION=<version> -P PlyvaneManPage.cmake
#
# The help text is a usage line, a paragraph, a blank line and one row per
# switch: two blanks, the switch, at least two blanks, what it does; then,
# after "Exit status:", the statuses, which the page's own section describes.
cmake_minimum_required(VERSION 3.25)

# Text for roff: backslashes and hyphens escaped, a line never starting with a
# control character.
function(roff_escape out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${PLYVANE}" --help
  OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PLYVANE} --help failed: ${status}")
endif()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(synopsis "")
set(intro "")
set(options "")
set(part usage)
foreach(line IN LISTS lines)
  if(part STREQUAL "usage")
    if(NOT line MATCHES "^Usage: plyvane (.*)$")
      message(FATAL_ERROR "the help text does not start with its usage line: ${line}")
    endif()
    roff_escape(arguments "${CMAKE_MATCH_1}")
    set(synopsis ".B plyvane\n${arguments}")
    set(part intro)
  elseif(part STREQUAL "intro")
    if(line STREQUAL "")
      set(part rows)
    else()
      roff_escape(line "${line}")
      string(APPEND intro "${line}\n")
    endif()
  elseif(part STREQUAL "status")
    # The exit statuses: the manual page writes them in its own section.
  elseif(line STREQUAL "Exit status:")
    set(part status)
  elseif(part STREQUAL "tail")
    # The paragraph after the switches (where the manual lies): the page's
    # FILES section says it in its own words.
  elseif(line STREQUAL "" AND NOT options STREQUAL "")
    set(part tail)
  elseif(line MATCHES "^  ([^ ].*[^ ])  +([^ ].*)$")
    roff_escape(switch "${CMAKE_MATCH_1}")
    roff_escape(text "${CMAKE_MATCH_2}")
    string(APPEND options ".TP\n.B ${switch}\n${text}\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "a line of the help text is not a switch row: ${line}")
  endif()
endforeach()
if(options STREQUAL "")
  message(FATAL_ERROR "the help text lists no switches")
endif()

string(STRIP "${intro}" PLYVANE_INTRO)
string(STRIP "${options}" PLYVANE_OPTIONS)
set(PLYVANE_SYNOPSIS "${synopsis}")
set(PLYVANE_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
