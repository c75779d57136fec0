# `cmake --install`: the game as a desktop application under CMAKE_INSTALL_PREFIX (`./dev install`
# puts it in ~/.local). The binary finds its content in share/word-duel/content beside its bin/.
include(GNUInstallDirs)

set(WORD_DUEL_APP_ID com.tarvel.WordDuel)

install(TARGETS word-duel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/word-duel/content)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${WORD_DUEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon is the Cat's, as the game renders it for the character selector.
install(FILES ${CMAKE_SOURCE_DIR}/content/Characters/Icons/Cat.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${WORD_DUEL_APP_ID}.png)
configure_file(${CMAKE_SOURCE_DIR}/dist/${WORD_DUEL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${WORD_DUEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${WORD_DUEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
