# Installation and the Debian package (scripts/paquet).
#
# The programs go together into one folder, lib/tramelo under the prefix, which is
# also where they keep Tramelo.XML and where Tramelo finds Qt's French catalogue
# (translations/); bin/ holds a link to each. A desktop entry and the icon go where
# desktops look for them.
if(NOT UNIX OR APPLE)
  return()
endif()

set(TRAMELO_DOSSIER_PROGRAMME lib/tramelo)
install(TARGETS Tramelo TrameloLot RUNTIME DESTINATION ${TRAMELO_DOSSIER_PROGRAMME})
foreach(programme Tramelo TrameloLot)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK \"../${TRAMELO_DOSSIER_PROGRAMME}/${programme}\"
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${programme}\" SYMBOLIC)")
endforeach()

# Qt's French catalogue (qtbase_fr.qm), from the Qt the programs are built with.
find_program(TRAMELO_QTPATHS NAMES qtpaths6 qtpaths HINTS ${QT6_INSTALL_PREFIX}/bin /usr/lib/qt6/bin)
if(TRAMELO_QTPATHS)
  execute_process(COMMAND ${TRAMELO_QTPATHS} --query QT_INSTALL_TRANSLATIONS OUTPUT_VARIABLE TRAMELO_TRADUCTIONS_QT
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
find_file(TRAMELO_CATALOGUE_QT qtbase_fr.qm HINTS ${TRAMELO_TRADUCTIONS_QT} /usr/share/qt6/translations NO_DEFAULT_PATH)
if(TRAMELO_CATALOGUE_QT)
  install(FILES ${TRAMELO_CATALOGUE_QT} DESTINATION ${TRAMELO_DOSSIER_PROGRAMME}/translations)
else()
  message(WARNING "qtbase_fr.qm not found (Debian: qt6-translations-l10n): Qt's own texts will be in English")
endif()

install(FILES ${CMAKE_SOURCE_DIR}/resources/tramelo.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/ICONE_TRAMELO.png DESTINATION share/icons/hicolor/256x256/apps
        RENAME tramelo.png)

# The Debian package: Debian's own Qt 6 libraries, found by dpkg-shlibdeps, and the
# platform plugins the window needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tramelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Tramelo Logiciels <support@tramelo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Migration des dossiers d'IACA vers Vemra Administrator")
set(CPACK_PACKAGE_DESCRIPTION
    "Copie les dossiers personnels des utilisateurs et les dossiers partagés des classes du réseau IACA vers Vemra Administrator, avec un journal ; TrameloLot fait les mêmes passes sans écran.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
