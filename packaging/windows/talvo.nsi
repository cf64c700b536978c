; The Windows installer: for the current user only (no administrator rights), into
; %LOCALAPPDATA%\Programs\TALVO, with the guide (README.md), a Start menu entry and an
; uninstaller, which also removes the settings the window kept in %APPDATA%\TALVO.
;   makensis -DVERSION=2.0 -DPROGRAM=path\talvo.exe -DCHECK=path\talvo-check.exe -DGUIDE=README.md "-DCOPYRIGHT=Copyright 2026 TALVO developers" -DICON=talvo.ico -DOUTFILE=talvo-setup.exe talvo.nsi
Unicode true
; 64-bit, as the program: Wine here runs 64-bit programs only.
Target amd64-unicode
SetCompressor /SOLID lzma
Name "TALVO"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\TALVO"
InstallDirRegKey HKCU "Software\TALVO" "InstallDir"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "TALVO"
VIAddVersionKey "FileDescription" "TALVO installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "TALVO developers"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TALVO"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "TALVO"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${PROGRAM}"
    File "${CHECK}"
    File "${GUIDE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    StrCpy $OUTDIR "$DOCUMENTS" ; the shortcut's working folder, without making it
    CreateShortcut "$SMPROGRAMS\TALVO.lnk" "$INSTDIR\talvo.exe"
    WriteRegStr HKCU "Software\TALVO" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "TALVO"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "TALVO developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\talvo.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\TALVO.lnk"
    Delete "$INSTDIR\talvo.exe"
    Delete "$INSTDIR\talvo-check.exe"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The window's settings (platform/places.h): the roaming folder of the current user.
    RMDir /r "$APPDATA\TALVO"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\TALVO"
SectionEnd
