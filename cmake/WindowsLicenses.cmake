# LICENSES.txt of the Windows folder and installer: what they ship under which terms, with the
# full texts from Debian's own files on the build machine, and where the Qt source can be had.
set(ZABRO_QT_DEBIAN_VERSION "" CACHE STRING "Debian's version of the qt6-base source the Windows Qt was built from")
set(licenses ${CMAKE_BINARY_DIR}/LICENSES.txt)
set(qt_source "Debian's source package qt6-base")
if(ZABRO_QT_DEBIAN_VERSION)
  string(APPEND qt_source ", version ${ZABRO_QT_DEBIAN_VERSION}")
endif()
file(WRITE ${licenses} "\
Licences of what Zabro for Windows ships
========================================

zabro.exe, zabro-file.exe
    Zabro itself.

Qt6Core.dll, Qt6Gui.dll, Qt6Network.dll, Qt6Widgets.dll, platforms\\qwindows.dll,
styles\\qwindowsvistastyle.dll
    The Qt ${Qt6_VERSION} libraries, under the GNU Lesser General Public License version 3
    (below, with the GNU General Public License version 3 it builds on), built without
    changes from ${qt_source}.
    Its source can be had from any Debian mirror (pool/main/q/qt6-base/ on
    deb.debian.org, or \"apt-get source qt6-base\" on Debian 12) and from
    snapshot.debian.org (package qt6-base). You may replace these DLLs by your own build
    of the same Qt version.

libstdc++-6.dll, libgcc_s_seh-1.dll
    The GCC run-time libraries, under the GNU General Public License version 3 with the
    GCC Runtime Library Exception, version 3.1 (Debian's copyright file below).

libwinpthread-1.dll
    The mingw-w64 POSIX threads library (Debian's copyright file of mingw-w64 below).

")
function(zabro_append_license title file)
  if(EXISTS ${file})
    file(READ ${file} text)
    file(APPEND ${licenses} "\n\n==== ${title} ====\n\n${text}")
  else()
    message(WARNING "${file} is missing: LICENSES.txt lacks ${title}")
  endif()
endfunction()
zabro_append_license("GNU Lesser General Public License, version 3" /usr/share/common-licenses/LGPL-3)
zabro_append_license("GNU General Public License, version 3" /usr/share/common-licenses/GPL-3)
zabro_append_license("Debian's copyright file of qt6-base" /usr/share/doc/libqt6core6/copyright)
zabro_append_license("Debian's copyright file of the GCC run-time libraries for mingw-w64"
                     /usr/share/doc/gcc-mingw-w64-base/copyright)
zabro_append_license("Debian's copyright file of mingw-w64" /usr/share/doc/mingw-w64-common/copyright)
