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

# What the Debian package adds (cmake/paquet): the settings under /etc, reached
# through a link beside the programs, which read Tramelo.XML beside their
# executable; the history under /var/lib, reached the same way; the nightly pass
# for systemd; the manual pages, the copyright and the changelog.
set(TRAMELO_PAQUET ${CMAKE_SOURCE_DIR}/cmake/paquet)
set(TRAMELO_PAQUET_CONSTRUIT ${CMAKE_BINARY_DIR}/paquet-fichiers)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(TRAMELO_VERSION_DEBIAN ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

# Only for the package: the other installations (cmake --install) write nothing
# outside their prefix, and the programs keep their settings beside them.
option(TRAMELO_PAQUET_DEBIAN "Install the Debian package's system files (/etc, /lib/systemd, links)" OFF)
if(TRAMELO_PAQUET_DEBIAN)
  install(FILES ${TRAMELO_PAQUET}/Tramelo.XML DESTINATION /etc/tramelo)
  install(FILES ${TRAMELO_PAQUET}/tramelo-lot.default DESTINATION /etc/default RENAME tramelo-lot)
  install(PROGRAMS ${TRAMELO_PAQUET}/tramelo-lot-nuit DESTINATION ${TRAMELO_DOSSIER_PROGRAMME})
  install(FILES ${TRAMELO_PAQUET}/tramelo-lot.service ${TRAMELO_PAQUET}/tramelo-lot.timer
          DESTINATION /lib/systemd/system)
  install(CODE "
    file(CREATE_LINK /etc/tramelo/Tramelo.XML
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TRAMELO_DOSSIER_PROGRAMME}/Tramelo.XML\" SYMBOLIC)
    file(CREATE_LINK /var/lib/tramelo/Tramelo.sqlite
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TRAMELO_DOSSIER_PROGRAMME}/Tramelo.sqlite\" SYMBOLIC)")
endif()

# The changelog and the manual pages carry the version, and go gzipped, as Debian has them.
configure_file(${TRAMELO_PAQUET}/changelog.Debian.in ${TRAMELO_PAQUET_CONSTRUIT}/changelog.Debian @ONLY)
set(VERSION ${PROJECT_VERSION})
foreach(page Tramelo.1 TrameloLot.1)
  configure_file(${TRAMELO_PAQUET}/${page} ${TRAMELO_PAQUET_CONSTRUIT}/${page} @ONLY)
endforeach()
foreach(fichier changelog.Debian Tramelo.1 TrameloLot.1)
  install(CODE "execute_process(COMMAND gzip -9n -f \"${TRAMELO_PAQUET_CONSTRUIT}/${fichier}\" -c
                                OUTPUT_FILE \"${TRAMELO_PAQUET_CONSTRUIT}/${fichier}.gz\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
install(FILES ${TRAMELO_PAQUET_CONSTRUIT}/Tramelo.1.gz ${TRAMELO_PAQUET_CONSTRUIT}/TrameloLot.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${TRAMELO_PAQUET}/copyright ${TRAMELO_PAQUET_CONSTRUIT}/changelog.Debian.gz
        DESTINATION share/doc/tramelo)
install(FILES ${TRAMELO_PAQUET}/lintian-overrides DESTINATION share/lintian/overrides RENAME tramelo)

# The Debian package: Debian's own Qt 6 libraries, found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tramelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Tramelo Logiciels <support@tramelo.example>")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "migration des dossiers d'IACA vers Vemra Administrator
Tramelo copie les dossiers personnels des utilisateurs et les dossiers
partagés des classes du réseau IACA vers Vemra Administrator, avec un
journal, une vérification avant la copie et une comparaison après.
TrameloLot fait les mêmes passes sans écran ; une passe de nuit pour
systemd est fournie, désactivée.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's platform plugins, and the history's SQLite driver (a plugin too).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${TRAMELO_PAQUET}/conffiles ${TRAMELO_PAQUET}/postinst ${TRAMELO_PAQUET}/prerm ${TRAMELO_PAQUET}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
