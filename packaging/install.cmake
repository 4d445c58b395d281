# Installing Shotmark and packing it for Debian.
#
# `cmake --install` (make install, with DESTDIR and PREFIX) puts the release binary, the desktop
# entry, the icons, the AppStream metainfo, the manual page and the package documents under a
# prefix. CPack's DEB generator (make package) packs exactly that tree, so the package and a
# hand install never differ. Included from the top-level CMakeLists.txt after the host.
if(NOT TARGET shotmark)
  return()  # a build without the application (fuzzing) has nothing to install
endif()

include(GNUInstallDirs)

# Names and texts shared by the desktop entry, the metainfo and the Debian control file. The
# homepage and mail domain are placeholders (a reserved example domain) until the project has
# its own; the project has not chosen a licence, so it is marked as all rights reserved.
set(SHOTMARK_APP_ID app.shotmark.shotmark)
set(SHOTMARK_HOMEPAGE "https://shotmark.example.org/")
set(SHOTMARK_CONTACT_EMAIL "maintainers@shotmark.example.org")
set(SHOTMARK_MAINTAINER "Shotmark developers <${SHOTMARK_CONTACT_EMAIL}>")
set(SHOTMARK_LICENSE "LicenseRef-proprietary")
set(SHOTMARK_RELEASE_DATE "2026-12-15")
set(SHOTMARK_SUMMARY "storyboard a music video on the waveform of its song")

set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
set(generated_dir "${PROJECT_BINARY_DIR}/packaging")

# ---- files made at build time -----------------------------------------------------------------
configure_file("${packaging_dir}/${SHOTMARK_APP_ID}.metainfo.xml.in"
               "${generated_dir}/${SHOTMARK_APP_ID}.metainfo.xml" @ONLY)

# Debian wants the manual page and the changelog compressed at the highest level and without a
# time stamp in the gzip header (-n), so the package is the same from build to build.
set(compressed_files)
foreach(source IN ITEMS shotmark.1 changelog)
  set(output "${generated_dir}/${source}.gz")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND gzip -9 -n -c "${packaging_dir}/${source}" > "${output}"
    DEPENDS "${packaging_dir}/${source}"
    COMMENT "Compressing packaging/${source}"
    VERBATIM)
  list(APPEND compressed_files "${output}")
endforeach()
add_custom_target(shotmark-packaging-files ALL DEPENDS ${compressed_files})

# ---- what gets installed ------------------------------------------------------------------------
install(TARGETS shotmark RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# Resolve the binary's own symbols at start so its whole GOT can be read-only (Debian's hardening
# "bindnow"; relro is already the linker's default).
target_link_options(shotmark PRIVATE LINKER:-z,now)

# The desktop entry is named after the application identifier, which GTK also gives the window,
# so the launcher groups the window under the entry's name and icon.
install(FILES "${packaging_dir}/${SHOTMARK_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${generated_dir}/${SHOTMARK_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# The board file's MIME type (*.shotmark); shared-mime-info's trigger adds it to the database,
# and desktop-file-utils' the entry's MimeType= to the list of applications for each type.
install(FILES "${packaging_dir}/${SHOTMARK_APP_ID}.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")

# hicolor icons named after the identifier: the size folder, then the file from icons/.
foreach(icon IN ITEMS "32x32=32x32.png" "128x128=128x128.png" "256x256=128x128@2x.png"
                      "512x512=512x512.png")
  string(REPLACE "=" ";" parts "${icon}")
  list(GET parts 0 size)
  list(GET parts 1 file)
  install(FILES "${PROJECT_SOURCE_DIR}/icons/${file}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps"
          RENAME "${SHOTMARK_APP_ID}.png")
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/icons/icon.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${SHOTMARK_APP_ID}.svg")

install(FILES "${generated_dir}/shotmark.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${packaging_dir}/copyright" "${generated_dir}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# ---- the Debian package ------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shotmark)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${SHOTMARK_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
# Folders the package creates are 0755 whatever the umask of the machine that packs it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # shotmark_0.1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SHOTMARK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SHOTMARK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends comes from the shared libraries the binary links (dpkg-shlibdeps). The web engine's
# own Depends bring GStreamer's base and good plugins, which decode MP3, FLAC and Ogg (Vorbis,
# Opus). AAC in M4A needs a decoder from gstreamer1.0-libav (or faad in -bad); -bad also holds the
# WebVTT encoder and fakevideosink the engine looks for on every media element. The Noto fonts
# draw Chinese, Japanese and Korean notes and colour emoji instead of empty boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk, fonts-noto-color-emoji, gstreamer1.0-libav, gstreamer1.0-plugins-bad")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${SHOTMARK_SUMMARY}")
# CPack writes the summary as the first line of the Description and this text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Shotmark is a desktop workspace for preparing music videos. Load a song and
its waveform spreads across a wide work area; tap the waveform to plant
timestamped cue notes (shot ideas, prompts, storyboard beats) shown as
coloured cards tied to their place in the song.

Cues are re-timed by dragging them along the waveform while a short preview
loops. The confirmed notes export as a text list, an Excel workbook or an
SRT subtitle file for video editors. The whole storyboard, song included,
is saved in the user's data folder and comes back at the next start.")

include(CPack)
