# `cmake --install`: the game as a desktop application under CMAKE_INSTALL_PREFIX (`./dev install`
# puts it in ~/.local). The binary finds its content in WORD_DUEL_INSTALL_DATADIR/content, by the
# same way from its own folder as from CMAKE_INSTALL_BINDIR.

set(WORD_DUEL_APP_ID com.tarvel.WordDuel)

install(TARGETS word-duel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The SoundFont's notice goes into the copyright file below, with the rest.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${WORD_DUEL_INSTALL_DATADIR}/content
        PATTERN "LICENSE-*" EXCLUDE)
# Its command: the binary's name, found on PATH; a package may name the installed binary itself.
set(WORD_DUEL_DESKTOP_EXEC word-duel CACHE STRING "The command of the desktop entry")
configure_file(${CMAKE_SOURCE_DIR}/dist/${WORD_DUEL_APP_ID}.desktop.in ${CMAKE_BINARY_DIR}/${WORD_DUEL_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${WORD_DUEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon is the Cat's, as the game renders it for the character selector.
install(FILES ${CMAKE_SOURCE_DIR}/content/Characters/Icons/Cat.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${WORD_DUEL_APP_ID}.png)
configure_file(${CMAKE_SOURCE_DIR}/dist/${WORD_DUEL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${WORD_DUEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${WORD_DUEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page and the completions, made from the command line at build time (tools/docs).
install(FILES ${WORD_DUEL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${WORD_DUEL_BASH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME word-duel)
# zsh looks in site-functions under /usr/local and its own prefix; Debian's packages use vendor-completions.
set(WORD_DUEL_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions
    CACHE STRING "Where zsh's completion of word-duel goes, under the prefix")
install(FILES ${WORD_DUEL_ZSH_COMPLETION} DESTINATION ${WORD_DUEL_ZSH_COMPLETION_DIR})
install(FILES ${WORD_DUEL_FISH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The licence, and the copyright of the game and of the third-party data it installs. A Debian
# package installs the copyright file its own way, and leaves these out.
option(WORD_DUEL_INSTALL_LICENSE "Install LICENSE and the copyright file into share/doc/word-duel" ON)
if(WORD_DUEL_INSTALL_LICENSE)
    install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/debian/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/word-duel)
endif()
