; The Windows installer: for the current user only (no administrator rights), into
; %LOCALAPPDATA%\Programs\TALVO, with the guide, Start menu entries for the program and the guide,
; and an uninstaller, which also removes the settings the window kept in %APPDATA%\TALVO. Its
; pages: the licence, the parts (talvo-check on the user's PATH, off unless chosen), the folder,
; the files, and the end with "Run TALVO". /S installs silently; /ADDTOPATH then chooses PATH.
;
; Made in two passes, so that the uninstaller is a program of its own, with its own description
; and signature (NSIS gives an uninstaller the installer's version resource):
;   makensis -DUNINSTALLER_PASS -DUNINSTALLER=build\uninstall.exe ... talvo.nsi
;       the uninstaller alone, signed and copied out as !uninstfinalize hands it over
;   makensis -DUNINSTALLER=build\uninstall.exe ... talvo.nsi
;       the installer, which installs that uninstaller as a file, then is signed (!finalize)
; Both passes also take -DVERSION=2.0 -DSTAGE=folder (talvo.exe, talvo-check.exe and
; "TALVO Guide.txt", as the zip has them) -DLICENSE=LICENSE "-DCOPYRIGHT=Copyright (c) ..."
; -DICON=talvo.ico -DSIGN=sign.sh -DOUTFILE=talvo-setup.exe.
Unicode true
; 64-bit, as the program: Wine here runs 64-bit programs only.
Target amd64-unicode
SetCompressor /SOLID lzma
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include WinMessages.nsh
!include WordFunc.nsh

Name "TALVO"
Caption "TALVO Setup"
UninstallCaption "TALVO Uninstall"
BrandingText "TALVO ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\TALVO"
InstallDirRegKey HKCU "Software\TALVO" "InstallDir"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "TALVO"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The TALVO developers"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"
!ifdef UNINSTALLER_PASS
    VIAddVersionKey "FileDescription" "TALVO uninstaller"
    VIAddVersionKey "OriginalFilename" "uninstall.exe"
!else
    VIAddVersionKey "FileDescription" "TALVO installer"
    VIAddVersionKey "OriginalFilename" "talvo-${VERSION}-setup.exe"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TALVO"
; The user's own PATH, which every console started after the change reads.
!define ENVIRONMENT_KEY "Environment"

!ifdef UNINSTALLER_PASS
; The pass only makes the uninstaller: signed, then copied to where the installer takes it.
!uninstfinalize '"${SIGN}" --as uninstall.exe "%1"' = 0
!uninstfinalize 'cp "%1" "${UNINSTALLER}"' = 0

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section
    WriteUninstaller "$EXEDIR\uninstall.exe"
SectionEnd

; PATH holds at most what NSIS can hold; a longer one is left as it is.
Function un.RemoveFromPath
    ReadRegDWORD $0 HKCU "Software\TALVO" "OnPath"
    ${If} $0 != 1
        Return
    ${EndIf}
    ClearErrors
    ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
    ${If} ${Errors}
        DetailPrint "Your PATH is longer than this uninstaller can change: it is left as it is. \
            Remove $INSTDIR from it by hand."
        Return
    ${EndIf}
    ${un.WordAdd} "$0" ";" "-$INSTDIR" $1
    ${If} $1 == ""
        DeleteRegValue HKCU "${ENVIRONMENT_KEY}" "Path"
    ${Else}
        WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$1"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Section "Uninstall"
    SetShellVarContext current
    Call un.RemoveFromPath
    Delete "$SMPROGRAMS\TALVO.lnk"
    Delete "$SMPROGRAMS\TALVO Guide.lnk"
    Delete "$INSTDIR\talvo.exe"
    Delete "$INSTDIR\talvo-check.exe"
    Delete "$INSTDIR\TALVO Guide.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The window's settings (platform/places.h): the roaming folder of the current user.
    RMDir /r "$APPDATA\TALVO"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\TALVO"
SectionEnd

!else ; the installer
!finalize '"${SIGN}" "%1"' = 0

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\talvo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run TALVO"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

Section "TALVO (required)" SecProgram
    SectionIn RO
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${STAGE}\talvo.exe"
    File "${STAGE}\talvo-check.exe"
    File "${STAGE}\TALVO Guide.txt"
    File "/oname=uninstall.exe" "${UNINSTALLER}"
    StrCpy $OUTDIR "$DOCUMENTS" ; the shortcuts' working folder, without making it
    CreateShortcut "$SMPROGRAMS\TALVO.lnk" "$INSTDIR\talvo.exe"
    CreateShortcut "$SMPROGRAMS\TALVO Guide.lnk" "$INSTDIR\TALVO Guide.txt"
    WriteRegStr HKCU "Software\TALVO" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "TALVO"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The TALVO developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\talvo.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; What Windows' list of programs shows as its size, in KiB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; PATH holds at most what NSIS can hold (NSIS_MAX_STRLEN characters); a longer one, which it
; cannot read whole, is left as it is, with a note.
Section /o "Add talvo-check to PATH" SecPath
    ClearErrors
    ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
    ${If} ${Errors}
        Call PathExists
        Pop $1
        ${If} $1 == 1
            Goto too_long
        ${EndIf}
    ${EndIf}
    StrLen $1 "$0;$INSTDIR"
    ${If} $1 >= ${NSIS_MAX_STRLEN}
        Goto too_long
    ${EndIf}
    ${WordAdd} "$0" ";" "+$INSTDIR" $0
    WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$0"
    WriteRegDWORD HKCU "Software\TALVO" "OnPath" 1
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    Return
too_long:
    DetailPrint "Your PATH is longer than this installer can change: talvo-check was not added."
    MessageBox MB_OK|MB_ICONINFORMATION "Your PATH is longer than this installer can change \
        safely (${NSIS_MAX_STRLEN} characters), so it is left as it is: talvo-check was not \
        added to it.$\n$\nTo run talvo-check by its name alone, add $INSTDIR to your PATH by \
        hand." /SD IDOK
SectionEnd

; Pushes 1 when the user's environment has a PATH value (of any length), else 0.
Function PathExists
    StrCpy $R0 0
    ${Do}
        ClearErrors
        EnumRegValue $R1 HKCU "${ENVIRONMENT_KEY}" $R0
        ${If} ${Errors}
        ${OrIf} $R1 == ""
            Push 0
            Return
        ${EndIf}
        ${If} $R1 == "Path" ; case does not count, as in the registry
            Push 1
            Return
        ${EndIf}
        IntOp $R0 $R0 + 1
    ${Loop}
FunctionEnd

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/ADDTOPATH" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecPath}
    ${EndIf}
FunctionEnd
!endif
