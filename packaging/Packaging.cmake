# What an installed Vessantor consists of, how the build makes it, and the
# Debian package. The build tree mirrors the installed share/ directory
# (BUILD/share/...), so that the programs find their shared files there the
# way an installed program finds PREFIX/share (src/host/install_layout).

set(CMAKE_INSTALL_DOCDIR share/doc/vessantor CACHE PATH "Documentation and examples")
include(GNUInstallDirs)

set(VESSANTOR_SHARE ${CMAKE_BINARY_DIR}/share)
set(VESSANTOR_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

# --- examples and README: copied at configure time, again when they change
file(GLOB VESSANTOR_EXAMPLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.VSR)
list(APPEND VESSANTOR_EXAMPLES ${CMAKE_SOURCE_DIR}/examples/README.md)
foreach(example ${VESSANTOR_EXAMPLES})
  get_filename_component(name ${example} NAME)
  configure_file(${example} ${VESSANTOR_SHARE}/doc/vessantor/examples/${name} COPYONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/README.md ${VESSANTOR_SHARE}/doc/vessantor/README.md COPYONLY)
# The pictures README.md shows, beside it as in the source tree.
file(GLOB VESSANTOR_README_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.png)

# --- manual pages: scdoc turns the sources into roff, gzip -n keeps no time
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(VESSANTOR_MAN_PAGES)
foreach(page vessantor vsr)
  set(VERSION ${PROJECT_VERSION})
  configure_file(${VESSANTOR_PACKAGING}/${page}.1.scd ${CMAKE_BINARY_DIR}/packaging/${page}.1.scd @ONLY)
  set(roff ${VESSANTOR_SHARE}/man/man1/${page}.1)
  add_custom_command(
    OUTPUT ${roff} ${roff}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESSANTOR_SHARE}/man/man1
    COMMAND sh -c "\"$1\" <\"$2\" >\"$3\"" sh ${SCDOC} ${CMAKE_BINARY_DIR}/packaging/${page}.1.scd ${roff}
    COMMAND sh -c "\"$1\" -9 -n -c \"$2\" >\"$2.gz\"" sh ${GZIP} ${roff}
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/${page}.1.scd
    COMMENT "Manual page ${page}(1)"
    VERBATIM)
  list(APPEND VESSANTOR_MAN_PAGES ${roff}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${VESSANTOR_MAN_PAGES})

# --- the icon: the program's own batch render of an example, a square drawn
# at each size rather than one picture scaled, so each size is a real
# Vessantor picture. The pictures are the same bytes on any machine and any
# number of threads; each takes a few milliseconds.
set(VESSANTOR_ICON_EXAMPLE ${CMAKE_SOURCE_DIR}/examples/SPHERE.VSR)
set(VESSANTOR_ICON_SIZES 48 128 256 512)
set(VESSANTOR_ICONS)
foreach(size ${VESSANTOR_ICON_SIZES})
  set(icon ${VESSANTOR_SHARE}/icons/hicolor/${size}x${size}/apps/vessantor.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -DVESSANTOR=$<TARGET_FILE:vessantor> -DVSR=$<TARGET_FILE:vsr>
            -DEXAMPLE=${VESSANTOR_ICON_EXAMPLE} -DSIZE=${size} -DWORK_DIR=${CMAKE_BINARY_DIR}/packaging/icon
            -DOUTPUT=${icon} -P ${VESSANTOR_PACKAGING}/RenderIcon.cmake
    DEPENDS vessantor vsr ${VESSANTOR_ICON_EXAMPLE} ${VESSANTOR_PACKAGING}/RenderIcon.cmake
    COMMENT "Icon ${size}x${size} rendered from ${VESSANTOR_ICON_EXAMPLE}"
    VERBATIM)
  list(APPEND VESSANTOR_ICONS ${icon})
endforeach()
add_custom_target(icons ALL DEPENDS ${VESSANTOR_ICONS})

# --- install rules
install(TARGETS vessantor vsr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VESSANTOR_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${VESSANTOR_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${VESSANTOR_README_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${CMAKE_SOURCE_DIR}/docs/posters.md ${CMAKE_SOURCE_DIR}/docs/videos.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB VESSANTOR_SLURM_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/slurm/*)
install(PROGRAMS ${VESSANTOR_SLURM_SCRIPTS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/slurm)
install(FILES ${VESSANTOR_PACKAGING}/vessantor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${VESSANTOR_ICON_SIZES})
  install(FILES ${VESSANTOR_SHARE}/icons/hicolor/${size}x${size}/apps/vessantor.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${VESSANTOR_PACKAGING}/completion/vessantor ${VESSANTOR_PACKAGING}/completion/vsr
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# --- the Debian package (make package)
set(VESSANTOR_PACKAGE_MAINTAINER "Vessantor maintainers <maintainers@users.noreply.c-seed-9c55a4a8.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vessantor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VESSANTOR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the run-time libraries the programs link (SDL2,
# libpng, zlib and the C and C++ run-times); the text font is data. FFmpeg's
# libraries are opened at run time, when a video is made, and SDL2 and Xlib
# when a window is, so shlibdeps does not see them: their packages are named
# here, FFmpeg's after the sonames built against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(VESSANTOR_FFMPEG_PACKAGES "")
foreach(library libavformat libavcodec libswscale libavutil)
  string(REGEX MATCH "^[0-9]+" major "${LIBAV_${library}_VERSION}")
  list(APPEND VESSANTOR_FFMPEG_PACKAGES "${library}${major}")
endforeach()
list(JOIN VESSANTOR_FFMPEG_PACKAGES ", " VESSANTOR_FFMPEG_PACKAGES)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-data, libsdl2-2.0-0, libx11-6, ${VESSANTOR_FFMPEG_PACKAGES}")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "escape-time fractal generator with a DOS-style menu screen")
set(CPACK_PACKAGE_DESCRIPTION "Vessantor computes escape-time fractals of 18 types (Mandelbrot, Julia,
Newton, Spider, Lambda and others) in 80-bit extended precision, colours
them in six drawing styles and draws them flat, on a turned sphere or on a
fast block grid, at up to 1280 x 1024 pixels in up to 16.7 million colours.
.
It re-creates a DOS-era program: a pull-down menu bar on an 80 x 25 text
screen, PCX pictures with .VSR parameter files, FLI movies, and an
unattended command-line render that resumes interrupted pictures. The
package also holds vsr, which shows, makes and changes parameter files.")
include(CPack)
