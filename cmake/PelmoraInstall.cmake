# What `cmake --install` puts where, the desktop integration built beside the
# programs (icons, man pages), and the Debian package made by CPack
# (scripts/package). The data files live in dist/linux/.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(PELMORA_DIST_DIR "${CMAKE_SOURCE_DIR}/dist/linux")
set(PELMORA_DIST_BUILD_DIR "${CMAKE_BINARY_DIR}/dist")
set(PELMORA_PACKAGE_MAINTAINER "Pelmora developers <pelmora@ostrevan.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(PELMORA_HOMEPAGE "https://ostrevan.org/pelmora/" CACHE STRING
    "The project's home page, named in the metainfo; its docs/ folder holds the screenshots")
set(PELMORA_APP_IDS org.ostrevan.Pelmora org.ostrevan.Tessolin org.ostrevan.PelmoraStation)
set(PELMORA_ICON_SIZES 48 64 128 256)

# The emulator and the picture worker are helpers, not commands: they go to
# libexec, and the programs find them there relative to their own folder;
# the worker finds its SVG module beside itself.
set(PELMORA_LIBEXEC_SUBDIR "${CMAKE_INSTALL_LIBEXECDIR}/pelmora")
file(RELATIVE_PATH PELMORA_LIBEXEC_FROM_BIN "/${CMAKE_INSTALL_BINDIR}" "/${PELMORA_LIBEXEC_SUBDIR}")
target_compile_definitions(wizard PRIVATE PELMORA_LIBEXEC_FROM_BIN="${PELMORA_LIBEXEC_FROM_BIN}")
target_compile_definitions(picture PRIVATE PELMORA_LIBEXEC_FROM_BIN="${PELMORA_LIBEXEC_FROM_BIN}")

install(TARGETS Pelmora Tessolin PelmoraStation pelmora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS gauge-emulator picture-worker RUNTIME DESTINATION ${PELMORA_LIBEXEC_SUBDIR})
install(TARGETS pelmora-svg LIBRARY DESTINATION ${PELMORA_LIBEXEC_SUBDIR})

# Window icons from the same pictures as the installed ones.
target_sources(Pelmora PRIVATE "${PELMORA_DIST_DIR}/icons/icons.qrc")
target_sources(Tessolin PRIVATE "${PELMORA_DIST_DIR}/icons/icons.qrc")
target_sources(PelmoraStation PRIVATE "${PELMORA_DIST_DIR}/icons/icons.qrc")

# Icons: the SVG as it stands and PNGs drawn from it at the theme's sizes.
add_executable(render-icon "${PELMORA_DIST_DIR}/tools/RenderIcon.cpp")
target_link_libraries(render-icon PRIVATE Qt6::Core Qt6::Gui Qt6::Svg)
set(icon_outputs)
set(metainfo_outputs)
foreach(id IN LISTS PELMORA_APP_IDS)
    set(outputs)
    foreach(size IN LISTS PELMORA_ICON_SIZES)
        list(APPEND outputs "${PELMORA_DIST_BUILD_DIR}/icons/${size}x${size}/${id}.png")
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:render-icon> "${PELMORA_DIST_DIR}/icons/${id}.svg"
                "${PELMORA_DIST_BUILD_DIR}/icons" ${id} ${PELMORA_ICON_SIZES}
        DEPENDS render-icon "${PELMORA_DIST_DIR}/icons/${id}.svg"
        COMMENT "Drawing the icons of ${id}" VERBATIM)
    list(APPEND icon_outputs ${outputs})
    install(FILES "${PELMORA_DIST_DIR}/icons/${id}.svg"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size IN LISTS PELMORA_ICON_SIZES)
        install(FILES "${PELMORA_DIST_BUILD_DIR}/icons/${size}x${size}/${id}.png"
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES "${PELMORA_DIST_DIR}/${id}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The metainfo's releases come from the changelog (configured below).
    set(metainfo "${PELMORA_DIST_BUILD_DIR}/${id}.metainfo.xml")
    add_custom_command(OUTPUT "${metainfo}"
        COMMAND Python3::Interpreter "${PELMORA_DIST_DIR}/tools/make-metainfo.py"
                --template "${PELMORA_DIST_DIR}/${id}.metainfo.xml.in"
                --changelog "${PELMORA_DIST_BUILD_DIR}/changelog"
                --set "HOMEPAGE=${PELMORA_HOMEPAGE}" --output "${metainfo}"
        DEPENDS "${PELMORA_DIST_DIR}/${id}.metainfo.xml.in" "${PELMORA_DIST_DIR}/tools/make-metainfo.py"
                "${PELMORA_DIST_BUILD_DIR}/changelog"
        COMMENT "Writing the metainfo of ${id}" VERBATIM)
    list(APPEND metainfo_outputs "${metainfo}")
    install(FILES "${metainfo}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

# Completion of pelmora-cli's commands, options, files and ports in bash.
install(FILES "${PELMORA_DIST_DIR}/pelmora-cli.bash" DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME pelmora-cli)

# Man pages: the hand-written text with the options as the program prints
# them in --help, so they follow the program.
set(man_outputs)
foreach(program pelmora-cli gauge-emulator)
    set(page "${PELMORA_DIST_BUILD_DIR}/man/${program}.1.gz")
    set(extra)
    if(program STREQUAL "pelmora-cli")
        set(extra --subcommands)
    endif()
    add_custom_command(OUTPUT "${page}"
        COMMAND Python3::Interpreter "${PELMORA_DIST_DIR}/tools/make-manpage.py"
                --program $<TARGET_FILE:${program}> --name ${program} ${extra}
                --template "${PELMORA_DIST_DIR}/man/${program}.1.in" --version ${PELMORA_VERSION}
                --set "LIBEXECDIR=${CMAKE_INSTALL_FULL_LIBEXECDIR}/pelmora" --output "${page}"
        DEPENDS ${program} "${PELMORA_DIST_DIR}/man/${program}.1.in"
                "${PELMORA_DIST_DIR}/tools/make-manpage.py"
        COMMENT "Writing the man page of ${program}" VERBATIM)
    list(APPEND man_outputs "${page}")
    install(FILES "${page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The emulator's page names its folder. `cmake --install --prefix DIR` puts
# it elsewhere than configured, so the installed page is rewritten for the
# prefix the install really uses.
install(CODE "execute_process(COMMAND \"${Python3_EXECUTABLE}\"
        \"${PELMORA_DIST_DIR}/tools/relocate-manpage.py\"
        \"${PELMORA_DIST_BUILD_DIR}/man/gauge-emulator.1.gz\"
        \"${CMAKE_INSTALL_FULL_LIBEXECDIR}/pelmora\"
        \"\${CMAKE_INSTALL_PREFIX}/${PELMORA_LIBEXEC_SUBDIR}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/gauge-emulator.1.gz\"
        COMMAND_ERROR_IS_FATAL ANY)")

# Files installed gzipped, as Debian wants man pages and changelogs: no
# name and no time in the header, so the same file gives the same bytes.
function(pelmora_gzip input output)
    add_custom_command(OUTPUT "${output}"
        COMMAND Python3::Interpreter -c
                "import gzip,sys; d=open(sys.argv[1],'rb').read(); f=open(sys.argv[2],'wb'); g=gzip.GzipFile('', 'wb', 9, f, 0); g.write(d); g.close(); f.close()"
                "${input}" "${output}"
        DEPENDS "${input}" VERBATIM)
endfunction()

# The programs with windows have hand-written pages.
foreach(program Pelmora Tessolin PelmoraStation)
    set(page "${PELMORA_DIST_BUILD_DIR}/man/${program}.1.gz")
    pelmora_gzip("${PELMORA_DIST_DIR}/man/${program}.1" "${page}")
    list(APPEND man_outputs "${page}")
    install(FILES "${page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The package's documents: licence in Debian's form and the changelog.
configure_file("${PELMORA_DIST_DIR}/changelog.in" "${PELMORA_DIST_BUILD_DIR}/changelog" @ONLY)
pelmora_gzip("${PELMORA_DIST_BUILD_DIR}/changelog" "${PELMORA_DIST_BUILD_DIR}/changelog.gz")
install(FILES "${PELMORA_DIST_DIR}/copyright" "${PELMORA_DIST_BUILD_DIR}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmora)
# The README with the pictures it shows and the examples its commands name,
# laid out as in the source tree so the commands run from that folder.
install(FILES "${CMAKE_SOURCE_DIR}/README.md" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmora)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/docs/" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmora/docs
        FILES_MATCHING PATTERN "*.png")
install(FILES "${CMAKE_SOURCE_DIR}/examples/welcome-picture.bmp" "${CMAKE_SOURCE_DIR}/examples/welcome-730.gsu"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmora/examples)

add_custom_target(pelmora-dist ALL DEPENDS ${icon_outputs} ${man_outputs} ${metainfo_outputs}
                                           "${PELMORA_DIST_BUILD_DIR}/changelog.gz")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VERSION ${PELMORA_VERSION})
set(CPACK_PACKAGE_CONTACT "${PELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "welcome screen wizard, pixel editor and production station for handheld gauges")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pelmora is a wizard that puts a custom black-and-white welcome screen
into a handheld measuring gauge over a serial port: choose the gauge
type, import a picture, choose its scaling, save the setup and upload
it. Tessolin is a pixel editor for the same screen. Pelmora Station
programs every gauge plugged into a production line's ports, one tile
per port. pelmora-cli does the
same work from the command line, and a gauge emulator on a
pseudo-terminal lets the whole road run without hardware.
.
Serial ports on Debian and Ubuntu may be used only by members of the
dialout group (sudo adduser USER dialout, then log in again).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PELMORA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The metafile text is drawn with the Liberation fonts in place of the
# Windows fonts it names; without them the same file gives other pixels.
# Qt's own catalogs translate its dialogs (file chooser, message boxes).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-liberation | fonts-liberation2, hicolor-icon-theme, qt6-translations-l10n, libqt6sql6-psql")
# Qt SQL loads its drivers as plugins, which shlibdeps cannot see: the
# production records need the SQLite one; the shared server the PostgreSQL one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PELMORA_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
