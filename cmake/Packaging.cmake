# The files a system install adds around the two programs (manual pages, icon,
# AppStream data, copyright) and the Debian package that scripts/package makes.
include(GNUInstallDirs)

set(LUMIVORTEX_MAINTAINER "Lumivortex maintainers <maintainers@lumivortex.invalid>"
    CACHE STRING "Maintainer field of the Debian package and its changelog")

# Debian wants manual pages and changelogs gzipped at the highest level and
# without a time stamp, so that rebuilds give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(lv_gzipped_copy source output)
  get_filename_component(name ${output} NAME_WLE)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/gzip/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gzip
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${GZIP_PROGRAM} -9nf ${plain}
    COMMAND ${CMAKE_COMMAND} -E rename ${plain}.gz ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(man_pages)
foreach(page lumivortex.6 lumivortex-saver.6)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${packaging_out}/${page} @ONLY)
  lv_gzipped_copy(${packaging_out}/${page} ${packaging_out}/${page}.gz)
  list(APPEND man_pages ${packaging_out}/${page}.gz)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${packaging_out}/changelog @ONLY)
lv_gzipped_copy(${packaging_out}/changelog ${packaging_out}/changelog.gz)
add_custom_target(packaging_files ALL DEPENDS ${man_pages} ${packaging_out}/changelog.gz)

install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES src/resources/lumivortex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES src/resources/lumivortex-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
        RENAME lumivortex.png)
# AppStream wants the file named after the component's id.
install(FILES src/resources/lumivortex.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.example.lumivortex.metainfo.xml)
# An autostart entry for lumivortex-saver --idle, to be copied into
# ~/.config/autostart by a user who wants it: not started by default.
install(FILES src/resources/lumivortex-idle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/lumivortex)
install(FILES packaging/copyright ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumivortex)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivortex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${LUMIVORTEX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated plasma screensaver")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumivortex fills the screen with an animated plasma: four radial waves drift
on Lissajous paths and are summed into one field every frame. The field is
shown through an animated palette, or it modulates a colour wheel, the
desktop, the wallpaper or a picture in RGB, HSV or HLS.
.
The package holds the full-screen program with its settings dialog, and
lumivortex-saver, a hack for XScreenSaver, xsecurelock and other X11
screen-saver hosts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xsecurelock")
# EGL and OpenGL ES draw on the GPU; they are loaded at run time, and
# without them the processor draws the same frames.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl1, libgles2")
include(CPack)
