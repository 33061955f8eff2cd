# Runs while installing: writes the desktop entry with the installed
# program's full path and installs it. Expects OHMCREST_DESKTOP_TEMPLATE,
# OHMCREST_DESKTOP_STAGED, OHMCREST_BUNDLE_IDENTIFIER, OHMCREST_PROGRAM_NAME,
# OHMCREST_BINDIR and OHMCREST_APPLICATIONS_DIR (the last two relative to the
# prefix or absolute).

function(ohm_under_prefix out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

ohm_under_prefix(program "${OHMCREST_BINDIR}")
set(program "${program}/${OHMCREST_PROGRAM_NAME}")
# A control character in the path would end or garble the Exec line.
string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127 controls)
if(program MATCHES "[${controls}]")
  message(FATAL_ERROR "The install path holds a control character: ${program}")
endif()

# One quoted argument of an Exec line: '"', '`', '$' and '\' take a
# backslash, '%' doubles; then the entry's own string escape doubles every
# backslash again.
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" OHMCREST_EXEC "\"${quoted}\"")

configure_file("${OHMCREST_DESKTOP_TEMPLATE}" "${OHMCREST_DESKTOP_STAGED}" @ONLY)
ohm_under_prefix(applications "${OHMCREST_APPLICATIONS_DIR}")
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${OHMCREST_DESKTOP_STAGED}")
