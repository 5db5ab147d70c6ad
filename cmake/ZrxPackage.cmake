# The Debian package (scripts/package.sh): the installed tree of the program under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zrx-configurator)
set(CPACK_PACKAGE_VENDOR "Vormitek Ltd")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for road traffic-signal controllers")
set(CPACK_PACKAGE_DESCRIPTION "Describes a signalised intersection (directions, phases, transitional
intervals, work cycles, day, week and year plans), compiles it into the
controller's configuration image and writes it to the device over a serial
port, USB or TCP; reads event journals back. Includes the command-line tool
zrx and the device emulator zrx-emu.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vormitek Ltd <support@vormitek.ru>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Looked up by the programs themselves with the system's help, or loaded only when present.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libusb-1.0-0")
# Documentation Debian expects of every package, compressed as its policy asks.
set(zrx_doc ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${zrx_doc}/changelog.Debian @ONLY)
set(zrx_gzipped)
foreach(source ${zrx_doc}/changelog.Debian ${PROJECT_SOURCE_DIR}/packaging/zrx.1
               ${PROJECT_SOURCE_DIR}/packaging/zrx-emu.1 ${PROJECT_SOURCE_DIR}/packaging/ZRX_3.1)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${zrx_doc}/${name}.gz
                     COMMAND gzip -9nc ${source} > ${zrx_doc}/${name}.gz
                     DEPENDS ${source})
  list(APPEND zrx_gzipped ${zrx_doc}/${name}.gz)
endforeach()
add_custom_target(zrx_package_doc ALL DEPENDS ${zrx_gzipped})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${zrx_doc}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${zrx_doc}/zrx.1.gz ${zrx_doc}/zrx-emu.1.gz ${zrx_doc}/ZRX_3.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(CPack)
