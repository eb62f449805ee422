# The Debian package: `cmake --build --preset release --target package` writes
# build/release/package/tolvane_<version>_<arch>.deb. It is one package made of every install()
# rule of the project (the default component), so a part that installs itself, like the photo
# worker under libexec/tolvane or the composer library under lib/<multiarch>/tolvane, is in it without a line
# here. tolvane-phone-sim and the
# test programs install nothing and stay out.
if(NOT TOLVANE_BUILD_VIEWS)
  return()
endif()
include(GNUInstallDirs)

set(TOLVANE_PACKAGE_MAINTAINER "The Tolvane developers <maintainers@tolvane.app>"
  CACHE STRING "The Maintainer field of the Debian package")

# Debian wants the copyright file and the changelog (compressed, without a time stamp) in
# /usr/share/doc/<package>. The package is native: its changelog is the project's own.
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tolvane)
set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${package_doc_dir})
find_program(TOLVANE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${packaging_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${packaging_dir}/changelog
  COMMAND ${TOLVANE_GZIP} -9nf ${packaging_dir}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(tolvane_changelog ALL DEPENDS ${packaging_dir}/changelog.gz)
install(FILES ${packaging_dir}/changelog.gz DESTINATION ${package_doc_dir})

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE package_arch
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT package_arch)
  set(package_arch amd64)
endif()
set(package_file tolvane_${PROJECT_VERSION}_${package_arch}.deb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_CONTACT ${TOLVANE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/tolvane/tolvane)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only the binary package; the source is the repository.
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME ${package_file})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${package_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line is the synopsis; the rest, the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "write short moments and send them to your phone
Tolvane Moments lives in the system tray and opens a small composer for
short personal notes, moments, of at most 720 characters with one photo.
It finds the Tolvane app on your phone on the local network (mDNS/DNS-SD),
pairs once with the four-digit code the phone shows, and sends each moment
to it, or keeps it in a queue until the phone is back online. A language
model server running on this computer can rewrite a moment. The command
line (tolvane send) and a D-Bus interface send moments from scripts.
.
The link to the phone is not encrypted: send moments only on networks you
trust.")
# The libraries by dpkg-shlibdeps, except libsecret and the Avahi client, which the composer loads
# at run time (platform/RuntimeLibrary) where dpkg-shlibdeps cannot see them; those, and the
# Adwaita icons, which the interface falls back to for every symbol the icon theme lacks, by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adwaita-icon-theme, libsecret-1-0 (>= 0.20), libavahi-client3 (>= 0.8)")
# Discovery needs the system's mDNS responder, pairing codes a Secret Service; emoji and CJK
# text need the fonts; Wayland sessions, pasted TIFF or WebP images and the standard dialogs in
# the user's language need the rest, and GNOME's theme, fonts and file chooser its Qt platform
# theme (Plasma brings its own).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "avahi-daemon, gnome-keyring | kwalletmanager | keepassxc, fonts-noto-color-emoji, fonts-noto-cjk, qt6-wayland, qt6-image-formats-plugins, qt6-translations-l10n, qt6-gtk-platformtheme")

include(CPack)

# What tests/package/check-package and install-test read: the package, its version and the
# files it must hold.
set(expected_files
  /usr/${CMAKE_INSTALL_BINDIR}/tolvane
  /usr/${CMAKE_INSTALL_DATADIR}/applications/app.tolvane.Tolvane.desktop
  /usr/${CMAKE_INSTALL_DATADIR}/metainfo/app.tolvane.Tolvane.metainfo.xml
  /usr/${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/app.tolvane.Tolvane.svg
  /usr/${CMAKE_INSTALL_DATADIR}/icons/hicolor/symbolic/apps/app.tolvane.Tolvane-symbolic.svg
  /usr/${CMAKE_INSTALL_MANDIR}/man1/tolvane.1.gz
  /usr/${package_doc_dir}/copyright
  /usr/${package_doc_dir}/changelog.gz)
foreach(size IN LISTS TOLVANE_ICON_SIZES)
  list(APPEND expected_files /usr/${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps/app.tolvane.Tolvane.png)
endforeach()
if(TARGET tolvane-photo-worker)
  list(APPEND expected_files /usr/${CMAKE_INSTALL_LIBEXECDIR}/tolvane/tolvane-photo-worker)
endif()
if(TARGET tolvane_composer)
  list(APPEND expected_files /usr/${TOLVANE_PRIVATE_LIBDIR}/libtolvane-composer.so)
endif()
list(JOIN expected_files "\n" expected_lines)
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/expected-files.txt "${expected_lines}\n")
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/package.env
  "TOLVANE_DEB=${CPACK_PACKAGE_DIRECTORY}/${package_file}\nTOLVANE_VERSION=${PROJECT_VERSION}\n")
