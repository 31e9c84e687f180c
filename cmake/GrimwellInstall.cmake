# What `make install` and the package install beside the programs.

# The manual pages, compressed as Debian wants them (gzip -n: no name or
# time stamp in the file, so the same page gives the same bytes);
# grimwell-vga's page is grimwell's.
file(GLOB GRIMWELL_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
set(GRIMWELL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${GRIMWELL_MAN_DIR} ${GRIMWELL_MAN_DIR}/link)
set(compressed_pages)
foreach(page ${GRIMWELL_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${GRIMWELL_MAN_DIR}/${name}.gz
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${page} ${GRIMWELL_MAN_DIR}/${name}.gz
    DEPENDS ${page} VERBATIM)
  list(APPEND compressed_pages ${GRIMWELL_MAN_DIR}/${name}.gz)
endforeach()
add_custom_target(grimwell_man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET grimwell-vga)
  file(CREATE_LINK grimwell.1.gz ${GRIMWELL_MAN_DIR}/link/grimwell-vga.1.gz SYMBOLIC)
  install(FILES ${GRIMWELL_MAN_DIR}/link/grimwell-vga.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The icon, drawn by make_icon from its glyph art in every size of the
# hicolor theme.
set(GRIMWELL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(icon_files ${GRIMWELL_ICON_DIR}/scalable/apps/grimwell.svg)
foreach(size 16 32 48 64 128 256)
  list(APPEND icon_files ${GRIMWELL_ICON_DIR}/${size}x${size}/apps/grimwell.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND make_icon ${CMAKE_SOURCE_DIR}/dist/icon/grimwell.art ${GRIMWELL_ICON_DIR}
  DEPENDS make_icon ${CMAKE_SOURCE_DIR}/dist/icon/grimwell.art VERBATIM)
add_custom_target(grimwell_icon ALL DEPENDS ${icon_files})
install(DIRECTORY ${GRIMWELL_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The desktop entries (grimwell-vga's only where it is built) and the
# AppStream metadata that names them.
set(desktop_entries ${CMAKE_SOURCE_DIR}/dist/grimwell.desktop)
if(TARGET grimwell-vga)
  list(APPEND desktop_entries ${CMAKE_SOURCE_DIR}/dist/grimwell-vga.desktop)
endif()
install(FILES ${desktop_entries} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/dist/grimwell.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${GRIMWELL_COMPONENT_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${GRIMWELL_COMPONENT_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Bash completion: one script for every program, found by bash-completion
# under each program's name.
set(GRIMWELL_COMPLETION_DIR ${CMAKE_BINARY_DIR}/completions)
file(MAKE_DIRECTORY ${GRIMWELL_COMPLETION_DIR})
set(completions ${CMAKE_SOURCE_DIR}/dist/bash-completion/grimwell)
foreach(program grimwell-vga ${GRIMWELL_INSTALLED_TOOLS})
  file(CREATE_LINK grimwell ${GRIMWELL_COMPLETION_DIR}/${program} SYMBOLIC)
  list(APPEND completions ${GRIMWELL_COMPLETION_DIR}/${program})
endforeach()
install(FILES ${completions} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The demo catalogue.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/grimwell/demo
  PATTERN ".*" EXCLUDE PATTERN PRINTER.OUT EXCLUDE)

# The documentation: the README, the copyright (the licence, machine
# readable) and the changelog, compressed, that a native package keeps.
configure_file(${CMAKE_SOURCE_DIR}/dist/debian/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${CMAKE_BINARY_DIR}/changelog
    ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/changelog VERBATIM)
add_custom_target(grimwell_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/dist/debian/copyright
  ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The lintian overrides, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/dist/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME grimwell)
