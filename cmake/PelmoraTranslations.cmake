# Translations: one catalog per source folder and language,
# translations/pelmora_<folder>_<language>.ts, so that folders can be
# translated (and merged) apart. lrelease turns each into a .qm in
# share/pelmora/translations of the build tree, where the programs find them
# as they do when installed. scripts/update-translations (or the target
# pelmora-update-translations) refreshes the .ts files from the sources.
include(GNUInstallDirs)

set(PELMORA_TRANSLATIONS_SOURCE_DIR "${CMAKE_SOURCE_DIR}/translations")
set(PELMORA_TRANSLATIONS_SUBDIR "${CMAKE_INSTALL_DATADIR}/pelmora/translations")
set(PELMORA_TRANSLATIONS_BUILD_DIR "${CMAKE_BINARY_DIR}/${PELMORA_TRANSLATIONS_SUBDIR}")

find_program(PELMORA_LRELEASE NAMES lrelease-qt6 lrelease
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin REQUIRED)

# Where the catalogs are from the programs' folders (bin, libexec/pelmora),
# so that a moved installation still finds them.
file(RELATIVE_PATH translationsFromBin "/${CMAKE_INSTALL_BINDIR}" "/${PELMORA_TRANSLATIONS_SUBDIR}")
file(RELATIVE_PATH translationsFromLibexec "/${CMAKE_INSTALL_LIBEXECDIR}/pelmora"
     "/${PELMORA_TRANSLATIONS_SUBDIR}")
target_compile_definitions(core PRIVATE
    PELMORA_TRANSLATIONS_FROM_BIN="${translationsFromBin}"
    PELMORA_TRANSLATIONS_FROM_LIBEXEC="${translationsFromLibexec}")

# The picture worker speaks too: its refusals reach the user word for word.
set(PELMORA_SPEAKING_PROGRAMS Pelmora Tessolin PelmoraStation pelmora-cli gauge-emulator picture-worker
    pelmora-screenshots pelmora-demo-screenshots tessolin-screenshots)

# Each program installs its user's catalogs when its application starts.
foreach(program IN LISTS PELMORA_SPEAKING_PROGRAMS)
    if(TARGET ${program})
        target_sources(${program} PRIVATE "${CMAKE_SOURCE_DIR}/src/core/TranslationsAutoload.cpp")
        target_link_libraries(${program} PRIVATE core)
    endif()
endforeach()

file(GLOB PELMORA_TS_FILES CONFIGURE_DEPENDS "${PELMORA_TRANSLATIONS_SOURCE_DIR}/pelmora_*.ts")
set(PELMORA_QM_FILES)
foreach(ts IN LISTS PELMORA_TS_FILES)
    get_filename_component(name "${ts}" NAME_WE)
    set(qm "${PELMORA_TRANSLATIONS_BUILD_DIR}/${name}.qm")
    add_custom_command(OUTPUT "${qm}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${PELMORA_TRANSLATIONS_BUILD_DIR}"
        COMMAND "${PELMORA_LRELEASE}" -silent "${ts}" -qm "${qm}"
        DEPENDS "${ts}"
        COMMENT "Compiling the translation ${name}" VERBATIM)
    list(APPEND PELMORA_QM_FILES "${qm}")
endforeach()
add_custom_target(pelmora-translations ALL DEPENDS ${PELMORA_QM_FILES})
foreach(program IN LISTS PELMORA_SPEAKING_PROGRAMS)
    if(TARGET ${program})
        add_dependencies(${program} pelmora-translations)
    endif()
endforeach()
install(FILES ${PELMORA_QM_FILES} DESTINATION "${PELMORA_TRANSLATIONS_SUBDIR}")

add_custom_target(pelmora-update-translations
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/update-translations"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    COMMENT "Refreshing translations/*.ts from the sources" VERBATIM)
