; The Windows installer: the folder that "make windows" makes, into Program Files\Zabro, with a
; Start-menu entry, an entry among the programs Windows lists for removal, and an optional
; start at log-on. "/S" installs (and the uninstaller removes) silently. The user's hotkey
; files in %APPDATA%\zabro are never touched.
;   makensis -DVERSION=1.01 -DFOLDER=<the folder> -DOUTFILE=<setup.exe> -DICON=<zabro.ico> zabro.nsi
Unicode true
!include "MUI2.nsh"
!include "x64.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zabro"

Name "Zabro ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zabro"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Zabro ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Zabro"
VIAddVersionKey /LANG=1033 "FileDescription" "Zabro ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "See LICENSES.txt"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\zabro.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FOLDER}\LICENSES.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Zabro" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${FOLDER}\*.*"
  ; The uninstaller beside zabro.exe also tells the program it is installed: its hotkeys then
  ; live in %APPDATA%\zabro, not in a folder the user cannot write.
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetRegView 64
  CreateShortcut "$SMPROGRAMS\Zabro.lnk" "$INSTDIR\zabro.exe" "" "$INSTDIR\zabro.exe" 0
  WriteRegStr HKLM "${KEY}" "DisplayName" "Zabro"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "The Zabro developers"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\zabro.exe"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section /o "Start Zabro when I log on" SecAutostart
  ; The Startup folder of the user who installs.
  SetShellVarContext current
  CreateShortcut "$SMSTARTUP\Zabro.lnk" "$INSTDIR\zabro.exe" "" "$INSTDIR\zabro.exe" 0
  SetShellVarContext all
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Zabro, its Qt libraries, zabro-file and the Start-menu entry."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAutostart} "Zabro starts whenever you log on to Windows."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  Delete "$SMPROGRAMS\Zabro.lnk"
  SetShellVarContext current
  Delete "$SMSTARTUP\Zabro.lnk"
  SetShellVarContext all
  ; Only the program's own folder: the users' hotkey files live elsewhere and stay.
  RMDir /r "$INSTDIR"
  SetRegView 64
  DeleteRegKey HKLM "${KEY}"
SectionEnd
