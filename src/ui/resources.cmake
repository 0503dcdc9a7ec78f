# Resources of the ui: the icon font and the combo box arrows (the text fonts are
# core/resources.cmake's; both sets are compiled into the start library, src/CMakeLists.txt). The font file comes from a Debian package and
# is compiled into the binary, so the application does not depend on fonts installed on the
# user's machine. Fonts are stored uncompressed: the start reads them without inflating
# them first.
# Included from src/CMakeLists.txt, which adds BRACKENLOFT_UI_RESOURCES to brackenloft_start.

set(BRACKENLOFT_MATERIAL_ICONS_FONT
  "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
  CACHE FILEPATH "Material Icons font embedded into the application")
if(NOT EXISTS "${BRACKENLOFT_MATERIAL_ICONS_FONT}")
  message(FATAL_ERROR
    "Font file not found: ${BRACKENLOFT_MATERIAL_ICONS_FONT}\n"
    "Install the Debian package 'fonts-material-design-icons-iconfont' "
    "(apt-get install fonts-material-design-icons-iconfont) "
    "or point BRACKENLOFT_MATERIAL_ICONS_FONT at the file.")
endif()

set(BRACKENLOFT_UI_ASSETS_DIR "${CMAKE_CURRENT_LIST_DIR}/assets")
set(BRACKENLOFT_UI_QRC "${CMAKE_CURRENT_BINARY_DIR}/generated/brackenloft_ui.qrc")
configure_file("${CMAKE_CURRENT_LIST_DIR}/brackenloft_ui.qrc.in" "${BRACKENLOFT_UI_QRC}" @ONLY)
# Re-run configure when the template changes; rcc itself tracks the listed files.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/brackenloft_ui.qrc.in")

set(BRACKENLOFT_UI_RESOURCES "${BRACKENLOFT_UI_QRC}")
