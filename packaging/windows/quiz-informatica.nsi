; SPDX-License-Identifier: GPL-3.0-or-later
; The installer of Quiz Informatica for 64-bit Windows, in Italian. Built by
; scripts/windows/package.sh with NSIS (makensis -INPUTCHARSET UTF8), from
; the folder that `cmake --install` fills:
;   VERSION     the program's version
;   PUBLISHER   who publishes it, as Apps and Features names them
;   URL         the project's home page
;   STAGE       that folder
;   FILES       a list of "Delete"/"RMDir" lines for exactly those files
;   ICON        the program's icon (.ico)
;   LICENSE     the program's licence as a text file with CRLF line ends
;   OUTFILE     the installer to write
; It shows the licence before anything is installed, installs for all users,
; puts "Quiz Informatica", its report and the staff's guide in the Start
; menu, "Quiz Informatica" in Apps and Features (with
; its size, version and publisher), and makes the guide's folder for the
; staff. The uninstaller removes exactly what the installer put; the guide's
; folder is the staff's and stays, empty or not.

Unicode true
Target amd64-unicode
ManifestDPIAware true

!include "FileFunc.nsh"
!include "MUI2.nsh"

!define PRODUCT "Quiz Informatica"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuizInformatica"
!define UNINSTALLER "Disinstalla Quiz Informatica.exe"
!define REPORT_SHORTCUT "${PRODUCT} - Rapporto dei risultati"
!define KIOSK_SHORTCUT "${PRODUCT} (chiosco)"
!define GUIDE_SHORTCUT "${PRODUCT} - Guida per il personale"
; The staff's guide, one HTML page that any browser opens.
!define STAFF_GUIDE "guida-per-il-personale.html"
; The folder the program opens the guide from, "Guida all’uso del Test.pps".
!define GUIDE_FOLDER "C:\GuidaAlQuellora"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1040 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1040 "FileDescription" "Installazione di ${PRODUCT}"
VIAddVersionKey /LANG=1040 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "LegalCopyright" "${PRODUCT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Questa procedura installa ${PRODUCT} ${VERSION}, il test a tempo di informatica per i candidati.$\r$\n$\r$\nIl programma sarà disponibile nel menu Start per tutti gli utenti del computer.$\r$\n$\r$\n$_CLICK"
!define MUI_FINISHPAGE_TEXT "${PRODUCT} è stato installato.$\r$\n$\r$\nLa guida al test va copiata nella cartella ${GUIDE_FOLDER} con il nome «Guida all’uso del Test.pps»: la schermata di registrazione la apre con un doppio clic sul riquadro della guida."
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN "$INSTDIR\quiz-informatica.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Avvia ${PRODUCT}"

!insertmacro MUI_PAGE_WELCOME
; The GPL asks for no acceptance to use the program: the page shows it, and
; "Avanti" goes on.
!define MUI_PAGE_HEADER_TEXT "Licenza"
!define MUI_PAGE_HEADER_SUBTEXT "${PRODUCT} è software libero: leggi le condizioni della sua licenza."
!define MUI_LICENSEPAGE_TEXT_TOP "Premi 'PagGiù' per leggere il resto della licenza."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} è distribuito secondo la GNU General Public License, versione 3 o successiva: puoi usarlo liberamente; la licenza dice a quali condizioni puoi copiarlo, modificarlo e distribuirlo. $_CLICK"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Disinstallazione completata"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "${PRODUCT} è stato tolto da questo computer."
!insertmacro MUI_UNPAGE_INSTFILES
; The uninstaller's own last page: what went, and what the school keeps.
!define MUI_FINISHPAGE_TITLE "${PRODUCT} è stato disinstallato"
!define MUI_FINISHPAGE_TEXT "${PRODUCT} è stato tolto da questo computer, con le sue voci nel menu Start e in App e funzionalità.$\r$\n$\r$\nRestano, perché sono della scuola, i file dei risultati e la cartella della guida:$\r$\n$\r$\n${GUIDE_FOLDER}$\r$\n$\r$\nUn’installazione nuova li ritrova dove sono."
!define MUI_FINISHPAGE_TEXT_LARGE
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "Italian"

Section "${PRODUCT}"
    SetShellVarContext all
    SetRegView 64
    SetOutPath "$INSTDIR"
    File /r "${STAGE}/*"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quiz-informatica.exe" "" \
        "$INSTDIR\quiz-informatica.exe" 0 SW_SHOWNORMAL "" "${PRODUCT}"
    ; The staff's report of the default results file, for those who never
    ; open a command prompt: written beside the file, then opened, and
    ; what went wrong said in a window.
    CreateShortCut "$SMPROGRAMS\${REPORT_SHORTCUT}.lnk" "$INSTDIR\quiz-informatica.exe" "--rapporto --finestra" \
        "$INSTDIR\quiz-informatica.exe" 0 SW_SHOWNORMAL "" "${REPORT_SHORTCUT}"
    ; The kiosk, left only with the staff's code (quiz-informatica
    ; --imposta-codice sets it).
    CreateShortCut "$SMPROGRAMS\${KIOSK_SHORTCUT}.lnk" "$INSTDIR\quiz-informatica.exe" "--chiosco" \
        "$INSTDIR\quiz-informatica.exe" 0 SW_SHOWNORMAL "" "${KIOSK_SHORTCUT}"

    ; The staff's own guide to the program, opened in the browser.
    CreateShortCut "$SMPROGRAMS\${GUIDE_SHORTCUT}.lnk" "$INSTDIR\${STAFF_GUIDE}" "" \
        "" 0 SW_SHOWNORMAL "" "${GUIDE_SHORTCUT}"

    ; The staff put the guide here; the installer ships none.
    CreateDirectory "${GUIDE_FOLDER}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quiz-informatica.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size Apps and Features shows, in KiB: what is in the folder now,
    ; the uninstaller included.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    SetRegView 64
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${REPORT_SHORTCUT}.lnk"
    Delete "$SMPROGRAMS\${KIOSK_SHORTCUT}.lnk"
    Delete "$SMPROGRAMS\${GUIDE_SHORTCUT}.lnk"

    ; Only the files the installer put: the folder may hold other things.
    !include "${FILES}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"

    ; The guide's folder ${GUIDE_FOLDER} is left, empty or not: it is
    ; the staff's, and a program installed again finds the guide there.

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
