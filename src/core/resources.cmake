# Resources of the core library: the Noto Sans fonts that the application's look and every
# generated PDF document use. The font files come from Debian packages and are compiled into
# the binary, so neither depends on fonts installed on the user's machine.
# Included from src/CMakeLists.txt, which adds BRACKENLOFT_CORE_RESOURCES to brackenloft_start.
# The upright fonts the first screen draws with are stored uncompressed; the italic and the math
# font, first needed by a page or a document, are stored compressed (inflated once, when they
# are registered), so that a start maps half a megabyte less of the library.

set(BRACKENLOFT_NOTO_SANS_REGULAR_FONT
  "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
  CACHE FILEPATH "Noto Sans regular font embedded into the application")
set(BRACKENLOFT_NOTO_SANS_BOLD_FONT
  "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
  CACHE FILEPATH "Noto Sans bold font embedded into the application")

set(BRACKENLOFT_NOTO_SANS_ITALIC_FONT
  "/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf"
  CACHE FILEPATH "Noto Sans italic font embedded into the application (italic lines of PDFs)")

set(BRACKENLOFT_NOTO_SANS_MATH_FONT
  "/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf"
  CACHE FILEPATH "Noto Sans Math font embedded into the application (TeX on screen and in PDFs)")

foreach(font_var BRACKENLOFT_NOTO_SANS_REGULAR_FONT BRACKENLOFT_NOTO_SANS_BOLD_FONT BRACKENLOFT_NOTO_SANS_ITALIC_FONT
    BRACKENLOFT_NOTO_SANS_MATH_FONT)
  if(NOT EXISTS "${${font_var}}")
    message(FATAL_ERROR
      "Font file not found: ${${font_var}}\n"
      "Install the Debian package 'fonts-noto-core' (apt-get install fonts-noto-core) "
      "or point ${font_var} at the file.")
  endif()
endforeach()

set(BRACKENLOFT_CORE_QRC "${CMAKE_CURRENT_BINARY_DIR}/generated/brackenloft_core.qrc")
configure_file("${CMAKE_CURRENT_LIST_DIR}/brackenloft_core.qrc.in" "${BRACKENLOFT_CORE_QRC}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/brackenloft_core.qrc.in")

set(BRACKENLOFT_CORE_RESOURCES "${BRACKENLOFT_CORE_QRC}")
