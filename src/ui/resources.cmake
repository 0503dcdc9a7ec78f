# Resources of the ui library: the embedded fonts and the application logo. The fonts are
# stored uncompressed: the start reads them without inflating a megabyte first.
# The font files come from Debian packages and are compiled into the binary, so the
# application does not depend on fonts installed on the user's machine.
# Included from src/CMakeLists.txt, which adds BRACKENLOFT_UI_RESOURCES to brackenloft_ui.

set(BRACKENLOFT_MATERIAL_ICONS_FONT
  "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
  CACHE FILEPATH "Material Icons font embedded into the application")
set(BRACKENLOFT_NOTO_SANS_REGULAR_FONT
  "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
  CACHE FILEPATH "Noto Sans regular font embedded into the application")
set(BRACKENLOFT_NOTO_SANS_BOLD_FONT
  "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
  CACHE FILEPATH "Noto Sans bold font embedded into the application")

foreach(font_pair
    "BRACKENLOFT_MATERIAL_ICONS_FONT|fonts-material-design-icons-iconfont"
    "BRACKENLOFT_NOTO_SANS_REGULAR_FONT|fonts-noto-core"
    "BRACKENLOFT_NOTO_SANS_BOLD_FONT|fonts-noto-core")
  string(REPLACE "|" ";" font_pair "${font_pair}")
  list(GET font_pair 0 font_var)
  list(GET font_pair 1 font_package)
  if(NOT EXISTS "${${font_var}}")
    message(FATAL_ERROR
      "Font file not found: ${${font_var}}\n"
      "Install the Debian package '${font_package}' (apt-get install ${font_package}) "
      "or point ${font_var} at the file.")
  endif()
endforeach()

set(BRACKENLOFT_UI_ASSETS_DIR "${CMAKE_CURRENT_LIST_DIR}/assets")
set(BRACKENLOFT_UI_QRC "${CMAKE_CURRENT_BINARY_DIR}/generated/brackenloft_ui.qrc")
configure_file("${CMAKE_CURRENT_LIST_DIR}/brackenloft_ui.qrc.in" "${BRACKENLOFT_UI_QRC}" @ONLY)
# Re-run configure when the template changes; rcc itself tracks the listed files.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/brackenloft_ui.qrc.in")

set(BRACKENLOFT_UI_RESOURCES "${BRACKENLOFT_UI_QRC}")
