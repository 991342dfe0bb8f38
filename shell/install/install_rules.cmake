# Installing: `cmake --install BUILD --prefix FOLDER` puts the desktop program, the command-line
# companion and the help file directly into FOLDER, the installation folder, which also receives
# the data files settings.dat and forms.dat when the program runs. Then it records FOLDER for the
# installing user (the desktop program reads that record at start-up), except when DESTDIR is set:
# a package is being staged and the record belongs to whoever installs the package.
# `ninja uninstall` (or `make uninstall`) removes the installed files and that record; the data
# files are left alone.

# A per-user folder unless the builder chose one.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local/opt/Silvervaultkeeperstudio" CACHE PATH "Installation folder" FORCE)
endif()

# The help file comes from the help build when there is one. A plain variable, not a cached one:
# a build folder configured before the file's name changed would otherwise keep installing the old file.
unset(SVK_HELP_FILE CACHE)
set(SVK_HELP_FILE "${CMAKE_BINARY_DIR}/help/Silvervaultkeeperstudio.chm")

# Included by the top level once every program is defined. The rules run in this order:
# programs, help file, record.
install(TARGETS silvervaultkeeperstudio silvervaultkeeperstudio-cli RUNTIME DESTINATION .)
if(SVK_HELP)
  install(FILES "${SVK_HELP_FILE}" DESTINATION .)
endif()
# The application icon for the desktop launcher.
install(FILES "${CMAKE_SOURCE_DIR}/resources/images/icon200_64.png" DESTINATION . RENAME silvervaultkeeperstudio.png)
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    get_filename_component(_svk_folder \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    execute_process(COMMAND \"$<TARGET_FILE:svk_installer_record>\" write \"\${_svk_folder}\"
                    RESULT_VARIABLE _svk_result)
    if(NOT _svk_result EQUAL 0)
      message(FATAL_ERROR \"The installer record could not be written.\")
    endif()
  else()
    message(STATUS \"DESTDIR is set: no installer record written\")
  endif()")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND}
    -DSVK_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -DSVK_RECORD_TOOL=$<TARGET_FILE:svk_installer_record>
    -P ${CMAKE_SOURCE_DIR}/shell/install/uninstall.cmake
  DEPENDS svk_installer_record
  COMMENT "Removing the installed files and the installer record")

